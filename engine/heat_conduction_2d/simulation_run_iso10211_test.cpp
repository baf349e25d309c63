// Guards whole simulation runs against EN ISO 10211 cases 1 and 2 drawn as a
// user draws them: the temperatures at the standard's points and the
// interior heat flow of the results' flow analysis, at the program's default
// settings and at every quality from "medium" up on both element orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using ci::ParameterMap;
using List = std::vector<ParameterMap>;


// The interior (second condition) and exterior (first) heat flows of the
// results' flow analysis, both counted from the warm side to the cold one.
std::pair<double, double> Case2Flows(const ParameterMap& results) {
  const auto& tree = boost::any_cast<const ParameterMap&>(results.at("advanced_results"));
  const auto& flows = boost::any_cast<const List&>(boost::any_cast<const ParameterMap&>(tree.at("boundary")).at("tf_analysis"));
  EXPECT_EQ(flows.size(), 2u);
  if (flows.size() != 2) return {0.0, 0.0};
  return {ci::parameter_value<double>("Q", flows[1]), -ci::parameter_value<double>("Q", flows[0])};
}

TEST(SimulationRunIso10211, Case2AtTheDefaultSettings) {
  DrawnProject p;
  draw_iso10211_case2(p);
  ParameterMap results;
  List descriptors;
  ASSERT_TRUE(p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, results, descriptors, {}))
      << p.Simulator().GetMessage();
  for (const Iso10211Point& point : kIso10211Case2Points) {
    const double t = p.Simulator().TemperatureAt(point.x * 1e-3, point.y * 1e-3);
    EXPECT_NEAR(t, point.t, 0.1) << point.name;
  }
  const auto [inward, outward] = Case2Flows(results);
  EXPECT_NEAR(inward, 9.5, 0.1);
  EXPECT_NEAR(outward, 9.5, 0.1);
  std::printf("case 2, default settings: %d triangles, interior Q %.4f W/m, exterior Q %.4f W/m\n",
              ci::parameter_value<int>("triangles", results), inward, outward);
}

// Case 1: the analytic field of the half column (x from the cold side, y
// from the cold bottom), the series of the standard.
using ci::heat_conduction_2d::testing::Case1Series;

// Case 2: the field converged, at the points A to I (mm) and the heat flow
// (W/m): the section at four passes of six-node triangles with a maximum
// triangle error of 0.0003, the last mesh refined uniformly four times in
// each direction and solved again (242,384 triangles; see
// AdaptiveAccuracy.DISABLED_PrintReferences). The standard publishes them
// rounded to 0.1 K and 0.1 W/m.
struct ConvergedPoint {
  const char* name;
  double x, y, t;
};
constexpr ConvergedPoint kCase2Converged[] = {
    {"A", 0, 47.5, 7.064185},   {"B", 500, 47.5, 0.761293}, {"C", 0, 41.5, 7.897205},
    {"D", 15, 41.5, 6.272383},  {"E", 500, 41.5, 0.827499}, {"F", 0, 36.5, 16.407887},
    {"G", 15, 36.5, 16.333589}, {"H", 0, 0, 16.767177},     {"I", 500, 0, 18.333664}};
constexpr double kCase2ConvergedFlow = 9.4914578;

// The settings a user picks: the basic qualities on six-node triangles (the
// program's default order), the same steps and triangle error (0.1 %) as
// advanced settings on three-node ones.
struct Setting {
  const char* quality;
  int steps;
  bool linear;
};
constexpr Setting kSettings[] = {{"medium", 2, false}, {"high", 3, false}, {"very_high", 4, false},
                                 {"medium", 2, true},  {"high", 3, true},  {"very_high", 4, true}};

void Apply(const DrawnProject& p, const Setting& s) {
  if (s.linear)
    p.Advanced("linear", s.steps, 0.1);
  else
    p.Quality(s.quality);
}

std::string NameOf(const Setting& s) { return std::string(s.quality) + (s.linear ? " P1" : " P2"); }

// Every quality from "medium" up, on both element orders, meets the
// standard's 0.1 K five times over: every one of its 28 points within
// 0.02 K of the analytic field. The section's first mesh is two triangles;
// unbounded, it missed by 0.41 K at "medium" on six-node triangles.
TEST(SimulationRunIso10211, Case1AtEveryQualityOnBothOrders) {
  for (const Setting& s : kSettings) {
    SCOPED_TRACE(NameOf(s));
    DrawnProject p;
    draw_iso10211_case1(p);
    Apply(p, s);
    ParameterMap results;
    List descriptors;
    ASSERT_TRUE(p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, results, descriptors, {}))
        << p.Simulator().GetMessage();
    double worst = 0.0;
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 7; ++j) {
        const double x = 0.125 * i, y = 0.125 * j;
        const double t = p.Simulator().TemperatureAt(x, y);
        EXPECT_NEAR(t, Case1Series(x, y), 0.02) << "x " << x << " y " << y;
        worst = std::max(worst, std::fabs(t - Case1Series(x, y)));
      }
    std::printf("case 1 %s: %d triangles, largest deviation %.4f K\n", NameOf(s).c_str(),
                ci::parameter_value<int>("triangles", results), worst);
  }
}

// Every quality from "medium" up, on both element orders: the nine points
// within 0.02 K and the heat flow through both faces within 0.02 W/m of the
// converged field, and so within the standard's 0.1 K and 0.1 W/m of its
// rounded figures. Three-node triangles at "medium" missed by 0.04 K and
// 0.045 W/m before the first mesh had a size bound.
TEST(SimulationRunIso10211, Case2AtEveryQualityOnBothOrders) {
  for (const Setting& s : kSettings) {
    SCOPED_TRACE(NameOf(s));
    DrawnProject p;
    draw_iso10211_case2(p);
    Apply(p, s);
    ParameterMap results;
    List descriptors;
    ASSERT_TRUE(p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, results, descriptors, {}))
        << p.Simulator().GetMessage();
    double worst = 0.0;
    for (std::size_t k = 0; k < std::size(kCase2Converged); ++k) {
      const ConvergedPoint& c = kCase2Converged[k];
      const double t = p.Simulator().TemperatureAt(c.x * 1e-3, c.y * 1e-3);
      EXPECT_NEAR(t, c.t, 0.02) << c.name;
      EXPECT_NEAR(t, kIso10211Case2Points[k].t, 0.1) << c.name;
      worst = std::max(worst, std::fabs(t - c.t));
    }
    const auto [inward, outward] = Case2Flows(results);
    EXPECT_NEAR(inward, kCase2ConvergedFlow, 0.02);
    EXPECT_NEAR(outward, kCase2ConvergedFlow, 0.02);
    EXPECT_NEAR(inward, 9.5, 0.1);
    std::printf("case 2 %s: %d triangles, largest deviation %.4f K, interior Q %+.4f W/m off\n", NameOf(s).c_str(),
                ci::parameter_value<int>("triangles", results), worst, inward - kCase2ConvergedFlow);
  }
}

}  // namespace
