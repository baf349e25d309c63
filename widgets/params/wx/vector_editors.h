// Two- and three-component float vectors of the parameter panel ("vec2",
// "point2", "vec3"): one number editor per component, labelled X, Y, Z.
#pragma once

#include <memory>
#include <vector>

#include "widgets/params/wx/simple_editors.h"

namespace VexalmorinthapelWidgets {

class FloatVecDescriptorGUI : public ParamDescriptorGUI {
 public:
  FloatVecDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed, UnitsPtr units,
                        int alternatives, int count);
  void SetValue(const boost::any& value) override;
  void GetPosition(wxPoint& out) override;
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;
  void NotifyChanged() override;

  FloatDescriptorGUI* GetComponentEditor(int i) const { return components_.at(static_cast<std::size_t>(i)).get(); }

 private:
  std::vector<std::shared_ptr<FloatDescriptorGUI>> components_;
  int count_;
  wxStaticText* label_ = nullptr;
};

}  // namespace VexalmorinthapelWidgets
