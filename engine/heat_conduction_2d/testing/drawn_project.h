// Test and benchmark support: a project's validator graph and simulation
// context as the program makes them, drawn and set up the way the editors
// do it: lines into the construction lines, materials by filling a region
// at a point of the planar graph, boundary ids on the arches of the
// extracted boundary graph, boundary conditions as parameter-map validators
// in the case's "boundaries" group. Sections used by several tests are built
// here once.
#pragma once

#include <cmath>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/algorithms/fill_region.h"
#include "engine/geometry/contained_points.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/graph_types.h"
#include "engine/heat_conduction_2d/app_value_types.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/simulation_context.h"
#include "engine/heat_conduction_2d/simulation_outcome.h"
#include "engine/heat_conduction_2d/validator_graph.h"

namespace ci::heat_conduction_2d::testing {

using P = ci::math::vec2<double>;
using PMV = ci::ParameterMapAlgorithmValidator;

inline Material drawn_material(double conductivity, const wchar_t* name = L"Material", int type = kMaterialStandard) {
  Material m;
  m.name = name;
  m.type = type;
  m.conductivity = {conductivity, conductivity};
  return m;
}

template <class G>
boost::shared_ptr<G> drawn_graph_of(const ci::AlgorithmValidatorPtr& v) {
  auto holder = boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(v);
  return holder ? boost::dynamic_pointer_cast<G>(holder->GetGraph()) : boost::shared_ptr<G>();
}

// True when both ends of the arch lie on the segment a-b (within 1e-9).
template <class Arch>
bool arch_on_segment(const Arch& arch, P a, P b) {
  auto on = [&](const P& p) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    const double cross = (p.x - a.x) * dy - (p.y - a.y) * dx;
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (len * len);
    return std::fabs(cross) <= 1e-9 * len && t >= -1e-9 && t <= 1 + 1e-9;
  };
  return on(arch.startNode->position) && on(arch.endNode->position);
}

// One construction, one branch, one boundary case (0, 0, 0).
struct DrawnProject {
  boost::shared_ptr<ci::image::ImageLibrary> images = boost::make_shared<ci::image::ImageLibrary>();
  boost::shared_ptr<Ombrelquasite::SimulationContext> context;
  boost::shared_ptr<ValidatorGraph<double>> graph;

  explicit DrawnProject(SimulatorValidator::task_list_t tasks = {}) {
    Setup();
    context = boost::make_shared<Ombrelquasite::SimulationContext>();
    graph = boost::make_shared<ValidatorGraph<double>>(P(2, 2), std::move(tasks), context, images);
    graph->Reset(true);
    context->SetValidatorGraph(graph);
    context->SetImageLibrary(images);
  }

  // Draws into a graph made elsewhere (a project document's), already built.
  DrawnProject(boost::shared_ptr<Ombrelquasite::SimulationContext> context,
               boost::shared_ptr<ValidatorGraph<double>> graph, boost::shared_ptr<ci::image::ImageLibrary> images)
      : images(std::move(images)), context(std::move(context)), graph(std::move(graph)) {
    Setup();
  }

  static void Setup() {
    trim_product_geometry_descriptors();
    frame_analysis_mode = true;
    Ombrelquasite::register_value_types();
    static std::ostream quiet(nullptr);
    ci::geometry::set_algorithm_log(&quiet);
  }

  Ombrelquasite::SimulationContext::simulator_t& Simulator() const { return *context->GetOutcome(); }

  boost::shared_ptr<PMV> Globals() const {
    return boost::dynamic_pointer_cast<PMV>(graph->GetGlobalParametersValidator(0));
  }
  // Adiabatic strips on the sides across the flow (the drawing's outline
  // arches there carry no condition then).
  void AdiabaticSides() const { Globals()->SetParameter("adiabatic_areas_autogeneration", true); }

  void Line(P a, P b) const {
    auto lines = drawn_graph_of<lines_graph_t>(graph->GetConstructionLinesValidator(0));
    ci::geometry::add_line(*lines, a, b, nullptr, nullptr, true, 0.0);  // the lines tool's form
    graph->GetConstructionLinesValidator(0)->Invalidate();
  }
  void Rectangle(P a, P b) const {
    Line(a, P(b.x, a.y));
    Line(P(b.x, a.y), b);
    Line(b, P(a.x, b.y));
    Line(P(a.x, b.y), a);
  }

