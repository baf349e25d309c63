// Guards the plane graph's set-up, node look-up window, overlap rule, box
// queries, cached bounds, pool lifetime and assignment between graphs.
#include "engine/geometry/graph2d.h"

#include "engine/geometry/base_vertex.h"
#include "engine/geometry/segment2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <list>
#include <string>
#include <vector>

namespace graph2d_test {

using P = ci::math::vec2<double>;
using Seg = ci::geometry::Segment2D<double, P>;
using Vertex = ci::heat_conduction_2d::BaseVertex<P>;
using LinesGraph = ci::geometry::Graph2D<Vertex, Seg>;

// Arch payloads standing in for the material-carrying ones: the destination
// converts from the source with a fresh id, as the boundary segments do.
struct SrcSeg : Seg {
  int material = 0;
};
struct DstSeg : Seg {
  int material = 0;
  int boundaryID = -1;
  DstSeg() = default;
  explicit DstSeg(const SrcSeg& s) : Seg(s), material(s.material) {}
};

// Vertex payload that counts live objects, to see when pools release them.
struct CountingVertex : Vertex {
  static inline int alive = 0;
  CountingVertex() { ++alive; }
  CountingVertex(const CountingVertex& o) : Vertex(o) { ++alive; }
  CountingVertex& operator=(const CountingVertex&) = default;
  ~CountingVertex() override { --alive; }
};

}  // namespace graph2d_test

template <>
struct ci::geometry::graph_arch_conversion<graph2d_test::DstSeg, graph2d_test::SrcSeg> : std::true_type {};

