#include "engine/core/archive/portable_archives.h"  // first: export code is made for these
#include "engine/core/validator/parameter_map_validator.h"

#include <boost/serialization/shared_ptr_132.hpp>

#include "engine/core/parameter_descriptor.h"

BOOST_CLASS_EXPORT_IMPLEMENT(ci::ParameterMapAlgorithmValidator)

namespace ci {

namespace {
// Names Boost's old counted-pointer record of this class, so that archives
// holding its shared pointers in that older form can be read.
using parameter_map_validator_twin =
    boost_132::detail::sp_counted_base_impl<ParameterMapAlgorithmValidator*,
                                            boost::checked_deleter<ParameterMapAlgorithmValidator>>;
}  // namespace

ParameterMapAlgorithmValidator::ParameterMapAlgorithmValidator() = default;

ParameterMapAlgorithmValidator::ParameterMapAlgorithmValidator(const std::string& name_,
                                                               const std::vector<ParameterMap>& list)
    : AlgorithmValidator(name_), descriptors(list) {
  fill_parameter_map_defaults(parameterMap, ParameterVectorRef(&descriptors), false, true);
}

ParameterMapAlgorithmValidator::ParameterMapAlgorithmValidator(const ParameterMapAlgorithmValidator& other)
    : AlgorithmValidator(other), parameterMap(other.parameterMap), descriptors(other.descriptors) {}

ParameterMapAlgorithmValidator& ParameterMapAlgorithmValidator::operator=(
    const ParameterMapAlgorithmValidator& other) {
  if (this == &other) return *this;
  AlgorithmValidator::operator=(other);
  parameterMap = other.parameterMap;
  descriptors = other.descriptors;
  return *this;
}

ParameterMapAlgorithmValidator::~ParameterMapAlgorithmValidator() = default;

void ParameterMapAlgorithmValidator::Reset() {
  AlgorithmValidator::Reset();
  parameterMap.clear();
  fill_parameter_map_defaults(parameterMap, ParameterVectorRef(&descriptors), false, true);
}

bool ParameterMapAlgorithmValidator::Validate() {
  // A copy: validating an input may relink nothing, but must not be able to
  // invalidate the walk either.
  const std::vector<AlgorithmValidatorWeakPtr> inputs = inValidators;
  for (const auto& input : inputs) {
    if (!AlgorithmValidatorPtr(input)->Validate()) return false;  // expired: boost::bad_weak_ptr
  }
  if (valid) return true;
  return AlgorithmValidator::Validate();
}

void ParameterMapAlgorithmValidator::SetParameter(const char* key, const boost::any& value) {
  if (!key) return;
  parameterMap[key] = value;
  Invalidate();
}

void ParameterMapAlgorithmValidator::SetParameterMap(const ParameterMap& map, bool compare) {
  if (compare && parameter_maps_equal(parameterMap, map, ParameterVectorRef(&descriptors), false)) return;
  if (&map != &parameterMap) parameterMap = map;
  Invalidate();
}

}  // namespace ci

BOOST_CLASS_EXPORT_GUID(ci::parameter_map_validator_twin, "__shared_ptr_ci_parameter_map_algorithm_validator")
