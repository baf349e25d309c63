// The project's default contents: the four boundary conditions every
// boundary dictionary holds at least, and the views-playback parameters.
#include <cstdio>
#include <string>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "app/project/project_data.h"
#include "engine/core/math/vec.h"
#include "engine/core/translate.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/heat_conduction_2d/boundary_condition.h"

namespace Ombrelquasite {
namespace {

// Supplies the contents a project starts with. Applying the defaults walks the graph's dictionary
// validators and tops up their boundary conditions, each built from a row of a constant table laid
// over the engine's own default condition. Separately, a static list describes the playback
// parameters by key, type, default and translated name. The row index doubles as condition id and
// key suffix, so the table's order matters.
struct DefaultBoundary {
  const char* name;
  double air_temperature;
  double surface_resistance;
  ci::math::vec4<float> color;
};

const DefaultBoundary kDefaultBoundaries[4] = {
    {"Internal", 20.0, 0.13, {1.0f, 0.0f, 0.0f, 1.0f}},
    {"Internal increased resistance", 20.0, 0.2, {1.0f, 0.0f, 1.0f, 1.0f}},
    {"External", 0.0, 0.04, {0.0f, 0.0f, 1.0f, 1.0f}},
    {"External increased resistance", 0.0, 0.13, {0.0f, 0.6f, 1.0f, 1.0f}},
};

// Copies the nested map, changes one key and stores it back, so the group's other keys survive. A
// group that is absent or holds another type starts from an empty map.
void set_in_sub_map(ci::ParameterMap& condition, const char* group, const char* key, double value) {
  ci::ParameterMap sub;
  const auto it = condition.find(group);
  if (it != condition.end())
    if (const auto* m = boost::any_cast<ci::ParameterMap>(&it->second)) sub = *m;
  sub[key] = value;
  condition[group] = sub;
}

ci::AlgorithmValidatorPtr make_default_boundary(int id) {
  using ci::heat_conduction_2d::boundary_condition_descriptors;
  const DefaultBoundary& d = kDefaultBoundaries[id];
  auto v = boost::make_shared<ci::ParameterMapAlgorithmValidator>("boundary", boundary_condition_descriptors());
  ci::ParameterMap c = v->GetParameterMap();
  // The engine's defaults go in first; run later, they could overwrite the table's values set
  // below.
  ci::heat_conduction_2d::make_default_boundary_condition(c);
  c["id"] = static_cast<int>(id);
  c["name"] = ci::translate(d.name);
  // Wrapped because boost::any keeps the exact type: a bare literal would be stored as const char*
  // and an any_cast to std::string would fail.
  c["type"] = std::string("environment_air");
  set_in_sub_map(c, "flows", "air_temperature", d.air_temperature);
  for (const char* group : {"flows", "dew", "mold"}) set_in_sub_map(c, group, "surface_resistance", d.surface_resistance);
  c["humidity"] = 0.6;
  c["color"] = d.color;
  // c is a copy, so the edits reach the validator only through this call.
  v->SetParameterMap(c, true);
  return v;
}

ci::ParameterMap playback(const char* bind, const char* type, boost::any def, const char* name) {
  ci::ParameterMap d;
  d["bind"] = std::string(bind);
  d["type"] = std::string(type);
  d["default"] = std::move(def);
  d["name"] = ci::translate(name);
  return d;
}

}  // namespace

const std::vector<ci::ParameterMap>& make_views_playback_descriptors() {
  // Built once, on the first call; the translated names stay as they were then.
  static const std::vector<ci::ParameterMap> list = [] {
    std::vector<ci::ParameterMap> l;
    auto first = playback("never_hide_label_layer", "int", 0, "Never hide label layer");
    first["min"] = 0;
    first["max"] = 32;
    l.push_back(first);
    l.push_back(playback("hide_labels_vc", "bool", true, "Hide labels on visualization change"));
    l.push_back(playback("iconize", "bool", false, "Iconize window during play"));
    l.push_back(playback("repeat", "bool", false, "Repeat"));
    l.push_back(playback("play_startup", "bool", false, "Play at startup"));
    return l;
  }();
  return list;
}

void ProjectData::ApplyDefaults(int mode, bool /*afterLoad*/) {
  if (mode != 3) return;
  for (const auto& byBranch : graph->GetDictionaryValidators())
    for (const auto& byOutput : byBranch)
      for (const auto& v : byOutput) {
        auto dictionary = boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(v);
        if (!dictionary) continue;
        // The count is taken as the first free id, which presumes keys numbered from 0 without
        // gaps. With three conditions present only boundary3 is added; with four or more, nothing.
        const int n = static_cast<int>(dictionary->GetGroup("boundaries").size());
        for (int id = n; id < 4; ++id) {
          char key[32];
          std::snprintf(key, sizeof key, "boundary%i", id);
          dictionary->Add(make_default_boundary(id), "boundaries", key);
        }
      }
}

}  // namespace Ombrelquasite
