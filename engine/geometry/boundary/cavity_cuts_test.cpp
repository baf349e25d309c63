// Guards the cavity cut search on small hand-built sections (one per rule),
// its post-processing (conflicts, nesting, tree, depth rule), and that the
// cuts do not depend on the number of workers.
#include "engine/geometry/boundary/cavity_cuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <sstream>
#include <tuple>

#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/boundary/boundary_paths.h"
#include "engine/geometry/boundary/boundary_test_sections.h"

namespace ci::geometry {
namespace cavity_cuts_test {

using namespace ci::geometry::testing;

constexpr double kMaxCut = 0.3;
constexpr double kTol = 0.0001;

class CavityCuts : public ::testing::Test {
 protected:
  void SetUp() override { set_algorithm_log(&log_); }
  void TearDown() override { set_algorithm_log(nullptr); }
  std::ostringstream log_;
};

// The arches of the graph's only outer (or only hole) path.
std::vector<BArch*> path_of(const BGraph& g, bool outer) {
  std::list<BoundaryPath<BGraph>> paths;
  find_boundary_paths(g, paths);
  for (const auto& p : paths)
    if (p.outer == outer) return {p.arches.begin(), p.arches.end()};
  return {};
}

std::list<CavityCut> cuts_of(const BGraph& g, bool outer, int mode, unsigned threads = 0) {
  std::list<CavityCut> tree;
  find_cavity_cuts(g, path_of(g, outer), !outer, tree, kMaxCut, mode, kTol, nullptr, threads);
  return tree;
}

// A block [0, w] x [0, top] with a groove of the given opening and depth cut
// into its top face, its left wall at x0.
void add_grooved_block(BGraph& g, double w, double top, double x0, double opening, double depth) {
  const double x1 = x0 + opening;
  add_region(g, {V2(0, 0), V2(w, 0), V2(w, top), V2(x1, top), V2(x1, top - depth), V2(x0, top - depth),
                 V2(x0, top), V2(0, top)});
}

// A block with a square cavity whose right wall has a slit of the given width.
void add_block_with_slit(BGraph& g, double width) {
  BCycle* solid = add_region(g, rect(0, 0, 0.1, 0.1));
  const double y0 = 0.05 - width / 2, y1 = 0.05 + width / 2;
  add_hole(g, solid, {V2(0.02, 0.03), V2(0.06, 0.03), V2(0.06, y0), V2(0.09, y0), V2(0.09, y1), V2(0.06, y1),
                      V2(0.06, 0.07), V2(0.02, 0.07)});
}

TEST(CavityWidthLimits, ByMode) {
  for (int mode : {1, 2, 3}) {
    const auto w = cavity_width_limits(mode);
    EXPECT_EQ(std::tie(w.w1, w.w2, w.w3), std::make_tuple(0.002, 0.01, 0.035)) << mode;
  }
  for (int mode : {4, 5}) {
    const auto w = cavity_width_limits(mode);
    EXPECT_EQ(std::tie(w.w1, w.w2, w.w3), std::make_tuple(0.002, DBL_MAX, DBL_MAX)) << mode;
  }
  const auto w = cavity_width_limits(0);
  EXPECT_EQ(w.w1, DBL_MAX);
}

TEST_F(CavityCuts, SlitOfACavity) {
  BGraph narrow;
  add_block_with_slit(narrow, 0.0015);
  const int expected[] = {0, 0, 0, 1, 0, 1};  // by mode; mode 0 has no limits
  for (int mode = 1; mode <= 5; ++mode) {
    auto tree = cuts_of(narrow, false, mode);
    ASSERT_EQ(tree.size(), 1u) << mode;
    EXPECT_EQ(tree.front().kind, expected[mode]) << mode;
    EXPECT_NEAR(tree.front().opening, 0.0015, 1e-12);
    EXPECT_NEAR(tree.front().depth, 0.03 * 2 + 0.0015, 1e-12);
  }
  EXPECT_NE(log_.str().find("solve time: "), std::string::npos);
  EXPECT_NE(log_.str().find("peeling time: "), std::string::npos);

  BGraph wide;
  add_block_with_slit(wide, 0.005);
  for (int mode = 1; mode <= 5; ++mode) EXPECT_TRUE(cuts_of(wide, false, mode).empty()) << mode;
}

TEST_F(CavityCuts, OuterGroove) {
  BGraph g;
  add_grooved_block(g, 0.1, 0.05, 0.045, 0.005, 0.03);
  auto mode1 = cuts_of(g, true, 1);
  ASSERT_EQ(mode1.size(), 1u);
  EXPECT_EQ(mode1.front().kind, 4);
  EXPECT_NEAR(mode1.front().chordLength, 0.005, 1e-12);
  EXPECT_NEAR(mode1.front().depth, 0.065, 1e-12);
  auto mode3 = cuts_of(g, true, 3);
  ASSERT_EQ(mode3.size(), 1u);
  EXPECT_EQ(mode3.front().kind, 5);
  EXPECT_TRUE(cuts_of(g, true, 4).empty()) << "wider than w1: nothing in mode 4";

  // Kind 5 is a wide kind: below ten openings of path depth it is dropped.
  BGraph short5;
  add_grooved_block(short5, 0.1, 0.05, 0.045, 0.005, 0.02);
  EXPECT_EQ(cuts_of(short5, true, 1).size(), 1u);
  EXPECT_TRUE(cuts_of(short5, true, 3).empty());

  // A groove shallower than it is wide fails the shape test.
  BGraph shallow;
  add_grooved_block(shallow, 0.1, 0.05, 0.045, 0.005, 0.003);
  EXPECT_TRUE(cuts_of(shallow, true, 1).empty());
}

TEST_F(CavityCuts, WideOpeningIsKindSevenWhenDeepEnough) {
  BGraph g;
  add_grooved_block(g, 0.3, 0.3, 0.14, 0.02, 0.25);
  for (int mode : {1, 2, 3}) {
    auto tree = cuts_of(g, true, mode);
    ASSERT_EQ(tree.size(), 1u) << mode;
    EXPECT_EQ(tree.front().kind, 7) << mode;
    EXPECT_NEAR(tree.front().opening, 0.02, 1e-12);
  }
  EXPECT_TRUE(cuts_of(g, true, 4).empty());

  // Depth below 10 x opening: no cut.
  BGraph low;
  add_grooved_block(low, 0.3, 0.3, 0.14, 0.02, 0.08);
  EXPECT_TRUE(cuts_of(low, true, 1).empty());
}

TEST_F(CavityCuts, GlazingIsSubtractedFromTheOpening) {
  BGraph g;
  add_grooved_block(g, 0.3, 0.3, 0.14, 0.02, 0.25);
  // A pane floating in the groove's mouth, 12 mm of the 20 mm chord.
  add_region(g, rect(0.144, 0.28, 0.156, 0.32), ci::heat_conduction_2d::kMaterialTransparent);
  auto tree = cuts_of(g, true, 1);
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_NEAR(tree.front().chordLength, 0.02, 1e-12);
  EXPECT_NEAR(tree.front().opening, 0.008, 1e-12);
  EXPECT_EQ(tree.front().kind, 4);

  // A solid region across the mouth blocks the chord.
  BGraph blocked;
  add_grooved_block(blocked, 0.3, 0.3, 0.14, 0.02, 0.25);
  add_region(blocked, rect(0.144, 0.28, 0.156, 0.32));
  EXPECT_TRUE(cuts_of(blocked, true, 1).empty());
}

using Flat = std::vector<std::tuple<int, int, int, double, double, bool, std::size_t>>;
void flatten(const std::list<CavityCut>& tree, Flat& out) {
  for (const CavityCut& c : tree) {
    out.emplace_back(c.firstArch, c.secondArch, c.kind, c.firstOffset, c.secondOffset, c.nested, c.children.size());
    flatten(c.children, out);
  }
}

// A chord that runs through a corner of a pane meets two of the pane's
// arches at the same point, one entering the pane and one not: the one the
// arch quadtree's walk meets first decides how much of the chord is glazing.
// The pane's corner sits on the tree's cell borders (x = 0, y = 0), and four
// small blocks below make the tree split there, so that the corner's two
// arches lie in different cells, met in the other order than they were
// made; the free-chord test through the grid must still answer as through
// the tree.
TEST_F(CavityCuts, ChordThroughAPaneCornerAsThroughTheQuadtree) {
  BGraph g;
  for (int k = 0; k < 4; ++k) add_region(g, rect(-0.02 + 0.001 * k, -0.01, -0.0195 + 0.001 * k, -0.0095));
  // A slot 2 mm wide in the bottom of a block, its mouth along y = 0 from
  // x = -0.0015 to 0.0005; the pane's top corner at (0, 0) in the mouth, so
  // that the glazing is 0.5 mm of the chord or 1.5 mm, as the first
  // crossing met enters the pane or not.
  add_region(g, {V2(-0.02, 0), V2(-0.0015, 0), V2(-0.0015, 0.01), V2(0.0005, 0.01), V2(0.0005, 0), V2(0.02, 0),
                 V2(0.02, 0.03), V2(-0.02, 0.03)});
  BCycle* pane =
      add_region(g, {V2(-0.0005, -0.0005), V2(0.0005, -0.0005), V2(0, 0)}, ci::heat_conduction_2d::kMaterialTransparent);
  std::vector<BArch*> corner;
  g.GetArchesInBox(V2(-1e-6, -1e-6), V2(1e-6, 1e-6), corner, true);
  corner.erase(std::remove_if(corner.begin(), corner.end(),
                              [&](BArch* a) { return std::find(pane->path.begin(), pane->path.end(), a) == pane->path.end(); }),
               corner.end());
  ASSERT_EQ(corner.size(), 2u);
  ASSERT_GT(corner.front(), corner.back()) << "the tree meets the later arch first";
  std::list<BoundaryPath<BGraph>> paths;
  find_boundary_paths(g, paths);
  std::vector<BArch*> arches;
  for (const auto& p : paths)
    if (p.outer && p.arches.size() > arches.size()) arches.assign(p.arches.begin(), p.arches.end());
  ASSERT_EQ(arches.size(), 8u);
  ArchGrid<BGraph> grid;
  ASSERT_TRUE(grid.Build(g.arches));
  for (int mode : {1, 3}) {
    std::list<CavityCut> plain, indexed;
    find_cavity_cuts(g, arches, false, plain, kMaxCut, mode, kTol, nullptr, 1, {}, true);
    find_cavity_cuts(g, arches, false, indexed, kMaxCut, mode, kTol, nullptr, 1, {&grid});
    Flat a, b;
    flatten(plain, a);
    flatten(indexed, b);
    ASSERT_FALSE(a.empty()) << mode;
    EXPECT_EQ(a, b) << mode;
    ASSERT_EQ(plain.size(), indexed.size());
    for (auto p = plain.begin(), q = indexed.begin(); p != plain.end(); ++p, ++q)
      EXPECT_EQ(p->opening, q->opening) << mode;
  }
}

// The worker rule: one worker below 20 arches (whatever the pairs); then
// more only where the pairs outweigh the workers' starts and claims (two
// workers that merely tie with one are not taken), never more than the
// processors, never fewer than one; claims weigh most where an arch has few
// partners.
TEST(CutSearchWorkers, ChosenByTheAmountOfWork) {
  const std::size_t k = kCutPairsPerWorker;
  const struct {
    unsigned processors;
    std::size_t arches, pairs;
    unsigned workers;
  } cases[] = {{8, 19, 100 * k, 1},    {8, 20, 0, 1},          {8, 20, k - 1, 1},       {8, 200, 2 * k, 1},
               {8, 200, 3 * k, 1},     {8, 200, 4 * k, 2},     {8, 5000, 10 * k, 3},    {8, 50000, 10 * k, 4},
               {8, 5000, 100 * k, 8},  {2, 5000, 100 * k, 2},  {0, 5000, 100 * k, 1},   {1, 5000, 100 * k, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(cut_search_worker_count(c.processors, c.arches, c.pairs), c.workers)
        << c.processors << " processors, " << c.arches << " arches, " << c.pairs << " pairs";
}

// A comb: nine grooves of 1.5 to 5.5 mm on one block, more than 20 arches.
void add_comb(BGraph& g) {
  std::vector<V2> pts{V2(0, 0), V2(0.3, 0), V2(0.3, 0.05)};
  double x = 0.29;
  for (int i = 0; i < 9; ++i) {
    const double w = 0.0015 + 0.0005 * i, d = 0.01 + 0.002 * i;
    pts.push_back(V2(x, 0.05));
    pts.push_back(V2(x, 0.05 - d));
    pts.push_back(V2(x - w, 0.05 - d));
    pts.push_back(V2(x - w, 0.05));
    x -= w + 0.02;
  }
  pts.push_back(V2(0, 0.05));
  add_region(g, pts);
}

TEST_F(CavityCuts, SameCutsWithAnyNumberOfWorkers) {
  BGraph g;
  add_comb(g);
  ASSERT_GE(path_of(g, true).size(), 20u);
  Flat reference;
  flatten(cuts_of(g, true, 1, 1), reference);
  ASSERT_EQ(reference.size(), 9u);
  int slits = 0, grooves = 0;
  for (const auto& c : reference) (std::get<2>(c) == 0 ? slits : grooves) += 1;
  EXPECT_EQ(slits, 2) << "1.5 and 2 mm";
  EXPECT_EQ(grooves, 7);
  for (unsigned threads : {2u, 3u, 8u, 0u, 0u}) {
    Flat other;
    flatten(cuts_of(g, true, 1, threads), other);
    EXPECT_EQ(other, reference) << threads;
  }
}

TEST_F(CavityCuts, CancelledSearchAppendsNothing) {
  BGraph g;
  add_comb(g);
  std::atomic<bool> cancel{true};
  std::list<CavityCut> tree;
  for (unsigned threads : {1u, 4u}) {
    find_cavity_cuts(g, path_of(g, true), false, tree, kMaxCut, 1, kTol, &cancel, threads);
    EXPECT_TRUE(tree.empty());
  }
}

// ---- Post-processing on a path of ten 0.1 m arches.

CavityCut cut(int first, int second, int kind, double opening = 0.005) {
  CavityCut c;
  c.firstArch = first;
  c.secondArch = second;
  c.kind = kind;
  c.opening = c.chordLength = opening;
  c.depth = 0.1 * ((second - first + 10) % 10);
  return c;
}

std::list<CavityCut> peel(std::vector<CavityCut> cuts, int mode = 1) {
  std::list<CavityCut> tree;
  build_cavity_cut_tree(std::move(cuts), std::vector<double>(10, 0.1), mode, kTol, tree);
  return tree;
}

TEST(CavityCutTree, ConflictsKeepTheSmallerKindThenTheDeeper) {
  auto t = peel({cut(1, 4, 4), cut(3, 6, 0)});
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t.front().kind, 0);
  t = peel({cut(1, 4, 4), cut(3, 7, 4)});
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t.front().firstArch, 3) << "the deeper one";
  t = peel({cut(1, 4, 4), cut(3, 6, 4)});
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t.front().firstArch, 1) << "equal depths keep the earlier";
  t = peel({cut(2, 5, 0), cut(5, 2, 4)});
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t.front().firstArch, 5) << "one chord seen from both ends keeps the later";
}

