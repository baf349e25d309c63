// Point snapping: the rules of snap_point in their order, the candidate
// searches behind them, the cursor an editor hands over, and the snap core of
// the cyclic editors over two graphs.
#include "app/editors/snapping.h"

#include "app/editors/testing/lines_editor.h"
#include "engine/geometry/graph_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace {

using namespace ci::geometry::testing;
using ci::geometry::SnapSwitches;
using ci::geometry::snap_point;
using SnappingBase = ci::geometry::Graph2DGUIManagerBase<double>;

constexpr double kSnapTol = 0.1;
const double kAngle = static_cast<double>(0.2f);
const SnapSwitches kAll{true, true, true, true, true};

struct Lines {
  std::shared_ptr<LinesGraphT> g = make_project_lines_graph();
  LinesArch* Line(Pt a, Pt b) { return g->AddArch(g->AddNode(a), g->AddNode(b)); }
};

struct Outcome {
  bool hit;
  Pt snapped, feature;
  bool perpendicular;
};

// An unanchored free snap, as the canvas asks for it without a gesture.
Outcome free_snap(const LinesGraphT& g, Pt cursor, SnapSwitches rules = kAll, Pt reference = Pt(1e9, 1e9)) {
  Outcome o{};
  o.hit = snap_point(g, cursor, cursor, reference, Pt(0, 0), 0, o.snapped, kSnapTol, kAngle, rules, false,
                     &o.perpendicular, &o.feature);
  return o;
}

// The node square: a node 1.3 tolerances away on the diagonal lies inside it
// and is taken, one 1.1 tolerances straight to the right lies outside. The
// nearest node of the square wins.
TEST(SnapPoint, NodesComeFromTheToleranceSquare) {
  Lines l;
  const double d = 1.3 * kSnapTol / std::sqrt(2.0);
  LinesNode* diagonal = l.g->AddNode(Pt(d, d));
  Outcome o = free_snap(*l.g, Pt(0, 0));
  EXPECT_TRUE(o.hit);
  EXPECT_EQ(o.snapped, diagonal->position);
  EXPECT_EQ(o.feature, diagonal->position);

  Lines right;
  right.g->AddNode(Pt(1.1 * kSnapTol, 0));
  o = free_snap(*right.g, Pt(0, 0));
  EXPECT_FALSE(o.hit);
  EXPECT_EQ(o.snapped, Pt(0, 0));

  LinesNode* nearer = l.g->AddNode(Pt(0.02, -0.03));
  LinesGraphT::Node* found = nullptr;
  ASSERT_TRUE(ci::geometry::find_nearest_node(*l.g, Pt(0, 0), found, kSnapTol));
  EXPECT_EQ(found, nearer);
}

// The arch search keeps arches whose foot lies on them, nearest first, at
// most two, in the order of the box query; equal distances keep both.
TEST(SnapPoint, NearestArchesByFootAndDistance) {
  Lines l;
  l.Line(Pt(0.05, 1), Pt(3, 1));                          // foot of (0,1) off this arch
  LinesArch* farther = l.Line(Pt(-1, 0.08), Pt(1, 0.08));
  LinesArch* nearer = l.Line(Pt(-1, -0.03), Pt(1, -0.03));
  std::vector<LinesArch*> out;
  ci::geometry::find_nearest_arches(*l.g, Pt(0, 0), out, 2, kSnapTol);
  EXPECT_EQ(out, (std::vector<LinesArch*>{nearer, farther}));
  out.clear();
  ci::geometry::find_nearest_arches(*l.g, Pt(0, 1), out, 2, kSnapTol);
  EXPECT_TRUE(out.empty()) << "a cursor beyond an arch's end finds no arch";

  // Three qualifying arches: the search stops at the first two of the query.
  l.Line(Pt(-1, 0.01), Pt(1, 0.01));
  std::vector<LinesArch*> query, qualifying;
  l.g->GetArchesInBox(Pt(-kSnapTol, -kSnapTol), Pt(kSnapTol, kSnapTol), query, true);
  for (LinesArch* a : query)
    if (std::abs(a->SignedDistance(Pt(0, 0))) < kSnapTol) qualifying.push_back(a);
  ASSERT_EQ(qualifying.size(), 3u);
  out.clear();
  ci::geometry::find_nearest_arches(*l.g, Pt(0, 0), out, 2, kSnapTol);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(std::set<LinesArch*>(out.begin(), out.end()),
            std::set<LinesArch*>(qualifying.begin(), qualifying.begin() + 2));
  EXPECT_LE(std::abs(out[0]->SignedDistance(Pt(0, 0))), std::abs(out[1]->SignedDistance(Pt(0, 0))));
}

