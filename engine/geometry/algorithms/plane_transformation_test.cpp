// Guards the plane transformations: each variant's mapping on the cases
// worked by hand (rotation about a centre, mirrors ignoring the centre,
// scaling per axis; differences by the linear part), the identity taken for entries a map lacks, unknown
// variants moving nothing, and graphs following: arches recomputed,
// contained points moved, cycles reversed by a mirror so outlines keep
// their orientation.
#include "engine/geometry/algorithms/plane_transformation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/geometry/coordinate_grid.h"
#include "engine/geometry/cycle_geometry.h"
#include "engine/geometry/graph_types.h"

namespace ci::geometry {
namespace plane_transformation_test {

using P = ci::math::vec2<double>;
using F = ci::math::vec2<float>;

ParameterMap variant(const char* name, ParameterMap entries = {}) {
  entries["__descriptor_name__"] = std::string(name);
  return entries;
}

TEST(PlaneTransformation, MapsEachVariant) {
  struct Case {
    const char* what;
    ParameterMap t;
    P in, out;
    double tolerance;
  };
  const Case cases[] = {
      {"translation", variant("__traslation__", {{"traslation", F(1.5f, -2)}}), P(1, 1), P(2.5, -1), 0},
      {"rotation by 90 about (1, 1)", variant("__rotation__", {{"rotation", 90.0f}, {"center", F(1, 1)}}), P(2, 1),
       P(1, 2), 1e-7},
      {"rotation angle of any numeric type", variant("__rotation__", {{"rotation", 180}}), P(1, 0), P(-1, 0), 1e-7},
      {"scale per axis about the origin", variant("__scale__", {{"scale", F(2, 1)}}), P(1, 1), P(2, 1), 0},
      {"scale about a centre", variant("__scale__", {{"scale", F(2, 3)}, {"center", F(1, 1)}}), P(2, 2), P(3, 4), 0},
      {"horizontal mirror ignores the centre", variant("__h_mirror__", {{"center", F(5, 5)}}), P(3, 2), P(-3, 2), 0},
      {"vertical mirror", variant("__v_mirror__"), P(3, 2), P(3, -2), 0},
      {"scale without factors keeps sizes", variant("__scale__", {{"center", F(1, 1)}}), P(3, 2), P(3, 2), 0},
      {"rotation without angle", variant("__rotation__"), P(3, 2), P(3, 2), 0},
      {"unknown variant", variant("__shear__", {{"traslation", F(1, 1)}}), P(3, 2), P(3, 2), 0},
      {"no variant", ParameterMap{{"traslation", F(1, 1)}}, P(3, 2), P(3, 2), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PlaneTransformation t(c.t);
    const P got = t.Map(c.in);
    EXPECT_NEAR(got.x, c.out.x, c.tolerance);
    EXPECT_NEAR(got.y, c.out.y, c.tolerance);
    const P single = t.MapSingle(c.in, false);
    EXPECT_NEAR(single.x, c.out.x, 1e-6);
    EXPECT_NEAR(single.y, c.out.y, 1e-6);
    // A difference of points maps by the linear part alone.
    const P d(0.5, -0.25), moved = t.MapDirection(d), expected = t.Map(c.in + d) - got;
    EXPECT_NEAR(moved.x, expected.x, 1e-12);
    EXPECT_NEAR(moved.y, expected.y, 1e-12);
  }
  // A full turn comes back only up to the single-precision pi.
  const P turned = PlaneTransformation(variant("__rotation__", {{"rotation", 360.0f}})).Map(P(1, 0));
  EXPECT_NEAR(turned.y, 0.0, 1e-6);
  EXPECT_NE(turned.y, 0.0);
  // Section elements scale by the mean factor.
  const PlaneTransformation s(variant("__scale__", {{"scale", F(2, 1)}}));
  EXPECT_EQ(s.MeanScale(), 1.5);
  EXPECT_EQ(s.MapSingle(P(1, 1), true), P(1.5, 1.5));
  EXPECT_EQ(s.LengthScale(), 1.5);
  EXPECT_FALSE(s.ReversesOrientation());
  // A negative factor along one axis mirrors: the mean (0) would fold the
  // section lines onto the centre, so their ends map per axis, and lengths
  // across them keep their magnitude.
  const PlaneTransformation m(variant("__scale__", {{"scale", F(-1, 1)}}));
  EXPECT_TRUE(m.ReversesOrientation());
  EXPECT_EQ(m.MapSingle(P(2, 1), true), P(-2, 1));
  EXPECT_EQ(m.LengthScale(), 1.0);
  const PlaneTransformation both(variant("__scale__", {{"scale", F(-2, -2)}}));
  EXPECT_FALSE(both.ReversesOrientation()) << "a half turn";
  EXPECT_EQ(both.MapSingle(P(2, 1), true), P(-4, -2));
  EXPECT_EQ(both.LengthScale(), 2.0);
  EXPECT_TRUE(PlaneTransformation(variant("__h_mirror__")).ReversesOrientation());
  EXPECT_FALSE(PlaneTransformation(variant("__rotation__", {{"rotation", 180.0f}})).ReversesOrientation());
}

TEST(PlaneTransformation, CyclicGraphFollows) {
  areas_graph_t g(P(64, 64), true);
  auto* c = g.AddCycle(std::vector<P>{P(0, 0), P(2, 0), P(2, 1), P(0, 1)});
  ASSERT_NE(c, nullptr);
  c->containedPoints.push_back(P(1, 0.5));
  const double area = cycle_signed_area(c->path);

  transform_cyclic_graph(g, variant("__traslation__", {{"traslation", F(10, 0)}}));
  EXPECT_EQ(c->containedPoints.front(), P(11, 0.5));
  for (const auto* a : g.arches) {
    EXPECT_EQ(a->v1, a->startNode->position) << "arches recomputed";
    EXPECT_EQ(a->v2, a->endNode->position);
  }
  std::vector<areas_graph_t::Cycle*> found;
  g.GetCyclesInBox(P(10.5, 0.2), P(11.5, 0.8), found, true);
  EXPECT_EQ(found.size(), 1u) << "cycles re-indexed where they went";

  // The graph's box is where the drawing now lies, not across both places.
  P mn, mx;
  g.GetBounds(mn, mx, true);
  EXPECT_EQ(mn, P(10, 0));
  EXPECT_EQ(mx, P(12, 1));
  transform_graph(g, variant("__traslation__", {{"traslation", F(1000, 0)}}));
  g.GetBounds(mn, mx, true);
  EXPECT_EQ(mn, P(1010, 0));
  EXPECT_EQ(mx, P(1012, 1));
  transform_graph(g, variant("__traslation__", {{"traslation", F(-1000, 0)}}));

  transform_cyclic_graph(g, variant("__h_mirror__"));
  EXPECT_EQ(c->containedPoints.front(), P(-11, 0.5));
  EXPECT_DOUBLE_EQ(cycle_signed_area(c->path), area) << "a mirror keeps the outline's orientation";
  for (const auto* a : c->path) EXPECT_EQ(a->v1, a->startNode->position);
  transform_cyclic_graph(g, variant("__scale__", {{"scale", F(1, -1)}}));
  EXPECT_EQ(c->containedPoints.front(), P(-11, -0.5));
  EXPECT_DOUBLE_EQ(cycle_signed_area(c->path), area) << "so does a scale of -1";
}

// Turning back by the same angle (the only undo of a turn) and moving back
// by the same offset give the drawing's very coordinates again: whole
// millimetres stay whole millimetres, near the origin and kilometres away.
// Without the grid a turn there and back left most points a few units of
// rounding off theirs.
TEST(PlaneTransformation, ThereAndBackGivesTheVeryCoordinates) {
  struct Pair {
    const char* what;
    ParameterMap there, back;
  };
  const auto turn = [](float degrees, F centre) {
    return variant("__rotation__", {{"rotation", degrees}, {"center", centre}});
  };
  const auto move = [](F by) { return variant("__traslation__", {{"traslation", by}}); };
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> millimetres(-5000, 5000);
  for (const double far : {0.0, 1000.0, 8000.0}) {
    SCOPED_TRACE(far);
    const F centre(static_cast<float>(far + 0.5), -0.25f);
    const Pair pairs[] = {
        {"30 and -30", turn(30, centre), turn(-30, centre)},
        {"292.8 and -292.8", turn(292.8f, centre), turn(-292.8f, centre)},
        {"90 and -90", turn(90, centre), turn(-90, centre)},
        {"7 and -7 about the origin", turn(7, F(0, 0)), turn(-7, F(0, 0))},
        {"by (0.1, -0.3) and back", move(F(0.1f, -0.3f)), move(F(-0.1f, 0.3f))},
        {"by (1000.1, 250.3) and back", move(F(1000.1f, 250.3f)), move(F(-1000.1f, -250.3f))},
        {"scaled by 4 and by a quarter", variant("__scale__", {{"scale", F(4, 4)}, {"center", centre}}),
         variant("__scale__", {{"scale", F(0.25f, 0.25f)}, {"center", centre}})},
    };
    for (const Pair& pair : pairs) {
      SCOPED_TRACE(pair.what);
      const PlaneTransformation there(pair.there), back(pair.back);
      int missed = 0;
      double farthest = 0;
      const int points = 2000;
      for (int i = 0; i < points; ++i) {
        const P p(nearest_coordinate_grid_point(far + millimetres(random) / 1000.0), millimetres(random) / 1000.0);
        const P q = back.Map(there.Map(p));
        if (q != p) ++missed;
        farthest = std::max({farthest, std::fabs(q.x - p.x), std::fabs(q.y - p.y)});
      }
      EXPECT_LE(missed, points / 500) << "a point that misses lies within rounding of its grid point, never a step away";
      EXPECT_LT(farthest, 1e-10);
    }
  }
  // A turn itself puts nothing on the grid that was not within rounding of
  // it: a point turned by 30° is where the arithmetic put it.
  const P turned = PlaneTransformation(turn(30, F(0, 0))).Map(P(1, 0));
  EXPECT_NE(turned.x, nearest_coordinate_grid_point(turned.x));
  EXPECT_NEAR(turned.x, std::cos(30 * M_PI / 180), 1e-7);
}

}  // namespace plane_transformation_test
}  // namespace ci::geometry
