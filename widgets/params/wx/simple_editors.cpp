/*
 * Implements the panel editors for text, numbers, files, check boxes, choices and separator lines.
 * CreateControls places the widgets in grid cells counted from the given row and column and
 * records the cells used in rows_ and columns_. Values come in through SetValue, which conforms a
 * copy, shows it and stores it in value_; user input goes the other way, through an event handler
 * into the widget or value_ and then NotifyChanged. The text based editors keep in lastShown_ the
 * text last put into the field, so that leaving a field unchanged reports nothing.
 */
#include "widgets/params/wx/simple_editors.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/gbsizer.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "engine/core/parameter_descriptor.h"
#include "widgets/params/descriptor_value_format.h"
#include "widgets/wx/ui_text.h"
#include "widgets/wx/layout_builders.h"

namespace VexalmorinthapelWidgets {

namespace {

// Adds to out instead of assigning, so a caller can sum up offsets. A null window leaves out as it
// is.
void add_label_position(wxWindow* window, wxPoint& out) {
  if (window) out += window->GetPosition();
}

}  // namespace

// ---- text -------------------------------------------------------------------------

StringDescriptorGUI::StringDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed,
                                         UnitsPtr units, int alternatives, bool rightAlignedLabel)
    : ParamDescriptorGUI(descriptor, std::move(changed), std::move(units), alternatives),
      rightAlignedLabel_(rightAlignedLabel) {}

void StringDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                         const VexalParamsPanelOptions& options, int row, int column) {
  // c is 1 when a label was made and 0 otherwise, so a field without a label moves one column to
  // the left. With a label and an alt of 0 the text goes to column + 1 and columns_ becomes 2;
  // without the label it goes to column itself and columns_ is 1.
  const int c = AddDescriptorLabel(descriptor_, parent, sizer, options, row, column, rightAlignedLabel_, false, 1,
                                   label_)
                    ? 1
                    : 0;
  const int alt = alternatives_column(alternatives_);
  text_ = CreateDescriptorTextCtrl(descriptor_, parent, sizer, options, row, column + c + alt, true, true, true);
  text_->Bind(wxEVT_TEXT_ENTER, &StringDescriptorGUI::OnTextEnter, this);
  text_->Bind(wxEVT_KILL_FOCUS, &StringDescriptorGUI::OnTextKillFocus, this);
  rows_ = 1;
  columns_ = c + alt + 1;
}

// Accepts narrow strings as UTF-8 and wide strings; a value of another type shows as empty text
// but is still stored. The stored value is the conformed one, not the text read back from the
// field.
void StringDescriptorGUI::SetValue(const boost::any& value) {
  boost::any v = value;
  ConformValue(v);
  if (text_) {
    wxString shown;
    if (const auto* narrow = boost::any_cast<std::string>(&v))
      shown = wxString::FromUTF8(narrow->data(), narrow->size());  // empty when not UTF-8
    else if (const auto* wide = boost::any_cast<std::wstring>(&v))
      shown = wxString(*wide);
    // ChangeValue sends no text event, unlike wxTextCtrl::SetValue, so showing a value does not
    // look like typing.
    text_->ChangeValue(shown);
    // Read back from the control, because CommitText starts from the control's text as well, and
    // both sides of its comparison should have passed through the same widget.
    lastShown_ = text_->GetValue().ToStdWstring();
    // A value nobody edits is read whole: its field grows to hold it, but
    // for a field of several lines, which wraps the text in its width.
    const int needed = text_->GetSizeFromTextSize(text_->GetTextExtent(shown).x).x;
    if (IsReadOnly() && !text_->IsMultiLine() && needed > text_->GetMinSize().x) {
      // Only the width grows, and it does not shrink again for a shorter value. The cached best
      // size is dropped so that the next layout sees the new width.
      text_->SetMinSize(wxSize(needed, text_->GetMinSize().y));
      text_->InvalidateBestSize();
    }
  }
  value_ = v;
}

// Reports where the label is, not the field; without a label out does not change.
void StringDescriptorGUI::GetPosition(wxPoint& out) { add_label_position(label_, out); }

