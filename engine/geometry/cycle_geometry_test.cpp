// Guards the small cycle questions the box generator rests on: the signed
// area's orientation, bounds widened over several cycles, and the flood
// fill of adjacent qualifying areas, which must leave every mark clear.
#include "engine/geometry/cycle_geometry.h"

#include <gtest/gtest.h>

#include <boost/bind/bind.hpp>

#include "engine/geometry/graph_types.h"

namespace cycle_geometry_test {

using ci::heat_conduction_2d::boundary_graph_t;
using P = ci::math::vec2<double>;
using Area = boundary_graph_t::Cycle;

std::vector<P> square(double x, double y, double s = 1.0) { return {P(x, y), P(x + s, y), P(x + s, y + s), P(x, y + s)}; }

// Orientation decides the sign; bounds without reset widen what they get.
TEST(CycleGeometry, SignedAreaAndBounds) {
  boundary_graph_t g(P(8, 8), false);
  Area* ccw = g.AddCycle(square(0, 0));
  Area* cw = g.AddCycle(std::vector<P>{P(3, 0), P(3, 1), P(4, 1), P(4, 0)});
  EXPECT_DOUBLE_EQ(ci::geometry::cycle_signed_area(ccw->path), 1.0);
  EXPECT_DOUBLE_EQ(ci::geometry::cycle_signed_area(cw->path), -1.0);
  P mn, mx;
  ci::geometry::compute_path_bounds(*ccw, mn, mx, true);
  ci::geometry::compute_path_bounds(*cw, mn, mx, false);
  EXPECT_EQ(mn, P(0, 0));
  EXPECT_EQ(mx, P(4, 1));
}

// Four squares in a row, types 4 4 0 4, and a lone type-4 square apart:
// groups {0, 1}, {3}, {4} in the order of their first area; a predicate no
// area meets gives none; the marks are clear afterwards either way.
TEST(CycleGeometry, ConnectedGroupsClearTheirMarks) {
  boundary_graph_t g(P(16, 16), false);
  const int types[] = {4, 4, 0, 4};
  for (int i = 0; i < 4; ++i) {
    Area* a = g.AddCycle(square(i, 0));
    a->type = types[i];
  }
  g.AddCycle(square(8, 8))->type = 4;
  std::vector<std::vector<Area*>> groups;
  ci::geometry::collect_connected_cycles<boundary_graph_t>(
      g, boost::bind(&ci::geometry::has_material_type<Area>, boost::placeholders::_1, 4), groups);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].size(), 2u);
  EXPECT_EQ(groups[1], std::vector<Area*>{g.cycles[3]});
  EXPECT_EQ(groups[2], std::vector<Area*>{g.cycles[4]});
  for (const Area* a : g.cycles) EXPECT_EQ(a->mark, 0);

  std::vector<std::vector<Area*>> none;
  ci::geometry::collect_connected_cycles<boundary_graph_t>(
      g, boost::bind(&ci::geometry::has_material_type<Area>, boost::placeholders::_1, 7), none);
  EXPECT_TRUE(none.empty());
  EXPECT_THROW(ci::geometry::collect_connected_cycles<boundary_graph_t>(g, {}, none), boost::bad_function_call);
}

}  // namespace cycle_geometry_test
