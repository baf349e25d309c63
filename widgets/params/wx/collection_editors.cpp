/*
 * Edits collections of parameters by turning them into descriptors and values for a nested
 * parameter panel, then reading the panel's map back after an edit. The multi-map editor keeps a
 * list control, the nested notebook pages and the root descriptors in the same order, because a
 * list row number also serves as page and entry number. Its change notices are queued as events to
 * itself, whereas the vector editor takes its value at once. Both hold null control pointers until
 * CreateControls has built something, and SetValue still stores the value in that state.
 */
#include "widgets/params/wx/collection_editors.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "engine/core/parameter_descriptor.h"
#include "widgets/params/collection_editing.h"
#include "widgets/params/descriptor_conform.h"
#include "widgets/params/wx/descriptor_gui_factory.h"
#include "widgets/params/wx/parameter_map_editor.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/params/wx/params_panel_event.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

namespace {

const int kFullFlags = wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL | wxALL;
const int kCentredFlags = wxALIGN_CENTER_HORIZONTAL | wxALL;
const int kListWidth = 200;
// The width the text of an empty parameter vector wraps at: narrower than
// the side panel's nested result pages.
const int kEmptyTextWidth = 300;

}  // namespace

// ---- multi-maps ------------------------------------------------------------------------

MultiMapDescriptorGUI::MultiMapDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed,
                                             UnitsPtr units, const wxString& resourceDirectory)
    : ParamDescriptorGUI(descriptor, std::move(changed), std::move(units), -1), resourceDirectory_(resourceDirectory) {
  // NotifyChanged posts its event to this same object, and this binding is where it comes back.
  Bind(vxmEVT_PARAMS_PANEL, &MultiMapDescriptorGUI::OnPanelEvent, this);
}

MultiMapDescriptorGUI::~MultiMapDescriptorGUI() {
  // A queued change must not reach an editor that is gone.
  DeletePendingEvents();
}

std::vector<ci::ParameterMap> MultiMapDescriptorGUI::NestedDescriptors() const {
  std::vector<ci::ParameterMap> fallback;
  // Copied out, so that the result does not depend on the local fallback.
  return *GetNestedDescriptorList(descriptor_, fallback);
}

void MultiMapDescriptorGUI::ConformValue(boost::any& value) { ConformParameterMapValue(value, descriptor_); }

void MultiMapDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                           const VexalParamsPanelOptions& options, int row, int column) {
  (void)sizer, (void)row, (void)column;
  // Any other layout leaves the list and panel pointers null, which the other methods test before
  // touching them.
  if (options.layoutStyle != 1) return;
  // The controls go into the page's own sizer, not into the grid sizer passed in.
  wxSizer* page = parent->GetSizer();
  if (!page) return;
  if (options.centreVertically) page->AddStretchSpacer(1);
  // page -> notebook -> the panel that owns the notebook
  auto* owner = parent->GetParent() ? dynamic_cast<VexalParamsPanel*>(parent->GetParent()->GetParent()) : nullptr;

  auto* stack = new wxBoxSizer(wxVERTICAL);
  list_ = new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(kListWidth, -1),
                         wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL, wxDefaultValidator, "listCtrl");
  list_->Bind(wxEVT_LIST_ITEM_SELECTED, &MultiMapDescriptorGUI::OnListItemSelected, this);
  list_->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, kListWidth);
  stack->Add(list_, 0, kCentredFlags, options.border);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  add_ = new wxButton(parent, wxID_ANY, ui_text("Add"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                      "button");
  remove_ = new wxButton(parent, wxID_ANY, ui_text("Remove"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                         "button");
  add_->Bind(wxEVT_BUTTON, &MultiMapDescriptorGUI::OnAddButton, this);
  remove_->Bind(wxEVT_BUTTON, &MultiMapDescriptorGUI::OnRemoveButton, this);
  buttons->Add(add_, 0, kFullFlags, options.border);
  buttons->Add(remove_, 0, kFullFlags, options.border);
  stack->Add(buttons, 0, kCentredFlags, options.border);
  page->Add(stack, 0, kCentredFlags, options.border);

  if (panel_) panel_->Destroy();
  // The first callback queues a change notice; the second lets the nested panel move the list
  // selection to a given index. Without an owning panel the flag word falls back to 15.
  panel_ = CreateNestedParamsPanel(
      parent, owner, owner ? owner->GetFlagWord() : 15, wxDefaultSize, options, resourceDirectory_, units_,
      [this] { NotifyChanged(); }, [this](int index) { SelectListItem(index); });
  panel_->BuildRootPage(NestedDescriptors(), ci::ParameterMap());
  page->Add(panel_, 0, kCentredFlags, options.border);
  if (options.centreVertically) page->AddStretchSpacer(1);
  rows_ = 1;
  columns_ = 4;
}

void MultiMapDescriptorGUI::ResetList() {
  // ClearAll drops the columns along with the rows, so the width is read first and the column is
  // put back with it.
  const int width = list_->GetColumnCount() > 0 ? list_->GetColumnWidth(0) : kListWidth;
  list_->ClearAll();
  list_->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, width);
}