namespace graph2d_test {

using SrcGraph = ci::geometry::Graph2D<Vertex, SrcSeg>;
using DstGraph = ci::geometry::Graph2D<Vertex, DstSeg>;

TEST(Graph2D, NotInitialisedGivesNullAndNoBounds) {
  LinesGraph g(true, true);
  EXPECT_FALSE(g.initialised);
  EXPECT_EQ(g.AddNode({0, 0}), nullptr);
  EXPECT_EQ(g.AddArch(nullptr, nullptr), nullptr);
  P mn(7, 7), mx(8, 8);
  EXPECT_FALSE(g.GetBounds(mn, mx, true));
  EXPECT_EQ(mn, P(7, 7));
  EXPECT_EQ(mx, P(8, 8));
  std::vector<LinesGraph::Node*> found;
  g.GetNodesInBox({-1, -1}, {1, 1}, found);
  EXPECT_TRUE(found.empty());
  g.Clear();  // harmless
  EXPECT_FALSE(g.initialised);

  g.Init({1, 1}, false, true);
  EXPECT_FALSE(g.GetBounds(mn, mx, true));
  EXPECT_EQ(mn, P(DBL_MAX, DBL_MAX));
  EXPECT_EQ(mx, P(-DBL_MAX, -DBL_MAX));
  EXPECT_NE(g.parameterMap, nullptr);
}

TEST(Graph2D, AddNodeLookUpWindowIncludesItsBounds) {
  LinesGraph g({1, 1}, false, true);
  bool existed = true;
  LinesGraph::Node* a = g.AddNode({1, 1}, true, 0.5, &existed);  // empty graph: always new
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(existed);
  EXPECT_EQ(a->index, 0u);

  P mn, mx;
  g.GetBounds(mn, mx, true);
  EXPECT_EQ(g.AddNode({1.5, 0.5}, true, 0.5, &existed), a);  // both differences equal the tolerance
  EXPECT_TRUE(existed);
  EXPECT_EQ(g.nodes.size(), 1u);
  P mn2, mx2;
  g.GetBounds(mn2, mx2, true);
  EXPECT_EQ(mn2, mn);
  EXPECT_EQ(mx2, mx);

  LinesGraph::Node* b = g.AddNode({1.25, 1.75}, true, 0.5, &existed);  // x within, y not
  EXPECT_NE(b, a);
  EXPECT_FALSE(existed);
  EXPECT_EQ(g.nodes.size(), 2u);
  EXPECT_EQ(b->index, 1u);
  EXPECT_EQ(g.nodeIndices.at(b), 1u);

  // Without look-up a coincident node is a new node.
  EXPECT_NE(g.AddNode({1, 1}), a);
  EXPECT_EQ(g.nodes.size(), 3u);
}

TEST(Graph2D, AddNodeLookUpTakesFirstOfWalkNotNearest) {
  LinesGraph g({1, 1}, false, true);
  LinesGraph::Node* first = g.AddNode({0.10, 0.10});
  LinesGraph::Node* nearer = g.AddNode({0.15, 0.15});
  bool existed = false;
  EXPECT_EQ(g.AddNode({0.16, 0.16}, true, 0.1, &existed), first);
  EXPECT_TRUE(existed);
  EXPECT_NE(first, nearer);
}

// However far from the first node, a finite position gets its node (the
// index grows to it); only one no index reaches, a non-finite one, is
// refused.
TEST(Graph2D, NodeFarAwayIsAddedAndANonFiniteOneRefused) {
  LinesGraph g({1, 1}, false, true);
  ASSERT_NE(g.AddNode({0, 0}), nullptr);
  EXPECT_NE(g.AddNode({1e6, 0}), nullptr);
  EXPECT_EQ(g.AddNode({HUGE_VAL, 0}), nullptr);
  EXPECT_EQ(g.nodes.size(), 2u);
  LinesGraph far({2, 2}, false, true);
  EXPECT_NE(far.AddNode({1000, 1000}), nullptr) << "the first node, 1 km from a root at the origin";
}

TEST(Graph2D, OverlapRuleCountsOnlyTheSameDirection) {
  for (bool overlap : {false, true}) {
    SCOPED_TRACE(overlap);
    LinesGraph g({1, 1}, overlap, true);
    auto* a = g.AddNode({0, 0});
    auto* b = g.AddNode({2, 0});
    auto* ab = g.AddArch(a, b);
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->startNode, a);
    EXPECT_EQ(ab->endNode, b);
    EXPECT_EQ(ab->length, 2);
    EXPECT_EQ(ab->v2, P(2, 0));
    EXPECT_TRUE(a->outArches.contains(ab));
    EXPECT_TRUE(b->inArches.contains(ab));
    auto* again = g.AddArch(a, b);
    EXPECT_EQ(again == ab, !overlap);
    EXPECT_EQ(g.arches.size(), overlap ? 2u : 1u);
    auto* ba = g.AddArch(b, a);
    EXPECT_NE(ba, ab);
    EXPECT_EQ(ba->index, g.arches.size() - 1);

    EXPECT_EQ(LinesGraph::FindArch(a, b, true), ab);
    EXPECT_EQ(LinesGraph::FindArch(b, a, true), ba);
  }
}

TEST(Graph2D, FindArchFallsBackToReverseUnlessDirected) {
  LinesGraph g({1, 1}, false, true);
  auto* a = g.AddNode({0, 0});
  auto* b = g.AddNode({1, 0});
  auto* c = g.AddNode({2, 0});
  auto* ba = g.AddArch(b, a);
  EXPECT_EQ(LinesGraph::FindArch(a, b, false), ba);
  EXPECT_EQ(LinesGraph::FindArch(a, b, true), nullptr);
  EXPECT_EQ(LinesGraph::FindArch(a, c, false), nullptr);
}

