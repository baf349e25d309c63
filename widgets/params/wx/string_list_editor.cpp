/*
 * Lets the user edit a list of texts in a one-column list control with four buttons. The control
 * itself holds the working state: a button handler reads it into a StringListState, changes that,
 * writes it back, and NotifyChanged then rebuilds `value_` from the control as narrow texts. An
 * edited label takes a detour through a queued event, because the control does not hold the new
 * text yet when its handler runs. SetValue goes the other way, from value to control, without
 * calling NotifyChanged. The button handlers need the list that CreateControls makes.
 */
#include "widgets/params/wx/string_list_editor.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/filename.h>
#include <wx/gbsizer.h>
#include <wx/listctrl.h>
#include <wx/statbox.h>

#include "engine/core/translate.h"
#include "widgets/params/collection_editing.h"
#include "widgets/params/wx/params_panel_event.h"
#include "widgets/wx/layout_icons.h"

namespace VexalmorinthapelWidgets {

StringListDescriptorGUI::StringListDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed,
                                                 UnitsPtr units, const wxString& resourceDirectory)
    : ParamDescriptorGUI(descriptor, std::move(changed), std::move(units), -1),
      resourceDirectory_(resourceDirectory) {
  // The editor listens to itself: OnEndLabelEdit queues this event on the same object, and it
  // comes back through OnPanelEvent.
  Bind(vxmEVT_PARAMS_PANEL, &StringListDescriptorGUI::OnPanelEvent, this);
}

void StringListDescriptorGUI::ConformValue(boost::any& value) { ConformStringListValue(value, descriptor_); }

wxBitmapButton* StringListDescriptorGUI::MakeButton(wxWindow* parent, const char* icon, const char* stock) {
  // Resolved against the resource folder; the working folder is left alone.
  wxFileName file(wxString("Icons"), wxString(icon));
  // With the folder "/res" and the icon "paramsPanelUp.png" this gives
  // "/res/Icons/paramsPanelUp.png". With an empty folder the path stays relative and is looked up
  // from the working folder.
  if (!resourceDirectory_.empty()) file.MakeAbsolute(resourceDirectory_);
  // A missing file is caught before loading. It yields an empty bitmap, as a failed load may, and
  // the next check replaces that with stock art.
  wxBitmap bitmap = wxFileName::FileExists(file.GetFullPath()) ? TryLoadIcon(file.GetFullPath().utf8_str()) : wxBitmap();
  if (!bitmap.IsOk()) bitmap = wxArtProvider::GetBitmap(stock, wxART_BUTTON);
  return new wxBitmapButton(parent, wxID_ANY, bitmap, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
                            wxDefaultValidator, "button");
}

void StringListDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                             const VexalParamsPanelOptions& options, int row, int column) {
  const wxSize size = DescriptorSize(descriptor_);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, DescriptorText("name", descriptor_));
  // The list and buttons are children of the static box, not of `parent`, so that they lie inside
  // the box in the window hierarchy too.
  wxWindow* boxWindow = box->GetStaticBox();
  list_ = new wxListCtrl(boxWindow, wxID_ANY, wxDefaultPosition, size,
                         wxLC_REPORT | wxLC_EDIT_LABELS | wxLC_NO_HEADER | wxLC_SINGLE_SEL, wxDefaultValidator,
                         "listCtrl");
  list_->Bind(wxEVT_LIST_END_LABEL_EDIT, &StringListDescriptorGUI::OnEndLabelEdit, this);
  list_->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, size.x);
  // Centred across the box; a box sizer takes no alignment along itself.
  const int centred = wxALIGN_CENTER_HORIZONTAL | wxALL;
  box->Add(list_, 0, centred, options.border);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  add_ = MakeButton(boxWindow, "paramsPanelPlus.png", wxART_PLUS);
  remove_ = MakeButton(boxWindow, "paramsPanelMinus.png", wxART_MINUS);
  up_ = MakeButton(boxWindow, "paramsPanelUp.png", wxART_GO_UP);
  down_ = MakeButton(boxWindow, "paramsPanelDown.png", wxART_GO_DOWN);
  add_->Bind(wxEVT_BUTTON, &StringListDescriptorGUI::OnAddButton, this);
  remove_->Bind(wxEVT_BUTTON, &StringListDescriptorGUI::OnRemoveButton, this);
  up_->Bind(wxEVT_BUTTON, &StringListDescriptorGUI::OnUpButton, this);
  down_->Bind(wxEVT_BUTTON, &StringListDescriptorGUI::OnDownButton, this);
  for (wxWindow* b : {add_, remove_, up_, down_})
    buttons->Add(b, 0, wxALIGN_CENTER_VERTICAL, options.border);
  box->Add(buttons, 0, centred, options.border);
  sizer->Add(box, wxGBPosition(row, column), wxGBSpan(1, 3), wxEXPAND | wxALL, options.border);
  // Must match the span given to the sizer above: one row, three columns.
  rows_ = 1;
  columns_ = 3;
}

