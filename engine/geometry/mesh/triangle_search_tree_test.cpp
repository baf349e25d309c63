// Guards point location in the simulation mesh: strict containment and its
// tolerance rules (edges, the grown triangle, the cache across tolerances),
// the tree's capacity and completeness, agreement with a brute-force search,
// and the not-found answer for empty, cleared and missed queries.
#include "engine/geometry/mesh/simulation_mesh.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace triangle_search_tree_test {

using P = ci::math::vec2<double>;
using ci::heat_conduction_2d::kNoTriangle;
using ci::heat_conduction_2d::SimulationDataBase;
using Tri = SimulationDataBase::Triangle;
using TreeNode = ci::heat_conduction_2d::TriangleSearchTree::Node;

// An n x n grid of unit squares from the origin, two counter-clockwise
// triangles per square: (a, b, c) below the diagonal, (a, c, d) above it.
void MakeGrid(SimulationDataBase& m, int n, double h = 1.0) {
  m.Clear();
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) m.positions.push_back(P(i * h, j * h));
  auto at = [n](int i, int j) { return static_cast<std::uint32_t>(j * (n + 1) + i); };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < 2; ++k) {
        Tri t;
        t.index_0 = at(i, j);
        t.index_1 = k == 0 ? at(i + 1, j) : at(i + 1, j + 1);
        t.index_2 = k == 0 ? at(i + 1, j + 1) : at(i, j + 1);
        t.id = static_cast<unsigned>(m.triangles.size());
        t.owner = &m.positions;
        m.triangles.push_back(t);
      }
    }
}

bool StrictlyInside(const SimulationDataBase& m, const Tri& t, const P& p) {
  const P& a = m.positions[t.index_0];
  const P& b = m.positions[t.index_1];
  const P& c = m.positions[t.index_2];
  auto cross = [](const P& o, const P& u, const P& v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
  return cross(a, b, p) > 0 && cross(b, c, p) > 0 && cross(c, a, p) > 0;
}

TEST(TriangleContains, EdgesTolerancesAndDegenerateTriangles) {
  SimulationDataBase m;
  MakeGrid(m, 1);
  const Tri& lower = m.triangles[0];  // (0,0) (1,0) (1,1)
  EXPECT_TRUE(lower.Contains(P(0.7, 0.2), 0.0));
  EXPECT_FALSE(lower.Contains(P(0.5, 0.5), 0.0)) << "on the diagonal: not inside";
  EXPECT_FALSE(lower.Contains(P(0.5, 0.0), 0.0)) << "on the border";
  EXPECT_FALSE(lower.Contains(P(0.5, 0.0), 2e-16)) << "at or below the machine epsilon the test is strict";
  EXPECT_TRUE(lower.Contains(P(0.5, 0.5), 1e-6));
  EXPECT_TRUE(lower.Contains(P(0.5, -1e-7), 1e-6)) << "just outside, closer than the tolerance";
  EXPECT_FALSE(lower.Contains(P(0.5, -1e-3), 1e-6));

  // Alternating tolerances rebuild the cache each time and agree with fresh triangles.
  const std::vector<P> probes = {P(0.5, -5e-4), P(0.5, -5e-6), P(1.0 + 3e-4, 0.5), P(0.3, 0.3), P(0.2, 0.1)};
  for (int round = 0; round < 3; ++round)
    for (double tol : {1e-3, 1e-5, 0.0, 1e-3}) {
      for (const P& p : probes) {
        Tri fresh = lower;
        fresh.InvalidateCache();
        EXPECT_EQ(lower.Contains(p, tol), fresh.Contains(p, tol)) << tol;
      }
    }

  SimulationDataBase d;
  d.positions = {P(0, 0), P(1, 1), P(2, 2)};
  Tri flat;
  flat.index_1 = 1;
  flat.index_2 = 2;
  flat.owner = &d.positions;
  EXPECT_FALSE(flat.Contains(P(1, 1), 0.0));
  EXPECT_FALSE(flat.Contains(P(1, 1), 0.1)) << "a degenerate triangle holds nothing, grown or not";
}

void CheckLeaves(const TreeNode* n, std::size_t& held) {
  held += n->items.size();
  if (n->children.empty()) {
    EXPECT_LE(n->items.size(), 6u);
  }
  for (const auto& c : n->children) CheckLeaves(c.get(), held);
}

TEST(TriangleSearchTree, HoldsEveryTriangleSixPerLeafAndAgreesWithBruteForce) {
  SimulationDataBase m;
  MakeGrid(m, 40, 0.025);
  m.BuildSearchTree();
  ASSERT_TRUE(m.search_tree);
  EXPECT_EQ(m.search_tree->GetItemCount(), m.triangles.size());
  std::size_t held = 0;
  CheckLeaves(m.search_tree->GetRoot(), held);
  EXPECT_EQ(held, m.triangles.size());

  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-0.2, 1.2);
  for (int k = 0; k < 2000; ++k) {
    const P p(u(rng), u(rng));
    unsigned expected = kNoTriangle;
    for (const Tri& t : m.triangles)
      if (StrictlyInside(m, t, p)) expected = t.id;
    EXPECT_EQ(m.FindTriangle(p, 0.0), expected) << p.x << " " << p.y;
  }
}

