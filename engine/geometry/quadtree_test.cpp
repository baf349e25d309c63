// Guards the spatial index: root placement on the lattice, growth, splits
// with straddlers, pruning by collapse depth, the result codes, and that box
// queries always agree with a brute-force scan.
#include "engine/geometry/quadtree.h"

#include "engine/geometry/segment2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <type_traits>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace quadtree_test {

using P = ci::math::vec2<double>;
using Seg = ci::geometry::Segment2D<double, P>;
using namespace ci::geometry;

struct Pt {
  P position;
};
struct PtTraits {
  static bool IsInside(const Pt& p, const P& mn, const P& mx) {
    return mn.x <= p.position.x && p.position.x <= mx.x && mn.y <= p.position.y && p.position.y <= mx.y;
  }
  static bool Crosses(const Pt& p, const P& mn, const P& mx) { return IsInside(p, mn, mx); }
  static const P& Position(const Pt& p) { return p.position; }
};
struct SegTraits {
  static bool IsInside(const Seg& s, const P& mn, const P& mx) { return is_segment_inside_box(s, mn, mx); }
  static bool Crosses(const Seg& s, const P& mn, const P& mx) { return does_segment_cross_box(s, mn, mx); }
};

using PtTree = Quadtree<Pt, PtTraits>;
using SegTree = Quadtree<Seg, SegTraits>;

Seg seg(P a, P b) {
  Seg s;
  s.Set(a, b);
  return s;
}

// Counts, nesting of boxes and the item map agree everywhere in the tree.
template <typename Item, typename Traits>
void ExpectConsistent(const Quadtree<Item, Traits>& t) {
  const auto* root = t.GetRoot();
  if (!root) {
    EXPECT_EQ(t.GetItemCount(), 0u);
    return;
  }
  EXPECT_EQ(root->parent, nullptr);
  std::size_t seen = 0;
  std::vector<const QuadtreeNode<Item>*> stack{root};
  while (!stack.empty()) {
    const auto* n = stack.back();
    stack.pop_back();
    int sum = static_cast<int>(n->items.size());
    EXPECT_TRUE(n->children.empty() || n->children.size() == 4);
    for (const auto& c : n->children) {
      EXPECT_EQ(c->parent, n);
      EXPECT_LE(n->min.x, c->min.x);
      EXPECT_LE(n->min.y, c->min.y);
      EXPECT_GE(n->max.x, c->max.x);
      EXPECT_GE(n->max.y, c->max.y);
      sum += c->count;
      stack.push_back(c.get());
    }
    EXPECT_EQ(n->count, sum);
    for (Item* i : n->items) {
      EXPECT_EQ(t.GetItemNode(i), n);
      EXPECT_TRUE(Traits::IsInside(*i, n->min, n->max));
      ++seen;
    }
  }
  EXPECT_EQ(seen, t.GetItemCount());
  EXPECT_EQ(root->count, static_cast<int>(seen));
}

void ExpectBox(const QuadtreeNode<Pt>* n, P mn, P mx) {
  ASSERT_NE(n, nullptr);
  EXPECT_DOUBLE_EQ(n->min.x, mn.x);
  EXPECT_DOUBLE_EQ(n->min.y, mn.y);
  EXPECT_DOUBLE_EQ(n->max.x, mx.x);
  EXPECT_DOUBLE_EQ(n->max.y, mx.y);
}

TEST(Quadtree, FirstRootIsPlacedOnTheLattice) {
  {
    PtTree t({1, 1}, 10, 5);
    Pt a{{0, 0}};
    EXPECT_EQ(t.Insert(&a), kQuadtreeDone);
    ExpectBox(t.GetRoot(), {-0.75, -0.75}, {0.25, 0.25});
  }
  {
    PtTree t({1, 1}, 10, 5);
    Pt a{{0.1, 0.1}};
    EXPECT_EQ(t.Insert(&a), kQuadtreeDone);
    ExpectBox(t.GetRoot(), {-0.25, -0.25}, {0.75, 0.75});
  }
  {
    // Start size scales the lattice.
    PtTree t({2, 4}, 10, 5);
    Pt a{{0.1, 0.1}};
    EXPECT_EQ(t.Insert(&a), kQuadtreeDone);
    ExpectBox(t.GetRoot(), {-0.5, -1}, {1.5, 3});
  }
}

// A drawing far from the origin is indexed whole however many doublings of
// a root at the origin it takes (a graph copied there lost its first node:
// eight doublings of a 2 m root reach about 170 m); only a non-finite item
// is refused, and the growth made for it stays.
TEST(Quadtree, ItemFarFromTheRootIsInsertedAndOnlyANonFiniteOneRefused) {
  for (const double d : {100.0, 200.0, 1000.0, 1e6, -1e9}) {
    SCOPED_TRACE(d);
    PtTree t({1, 1}, 10, 5);
    Pt far{{d, d}}, beside{{d + 0.015, d}};
    EXPECT_EQ(t.Insert(&far), kQuadtreeDone);
    EXPECT_EQ(t.Insert(&beside), kQuadtreeDone);
    EXPECT_TRUE(t.Contains(&far));
    std::vector<Pt*> found;
    t.CollectInside(t.GetRoot(), P(d - 0.001, d - 0.001), P(d + 0.001, d + 0.001), found);
    EXPECT_EQ(found, std::vector<Pt*>{&far});
    ExpectConsistent(t);
  }
  PtTree t({1, 1}, 10, 5);
  Pt origin{{0.1, 0.1}}, endless{{std::numeric_limits<double>::infinity(), 0}};
  EXPECT_EQ(t.Insert(&origin), kQuadtreeDone);
  EXPECT_EQ(t.Insert(&endless), kQuadtreeOutOfReach);
  EXPECT_FALSE(t.Contains(&endless));
  ExpectConsistent(t);
}

