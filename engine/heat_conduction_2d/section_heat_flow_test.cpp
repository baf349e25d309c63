// The heat-flow direction of a solved section: a slab with the interior on
// top sends its heat down, the total being the one-dimensional flux times
// the slab's area; turned, the direction turns with it.
#include "engine/heat_conduction_2d/section_heat_flow.h"

#include <gtest/gtest.h>

#include "engine/geometry/boundary/heat_flow_direction.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace ci::heat_conduction_2d {
namespace {

using testing::DrawnProject;
using P = ci::math::vec2<double>;

TEST(SectionHeatFlow, SlabSendsItsHeatFromTheInteriorToTheExterior) {
  DrawnProject p;
  testing::draw_slab(p);
  p.Quality("low");
  std::vector<ParameterMap> descriptors;
  ParameterMap results;
  ASSERT_TRUE(p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, results, descriptors, {}));
  const auto& mesh = *p.Simulator().GetLastSimulationData();
  const P q = section_heat_flow(mesh, *p.Simulator().GetLastResult());
  // 1 m x 0.1 m of conductivity 1 under 20 K through 0.13 + 0.1 + 0.04:
  // q = 20 / 0.27 W/m2 downwards over 0.1 m2.
  EXPECT_NEAR(q.y, -0.1 * 20.0 / 0.27, 1e-3);
  EXPECT_NEAR(q.x, 0.0, 1e-6);
  EXPECT_EQ(ci::geometry::SectionAxes().AxisHint(q), 0);
}

}  // namespace
}  // namespace ci::heat_conduction_2d
