#include "widgets/wx/toolbar_separators.h"

#include <wx/toolbar.h>

#include <set>
#include <vector>

namespace VexalmorinthapelWidgets {

void replace_toolbar_tools_with_separators(wxToolBar* toolBar, std::span<const int> ids) {
  if (!toolBar) return;
  const std::set<int> placeholders(ids.begin(), ids.end());
  // Always the first tool, so that removing by id takes exactly that one;
  // a null entry is a gap that becomes a separator.
  std::vector<wxToolBarToolBase*> kept;
  while (toolBar->GetToolsCount() > 0) {
    const wxToolBarToolBase* first = toolBar->GetToolByPos(0);
    if (!first->IsSeparator() && placeholders.count(first->GetId())) {
      toolBar->DeleteToolByPos(0);
      kept.push_back(nullptr);
    } else {
      kept.push_back(toolBar->RemoveTool(first->GetId()));
    }
  }
  for (wxToolBarToolBase* tool : kept) {
    if (tool)
      toolBar->AddTool(tool);
    else
      toolBar->AddSeparator();
  }
  toolBar->Realize();
}

}  // namespace VexalmorinthapelWidgets