TEST(Quadtree, GrowthAlternatesDirection) {
  PtTree t({1, 1}, 10, 5);
  Pt a{{0.1, 0.1}}, b{{2, 2}};
  ASSERT_EQ(t.Insert(&a), kQuadtreeDone);
  ASSERT_EQ(t.Insert(&b), kQuadtreeDone);
  ExpectBox(t.GetRoot(), {-2.25, -2.25}, {5.75, 5.75});
  ExpectBox(t.GetItemNode(&b), {1.75, 1.75}, {5.75, 5.75});
  EXPECT_EQ(t.GetItemNode(&b)->parent, t.GetRoot());
  int nonEmpty = 0;
  for (const auto& c : t.GetRoot()->children) nonEmpty += c->count > 0;
  EXPECT_EQ(nonEmpty, 2);
  // The first item sits where the first root was: two levels down.
  ExpectBox(t.GetItemNode(&a), {-0.25, -0.25}, {0.75, 0.75});
  ExpectConsistent(t);
}

TEST(Quadtree, GrowthAfterEmptiedRootShrinksToTheItemBranch) {
  // Collapse depth 0 keeps an empty root; growing past it drops the empty
  // levels again, but never below the start size.
  PtTree t({1, 1}, 10, 0);
  Pt a{{0.1, 0.1}}, b{{2, 2}};
  ASSERT_EQ(t.Insert(&a), kQuadtreeDone);
  ASSERT_EQ(t.Remove(&a), kQuadtreeDone);
  ASSERT_NE(t.GetRoot(), nullptr);
  EXPECT_EQ(t.GetRoot()->count, 0);
  ASSERT_EQ(t.Insert(&b), kQuadtreeDone);
  ExpectBox(t.GetRoot(), {1.75, 1.75}, {5.75, 5.75});
  ExpectConsistent(t);
}

TEST(Quadtree, EleventhItemSplitsIntoFourChildrenOfAtMostFive) {
  PtTree t({1, 1}, 10, 5);
  // Root [-0.25, 0.75]^2, centre (0.25, 0.25): ten items over all quadrants.
  std::deque<Pt> pts;
  const P spots[] = {{0.1, 0.1}, {0.1, 0},   {0.2, 0.1}, {0.5, 0},   {0.6, 0.1},
                     {0, 0.5}, {0.1, 0.6}, {0.5, 0.5}, {0.6, 0.6}, {0.7, 0.7}};
  for (P p : spots) {
    pts.push_back({p});
    ASSERT_EQ(t.Insert(&pts.back()), kQuadtreeDone);
  }
  EXPECT_TRUE(t.GetRoot()->children.empty());
  pts.push_back({{0.55, 0.55}});
  ASSERT_EQ(t.Insert(&pts.back()), kQuadtreeDone);
  const auto* root = t.GetRoot();
  ASSERT_EQ(root->children.size(), 4u);
  for (int i = 0; i < 10; ++i) EXPECT_LE(t.GetItemNode(&pts[i])->items.size(), 5u);
  EXPECT_EQ(t.GetItemNode(&pts.back()), root->children[3].get());
  EXPECT_EQ(root->children[0]->count, 3);
  EXPECT_EQ(root->children[1]->count, 2);
  EXPECT_EQ(root->children[2]->count, 2);
  EXPECT_EQ(root->children[3]->count, 4);
  EXPECT_TRUE(root->items.empty());
  ExpectConsistent(t);
}

TEST(Quadtree, CoincidentItemsDeepenTheTreeAboutEveryFiveItems) {
  PtTree t({1, 1}, 10, 5);
  std::deque<Pt> pts;
  for (int i = 0; i < 11; ++i) {
    pts.push_back({{0.1, 0.1}});
    ASSERT_EQ(t.Insert(&pts.back()), kQuadtreeDone);
  }
  const auto* root = t.GetRoot();
  ASSERT_EQ(root->children.size(), 4u);
  EXPECT_EQ(root->items.size(), 5u);
  EXPECT_EQ(root->children[0]->items.size(), 6u);  // five moved plus the new one
  for (int i = 1; i < 4; ++i) EXPECT_EQ(root->children[i]->count, 0);
  for (int i = 11; i < 60; ++i) {
    pts.push_back({{0.1, 0.1}});
    ASSERT_EQ(t.Insert(&pts.back()), kQuadtreeDone);
  }
  int depth = 0;
  for (const auto& p : pts) depth = std::max(depth, t.GetItemNode(&p)->Depth());
  EXPECT_GE(depth, 9);
  EXPECT_LE(depth, 12);
  ExpectConsistent(t);
}

