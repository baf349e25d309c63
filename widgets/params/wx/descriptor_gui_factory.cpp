/*
 * Builds one page of parameter editors in a panel's grid-bag sizer and keeps them in a table by
 * bind. BuildControls destroys the previous page, then walks the groups: it makes the chosen
 * descriptor's editor, lets it create its controls, adds a choice where there are several names to
 * offer, and advances by the cells used. Tabbed nested maps share one notebook. Each page is
 * created before its editor's controls, which become its children, and added to the notebook after
 * them, once it can be fitted to its contents.
 */
#include "widgets/params/wx/descriptor_gui_factory.h"

#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>

#include <algorithm>

#include "widgets/params/parameter_pages.h"
#include "widgets/params/wx/parameter_map_editor.h"
#include "widgets/wx/fitted_notebook.h"

namespace VexalmorinthapelWidgets {

DescriptorGUIFactory::DescriptorGUIFactory(VexalParamsPanel* parent, wxGridBagSizer* sizer,
                                           const VexalParamsPanelOptions& options, ValueChangedCallback changed,
                                           UnitsPtr units, const wxString& resourceDirectory)
    : parent_(parent),
      sizer_(sizer),
      options_(options),
      changed_(std::move(changed)),
      units_(std::move(units)),
      resourceDirectory_(resourceDirectory) {}

std::shared_ptr<ParamDescriptorGUI> DescriptorGUIFactory::CreateEditor(const ci::ParameterMap& descriptor,
                                                                       int alternatives) {
  return CreateParamDescriptorGUI(descriptor, changed_, units_, alternatives, resourceDirectory_);
}

// Nothing here empties choices, and new ids count on from its size, so entries left from a
// destroyed page would keep pointing at deleted windows. Each chosen[i] is used unchecked and must
// be a valid index into descriptors.
VexalParamsPanel::EditorTable& DescriptorGUIFactory::BuildControls(const std::vector<ci::ParameterMap>& descriptors,
                                                                   const std::vector<std::vector<unsigned>>& groups,
                                                                   const std::vector<unsigned>& chosen,
                                                                   VexalParamsPanel::AlternativeChoices& choices) {
  // Read before the sizer is cleared, which deletes the notebook. The null pointer then makes the
  // first tabbed map create a new one.
  const int selection = notebook_ ? notebook_->GetSelection() : -1;
  notebook_ = nullptr;
  pageBinds_.clear();
  // The controls go first: editors must never outlive a rebuild's windows
  // with handlers still pointing at them mid-event.
  sizer_->Clear(true);
  editors_.clear();

  const ci::ParameterVectorRef list(&descriptors);
  int row = 0, column = 0;
  for (std::size_t i = 0; i < groups.size() && i < chosen.size(); ++i) {
    const ci::ParameterMap& d = descriptors[chosen[i]];
    const std::string bind = ci::parameter_value<std::string>("bind", d);
    const bool nested = ci::is_parameter_map_type(ci::parameter_value<std::string>("type", d));
    auto editor = CreateEditor(d, groups[i].size() >= 2 ? 1 : -1);
    if (!editor) continue;
    editors_[bind] = editor;
    // A fresh copy per editor keeps one map's style from reaching the next. The editor is told to
    // stack in rows, while the panel's own direction is still read from options_ below.
    VexalParamsPanelOptions options = options_;
    options.orientation = 0;
    wxWindow* parent = parent_;
    bool visible = true;
    ci::get_parameter_bool("visible", d, visible);
    bool tabbed = false;
    if (nested && visible) {
      const std::string style = ci::parameter_value<std::string>("parameter_map_style", d);
      // A missing or unknown style matches none of these and keeps the panel's layoutStyle.
      if (style == "in_place") options.layoutStyle = 0;
      if (style == "tabbed") options.layoutStyle = 1;
      if (style == "popup") options.layoutStyle = 2;
      if (ci::parameter_value<std::string>("control_type", d) == "tree") options.treeFlag = 1;
      if (options.layoutStyle == 1) {
        parent = CreateNotebookPage(row, column, d);
        tabbed = true;
      }
    }
    if (visible) editor->CreateControls(parent, sizer_, options, row, column);
    if (tabbed) AddNotebookPage(d, parent);

    std::vector<std::string> stored;
    std::vector<std::wstring> shown;
    CollectAlternativeNames(list, groups[i], stored, shown);
    wxWindow* container = nullptr;
    if (auto* mapEditor = dynamic_cast<ParameterMapDescriptorGUI*>(editor.get()))
      container = mapEditor->GetNestedPanel();
    if (wxChoice* choice = CreateAlternativeChoice(stored, shown, row, container)) {
      int position = wxNOT_FOUND;
      // The choice wants a position within the group, not a descriptor index: for group {4, 7, 9}
      // with 7 chosen it is 1. A position past the last entry selects nothing.
      for (std::size_t k = 0; k < groups[i].size(); ++k)
        if (groups[i][k] == chosen[i]) position = static_cast<int>(k);
      choice->SetSelection(position < static_cast<int>(choice->GetCount()) ? position : wxNOT_FOUND);
      const int id = static_cast<int>(choices.size());
      choice->SetId(id);
      choices[id] = {editor, choice};
    }
    // An alternatives choice holds its row even when the chosen editor shows
    // nothing, or the next editor would be placed over it.
    const bool holdsChoice = choices.count(static_cast<int>(choices.size()) - 1) &&
                             choices.at(static_cast<int>(choices.size()) - 1).first == editor;
    // An editor using 2 rows at row 3 puts the next one at row 5; a hidden editor uses 0 rows, or
    // 1 if it has a choice. Side by side, a choice holds two columns, the label's and its own.
    if (options_.orientation == 0)
      row += std::max(editor->GetRowsUsed(), holdsChoice ? 1 : 0);
    else
      column += std::max(editor->GetColumnsUsed(), holdsChoice ? 2 : 0);
  }
  // The tab is restored by index, and only if the new notebook still has that many pages.
  // ChangeSelection, unlike SetSelection, sends no page-changed events.
  if (notebook_ && selection != -1 && selection < static_cast<int>(notebook_->GetPageCount()))
    notebook_->ChangeSelection(static_cast<std::size_t>(selection));
  return editors_;
}

wxChoice* DescriptorGUIFactory::CreateAlternativeChoice(const std::vector<std::string>& stored,
                                                        const std::vector<std::wstring>& shown, int row,
                                                        wxWindow* container) {
  if (stored.size() < 2) return nullptr;
  auto* choice = new wxChoice(container ? container : parent_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                              0, wxDefaultValidator, "choice");
  // Each item carries its stored name as client data, which the choice owns and deletes.
  for (std::size_t i = 0; i < stored.size() && i < shown.size(); ++i)
    choice->Append(shown[i], new wxStringClientData(wxString::FromUTF8(stored[i])));
  // A nested panel takes the choice as the first item of its own sizer; otherwise it goes into
  // column 1, which the editor left free by moving its control right.
  if (container) {
    if (wxSizer* sizer = container->GetSizer())
      sizer->Insert(0, choice, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    container->Layout();
  } else {
    sizer_->Add(choice, wxGBPosition(row, 1), wxGBSpan(1, 1), wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL,
                options_.border);
  }
  return choice;
}

wxWindow* DescriptorGUIFactory::CreateNotebookPage(int row, int column, const ci::ParameterMap& descriptor) {
  // The notebook sits in the cell of the first tabbed map; for later maps row and column have no
  // effect here.
  if (!notebook_) {
    long style = wxCLIP_CHILDREN;
#ifdef __WXMSW__
    style |= wxNB_MULTILINE;
    if (options_.fixedWidthTabs) style |= wxNB_FIXEDWIDTH;
#endif
    notebook_ = new FittedNotebook(parent_, wxID_ANY, wxDefaultPosition, wxDefaultSize, style, "notebook");
    notebook_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &VexalParamsPanel::OnNotebookPageChanged, parent_);
    notebook_->SetDoubleBuffered(true);
    sizer_->Add(notebook_, wxGBPosition(row, column), wxGBSpan(1, 4),
                wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL | wxALL, options_.notebookBorder);
  }
  wxWindow* page = nullptr;
  if (ci::parameter_bool("scrolled", descriptor))
    page = new wxScrolledWindow(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxVSCROLL | wxHSCROLL | wxCLIP_CHILDREN | wxTAB_TRAVERSAL, "panel");
  else
    page = new wxPanel(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxTAB_TRAVERSAL,
                       "panel");
  page->SetDoubleBuffered(true);
  page->SetBackgroundColour(notebook_->GetThemeBackgroundColour());
  // AddNotebookPage fits the page through this sizer without checking that there is one.
  page->SetSizer(new wxBoxSizer(wxVERTICAL));
  return page;
}

void DescriptorGUIFactory::AddNotebookPage(const ci::ParameterMap& descriptor, wxWindow* page) {
  page->Layout();
  page->GetSizer()->Fit(page);
  notebook_->AddPage(page, DescriptorText("name", descriptor), false);
  // Pushed together with AddPage, so that pageBinds_[i] is the bind of notebook page i.
  pageBinds_.push_back(ci::parameter_value<std::string>("bind", descriptor));
#ifdef __WXMSW__
  if (notebook_->HasFlag(wxNB_FIXEDWIDTH)) {
    // Worked out again after every added page, because the width depends on the page count.
    const int width = FixedTabWidth(notebook_->GetSize().x, page->GetSize().x,
                                    static_cast<int>(notebook_->GetPageCount()));
    notebook_->SetTabSize(wxSize(width, 20));
  }
#endif
  notebook_->Layout();
}

}  // namespace VexalmorinthapelWidgets
