// Splitting the arches of a lines graph at their crossings and where the end
// of one arch touches another within a tolerance. One stage of every
// iteration of the planar straight-line graph construction; the node weld
// that follows joins the new nodes to end points close to them.
#pragma once

#include "engine/geometry/algorithms/arch_grid.h"
#include "engine/geometry/segment2d.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace ci::geometry {

namespace detail {

// The split points of one arch by their distance from its start, each
// distance once (the first node given for it stays), as a map would keep
// them: most arches get two to four points, which stay inside the record
// instead of one heap node each.
template <typename Node>
class SplitPointList {
 public:
  using value_type = std::pair<double, Node*>;
  using const_iterator = typename boost::container::small_vector<value_type, 4>::const_iterator;

  const_iterator begin() const { return points_.begin(); }
  const_iterator end() const { return points_.end(); }
  std::size_t size() const { return points_.size(); }
  bool empty() const { return points_.empty(); }
  // The first point at a distance not below t.
  const_iterator lower_bound(double t) const {
    return std::lower_bound(points_.begin(), points_.end(), t,
                            [](const value_type& v, double x) { return v.first < x; });
  }
  void emplace(double t, Node* n) {
    auto it = std::lower_bound(points_.begin(), points_.end(), t,
                               [](const value_type& v, double x) { return v.first < x; });
    if (it != points_.end() && !(t < it->first)) return;  // that distance is taken
    points_.insert(it, value_type(t, n));
  }

