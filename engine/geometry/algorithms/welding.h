// Arch welding: arches of a lines graph that lie on top of each other within
// a distance, or continue each other in a straight line through a node where
// nothing else branches off, become one arch. One stage of every iteration
// of the planar straight-line graph construction.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/algorithms/arch_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace ci::geometry {

// Sum of the lengths of every arch that starts or ends at the node.
template <typename Node>
double node_arch_length(const Node* node) {
  double sum = 0;
  for (const auto* a : node->inArches) sum += a->length;
  for (const auto* a : node->outArches) sum += a->length;
  return sum;
}

// An arch from a to b (searched first) or, unless outgoingOnly, from b to a.
template <typename Node>
auto find_arch_between(const Node* a, const Node* b, bool outgoingOnly) -> decltype(a->outArches.front()) {
  for (auto* x : a->outArches)
    if (x->endNode == b) return x;
  if (!outgoingOnly)
    for (auto* x : b->outArches)
      if (x->endNode == a) return x;
  return nullptr;
}

namespace detail {

// Minus the cosine between two arches seen as rays leaving their shared
// node; plus the dot product of the directions when they share none.
template <typename Node>
double straightness(const Node* as, const Node* ae, const ci::math::vec2<double>& ad, const Node* bs,
                    const Node* be, const ci::math::vec2<double>& bd) {
  const double dot = ad.x * bd.x + ad.y * bd.y;
  if (as == bs) return -dot;
  if (ae == be) return -dot;
  if (as == be) return dot;
  if (ae == bs) return dot;
  return dot;
}

}  // namespace detail

// 1 when two arches sharing a node continue straight on, -1 when they fold
// back onto each other; for arches without a shared node the dot product of
// their unit directions.
template <typename Arch>
double arch_straightness(const Arch* a, const Arch* b) {
  return detail::straightness(a->startNode, a->endNode, a->dir, b->startNode, b->endNode, b->dir);
}