  // The fill tool: the region of the planar graph holding p gets the
  // material, and the area records its contained points as the window's
  // tool does (FillWithoutPoints: as files written before areas kept them).
  void Fill(P p, const Material& m) const { FillArea(p, m, true); }
  void FillWithoutPoints(P p, const Material& m) const { FillArea(p, m, false); }
  void FillArea(P p, const Material& m, bool recordPoints) const {
    if (!graph->GetConstructionBranch(0, 0)->Validate()) throw std::runtime_error("region fill failed");
    auto lines = drawn_graph_of<lines_graph_t>(graph->GetConstructionChainNode(0));
    auto areas = drawn_graph_of<areas_graph_t>(graph->GetBranchHead(0, 0));
    auto* area = ci::geometry::fill_region_at_point(*lines, *areas, p, m);
    if (!area) throw std::runtime_error("no region at the point");
    if (recordPoints) ci::geometry::record_fill_contained_points(*area);
    graph->GetBranchOutput(0, 0, 0)->Invalidate();
  }

  // The boundary tool: every arch of the extracted boundary graph lying on
  // a-b gets the condition id.
  void Boundary(P a, P b, int id) const {
    if (!graph->GetBranchOutput(0, 0, 0)->Validate()) throw std::runtime_error("boundary extraction failed");
    auto boundary = drawn_graph_of<boundary_graph_t>(graph->GetBranchOutputHead(0, 0, 0));
    int set = 0;
    for (auto* arch : boundary->arches)
      if (arch_on_segment(*arch, a, b)) {
        arch->boundaryID = id;
        ++set;
      }
    if (set == 0)
      throw std::runtime_error("no boundary arch on the segment (" + std::to_string(a.x) + ", " + std::to_string(a.y) +
                               ") - (" + std::to_string(b.x) + ", " + std::to_string(b.y) + ")");
    ci::AlgorithmValidatorPtr increased = graph->GetBranchOutputHead(0, 0, 0);
    ci::AlgorithmValidator::GetTypedOutput(increased, "increased_resistance_validator");
    increased->Invalidate();
  }

  boost::shared_ptr<ci::DictionaryAlgorithmValidator> Dictionary() const {
    return boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(graph->GetDictionaryValidator(0, 0, 0));
  }
  // An environment-air condition with the next id; its validator.
  boost::shared_ptr<PMV> Air(const wchar_t* name, double temperature, double resistance, double humidity = 0.5) const {
    auto d = Dictionary();
    const int id = static_cast<int>(d->GetGroup("boundaries").size());
    ParameterMap c;
    make_default_boundary_condition(c);
    c["id"] = id;
    c["name"] = std::wstring(name);
    ParameterMap& flows = boost::any_cast<ParameterMap&>(c["flows"]);
    flows["air_temperature"] = temperature;
    flows["surface_resistance"] = resistance;
    flows["humidity"] = humidity;
    auto v = boost::make_shared<PMV>("boundary", boundary_condition_descriptors());
    v->SetParameterMap(c, false);
    d->Add(v, "boundaries", std::to_string(id));
    return v;
  }

  // A fixed-temperature condition with the next id; its validator.
  boost::shared_ptr<PMV> Fixed(const wchar_t* name, double temperature) const {
    return Condition(name, "fixed_temperature", [&](ParameterMap& flows) {
      flows["temperature_type"] = std::string("fixed");
      flows["temperature"] = temperature;
    });
  }
  // An adiabatic condition with the next id (an outline edge without any
  // condition takes its neighbours'); its validator.
  boost::shared_ptr<PMV> Adiabatic(const wchar_t* name) const {
    return Condition(name, "adiabatic", [](ParameterMap&) {});
  }
  // A condition of the type with the next id, its "flows" values set by `set`.
  template <class Set>
  boost::shared_ptr<PMV> Condition(const wchar_t* name, const char* type, Set&& set) const {
    auto d = Dictionary();
    const int id = static_cast<int>(d->GetGroup("boundaries").size());
    ParameterMap c;
    make_default_boundary_condition(c);
    c["id"] = id;
    c["name"] = std::wstring(name);
    c["type"] = std::string(type);
    set(boost::any_cast<ParameterMap&>(c["flows"]));
    auto v = boost::make_shared<PMV>("boundary", boundary_condition_descriptors());
    v->SetParameterMap(c, false);
    d->Add(v, "boundaries", std::to_string(id));
    return v;
  }