int MultiMapDescriptorGUI::SelectedItem() const {
  // The result is -1 when nothing is selected or no list exists.
  return list_ ? static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) : -1;
}

void MultiMapDescriptorGUI::SetValue(const boost::any& value) {
  boost::any v = value;
  ConformValue(v);
  if (list_ && panel_) {
    // This refers into the local copy v, which therefore has to stay unchanged until the panel is
    // loaded.
    const auto& map = boost::any_cast<const ci::ParameterMap&>(v);
    const std::vector<ci::ParameterMap> nested = NestedDescriptors();
    ResetList();
    std::vector<ci::ParameterMap> descriptors;
    for (const auto& [key, entry] : map) {
      // This key is not an entry, so it gets neither a list row nor descriptors.
      if (key == "__descriptor_name__") continue;
      // Descriptors and row are added in the same pass, which keeps row n matched to entry n for
      // removal and page turning.
      append_entry_descriptors(descriptors, nested, key);
      list_->InsertItem(list_->GetItemCount(), wxString::FromUTF8(key));
    }
    panel_->BuildRootPage(descriptors, map);
    panel_->LoadParameterMap(map);
  }
  value_ = v;
}

void MultiMapDescriptorGUI::GetPosition(wxPoint& out) {
  if (list_) out += list_->GetPosition();
}

void MultiMapDescriptorGUI::OnAddButton(wxCommandEvent& event) {
  event.Skip();
  if (!list_ || !panel_) return;
  std::vector<ci::ParameterMap> descriptors = panel_->GetRootDescriptors();
  // The name is chosen before the new entry's descriptors are appended, so that it is compared
  // with the existing entries only.
  const std::string name = first_free_entry_name(bind_, descriptors);
  list_->InsertItem(list_->GetItemCount(), wxString::FromUTF8(name));
  append_entry_descriptors(descriptors, NestedDescriptors(), name);
  ci::ParameterMap map;
  // Defaults are filled in for all entries first and the panel's current values are laid over
  // them, so existing edits survive and the new entry keeps its defaults.
  ci::fill_parameter_map_defaults(map, ci::ParameterVectorRef(&descriptors), false, true);
  for (const auto& [key, entry] : panel_->GetParameterMap()) map[key] = entry;
  panel_->PushParameterMap(descriptors, map);
  panel_->FitLayout();
  // Selected after the push, because the selection handler can only turn to a page that already
  // exists.
  SelectListItem(list_->GetItemCount() - 1);
  NotifyChanged();
}

void MultiMapDescriptorGUI::OnRemoveButton(wxCommandEvent& event) {
  event.Skip();
  const int selected = SelectedItem();
  if (selected < 0 || !panel_) return;
  list_->DeleteItem(selected);
  // The entry is located by row number and by the number of nested descriptors, so this relies on
  // rows and descriptor blocks sharing one order.
  const std::vector<ci::ParameterMap> descriptors =
      remove_entry_block(panel_->GetRootDescriptors(), selected, NestedDescriptors().size());
  // Read before the push, while the panel still holds the user's edits. The map is not filtered
  // here; the removed entry is missing only from the descriptors.
  const ci::ParameterMap values = panel_->GetParameterMap();
  panel_->PushParameterMap(descriptors, values);
  panel_->FitLayout();
  NotifyChanged();
}

void MultiMapDescriptorGUI::OnListItemSelected(wxListEvent& event) {
  event.Skip();
  if (!panel_) return;
  wxNotebook* notebook = panel_->GetFactory().GetNotebook();
  const long index = event.GetIndex();
  // List and notebook can drive each other. Skipping a page that is already current, as
  // SelectListItem skips a row that is already selected, keeps one change from echoing back and
  // forth.
  if (notebook && index >= 0 && index < static_cast<long>(notebook->GetPageCount()) &&
      index != notebook->GetSelection())
    notebook->SetSelection(static_cast<std::size_t>(index));
}