namespace detail {

// With useGrid, the arches near an arch are found in a flat grid that
// follows every move: an arch with none it would weld with is passed over,
// and for any other the candidates are put in the order of the arch
// quadtree's walk, which decides which weld comes first (the tree is asked
// itself when it cannot give that order). Results are the same either way.
// With `unchanged` (and useGrid), a call that welds nothing, and so leaves
// the graph as it found it, hands its grid over there for the next stage.
template <typename G>
int weld_arches_impl(G& graph, double d, double w, bool useGrid, ArchGrid<G>* unchanged = nullptr) {
  using Arch = typename G::Arch;
  using Node = typename G::Node;
  using point = typename G::point;
  if (!graph.initialised) return 0;

  // 0 untouched, 1 received a weld, 2 goes at the end of the call.
  std::vector<unsigned char> marks(graph.arches.size(), 0);
  for (std::size_t i = 0; i < graph.arches.size(); ++i) graph.arches[i]->userData = &marks[i];
  auto mark = [](Arch* a) -> unsigned char& { return *static_cast<unsigned char*>(a->userData); };
  auto lineDistance = [](const Arch* a, const point& p) {
    return std::abs(a->a * p.x + a->b * p.y + a->c) / a->sqrtA2B2;
  };
  auto parallel = [w](const point& u, const point& v) { return std::abs(u.x * v.x + u.y * v.y) >= 1.0 - w; };

  // The grid's listing records, which only moves need, are made before
  // the first weld: most arches of most drawings weld with none.
  ArchGrid<G> grid;
  if (useGrid) useGrid = grid.BuildFixed(graph.arches);
  std::vector<Arch*> candidates;
  std::vector<Node*> moved;
  // How a turn goes: only asking whether the arch would weld with any, on
  // the graph as it was before the first weld; searching the grid first; or
  // straight to its candidates (when the answer is known to be yes).
  enum class Turn { kAsk, kSearch, kWeld };
  // The turn of arch I; with kAsk whether it would weld with any arch.
  auto turn = [&](Arch* I, Turn how) -> bool {
    if (mark(I) == 2) return false;
    const point i1 = I->v1, i2 = I->v2, idir = I->dir;
    const double ilen = I->length;
    if (ilen <= 0) return false;
    const point box0(std::min(i1.x, i2.x) - d, std::min(i1.y, i2.y) - d);
    const point box1(std::max(i1.x, i2.x) + d, std::max(i1.y, i2.y) + d);
    // Distance to I's line as it was when its candidates were collected.
    auto iDistance = [&](const point& p) { return std::abs(idir.x * (p.y - i1.y) - idir.y * (p.x - i1.x)); };

    // Whether I would weld with O, and how (u goes onto r's line, its ends
    // projected to p0 and p1); reads and changes nothing.
    auto weldsWith = [&](Arch* O, Arch*& u, Arch*& r, double& p0, double& p1) {
      if (O == I || mark(O) == 2) return false;
      if (O->length <= 0) return false;
      const bool iOnO = lineDistance(O, i1) <= d && lineDistance(O, i2) <= d;
      const bool oOnI = iDistance(O->v1) <= d && iDistance(O->v2) <= d;
      if (!iOnO && !oOnI) return false;
      if (!(O->length <= 100.0 * d || parallel(idir, O->dir))) return false;

      Node* shared = nullptr;
      if (I->startNode == O->startNode)
        shared = I->startNode;
      else if (I->endNode == O->endNode)
        shared = I->endNode;
      else if (I->startNode == O->endNode)
        shared = I->startNode;
      else if (I->endNode == O->startNode)
        shared = I->endNode;
      if (shared && detail::straightness(I->startNode, I->endNode, idir, O->startNode, O->endNode, O->dir) > 0) {
        bool junction = false;
        for (const auto& set : {&shared->inArches, &shared->outArches})
          for (Arch* t : *set)
            if (t != I && t != O && !parallel(idir, t->dir)) junction = true;
        if (junction) return false;
      }

      const double iSum = node_arch_length(I->startNode) + node_arch_length(I->endNode);
      const double oSum = node_arch_length(O->startNode) + node_arch_length(O->endNode);
      u = oSum < iSum ? O : I;
      // The arch that moves must lie on the other's line: projecting a long
      // arch onto a short, slightly turned one would carry its far end off
      // by more than the weld distance.
      if (!(u == I ? iOnO : oOnI)) u = u == I ? O : I;
      r = u == O ? I : O;
      if (u->startNode == u->endNode) return false;

      const Arch* rr = r;
      auto project = [rr](const point& p) { return (p.x - rr->v1.x) * rr->dir.x + (p.y - rr->v1.y) * rr->dir.y; };
      p0 = project(u->startNode->position);
      p1 = project(u->endNode->position);
      if (!(p0 >= -d && p0 <= r->length + d) && !(p1 >= -d && p1 <= r->length + d)) return false;
      const double lo = std::min(p0, p1), hi = std::max(p0, p1);
      if (shared || (lo >= -d && hi <= r->length + d)) return true;
      // Apart arches that only meet end to end, within d, are left to the
      // node weld: welding them makes one arch of the two, and along the
      // facing cut ends of two copies a little apart such welds chain, each
      // tilting the grown arch by the gap, until its far ends have drifted
      // off the copies' nodes by more than the welding length.
      return std::min(hi, r->length) - std::max(lo, 0.0) > d;
    };

    candidates.clear();
    if (useGrid) {
      if (how == Turn::kAsk) {
        bool any = false;
        grid.ForEachCrossing(box0, box1, [&](Arch* O) {
          Arch *u = nullptr, *r = nullptr;
          double p0 = 0, p1 = 0;
          any = weldsWith(O, u, r, p0, p1);
          return !any;
        });
        return any;
      }
      // One pass over the grid both gathers the candidates and tells
      // whether any would weld (until one does): most arches of a drawing
      // with welds have one, and would otherwise ask the grid twice.
      bool any = how == Turn::kWeld;
      grid.ForEachCrossing(box0, box1, [&](Arch* O) {
        candidates.push_back(O);
        if (!any) {
          Arch *u = nullptr, *r = nullptr;
          double p0 = 0, p1 = 0;
          any = weldsWith(O, u, r, p0, p1);
        }
        return true;
      });
      if (!any) return false;
      if (!sort_in_quadtree_order(graph, candidates)) {
        candidates.clear();
        graph.GetArchesInBox(box0, box1, candidates, true);
      }
    } else {
      graph.GetArchesInBox(box0, box1, candidates, true);
    }

    for (Arch* O : candidates) {
      Arch *u = nullptr, *r = nullptr;
      double p0 = 0, p1 = 0;
      if (!weldsWith(O, u, r, p0, p1)) continue;
      auto project = [r](const point& p) { return (p.x - r->v1.x) * r->dir.x + (p.y - r->v1.y) * r->dir.y; };
      const point rs = r->v1, rd = r->dir;
      u->startNode->position = point(rs.x + p0 * rd.x, rs.y + p0 * rd.y);
      u->endNode->position = point(rs.x + p1 * rd.x, rs.y + p1 * rd.y);
      moved.assign({u->startNode, u->endNode});
      graph.UpdateNodes(moved);
      if (useGrid)
        for (Node* n : moved) {
          for (Arch* a : n->inArches) useGrid = useGrid && grid.Add(a);
          for (Arch* a : n->outArches) useGrid = useGrid && grid.Add(a);
        }

      const double s0 = project(u->startNode->position), s1 = project(u->endNode->position);
      Node* low = r->startNode;
      if (s0 < 0 || s1 < 0) low = s0 < s1 ? u->startNode : u->endNode;
      Node* high = r->endNode;
      if (s0 > r->length || s1 > r->length) high = s0 > s1 ? u->startNode : u->endNode;

      if (low == r->startNode && high == r->endNode) {
        mark(r) = 1;
        mark(u) = 2;
      } else if (low == high) {
        // u collapsed onto one of r's ends: nothing joins; u lies within r.
        mark(r) = 1;
        mark(u) = 2;
      } else if (Arch* existing = find_arch_between(low, high, false)) {
        if (existing == r) {
          mark(r) = 1;
          mark(u) = 2;
        } else {
          mark(existing) = 1;
          mark(r) = 2;
          if (u != existing) mark(u) = 2;
        }
      } else {
        graph.ReplaceArchNode(r, low, high, false);
        if (useGrid) useGrid = grid.Add(r);
        mark(r) = 1;
        mark(u) = 2;
      }
      if (mark(I) == 2) break;
    }
    return true;
  };

  // Until the first weld nothing moves, so whether an arch welds at all can
  // be asked ahead of its turn, for a block of arches at a time taken cell
  // by cell through the drawing (neighbours one after another, while their
  // arches are still in the cache); most arches of a drawing weld with
  // none. Blocks double, so that answers asked in vain after an early
  // first weld stay few. After the first weld every arch asks the grid in
  // its turn.
  const std::size_t count = graph.arches.size();
  auto boxOf = [](const Arch* a, point& mn, point& mx) {
    mn = point(std::min(a->v1.x, a->v2.x), std::min(a->v1.y, a->v2.y));
    mx = point(std::max(a->v1.x, a->v2.x), std::max(a->v1.y, a->v2.y));
  };
  std::vector<unsigned char> welds(useGrid ? count : 0, 0);
  std::vector<std::uint32_t> block, counts;
  std::size_t asked = 0, blockSize = std::max<std::size_t>(1024, count / 64);
  bool welded = false;
  // The arch vector does not change during the loop: ends are moved and
  // re-attached, removals wait for the end.
  for (std::size_t i = 0; i < count; ++i) {
    Arch* I = graph.arches[i];
    if (!useGrid || welded) {
      turn(I, Turn::kSearch);
      continue;
    }
    if (i == asked) {
      asked = std::min(count, i + blockSize);
      blockSize *= 2;
      arches_by_cell(graph.arches, i, asked, grid, boxOf, block, counts);
      for (const std::uint32_t k : block) welds[k] = turn(graph.arches[k], Turn::kAsk) ? 1 : 0;
    }
    if (!welds[i]) continue;
    welded = true;
    useGrid = grid.MakeRelistable(graph.arches);
    if (!useGrid) {
      turn(I, Turn::kSearch);
      continue;
    }
    turn(I, Turn::kWeld);
  }

  std::vector<Arch*> doomed;
  for (Arch* a : graph.arches) {
    if (mark(a) == 2) doomed.push_back(a);
  }
  for (Arch* a : graph.arches) a->userData = nullptr;
  if (unchanged && useGrid && !welded && doomed.empty()) {
    *unchanged = std::move(grid);
    return 0;
  }
  graph.RemoveArches(doomed, true);
  return static_cast<int>(doomed.size());
}

}  // namespace detail

// Merges overlapping, nearly parallel arches and removes arches lying inside
// others. d is the distance tolerance, w the angular one (two directions are
// parallel when |cos| >= 1 - w). Returns the number of arches removed.
// Arches of zero length take no part: the node weld deals with them.
template <typename G>
int weld_arches(G& graph, double d, double w) {
  return detail::weld_arches_impl(graph, d, w, true);
}

// The same; when nothing welds (0 returned, the graph as it was), `grid`
// receives a grid of the graph's arches built as ArchGrid::BuildFixed
// builds it, for split_intersecting_arches to use; otherwise it is left
// alone.
template <typename G>
int weld_arches(G& graph, double d, double w, ArchGrid<G>& grid) {
  return detail::weld_arches_impl(graph, d, w, true, &grid);
}

// The same, with every search a walk of the arch quadtree: the plain form
// the indexed search is checked against.
template <typename G>
int weld_arches_reference(G& graph, double d, double w) {
  return detail::weld_arches_impl(graph, d, w, false);
}

}  // namespace ci::geometry