// Without a depth cap, thousands of coincident items deepen the tree by a
// level every five items, and the walks and removals with it.
TEST(Quadtree, CoincidentItemsStopSplittingAtTheDepthCap) {
  PtTree t({1, 1}, 10, 5);
  std::deque<Pt> pts(5000, Pt{{0.1, 0.1}});
  for (auto& p : pts) ASSERT_EQ(t.Insert(&p), kQuadtreeDone);
  int depth = 0;
  for (const auto& p : pts) depth = std::max(depth, t.GetItemNode(&p)->Depth());
  EXPECT_EQ(depth, detail::kQuadtreeMaxSplitDepth);
  Pt* near = nullptr;
  EXPECT_EQ(t.FindNear(t.GetRoot(), P(0.1, 0.1), 0, near), kQuadtreeDone);
  ExpectConsistent(t);
  for (auto& p : pts) ASSERT_EQ(t.Remove(&p), kQuadtreeDone);
  EXPECT_EQ(t.GetRoot(), nullptr);
}

TEST(Quadtree, StraddlingArchStaysInTheSplitNode) {
  SegTree t({1, 1}, 10, 5);
  std::deque<Seg> segs;
  // Root [-0.25, 0.75]^2 around the first segment; centre (0.25, 0.25).
  segs.push_back(seg({0.1, 0.2}, {0.4, 0.2}));  // crosses x = 0.25
  for (int i = 0; i < 10; ++i) segs.push_back(seg({0.0, 0.01 * i}, {0.1, 0.01 * i}));
  for (auto& s : segs) ASSERT_EQ(t.Insert(&s), kQuadtreeDone);
  const auto* root = t.GetRoot();
  ASSERT_EQ(root->children.size(), 4u);
  EXPECT_EQ(t.GetItemNode(&segs[0]), root);
  ExpectConsistent(t);
}

TEST(Quadtree, ResultCodes) {
  PtTree t({1, 1}, 10, 5);
  Pt a{{0, 0}}, stranger{{0, 0}};
  EXPECT_EQ(t.Insert(&a), kQuadtreeDone);
  EXPECT_EQ(t.Insert(&a), kQuadtreeAlreadyIndexed);
  EXPECT_EQ(t.Remove(&stranger), kQuadtreeNotFound);
  EXPECT_EQ(t.Update(&stranger), kQuadtreeNotIndexed);
  Pt* found = nullptr;
  EXPECT_EQ(t.FindNear(t.GetRoot(), {5, 5}, 0.1, found), kQuadtreeNotFound);
  EXPECT_EQ(t.FindNear(t.GetRoot(), {0.1, -0.1}, 0.1, found), kQuadtreeDone);
  EXPECT_EQ(found, &a);
  EXPECT_EQ(t.Remove(&a), kQuadtreeDone);
  EXPECT_EQ(t.Remove(&a), kQuadtreeNotFound);
  EXPECT_EQ(t.GetItemCount(), 0u);
}

TEST(Quadtree, RemovingTheLastItemDeletesTheRootOnlyWithCollapseDepth) {
  {
    PtTree t({1, 1}, 10, 5);
    Pt a{{0.1, 0.1}}, b{{0, 0}};
    t.Insert(&a);
    t.Remove(&a);
    EXPECT_EQ(t.GetRoot(), nullptr);
    t.Insert(&b);  // a fresh root on the lattice
    ExpectBox(t.GetRoot(), {-0.75, -0.75}, {0.25, 0.25});
  }
  {
    PtTree t({1, 1}, 10, 0);
    std::deque<Pt> pts;
    for (int i = 0; i < 11; ++i) {
      pts.push_back({{0.05 * i, 0.05 * i}});
      t.Insert(&pts.back());
    }
    ASSERT_EQ(t.GetRoot()->children.size(), 4u);
    for (auto& p : pts) t.Remove(&p);
    ASSERT_NE(t.GetRoot(), nullptr);
    EXPECT_EQ(t.GetRoot()->children.size(), 4u);
    EXPECT_EQ(t.GetRoot()->count, 0);
    for (const auto& c : t.GetRoot()->children) EXPECT_EQ(c->count, 0);
  }
}

TEST(Quadtree, CollapseDepthLimitsPruning) {
  // Two clusters in different quadrants of the root; removing one cluster
  // empties a depth-1 branch, pruned only when the collapse depth exceeds 1.
  for (int collapse : {1, 2}) {
    SCOPED_TRACE(collapse);
    PtTree t({1, 1}, 10, collapse);
    std::deque<Pt> a, b;
    for (int i = 0; i < 25; ++i) {
      a.push_back({{0.1 + 0.001 * i, 0.1}});
      t.Insert(&a.back());
    }
    for (int i = 0; i < 25; ++i) {
      b.push_back({{0.6, 0.6 - 0.001 * i}});
      t.Insert(&b.back());
    }
    const auto* root = t.GetRoot();
    ASSERT_EQ(root->children.size(), 4u);
    const auto* branchA = root->children[0].get();
    ASSERT_FALSE(branchA->children.empty());
    for (auto& p : a) t.Remove(&p);
    ASSERT_EQ(t.GetRoot(), root);
    EXPECT_EQ(branchA->count, 0);
    EXPECT_EQ(branchA->children.empty(), collapse == 2);
    ExpectConsistent(t);
  }
}

