// Guards the boundary graph: arch splits keep paths closed and records
// paired by side of the new node, refused distances change nothing, and the
// constructions and assignments keep the cycle quadtree they were built with.
#include "engine/geometry/graph_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace graph2d_boundary_test {

using P = ci::math::vec2<double>;
using ci::heat_conduction_2d::areas_graph_t;
using ci::heat_conduction_2d::boundary_graph_t;
using Arch = boundary_graph_t::Arch;
using Node = boundary_graph_t::Node;
using Cycle = boundary_graph_t::Cycle;

// Corners in path order with the first not repeated, since AddCycle closes the loop itself. Two
// squares side by side therefore run their common edge in opposite directions.
std::vector<P> Square(double x0, double y0, double s) {
  return {P(x0, y0), P(x0 + s, y0), P(x0 + s, y0 + s), P(x0, y0 + s)};
}

// Direction matters: on a shared edge each side's arch is found through its own cycle, and asking
// for the reverse direction gives null.
Arch* FindArch(const Cycle* c, P from, P to) {
  for (Arch* a : c->path)
    if (a->startNode->position == from && a->endNode->position == to) return a;
  return nullptr;
}

TEST(SplitArch, RefusesDistancesAtTheEnds) {
  boundary_graph_t g(P(8, 8), false);
  Cycle* c = g.AddCycle(Square(0, 0, 2));
  Arch* a = FindArch(c, P(0, 0), P(2, 0));
  ASSERT_NE(a, nullptr);
  // 1e-17 is a distinct positive value, so it needs more than a comparison with zero to be
  // refused; 2.0 - 1e-17 rounds to exactly 2.0 in double.
  for (double t : {0.0, 2.0, 1e-17, 2.0 - 1e-17, -1.0, 3.0}) EXPECT_EQ(g.SplitArch(a, t), nullptr) << t;
  EXPECT_EQ(g.arches.size(), 4u);
  EXPECT_EQ(g.nodes.size(), 4u);
}

TEST(SplitArch, OuterEdge) {
  boundary_graph_t g(P(8, 8), false);
  Cycle* c = g.AddCycle(Square(0, 0, 2));
  Arch* a = FindArch(c, P(0, 0), P(2, 0));
  a->boundaryID = 4;
  // Kept to compare addresses after the split. Records are not destroyed one by one, so the
  // address cannot come back for a new record.
  auto* oldRec = g.archAdjacencyMap.at(a->index);
  Arch* made = nullptr;
  // The argument is a distance from the start node, not a fraction: 0.5 on this edge of length 2
  // gives x = 0.5, where a fraction would give 1.
  Node* n = g.SplitArch(a, 0.5, &made);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->position, P(0.5, 0));
  EXPECT_EQ(g.nodes.size(), 5u);
  EXPECT_EQ(g.arches.size(), 5u);
  ASSERT_EQ(c->path.size(), 5u);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(a->endNode, n);
  EXPECT_EQ(a->v2, P(0.5, 0)) << "the segment follows the node";
  EXPECT_EQ(made->startNode, n);
  EXPECT_EQ(made->endNode->position, P(2, 0));
  EXPECT_EQ(made->boundaryID, -1) << "the new half has a default payload";
  // The new half must directly follow the old one, or the path would no longer run end to start.
  EXPECT_EQ(*std::next(std::find(c->path.begin(), c->path.end(), a)), made);
  auto* r1 = g.archAdjacencyMap.at(a->index);
  auto* r2 = g.archAdjacencyMap.at(made->index);
  EXPECT_NE(r1, oldRec);
  EXPECT_NE(r1, r2);
  EXPECT_EQ(r1->pairs.size(), 1u);
  EXPECT_EQ(r2->pairs.size(), 1u);
  EXPECT_EQ(r2->pairs.front().second, made);
}