  // The case's simulation settings: basic quality, or advanced values.
  void Quality(const std::string& quality) const { SetSimulationSettings({{"__descriptor_name__", std::string("__basic__")}, {"quality", quality}}); }
  void Advanced(const std::string& order, int steps, double maxTriangleErrorPercent = 0.1) const {
    SetSimulationSettings({{"__descriptor_name__", std::string("__advanced__")},
                           {"simulator_type", order},
                           {"steps", steps},
                           {"max_iterations", 10000},
                           {"max_error", 1e-5},
                           {"max_triangle_error", maxTriangleErrorPercent}});
  }
  void SetSimulationSettings(const ParameterMap& settings) const {
    auto s = boost::dynamic_pointer_cast<PMV>(Dictionary()->Get("algorithm_parameters", "simulation").lock());
    s->SetParameter("simulation_settings", settings);
  }

  boost::shared_ptr<elements_graph_t> ElementsGroup(int n = 0) const {
    return drawn_graph_of<elements_graph_t>(graph->GetElementsGroup(0, n));
  }
  void AddSectionLine(P a, P b, double width, int group = 0) const {
    auto g = ElementsGroup(group);
    std::vector<boost::shared_ptr<SectionElement>>* list = nullptr;
    if (!get_parameter_ptr("section_elements", *g->parameterMap, list)) {
      (*g->parameterMap)["section_elements"] = std::vector<boost::shared_ptr<SectionElement>>();
      get_parameter_ptr("section_elements", *g->parameterMap, list);
    }
    auto e = boost::make_shared<SectionElement>();
    e->v1 = a;
    e->v2 = b;
    e->width = width;
    list->push_back(e);
  }

  // An element outline in the group (counter-clockwise corners a, b).
  void Outline(P a, P b, int group = 0) const {
    ElementsGroup(group)->AddCycle(std::vector<P>{a, P(b.x, a.y), b, P(a.x, b.y)});
  }

  // Brings the case's stages up to date, as the simulation validator does
  // before its tasks run (generated adiabatic areas moved first where the
  // conditions want them elsewhere).
  void Validate() const {
    graph->FollowConditionsFlow();
    if (!graph->GetCaseGraphValidator(0, 0, 0)->Validate()) throw std::runtime_error("geometry stages failed");
  }

  std::vector<ParameterMap> Boundaries() const {
    std::vector<ParameterMap> b;
    Simulator().GetBoundaries(0, 0, 0, b);
    return b;
  }
};

// The rectangle 1.0 x 0.1 m of conductivity 1: interior air (20 degrees,
// 0.13) on top as condition 0, an increased interior condition 1 (20, 0.20)
// on no edge, exterior air (0, 0.04) below as condition 2, adiabatic sides.
// One-dimensional: U = 1 / (0.13 + 0.1 + 0.04) = 3.7037 W/m2K.
inline void draw_slab(DrawnProject& p, double conductivity = 1.0) {
  p.AdiabaticSides();
  p.Rectangle(P(0, 0), P(1.0, 0.1));
  p.Fill(P(0.5, 0.05), drawn_material(conductivity, L"Slab"));
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Interior, increased", 20.0, 0.20);
  p.Air(L"Exterior", 0.0, 0.04);
  p.Boundary(P(0, 0.1), P(1.0, 0.1), 0);
  p.Boundary(P(0, 0), P(1.0, 0), 2);
  p.Validate();
}