TEST(Quadtree, UpdateKeepsOrMovesTheItem) {
  SegTree t({1, 1}, 10, 5);
  std::deque<Seg> segs;
  // Root [-0.25, 0.75]^2, split at (0.25, 0.25) by the eleventh segment.
  for (int i = 0; i < 11; ++i) segs.push_back(seg({0.1, 0.1 + 0.01 * i}, {0.2, 0.1 + 0.01 * i}));
  for (auto& s : segs) ASSERT_EQ(t.Insert(&s), kQuadtreeDone);
  ASSERT_EQ(t.GetRoot()->children.size(), 4u);
  Seg straddler = seg({0.1, 0.2}, {0.4, 0.2});
  t.Insert(&straddler);
  ASSERT_EQ(t.GetItemNode(&straddler), t.GetRoot());

  // Still across the split line and inside the root: nothing changes.
  straddler.Set({0.1, 0.3}, {0.4, 0.3});
  EXPECT_EQ(t.Update(&straddler), kQuadtreeDone);
  EXPECT_EQ(t.GetItemNode(&straddler), t.GetRoot());

  // Moving into another quadrant re-indexes it there.
  segs[0].Set({0.6, 0.6}, {0.7, 0.7});
  EXPECT_EQ(t.Update(&segs[0]), kQuadtreeDone);
  EXPECT_EQ(t.GetItemNode(&segs[0]), t.GetRoot()->children[3].get());
  ExpectConsistent(t);

  // Moving far outside grows the root.
  segs[1].Set({3, 3}, {3.5, 3});
  EXPECT_EQ(t.Update(&segs[1]), kQuadtreeDone);
  EXPECT_TRUE(t.Contains(&segs[1]));
  ExpectConsistent(t);

  // Moving far beyond the root keeps it indexed (and findable).
  segs[2].Set({1e6, 0}, {1e6, 1});
  EXPECT_EQ(t.Update(&segs[2]), kQuadtreeDone);
  EXPECT_TRUE(t.Contains(&segs[2]));
  std::vector<Seg*> found;
  t.CollectInside(t.GetRoot(), P(1e6 - 1, -1), P(1e6 + 1, 2), found);
  EXPECT_EQ(found, std::vector<Seg*>{&segs[2]});
  ExpectConsistent(t);
  Seg beyond = seg({-1e12, 0}, {-1e12, 1});
  EXPECT_EQ(t.Insert(&beyond), kQuadtreeDone);

  // A non-finite item no doubling reaches stays where it was.
  segs[3].Set({0.1, 0.1}, {std::numeric_limits<double>::infinity(), 0.1});
  EXPECT_EQ(t.Update(&segs[3]), kQuadtreeOutOfReach);
  EXPECT_TRUE(t.Contains(&segs[3]));
}

