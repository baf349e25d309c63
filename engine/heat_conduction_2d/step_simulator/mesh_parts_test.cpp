#include "engine/heat_conduction_2d/step_simulator/mesh_parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;

// An L corner of a masonry (0.45) and an insulation (0.035) layer, 229 mm
// each, its walls reaching 600 mm past the inner corner, cold air outside
// and warm air inside; `copies` of it side by side, a corner's width and a
// half apart. The interior condition's id is 1.
Section LCorners(int copies) {
  const double e = 0.229, t = 0.458, l = t + 0.6;
  Section s;
  const int outside = s.Air(0.0, 0.04), inside = s.Air(20.0, 0.13);
  for (int k = 0; k < copies; ++k) {
    const double x = 1.5 * l * k;
    const auto at = [x](double px, double py) { return P(x + px, py); };
    s.AddOutlines({{{at(0, 0), at(l, 0), at(l, e), at(e, e), at(e, l), at(0, l)}, MakeMaterial(0.45)},
                   {{at(e, e), at(l, e), at(l, t), at(t, t), at(t, l), at(e, l)}, MakeMaterial(0.035)}});
    s.SetBoundaryAlong(at(0, 0), at(l, 0), outside);
    s.SetBoundaryAlong(at(0, 0), at(0, l), outside);
    s.SetBoundaryAlong(at(t, t), at(l, t), inside);
    s.SetBoundaryAlong(at(t, t), at(t, l), inside);
  }
  return s;
}

// Guards the parts' count: copies apart are parts of their own, the areas
// of one section (sharing their border) one part.
TEST(MeshParts, CopiesApartArePartsAndTheLayersOfOneSectionOne) {
  const auto one = LCorners(1).MakeMesh();
  const MeshParts single = mesh_parts(*one);
  ASSERT_EQ(single.triangles.size(), 1u);
  EXPECT_EQ(single.triangles[0], one->triangles.size());
  const auto three = LCorners(3).MakeMesh();
  const MeshParts parts = mesh_parts(*three);
  ASSERT_EQ(parts.triangles.size(), 3u);
  for (std::size_t n : parts.triangles) EXPECT_EQ(n, single.triangles[0]);
  for (std::size_t i = 0; i < three->positions.size(); ++i)
    EXPECT_EQ(parts.of_node[i], three->positions[i].x < 1.5 * 1.058 ? 0u : three->positions[i].x < 3 * 1.058 ? 1u : 2u);
}

// Whether material joins the interior's edges to the exterior's: through
// one layer, through two layers and through a cavity, yes; across an
// adiabatic layer, or from one leaf to another with undrawn space between
// them, no, where every edge of the leaves carries a condition. An edge
// left without one may take one at the run, of either side: its piece
// counts as joining both.
TEST(MeshParts, MaterialJoinsTheSidesOnlyWhereAPieceCarriesBoth) {
  const struct Case {
    const char* what;
    int middle;  // the layer between the leaves: -1 none (a gap), else its type
    bool gapFacesAssigned;
    bool joined;
  } cases[] = {
      {"a standard layer", kMaterialStandard, true, true},
      {"a cavity", kMaterialCavity, true, true},
      {"an adiabatic layer", kMaterialAdiabatic, true, false},
      {"undrawn space", -1, true, false},
      {"undrawn space, its faces left without a condition", -1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Section s;
    const int outside = s.Air(0.0, 0.04), inside = s.Air(20.0, 0.13);
    std::vector<Outline> outlines = {
        {{P(0, 0), P(0.1, 0), P(0.1, 1), P(0, 1)}, MakeMaterial(1.0)},
        {{P(0.15, 0), P(0.3, 0), P(0.3, 1), P(0.15, 1)}, MakeMaterial(2.0)}};
    if (c.middle >= 0) outlines.push_back({{P(0.1, 0), P(0.15, 0), P(0.15, 1), P(0.1, 1)}, MakeMaterial(0.5, c.middle)});
    s.AddOutlines(outlines);
    for (const double y : {0.0, 1.0}) {
      s.SetBoundaryAlong(P(0, y), P(0.1, y), inside);
      if (c.middle >= 0) s.SetBoundaryAlong(P(0.1, y), P(0.15, y), inside);
      s.SetBoundaryAlong(P(0.15, y), P(0.3, y), outside);
    }
    s.SetBoundaryAlong(P(0, 0), P(0, 1), inside);
    s.SetBoundaryAlong(P(0.3, 0), P(0.3, 1), outside);
    if ((c.middle < 0 || c.middle == kMaterialAdiabatic) && c.gapFacesAssigned) {
      s.SetBoundaryAlong(P(0.1, 0), P(0.1, 1), inside);
      s.SetBoundaryAlong(P(0.15, 0), P(0.15, 1), outside);
    }
    const auto mesh = s.MakeMesh();
    EXPECT_EQ(mesh_joins_conditions(*mesh, {inside}, {outside}), c.joined);
    EXPECT_EQ(mesh_joins_conditions(*mesh, {outside}, {inside}), c.joined);
  }
}

// Guards that copies beside each other are meshed and refined as each
// alone (two copies of an L corner meshed with 998 triangles, one alone
// with 948, gave twice one copy within 0.07 %, not 0.05 %: the first mesh's
// size came from the whole drawing's box and the first pass's budget from
// all its triangles as one section's): the first mesh, the first pass's
// budget and the interior flow of two copies at "medium" on six-node
// triangles are twice one copy's.
TEST(MeshParts, TwoCopiesApartAreMeshedAndRefinedAsTwiceOne) {
  struct Run {
    std::size_t first = 0, last = 0;
    int budget = 0;
    double flow = 0.0;
  };
  auto run = [](int copies) {
    Run r;
    auto mesh = LCorners(copies).MakeMesh();
    QuadraticStepSimulator<boundary_graph_t> sim;
    AdaptiveSettings settings;
    settings.passes = 2;
    settings.max_triangle_error = 0.001;
    settings.target = quality_pass_target("medium");
    StepSimulator<boundary_graph_t>::result_ptr_t result;
    StepSimulator<boundary_graph_t>::analysis_ptr_t analysis;
    std::vector<AdaptivePassReport> reports;
    std::string failure;
    EXPECT_TRUE(run_adaptive_passes<boundary_graph_t>(sim, mesh, settings, result, analysis, &reports, &failure))
        << failure;
    if (reports.size() < 2) return r;
    r.first = reports[0].run.triangles;
    r.budget = reports[0].budget;
    r.last = mesh->triangles.size();
    r.flow = AirHeatFlow(*mesh, *result, 1, 20.0, 0.13);
    return r;
  };
  const Run one = run(1), two = run(2);
  ASSERT_GT(one.flow, 0.0);
  // The mesher places its points in one triangulation of the whole drawing:
  // the copies' meshes agree to a few triangles.
  EXPECT_NEAR(static_cast<double>(two.first), 2.0 * one.first, 0.05 * one.first);
  EXPECT_NEAR(two.budget, 2 * adaptive_pass_budget(0, two.first / 2, 0, 2), 10);
  EXPECT_NEAR(static_cast<double>(two.last), 2.0 * one.last, 0.05 * one.last);
  EXPECT_NEAR(two.flow, 2.0 * one.flow, 5e-5 * one.flow);
}

}  // namespace