TEST(CavityCutTree, NestingTable) {
  struct Row {
    int inner, outer, mode;
    double innerSpan;  // in arches, inside the outer span 1..8
    bool innerStays;
  };
  const Row rows[] = {
      {0, 0, 1, 2, true},  {0, 0, 2, 2, false}, {0, 4, 1, 2, true},  {4, 0, 1, 2, false},
      {4, 4, 1, 2, false}, {6, 0, 1, 2, false}, {4, 7, 1, 2, true},  {6, 5, 3, 2, true},
      {7, 5, 1, 2, true},  {8, 7, 1, 2, true},  {7, 4, 1, 2, false}, {5, 0, 3, 2, false},
  };
  for (const Row& r : rows) {
    CavityCut outer = cut(1, 8, r.outer, 0.01);
    CavityCut inner = cut(3, 3 + static_cast<int>(r.innerSpan), r.inner);
    for (bool innerFirst : {false, true}) {
      auto t = peel(innerFirst ? std::vector<CavityCut>{inner, outer} : std::vector<CavityCut>{outer, inner}, r.mode);
      Flat flat;
      flatten(t, flat);
      EXPECT_EQ(flat.size(), r.innerStays ? 2u : 1u) << r.inner << " in " << r.outer << " mode " << r.mode;
    }
  }
  // Equal depths within 2 mm: the inner slit goes.
  CavityCut outer = cut(1, 8, 0);
  CavityCut inner = cut(1, 8, 0);
  inner.firstOffset = 0.0005;
  inner.depth = outer.depth - 0.0005;
  EXPECT_EQ(peel({outer, inner}).size(), 1u);
}