// EN ISO 10211 case 1, drawn: half of the square column of unit side,
// 0.5 x 1 m of conductivity 1, 20 degrees fixed on the top as condition 0,
// 0 degrees fixed on the left side and the bottom as condition 1, the right
// side (the column's axis) adiabatic as condition 2.
inline void draw_iso10211_case1(DrawnProject& p) {
  p.Rectangle(P(0, 0), P(0.5, 1.0));
  p.Fill(P(0.25, 0.5), drawn_material(1.0, L"Column"));
  p.Fixed(L"Warm", 20.0);
  p.Fixed(L"Cold", 0.0);
  p.Adiabatic(L"Axis");
  p.Boundary(P(0, 1.0), P(0.5, 1.0), 0);
  p.Boundary(P(0, 0), P(0, 1.0), 1);
  p.Boundary(P(0, 0), P(0.5, 0), 1);
  p.Boundary(P(0.5, 0), P(0.5, 1.0), 2);
  p.Validate();
}

// EN ISO 10211 case 2, drawn: four materials over 500 x 47.5 mm; exterior
// air (0 degrees, Rse 0.06) on the concrete face at the top as condition 0,
// interior air (20 degrees, Rsi 0.11) on the aluminium face at the bottom as
// condition 1; adiabatic sides. Reference temperatures at A to I, heat flow
// 9.5 W/m.
inline void draw_iso10211_case2(DrawnProject& p) {
  const double mm = 1e-3, L = 500 * mm;
  p.AdiabaticSides();
  p.Rectangle(P(0, 0), P(L, 47.5 * mm));
  p.Line(P(0, 1.5 * mm), P(L, 1.5 * mm));
  p.Line(P(0, 41.5 * mm), P(L, 41.5 * mm));
  p.Line(P(1.5 * mm, 1.5 * mm), P(1.5 * mm, 35 * mm));
  p.Line(P(1.5 * mm, 35 * mm), P(15 * mm, 35 * mm));
  p.Line(P(0, 36.5 * mm), P(15 * mm, 36.5 * mm));
  p.Line(P(15 * mm, 35 * mm), P(15 * mm, 41.5 * mm));
  p.Fill(P(250 * mm, 0.75 * mm), drawn_material(230.0, L"Aluminium"));
  p.Fill(P(0.75 * mm, 20 * mm), drawn_material(230.0, L"Aluminium"));
  p.Fill(P(7 * mm, 39 * mm), drawn_material(0.12, L"Wood"));
  p.Fill(P(250 * mm, 44 * mm), drawn_material(1.15, L"Concrete"));
  p.Fill(P(250 * mm, 20 * mm), drawn_material(0.029, L"Insulation"));
  p.Air(L"Exterior", 0.0, 0.06);
  p.Air(L"Interior", 20.0, 0.11);
  p.Boundary(P(0, 47.5 * mm), P(L, 47.5 * mm), 0);
  p.Boundary(P(0, 0), P(L, 0), 1);
  p.Validate();
}

// A frame-like section drawn, 80 x 120 mm: a PVC profile of 80 x 80 mm
// with three unventilated cavities, a steel stiffener in the middle one, a
// glazing edge (glass, spacer, glass) on top; interior air (condition 0) on
// the profile's left face, increased interior air (condition 1) on the
// glazing's, exterior air (condition 2) on the right faces, the rest
// adiabatic. Moved by `offset` (m); a drawing of several frames draws each
// one's areas, adds the conditions once, then sets each one's boundaries.
//
// The frame's lines and fills.
inline void draw_frame_areas(DrawnProject& p, P offset = P(0, 0)) {
  const double mm = 1e-3;
  auto at = [&](double x, double y) { return P(x * mm + offset.x, y * mm + offset.y); };
  auto rect = [&](double x0, double y0, double x1, double y1) { p.Rectangle(at(x0, y0), at(x1, y1)); };
  rect(0, 0, 80, 80);
  rect(5, 5, 25, 75);
  rect(30, 5, 50, 75);
  rect(35, 15, 45, 65);
  rect(55, 5, 75, 75);
  rect(20, 80, 30, 120);
  rect(30, 80, 50, 88);
  rect(50, 80, 60, 120);
  Material air = drawn_material(0.04, L"Air cavity", kMaterialCavity);
  air.cavity_type = kCavity10077Unventilated;
  p.Fill(at(2, 40), drawn_material(0.17, L"PVC"));
  p.Fill(at(15, 40), air);
  p.Fill(at(32, 40), air);
  p.Fill(at(40, 40), drawn_material(50.0, L"Steel"));
  p.Fill(at(65, 40), air);
  p.Fill(at(25, 100), drawn_material(1.0, L"Glass"));
  p.Fill(at(40, 84), drawn_material(0.3, L"Spacer"));
  p.Fill(at(55, 100), drawn_material(1.0, L"Glass"));
}

