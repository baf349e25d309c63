// Guards a whole simulation run against EN ISO 10211 case 2 drawn as a user
// draws it, at the program's default settings: the temperatures at the
// reference points A to I within 0.1 K and the interior heat flow of the
// results' flow analysis within 0.1 W/m of 9.5.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using ci::ParameterMap;
using List = std::vector<ParameterMap>;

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
  const auto& tree = boost::any_cast<const ParameterMap&>(results.at("advanced_results"));
  const auto& flows = boost::any_cast<const List&>(boost::any_cast<const ParameterMap&>(tree.at("boundary")).at("tf_analysis"));
  ASSERT_EQ(flows.size(), 2u);
  const double inward = ci::parameter_value<double>("Q", flows[1]);
  const double outward = -ci::parameter_value<double>("Q", flows[0]);
  EXPECT_NEAR(inward, 9.5, 0.1);
  EXPECT_NEAR(outward, 9.5, 0.1);
  std::printf("case 2, default settings: %d triangles, interior Q %.4f W/m, exterior Q %.4f W/m\n",
              ci::parameter_value<int>("triangles", results), inward, outward);
}

}  // namespace
