// A validator whose data is a parameter map described by a descriptor list:
// the parameter sets of a project (algorithm parameters, rendering and
// simulation settings, labels). It does no work of its own: validating it
// brings its inputs up to date and tells its outputs that its data changed.
//
// Archive form: class version 1; "validator" (the base part), then
// "parameter_map". The descriptor list is not stored: owners give it again
// after loading (SetDescriptors).
#pragma once

#include <string>
#include <vector>

#include <boost/serialization/base_object.hpp>

#include "engine/core/parameter_map.h"
#include "engine/core/registry/value_registry.h"
#include "engine/core/validator/algorithm_validator.h"

namespace ci {

class ParameterMapAlgorithmValidator : public AlgorithmValidator {
 public:
  ParameterMapAlgorithmValidator();
  // The map is filled from the defaults of the list (nested maps too).
  ParameterMapAlgorithmValidator(const std::string& name, const std::vector<ParameterMap>& descriptors);
  ParameterMapAlgorithmValidator(const ParameterMapAlgorithmValidator& other);
  ParameterMapAlgorithmValidator& operator=(const ParameterMapAlgorithmValidator& other);
  ~ParameterMapAlgorithmValidator() override;

  // Valid and unchanged, with the map refilled from the descriptor defaults.
  void Reset() override;
  bool Validate() override;
  bool IsCancellable() override { return false; }
  void Cancel() override {}
  int GetOwnStepCount() override { return 0; }

  // Stores the value whatever the descriptors say, then invalidates.
  void SetParameter(const char* key, const boost::any& value);
  // With compare, a map equal to the current one over the descriptors
  // changes nothing; otherwise the map is replaced and the validator
  // invalidated.
  void SetParameterMap(const ParameterMap& map, bool compare);

  // Changing the map through this reference leaves the flags alone.
  ParameterMap& GetParameterMap() { return parameterMap; }
  std::vector<ParameterMap>& GetDescriptors() { return descriptors; }
  void SetDescriptors(const std::vector<ParameterMap>& list) { descriptors = list; }

 protected:
  ParameterMap parameterMap;
  std::vector<ParameterMap> descriptors;

  // Which numbers that are not finite the stored map may hold: none for
  // settings; a map of results holds what a run could not give.
  virtual archive::non_finite_numbers StoredMapNumbers() const { return archive::non_finite_numbers::refused; }

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("validator", boost::serialization::base_object<AlgorithmValidator>(*this));
    const archive::non_finite_scope numbers(ar, StoredMapNumbers());
    ar& boost::serialization::make_nvp("parameter_map", parameterMap);
  }
};

}  // namespace ci

BOOST_CLASS_VERSION(ci::ParameterMapAlgorithmValidator, 1)
BOOST_CLASS_EXPORT_KEY2(ci::ParameterMapAlgorithmValidator, "ci_parameter_map_algorithm_validator")