 private:
  boost::container::small_vector<value_type, 4> points_;
};

// An arch's record before it has split points.
inline constexpr std::uint32_t kNoPoints = ~std::uint32_t{0};

// With useGrid, the arches near each arch are found in a flat grid and put
// in the order the arch quadtree would give them (the quadtree does not
// change during the search: new nodes only go into the node tree), and the
// search, which changes nothing, runs before the splitting, so the result is
// the same as with the quadtree walk in the arches' turns. A given grid
// (of the graph's arches as they are, as ArchGrid::BuildFixed builds it)
// spares building one, and is used up. Points holds an arch's split
// points by distance from its start (SplitPointList, or a std::map in the
// plain form).
template <typename G, typename Points>
int split_intersecting_arches_impl(G& graph, double d, bool useGrid, ArchGrid<G>* given = nullptr) {
  using Arch = typename G::Arch;
  using Node = typename G::Node;
  using point = typename G::point;
  if (!graph.initialised) return 0;

  // The split points of an arch (distance from its start -> node) are made
  // when it first meets another: on a large drawing most arches never do.
  struct SplitRecord {
    bool processed = false;
    std::uint32_t points = kNoPoints;  // in `lists`
  };
  const std::vector<Arch*> original = graph.arches;
  std::vector<SplitRecord> records(original.size());
  std::vector<Points> lists;
  for (std::size_t i = 0; i < original.size(); ++i) original[i]->userData = &records[i];
  auto rec = [](Arch* a) -> SplitRecord& { return *static_cast<SplitRecord*>(a->userData); };
  auto points = [&](Arch* a) -> Points& { return lists[rec(a).points]; };
  auto seed = [&](Arch* a) {
    if (rec(a).points != kNoPoints) return;
    rec(a).points = static_cast<std::uint32_t>(lists.size());
    lists.emplace_back();
    lists.back().emplace(0.0, a->startNode);
    lists.back().emplace(static_cast<double>(a->length), a->endNode);
  };
  const double h = d / 2;
  // Interior split points must keep h from the ends and from each other.
  auto takes = [h](Arch* a, const Points& m, double t) {
    if (!(h < t && t < a->length - h)) return false;
    auto it = m.lower_bound(t - h);
    return it == m.end() || it->first > t + h;
  };

  // Whether A meets B at all, B being the arch whose turn it is; reads
  // nothing the splitting changes.
  auto crossing = [&](Arch* B, Arch* A, point& p, double& tB, double& tA) {
    if (A->startNode == B->startNode || A->endNode == B->endNode || A->startNode == B->endNode ||
        A->endNode == B->startNode)
      return false;
    return intersect_segments(*B, *A, p, tB, tA, d);
  };
  // A meeting of B with A, at p, tB along B and tA along A.
  struct Hit {
    Arch* A;
    point p;
    double tB, tA;
  };
  // Arches in their turn give their interior split points to the meetings
  // they take part in.
  auto apply = [&](Arch* B, const Hit& hit) {
    Arch* A = hit.A;
    seed(B);
    seed(A);
    const bool bTakes = takes(B, points(B), hit.tB);
    const bool aTakes = takes(A, points(A), hit.tA);
    if (!bTakes && !aTakes) return;
    Node* n = graph.AddNode(hit.p);
    if (!n) return;
    if (bTakes) points(B).emplace(hit.tB, n);
    if (aTakes) points(A).emplace(hit.tA, n);
  };
  auto boxOf = [d](const Arch* B, point& mn, point& mx) {
    mn = point(std::min(B->v1.x, B->v2.x) - d, std::min(B->v1.y, B->v2.y) - d);
    mx = point(std::max(B->v1.x, B->v2.x) + d, std::max(B->v1.y, B->v2.y) + d);
  };

  // The plain search: each arch in its turn walks the arch quadtree.
  auto searchTree = [&] {
    std::vector<Hit> hits;
    std::vector<Arch*> candidates;
    for (Arch* B : original) {
      point mn, mx;
      boxOf(B, mn, mx);
      hits.clear();
      candidates.clear();
      graph.GetArchesInBox(mn, mx, candidates, true);
      for (Arch* A : candidates) {
        if (A == B || !A->userData || rec(A).processed) continue;
        Hit h{A, point(), 0, 0};
        if (crossing(B, A, h.p, h.tB, h.tA)) hits.push_back(h);
      }
      for (const Hit& hit : hits) apply(B, hit);
      rec(B).processed = true;
    }
  };

  ArchGrid<G> own;
  ArchGrid<G>* grid = nullptr;
  if (useGrid) {
    if (given && given->whole())
      grid = given;
    else if (own.BuildFixed(original))
      grid = &own;
  }
  if (!grid) {
    searchTree();
  } else {
    // B meets, in its turn, the arches after it in the graph order that
    // cross its box, in the arch quadtree's walk order. The meetings are
    // found first, with the arches taken cell by cell through the drawing
    // (neighbours one after another, while their arches are still in the
    // cache), then applied in the graph and walk orders. The walk keys are
    // taken only when there are meetings to put in order: on a drawing
    // already planar there are none. Finding them changes nothing, so a
    // tree that cannot give its walk order still leaves the plain search
    // its start.
    std::vector<std::uint32_t> byCell, counts;
    arches_by_cell(original, 0, original.size(), *grid, boxOf, byCell, counts);
    struct Meeting {
      std::uint32_t b, a;
      point p;
      double tB, tA;
    };
    std::vector<Meeting> meetings;
    for (const std::uint32_t b : byCell) {
      Arch* B = original[b];
      point mn, mx;
      boxOf(B, mn, mx);
      grid->ForEachCrossing(mn, mx, [&](Arch* A) {
        if (A->index <= b) return true;  // met in A's turn, or B itself
        Meeting m{b, A->index, point(), 0, 0};
        if (crossing(B, A, m.p, m.tB, m.tA)) meetings.push_back(m);
        return true;
      });
    }
    std::vector<std::uint64_t> keys;
    if (!meetings.empty() && !arch_quadtree_walk_keys(graph, keys)) {
      searchTree();
    } else {
      std::sort(meetings.begin(), meetings.end(), [&](const Meeting& x, const Meeting& y) {
        return x.b != y.b ? x.b < y.b : keys[x.a] < keys[y.a];
      });
      for (const Meeting& m : meetings) apply(original[m.b], Hit{original[m.a], m.p, m.tB, m.tA});
    }
  }
  if (given) *given = ArchGrid<G>();

  int count = 0;
  std::vector<Arch*> replaced;
  for (Arch* a : original) {
    if (rec(a).points == kNoPoints) continue;
    const Points& m = points(a);
    if (m.size() <= 2) continue;
    count += static_cast<int>(m.size()) - 2;
    for (auto it = m.begin(), next = std::next(m.begin()); next != m.end(); ++it, ++next)
      graph.AddArch(it->second, next->second);
    replaced.push_back(a);
  }
  for (Arch* a : original) a->userData = nullptr;
  graph.RemoveArches(replaced, false);
  return count;
}

}  // namespace detail

// Returns the number of interior split points inserted, summed over all
// arches (a plain crossing counts 2, one on each arch).
template <typename G>
int split_intersecting_arches(G& graph, double d) {
  return detail::split_intersecting_arches_impl<G, detail::SplitPointList<typename G::Node>>(graph, d, true);
}

// The same, searching `grid` when it is ready instead of building a grid:
// one built over the graph's arches as they are now, as ArchGrid::BuildFixed
// builds it (the one an arch weld that welded nothing hands over). The grid
// is used up.
template <typename G>
int split_intersecting_arches(G& graph, double d, ArchGrid<G>& grid) {
  return detail::split_intersecting_arches_impl<G, detail::SplitPointList<typename G::Node>>(graph, d, true, &grid);
}

// The same, with every search a walk of the arch quadtree and the split
// points in a map: the plain form the faster one is checked against.
template <typename G>
int split_intersecting_arches_reference(G& graph, double d) {
  return detail::split_intersecting_arches_impl<G, std::map<double, typename G::Node*>>(graph, d, false);
}

}  // namespace ci::geometry
