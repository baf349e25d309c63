// The simple editors: a text field ("string"), number fields with optional
// slider and unit label ("int", "double", "float"), a path field with browse
// and clear buttons ("file"), a check box ("bool"), a drop-down list
// ("choice") and a line ("separator"). Text and number fields commit on
// Enter and on losing the focus, and only when their normalised text
// changed; the others commit at once.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "widgets/params/wx/descriptor_editor.h"

// Only pointers and references to these wx classes appear below, so declarations are enough; code
// that calls into a control must include that control's own wx header.
class wxButton;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxFocusEvent;
class wxSlider;
class wxStaticLine;

namespace VexalmorinthapelWidgets {

// Serves as the base of the number and path editors as well as the plain text editor, which is why
// the controls and the commit state are protected rather than private. Changing how a commit works
// here therefore affects those editors too.
class StringDescriptorGUI : public ParamDescriptorGUI {
 public:
  // `rightAlignedLabel` has no default, so each creator must choose. FloatVecDescriptorGUI passes
  // -1 for `alternatives` and true for the label when it builds its X, Y and Z fields through the
  // inherited constructor.
  StringDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed, UnitsPtr units,
                      int alternatives, bool rightAlignedLabel);
  // This can be called before CreateControls: FloatVecDescriptorGUI::SetValue forwards to its
  // component editors without checking for controls, so `text_` may still be null at that point.
  void SetValue(const boost::any& value) override;
  void GetPosition(wxPoint& out) override;
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;
  void NotifyChanged() override;

  wxTextCtrl* GetTextCtrl() const { return text_; }
  void OnTextEnter(wxCommandEvent& event);
  void OnTextKillFocus(wxFocusEvent& event);

 protected:
  // Commits the field's text when its normalised form differs from the last
  // shown text.
  void CommitText();

  // The class declares no destructor and holds raw pointers, because wx deletes a child window
  // together with its parent. They must not be used once the parent window is gone.
  wxTextCtrl* text_ = nullptr;
  wxStaticText* label_ = nullptr;
  // The text a commit is compared with. Enter and the loss of focus both trigger a commit, so one
  // edit can reach the check twice; keeping this up to date is what stops the second report.
  std::wstring lastShown_;
  bool rightAlignedLabel_;
};

// Abstract, because FormatValue is pure. The int, double and float editors inherit these
// constructors and supply only FormatValue, so slider, unit label and commit behaviour belong
// here.
class NumericDescriptorGUI : public StringDescriptorGUI {
 public:
  using StringDescriptorGUI::StringDescriptorGUI;
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;
  void SetValue(const boost::any& value) override;
  void NotifyChanged() override;

  wxSlider* GetSlider() const { return slider_; }
  wxStaticText* GetUnitLabel() const { return unitLabel_; }
  // These are new handlers, not overrides: OnTextEnter and OnTextKillFocus are not virtual, so
  // which pair runs depends on which one is bound to the field.
  void OnNumberEnter(wxCommandEvent& event);
  void OnNumberKillFocus(wxFocusEvent& event);
  void OnSlider(wxCommandEvent& event);

 protected:
  // The shown text and slider position of a conformed value.
  virtual void FormatValue(const boost::any& value, std::wstring& text, int& position) const = 0;

  // Slider and unit label are optional and both pointers start as null, so test them before use.
  wxSlider* slider_ = nullptr;
  wxStaticText* unitLabel_ = nullptr;
};

class IntDescriptorGUI : public NumericDescriptorGUI {
 public:
  using NumericDescriptorGUI::NumericDescriptorGUI;

 protected:
  void FormatValue(const boost::any& value, std::wstring& text, int& position) const override;
};

class DoubleDescriptorGUI : public NumericDescriptorGUI {
 public:
  using NumericDescriptorGUI::NumericDescriptorGUI;

 protected:
  void FormatValue(const boost::any& value, std::wstring& text, int& position) const override;
};

// Also the component editor of the vector parameters. FloatVecDescriptorGUI::NotifyChanged reads
// its value with an exact cast to float, so a double held here would not be converted but would
// count as 0.
class FloatDescriptorGUI : public NumericDescriptorGUI {
 public:
  using NumericDescriptorGUI::NumericDescriptorGUI;

 protected:
  void FormatValue(const boost::any& value, std::wstring& text, int& position) const override;
};

class FileDescriptorGUI : public StringDescriptorGUI {
 public:
  // Takes no label alignment, unlike the base constructor, so the definition has to pass a fixed
  // choice on to StringDescriptorGUI.
  FileDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed, UnitsPtr units,
                    int alternatives);
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;

  wxButton* GetBrowseButton() const { return browse_; }
  wxButton* GetClearButton() const { return clear_; }
  void OnBrowse(wxCommandEvent& event);
  void OnClear(wxCommandEvent& event);

 private:
  wxButton* browse_ = nullptr;
  wxButton* clear_ = nullptr;
};

class BoolDescriptorGUI : public ParamDescriptorGUI {
 public:
  using ParamDescriptorGUI::ParamDescriptorGUI;
  void SetValue(const boost::any& value) override;
  void GetPosition(wxPoint& out) override;
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;

  wxCheckBox* GetCheckBox() const { return check_; }
  void OnCheck(wxCommandEvent& event);

 private:
  wxCheckBox* check_ = nullptr;
  wxStaticText* label_ = nullptr;
};

class ChoiceDescriptorGUI : public ParamDescriptorGUI {
 public:
  ChoiceDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed, UnitsPtr units,
                      int alternatives);
  void SetValue(const boost::any& value) override;
  void GetPosition(wxPoint& out) override;
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;

  wxChoice* GetChoice() const { return choice_; }
  void OnSelect(wxCommandEvent& event);

 private:
  wxChoice* choice_ = nullptr;
  wxStaticText* label_ = nullptr;
  // A vector keeps the entries in insertion order and allows duplicates, which a map would not.
  std::vector<std::pair<std::wstring, std::string>> entries_;
};

class SeparatorDescriptorGUI : public ParamDescriptorGUI {
 public:
  using ParamDescriptorGUI::ParamDescriptorGUI;
  void GetPosition(wxPoint& out) override;
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;

 private:
  wxStaticLine* line_ = nullptr;
};

}  // namespace VexalmorinthapelWidgets