TEST(TriangleSearchTree, SharedEdgesAndBorders) {
  SimulationDataBase m;
  MakeGrid(m, 4);
  // On the edge between triangles 0 and 1 (the diagonal of the first square).
  EXPECT_EQ(m.FindTriangle(P(0.5, 0.5), 0.0), kNoTriangle);
  const unsigned onEdge = m.FindTriangle(P(0.5, 0.5), 1e-9);
  EXPECT_TRUE(onEdge == 0 || onEdge == 1) << onEdge;
  // Just below the bottom border, under triangle 2 (square (1, 0)).
  EXPECT_EQ(m.FindTriangle(P(1.6, -1e-10), 1e-9), 2u);
  EXPECT_EQ(m.FindTriangle(P(1.6, -1e-3), 1e-9), kNoTriangle);
  EXPECT_EQ(m.FindTriangle(P(100, 100), 1e-9), kNoTriangle);
}

TEST(TriangleSearchTree, BuiltOnDemandEmptyAfterClear) {
  SimulationDataBase m;
  MakeGrid(m, 2);
  ASSERT_FALSE(m.search_tree);
  EXPECT_EQ(m.FindTriangle(P(0.7, 0.2), 0.0), 0u) << "the first query builds the tree";
  ASSERT_TRUE(m.search_tree);

  m.Clear();
  ASSERT_TRUE(m.search_tree) << "the tree object stays";
  EXPECT_EQ(m.search_tree->GetItemCount(), 0u);
  EXPECT_EQ(m.FindTriangle(P(0.7, 0.2), 0.0), kNoTriangle);

  MakeGrid(m, 2);
  EXPECT_EQ(m.FindTriangle(P(0.7, 0.2), 0.0), kNoTriangle) << "until it is rebuilt";
  m.BuildSearchTree();
  EXPECT_EQ(m.FindTriangle(P(0.7, 0.2), 0.0), 0u);

  SimulationDataBase empty;
  EXPECT_EQ(empty.FindTriangle(P(0, 0), 1.0), kNoTriangle);
  ASSERT_TRUE(empty.search_tree);
  EXPECT_EQ(empty.search_tree->GetStartSize(), P(0, 0));
}


// The grid must give exactly the tree walk's answer, also where several
// grown triangles overlap (points near edges and vertices, large tolerances).
TEST(TriangleSearchTree, GridAnswersAsTheTreeWalk) {
  SimulationDataBase m;
  MakeGrid(m, 30, 1.0 / 30);
  // Shake the interior nodes so that triangles differ in shape and size.
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> shake(-0.01, 0.01);
  for (int j = 1; j < 30; ++j)
    for (int i = 1; i < 30; ++i) {
      P& p = m.positions[j * 31 + i];
      p = P(p.x + shake(rng), p.y + shake(rng));
    }
  m.BuildSearchTree();
  std::uniform_real_distribution<double> u(-0.05, 1.05);
  std::uniform_int_distribution<int> node(0, static_cast<int>(m.positions.size()) - 1);
  for (double tol : {0.0, 1e-12, 1e-4, 5e-3, 0.05, 0.5}) {
    for (int k = 0; k < 3000; ++k) {
      // Half the points on or next to a mesh node, where answers overlap.
      P p = k % 2 ? P(u(rng), u(rng)) : m.positions[node(rng)];
      if (k % 4 == 2) p = P(p.x + 1e-5, p.y - 1e-5);
      const auto* walk = m.search_tree->WalkTree(p, tol);
      const auto* grid = m.search_tree->Locate(p, tol);
      EXPECT_EQ(walk, grid) << tol << " " << p.x << " " << p.y;
    }
  }
}

}  // namespace triangle_search_tree_test
