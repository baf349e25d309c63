// Splitting the arches of a lines graph at their crossings and where the end
// of one arch touches another within a tolerance. One stage of every
// iteration of the planar straight-line graph construction; the node weld
// that follows joins the new nodes to end points close to them.
#pragma once

#include "engine/geometry/segment2d.h"

#include <algorithm>
#include <map>
#include <vector>

namespace ci::geometry {

// Returns the number of interior split points inserted, summed over all
// arches (a plain crossing counts 2, one on each arch).
template <typename G>
int split_intersecting_arches(G& graph, double d) {
  using Arch = typename G::Arch;
  using Node = typename G::Node;
  using point = typename G::point;
  if (!graph.initialised) return 0;

  struct SplitRecord {
    bool processed = false;
    std::map<double, Node*> points;  // distance from the arch's start -> node
  };
  const std::vector<Arch*> original = graph.arches;
  std::vector<SplitRecord> records(original.size());
  for (std::size_t i = 0; i < original.size(); ++i) original[i]->userData = &records[i];
  auto rec = [](Arch* a) -> SplitRecord& { return *static_cast<SplitRecord*>(a->userData); };
  auto seed = [&](Arch* a) {
    auto& m = rec(a).points;
    if (m.empty()) {
      m.emplace(0.0, a->startNode);
      m.emplace(static_cast<double>(a->length), a->endNode);
    }
  };
  const double h = d / 2;
  // Interior split points must keep h from the ends and from each other.
  auto takes = [h](Arch* a, SplitRecord& r, double t) {
    if (!(h < t && t < a->length - h)) return false;
    auto it = r.points.lower_bound(t - h);
    return it == r.points.end() || it->first > t + h;
  };

  std::vector<Arch*> candidates;
  for (Arch* B : original) {
    candidates.clear();
    const point mn(std::min(B->v1.x, B->v2.x) - d, std::min(B->v1.y, B->v2.y) - d);
    const point mx(std::max(B->v1.x, B->v2.x) + d, std::max(B->v1.y, B->v2.y) + d);
    graph.GetArchesInBox(mn, mx, candidates, true);
    for (Arch* A : candidates) {
      if (A == B || !A->userData || rec(A).processed) continue;
      if (A->startNode == B->startNode || A->endNode == B->endNode || A->startNode == B->endNode ||
          A->endNode == B->startNode)
        continue;
      point p;
      double tB = 0, tA = 0;
      if (!intersect_segments(*B, *A, p, tB, tA, d)) continue;
      seed(B);
      seed(A);
      const bool bTakes = takes(B, rec(B), tB);
      const bool aTakes = takes(A, rec(A), tA);
      if (!bTakes && !aTakes) continue;
      Node* n = graph.AddNode(p);
      if (!n) continue;
      if (bTakes) rec(B).points.emplace(tB, n);
      if (aTakes) rec(A).points.emplace(tA, n);
    }
    rec(B).processed = true;
  }

  int count = 0;
  std::vector<Arch*> replaced;
  for (Arch* a : original) {
    auto& m = rec(a).points;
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

}  // namespace ci::geometry
