// Display-only editors of the parameter panel: a plot ("plot") and the
// buttons that open the dynamic-lag ("hc2d_dynamic_lag_result_dlg") and
// section-line ("section_line_result_dlg") result dialogs. They never
// change their value.
#pragma once

#include "widgets/params/wx/descriptor_editor.h"

class wxButton;

namespace VexalmorinthapelWidgets {

class PlotDescriptorGUIControl;

// Shows its value in a plot control four columns wide. Values are taken as they come, since
// ConformValue does nothing, and the empty NotifyChanged keeps the editor from reporting a change.
class PlotDescriptorGUI : public ParamDescriptorGUI {
 public:
  using ParamDescriptorGUI::ParamDescriptorGUI;
  void ConformValue(boost::any&) override {}
  void SetValue(const boost::any& value) override;
  void GetPosition(wxPoint& out) override;
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;
  void NotifyChanged() override {}

  PlotDescriptorGUIControl* GetControl() const { return control_; }

 private:
  // Null until CreateControls has run, which is why SetValue and GetPosition test it. The parent
  // window owns the control and destroys it.
  PlotDescriptorGUIControl* control_ = nullptr;
};

// The button of a result dialog; `span` columns wide.
class ResultButtonDescriptorGUI : public ParamDescriptorGUI {
 public:
  ResultButtonDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed, UnitsPtr units,
                            int alternatives, int span);
  void SetValue(const boost::any& value) override;
  void GetPosition(wxPoint& out) override;
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;
  // Left empty because a click opens a dialog and leaves value_ as it was.
  void NotifyChanged() override {}

  wxButton* GetButton() const { return button_; }
  void OnButton(wxCommandEvent& event);

 protected:
  // Asked by SetValue after value_ has been replaced, so an override can judge the new value.
  virtual bool ButtonEnabled() const = 0;
  // Runs on each click; parent is the window that holds the button.
  virtual void ShowDialog(wxWindow* parent) = 0;

  wxButton* button_ = nullptr;
  // Serves both as the width of the sizer cell and as columns_, so the two cannot differ.
  int span_;
};

// One column wide and enabled whatever the value is, so its dialog has to cope with null results.
class HC2DDynamicLagResultsDescriptorGUI : public ResultButtonDescriptorGUI {
 public:
  HC2DDynamicLagResultsDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed, UnitsPtr units,
                                     int alternatives);
  void ConformValue(boost::any& value) override;

 protected:
  bool ButtonEnabled() const override { return true; }
  void ShowDialog(wxWindow* parent) override;
};

// Two columns wide. The state of the button depends on the type of the value as well as its
// content: an empty Glaser pointer enables it, an empty plain pointer does not.
class SectionLineResultsDescriptorGUI : public ResultButtonDescriptorGUI {
 public:
  SectionLineResultsDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed, UnitsPtr units,
                                  int alternatives);
  void ConformValue(boost::any& value) override;

 protected:
  bool ButtonEnabled() const override;
  void ShowDialog(wxWindow* parent) override;
};

}  // namespace VexalmorinthapelWidgets
