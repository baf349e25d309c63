// Guards the section-element results of an elements group: R, U = 1/R and
// L2D = L·U against a hand-computed wall (EN ISO 6946 style: Rsi + Σd/λ +
// Rse), the U rules of the element's options as one table, the keys, tags and
// descriptor of a group, the "section" table with its sd (0.01 m for a
// cavity), the names of missing boundaries, and the groups and kinds that
// build nothing.
#include "engine/heat_conduction_2d/section_element_results.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <utility>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "engine/geometry/boundary/boundary_test_sections.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_element_descriptors.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"

namespace {

using namespace ci::heat_conduction_2d;
using ci::ParameterMap;
using ci::geometry::testing::arch_from_to;
using ci::geometry::testing::rect;
using P = ci::math::vec2<double>;
using element_ptr = boost::shared_ptr<SectionElement>;

Material material(const wchar_t* name, double lambda, double mu, int type = kMaterialStandard) {
  Material m;
  m.name = name;
  m.type = type;
  m.conductivity = P(lambda, lambda);
  m.vapourDiffusion = mu;
  return m;
}

// A wall from x 0 to 1: brick (d 0.2, λ 0.5, μ 10) from y 0.1 to 0.3 under
// interior air (Rsi 0.13), an air gap (cavity, d 0.1, λ 0.2) from 0 to 0.1
// over exterior air (Rse 0.04). R = 0.13 + 0.4 + 0.5 + 0.04 = 1.07.
constexpr double kWallR = 0.13 + 0.2 / 0.5 + 0.1 / 0.2 + 0.04;

struct ResultsSection {
  boost::shared_ptr<boundary_graph_t> graph = boost::make_shared<boundary_graph_t>(P(4, 4), false);
  boost::shared_ptr<BoundarySolver> solver = boost::make_shared<BoundarySolver>();
  boost::shared_ptr<elements_graph_t> group = boost::make_shared<elements_graph_t>(P(4, 4), false);
  std::vector<element_ptr> elements;

  ResultsSection() {
    auto* brick = graph->AddCycle(rect(0, 0.1, 1, 0.3));
    graph->SetCycleData(brick, material(L"Brick", 0.5, 10));
    auto* gap = graph->AddCycle(rect(0, 0, 1, 0.1));
    graph->SetCycleData(gap, material(L"Air gap", 0.2, 1, kMaterialCavity));
    arch_from_to(*graph, P(1, 0.3), P(0, 0.3))->boundaryID = 0;
    arch_from_to(*graph, P(0, 0), P(1, 0))->boundaryID = 1;
    const auto condition = [](const wchar_t* name, double r) {
      return ParameterMap{
          {"name", std::wstring(name)}, {"type", std::string("environment_air")}, {"surface_resistance", r}};
    };
    solver->conditions = {condition(L"Interior", 0.13), condition(L"Exterior", 0.04)};
  }

  // A line 0.8 long at y 0.15 whose band reaches from y -0.1 to 0.4.
  element_ptr AddElement(const wchar_t* name, P shift = P(0, 0)) {
    auto e = boost::make_shared<SectionElement>();
    e->v1 = P(0.1, 0.15) + shift;
    e->v2 = P(0.9, 0.15) + shift;
    e->width = 0.5;
    e->parameter_map["name"] = std::wstring(name);
    elements.push_back(e);
    return e;
  }

  // The group's map as the elements graph holds it; an empty kind leaves
  // "element" out.
  void SetKind(const std::string& kind) {
    ParameterMap& m = *group->parameterMap;
    m.clear();
    if (!kind.empty()) m["element"] = ParameterMap{{"__descriptor_name__", kind}};
    m["section_elements"] = elements;
  }