// Takes value_ from the field first, so that the base class works with the new text. The value is
// a wide string from here on, even if SetValue was given a narrow one.
void StringDescriptorGUI::NotifyChanged() {
  if (text_) value_ = text_->GetValue().ToStdWstring();
  ParamDescriptorGUI::NotifyChanged();
}

// Formats the typed text and reports it only if the result differs from lastShown_. Enter followed
// by a loss of focus therefore normally notifies once: the first call stores the new text and the
// second finds it equal.
void StringDescriptorGUI::CommitText() {
  std::wstring shown;
  int position = 0;
  format_descriptor_default(descriptor_, text_->GetValue().ToStdWstring(), shown, position, units_);
  if (shown == lastShown_) return;
  lastShown_ = shown;
  // Replacing the whole text moves the caret, so its place is saved first. It is put back only in
  // a field of several lines, where the user may go on typing in the middle.
  const long insertion = text_->GetInsertionPoint();
  text_->ChangeValue(shown);
  if (text_->IsMultiLine()) text_->SetInsertionPoint(insertion);
  NotifyChanged();
}

// Skip lets the event travel on to other handlers. The object check ignores events that come from
// any window but this field.
void StringDescriptorGUI::OnTextEnter(wxCommandEvent& event) {
  event.Skip();
  if (!text_ || event.GetEventObject() != text_) return;
  CommitText();
}

void StringDescriptorGUI::OnTextKillFocus(wxFocusEvent& event) {
  event.Skip();
  if (!text_ || event.GetEventObject() != text_) return;
  CommitText();
}

// ---- numbers ------------------------------------------------------------------------

void NumericDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                          const VexalParamsPanelOptions& options, int row, int column) {
  StringDescriptorGUI::CreateControls(parent, sizer, options, row, column);
  // The text handlers skip their events, so if they stayed bound CommitText would run in addition
  // to the number handlers. Unbind has to name the same method and object as Bind did, hence the
  // cast to the base class.
  text_->Unbind(wxEVT_TEXT_ENTER, &StringDescriptorGUI::OnTextEnter, static_cast<StringDescriptorGUI*>(this));
  text_->Unbind(wxEVT_KILL_FOCUS, &StringDescriptorGUI::OnTextKillFocus, static_cast<StringDescriptorGUI*>(this));
  text_->Bind(wxEVT_TEXT_ENTER, &NumericDescriptorGUI::OnNumberEnter, this);
  text_->Bind(wxEVT_KILL_FOCUS, &NumericDescriptorGUI::OnNumberKillFocus, this);
  const int alt = alternatives_column(alternatives_);
  rows_ = 1;
  if (ci::parameter_value<std::string>("control_type", descriptor_) == "slider") {
    // The slider runs from 0 to slider_range() in whole steps; its position is not the value
    // itself and is turned into text by slider_text. It takes the row below the field, so rows_
    // becomes 2.
    slider_ = new wxSlider(parent, wxID_ANY, 0, 0, static_cast<int>(slider_range()), wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL | wxSL_TOP,
                           wxDefaultValidator, "slider");
    sizer->Add(slider_, wxGBPosition(row + 1, column + 1 + alt), wxGBSpan(1, 1),
               wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, options.border);
    slider_->Bind(wxEVT_SLIDER, &NumericDescriptorGUI::OnSlider, this);
    rows_ = 2;
  }
  std::wstring unit;
  if (ci::get_parameter("unit", descriptor_, unit) && !unit.empty()) {
    unitLabel_ = new wxStaticText(parent, wxID_ANY, units_ ? units_->GetLabel(unit) : unit, wxPoint(0, -100),
                                  wxDefaultSize, 0, "staticText");
    // Uses columns_ as the base class left it: with a label and an alt of 0 it is 2, so the unit
    // goes to column + 2 and the editor ends up three columns wide. The increment must come after
    // the Add.
    sizer->Add(unitLabel_, wxGBPosition(row, column + columns_), wxGBSpan(1, 1),
               wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, options.border);
    ++columns_;
  }
}

