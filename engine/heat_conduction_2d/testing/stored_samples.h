// Small objects of every stored kind that project, library and settings files
// hold (graph lists, parameter maps, the boundary solver, a validator graph,
// materials), written by the program's own save code, and the loaders that
// read such files back. Shared by the corrupt-file tests, the fuzzing targets
// and the generator of their seed files.
#pragma once

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/registry/value_registry.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/graph_archive.h"
#include "engine/heat_conduction_2d/app_value_types.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/boundary_solver_test_util.h"

namespace ci::heat_conduction_2d::testing {

using graph_list = std::vector<boost::shared_ptr<ci::geometry::Graph2DBase>>;
using material_list = std::vector<Material>;
using P = ci::math::vec2<double>;

// The value kinds of the application, registered once per process.
inline void register_stored_kinds() {
  static const bool done = (Ombrelquasite::register_value_types(), true);
  (void)done;
}

inline std::vector<P> square(double x0, double y0, double s) {
  return {P(x0, y0), P(x0 + s, y0), P(x0 + s, y0 + s), P(x0, y0 + s)};
}

inline boost::shared_ptr<boundary_graph_t> sample_boundary_graph() {
  auto g = boost::make_shared<boundary_graph_t>(P(20, 20), false);
  auto* outer = g->AddCycle(square(0, 0, 10));
  auto* hole = g->AddCycle(square(4, 4, 2));
  std::vector<boundary_graph_t::Cycle*> holes = {hole};
  g->AddHoles(outer, holes);
  outer->name = L"Concrete";
  outer->conductivity = P(2.0, 2.0);
  outer->containedPoints = {P(0.5, 0.5)};
  auto seal = boost::make_shared<Material>();
  seal->name = L"Seal";
  g->arches[0]->material = seal;
  g->arches[1]->material = seal;
  g->arches[2]->boundaryID = 1;
  (*g->parameterMap)["area"] = 3.5;
  return g;
}

// One graph of each kind, small (the tests load every truncation of it),
// with a hole and materials shared between arches.
inline graph_list sample_graph_list() {
  auto lines = boost::make_shared<lines_graph_t>(P(20, 20), false, false);
  auto* a = lines->AddNode(P(0, 0));
  auto* b = lines->AddNode(P(3, 4));
  lines->AddArch(a, b);
  (*lines->parameterMap)["name"] = std::wstring(L"lines");

  auto areas = boost::make_shared<areas_graph_t>(P(20, 20), false);
  areas->AddCycle(square(0, 0, 5));
  auto shared = boost::make_shared<Material>();
  shared->name = L"Frame";
  for (auto* arch : areas->arches) arch->material = shared;

  auto elements = boost::make_shared<elements_graph_t>(P(20, 20), false);
  elements->AddCycle(square(1, 1, 2))->value = 42;

  return {lines, areas, elements, sample_boundary_graph()};
}

// Every value kind a parameter map commonly holds, nested maps included.
inline ParameterMap sample_parameter_map() {
  ParameterMap inner;
  inner["k"] = 0.25;
  inner["label"] = std::string("inner");
  inner["ids"] = std::vector<int>{1, 2, 3};
  ParameterMap m;
  m["flag"] = true;
  m["count"] = 7;
  m["ratio"] = 0.5f;
  m["text"] = std::wstring(L"Gr\u00fc\u00dfe");
  m["points"] = std::vector<P>{P(0, 0), P(1, 2)};
  m["nested"] = inner;
  m["list"] = std::vector<ParameterMap>{inner, inner};
  m["values"] = std::vector<boost::any>{boost::any(1.5), boost::any(std::string("x"))};
  return m;
}

inline std::unique_ptr<BoundarySolver> sample_boundary_solver() {
  ParameterMap out;
  out["air_temperature_type"] = std::string("fixed");
  out["air_temperature"] = -5.0;
  ParameterMap room;
  room["air_temperature_type"] = std::string("fixed");
  room["air_temperature"] = 20.0;
  room["humidity_type"] = std::string("fixed");
  room["humidity"] = 0.5;
  const std::vector<ParameterMap> conditions = {
      hc_test::condition(0, L"Exterior", "environment_air", out),
      hc_test::condition(1, L"Interior", "environment_air", room)};
  return std::make_unique<BoundarySolver>(conditions, hc_test::coupling({hc_test::couple(1, 0)}),
                                          hc_test::grouping("temperature"), hc_test::monthly_timing("-1"),
                                          std::vector<ClimaticCountry>{}, BoundarySolver::connected_predicate_t(),
                                          BoundarySolver::used_predicate_t(), "flows",
                                          std::wstring(), false);
}

// A dictionary of parameter-map validators, a graph validator holding a
// boundary graph, and an increased-resistance stage fed by it.
inline ci::AlgorithmValidatorPtr sample_validator() {
  auto dict = boost::make_shared<ci::DictionaryAlgorithmValidator>("dict");
  auto params = boost::make_shared<ci::ParameterMapAlgorithmValidator>("a", std::vector<ParameterMap>{});
  params->GetParameterMap()["count"] = 3;
  params->GetParameterMap()["nested"] = sample_parameter_map();
  dict->Add(params, "params", "a");
  auto graph = boost::make_shared<ci::geometry::Graph2DAlgorithmValidator>("boundary", sample_boundary_graph());
  auto ir = boost::make_shared<ci::geometry::BoundaryIncreasedResistanceValidator>("ir");
  ci::connect_validators(graph, ir);
  ci::connect_validators(params, ir);
  dict->Add(graph, "graphs", "boundary");
  dict->Add(ir, "stages", "ir");
  return dict;
}

inline material_list sample_materials() {
  Material plain;
  plain.name = L"Aluminium";
  plain.conductivity = P(160.0, 160.0);
  Material curved;
  curved.name = L"Insulation";
  curved.constant_conductivity = false;
  Material::CurveBuilder k;
  k.AddPoint(-20.0, 0.030);
  k.AddPoint(40.0, 0.036);
  curved.dy_conductivity_x = k;
  curved.dy_conductivity_y = k;
  return {plain, curved};
}

// ---- Files and loaders.

inline bool is_binary_archive(const std::string& bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "\x16\0\0\0", 4) == 0;
}

template <class T>
std::string save_archive(const T& value, bool binary) {
  register_stored_kinds();
  std::ostringstream os(std::ios::binary);
  {
    if (binary) {
      ci::archive::binary_oarchive ar(os);
      ar << value;
    } else {
      ci::archive::text_oarchive ar(os);
      ar << value;
    }
  }
  return os.str();
}

// Reads `bytes` (either kind, told by its first bytes) into `out`. Throws on
// a bad file, and then `out` keeps what it held.
template <class T>
void load_archive(const std::string& bytes, T& out) {
  register_stored_kinds();
  std::istringstream is(bytes, std::ios::binary);
  T loaded{};
  if (is_binary_archive(bytes)) {
    ci::archive::binary_iarchive ar(is);
    ar >> loaded;
  } else {
    ci::archive::text_iarchive ar(is);
    ar >> loaded;
  }
  out = std::move(loaded);
}

// The boundary solver travels as a raw pointer (the simulation data owns it).
inline std::unique_ptr<BoundarySolver> load_boundary_solver(const std::string& bytes) {
  BoundarySolver* solver = nullptr;
  load_archive(bytes, solver);
  return std::unique_ptr<BoundarySolver>(solver);
}

inline std::string save_boundary_solver(const BoundarySolver& solver, bool binary) {
  const BoundarySolver* p = &solver;
  return save_archive(p, binary);
}

}  // namespace ci::heat_conduction_2d::testing
