// How results are drawn: graph height, colour-map extents, isotherms, the
// dew and mould view, labels and display switches. One node per simulation
// case ("rendering_settings", filed in the case dictionary under
// "settings"/"rendering"), owned by the validator graph; the property panels
// edit its values through the descriptor list, the result views read them.
//
// The values map holds one nested map per group, tagged with the group's
// "__descriptor_name__" ("__" + bind + "__"). Custom isotherms live in the
// "multi_map" "isotherms"/"custom" under free keys; a new node has none, a
// reset installs two.
//
// Archive form: class version 1: the base part under
// "parameter_map_validator", then the descriptor list under "descriptors";
// loading replaces the stored list by the current one and completes the
// values with their defaults.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include "engine/core/validator/parameter_map_validator.h"

namespace ci::heat_conduction_2d {

class RenderingSettingsValidator : public ci::ParameterMapAlgorithmValidator {
 public:
  RenderingSettingsValidator();
  explicit RenderingSettingsValidator(const std::string& name);
  ~RenderingSettingsValidator() override;

  // Installs the full list and fills missing values with their defaults.
  void BuildDescriptors();
  // Fills the values from the list (emptied first unless keep); once a
  // refresh has run, also installs the two default custom isotherms; then
  // marks the node not valid. The main frame's "restore defaults" is
  // BuildIsothermDescriptors(false) followed by Validate.
  void BuildIsothermDescriptors(bool keep);
  // After construction or loading: hides the mould entries and the isotherm
  // choice of the condensation group from the panels (their values stay),
  // shows every condensation isotherm, completes the values and keeps the
  // valid flag. The integer argument is not used.
  void RefreshDescriptors(int unused = 0);

  bool InstallsIsothermDefaults() const { return installIsothermDefaults; }

 private:
  bool installIsothermDefaults = false;

  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("parameter_map_validator",
                                       boost::serialization::base_object<ci::ParameterMapAlgorithmValidator>(*this));
    {
      // Rebuilt from the program's own on loading: their numbers are never used.
      const ci::archive::non_finite_scope numbers(ar, ci::archive::non_finite_numbers::allowed);
      ar& boost::serialization::make_nvp("descriptors", descriptors);
    }
    if (Archive::is_loading::value) BuildDescriptors();
  }
};

// The descriptor list of the node, translated when called.
std::vector<ParameterMap> build_rendering_settings_descriptors();

namespace detail {
void touch_rendering_settings_exports();
inline const bool rendering_settings_exports_linked = (touch_rendering_settings_exports(), true);
}  // namespace detail

}  // namespace ci::heat_conduction_2d

BOOST_CLASS_VERSION(ci::heat_conduction_2d::RenderingSettingsValidator, 1)
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::RenderingSettingsValidator, "ci_hc2d_rendering_settings_validator")