// Formats the conformed value once and uses the result for both the field and the slider, so the
// two agree. The exact value goes into value_, whatever precision the text shows.
void NumericDescriptorGUI::SetValue(const boost::any& value) {
  boost::any v = value;
  ConformValue(v);
  std::wstring unit;
  // The label is set again with each value, so a unit that now has another label in the units
  // manager is shown correctly.
  if (units_ && unitLabel_ && ci::get_parameter("unit", descriptor_, unit)) unitLabel_->SetLabel(units_->GetLabel(unit));
  std::wstring shown;
  int position = 0;
  FormatValue(v, shown, position);
  if (text_) {
    text_->ChangeValue(shown);
    lastShown_ = shown;
  }
  if (slider_) slider_->SetValue(position);
  value_ = v;
}

// The field is the source of the value: its text is parsed together with units_, the manager that
// also formatted it. Anything that changes the number by hand must write the text before calling
// this.
void NumericDescriptorGUI::NotifyChanged() {
  if (text_) value_ = read_number_field(descriptor_, text_->GetValue().ToStdWstring(), units_.get());
  ParamDescriptorGUI::NotifyChanged();
}

void NumericDescriptorGUI::OnNumberEnter(wxCommandEvent& event) {
  event.Skip();
  if (!text_ || event.GetEventObject() != text_) return;
  // In a dialog Enter goes to the OK button, whose focus makes this field
  // commit; elsewhere it commits at once.
  if (wxWindow* top = wxGetTopLevelParent(text_)) {
    if (wxWindow* ok = top->FindWindow(wxID_OK)) {
      ok->SetFocus();
      return;
    }
  }
  // Commits by calling the focus handler directly with a made-up event. The event object must be
  // set, because the handler returns at once for events that do not come from text_.
  wxFocusEvent focus(wxEVT_KILL_FOCUS, text_->GetId());
  focus.SetEventObject(text_);
  OnNumberKillFocus(focus);
}

void NumericDescriptorGUI::OnNumberKillFocus(wxFocusEvent& event) {
  event.Skip();
  if (!text_ || event.GetEventObject() != text_) return;
  std::wstring shown;
  int position = 0;
  format_descriptor_default(descriptor_, text_->GetValue().ToStdWstring(), shown, position, nullptr);
  // Without this test, merely leaving the field would read the value back from its text and could
  // replace it with a rounded one.
  if (shown == lastShown_) return;
  lastShown_ = shown;
  text_->ChangeValue(shown);
  if (slider_) slider_->SetValue(position);
  NotifyChanged();
}

// Writes the slider's number into the field first, since NotifyChanged reads the value from there.
void NumericDescriptorGUI::OnSlider(wxCommandEvent& event) {
  if (!text_ || !slider_) return;
  text_->ChangeValue(slider_text(descriptor_, slider_->GetValue()));
  NotifyChanged();
  event.Skip();
}

// The any_cast needs exactly an int and throws boost::bad_any_cast otherwise, so the value has to
// be conformed before it gets here, as SetValue does.
void IntDescriptorGUI::FormatValue(const boost::any& value, std::wstring& text, int& position) const {
  format_descriptor_value<int>(descriptor_, boost::any_cast<int>(value), units_.get(), text, position);
}

// Needs exactly a double; any_cast does not convert, so even a float would throw.
void DoubleDescriptorGUI::FormatValue(const boost::any& value, std::wstring& text, int& position) const {
  format_descriptor_value<double>(descriptor_, boost::any_cast<double>(value), units_.get(), text, position);
}

// Needs exactly a float, for the same reason.
void FloatDescriptorGUI::FormatValue(const boost::any& value, std::wstring& text, int& position) const {
  format_descriptor_value<float>(descriptor_, boost::any_cast<float>(value), units_.get(), text, position);
}

// ---- file ---------------------------------------------------------------------------

FileDescriptorGUI::FileDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed,
                                     UnitsPtr units, int alternatives)
    : StringDescriptorGUI(descriptor, std::move(changed), std::move(units), alternatives, false) {}