TEST(Graph2D, BoxQueriesAreClosedAndAppend) {
  LinesGraph g({1, 1}, false, true);
  auto* a = g.AddNode({0, 0});
  auto* b = g.AddNode({1, 1});
  auto* c = g.AddNode({3, 0});
  auto* ab = g.AddArch(a, b);
  auto* bc = g.AddArch(b, c);
  std::list<LinesGraph::Node*> nodes{nullptr};
  g.GetNodesInBox({0, 0}, {1, 1}, nodes);
  EXPECT_EQ(nodes, (std::list<LinesGraph::Node*>{nullptr, a, b}));

  std::vector<LinesGraph::Arch*> inside, crossing;
  g.GetArchesInBox({0, 0}, {1, 1}, inside, false);
  g.GetArchesInBox({0, 0}, {1, 1}, crossing, true);
  EXPECT_EQ(inside, (std::vector<LinesGraph::Arch*>{ab}));
  std::sort(crossing.begin(), crossing.end());
  std::vector<LinesGraph::Arch*> both{ab, bc};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(crossing, both);  // bc touches the box at (1, 1)
}

TEST(Graph2D, BoundsGrowUntilMarkedDirty) {
  LinesGraph g({1, 1}, false, true);
  auto* a = g.AddNode({-1, 2});
  g.AddNode({3, -4});
  P mn, mx;
  EXPECT_FALSE(g.GetBounds(mn, mx, true));  // cached, exact already
  EXPECT_EQ(mn, P(-1, -4));
  EXPECT_EQ(mx, P(3, 2));

  a->position = {0, 0};  // moved inward by hand: the cache keeps the old box
  g.nodeQuadtree->Update(a);
  g.GetBounds(mn, mx, true);
  EXPECT_EQ(mn, P(-1, -4));

  g.boundsDirty = true;
  EXPECT_TRUE(g.GetBounds(mn, mx, true));
  EXPECT_EQ(mn, P(0, -4));
  EXPECT_EQ(mx, P(3, 0));

  g.boundsDirty = true;
  P cmn, cmx;
  EXPECT_TRUE(g.GetBounds(cmn, cmx, false));
  EXPECT_LE(cmn.x, mn.x);
  EXPECT_LE(cmn.y, mn.y);
  EXPECT_GE(cmx.x, mx.x);
  EXPECT_GE(cmx.y, mx.y);
}

TEST(Graph2D, ClearDestroysEveryPooledObjectAndKeepsSettings) {
  using CountingGraph = ci::geometry::Graph2D<CountingVertex, Seg>;
  CountingVertex::alive = 0;
  {
    CountingGraph g({2, 3}, true, false);
    (*g.parameterMap)["k"] = 1;
    for (int i = 0; i < 5; ++i) g.AddNode({double(i), 0});
    EXPECT_EQ(CountingVertex::alive, 5);
    g.Clear();
    EXPECT_EQ(CountingVertex::alive, 0);
    EXPECT_TRUE(g.initialised);
    EXPECT_TRUE(g.nodes.empty());
    EXPECT_TRUE(g.parameterMap->empty());
    EXPECT_EQ(g.startSize, P(2, 3));
    EXPECT_TRUE(g.allowArchesOverlap);
    EXPECT_FALSE(g.dynamicQuadtrees);
    EXPECT_NE(g.AddNode({0, 0}), nullptr);
    EXPECT_EQ(CountingVertex::alive, 1);
  }
  EXPECT_EQ(CountingVertex::alive, 0);
}

void ExpectSameStructure(const LinesGraph& a, const LinesGraph& b) {
  ASSERT_EQ(a.nodes.size(), b.nodes.size());
  ASSERT_EQ(a.arches.size(), b.arches.size());
  for (size_t i = 0; i < a.nodes.size(); ++i) {
    EXPECT_EQ(a.nodes[i]->position, b.nodes[i]->position);
    EXPECT_EQ(b.nodes[i]->index, i);
    EXPECT_EQ(b.nodeIndices.at(b.nodes[i]), i);
  }
  for (size_t i = 0; i < a.arches.size(); ++i) {
    EXPECT_EQ(a.arches[i]->startNode->index, b.arches[i]->startNode->index);
    EXPECT_EQ(a.arches[i]->endNode->index, b.arches[i]->endNode->index);
    EXPECT_EQ(a.arches[i]->v1, b.arches[i]->v1);
    EXPECT_EQ(a.arches[i]->length, b.arches[i]->length);
    EXPECT_EQ(b.arches[i]->index, i);
    EXPECT_EQ(b.archIndices.at(b.arches[i]), i);
  }
}

