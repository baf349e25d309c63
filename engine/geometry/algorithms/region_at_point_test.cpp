// Guards the region search and the fill built on it: the face around a
// point, its orientation, dangling lines, islands as holes, faces touching
// at a node, points outside or on the outline, and the fill replacing the
// areas that contained the point.
#include "engine/geometry/algorithms/region_at_point.h"

#include "engine/geometry/algorithms/arch_link_range.h"
#include "engine/geometry/algorithms/fill_region.h"
#include "engine/geometry/algorithms/test_graphs.h"
#include "engine/geometry/graph_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <set>
#include <vector>

namespace region_at_point_test {

using namespace ci::geometry::testing;
using Outline = std::list<P>;
using Holes = std::list<std::list<P>>;
using ci::geometry::find_region_at_point;

double signed_area(const std::list<P>& pts) {
  double s = 0;
  for (auto it = pts.begin(); it != pts.end(); ++it) {
    auto next = std::next(it) == pts.end() ? pts.begin() : std::next(it);
    s += it->x * next->y - next->x * it->y;
  }
  return 0.5 * s;
}

TEST(ArchLinkRange, IncomingFirstThenOutgoingAndEmptySets) {
  auto g = make_lines_graph();
  auto* c = g->AddNode(P(0, 0));
  auto* out1 = g->AddArch(c, g->AddNode(P(1, 0)));
  auto* in1 = g->AddArch(g->AddNode(P(0, 1)), c);
  auto* out2 = g->AddArch(c, g->AddNode(P(-1, 0)));
  std::vector<LinesGraph::Arch*> seen;
  ci::geometry::ArchLinkRange<LinesGraph::Arch> r(c->inArches, c->outArches);
  for (auto it = r.Begin(), end = r.End(); it != end;) seen.push_back(*it.PostIncrement());
  EXPECT_EQ(seen, (std::vector<LinesGraph::Arch*>{in1, out1, out2}));
  auto* lone = g->AddNode(P(5, 5));
  ci::geometry::ArchLinkRange<LinesGraph::Arch> empty(lone->inArches, lone->outArches);
  EXPECT_TRUE(empty.Begin() == empty.End());
  auto* onlyOut = g->AddNode(P(6, 6));
  g->AddArch(onlyOut, lone);
  ci::geometry::ArchLinkRange<LinesGraph::Arch> skipIn(onlyOut->inArches, onlyOut->outArches);
  EXPECT_EQ(std::distance(skipIn.begin(), skipIn.end()), 1);
}

// Stepping past the last arch must land exactly on End, whichever set holds
// it, or a walk would run off the node's sets; two in and three out give five.
TEST(ArchLinkRange, PostIncrementAtTheLastArchEqualsEnd) {
  auto g = make_lines_graph();
  auto* onlyIn = g->AddNode(P(0, 0));
  g->AddArch(g->AddNode(P(1, 0)), onlyIn);
  auto* lastIn = g->AddArch(g->AddNode(P(0, 1)), onlyIn);
  {
    ci::geometry::ArchLinkRange<LinesGraph::Arch> r(onlyIn->inArches, onlyIn->outArches);
    auto it = r.Begin();
    it.Increment();
    const auto before = it.PostIncrement();
    EXPECT_EQ(*before, lastIn);
    EXPECT_TRUE(it == r.End());
  }
  auto* mixed = g->AddNode(P(5, 5));
  std::vector<LinesGraph::Arch*> ins, outs;
  for (int i = 0; i < 2; ++i) ins.push_back(g->AddArch(g->AddNode(P(6, 5 + i)), mixed));
  for (int i = 0; i < 3; ++i) outs.push_back(g->AddArch(mixed, g->AddNode(P(4, 5 + i))));
  ci::geometry::ArchLinkRange<LinesGraph::Arch> r(mixed->inArches, mixed->outArches);
  std::vector<LinesGraph::Arch*> seen;
  auto it = r.Begin();
  for (int i = 0; i < 5; ++i) {
    ASSERT_FALSE(it == r.End());
    seen.push_back(*it.PostIncrement());
  }
  EXPECT_TRUE(it == r.End());
  EXPECT_EQ(std::vector<LinesGraph::Arch*>(seen.begin(), seen.begin() + 2), ins);
  EXPECT_EQ(std::vector<LinesGraph::Arch*>(seen.begin() + 2, seen.end()), outs);
}

TEST(RegionAtPoint, SquareIsFoundCounterClockwiseFromInsideOnly) {
  auto g = make_lines_graph();
  Outline outline;
  Holes holes;
  EXPECT_FALSE(find_region_at_point(*g, P(1, 1), outline, holes));  // empty graph
  add_polygon(*g, {P(0, 0), P(0, 4), P(4, 4), P(4, 0)});  // drawn clockwise
  ASSERT_TRUE(find_region_at_point(*g, P(1, 1), outline, holes));
  EXPECT_EQ(outline.size(), 4u);
  EXPECT_DOUBLE_EQ(signed_area(outline), 16.0);
  EXPECT_TRUE(holes.empty());
  EXPECT_FALSE(find_region_at_point(*g, P(5, 1), outline, holes));
  EXPECT_TRUE(outline.empty());
  EXPECT_FALSE(find_region_at_point(*g, P(2, 0), outline, holes));  // on the outline
}

TEST(RegionAtPoint, DanglingLineDoesNotSplitTheFace) {
  auto g = make_lines_graph();
  add_polygon(*g, {P(0, 0), P(4, 0), P(4, 2), P(4, 4), P(0, 4)});
  add_line(*g, P(4, 2), P(2, 2));  // from a node of the right side into the face
  Outline outline;
  Holes holes;
  ASSERT_TRUE(find_region_at_point(*g, P(1, 1), outline, holes));
  EXPECT_DOUBLE_EQ(signed_area(outline), 16.0);
  EXPECT_EQ(outline.size(), 5u);  // the node where the line starts stays a vertex
  ASSERT_TRUE(find_region_at_point(*g, P(3, 3), outline, holes));
  EXPECT_DOUBLE_EQ(signed_area(outline), 16.0);
}

TEST(RegionAtPoint, IslandsBecomeClockwiseHolesAndNestedIslandsAreDropped) {
  auto g = make_lines_graph(32);
  add_rect(*g, 0, 0, 10, 10);
  add_rect(*g, 2, 2, 6, 6);
  add_rect(*g, 3, 3, 4, 4);   // inside the island: not a hole of the outer face
  add_rect(*g, 7, 7, 8, 9);
  Outline outline;
  Holes holes;
  ASSERT_TRUE(find_region_at_point(*g, P(1, 1), outline, holes));
  EXPECT_DOUBLE_EQ(signed_area(outline), 100.0);
  ASSERT_EQ(holes.size(), 2u);
  std::multiset<double> areas;
  for (const auto& h : holes) areas.insert(signed_area(h));
  EXPECT_EQ(areas, (std::multiset<double>{-16.0, -2.0}));
  // Inside the island, the island is the face and the small square its hole.
  ASSERT_TRUE(find_region_at_point(*g, P(2.5, 2.5), outline, holes));
  EXPECT_DOUBLE_EQ(signed_area(outline), 16.0);
  ASSERT_EQ(holes.size(), 1u);
  EXPECT_DOUBLE_EQ(signed_area(holes.front()), -1.0);
}

TEST(RegionAtPoint, FacesTouchingAtOneNodeAreSeparated) {
  auto g = make_lines_graph();
  add_polygon(*g, {P(0, 0), P(2, 0), P(2, 2), P(0, 2)});
  add_polygon(*g, {P(2, 2), P(4, 2), P(4, 4), P(2, 4)});
  Outline outline;
  Holes holes;
  ASSERT_TRUE(find_region_at_point(*g, P(3, 3), outline, holes));
  EXPECT_DOUBLE_EQ(signed_area(outline), 4.0);
  EXPECT_TRUE(holes.empty());
}

TEST(RegionAtPoint, SharedEdgeSeparatesNeighbours) {
  auto g = make_lines_graph();
  add_rect(*g, 0, 0, 2, 2);
  add_rect(*g, 2, 0, 5, 2);
  Outline outline;
  Holes holes;
  ASSERT_TRUE(find_region_at_point(*g, P(4, 1), outline, holes));
  EXPECT_DOUBLE_EQ(signed_area(outline), 6.0);
  ASSERT_TRUE(find_region_at_point(*g, P(1, 1), outline, holes));
  EXPECT_DOUBLE_EQ(signed_area(outline), 4.0);
}

using ci::heat_conduction_2d::areas_graph_t;
using ci::heat_conduction_2d::Material;

Material material(const wchar_t* name) {
  Material m;
  m.name = name;
  return m;
}

TEST(FillRegion, FillReplacesTheContainingAreaAndAttachesHoles) {
  auto g = make_lines_graph(32);
  add_rect(*g, 0, 0, 10, 10);
  areas_graph_t areas(P(32, 32), true);
  auto* first = ci::geometry::fill_region_at_point(*g, areas, P(1, 1), material(L"a"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, L"a");
  EXPECT_EQ(areas.cycles.size(), 1u);

  // A closed shape drawn inside: filling outside it replaces the old area
  // and the shape becomes a hole of the new one.
  add_rect(*g, 4, 4, 6, 6);
  int told = 0;
  auto* second = ci::geometry::fill_region_at_point(*g, areas, P(1, 1), material(L"b"),
                                                    [&](const areas_graph_t::CycleSet& s) { told = int(s.size()); });
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(second->name, L"b");
  ASSERT_EQ(second->holes.size(), 1u);
  EXPECT_EQ(second->holes.front()->parent, second);
  EXPECT_EQ(areas.cycles.size(), 2u);

  // Nothing closed at the point: nothing changes.
  EXPECT_EQ(ci::geometry::fill_region_at_point(*g, areas, P(20, 20), material(L"c")), nullptr);
  EXPECT_EQ(areas.cycles.size(), 2u);
}

}  // namespace region_at_point_test
namespace region_at_point_test {
TEST(RegionAtPoint, FreeLineInsideTheFaceIsNoWall) {
  auto g = make_lines_graph();
  add_rect(*g, 0, 0, 4, 4);
  add_line(*g, P(3.5, 2), P(2, 2));
  Outline outline;
  Holes holes;
  ASSERT_TRUE(find_region_at_point(*g, P(3, 3), outline, holes));
  EXPECT_DOUBLE_EQ(signed_area(outline), 16.0);
  EXPECT_TRUE(holes.empty());
}
}  // namespace region_at_point_test

namespace region_at_point_test {

// Candidates at one distance are all tried, by a rule of the graph: the
// arches the point projects onto (by index), then the nodes' arches (by
// node index). With the point at the centre of a square all four sides tie,
// so the walk (and the outline's first point) starts from the side added
// first.
TEST(RegionAtPoint, TiedCandidatesAreTriedArchesFirstInIndexOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<P, P>> sides;  // in the order they are added
    P first;                             // the outline's first point
  };
  const std::vector<Case> cases = {
      {"bottom side first",
       {{P(0, 0), P(2, 0)}, {P(2, 0), P(2, 2)}, {P(2, 2), P(0, 2)}, {P(0, 2), P(0, 0)}},
       P(0, 0)},
      {"right side first",
       {{P(2, 0), P(2, 2)}, {P(2, 2), P(0, 2)}, {P(0, 2), P(0, 0)}, {P(0, 0), P(2, 0)}},
       P(2, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = make_lines_graph();
    for (const auto& [a, b] : c.sides) add_line(*g, a, b);
    Outline fast, reference;
    Holes fastHoles, referenceHoles;
    ASSERT_TRUE(find_region_at_point(*g, P(1, 1), fast, fastHoles));
    ASSERT_TRUE(ci::geometry::find_region_at_point_reference(*g, P(1, 1), reference, referenceHoles));
    EXPECT_EQ(fast.front(), c.first);
    EXPECT_EQ(reference, fast);
    EXPECT_GT(signed_area(fast), 0);
  }
}

// The smallest drawing of a generated strip at a cut end where a layer line
// ends at the middle: the strip's seed (its centre) lies as far from the
// strip's outer side and from both halves of its inner side as from the
// node where the layer line starts. That node's candidate is the layer line,
// whose walk goes round a layer; kept alone under the shared distance (a
// map keyed by distance), it left the seed in no region and the cut end
// without its strip. Every order of drawing, both searches.
TEST(RegionAtPoint, StripSeedAsFarFromItsSidesAsFromANodeFindsTheStrip) {
  const std::vector<std::pair<P, P>> strip = {
      {P(0, 0), P(1, 0)}, {P(1, 0), P(1, 2)}, {P(1, 2), P(1, 4)}, {P(1, 4), P(0, 4)}, {P(0, 4), P(0, 0)}};
  const std::vector<std::pair<P, P>> wall = {
      {P(1, 0), P(3, 0)}, {P(3, 0), P(3, 2)}, {P(3, 2), P(3, 4)}, {P(3, 4), P(1, 4)}, {P(1, 2), P(3, 2)}};
  struct Order {
    const char* name;
    bool stripFirst;
    bool reversed;
  };
  for (const Order& o : {Order{"strip first", true, false}, Order{"wall first", false, false},
                         Order{"strip first, lines reversed", true, true}, Order{"wall first, lines reversed", false, true}}) {
    SCOPED_TRACE(o.name);
    auto g = make_lines_graph();
    auto draw = [&](const std::vector<std::pair<P, P>>& lines) {
      for (const auto& [a, b] : lines) o.reversed ? add_line(*g, b, a) : add_line(*g, a, b);
    };
    draw(o.stripFirst ? strip : wall);
    draw(o.stripFirst ? wall : strip);
    for (const bool reference : {false, true}) {
      SCOPED_TRACE(reference ? "whole-graph search" : "indexed search");
      Outline outline;
      Holes holes;
      const bool found = reference ? ci::geometry::find_region_at_point_reference(*g, P(0.5, 2), outline, holes)
                                   : find_region_at_point(*g, P(0.5, 2), outline, holes);
      ASSERT_TRUE(found);
      EXPECT_DOUBLE_EQ(signed_area(outline), 4.0);
      EXPECT_TRUE(holes.empty());
      for (const P& q : outline) EXPECT_LE(q.x, 1.0);
    }
  }
}


// The same figure turned and moved as a drawing is: the seed is the centre
// of the turned strip (half of its turned corners' sum, as the generated
// strips place it), on the layer line's own line and as far from that
// line's node as from the strip's sides within rounding. Which of the tied
// starts comes first is up to that rounding; the node's start leaves the
// node towards p's side, so every angle finds the strip.
TEST(RegionAtPoint, TurnedStripSeedOnTheLineOfALayerFindsTheStrip) {
  const std::vector<std::pair<P, P>> lines = {
      {P(0, 0), P(1, 0)}, {P(1, 0), P(1, 2)}, {P(1, 2), P(1, 4)}, {P(1, 4), P(0, 4)}, {P(0, 4), P(0, 0)},
      {P(1, 0), P(3, 0)}, {P(3, 0), P(3, 2)}, {P(3, 2), P(3, 4)}, {P(3, 4), P(1, 4)}, {P(1, 2), P(3, 2)}};
  for (const P offset : {P(0, 0), P(37.5, -21.825)})
    for (int tenths = 1; tenths < 3600; tenths += 37) {
      const double a = tenths * 3.14159265358979323846 / 1800, c = std::cos(a), s = std::sin(a);
      auto place = [&](P q) { return P(0.1 * (c * q.x - s * q.y) + offset.x, 0.1 * (s * q.x + c * q.y) + offset.y); };
      SCOPED_TRACE(testing::Message() << "turned by " << tenths / 10.0 << " degrees, moved by (" << offset.x << ", "
                                      << offset.y << ")");
      auto g = make_lines_graph(200);
      for (const auto& [from, to] : lines) add_line(*g, place(from), place(to));
      const P c1 = place(P(0, 0)), c3 = place(P(1, 4));
      const P seed((c1.x + c3.x) / 2, (c1.y + c3.y) / 2);
      for (const bool reference : {false, true}) {
        Outline outline;
        Holes holes;
        const bool found = reference ? ci::geometry::find_region_at_point_reference(*g, seed, outline, holes)
                                     : find_region_at_point(*g, seed, outline, holes);
        ASSERT_TRUE(found) << (reference ? "whole-graph search" : "indexed search");
        EXPECT_NEAR(signed_area(outline), 0.04, 1e-12);
        EXPECT_EQ(outline.size(), 5u);
      }
    }
}

// The cut end of a wall of two 84 mm layers, 400 mm across, as the drawing
// held it turned by 348.7 degrees: the seed of the strip below it was found
// in no region (the node at the middle of the cut end came first, with the
// layer line for its start) and a run was refused.
TEST(RegionAtPoint, StripOfAWallTurnedBy348Point7DegreesIsFound) {
  const std::vector<P> nodes = {
      P(1.3877787807814457e-17, 0), P(0.082371633745725453, -0.01645946396636494),
      P(0.1607500335855585, 0.37578641101328003), P(0.078378399839832996, 0.39224587497964497),
      P(0.16474326749145091, -0.03291892793272988), P(0.24312166733128393, 0.35932694704691509),
      P(0.15690542750746764, -0.072143515430694388), P(-0.0078378399839833055, -0.039224587497964501),
      P(0.25095950731526728, 0.39855153454487963), P(0.086216239823816349, 0.43147046247760951)};
  const int arches[][2] = {{1, 4}, {9, 3}, {8, 9}, {3, 0}, {5, 8}, {4, 5}, {7, 0},
                           {2, 1}, {0, 1}, {4, 6}, {6, 7}, {3, 2}, {2, 5}};
  auto g = make_lines_graph();
  for (const auto& a : arches) add_line(*g, nodes[a[0]], nodes[a[1]]);
  const P seed(0.078452713753733819, -0.036071757715347194);
  for (const bool reference : {false, true}) {
    SCOPED_TRACE(reference ? "whole-graph search" : "indexed search");
    Outline outline;
    Holes holes;
    const bool found = reference ? ci::geometry::find_region_at_point_reference(*g, seed, outline, holes)
                                 : find_region_at_point(*g, seed, outline, holes);
    ASSERT_TRUE(found);
    EXPECT_EQ(std::set<P>(outline.begin(), outline.end()),
              (std::set<P>{nodes[0], nodes[1], nodes[4], nodes[6], nodes[7]}));
  }
}


// The orientation the searches take sides by: exact where the rounded cross
// product gives the wrong sign or none (points a rounding off the line of
// two others), the same under a cyclic turn of its arguments and opposite
// under a swap. Signs worked out in rational arithmetic.
TEST(ExactOrientation, NearlyCollinearPointsGetTheirTrueSide) {
  struct Case {
    P p, q, r;
    int sign;
  };
  const Case cases[] = {
      {P(0, 0), P(1, 0), P(0, 1), 1},
      {P(0, 0), P(0, 1), P(1, 0), -1},
      {P(0, 0), P(1, 1), P(3, 3), 0},
      {P(0.1, 0.3), P(9.023673515945926, -4.982814721439988), P(37.6, -21.9), 1},
      {P(0.1, 0.3), P(20.508595948598195, -11.78188880157013), P(37.6, -21.9), -1},
      {P(0.1, 0.3), P(13.973318745552971, -7.9130046973673585), P(37.6, -21.9), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.q.x << ", " << c.q.y << ")");
    EXPECT_EQ(ci::geometry::exact_orientation(c.p, c.q, c.r), c.sign);
    EXPECT_EQ(ci::geometry::exact_orientation(c.q, c.r, c.p), c.sign);
    EXPECT_EQ(ci::geometry::exact_orientation(c.q, c.p, c.r), -c.sign);
  }
}

}  // namespace region_at_point_test