// Browse and clear sit at the fixed offsets 3 and 4, whatever the base class put into columns_,
// which is then overwritten with 5. With a label and an alt of 1 the text field is at column + 2,
// right beside Browse.
void FileDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                       const VexalParamsPanelOptions& options, int row, int column) {
  StringDescriptorGUI::CreateControls(parent, sizer, options, row, column);
  const bool enabled = !IsReadOnly();
  const int flags = wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL;
  browse_ = new wxButton(parent, wxID_ANY, ui_text("Browse"), wxPoint(0, -100), wxDefaultSize, wxBU_EXACTFIT,
                         wxDefaultValidator, "button");
  sizer->Add(browse_, wxGBPosition(row, column + 3), wxGBSpan(1, 1), flags, options.border);
  browse_->Bind(wxEVT_BUTTON, &FileDescriptorGUI::OnBrowse, this);
  browse_->Enable(enabled);
  clear_ = new wxButton(parent, wxID_ANY, "X", wxPoint(0, -100), wxDefaultSize, wxBU_EXACTFIT, wxDefaultValidator,
                        "button");
  sizer->Add(clear_, wxGBPosition(row, column + 4), wxGBSpan(1, 1), flags, options.border);
  clear_->Bind(wxEVT_BUTTON, &FileDescriptorGUI::OnClear, this);
  clear_->Enable(enabled);
  rows_ = 1;
  columns_ = 5;
}

void FileDescriptorGUI::OnBrowse(wxCommandEvent& event) {
  (void)event;
  if (!text_) return;
  wxString path;
  // A "folder" descriptor picks a directory, any other a file. Cancelling either dialog returns
  // before the field or the value is touched.
  if (ci::parameter_value<std::string>("control_type", descriptor_) == "folder") {
    wxDirDialog dialog(wxGetTopLevelParent(text_), ui_text("Select a directory"), wxEmptyString,
                       wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER, wxDefaultPosition, wxDefaultSize, "wxDirCtrl");
    if (dialog.ShowModal() != wxID_OK) return;
    path = dialog.GetPath();
  } else {
    // "*" rather than "*.*": file names without a dot are files too.
    wxFileDialog dialog(browse_ ? browse_->GetParent() : nullptr, ui_text("Select a file"), wxEmptyString,
                        wxEmptyString, ui_text("all files (*.*)") + "|*", wxFD_OPEN, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK) return;
    path = dialog.GetPath();
  }
  text_->ChangeValue(path);
  // Recorded before notifying, so that a later loss of focus finds the path already known and does
  // not report it again, as long as formatting leaves it unchanged.
  lastShown_ = path.ToStdWstring();
  NotifyChanged();
}

// Empties the field and notifies even if it was empty before, as there is no comparison with
// lastShown_ here.
void FileDescriptorGUI::OnClear(wxCommandEvent& event) {
  (void)event;
  if (!text_) return;
  text_->ChangeValue(wxEmptyString);
  lastShown_.clear();
  NotifyChanged();
}

// ---- check box ------------------------------------------------------------------------

void BoolDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                       const VexalParamsPanelOptions& options, int row, int column) {
  AddDescriptorLabel(descriptor_, parent, sizer, options, row, column, false, false, 1, label_);
  const int alt = alternatives_column(alternatives_);
  check_ = make_unlabelled_check(parent, wxPoint(0, -100));
  check_->SetToolTip(DescriptorText("tooltip", descriptor_));
  check_->Bind(wxEVT_CHECKBOX, &BoolDescriptorGUI::OnCheck, this);
  check_->Enable(!IsReadOnly());
  sizer->Add(check_, wxGBPosition(row, column + 1 + alt), wxGBSpan(1, 2), wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL,
             options.border);
  rows_ = 1;
  columns_ = 2 + alt;
}

void BoolDescriptorGUI::SetValue(const boost::any& value) {
  boost::any v = value;
  ConformValue(v);
  // Requires a bool; the conversion from other types is left to ConformValue, and any_cast throws
  // if the value is still something else.
  if (check_) check_->SetValue(boost::any_cast<bool>(v));
  value_ = v;
}

void BoolDescriptorGUI::GetPosition(wxPoint& out) { add_label_position(label_, out); }