TEST(Graph2D, AssignmentCopiesIndicesAndKeepsTargetFlags) {
  LinesGraph src({0.5, 0.5}, true, true);
  (*src.parameterMap)["name"] = std::string("lines");
  auto* a = src.AddNode({0, 0});
  auto* b = src.AddNode({1, 0});
  auto* c = src.AddNode({1, 1});
  src.AddArch(c, a);  // arch order differs from node order
  src.AddArch(a, b);
  auto* bc = src.AddArch(b, c);
  src.AddArch(b, c);  // overlapping arch, copied although the target forbids overlaps
  a->userData = reinterpret_cast<void*>(1);
  bc->userData = reinterpret_cast<void*>(2);

  LinesGraph dst({9, 9}, false, false);
  dst.AddNode({100, 100});
  dst = src;
  EXPECT_TRUE(dst.initialised);
  EXPECT_FALSE(dst.allowArchesOverlap);
  EXPECT_FALSE(dst.dynamicQuadtrees);
  EXPECT_EQ(dst.startSize, P(0.5, 0.5));
  EXPECT_NE(dst.parameterMap, src.parameterMap);
  EXPECT_EQ(boost::any_cast<std::string>(dst.parameterMap->at("name")), "lines");
  ExpectSameStructure(src, dst);
  EXPECT_EQ(dst.nodes[0]->userData, nullptr);
  EXPECT_EQ(dst.arches[bc->index]->userData, reinterpret_cast<void*>(2));
  EXPECT_NE(dst.nodes[0], src.nodes[0]);
  P mn, mx;
  dst.GetBounds(mn, mx, true);
  EXPECT_EQ(mn, P(0, 0));
  EXPECT_EQ(mx, P(1, 1));
  std::vector<LinesGraph::Node*> inBox;
  dst.GetNodesInBox({-1, -1}, {2, 2}, inBox);
  EXPECT_EQ(inBox.size(), 3u);

  LinesGraph empty(true, true);
  dst = empty;
  EXPECT_FALSE(dst.initialised);
  EXPECT_TRUE(dst.nodes.empty());
  EXPECT_EQ(dst.AddNode({0, 0}), nullptr);

  dst = src;
  dst = dst;  // self-assignment leaves the graph intact
  ExpectSameStructure(src, dst);
}

TEST(Graph2D, AssignmentWithSharedParameterMapKeepsIt) {
  LinesGraph src({1, 1}, true, true), dst({1, 1}, true, true);
  (*src.parameterMap)["k"] = 3;
  dst.parameterMap = src.parameterMap;
  dst = src;
  EXPECT_EQ(src.parameterMap->count("k"), 1u);
  EXPECT_EQ(dst.parameterMap, src.parameterMap);
}

TEST(Graph2D, ConvertingAssignmentMakesFreshPayloads) {
  SrcGraph src({1, 1}, false, true);
  auto* a = src.AddNode({0, 0});
  auto* b = src.AddNode({1, 0});
  auto* ab = src.AddArch(a, b);
  ab->material = 7;
  ab->userData = reinterpret_cast<void*>(5);
  DstGraph dst(true, true);
  dst = src;
  ASSERT_EQ(dst.arches.size(), 1u);
  EXPECT_EQ(dst.arches[0]->material, 7);
  EXPECT_EQ(dst.arches[0]->boundaryID, -1);
  EXPECT_EQ(dst.arches[0]->userData, nullptr);
  EXPECT_EQ(dst.arches[0]->length, 1);
  static_assert(!std::is_assignable_v<SrcGraph&, const DstGraph&>);
  static_assert(!std::is_assignable_v<LinesGraph&, const SrcGraph&>);
}

}  // namespace graph2d_test