// Rules of a free snap over two arches, each case with only the arches it
// names: crossings snap when exactly two arches are near, parallels never
// cross, the midpoint beats the foot, and the grid aligns a point on a
// vertical or horizontal arch with the reference.
TEST(SnapPoint, FreeSnapRules) {
  struct Case {
    const char* name;
    std::vector<std::pair<Pt, Pt>> arches;
    Pt cursor;
    Pt reference;
    bool hit;
    Pt snapped;
  };
  const Case cases[] = {
      {"crossing", {{{-2, -2}, {2, 2}}, {{-2, 2}, {2, -2}}}, {0.03, -0.02}, {9, 9}, true, {0, 0}},
      {"crossing at equal distances", {{{-2, 0}, {2, 0}}, {{0, -2}, {0, 2}}}, {0.03, 0.03}, {9, 9}, true, {0, 0}},
      {"parallels give the foot, never a crossing", {{{-2, 0}, {2, 0}}, {{-2, 0.05}, {2, 0.05}}}, {0.5, 0.02},
       {9, 9}, true, {0.5, 0}},
      {"midpoint beats the foot", {{{-2, 0}, {2, 0}}}, {0.06, 0.05}, {9, 9}, true, {0, 0}},
      {"foot away from the midpoint", {{{-2, 0}, {2, 0}}}, {1.3, 0.05}, {9, 9}, true, {1.3, 0}},
      {"grid on a vertical arch", {{{1, -3}, {1, 3}}}, {1.02, 0.73}, {1, 0.7}, true, {1, 0.7}},
      {"grid on a horizontal arch", {{{-3, 1}, {3, 1}}}, {0.73, 0.98}, {0.7, 1}, true, {0.7, 1}},
      {"grid on a slanted arch: no alignment", {{{-3, -3}, {3, 3}}}, {0.73, 0.75}, {0.7, 0.7}, true, {0.74, 0.74}},
      {"nothing near", {{{-3, 1}, {3, 1}}}, {0.5, 0.5}, {9, 9}, false, {0.5, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines l;
    for (const auto& [a, b] : c.arches) l.Line(a, b);
    SnapSwitches rules = kAll;
    rules.ortho = false;
    rules.vertices = false;
    const Outcome o = free_snap(*l.g, c.cursor, rules, c.reference);
    EXPECT_EQ(o.hit, c.hit);
    EXPECT_NEAR(o.snapped.x, c.snapped.x, 1e-12);
    EXPECT_NEAR(o.snapped.y, c.snapped.y, 1e-12);
    EXPECT_EQ(o.feature, o.snapped);
  }
  Lines off;
  off.Line(Pt(-2, 0), Pt(2, 0));
  SnapSwitches noLines = kAll;
  noLines.lines = false;
  noLines.ortho = false;  // unanchored, ortho would take the foot from the cursor itself
  EXPECT_FALSE(free_snap(*off.g, Pt(1.3, 0.05), noLines).hit) << "the lines rule switched off";
}

// Ortho: from an anchor 0.2 above a horizontal arch, a direction within the
// single-precision 0.2 rad of the arch normal snaps to the foot of the
// perpendicular from the anchor; 0.21 rad falls to the lines rule.
TEST(SnapPoint, OrthoWithinTheAngleLimit) {
  for (const double angle : {0.19, 0.21}) {
    SCOPED_TRACE(angle);
    Lines l;
    l.Line(Pt(-3, 0), Pt(7, 0));
    const Pt origin(0, 0.2);
    const Pt dir(std::sin(angle), -std::cos(angle));
    const double distance = 0.2 / std::cos(angle);
    const Pt cursor(origin.x + distance * dir.x, origin.y + distance * dir.y);
    Pt snapped, feature;
    bool perpendicular = true;
    ASSERT_TRUE(snap_point(*l.g, cursor, origin, Pt(9, 9), dir, distance, snapped, kSnapTol, kAngle, kAll, false,
                           &perpendicular, &feature));
    const bool ortho = angle < 0.2;
    EXPECT_EQ(perpendicular, ortho);
    EXPECT_NEAR(snapped.x, ortho ? 0 : cursor.x, 1e-12);
    EXPECT_NEAR(snapped.y, 0, 1e-12);
    EXPECT_EQ(feature, snapped);
  }
}

// Constrained snaps stay on the constraint line: a node is projected onto
// it (the feature is the node), an arch gives its crossing with the line (or
// its midpoint when near), and a miss answers false with the constrained
// cursor origin + distance direction, not the raw cursor.
TEST(SnapPoint, ConstrainedSnapsStayOnTheLine) {
  const Pt origin(0, 0), right(1, 0);
  struct Case {
    const char* name;
    std::vector<std::pair<Pt, Pt>> arches;
    std::vector<Pt> nodes;
    double distance;
    bool hit;
    Pt snapped, feature;
  };
  const Case cases[] = {
      {"node projected", {}, {{2.03, 0.06}}, 2.0, true, {2.03, 0}, {2.03, 0.06}},
      {"arch crossing", {{{2.05, -1}, {2.05, 3}}}, {}, 2.0, true, {2.05, 0}, {2.05, 0}},
      {"arch midpoint near", {{{2.04, -0.05}, {2.04, 0.03}}}, {}, 2.0, true, {2.04, -0.01}, {2.04, -0.01}},
      {"miss", {{{5, -1}, {5, 1}}}, {}, 2.0, false, {2.0, 0}, {2.0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines l;
    for (const auto& [a, b] : c.arches) l.Line(a, b);
    for (const Pt& n : c.nodes) l.g->AddNode(n);
    Pt snapped(-9, -9), feature(-9, -9);
    const Pt cursor(origin.x + c.distance, 0);
    SnapSwitches rules = kAll;
    rules.vertices = !c.nodes.empty();  // keeps the arches' own end nodes out of the other cases
    EXPECT_EQ(snap_point(*l.g, cursor, origin, Pt(9, 9), right, c.distance, snapped, kSnapTol, kAngle, rules, true,
                         nullptr, &feature),
              c.hit);
    EXPECT_NEAR(snapped.x, c.snapped.x, 1e-12);
    EXPECT_NEAR(snapped.y, c.snapped.y, 1e-12);
    EXPECT_NEAR(feature.x, c.feature.x, 1e-12);
    EXPECT_NEAR(feature.y, c.feature.y, 1e-12);
  }
}

class AxisEditor : public SnappingBase {
 public:
  AxisEditor() : SnappingBase(nullptr) {}
  void CancelOperation() override {}
  const std::vector<point>* GetPreviewGeometry() override { return nullptr; }
  bool Snap(const point&, const point&, point&, point&, double, double, const SnapSwitches&, bool&) override {
    return false;
  }
};

// The cursor an editor hands over: unchanged without an anchor or a
// constraint; with one, on the constraint line from the anchor.
TEST(SnapPoint, ConstrainCursor) {
  AxisEditor e;
  auto c = ci::geometry::constrain_cursor(e, Pt(3, 4), std::nullopt);
  EXPECT_EQ(c.origin, Pt(3, 4));
  EXPECT_EQ(c.cursor, Pt(3, 4));
  EXPECT_EQ(c.direction, Pt(0, 0));
  EXPECT_FALSE(c.constrained);
  c = ci::geometry::constrain_cursor(e, Pt(3.1, 4.3), Pt(0.1, 0.3));
  EXPECT_EQ(c.cursor, Pt(3.1, 4.3));
  EXPECT_DOUBLE_EQ(c.distance, 5);
  EXPECT_FALSE(c.constrained);
  e.PressAxisKey(SnappingBase::HorizontalOnly);
  c = ci::geometry::constrain_cursor(e, Pt(3, 4), Pt(1, 1));
  EXPECT_EQ(c.cursor, Pt(3, 1));
  EXPECT_EQ(c.direction, Pt(1, 0));
  EXPECT_DOUBLE_EQ(c.distance, 2);
  EXPECT_TRUE(c.constrained);
  c = ci::geometry::constrain_cursor(e, Pt(1, 4), Pt(1, 1));
  EXPECT_EQ(c.direction, Pt(0, 0)) << "no displacement, no direction";
}

// The cyclic editors' core over the lines graph and an areas graph: a lines
// node wins over a nearer feature of the own graph; the own graph is searched
// next; the earliest collected point within the tolerance closes an outline;
// with X held and nothing near the result is true on the horizontal through
// the anchor with the raw cursor as feature; a feature near the raw cursor is
// brought back onto the constraint line.
TEST(SnapToGraphs, LinesFirstThenOwnGraphThenCollectedPoints) {
  using ci::heat_conduction_2d::areas_graph_t;
  AxisEditor e;
  auto lines = make_project_lines_graph();
  areas_graph_t areas(Pt(64, 64), true);
  const SnapSwitches nodesOnly{false, true, false, false, false};
  Pt snapped, feature;
  auto snap = [&](Pt cursor, std::optional<Pt> anchor, const std::vector<Pt>& collected) {
    return ci::geometry::snap_to_graphs(e, *lines, areas, cursor, anchor, collected, cursor, snapped, feature, kSnapTol,
                                        kAngle, nodesOnly);
  };

  lines->AddNode(Pt(0.08, 0));
  areas.AddNode(Pt(0.01, 0));
  EXPECT_TRUE(snap(Pt(0, 0), std::nullopt, {}));
  EXPECT_EQ(snapped, Pt(0.08, 0));
  EXPECT_EQ(feature, Pt(0.08, 0));

  EXPECT_FALSE(snap(Pt(0, 5.03), std::nullopt, {}));
  areas.AddNode(Pt(0.02, 5));
  EXPECT_TRUE(snap(Pt(0, 5.03), std::nullopt, {}));
  EXPECT_EQ(snapped, Pt(0.02, 5));

  const std::vector<Pt> collected{Pt(10, 10), Pt(10.05, 10), Pt(12, 10)};
  EXPECT_TRUE(snap(Pt(10.04, 10.01), Pt(12, 10), collected));
  EXPECT_EQ(snapped, Pt(10, 10)) << "the earliest point within the tolerance";
  EXPECT_EQ(feature, Pt(10, 10));
  EXPECT_FALSE(snap(Pt(11, 11), Pt(12, 10), collected));
  EXPECT_EQ(snapped, Pt(11, 11));
  EXPECT_EQ(feature, Pt(11, 11));

  e.PressAxisKey(SnappingBase::HorizontalOnly);
  EXPECT_TRUE(snap(Pt(20, 21), Pt(18, 20), {Pt(20, 20.02)})) << "collected points do not count under a key";
  EXPECT_EQ(snapped, Pt(20, 20));
  EXPECT_EQ(feature, Pt(20, 21));

  lines->AddNode(Pt(25.02, 23));
  EXPECT_TRUE(snap(Pt(25, 23.01), Pt(18, 20), {}));
  EXPECT_EQ(feature, Pt(25.02, 23));
  EXPECT_EQ(snapped, Pt(25.02, 20));
}

}  // namespace
