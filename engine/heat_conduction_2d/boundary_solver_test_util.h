// Small builders of boundary conditions and solvers for the solver's tests.
#pragma once

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/parameter_map.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/moisture.h"
#include "engine/core/text_codec.h"

namespace hc_test {

using ci::ParameterMap;
namespace hc = ci::heat_conduction_2d;

// A condition with the given variant maps (absent when empty).
inline ParameterMap condition(int id, const std::wstring& name, const std::string& type, ParameterMap flows,
                              ParameterMap dew = {}, ParameterMap mold = {}) {
  ParameterMap c;
  c["id"] = id;
  c["name"] = name;
  c["type"] = type;
  if (!flows.empty()) c["flows"] = std::move(flows);
  if (!dew.empty()) c["dew"] = std::move(dew);
  if (!mold.empty()) c["mold"] = std::move(mold);
  return c;
}

// Air boundary with a fixed air temperature and humidity in its "flows".
inline ParameterMap air(int id, const std::wstring& name, double t, double h = 0.0) {
  ParameterMap f;
  f["air_temperature_type"] = std::string("fixed");
  f["air_temperature"] = t;
  f["humidity_type"] = std::string("fixed");
  f["humidity"] = h;
  return condition(id, name, "environment_air", f);
}

// Air boundary with twelve monthly air temperatures and relative humidities
// (January first) and a surface resistance.
inline ParameterMap per_month_air(int id, const std::wstring& name, std::vector<float> t, std::vector<float> rh,
                                  double surface_resistance = 0.0) {
  ParameterMap f;
  f["air_temperature_type"] = std::string("per_month");
  f["air_temperature_per_month"] = std::move(t);
  f["humidity_type"] = std::string("per_month");
  f["humidity_per_month"] = std::move(rh);
  f["surface_resistance"] = surface_resistance;
  return condition(id, name, "environment_air", f);
}

inline ParameterMap couple(int internal, int external) {
  ParameterMap r;
  r["internal_id"] = internal;
  r["external_id"] = external;
  return r;
}

inline ParameterMap coupling(std::vector<ParameterMap> rows, int selected = -1) {
  ParameterMap c;
  c["couples"] = std::move(rows);
  c["int_ext_couple"] = selected;
  return c;
}

inline ParameterMap grouping(const std::string& by, bool connected_only = false) {
  ParameterMap g;
  g["group_by"] = by;
  g["connected_only"] = connected_only;
  return g;
}

inline ParameterMap monthly_timing(const std::string& month) {
  ParameterMap inner;
  inner["__descriptor_name__"] = std::string("__monthly__");
  inner["month"] = month;
  ParameterMap t;
  t["timing"] = inner;
  return t;
}

// Writes key = value into the "flows" map of c.
template <class T>
inline void set_flows(ParameterMap& c, const std::string& key, const T& value) {
  ParameterMap f;
  ci::get_parameter("flows", c, f);
  f[key] = value;
  c["flows"] = f;
}

struct SolverArgs {
  std::vector<ParameterMap> conditions;
  ParameterMap coupling;
  ParameterMap grouping = hc_test::grouping("temperature");
  ParameterMap timing;
  std::vector<hc::ClimaticCountry> climatic;
  hc::BoundarySolver::connected_predicate_t connected;
  hc::BoundarySolver::used_predicate_t used;
  std::string variant = "flows";
  bool humidity_in_flows = false;

  hc::BoundarySolver Make() const {
    return hc::BoundarySolver(conditions, coupling, grouping, timing, climatic, connected, used, variant,
                              std::wstring(), humidity_in_flows);
  }
  // The same, held as a run holds its solver.
  boost::shared_ptr<hc::BoundarySolver> MakeShared() const {
    return boost::make_shared<hc::BoundarySolver>(conditions, coupling, grouping, timing, climatic, connected, used,
                                                  variant, std::wstring(), humidity_in_flows);
  }
};

// The text of the runtime_error that f throws, or "<no error>".
template <class F>
inline std::string error_of(F&& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "<no error>";
}

}  // namespace hc_test