  bool Build(int kind, int group_index, ParameterMap& results, std::vector<ParameterMap>& descriptors) {
    results_input_list_t pending;
    const bool ok = build_section_element_results(graph, group, kind, group_index, solver, nullptr, 1, results,
                                                  descriptors, pending);
    EXPECT_TRUE(pending.empty());
    return ok;
  }
};

ParameterMap element_results(const ParameterMap& results, const char* group, const char* element) {
  return ci::parameter_value<ParameterMap>(element, ci::parameter_value<ParameterMap>(group, results));
}

// The wall against its hand-computed values; kinds 1 and 3 build the same.
TEST(SectionElementResults, WallAgainstHandComputedValues) {
  for (int kind : {1, 3}) {
    SCOPED_TRACE(kind);
    ResultsSection s;
    s.AddElement(L"Wall")->parameter_map["psi"] = 0.05;
    s.SetKind(kBridgeSectionElements);
    ParameterMap results;
    std::vector<ParameterMap> descriptors;
    ASSERT_TRUE(s.Build(kind, 0, results, descriptors));
    const ParameterMap e = element_results(results, "elements_1", "element_0");
    EXPECT_DOUBLE_EQ(ci::parameter_value<double>("length", e), 0.8);
    EXPECT_NEAR(ci::parameter_value<double>("r", e), kWallR, 1e-12);
    EXPECT_NEAR(ci::parameter_value<double>("u", e), 1 / kWallR, 1e-12);  // 0.93458 W/m²K
    EXPECT_NEAR(ci::parameter_value<double>("l2d", e), 0.8 / kWallR, 1e-12);
    EXPECT_EQ(ci::parameter_value<double>("psi", e), 0.05);
    EXPECT_FALSE(ci::parameter_value<bool>("10077_insulation_panel", e));
    EXPECT_EQ(ci::parameter_value<int>("start_boundary", e), 0);
    EXPECT_EQ(ci::parameter_value<std::wstring>("start_boundary_name", e), L"Interior");
    EXPECT_EQ(ci::parameter_value<int>("end_boundary", e), 1);
    EXPECT_EQ(ci::parameter_value<std::wstring>("end_boundary_name", e), L"Exterior");

    // Rows: surface, brick (sd = μ·d = 2 m), gap (a cavity: 0.01 m), surface.
    const auto section = ci::parameter_value<std::vector<boost::any>>("section", e);
    ASSERT_EQ(section.size(), 4u);
    const double thickness[] = {0, 0.2, 0.1, 0}, r[] = {0.13, 0.4, 0.5, 0.04}, sd[] = {0, 2, 0.01, 0};
    const wchar_t* names[] = {L"Interior", L"Brick", L"Air gap", L"Exterior"};
    for (std::size_t k = 0; k < 4; ++k) {
      const ParameterMap& row = boost::any_cast<const ParameterMap&>(section[k]);
      EXPECT_EQ(ci::parameter_value<std::wstring>("name", row), names[k]);
      EXPECT_NEAR(ci::parameter_value<double>("thickness", row), thickness[k], 1e-12);
      EXPECT_NEAR(ci::parameter_value<double>("r", row), r[k], 1e-12);
      EXPECT_NEAR(ci::parameter_value<double>("sd", row), sd[k], 1e-12);
    }
  }
}

// U from the options: 0 when the element does not affect the heat flow,
// whatever else; its own "u" with "auto_u" off, even for R = 0; else 1/R,
// and 0 for R 0. Absent options count as on.
TEST(SectionElementResults, UFromTheOptions) {
  struct Case {
    const char* name;
    ParameterMap options;
    double r, u;
  };
  const Case cases[] = {
      {"automatic", {}, 0.5, 2.0},
      {"automatic, no resistance", {}, 0.0, 0.0},
      {"automatic, resistance at epsilon", {}, 2.220446049250313e-16, 0.0},
      {"given U", {{"auto_u", false}, {"u", 2.5}}, 0.5, 2.5},
      {"given U, no resistance", {{"auto_u", false}, {"u", 2.5}}, 0.0, 2.5},
      {"given U absent", {{"auto_u", false}}, 0.5, 0.0},
      {"no heat flow", {{"affect_heat_flow", false}, {"auto_u", false}, {"u", 2.5}}, 0.5, 0.0},
      {"no heat flow, automatic", {{"affect_heat_flow", false}}, 0.5, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SectionElement e;
    e.v2 = P(0, 3);
    e.parameter_map = c.options;
    double l2d = -1, u = -1;
    compute_section_element_u(e, c.r, l2d, u);
    EXPECT_DOUBLE_EQ(u, c.u);
    EXPECT_DOUBLE_EQ(l2d, 3 * c.u);
  }
}

// Group 0 is "elements_1"; elements are numbered from 0 with tags "e<j>" and
// their own names; a later call for the same group replaces its key.
TEST(SectionElementResults, KeysTagsAndDescriptorOfAGroup) {
  ResultsSection s;
  s.AddElement(L"First");
  s.AddElement(L"Second", P(0.01, 0));
  s.SetKind(kInsulationPanel10077);
  ParameterMap results{{"elements_1", std::string("stale")}, {"other", 1}};
  std::vector<ParameterMap> descriptors(1);
  s.Build(1, 0, results, descriptors);
  EXPECT_TRUE(ci::has_parameter("other", results));
  const auto group = ci::parameter_value<ParameterMap>("elements_1", results);
  EXPECT_EQ(group.size(), 2u);
  EXPECT_TRUE(ci::has_parameter("element_0", group));
  EXPECT_TRUE(ci::has_parameter("element_1", group));

  ASSERT_EQ(descriptors.size(), 2u);
  const ParameterMap& d = descriptors[1];
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", d), L"Elements 1");
  EXPECT_EQ(ci::parameter_value<std::string>("bind", d), "elements_1");
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", d), "__elements_1__");
  EXPECT_EQ(ci::parameter_value<std::string>("__tag__", d), "elements_1");
  EXPECT_EQ(ci::parameter_value<std::string>("type", d), "parameter_map");
  EXPECT_EQ(ci::parameter_value<std::string>("parameter_map_style", d), "tabbed");
  const auto entries = ci::parameter_value<std::vector<ParameterMap>>("parameter_map", d);
  ASSERT_EQ(entries.size(), 2u);
  const wchar_t* names[] = {L"First", L"Second"};
  for (std::size_t j = 0; j < 2; ++j) {
    EXPECT_EQ(ci::parameter_value<std::string>("bind", entries[j]), "element_" + std::to_string(j));
    EXPECT_EQ(ci::parameter_value<std::string>("__tag__", entries[j]), "e" + std::to_string(j));
    EXPECT_EQ(ci::parameter_value<std::wstring>("name", entries[j]), names[j]);
    EXPECT_EQ(ci::parameter_value<std::vector<ParameterMap>>("parameter_map", entries[j]).size(), 8u);
  }

  s.elements.pop_back();
  s.SetKind(kInsulationPanel10077);
  s.Build(1, 0, results, descriptors);
  EXPECT_EQ(ci::parameter_value<ParameterMap>("elements_1", results).size(), 1u) << "replaced";
  s.Build(1, 2, results, descriptors);
  EXPECT_TRUE(ci::has_parameter("elements_3", results));
}

// A cut that crosses nothing measures nothing: R, U and L2D missing (shown
// "-", never 0), boundaries -1 named "no boundary", no table. A layer of
// the insulation-panel type is reported.
TEST(SectionElementResults, EmptyCutAndInsulationPanelLayer) {
  ResultsSection s;
  s.AddElement(L"Outside", P(5, 0));
  s.AddElement(L"Panel");
  s.graph->cycles[1]->type = kMaterialInsulationPanel;
  s.SetKind(kBridgeSectionElements);
  ParameterMap results;
  std::vector<ParameterMap> descriptors;
  s.Build(1, 0, results, descriptors);
  const ParameterMap outside = element_results(results, "elements_1", "element_0");
  EXPECT_EQ(ci::parameter_value<double>("r", outside), DBL_MAX);
  EXPECT_EQ(ci::parameter_value<double>("u", outside), DBL_MAX);
  EXPECT_EQ(ci::parameter_value<double>("l2d", outside), DBL_MAX);
  EXPECT_EQ(ci::parameter_value<int>("start_boundary", outside), -1);
  EXPECT_EQ(ci::parameter_value<std::wstring>("start_boundary_name", outside), L"no boundary");
  EXPECT_EQ(ci::parameter_value<int>("end_boundary", outside), -1);
  EXPECT_EQ(ci::parameter_value<std::wstring>("end_boundary_name", outside), L"no boundary");
  EXPECT_FALSE(ci::has_parameter("section", outside));
  EXPECT_TRUE(ci::parameter_value<bool>("10077_insulation_panel", element_results(results, "elements_1", "element_1")));
}

// A cut without a condition at an end has no U, and says why beside the
// missing value; a cut from one condition to the other, or a U given by
// hand, has no reason. A cut that ends inside the section is measured out
// along its line to the condition beyond (ending inside the gap, it reaches
// the exterior under it); one whose line leaves through an edge without a
// condition (down and to the left across the brick, out through the gap's
// left edge) is not.
TEST(SectionElementResults, AMissingUSaysWhy) {
  struct Case {
    const char* name;
    P shift;
    double width;
    ParameterMap options;
    bool missing;
    std::wstring reason;
    std::pair<P, P> line{};  // the element's line, when not the shifted one
  };
  const double h = 0.1 / std::sqrt(2.0);
  const Case cases[] = {
      {"across the wall", P(0, 0), 0.5, {}, false, L""},
      {"ending inside the gap", P(0, 0.05), 0.3, {}, false, L""},
      // The cut from (0.35, 0.4) across the brick to (0.03, 0.08) in the
      // gap, whose line leaves the gap through its left edge at y 0.05.
      {"leaving through an edge without condition", P(0, 0), 0.32 * std::sqrt(2.0), {}, true,
       L"The cut reaches a boundary condition at one end only", {P(0.19 - h, 0.24 + h), P(0.19 + h, 0.24 - h)}},
      {"beside the wall", P(5, 0), 0.5, {}, true, L"The cut reaches no boundary condition at either end"},
      {"beside the wall, U given", P(5, 0), 0.5, {{"auto_u", false}, {"u", 2.0}}, false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResultsSection s;
    const element_ptr e = s.AddElement(L"E", c.shift);
    e->width = c.width;
    if (!(c.line.first == c.line.second)) {
      e->v1 = c.line.first;
      e->v2 = c.line.second;
    }
    for (const auto& [key, value] : c.options) e->parameter_map[key] = value;
    s.SetKind(kBridgeSectionElements);
    ParameterMap results;
    std::vector<ParameterMap> descriptors;
    s.Build(1, 0, results, descriptors);
    const ParameterMap r = element_results(results, "elements_1", "element_0");
    EXPECT_EQ(ci::parameter_value<double>("u", r) == DBL_MAX, c.missing);
    EXPECT_EQ(ci::parameter_value<std::wstring>("reason", r), c.reason);
  }
}

// Bridge-area groups, other kinds and empty or missing element lists add no
// key and no descriptor; a group without an element kind counts as the
// insulation-panel kind, which does build.
TEST(SectionElementResults, GroupsThatBuildNothing) {
  struct Case {
    const char* name;
    const char* kind;
    int result_kind;
    bool with_element;
    bool builds;
  };
  const Case cases[] = {
      {"bridge areas", kBridgeAreas, 1, true, false},
      {"unknown kind", "__other__", 1, true, false},
      {"result kind 0", kBridgeSectionElements, 0, true, false},
      {"result kind 4", kBridgeSectionElements, 4, true, false},
      {"empty element list", kBridgeSectionElements, 1, false, false},
      {"no element kind", "", 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResultsSection s;
    if (c.with_element) s.AddElement(L"E");
    s.SetKind(c.kind);
    ParameterMap results;
    std::vector<ParameterMap> descriptors;
    EXPECT_TRUE(s.Build(c.result_kind, 0, results, descriptors));
    EXPECT_EQ(results.size(), c.builds ? 1u : 0u);
    EXPECT_EQ(descriptors.size(), c.builds ? 1u : 0u);
  }
  ResultsSection missing;
  missing.group->parameterMap->clear();
  ParameterMap results;
  std::vector<ParameterMap> descriptors;
  missing.Build(1, 0, results, descriptors);
  EXPECT_TRUE(results.empty() && descriptors.empty()) << "no section_elements at all";
}

// Kind 2 keeps the common values and the table but none of the thermal
// values, and its element descriptors trade those four rows for the four
// analysis descriptors.
TEST(SectionElementResults, HygrothermalKindKeepsTheCommonPart) {
  ResultsSection s;
  s.AddElement(L"Wall");
  s.SetKind(kBridgeSectionElements);
  ParameterMap results;
  std::vector<ParameterMap> descriptors;
  s.Build(2, 0, results, descriptors);
  const ParameterMap e = element_results(results, "elements_1", "element_0");
  for (const char* key : {"length", "r", "u", "l2d", "psi", "reason"})
    EXPECT_FALSE(ci::has_parameter(key, e)) << key;
  EXPECT_EQ(ci::parameter_value<int>("start_boundary", e), 0);
  EXPECT_TRUE(ci::has_parameter("section", e));
  ASSERT_EQ(descriptors.size(), 1u);
  const auto element = ci::parameter_value<std::vector<ParameterMap>>("parameter_map", descriptors[0]);
  const auto rows = ci::parameter_value<std::vector<ParameterMap>>("parameter_map", element.at(0));
  std::string binds;
  for (const ParameterMap& d : rows) binds += ci::parameter_value<std::string>("bind", d) + " ";
  EXPECT_EQ(binds,
            "start_boundary_name end_boundary_name section 13788_glaser_analysis simulation_glaser_analysis "
            "temperature_analysis flow_analysis ");
}

// Guards the analyses a section line asks for in the runs the program
// makes: every run gives its groups the thermal kinds (1 with the
// insulation panel, 3 as drawn), and the hygrothermal analyses came only
// with kind 2, so a line with Glaser "On simulation" and both samplings
// showed its layer table and nothing else. Kind 3 now builds, beside the
// thermal values, the analyses the element asks for, with their descriptors
// and no others; kind 1 builds none; an element asking for none is as
// before.
TEST(SectionElementResults, SectionAsDrawnBuildsTheAnalysesTheElementAsks) {
  ResultsSection s;
  const element_ptr asking = s.AddElement(L"Asking");
  asking->parameter_map["glaser_analysis"] = ParameterMap{{"type", std::string("simulation")}};
  asking->parameter_map["temperature_analysis"] = ParameterMap{{"active", true}};
  asking->parameter_map["flow_analysis"] = ParameterMap{{"active", false}};
  s.AddElement(L"Plain", P(0, 0.01));
  s.SetKind(kBridgeSectionElements);
  for (int kind : {3, 1}) {
    SCOPED_TRACE(kind);
    ParameterMap results;
    std::vector<ParameterMap> descriptors;
    results_input_list_t pending;
    ASSERT_TRUE(build_section_element_results(s.graph, s.group, kind, 0, s.solver, nullptr, 1, results, descriptors,
                                              pending));
    const ParameterMap e = element_results(results, "elements_1", "element_0");
    EXPECT_NEAR(ci::parameter_value<double>("r", e), kWallR, 1e-12) << "the thermal values stay";
    EXPECT_EQ(ci::has_parameter("simulation_glaser_analysis", e), kind == 3);
    EXPECT_EQ(ci::has_parameter("temperature_analysis", e), kind == 3);
    EXPECT_FALSE(ci::has_parameter("flow_analysis", e));
    EXPECT_FALSE(ci::has_parameter("13788_glaser_analysis", e));
    EXPECT_EQ(pending.size(), kind == 3 ? 2u : 0u);
    const auto elements = ci::parameter_value<std::vector<ParameterMap>>("parameter_map", descriptors.at(0));
    for (std::size_t j = 0; j < 2; ++j) {
      std::string binds;
      for (const ParameterMap& d : ci::parameter_value<std::vector<ParameterMap>>("parameter_map", elements.at(j)))
        binds += ci::parameter_value<std::string>("bind", d) + " ";
      const std::string thermal = "length r u l2d start_boundary_name end_boundary_name reason section ";
      EXPECT_EQ(binds, j == 0 && kind == 3 ? thermal + "simulation_glaser_analysis temperature_analysis " : thermal)
          << j;
    }
    EXPECT_FALSE(ci::has_parameter("temperature_analysis", element_results(results, "elements_1", "element_1")));
  }
}

}  // namespace
