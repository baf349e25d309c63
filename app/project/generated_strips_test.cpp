// A wall drawn in the window with generated adiabatic areas
// (testdata/two_equal_layers.kdn: 150 mm EPS beside 150 mm masonry, 1 m
// long) gives the hand R-sum of its layers, read from the drawing's own
// areas and conditions, as drawn, moved, turned by 90 degrees and both ways
// at once. The strips' seeds lie at the middle of the cut ends, where the
// layer line ends: one strip was left out, its cut end took the interior's
// condition, and L2D came out 0.3064 as drawn and moved, 0.2370 turned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/project/testing/sample_project.h"
#include "app/project/transformation.h"
#include "engine/geometry/model/material.h"

namespace Ombrelquasite {
namespace {

using ci::ParameterMap;
using testing::Sample;
using P = ci::math::vec2<double>;
using F = ci::math::vec2<float>;
namespace hc = ci::heat_conduction_2d;

std::filesystem::path fixture() {
  return std::filesystem::path(OMBREL_TEST_DATA) / "project/testdata/two_equal_layers.kdn";
}

struct Box {
  P mn{DBL_MAX, DBL_MAX}, mx{-DBL_MAX, -DBL_MAX};
  void Add(const P& q) {
    mn = P(std::min(mn.x, q.x), std::min(mn.y, q.y));
    mx = P(std::max(mx.x, q.x), std::max(mx.y, q.y));
  }
};

// The hand R-sum of the wall as the file holds it: its drawn layers (the
// areas that are not adiabatic) lie side by side across the heat flow, each
// as long as the wall; Rsi and Rse are those of the run's interior and
// exterior conditions. L2D = length / (Rsi + sum of d / lambda + Rse).
double hand_l2d(const Sample& s) {
  const auto& graph = *s.project->GetValidatorGraph();
  EXPECT_TRUE(graph.GetConstructionBranch(0, 0)->Validate());
  const auto areas = hc::testing::drawn_graph_of<hc::areas_graph_t>(graph.GetBranchHead(0, 0));
  std::vector<std::pair<Box, double>> layers;
  Box wall;
  for (const auto* c : areas->cycles) {
    if (c->parent || c->type == hc::kMaterialAdiabatic) continue;
    Box b;
    for (const auto* a : c->path) b.Add(a->startNode->position);
    wall.Add(b.mn);
    wall.Add(b.mx);
    layers.emplace_back(b, c->conductivity.x);
    EXPECT_EQ(c->conductivity.x, c->conductivity.y) << "isotropic layers";
  }
  EXPECT_EQ(layers.size(), 2u);
  // Side by side along x when every layer spans the wall's height.
  bool alongX = true;
  for (const auto& [b, lambda] : layers) alongX = alongX && b.mn.y == wall.mn.y && b.mx.y == wall.mx.y;
  double r = s.Figure("internal_r") + s.Figure("external_r");
  for (const auto& [b, lambda] : layers) r += (alongX ? b.mx.x - b.mn.x : b.mx.y - b.mn.y) / lambda;
  const double length = alongX ? wall.mx.y - wall.mn.y : wall.mx.x - wall.mn.x;
  return length / r;
}

// The file holds the areas of the run it was saved after, one strip
// missing (0.3064 instead of the R-sum): opened, its lines are made again
// and it gives the hand R-sum.
TEST(GeneratedStrips, TwoEqualLayersGiveTheHandRSumAsDrawnMovedAndTurned) {
  double want = NAN;
  {
    const Sample s(fixture());
    s.Simulate();
    EXPECT_EQ(s.project->GetValidatorGraph()->GeneratedAreasRefusal(0, 0), "");
    want = hand_l2d(s);
    // 1 m / (0.13 + 0.150 / 0.04 + 0.150 / 0.5 + 0.04)
    EXPECT_NEAR(want, 1.0 / 4.22, 1e-9);
    EXPECT_NEAR(s.Figure("lf2d"), want, 5e-4 * want) << "as opened";
  }
  const struct {
    const char* what;
    std::vector<ParameterMap> steps;
  } changes[] = {
      {"moved by (1.0, 0.5)", {testing::transformation_step("__traslation__", {{"traslation", F(1.0f, 0.5f)}})}},
      {"turned by 90", {testing::transformation_step("__rotation__", {{"rotation", 90.0f}, {"center", F(0.0f, 0.0f)}})}},
      {"turned by 90 and moved by (-2.5, 3.0)",
       {testing::transformation_step("__rotation__", {{"rotation", 90.0f}, {"center", F(0.0f, 0.0f)}}),
        testing::transformation_step("__traslation__", {{"traslation", F(-2.5f, 3.0f)}})}},
      {"turned by 180", {testing::transformation_step("__rotation__", {{"rotation", 180.0f}, {"center", F(0.2f, 0.1f)}})}},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    const Sample s(fixture());
    for (const ParameterMap& step : c.steps) ci::transformation_descriptor(s.project, 0, step, {});
    s.Simulate();
    EXPECT_NEAR(s.Figure("lf2d"), want, 5e-4 * want);
    EXPECT_EQ(s.project->GetValidatorGraph()->GeneratedAreasRefusal(0, 0), "");
  }
}

}  // namespace
}  // namespace Ombrelquasite
