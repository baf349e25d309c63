// Guards the boundary-path walk: which walks exist (outer, hole, none for
// islands and glazing starts), their turning, and the step's candidate rules.
#include "engine/geometry/boundary/boundary_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/geometry/boundary/boundary_test_sections.h"

namespace ci::geometry {
namespace boundary_paths_test {

using namespace ci::geometry::testing;
using Path = BoundaryPath<BGraph>;

// Starting from the last arch counts the closing corner too, so a rectangle gives four left turns
// of pi/2, or 2 pi. The stored directions are used unflipped, so the sum holds only for walks that
// run each arch from start to end, which expect_closed_forward checks. The path must not be empty.
double turning_of(const Path& p) {
  double sum = 0;
  const BArch* prev = p.arches.back();
  for (const BArch* a : p.arches) {
    sum += ci::math::signed_angle(prev->dir, a->dir);
    prev = a;
  }
  return sum;
}

// Each arch's end is the next arch's start, the last closing on the first.
void expect_closed_forward(const Path& p) {
  const BArch* prev = p.arches.back();
  for (const BArch* a : p.arches) {
    EXPECT_EQ(prev->endNode, a->startNode);
    prev = a;
  }
}

TEST(BoundaryPaths, SolidGivesOneOuterPath) {
  BGraph g;
  add_region(g, rect(0, 0, 1, 0.5));
  std::list<Path> paths;
  find_boundary_paths(g, paths);
  // A fatal check, because front() on an empty list is undefined behaviour.
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_TRUE(paths.front().outer);
  EXPECT_EQ(paths.front().arches.size(), 4u);
  EXPECT_NEAR(turning_of(paths.front()), 2 * std::numbers::pi, 1e-12);
  expect_closed_forward(paths.front());
}

TEST(BoundaryPaths, SharedEdgesAreNeverContinuations) {
  BGraph g;
  add_region(g, rect(0, 0, 1, 1));
  add_region(g, rect(1, 0, 2, 1));
  std::list<Path> paths;
  find_boundary_paths(g, paths);
  ASSERT_EQ(paths.size(), 1u);
  // Each square has four arches; the edge at x = 1 is stored once per square, and both copies drop
  // out: 8 - 2 = 6.
  EXPECT_EQ(paths.front().arches.size(), 6u);
  // Only an arch with both ends at x = 1 is the shared edge; others may touch that line with one
  // end.
  for (const BArch* a : paths.front().arches) EXPECT_FALSE(std::abs(a->v1.x - 1) < 1e-12 && std::abs(a->v2.x - 1) < 1e-12);
  expect_closed_forward(paths.front());
}

TEST(BoundaryPaths, HoleTurnsByMinusTwoPiAndIslandsInCavitiesAreDropped) {
  BGraph g;
  BCycle* solid = add_region(g, rect(0, 0, 1, 1));
  add_hole(g, solid, rect(0.2, 0.2, 0.8, 0.8));
  std::list<Path> paths;
  find_boundary_paths(g, paths);
  ASSERT_EQ(paths.size(), 2u);
  int holes = 0;
  for (const Path& p : paths) {
    expect_closed_forward(p);
    if (p.outer) {
      EXPECT_NEAR(turning_of(p), 2 * std::numbers::pi, 1e-12);
    } else {
      ++holes;
      // The cavity's outline runs clockwise: four right turns of -pi/2.
      EXPECT_NEAR(turning_of(p), -2 * std::numbers::pi, 1e-12);
    }
  }
  EXPECT_EQ(holes, 1);

  // A solid island in the cavity: its own outer walk lies inside the hole.
  add_region(g, rect(0.4, 0.4, 0.6, 0.6));
  // The search appends to the list, so the two earlier walks would otherwise be counted again.
  paths.clear();
  find_boundary_paths(g, paths);
  ASSERT_EQ(paths.size(), 2u);
  for (const Path& p : paths)
    for (const BArch* a : p.arches) EXPECT_FALSE(a->v1.x > 0.39 && a->v1.x < 0.61 && a->v1.y > 0.39 && a->v1.y < 0.61);
}

TEST(BoundaryPaths, GlazingNeverStartsAWalkButIsWalkedOver) {
  BGraph g;
  // Glazing first, so its arches have the lowest indices.
  add_region(g, rect(1, 0, 2, 1), ci::heat_conduction_2d::kMaterialTransparent);
  std::list<Path> paths;
  find_boundary_paths(g, paths);
  EXPECT_TRUE(paths.empty());

  add_region(g, rect(0, 0, 1, 1));
  // The glazing arches are only barred as starts; a walk begun on the solid may still continue
  // over them.
  find_boundary_paths(g, paths);
  ASSERT_EQ(paths.size(), 1u);
  const Path& p = paths.front();
  EXPECT_TRUE(p.outer);
  // Three open sides of the solid plus three of the glazing.
  EXPECT_EQ(p.arches.size(), 6u);
  // The end x values add up to 0 or 1 on the solid's open sides, but to 3 or 4 on the glazing's.
  EXPECT_LT(p.arches.front()->v1.x + p.arches.front()->v2.x, 2.0 + 1e-12) << "starts on the solid";
}

TEST(BoundaryPaths, StepReportsExtremesAndAppliesFilters) {
  BGraph g;
  auto* o = g.AddNode(V2(0, 0));
  auto* c = g.AddNode(V2(1, 0));
  BArch* in = g.AddArch(o, c);
  BArch* twin = g.AddArch(c, o);  // same two nodes: never a candidate
  BArch* left = g.AddArch(c, g.AddNode(V2(1, 1)));
  BArch* right = g.AddArch(g.AddNode(V2(1, -1)), c);  // entered backwards from c
  BArch* ahead = g.AddArch(c, g.AddNode(V2(2, 0)));
  BArch *mx = nullptr, *mn = nullptr;
  double amx = 0, amn = 0;
  BNode* far = nullptr;
  next_arch_by_angle(in, o, &mx, &mn, &amx, &amn, &far);
  EXPECT_EQ(far, c);
  // The twin leads straight back, a half turn, so it would displace one of the two extremes if it
  // were not skipped.
  EXPECT_EQ(mx, left);
  // Its stored direction points up towards c; the step flips it to point down, hence -pi/2.
  EXPECT_EQ(mn, right);
  EXPECT_NEAR(amx, std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(amn, -std::numbers::pi / 2, 1e-12);
  (void)twin;

  auto noRight = [&](const BArch* a) { return a != right; };
  next_arch_by_angle(in, o, &mx, &mn, &amx, &amn, &far, nullptr, noRight);
  // With right rejected, left at pi/2 and ahead at 0 remain, so the smallest angle moves to ahead.
  EXPECT_EQ(mn, ahead);
  EXPECT_NEAR(amn, 0.0, 1e-12);
}

}  // namespace boundary_paths_test
}  // namespace ci::geometry
