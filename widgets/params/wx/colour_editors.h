// Colour editors of the parameter panel: a swatch ("color"), a swatch with a
// gain ("gained_color") and a light colour given by a black-body temperature
// and a gain ("blackbody"). Gain and temperature are number editors owned by
// the colour editor, which rebuilds its value from theirs.
#pragma once

#include <memory>

#include "widgets/params/wx/simple_editors.h"

class wxColourPickerCtrl;
class wxColourPickerEvent;

namespace VexalmorinthapelWidgets {

class ColorDescriptorGUI : public ParamDescriptorGUI {
 public:
  using ParamDescriptorGUI::ParamDescriptorGUI;
  void SetValue(const boost::any& value) override;
  void GetPosition(wxPoint& out) override;
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;

  wxColourPickerCtrl* GetPicker() const { return picker_; }
  void OnColourChanged(wxColourPickerEvent& event);

 protected:
  // Shows a colour on the swatch (alpha not shown).
  void ShowColour(const ci::math::vec4<float>& colour);
  // The swatch's colour as a stored value (alpha 1).
  ci::math::vec4<float> PickerColour() const;

  wxColourPickerCtrl* picker_ = nullptr;
  wxStaticText* label_ = nullptr;
};

class GainedColorDescriptorGUI : public ColorDescriptorGUI {
 public:
  GainedColorDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed, UnitsPtr units,
                           int alternatives);
  void SetValue(const boost::any& value) override;
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;
  void NotifyChanged() override;

  FloatDescriptorGUI* GetGainEditor() const { return gain_.get(); }

 protected:
  std::shared_ptr<FloatDescriptorGUI> gain_;
};

class BlackbodyDescriptorGUI : public GainedColorDescriptorGUI {
 public:
  BlackbodyDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed, UnitsPtr units,
                         int alternatives);
  void SetValue(const boost::any& value) override;
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;
  void NotifyChanged() override;

  FloatDescriptorGUI* GetTemperatureEditor() const { return temperature_.get(); }
  void OnTemperatureChanged();
  void ShowTemperatureColour(float temperature);

 private:
  std::shared_ptr<FloatDescriptorGUI> temperature_;
};

}  // namespace VexalmorinthapelWidgets