TEST(SegmentBoxPredicates, InsideAndCrossing) {
  const P mn(0, 0), mx(1, 1);
  struct C { const char* name; P a, b; bool inside, crosses; } cases[] = {
      {"wholly inside", {0.2, 0.2}, {0.8, 0.5}, true, true},
      {"on the boundary", {0, 0}, {1, 0}, true, true},
      {"through a corner", {-1, 2}, {2, -1}, false, true},  // line x + y = 1 through (1,0),(0,1)
      {"touching one corner only", {1, 1}, {2, 0}, false, true},
      {"across the box", {-1, 0.5}, {2, 0.5}, false, true},
      {"bounding boxes meet, line beside", {0.9, 2}, {2, 0.9}, false, false},
      {"far away", {5, 5}, {6, 6}, false, false},
      {"zero length inside", {0.5, 0.5}, {0.5, 0.5}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Seg s = seg(c.a, c.b);
    EXPECT_EQ(is_segment_inside_box(s, mn, mx), c.inside);
    EXPECT_EQ(does_segment_cross_box(s, mn, mx), c.crosses);
  }
}

TEST(Quadtree, BoundsByItemsAndByCells) {
  PtTree t({1, 1}, 10, 5);
  Pt a{{0.1, 0.1}}, b{{2, 2}};
  t.Insert(&a);
  t.Insert(&b);
  P mn(1e300, 1e300), mx(-1e300, -1e300);
  t.ExtendBoundsByItems(mn, mx);
  EXPECT_EQ(mn, P(0.1, 0.1));
  EXPECT_EQ(mx, P(2, 2));
  P cmn(1e300, 1e300), cmx(-1e300, -1e300);
  t.ExtendBoundsByCells(t.GetRoot(), cmn, cmx);
  EXPECT_EQ(cmn, P(-0.25, -0.25));
  EXPECT_EQ(cmx, P(5.75, 5.75));
}

// Random inserts, removals and moves; every query equals a brute-force scan.
TEST(Quadtree, RandomOperationsMatchBruteForce) {
  for (int collapse : {0, 5}) {
    std::mt19937 rng(1234 + collapse);
    std::uniform_real_distribution<double> coord(-20, 20), len(-3, 3);
    std::uniform_int_distribution<int> op(0, 9);
    SegTree t({1, 1}, 10, collapse);
    std::deque<Seg> pool;
    std::set<Seg*> live;
    for (int step = 0; step < 3000; ++step) {
      const int o = op(rng);
      if (o < 5 || live.empty()) {
        const P a(coord(rng), coord(rng));
        pool.push_back(seg(a, P(a.x + len(rng), a.y + len(rng))));
        ASSERT_EQ(t.Insert(&pool.back()), kQuadtreeDone);
        live.insert(&pool.back());
      } else {
        auto it = live.begin();
        std::advance(it, std::uniform_int_distribution<int>(0, int(live.size()) - 1)(rng));
        if (o < 8) {
          ASSERT_EQ(t.Remove(*it), kQuadtreeDone);
          live.erase(it);
        } else {
          const P a(coord(rng), coord(rng));
          (*it)->Set(a, P(a.x + len(rng), a.y + len(rng)));
          ASSERT_EQ(t.Update(*it), kQuadtreeDone);
        }
      }
      if (step % 100 == 0) {
        ExpectConsistent(t);
        const P q0(coord(rng), coord(rng));
        const P mn(q0.x, q0.y), mx(q0.x + 8, q0.y + 5);
        std::vector<Seg*> in, cross;
        t.CollectInside(t.GetRoot(), mn, mx, in);
        t.CollectCrossing(t.GetRoot(), mn, mx, cross);
        std::set<Seg*> inSet(in.begin(), in.end()), crossSet(cross.begin(), cross.end());
        EXPECT_EQ(inSet.size(), in.size());
        EXPECT_EQ(crossSet.size(), cross.size());
        std::set<Seg*> bfIn, bfCross;
        for (Seg* s : live) {
          if (is_segment_inside_box(*s, mn, mx)) bfIn.insert(s);
          if (does_segment_cross_box(*s, mn, mx)) bfCross.insert(s);
        }
        EXPECT_EQ(inSet, bfIn);
        EXPECT_EQ(crossSet, bfCross);
      }
    }
    for (Seg* s : live) ASSERT_EQ(t.Remove(s), kQuadtreeDone);
    if (collapse) {
      EXPECT_EQ(t.GetRoot(), nullptr);
    }
  }
}

// Traits that give the tree each segment's box, so that inserts, growth,
// splits and updates test boxes instead of asking the segment.
struct SegBoxTraits : SegTraits {
  static bool Extent(const Seg& s, P& mn, P& mx, bool& empty) {
    if (!std::isfinite(s.v1.x) || !std::isfinite(s.v1.y) || !std::isfinite(s.v2.x) || !std::isfinite(s.v2.y))
      return false;
    mn = P(std::min(s.v1.x, s.v2.x), std::min(s.v1.y, s.v2.y));
    mx = P(std::max(s.v1.x, s.v2.x), std::max(s.v1.y, s.v2.y));
    empty = false;
    return true;
  }
};

// Segments that record their tree node themselves.
struct SlotSeg : Seg {
  QuadtreeSlot quadtreeSlot;
};
struct SegSlotTraits : SegBoxTraits {
  static QuadtreeSlot& Slot(SlotSeg& s) { return s.quadtreeSlot; }
};

// The same operations on the same segments give the same tree whether the
// tree tests the segments' boxes or asks the segments, and whether it keeps
// its items' nodes in a map or the items keep them in their slots: every
// item sits at the same place of the walk. Items far out make the root
// grow, on insert and on update.
TEST(Quadtree, BoxesAndAskingTheItemsGiveTheSameTree) {
  for (int collapse : {0, 5}) {
    std::mt19937 rng(99 + collapse);
    std::uniform_real_distribution<double> coord(-20, 20), far(-900, 900), len(-3, 3);
    std::uniform_int_distribution<int> op(0, 19);
    Quadtree<Seg, SegTraits> asking({1, 1}, 10, collapse);
    Quadtree<Seg, SegBoxTraits> boxes({1, 1}, 10, collapse);
    Quadtree<SlotSeg, SegSlotTraits> slots({1, 1}, 10, collapse);
    std::deque<Seg> a, b;  // the same segments, one copy per tree
    std::deque<SlotSeg> c;
    std::vector<std::size_t> live;
    auto place = [&](std::size_t i, bool farOut) {
      const P p = farOut ? P(far(rng), far(rng)) : P(coord(rng), coord(rng));
      const P q(p.x + len(rng), p.y + len(rng));
      a[i].Set(p, q);
      b[i].Set(p, q);
      c[i].Set(p, q);
    };
    for (int step = 0; step < 3000; ++step) {
      const int o = op(rng);
      if (o < 10 || live.empty()) {
        a.emplace_back();
        b.emplace_back();
        c.emplace_back();
        place(a.size() - 1, o == 0);
        const int result = asking.Insert(&a.back());
        ASSERT_EQ(result, boxes.Insert(&b.back()));
        ASSERT_EQ(result, slots.Insert(&c.back()));
        if (asking.Contains(&a.back())) live.push_back(a.size() - 1);
      } else {
        const std::size_t k = std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(rng);
        const std::size_t i = live[k];
        if (o < 15) {
          ASSERT_EQ(asking.Remove(&a[i]), boxes.Remove(&b[i]));
          ASSERT_EQ(slots.Remove(&c[i]), kQuadtreeDone);
          ASSERT_EQ(c[i].quadtreeSlot.cell, nullptr);
          live[k] = live.back();
          live.pop_back();
        } else {
          place(i, o == 19);
          const int result = asking.Update(&a[i]);
          ASSERT_EQ(result, boxes.Update(&b[i]));
          ASSERT_EQ(result, slots.Update(&c[i]));
        }
      }
      if (step % 50 == 0 || step == 2999) {
        ASSERT_EQ(asking.GetItemCount(), boxes.GetItemCount());
        ASSERT_EQ(asking.GetItemCount(), slots.GetItemCount());
        ExpectConsistent(slots);
        std::vector<unsigned char> pathA, pathB, pathC;
        std::size_t posA = 0, posB = 0, posC = 0;
        for (std::size_t i : live) {
          const bool keyed = asking.GetWalkKey(&a[i], pathA, posA);
          ASSERT_EQ(keyed, boxes.GetWalkKey(&b[i], pathB, posB));
          ASSERT_EQ(keyed, slots.GetWalkKey(&c[i], pathC, posC));
          EXPECT_EQ(pathA, pathB) << "step " << step;
          EXPECT_EQ(posA, posB) << "step " << step;
          EXPECT_EQ(pathA, pathC) << "step " << step;
          EXPECT_EQ(posA, posC) << "step " << step;
        }
        const auto* ra = asking.GetRoot();
        const auto* rb = boxes.GetRoot();
        ASSERT_EQ(ra == nullptr, rb == nullptr);
        if (ra) {
          EXPECT_EQ(ra->min, rb->min);
          EXPECT_EQ(ra->max, rb->max);
        }
      }
    }
  }
}

// Items lying on the lines that split tree nodes (points and axis-parallel
// segments on a lattice of eighths, so on the centres of the cells down to
// eight levels) belong to two or four children at once: a tree that tests
// their boxes puts them in the same child, the first in order that holds
// them, as one that asks the items, on insert and on update.
TEST(Quadtree, ItemsOnDividingLinesGoToTheFirstChildHoldingThem) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> lattice(-40, 40), run(0, 6), shape(0, 2);
  auto place = [&](Seg& s) {
    const P a(lattice(rng) / 8.0, lattice(rng) / 8.0);
    const int k = shape(rng);
    const double d = run(rng) / 8.0;
    s.Set(a, k == 0 ? a : k == 1 ? P(a.x + d, a.y) : P(a.x, a.y + d));
  };
  Quadtree<Seg, SegTraits> asking({1, 1}, 10, 5);
  Quadtree<SlotSeg, SegSlotTraits> slots({1, 1}, 10, 5);
  std::deque<Seg> a;
  std::deque<SlotSeg> c;
  for (int i = 0; i < 1500; ++i) {
    a.emplace_back();
    c.emplace_back();
    place(a.back());
    c.back().Set(a.back().v1, a.back().v2);
    ASSERT_EQ(asking.Insert(&a.back()), slots.Insert(&c.back()));
  }
  for (std::size_t i = 0; i < a.size(); i += 3) {
    place(a[i]);
    c[i].Set(a[i].v1, a[i].v2);
    ASSERT_EQ(asking.Update(&a[i]), slots.Update(&c[i]));
  }
  ExpectConsistent(slots);
  std::vector<unsigned char> pathA, pathC;
  std::size_t posA = 0, posC = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_TRUE(asking.GetWalkKey(&a[i], pathA, posA));
    ASSERT_TRUE(slots.GetWalkKey(&c[i], pathC, posC));
    EXPECT_EQ(pathA, pathC) << "item " << i;
    EXPECT_EQ(posA, posC) << "item " << i;
  }
}

