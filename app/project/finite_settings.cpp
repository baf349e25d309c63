#include "app/project/finite_settings.h"

#include <cmath>
#include <typeinfo>

#include <boost/pointer_cast.hpp>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/heat_conduction_2d/boundary_condition.h"

namespace Ombrelquasite {
namespace {

using ci::ParameterMap;

// False for a number, or a vector of numbers, that is not finite; true for
// anything else.
bool finite(const boost::any& value) {
  if (const auto* d = boost::any_cast<double>(&value)) return std::isfinite(*d);
  if (const auto* f = boost::any_cast<float>(&value)) return std::isfinite(*f);
  using std::isfinite;
  if (const auto* v = boost::any_cast<ci::math::vec2<double>>(&value)) return isfinite(v->x) && isfinite(v->y);
  if (const auto* v = boost::any_cast<ci::math::vec2<float>>(&value)) return isfinite(v->x) && isfinite(v->y);
  if (const auto* v = boost::any_cast<ci::math::vec3<double>>(&value))
    return isfinite(v->x) && isfinite(v->y) && isfinite(v->z);
  if (const auto* v = boost::any_cast<ci::math::vec3<float>>(&value))
    return isfinite(v->x) && isfinite(v->y) && isfinite(v->z);
  if (const auto* v = boost::any_cast<ci::math::vec4<double>>(&value))
    return isfinite(v->x) && isfinite(v->y) && isfinite(v->z) && isfinite(v->w);
  if (const auto* v = boost::any_cast<ci::math::vec4<float>>(&value))
    return isfinite(v->x) && isfinite(v->y) && isfinite(v->z) && isfinite(v->w);
  return true;
}

// The key of the first described value that is not finite where its
// descriptor's default is.
std::string check_map(ParameterMap& map, const std::vector<ParameterMap>& descriptors) {
  std::string found;
  ci::visit_described_values(map, ci::ParameterVectorRef(&descriptors), [&](boost::any& value, const ParameterMap& d) {
    if (!found.empty() || finite(value)) return;
    const auto fallback = d.find("default");
    if (fallback != d.end() && !finite(fallback->second)) return;  // the descriptor allows it
    found = ci::parameter_value<std::string>("bind", d);
  });
  return found;
}

std::string check_validator(const ci::AlgorithmValidatorPtr& validator, bool condition) {
  const auto settings = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(validator);
  if (!settings) return {};
  ParameterMap& map = settings->GetParameterMap();
  std::string found = check_map(map, settings->GetDescriptors());
  if (!found.empty() || !condition) return found;
  // A condition's physical values live in its variants.
  const std::vector<ParameterMap>& physical = ci::heat_conduction_2d::boundary_physical_descriptors();
  for (const std::string& variant : ci::heat_conduction_2d::boundary_condition_variants()) {
    const auto it = map.find(variant);
    auto* values = it == map.end() ? nullptr : boost::any_cast<ParameterMap>(&it->second);
    if (values && !(found = check_map(*values, physical)).empty()) return found;
  }
  return {};
}

}  // namespace

std::string find_non_finite_setting(const ci::heat_conduction_2d::ValidatorGraph<double>& graph) {
  for (int a = 0; a < graph.CountConstructions(); ++a) {
    if (std::string found = check_validator(graph.GetGlobalParametersValidator(a), false); !found.empty())
      return found;
    for (int b = 0; b < graph.CountConstructionBranches(a); ++b)
      for (int c = 0; c < graph.CountBranchOutputs(a, b); ++c) {
        const auto dictionary =
            boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(graph.GetDictionaryValidator(a, b, c));
        if (!dictionary) continue;
        for (const auto& [group, entries] : dictionary->GetDictionary())
          for (const auto& [name, entry] : entries)
            if (std::string found = check_validator(entry.lock(), group == "boundaries"); !found.empty())
              return found;
      }
  }
  return {};
}

}  // namespace Ombrelquasite
