#include "widgets/wx/toolbar_separators.h"

#include <wx/toolbar.h>

#include <set>
#include <vector>

namespace VexalmorinthapelWidgets {

void replace_toolbar_tools_with_separators(wxToolBar* toolBar, std::span<const int> ids) {
  if (!toolBar) return;
  const std::set<int> placeholders(ids.begin(), ids.end());
  std::vector<int> order;
  for (size_t i = 0; i < toolBar->GetToolsCount(); ++i)
    order.push_back(toolBar->GetToolByPos(static_cast<int>(i))->GetId());
  // Detached tools keep everything they carry; a null entry is a gap.
  std::vector<wxToolBarToolBase*> kept;
  for (int id : order) {
    if (placeholders.count(id)) {
      toolBar->DeleteTool(id);
      kept.push_back(nullptr);
    } else {
      kept.push_back(toolBar->RemoveTool(id));
    }
  }
  for (wxToolBarToolBase* tool : kept) {
    if (tool) {
      toolBar->AddTool(tool);
    } else {
      toolBar->AddSeparator();
    }
  }
  toolBar->Realize();
}

}  // namespace VexalmorinthapelWidgets
