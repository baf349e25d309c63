// Guards the recess search and the zone extension on small steps of a
// section's surface: which steps make a zone, which way they turn, how far
// the new id reaches and where arches are split.
#include "engine/geometry/boundary/increased_resistance_zones.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/geometry/boundary/boundary_test_sections.h"
#include "engine/geometry/boundary/increased_resistance.h"

namespace ci::geometry {
namespace increased_resistance_zones_test {

using namespace ci::geometry::testing;

constexpr int kA = 0;     // the boundary to increase
constexpr int kNew = 1;   // the increased boundary
constexpr int kSide = 5;  // every other outline arch
const V2 kUp(0, 1);

// A block whose bottom surface has one step at x = 0.1: 0.1 m along +x, a
// riser of `rise` (up when positive), then `run` m along +x (slightly turned
// by `slope` in y). The bottom arches carry boundary kA.
struct Step {
  BGraph g;
  BArch *first = nullptr, *riser = nullptr, *last = nullptr;
  Step(double rise, double run = 0.1, double slope = 0.0) {
    const double y0 = rise > 0 ? 0.0 : -rise;
    const double y1 = y0 + rise;
    add_region(g, {V2(0, y0), V2(0.1, y0), V2(0.1, y1), V2(0.1 + run, y1 + slope), V2(0.1 + run, 0.2),
                   V2(0, 0.2)});
    for (BArch* a : g.arches) a->boundaryID = kSide;
    first = arch_from_to(g, V2(0, y0), V2(0.1, y0));
    riser = arch_from_to(g, V2(0.1, y0), V2(0.1, y1));
    last = arch_from_to(g, V2(0.1, y1), V2(0.1 + run, y1 + slope));
    first->boundaryID = riser->boundaryID = last->boundaryID = kA;
  }
  void run(V2 flow = kUp, double x = 0.0014, int tolerance = 2) {
    increase_boundary_resistance(g, kA, kNew, flow, x, tolerance, {}, {{7, kNew}});
  }
  // Total length of the bottom arches carrying `id`.
  double length_with(int id) const {
    double sum = 0;
    for (const BArch* a : g.arches)
      if (a->boundaryID == id) sum += a->length;
    return sum;
  }
};

TEST(RecessZone, ConstantsAreTheSinglePrecisionValues) {
  EXPECT_EQ(recess::kReturnParallel, 0.9800000190734863);
  EXPECT_DOUBLE_EQ(recess::kTurnLimit, 1.653469863690828);
}

TEST(RecessZone, WorkedExampleLeftFirst) {
  Step s(0.01);
  const std::vector<int> ids{kNew, kNew};
  auto chains = collect_boundary_chains(s.g, kA, ids);
  ASSERT_EQ(chains.size(), 1u);
  ASSERT_EQ(chains[0].size(), 3u);
  EXPECT_EQ(chains[0].front(), s.first);
  EXPECT_EQ(chains[0].back(), s.last);

  auto zone = find_recess_zone(s.g, chains[0], chains[0].begin(), kUp, 0.0014, 2);
  ASSERT_TRUE(zone.found);
  EXPECT_TRUE(zone.leftFirst);
  EXPECT_DOUBLE_EQ(zone.q, 0.01);
  EXPECT_DOUBLE_EQ(zone.L, 0.01);
  ASSERT_EQ(zone.connecting.size(), 1u);
  EXPECT_EQ(zone.connecting[0], s.riser);
  EXPECT_EQ(*zone.end, s.last);

  const auto nodes = s.g.nodes.size();
  s.run();
  EXPECT_EQ(s.riser->boundaryID, kNew);
  EXPECT_EQ(s.first->boundaryID, kA);
  // The third arch was split 0.01 m from its start: that part is new.
  EXPECT_EQ(s.g.nodes.size(), nodes + 1);
  EXPECT_EQ(s.last->boundaryID, kNew);
  EXPECT_NEAR(s.last->length, 0.01, 1e-12);
  BArch* rest = arch_from_to(s.g, V2(0.11, 0.01), V2(0.2, 0.01));
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->boundaryID, kA);
  EXPECT_NEAR(s.length_with(kNew), 0.02, 1e-12);
}

TEST(RecessZone, RiserDownIsRightFirstAndLabelsTheEndOfTheFirstArch) {
  Step s(-0.01);
  s.run();
  EXPECT_EQ(s.riser->boundaryID, kNew);
  EXPECT_EQ(s.last->boundaryID, kA);
  EXPECT_EQ(s.first->boundaryID, kA);
  EXPECT_NEAR(s.first->length, 0.09, 1e-12);
  BArch* split = arch_from_to(s.g, V2(0.09, 0.01), V2(0.1, 0.01));
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(split->boundaryID, kNew);
  EXPECT_NEAR(s.length_with(kNew), 0.02, 1e-12);
}

TEST(RecessZone, DeepStepIsCappedAt30mm) {
  Step s(0.05);
  s.run();
  EXPECT_EQ(s.riser->boundaryID, kNew);
  EXPECT_NEAR(s.last->length, 0.03, 1e-12);
  EXPECT_EQ(s.last->boundaryID, kNew);
}

TEST(RecessZone, StepsThatAreNoZone) {
  struct Case {
    const char* what;
    double rise, run, slope;
    V2 flow;
  };
  const Case cases[] = {
      {"below x/10", 0.0001, 0.1, 0.0, kUp},
      {"boundary parallel to the flow", 0.01, 0.1, 0.0, V2(1, 0)},
      {"flow on the wrong side", 0.01, 0.1, 0.0, V2(0, -1)},
      // A return arch tilted by about 12 degrees: not parallel within 0.98.
      {"return not parallel", 0.01, 0.1, 0.022, kUp},
  };
  for (const Case& c : cases) {
    Step s(c.rise, c.run, c.slope);
    const auto nodes = s.g.nodes.size();
    s.run(c.flow);
    EXPECT_EQ(s.length_with(kNew), 0.0) << c.what;
    EXPECT_EQ(s.g.nodes.size(), nodes) << c.what;
  }
}

// Arches that carried no condition before the unset ids were filled in (the
// faces where a drawing is cut off) neither start nor return a recess; a
// connecting arch may be one.
TEST(RecessZone, UnlabelledArchesNeitherStartNorReturn) {
  struct Case {
    const char* what;
    BArch* Step::*unlabelled;
    bool found;
  };
  const Case cases[] = {
      {"start unlabelled", &Step::first, false},
      {"return unlabelled", &Step::last, false},
      {"connecting unlabelled", &Step::riser, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Step s(0.01);
    const std::vector<int> ids{kNew, kNew};
    auto chains = collect_boundary_chains(s.g, kA, ids);
    ASSERT_EQ(chains.size(), 1u);
    const UnlabelledArches<BGraph> unlabelled{s.*c.unlabelled};
    EXPECT_EQ(find_recess_zone(s.g, chains[0], chains[0].begin(), kUp, 0.0014, 2, &unlabelled).found, c.found);
  }
}

TEST(RecessZone, StraightChainHasNoCorner) {
  BGraph g;
  add_region(g, {V2(0, 0), V2(0.1, 0), V2(0.2, 0), V2(0.3, 0), V2(0.3, 0.1), V2(0, 0.1)});
  for (BArch* a : g.arches) a->boundaryID = a->v1.y == 0 && a->v2.y == 0 ? kA : kSide;
  const std::vector<int> ids{kNew};
  auto chains = collect_boundary_chains(g, kA, ids);
  ASSERT_EQ(chains.size(), 1u);
  ASSERT_EQ(chains[0].size(), 3u);
  for (auto p = chains[0].begin(); p != chains[0].end(); ++p)
    EXPECT_FALSE(find_recess_zone(g, chains[0], p, kUp, 0.0014, 2).found);
}

TEST(RecessZone, ExtensionEndingNearAnArchEndSplitsNothing) {
  // The return arch is 0.01 + 0.0001 m long: within x/10 of the length L.
  Step s(0.01, 0.0101);
  const auto nodes = s.g.nodes.size();
  s.run();
  EXPECT_EQ(s.g.nodes.size(), nodes);
  EXPECT_EQ(s.last->boundaryID, kNew);
  EXPECT_EQ(s.riser->boundaryID, kNew);
}

TEST(RecessZone, ClosedOutlineGivesOneChainThatNeverWraps) {
  BGraph g;
  add_region(g, rect(0, 0, 0.1, 0.05));
  for (BArch* a : g.arches) a->boundaryID = kA;
  const std::vector<int> ids{kNew};
  auto chains = collect_boundary_chains(g, kA, ids);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(chains[0].size(), 4u);
  // The last position has no successor: no search past the chain's end.
  EXPECT_FALSE(find_recess_zone(g, chains[0], std::prev(chains[0].end()), kUp, 0.0014, 2).found);
}

}  // namespace increased_resistance_zones_test
}  // namespace ci::geometry