void StringListDescriptorGUI::SetValue(const boost::any& value) {
  boost::any v = value;
  ConformValue(v);
  value_ = v;
  // The value is already stored, so a call before CreateControls loses nothing. CreateControls
  // does not fill the list, however; SetValue has to run again afterwards to show the texts.
  if (!list_) return;
  StringListState state;
  // The cast throws unless ConformValue has left a vector of narrow strings in the value.
  state.items = string_list_to_wide(boost::any_cast<const std::vector<std::string>&>(value_));
  ShowState(state);
}

void StringListDescriptorGUI::GetPosition(wxPoint& out) {
  // Adds to `out` instead of assigning it, so the caller's offset is kept; without a list it stays
  // unchanged.
  if (list_) out += list_->GetPosition();
}

StringListState StringListDescriptorGUI::ReadState() const {
  StringListState state;
  if (!list_) return state;
  for (long i = 0; i < list_->GetItemCount(); ++i) state.items.push_back(list_->GetItemText(i).ToStdWstring());
  // GetNextItem returns -1 when no row is selected, and ShowState takes a negative index as no
  // selection.
  state.selected = static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  return state;
}

void StringListDescriptorGUI::ShowState(const StringListState& state) {
  // ClearAll removes the column along with the rows, so its width is read first and given to the
  // new column. This keeps a width the user has dragged.
  const int width = list_->GetColumnCount() > 0 ? list_->GetColumnWidth(0) : -1;
  list_->ClearAll();
  list_->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, width);
  for (std::size_t i = 0; i < state.items.size(); ++i) list_->InsertItem(static_cast<long>(i), state.items[i]);
  if (state.selected >= 0 && state.selected < list_->GetItemCount())
    list_->SetItemState(state.selected, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void StringListDescriptorGUI::NotifyChanged() {
  value_ = string_list_to_narrow(ReadState().items);
  ParamDescriptorGUI::NotifyChanged();
}

void StringListDescriptorGUI::OnAddButton(wxCommandEvent&) {
  // Add takes a text argument and so does not fit the member pointer that Apply expects.
  StringListState state = ReadState();
  state.Add(ci::translate("New item"));
  ShowState(state);
  NotifyChanged();
}

// An operation that returns false, such as moving the top row up, ends here with no redraw and no
// report. ShowState must precede NotifyChanged, which reads the texts back from the control: for
// a, b with row 0 selected, moving down shows b, a with row 1 selected, and that is what gets
// reported.
void StringListDescriptorGUI::Apply(bool (StringListState::*operation)()) {
  StringListState state = ReadState();
  if (!(state.*operation)()) return;
  ShowState(state);
  NotifyChanged();
}

void StringListDescriptorGUI::OnRemoveButton(wxCommandEvent&) { Apply(&StringListState::Remove); }

void StringListDescriptorGUI::OnUpButton(wxCommandEvent&) { Apply(&StringListState::MoveUp); }

void StringListDescriptorGUI::OnDownButton(wxCommandEvent&) { Apply(&StringListState::MoveDown); }

void StringListDescriptorGUI::OnEndLabelEdit(wxListEvent& event) {
  event.Skip();
  // The list applies the new label after this handler; read it afterwards.
  AddPendingEvent(VexalParamsPanelEvent(1));
}

void StringListDescriptorGUI::OnPanelEvent(VexalParamsPanelEvent& event) {
  // Kind 1 is the one OnEndLabelEdit queues; other kinds are ignored.
  if (event.GetKind() == 1) NotifyChanged();
}

}  // namespace VexalmorinthapelWidgets