TEST(CavityCutTree, FilledCutsNestWideOnesDoNot) {
  auto t = peel({cut(1, 8, 4, 0.008), cut(3, 5, 0), cut(6, 7, 0)});
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t.front().children.size(), 2u);
  for (const CavityCut& c : t.front().children) EXPECT_TRUE(c.nested);

  t = peel({cut(0, 9, 7, 0.05), cut(3, 5, 0)});
  EXPECT_EQ(t.size(), 2u) << "a cut in a wide opening stays at the top";
}

TEST(CavityCutTree, WideOpeningLosesTheDepthOfFilledCutsInside) {
  // Depth 0.9, opening 0.05: at least 0.5 must remain.
  auto t = peel({cut(0, 9, 7, 0.05), cut(2, 5, 4)});
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.front().kind, 7);
  EXPECT_NEAR(t.front().depth, 0.6, 1e-12);

  t = peel({cut(0, 9, 7, 0.05), cut(2, 5, 4), cut(6, 8, 4)});
  ASSERT_EQ(t.size(), 2u);
  for (const CavityCut& c : t) EXPECT_EQ(c.kind, 4);

  // Two wide openings: dropping one does not reduce the other twice.
  // (The r.s.b. opening, 0.2 deep and 0.03 wide, goes.)
  t = peel({cut(0, 9, 7, 0.05), cut(2, 4, 4), cut(5, 7, 8, 0.03)});
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.front().kind, 7);
  EXPECT_NEAR(t.front().depth, 0.7, 1e-12);
}

}  // namespace cavity_cuts_test
}  // namespace ci::geometry