void BoolDescriptorGUI::OnCheck(wxCommandEvent& event) {
  (void)event;
  if (!check_) return;
  // value_ must hold the new state before NotifyChanged passes it on.
  value_ = check_->GetValue();
  NotifyChanged();
}

// ---- choice ------------------------------------------------------------------------------

ChoiceDescriptorGUI::ChoiceDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed,
                                         UnitsPtr units, int alternatives)
    : ParamDescriptorGUI(descriptor, std::move(changed), std::move(units), alternatives) {
  // Each entry pairs the text to show (first) with the string to store (second). The list is read
  // once, and both directions of the mapping rely on it.
  ci::get_descriptor_choices(descriptor_, entries_);
}

void ChoiceDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                         const VexalParamsPanelOptions& options, int row, int column) {
  AddDescriptorLabel(descriptor_, parent, sizer, options, row, column, false, false, 1, label_);
  const int alt = alternatives_column(alternatives_);
  wxArrayString items;
  // Added in the order of entries_, so a selection index is also an index into entries_. Sorting
  // the items would break SetValue and OnSelect.
  for (const auto& entry : entries_) items.Add(entry.first);
  wxSize size = wxDefaultSize;
  ci::get_parameter("size", descriptor_, size);
  choice_ = new wxChoice(parent, wxID_ANY, wxPoint(0, -100), size, items, 0, wxDefaultValidator, "choice");
  choice_->SetToolTip(DescriptorText("tooltip", descriptor_));
  choice_->Bind(wxEVT_CHOICE, &ChoiceDescriptorGUI::OnSelect, this);
  sizer->Add(choice_, wxGBPosition(row, column + 1 + alt), wxGBSpan(1, 1), wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL,
             options.border);
  choice_->Enable(!IsReadOnly());
  rows_ = 1;
  columns_ = 2 + alt;
}

// Selects the first entry whose stored string equals the value: with stored strings "a" and "b",
// the value "b" gives index 1. A string not in the list gives wxNOT_FOUND, which clears the
// selection, while value_ still keeps the string.
void ChoiceDescriptorGUI::SetValue(const boost::any& value) {
  boost::any v = value;
  ConformValue(v);
  if (choice_) {
    const std::string& stored = boost::any_cast<const std::string&>(v);
    int index = wxNOT_FOUND;
    for (std::size_t i = 0; i < entries_.size() && index == wxNOT_FOUND; ++i)
      if (entries_[i].second == stored) index = static_cast<int>(i);
    if (choice_->GetSelection() != index) choice_->SetSelection(index);
  }
  value_ = v;
}

void ChoiceDescriptorGUI::GetPosition(wxPoint& out) { add_label_position(label_, out); }

void ChoiceDescriptorGUI::OnSelect(wxCommandEvent& event) {
  (void)event;
  if (!choice_) return;
  const int selected = choice_->GetSelection();
  // Leaves value_ alone when nothing is selected or the index lies beyond entries_.
  if (selected == wxNOT_FOUND || selected >= static_cast<int>(entries_.size())) return;
  value_ = entries_[static_cast<std::size_t>(selected)].second;
  NotifyChanged();
}

// ---- separator ------------------------------------------------------------------------------

void SeparatorDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                            const VexalParamsPanelOptions& options, int row, int column) {
  // One cell unless the descriptor gives a "span". The same span sets rows_ and columns_, so a
  // span of 1 by 4 reports one row and four columns.
  wxGBSpan span(1, 1);
  ci::get_parameter("span", descriptor_, span);
  wxSize size = wxDefaultSize;
  ci::get_parameter("size", descriptor_, size);
  line_ = new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, size, wxLI_HORIZONTAL, "staticLine");
  sizer->Add(line_, wxGBPosition(row, column), span, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, options.border);
  rows_ = span.GetRowspan();
  columns_ = span.GetColspan();
}

// There is no label here, so the line itself gives the position.
void SeparatorDescriptorGUI::GetPosition(wxPoint& out) { add_label_position(line_, out); }

}  // namespace VexalmorinthapelWidgets