// The frame's conditions, ids 0 to 2: interior, interior increased, exterior.
inline void add_frame_conditions(DrawnProject& p) {
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Interior, increased", 20.0, 0.20);
  p.Air(L"Exterior", 0.0, 0.04);
}

// The frame's faces get their conditions.
inline void set_frame_boundaries(DrawnProject& p, P offset = P(0, 0)) {
  const double mm = 1e-3;
  auto at = [&](double x, double y) { return P(x * mm + offset.x, y * mm + offset.y); };
  p.Boundary(at(0, 0), at(0, 80), 0);
  p.Boundary(at(20, 80), at(20, 120), 1);
  p.Boundary(at(80, 0), at(80, 80), 2);
  p.Boundary(at(60, 80), at(60, 120), 2);
}

// The whole frame, validated.
inline void draw_frame_section(DrawnProject& p, P offset) {
  draw_frame_areas(p, offset);
  add_frame_conditions(p);
  set_frame_boundaries(p, offset);
  p.Validate();
}
// At its place (a drawing function of one argument, as tests pass them).
inline void draw_frame_section(DrawnProject& p) { draw_frame_section(p, P(0, 0)); }

// A wall 300 mm thick and 300 mm high, the room's face on the right (x =
// 300 mm) and the outside's on the left, with a rolling-shutter box: a
// recess 40 mm high and 200 mm deep open to the outside, its top and bottom
// walls of r.s.b. segment material, so that the cut across its mouth is the
// box's (kind 8) and its 440 mm of faces get the box's zone. The room's
// face carries condition `room`, the outside's and the box's `outside`, the
// cut-off top and bottom `cut`; the conditions are the caller's.
inline void draw_box_wall(const DrawnProject& p, int room, int outside, int cut) {
  constexpr double mm = 1e-3;
  auto at = [](double x, double y) { return P(x * mm, y * mm); };
  const P outline[] = {at(0, 0), at(300, 0), at(300, 300), at(0, 300), at(0, 140), at(200, 140), at(200, 100),
                       at(0, 100)};
  for (std::size_t i = 0; i < std::size(outline); ++i) p.Line(outline[i], outline[(i + 1) % std::size(outline)]);
  p.Fill(at(250, 50), drawn_material(0.5, L"Masonry"));
  const auto box = boost::make_shared<Material>(drawn_material(0.5, L"Box wall", kMaterialRollingShutterBoxSegment));
  auto areas = drawn_graph_of<areas_graph_t>(p.graph->GetBranchHead(0, 0));
  for (auto* a : areas->arches)
    if (arch_on_segment(*a, at(0, 100), at(200, 100)) || arch_on_segment(*a, at(0, 140), at(200, 140))) a->material = box;
  p.graph->GetBranchOutput(0, 0, 0)->Invalidate();
  p.Boundary(at(300, 0), at(300, 300), room);
  for (auto [a, b] : {std::pair(at(0, 0), at(0, 100)), std::pair(at(0, 100), at(200, 100)),
                      std::pair(at(200, 100), at(200, 140)), std::pair(at(200, 140), at(0, 140)),
                      std::pair(at(0, 140), at(0, 300))})
    p.Boundary(a, b, outside);
  p.Boundary(at(0, 0), at(300, 0), cut);
  p.Boundary(at(0, 300), at(300, 300), cut);
  p.Validate();
}

// The published reference points of EN ISO 10211 case 2 (mm, degrees).
struct Iso10211Point {
  const char* name;
  double x, y, t;
};
inline constexpr Iso10211Point kIso10211Case2Points[] = {
    {"A", 0, 47.5, 7.1},   {"B", 500, 47.5, 0.8}, {"C", 0, 41.5, 7.9},  {"D", 15, 41.5, 6.3}, {"E", 500, 41.5, 0.8},
    {"F", 0, 36.5, 16.4},  {"G", 15, 36.5, 16.3}, {"H", 0, 0, 16.8},    {"I", 500, 0, 18.3}};

}  // namespace ci::heat_conduction_2d::testing