TEST(SplitArch, SharedEdgeSplitsBothSides) {
  boundary_graph_t g(P(8, 8), false);
  Cycle* left = g.AddCycle(Square(0, 0, 1));
  Cycle* right = g.AddCycle(Square(1, 0, 1));
  Arch* pq = FindArch(left, P(1, 0), P(1, 1));
  Arch* qp = FindArch(right, P(1, 1), P(1, 0));
  ASSERT_TRUE(pq && qp);
  // AddCycle reuses the nodes at (1,0) and (1,1), and the second arch joins the record of the
  // first whatever its direction.
  ASSERT_EQ(g.archAdjacencyMap.at(pq->index), g.archAdjacencyMap.at(qp->index));
  Arch* made = nullptr;
  // Measured from p = (1,0), so n lies 0.25 along pq but 0.75 along qp.
  Node* n = g.SplitArch(pq, 0.25, &made);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->position, P(1, 0.25));
  // Two squares have 8 arches, and each side of the shared edge gains one.
  EXPECT_EQ(g.arches.size(), 10u);
  // p->q became p->n + n->q; q->p became q->n + n->p.
  Arch* nq = FindArch(left, P(1, 0.25), P(1, 1));
  Arch* np = FindArch(right, P(1, 0.25), P(1, 0));
  ASSERT_TRUE(nq && np);
  EXPECT_EQ(pq->endNode, n);
  EXPECT_EQ(qp->endNode, n);
  // The left cycle was added first, so the right cycle's pair comes last in the record.
  EXPECT_EQ(made, np) << "the arch made for the record's last pair";
  auto* first = g.archAdjacencyMap.at(pq->index);
  auto* second = g.archAdjacencyMap.at(nq->index);
  // A kept arch is paired with a new one: pq and qp now meet only at n, so leaving them in one
  // record would join halves that are not neighbours.
  EXPECT_EQ(g.archAdjacencyMap.at(np->index), first) << "halves between p and n";
  EXPECT_EQ(g.archAdjacencyMap.at(qp->index), second) << "halves between n and q";
  EXPECT_EQ(first->pairs.size(), 2u);
  EXPECT_EQ(second->pairs.size(), 2u);
  EXPECT_EQ(left->path.size(), 5u);
  EXPECT_EQ(right->path.size(), 5u);
  EXPECT_EQ(*std::next(std::find(left->path.begin(), left->path.end(), pq)), nq);
  // qp closed the right path as its last arch, so here the new half goes at the very end of the
  // list.
  EXPECT_EQ(*std::next(std::find(right->path.begin(), right->path.end(), qp)), np);
  // Neighbours across the edge are found as before.
  for (Arch* a : {pq, nq, qp, np}) {
    const auto& pairs = g.archAdjacencyMap.at(a->index)->pairs;
    for (const auto& [c, b] : pairs) {
      if (b != a) {
        // The search finds a's own pair, whose cycle must differ from the other pair's: for pq in
        // left, np must be listed under right.
        EXPECT_NE(c, std::find_if(pairs.begin(), pairs.end(), [&](auto& pr) { return pr.second == a; })->first);
      }
    }
  }
  // Paths stay closed.
  for (Cycle* c : {left, right}) {
    // Starting from the last arch also checks the joint that closes the loop.
    Arch* prev = c->path.back();
    for (Arch* a : c->path) {
      EXPECT_EQ(prev->endNode, a->startNode);
      prev = a;
    }
  }
}

TEST(BoundaryGraph, ConstructionsAndAssignments) {
  boundary_graph_t fresh;
  EXPECT_TRUE(fresh.initialised);
  EXPECT_EQ(fresh.startSize, P(1, 1));
  EXPECT_TRUE(fresh.dynamicQuadtrees);

  areas_graph_t areas(P(50, 50), false);
  auto* c = areas.AddCycle(Square(0, 0, 10));
  auto* h = areas.AddCycle(Square(2, 2, 2));
  std::vector<areas_graph_t::Cycle*> holes = {h};
  areas.AddHoles(c, holes);
  c->name = L"Brick";
  areas.arches[0]->material.reset(new ci::heat_conduction_2d::Material);

  boundary_graph_t b(false);
  b = areas;
  EXPECT_EQ(b.startSize, P(50, 50));
  EXPECT_EQ(b.nodeQuadtree->GetStartSize(), P(50, 50));
  // Assignment initialises again with the source's size, but Init makes a cycle quadtree only
  // where none exists, so the 1 by 1 one remains while the node quadtree takes 50 by 50.
  EXPECT_EQ(b.cycleQuadtree->GetStartSize(), P(1, 1)) << "the cycle quadtree of the construction stays";
  ASSERT_EQ(b.cycles.size(), 2u);
  EXPECT_EQ(b.cycles[0]->name, L"Brick");
  // Parents are mapped by cycle index, so the hole must point to b's own cycle and not to the one
  // in areas.
  EXPECT_EQ(b.cycles[1]->parent, b.cycles[0]);
  EXPECT_EQ(b.arches[0]->material, areas.arches[0]->material) << "the material object is shared";
  EXPECT_EQ(b.arches[0]->boundaryID, -1);

  // Set after the assignment so that the copy has a non-default value to carry over.
  b.arches[2]->boundaryID = 9;
  boundary_graph_t copy(b);
  ASSERT_EQ(copy.arches.size(), b.arches.size());
  EXPECT_EQ(copy.arches[2]->boundaryID, 9);
  EXPECT_EQ(copy.cycles[1]->parent, copy.cycles[0]);
  EXPECT_NE(copy.cycles[0], b.cycles[0]);
}

}  // namespace graph2d_boundary_test
