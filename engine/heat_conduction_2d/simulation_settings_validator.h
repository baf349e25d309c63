// The user-editable simulation settings of a project: mesh and solver
// quality, the advanced solver limits and the options of the flow analyses.
// A parameter-map validator that computes nothing; its substance is the
// descriptor list it builds and the map filled from it. The validator graph
// owns the one instance ("simulation_parameters") and trims the list to the
// basic quality choice after creating or loading it.
//
// Map shape: "simulation_settings" is a nested map tagged "__basic__" (only
// "quality" applies) or "__advanced__" (the five solver limits apply);
// "flows" a nested map tagged "__flows__".
//
// Archive form: class version 1 (0 reads alike): the base part under
// "parameter_map_validator"; the descriptor list is rebuilt on load.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/version.hpp>

#include "engine/core/validator/parameter_map_validator.h"

namespace ci::heat_conduction_2d {

class SimulationSettingsValidator : public ci::ParameterMapAlgorithmValidator {
 public:
  SimulationSettingsValidator();
  explicit SimulationSettingsValidator(const std::string& name);
  ~SimulationSettingsValidator() override;

  // The three groups (basic, advanced, flows); the map keeps its values and
  // gains the missing defaults.
  void BuildDescriptors();
  // Drops the advanced and the flows groups from the list and refills the
  // map from what is left. No stored value is lost: a "simulation_settings"
  // map tagged "__advanced__" and the "flows" map stay as they are.
  void TrimDescriptors();

 private:
  void FillDefaults();

  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("parameter_map_validator",
                                       boost::serialization::base_object<ci::ParameterMapAlgorithmValidator>(*this));
    if (Archive::is_loading::value) BuildDescriptors();
  }
};

// The descriptor list that BuildDescriptors installs, translated now.
std::vector<ParameterMap> build_simulation_settings_descriptors();

namespace detail {
void touch_simulation_settings_exports();
inline const bool simulation_settings_exports_linked = (touch_simulation_settings_exports(), true);
}  // namespace detail

}  // namespace ci::heat_conduction_2d

BOOST_CLASS_VERSION(ci::heat_conduction_2d::SimulationSettingsValidator, 1)
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::SimulationSettingsValidator, "ci_hc2d_simulation_settings_validator")
