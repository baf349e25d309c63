// Guards the cavity regions made from cuts: where the cut ends split the
// path's arches (largest offset first, ends at nodes reuse them, equal
// offsets share one node, new halves keep the material), the material of
// each cut kind, the region walk with nested cuts, the loop split of a walk,
// and the remaining cavity of a hole with a free solid island.
#include "engine/geometry/boundary/cavity_regions.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <sstream>

#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/boundary/boundary_paths.h"
#include "engine/geometry/boundary/boundary_test_sections.h"

namespace ci::geometry {
namespace cavity_regions_test {

using namespace ci::geometry::testing;
using ci::heat_conduction_2d::Material;

constexpr double kTol = 0.0001;

CavityMaterials two_materials() {
  Material unventilated, ventilated;
  unventilated.type = ventilated.type = ci::heat_conduction_2d::kMaterialCavity;
  unventilated.cavity_type = 7;
  ventilated.cavity_type = 8;
  unventilated.name = L"unventilated";
  ventilated.name = L"ventilated";
  return {unventilated, ventilated};
}

BoundaryPath<BGraph> path_of(const BGraph& g, bool outer) {
  std::list<BoundaryPath<BGraph>> paths;
  find_boundary_paths(g, paths);
  for (const auto& p : paths)
    if (p.outer == outer) return p;
  return {};
}

std::vector<BArch*> arches_of(const BoundaryPath<BGraph>& p) { return {p.arches.begin(), p.arches.end()}; }

class CavityRegions : public ::testing::Test {
 protected:
  void SetUp() override { set_algorithm_log(&log_); }
  void TearDown() override { set_algorithm_log(nullptr); }
  std::ostringstream log_;
};

CavityCut cut(int firstArch, double firstOffset, int secondArch, double secondOffset, int kind) {
  CavityCut c;
  c.firstArch = firstArch;
  c.firstOffset = firstOffset;
  c.secondArch = secondArch;
  c.secondOffset = secondOffset;
  c.kind = kind;
  return c;
}

TEST(CavityRegionMaterial, ByCutKind) {
  const CavityMaterials m = two_materials();
  Material out;
  struct Case {
    int kind;
    const wchar_t* name;
    int cavityKind;
  } cases[] = {{0, L"unventilated", 3}, {1, L"unventilated", 3}, {4, L"ventilated", 4}, {6, L"ventilated", 10}};
  for (const Case& c : cases) {
    ASSERT_TRUE(cavity_region_material(m, c.kind, out)) << c.kind;
    EXPECT_EQ(out.name, c.name) << c.kind;
    EXPECT_EQ(out.cavity_type, c.cavityKind) << c.kind;
  }
  for (int kind : {5, 7, 8, 2, 3}) EXPECT_FALSE(cavity_region_material(m, kind, out)) << kind;
  // An r.s.b. groove can be kind 4 in a mode with one material only.
  ASSERT_TRUE(cavity_region_material({m[0]}, 4, out));
  EXPECT_EQ(out.cavity_type, 4);
  EXPECT_FALSE(cavity_region_material({}, 0, out));
}

TEST_F(CavityRegions, CutEndsSplitFromTheLargestOffsetAndShareNodes) {
  BGraph g;
  BCycle* solid = add_region(g, rect(0, 0, 1, 1));
  auto shared = boost::make_shared<Material>();
  shared->name = L"edge";
  for (BArch* a : solid->path) a->material = shared;
  const auto arches = arches_of(path_of(g, true));
  ASSERT_EQ(arches.size(), 4u);
  ASSERT_TRUE(near(arches[0]->v1, V2(0, 0)));

  // Kind 5 builds no region, so only the splits show.
  std::list<CavityCut> tree{cut(0, 0.25, 1, 0.5, 5), cut(0, 0.75, 2, 0.5, 5), cut(0, 0.25, 2, 1.0 - 1e-17, 5),
                            cut(1, 0.0, 3, 0.5, 5)};
  CavityCycleList created;
  build_cut_regions(g, tree, arches, created, two_materials());
  EXPECT_TRUE(created.empty());

  auto it = tree.begin();
  const CavityCut& c1 = *it++;
  const CavityCut& c2 = *it++;
  const CavityCut& c3 = *it++;
  const CavityCut& c4 = *it++;
  EXPECT_EQ(c1.firstNode, c3.firstNode) << "equal offsets share one node";
  EXPECT_EQ(c1.firstNode, node_at(g, V2(0.25, 0)));
  EXPECT_EQ(c2.firstNode, node_at(g, V2(0.75, 0)));
  EXPECT_EQ(c1.secondNode, node_at(g, V2(1, 0.5)));
  EXPECT_EQ(c2.secondNode, node_at(g, V2(0.5, 1)));
  EXPECT_EQ(c3.secondNode, node_at(g, V2(0, 1))) << "an end within eps of an arch end reuses its node";
  EXPECT_EQ(c4.firstNode, node_at(g, V2(1, 0)));
  EXPECT_EQ(c4.secondNode, node_at(g, V2(0, 0.5)));
  EXPECT_EQ(g.nodes.size(), 4u + 5u);

  // The bottom edge is now three arches in path order, all with its material.
  std::vector<BArch*> path(solid->path.begin(), solid->path.end());
  ASSERT_EQ(path.size(), 4u + 5u);
  EXPECT_TRUE(near(path[0]->v2, V2(0.25, 0)));
  EXPECT_TRUE(near(path[1]->v1, V2(0.25, 0)));
  EXPECT_TRUE(near(path[1]->v2, V2(0.75, 0)));
  EXPECT_TRUE(near(path[2]->v2, V2(1, 0)));
  for (BArch* a : path) EXPECT_EQ(a->material, shared);
  for (std::size_t i = 0; i < path.size(); ++i) EXPECT_EQ(path[i]->endNode, path[(i + 1) % path.size()]->startNode);
}

// A block [0, 0.1] x [0, 0.06] with a 5 mm groove 30 mm deep in its top face
// and, at the groove's bottom, a 1.5 mm slit 10 mm deep.
void add_groove_with_slit(BGraph& g) {
  add_region(g, {V2(0, 0), V2(0.1, 0), V2(0.1, 0.06), V2(0.05, 0.06), V2(0.05, 0.03), V2(0.04875, 0.03),
                 V2(0.04875, 0.02), V2(0.04725, 0.02), V2(0.04725, 0.03), V2(0.045, 0.03), V2(0.045, 0.06),
                 V2(0, 0.06)});
}

TEST_F(CavityRegions, GrooveRegionExcludesItsNestedCut) {
  BGraph g;
  add_groove_with_slit(g);
  const auto path = path_of(g, true);
  const auto arches = arches_of(path);
  std::list<CavityCut> tree;
  find_cavity_cuts(g, arches, false, tree, 0.3, 1, kTol);
  ASSERT_EQ(tree.size(), 1u);
  ASSERT_EQ(tree.front().kind, 4);
  ASSERT_EQ(tree.front().children.size(), 1u);
  ASSERT_EQ(tree.front().children.front().kind, 0);

  CavityCycleList created;
  build_cut_regions(g, tree, arches, created, two_materials());
  ASSERT_EQ(created.size(), 2u);
  BCycle* groove = created[0];
  BCycle* slit = created[1];
  EXPECT_EQ(groove->cavity_type, 4);
  EXPECT_EQ(groove->name, L"ventilated");
  EXPECT_EQ(slit->cavity_type, 3);
  EXPECT_EQ(slit->name, L"unventilated");
  EXPECT_NEAR(cycle_net_area(*groove), 0.005 * 0.03, 1e-12);
  EXPECT_NEAR(cycle_net_area(*slit), 0.0015 * 0.01, 1e-12);
  EXPECT_TRUE(groove->holes.empty());
  // The chords are arches now, shared by the two regions at the slit mouth.
  const CavityCut& inner = tree.front().children.front();
  EXPECT_NE(BGraph::FindArch(tree.front().firstNode, tree.front().secondNode, true), nullptr);
  EXPECT_NEAR(shared_boundary_length(g, *groove, *slit), inner.chordLength, 1e-12);

  // The same groove in mode 3 is kind 5: split, but no region.
  BGraph g3;
  add_groove_with_slit(g3);
  const auto arches3 = arches_of(path_of(g3, true));
  std::list<CavityCut> tree3;
  find_cavity_cuts(g3, arches3, false, tree3, 0.3, 3, kTol);
  CavityCycleList created3;
  build_cut_regions(g3, tree3, arches3, created3, two_materials());
  bool wide = false;
  for (const CavityCut& c : tree3) {
    if (c.kind == 5) wide = true;
    EXPECT_NE(c.firstNode, nullptr);
  }
  EXPECT_TRUE(wide);
  for (BCycle* c : created3) EXPECT_LT(cycle_net_area(*c), 0.005 * 0.03 * 0.5) << "only the slit is filled";
}

TEST_F(CavityRegions, RemainderOfAHoleWithAFreeIsland) {
  BGraph g;
  BCycle* solid = add_region(g, rect(0, 0, 0.1, 0.1));
  add_hole(g, solid, rect(0.02, 0.02, 0.08, 0.08));
  add_region(g, rect(0.04, 0.04, 0.06, 0.06));
  const auto hole = path_of(g, false);
  ASSERT_FALSE(hole.arches.empty());
  std::list<CavityCut> tree;
  find_cavity_cuts(g, arches_of(hole), true, tree, 0.3, 1, kTol);
  EXPECT_TRUE(tree.empty());

  CavityCycleList created;
  const CavityMaterials materials = two_materials();
  build_cavity_remainder(g, hole, tree, created, materials);
  ASSERT_EQ(created.size(), 1u);
  BCycle* cavity = created[0];
  EXPECT_EQ(static_cast<const Material&>(*cavity), materials[0]) << "the unventilated material, unchanged";
  EXPECT_EQ(cavity->parent, nullptr);
  ASSERT_EQ(cavity->holes.size(), 1u);
  EXPECT_EQ(cavity->holes.front()->parent, cavity);
  EXPECT_NEAR(cycle_net_area(*cavity->holes.front()), -0.0004, 1e-12);
  EXPECT_NEAR(cycle_net_area(*cavity), 0.0036 - 0.0004, 1e-12);
}

TEST_F(CavityRegions, RemainderStartsAtTheChordOfTheLastCut) {
  // A cavity whose right wall has a 1.5 mm slit: the slit is cut off first,
  // the rest of the cavity is the remainder, and together they fill it.
  BGraph g;
  BCycle* solid = add_region(g, rect(0, 0, 0.1, 0.1));
  add_hole(g, solid, {V2(0.02, 0.03), V2(0.06, 0.03), V2(0.06, 0.04925), V2(0.09, 0.04925), V2(0.09, 0.05075),
                      V2(0.06, 0.05075), V2(0.06, 0.07), V2(0.02, 0.07)});
  const auto hole = path_of(g, false);
  const auto arches = arches_of(hole);
  std::list<CavityCut> tree;
  find_cavity_cuts(g, arches, true, tree, 0.3, 1, kTol);
  ASSERT_EQ(tree.size(), 1u);
  CavityCycleList created;
  build_cut_regions(g, tree, arches, created, two_materials());
  ASSERT_EQ(created.size(), 1u);
  build_cavity_remainder(g, hole, tree, created, two_materials());
  ASSERT_EQ(created.size(), 2u);
  EXPECT_NEAR(cycle_net_area(*created[0]), 0.03 * 0.0015, 1e-12);
  EXPECT_NEAR(cycle_net_area(*created[1]), 0.04 * 0.04, 1e-12);
  EXPECT_NEAR(shared_boundary_length(g, *created[0], *created[1]), 0.0015, 1e-12);
}

TEST(MakeRegionCycles, SpursGoAndLoopsHangingOffTheWalkBecomeInnerLoops) {
  BGraph g;
  auto n = [&](double x, double y) { return g.AddNode(V2(x, y)); };
  BNode* A = n(0, 0);
  BNode* B = n(1, 0);
  BNode* C = n(1, 1);
  BNode* D = n(0, 1);
  BNode* P = n(0.3, 0.5);
  BNode* Q = n(0.3, 0.7);
  BNode* R = n(0.6, 0.7);
  BNode* S = n(0.6, 0.5);
  BNode* E = n(0.5, 0.2);
  // Around the square with the region on the left, out along a spur to E and
  // back, and round an island (clockwise) hanging off D by a spur.
  const RegionEdges walk{{A, B}, {B, E}, {E, B}, {B, C}, {C, D}, {D, P}, {P, Q},
                         {Q, R}, {R, S}, {S, P}, {P, D}, {D, A}};
  CavityCycleList created;
  Material m;
  m.type = ci::heat_conduction_2d::kMaterialCavity;
  BCycle* region = make_region_cycles(walk, g, created, m);
  ASSERT_NE(region, nullptr);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0], region);
  EXPECT_EQ(g.cycles.size(), 2u);
  EXPECT_EQ(region->path.size(), 4u);
  ASSERT_EQ(region->holes.size(), 1u);
  EXPECT_NEAR(cycle_net_area(*region->holes.front()), -0.06, 1e-12);
  EXPECT_NEAR(cycle_net_area(*region), 1 - 0.06, 1e-12);

  // Only inner loops: nothing is built and nothing stays behind.
  CavityCycleList none;
  EXPECT_EQ(make_region_cycles({{P, Q}, {Q, R}, {R, S}, {S, P}}, g, none, m), nullptr);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(g.cycles.size(), 2u);
}

}  // namespace cavity_regions_test
}  // namespace ci::geometry