// An item with a slot is indexed by one tree at a time: the others refuse
// it and do not know it, until its tree is cleared. A copy is not indexed;
// an item assigned over keeps its own record.
TEST(Quadtree, SlotsRecordOneTreeAtATime) {
  for (int collapse : {0, 5}) {
    Quadtree<SlotSeg, SegSlotTraits> first({1, 1}, 10, collapse), second({1, 1}, 10, collapse);
    std::deque<SlotSeg> segs(30);
    for (std::size_t i = 0; i < segs.size(); ++i) {
      segs[i].Set(P(0.1 * i, 0), P(0.1 * i + 0.05, 0.3));
      ASSERT_EQ(first.Insert(&segs[i]), kQuadtreeDone);
    }
    SlotSeg& s = segs[7];
    EXPECT_EQ(second.Insert(&s), kQuadtreeAlreadyIndexed);
    EXPECT_EQ(second.GetRoot(), nullptr) << "a refused item places no root";
    EXPECT_FALSE(second.Contains(&s));
    EXPECT_EQ(second.GetItemNode(&s), nullptr);
    EXPECT_EQ(second.Remove(&s), kQuadtreeNotFound);
    EXPECT_EQ(second.Update(&s), kQuadtreeNotIndexed);
    EXPECT_TRUE(first.Contains(&s));

    SlotSeg copy(s);
    EXPECT_EQ(copy.quadtreeSlot.cell, nullptr);
    EXPECT_EQ(second.Insert(&copy), kQuadtreeDone);
    const void* cell = s.quadtreeSlot.cell;
    s = copy;
    EXPECT_EQ(s.quadtreeSlot.cell, cell);
    EXPECT_EQ(second.Remove(&copy), kQuadtreeDone);

    first.Clear();
    EXPECT_EQ(first.GetItemCount(), 0u);
    for (SlotSeg& x : segs) {
      EXPECT_EQ(x.quadtreeSlot.cell, nullptr);
      ASSERT_EQ(second.Insert(&x), kQuadtreeDone);
    }
    ExpectConsistent(second);
    EXPECT_EQ(second.GetItemCount(), segs.size());
  }
}