void MultiMapDescriptorGUI::SelectListItem(int index) {
  if (!list_ || index < 0 || index >= list_->GetItemCount()) return;
  if (list_->GetItemState(index, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) return;
  list_->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void MultiMapDescriptorGUI::NotifyChanged() { AddPendingEvent(VexalParamsPanelEvent(1)); }

void MultiMapDescriptorGUI::OnPanelEvent(VexalParamsPanelEvent& event) {
  if (event.GetKind() != 1) return;
  // Taken before the base class is notified, so that value_ already holds the edit.
  if (panel_) value_ = panel_->GetParameterMap();
  // The qualified call matters: the override would queue another event and bring control back here
  // without end.
  ParamDescriptorGUI::NotifyChanged();
}

// ---- parameter vectors -------------------------------------------------------------------

ParameterVectorDescriptorGUI::ParameterVectorDescriptorGUI(const ci::ParameterMap& descriptor,
                                                           ValueChangedCallback changed, UnitsPtr units,
                                                           const wxString& resourceDirectory)
    : ParamDescriptorGUI(descriptor, std::move(changed), std::move(units), -1),
      resourceDirectory_(resourceDirectory) {}

const ci::ParameterMap& ParameterVectorDescriptorGUI::ElementDescriptor() const {
  const ci::ParameterMap* element = nullptr;
  return ci::get_parameter_ptr("parameter_map", descriptor_, element) ? *element : ci::empty_parameter_map();
}

void ParameterVectorDescriptorGUI::ConformValue(boost::any& value) { ConformParameterVectorValue(value, descriptor_); }

void ParameterVectorDescriptorGUI::SetValue(const boost::any& value) {
  boost::any v = value;
  ConformValue(v);
  const auto& elements = boost::any_cast<const std::vector<boost::any>&>(v);
  const auto* previous = boost::any_cast<std::vector<boost::any>>(&value_);
  // An edit that NotifyChanged has stored and that is then handed back unchanged ends here, so the
  // nested controls are not rebuilt under the user. The pointer cast gives null while value_ holds
  // no vector, and the panel is then filled.
  if (previous && vector_elements_unchanged(*previous, elements, ElementDescriptor())) return;
  if (panel_) {
    const VectorPage page = parameter_vector_page(ElementDescriptor(), elements);
    panel_->PushParameterMap(page.descriptors, page.values);
  }
  ShowEmptyText(elements);
  value_ = v;
}

void ParameterVectorDescriptorGUI::ShowEmptyText(const std::vector<boost::any>& elements) {
  if (!emptyText_) return;
  const std::wstring text = empty_vector_text(descriptor_, elements);
  if (emptyText_->IsShown() == !text.empty() && emptyText_->GetLabel() == wxString(text)) return;
  emptyText_->SetLabel(text);
  // Wrap works on the label as it stands, so it has to follow SetLabel.
  emptyText_->Wrap(kEmptyTextWidth);
  emptyText_->Show(!text.empty());
  // Text and panel are never shown together: a non-empty text hides the panel, and an empty one
  // brings it back.
  if (panel_) panel_->Show(text.empty());
  // Showing or hiding a control does not move its neighbours, so the parent is laid out again.
  if (wxWindow* parent = emptyText_->GetParent()) parent->Layout();
}

void ParameterVectorDescriptorGUI::GetPosition(wxPoint& out) {
  if (panel_) out += panel_->GetPosition();
}

void ParameterVectorDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                                  const VexalParamsPanelOptions& options, int row, int column) {
  wxSize size = wxDefaultSize;
  ci::get_parameter("size", descriptor_, size);
  // The cast gives null when the parent is not a parameter panel. Edits reach NotifyChanged
  // directly through the callback, without a queued event.
  panel_ = CreateNestedParamsPanel(parent, dynamic_cast<VexalParamsPanel*>(parent), 0, size, options,
                                   resourceDirectory_, units_, [this] { NotifyChanged(); });
  panel_->PushParameterMap({}, ci::ParameterMap());
  // Without a style in the descriptor the box is framed and titled with its name; another style
  // gives a plain box.
  std::string style = "static_box";
  ci::get_parameter("parameter_map_style", descriptor_, style);
  wxSizer* box = style == "static_box"
                     ? static_cast<wxSizer*>(new wxStaticBoxSizer(wxVERTICAL, parent, DescriptorText("name", descriptor_)))
                     : new wxBoxSizer(wxVERTICAL);
  sizer->Add(box, wxGBPosition(row, column), wxGBSpan(1, 4), kFullFlags, options.border);
  box->Add(panel_, 0, kCentredFlags, options.border);
  // Asking for the text of an empty list tells whether the descriptor has one. If not, emptyText_
  // stays null and ShowEmptyText does nothing.
  if (!empty_vector_text(descriptor_, {}).empty()) {
    emptyText_ = new wxStaticText(parent, wxID_ANY, wxEmptyString);
    emptyText_->Hide();
    box->Add(emptyText_, 0, wxALL, options.border);
    // No elements are known yet, so the text stands in for the panel until SetValue brings some.
    ShowEmptyText({});
  }
  rows_ = 1;
  columns_ = 4;
}

void ParameterVectorDescriptorGUI::NotifyChanged() {
  // The panel edits one map, which is turned back into the element list before the base class is
  // notified.
  if (panel_) value_ = parameter_vector_values(panel_->GetParameterMap());
  ParamDescriptorGUI::NotifyChanged();
}

}  // namespace VexalmorinthapelWidgets
