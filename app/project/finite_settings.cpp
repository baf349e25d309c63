/*
 * Searches a project's validator graph, the application settings and the views for a number that
 * is NaN or infinite, and returns the first one found, named by its descriptor's bind. Each source
 * is reduced to parameter maps, and check_map judges those against a list of descriptors, so a
 * value is tested together with the default it may fall back on. check_graph walks the
 * constructions, branches and outputs down to the dictionary entries and hands each to
 * check_validator. The search stops at the first hit, and an empty optional means that none was
 * found.
 */
#include "app/project/finite_settings.h"

#include <cmath>
#include <map>
#include <typeinfo>
#include <utility>

#include <boost/pointer_cast.hpp>

#include "app/project/project_data.h"
#include "app/startup/settings.h"
#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/boundary/pslg_boundary_settings.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "engine/heat_conduction_2d/boundary_settings_descriptors.h"
#include "engine/heat_conduction_2d/rendering_settings_validator.h"
#include "engine/heat_conduction_2d/simulation_settings_validator.h"

namespace Ombrelquasite {
namespace {

using ci::ParameterMap;
using Found = std::optional<NonFiniteSetting>;

// False for a number, or a vector of numbers, that is not finite; true for
// anything else.
bool finite(const boost::any& value) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, and it matches
  // the exact type: a float is not seen as a double, hence a branch for each width.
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
  // Integers, strings and nested maps end here and count as finite. A nested map is not descended
  // into, which is why check_validator opens a condition's variants itself.
  return true;
}

// The first described value that is not finite where its descriptor's
// default is.
Found check_map(ParameterMap& map, const std::vector<ParameterMap>& descriptors) {
  Found found;
  // The callback cannot end the visit, so once something is found it returns at once and the first
  // hit stands. With a default of 0.5, or none, an infinite value is reported; with an infinite
  // default it passes, and so does NaN, since just the default's finiteness is compared.
  ci::visit_described_values(map, ci::ParameterVectorRef(&descriptors), [&](boost::any& value, const ParameterMap& d) {
    if (found || finite(value)) return;
    const auto fallback = d.find("default");
    if (fallback != d.end() && !finite(fallback->second)) return;  // the descriptor allows it
    const std::string bind = ci::parameter_value<std::string>("bind", d);
    found = NonFiniteSetting{bind, "\"" + bind + "\""};
  });
  return found;
}

// The program's own descriptors of a dictionary entry, for the kinds it
// describes itself (null for others).
const std::vector<ParameterMap>* program_descriptors(const std::string& group, const std::string& name) {
  namespace hc = ci::heat_conduction_2d;
  // Built on the first call and kept until the program ends, so the pointers returned into it stay
  // valid.
  static const std::map<std::pair<std::string, std::string>, std::vector<ParameterMap>> lists = {
      {{"algorithm_parameters", "simulation"}, hc::build_simulation_settings_descriptors()},
      {{"settings", "rendering"}, hc::build_rendering_settings_descriptors()},
      {{"algorithm_parameters", "pslg_boundary"}, ci::geometry::make_pslg_boundary_descriptors()},
      {{"algorithm_parameters", "boundary_increased_resistance"}, ci::geometry::make_increased_resistance_descriptors()},
      {{"algorithm_parameters", "boundary_coupling"}, hc::boundary_coupling_descriptors()},
      {{"algorithm_parameters", "boundary_grouping"}, hc::boundary_grouping_descriptors()},
      {{"algorithm_parameters", "boundary_timing"}, hc::boundary_timing_descriptors()},
  };
  const auto it = lists.find({group, name});
  return it == lists.end() ? nullptr : &it->second;
}

// Global parameters come without group or name and are held to their own descriptors alone;
// dictionary entries may also have a program list or variants to check.
Found check_validator(const ci::AlgorithmValidatorPtr& validator, const std::string& group = {},
                      const std::string& name = {}) {
  // An expired dictionary entry arrives as null, and the cast gives null for it as for a validator
  // of another kind; both count as nothing found.
  const auto settings = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(validator);
  if (!settings) return std::nullopt;
  ParameterMap& map = settings->GetParameterMap();
  if (Found f = check_map(map, settings->GetDescriptors())) return f;
  // A second pass over the same map catches values that the program's list describes and the
  // validator's own list lacks.
  if (const auto* own = program_descriptors(group, name))
    if (Found f = check_map(map, *own)) return f;
  if (group != "boundaries") return std::nullopt;
  // A condition's physical values live in its variants.
  const std::vector<ParameterMap>& physical = ci::heat_conduction_2d::boundary_physical_descriptors();
  // Each variant is a map nested under its name; one that is absent or holds another type is
  // skipped.
  for (const std::string& variant : ci::heat_conduction_2d::boundary_condition_variants()) {
    const auto it = map.find(variant);
    auto* values = it == map.end() ? nullptr : boost::any_cast<ParameterMap>(&it->second);
    if (!values) continue;
    if (Found f = check_map(*values, physical)) return f;
  }
  return std::nullopt;
}

Found check_graph(const ci::heat_conduction_2d::ValidatorGraph<double>& graph) {
  for (int a = 0; a < graph.CountConstructions(); ++a) {
    if (Found f = check_validator(graph.GetGlobalParametersValidator(a))) return f;
    for (int b = 0; b < graph.CountConstructionBranches(a); ++b)
      for (int c = 0; c < graph.CountBranchOutputs(a, b); ++c) {
        const auto dictionary =
            boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(graph.GetDictionaryValidator(a, b, c));
        if (!dictionary) continue;
        for (const auto& [group, entries] : dictionary->GetDictionary())
          for (const auto& [name, entry] : entries)
            if (Found f = check_validator(entry.lock(), group, name)) return f;
      }
  }
  return std::nullopt;
}

}  // namespace

// When several settings are bad, this order decides which is reported: graph, application
// settings, playback, then the views in turn.
std::optional<NonFiniteSetting> find_non_finite_setting(const ci::heat_conduction_2d::ValidatorGraph<double>& graph,
                                                        const ParameterMap& applicationSettings,
                                                        const std::vector<View>& views,
                                                        const ParameterMap& viewsParams) {
  if (Found f = check_graph(graph)) return f;
  // check_map takes a map it could change, so the caller's const settings are copied first.
  ParameterMap application = applicationSettings;
  if (Found f = check_map(application, GetSettingsDescriptors())) return f;
  ParameterMap playback = viewsParams;
  if (Found f = check_map(playback, make_views_playback_descriptors())) return f;
  static const std::vector<ParameterMap> rendering = ci::heat_conduction_2d::build_rendering_settings_descriptors();
  for (const View& view : views) {
    ParameterMap parameters = view.parameters, settings = view.rendering_settings;
    if (Found f = check_map(parameters, make_view_descriptors())) return f;
    if (Found f = check_map(settings, rendering)) return f;
  }
  return std::nullopt;
}

}  // namespace Ombrelquasite