// Both trees have the same tree nodes (boxes, counts, children) holding
// items of the same numbers in the same order; number(i) gives the number.
template <typename TreeA, typename TreeB, typename NumberA, typename NumberB>
::testing::AssertionResult same_tree(const TreeA& x, const TreeB& y, NumberA numberX, NumberB numberY) {
  if (x.GetItemCount() != y.GetItemCount()) return ::testing::AssertionFailure() << "item counts";
  using NX = std::remove_cvref_t<decltype(*x.GetRoot())>;
  using NY = std::remove_cvref_t<decltype(*y.GetRoot())>;
  std::vector<std::pair<const NX*, const NY*>> stack{{x.GetRoot(), y.GetRoot()}};
  while (!stack.empty()) {
    const auto [a, b] = stack.back();
    stack.pop_back();
    if (!a || !b) {
      if (a != nullptr || b != nullptr) return ::testing::AssertionFailure() << "one tree node missing";
      continue;
    }
    if (!(a->min == b->min && a->max == b->max) || a->count != b->count ||
        a->children.size() != b->children.size() || a->items.size() != b->items.size())
      return ::testing::AssertionFailure() << "tree node differs";
    for (std::size_t i = 0; i < a->items.size(); ++i)
      if (numberX(a->items[i]) != numberY(b->items[i])) return ::testing::AssertionFailure() << "item order";
    for (std::size_t i = 0; i < a->children.size(); ++i) stack.emplace_back(a->children[i].get(), b->children[i].get());
  }
  return ::testing::AssertionSuccess();
}

// A replica of a tree that went through inserts, removals, moves, growth
// and pruning is that tree, node for node, with the copies of its items in
// their places; and it stays so when both take the same further changes
// (its full leaves split, its empty branches prune as the original's do).
// Items that record their node in a slot and items the tree keeps in its
// map replicate alike.
template <typename Item, typename Traits>
void ExpectReplicaBehavesAsTheOriginal(int collapse, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> coord(-20, 20), far(-900, 900), len(-3, 3);
  std::uniform_int_distribution<int> op(0, 19);
  std::deque<Item> items, copies;
  auto place = [&](Item& s, bool farOut) {
    const P p = farOut ? P(far(rng), far(rng)) : P(coord(rng), coord(rng));
    s.Set(p, P(p.x + len(rng), p.y + len(rng)));
  };
  Quadtree<Item, Traits> original({1, 1}, 10, collapse);
  std::vector<std::size_t> live;
  auto change = [&](Quadtree<Item, Traits>& tree, std::deque<Item>& own, int steps, std::mt19937 r) {
    for (int step = 0; step < steps; ++step) {
      const int o = std::uniform_int_distribution<int>(0, 19)(r);
      if (o < 10 || own.empty()) {
        own.emplace_back();
        const P p(std::uniform_real_distribution<double>(-20, 20)(r), std::uniform_real_distribution<double>(-20, 20)(r));
        own.back().Set(p, P(p.x + 1, p.y - 0.5));
        tree.Insert(&own.back());
      } else {
        Item& s = own[std::uniform_int_distribution<std::size_t>(0, own.size() - 1)(r)];
        if (o < 15) {
          tree.Remove(&s);
        } else {
          const P p(std::uniform_real_distribution<double>(-30, 30)(r), 0.5);
          s.Set(p, P(p.x, p.y + 2));
          tree.Update(&s);
        }
      }
    }
  };
  for (int i = 0; i < 2000; ++i) {
    items.emplace_back();
    place(items.back(), op(rng) == 0);
  }
  for (Item& s : items) original.Insert(&s);
  for (std::size_t i = 0; i < items.size(); i += 3) original.Remove(&items[i]);
  for (std::size_t i = 1; i < items.size(); i += 7) {
    place(items[i], i % 5 == 0);
    original.Update(&items[i]);
  }
  for (const Item& s : items) {
    copies.emplace_back();
    copies.back().Set(s.v1, s.v2);
  }
  auto numberIn = [](const std::deque<Item>& d) {
    return [&d](const Item* s) {
      for (std::size_t i = 0; i < d.size(); ++i)
        if (&d[i] == s) return i;
      return d.size();
    };
  };
  Quadtree<Item, Traits> replica({1, 1}, 10, collapse);
  ASSERT_TRUE(replica.CloneFrom(original, [&](const Item* s) { return &copies[numberIn(items)(s)]; }));
  ExpectConsistent(replica);
  ASSERT_TRUE(same_tree(original, replica, numberIn(items), numberIn(copies)));

  change(original, items, 1500, std::mt19937(seed + 1));
  change(replica, copies, 1500, std::mt19937(seed + 1));
  ExpectConsistent(replica);
  EXPECT_TRUE(same_tree(original, replica, numberIn(items), numberIn(copies))) << "after the same changes";
}

TEST(Quadtree, ReplicaIsTheTreeAndChangesAsItDoes) {
  for (int collapse : {0, 5}) {
    SCOPED_TRACE("collapse depth " + std::to_string(collapse));
    ExpectReplicaBehavesAsTheOriginal<SlotSeg, SegSlotTraits>(collapse, 31);
    ExpectReplicaBehavesAsTheOriginal<Seg, SegTraits>(collapse, 32);
  }
}

// A replica is refused, the tree left empty and every item it had taken
// free again, when the tree is not empty, differs in start size or item
// limit, or an item maps to nothing or to one another tree indexes.
TEST(Quadtree, RefusedReplicaLeavesTheTreeEmpty) {
  std::deque<SlotSeg> items(60), copies(60);
  Quadtree<SlotSeg, SegSlotTraits> original({1, 1}, 10, 5), other({1, 1}, 10, 5);
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i].Set(P(0.3 * i, 0), P(0.3 * i + 0.1, 0.2));
    copies[i].Set(items[i].v1, items[i].v2);
    ASSERT_EQ(original.Insert(&items[i]), kQuadtreeDone);
  }
  auto index = [&](const SlotSeg* s) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (&items[i] == s) return i;
    return items.size();
  };
  auto copyOf = [&](const SlotSeg* s) { return &copies[index(s)]; };
  struct Case {
    const char* what;
    std::function<bool(Quadtree<SlotSeg, SegSlotTraits>&)> clone;
    P startSize;
    int maxItems;
  };
  SlotSeg lone;
  lone.Set(P(0, 0), P(1, 1));
  const Case cases[] = {
      {"not empty", [&](auto& t) { t.Insert(&lone); return t.CloneFrom(original, copyOf); }, {1, 1}, 10},
      {"other start size", [&](auto& t) { return t.CloneFrom(original, copyOf); }, {2, 1}, 10},
      {"other item limit", [&](auto& t) { return t.CloneFrom(original, copyOf); }, {1, 1}, 8},
      {"an item maps to nothing",
       [&](auto& t) {
         return t.CloneFrom(original, [&](const SlotSeg* s) { return index(s) == 40 ? nullptr : copyOf(s); });
       },
       {1, 1}, 10},
      {"an item indexed elsewhere",
       [&](auto& t) {
         other.Insert(&copies[45]);
         const bool made = t.CloneFrom(original, copyOf);
         other.Clear();
         return made;
       },
       {1, 1}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Quadtree<SlotSeg, SegSlotTraits> tree(c.startSize, c.maxItems, 5);
    const auto before = tree.GetVersion();
    EXPECT_FALSE(c.clone(tree));
    EXPECT_NE(tree.GetVersion(), before);
    if (std::string(c.what) == "not empty") {
      EXPECT_EQ(tree.GetItemCount(), 1u);
      tree.Clear();
    }
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetItemCount(), 0u);
    for (const SlotSeg& s : copies) EXPECT_EQ(s.quadtreeSlot.cell, nullptr);
  }
}

// The version names one tree in one state: queries keep it, every change
// (insert, removal, move, clearing, replica) gives a new one, and no two
// trees share one.
TEST(Quadtree, VersionChangesWithEveryChangeAndNamesOneTree) {
  Quadtree<SlotSeg, SegSlotTraits> a({1, 1}, 10, 5), b({1, 1}, 10, 5);
  EXPECT_NE(a.GetVersion(), b.GetVersion());
  std::deque<SlotSeg> items(3);
  for (std::size_t i = 0; i < items.size(); ++i) items[i].Set(P(i, 0), P(i + 0.5, 0.5));
  std::vector<Quadtree<SlotSeg, SegSlotTraits>::Version> seen{a.GetVersion()};
  auto changed = [&] {
    for (const auto& v : seen)
      if (v == a.GetVersion()) return false;
    seen.push_back(a.GetVersion());
    return true;
  };
  a.Insert(&items[0]);
  EXPECT_TRUE(changed()) << "insert";
  a.Insert(&items[1]);
  EXPECT_TRUE(changed()) << "insert";
  std::vector<SlotSeg*> found;
  a.CollectCrossing(a.GetRoot(), P(-5, -5), P(5, 5), found);
  EXPECT_EQ(a.GetVersion(), seen.back()) << "a query";
  items[1].Set(P(3, 3), P(4, 4));
  a.Update(&items[1]);
  EXPECT_TRUE(changed()) << "update";
  a.Remove(&items[0]);
  EXPECT_TRUE(changed()) << "removal";
  a.Clear();
  EXPECT_TRUE(changed()) << "clearing";
  b.Insert(&items[2]);
  std::deque<SlotSeg> copies(1);
  copies[0].Set(items[2].v1, items[2].v2);
  ASSERT_TRUE(a.CloneFrom(b, [&](const SlotSeg*) { return &copies[0]; }));
  EXPECT_TRUE(changed()) << "replica";
  a.Clear();
  b.Clear();
}

}  // namespace quadtree_test
