// The geometric core of the increased-resistance boundaries, on the boundary
// graph: the chains of outline arches of one boundary; the recess search,
// which decides whether the surface steps sideways and comes back parallel
// to itself within a short distance (a narrow step or recess) and which way
// the step turns; and the zone extension, which carries a new boundary id a
// measured length further along the surface, splitting the arch where that
// length ends. Lengths are metres; x is the threshold (0.0014 by default).
//
// Chains are linked lists so that the extension can insert split arches
// while a caller walks the chain: positions stay valid across insertions.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <list>
#include <unordered_set>
#include <vector>

#include <boost/make_shared.hpp>

#include "engine/core/math/vec.h"
#include "engine/geometry/algorithms/plane_ops.h"
#include "engine/geometry/graph2d_cyclic.h"
#include "engine/geometry/model/material.h"
#include "engine/geometry/segment2d.h"

namespace ci::geometry {

namespace recess {

using vec = ci::math::vec2<double>;

// pi in single precision, as the turn limit has always been computed.
inline constexpr double kPiSingle = 3.1415927410125732;
// The largest accumulated turn of a recess walk: pi / 1.9 (about 94.7 degrees).
inline constexpr double kTurnLimit = kPiSingle / 1.9;
// The return stretch must be parallel to the start stretch within 0.98 in
// single precision (0.9800000190734863).
inline constexpr double kReturnParallel = static_cast<double>(0.98f);

inline double dot(const vec& u, const vec& v) { return u.x * v.x + u.y * v.y; }
inline double cross(const vec& u, const vec& v) { return u.x * v.y - u.y * v.x; }
inline vec scaled(const vec& u, double s) { return vec(u.x * s, u.y * s); }
inline vec add(const vec& u, const vec& v) { return vec(u.x + v.x, u.y + v.y); }
inline vec normalised(vec v) {
  ci::math::normalize(v);
  return v;
}

// Distance of p from the line of the arch.
template <typename Arch>
double line_distance(const vec& p, const Arch* a) {
  return std::abs(a->a * p.x + a->b * p.y + a->c) / std::sqrt(a->a * a->a + a->b * a->b);
}

}  // namespace recess

template <typename Graph>
using BoundaryChain = std::list<typename Graph::Arch*>;

// Result of the recess search.
template <typename Graph>
struct RecessZone {
  using Arch = typename Graph::Arch;
  using Position = typename BoundaryChain<Graph>::iterator;

  bool found = false;
  std::vector<Arch*> connecting;  // arches walked between the start and the return arch
  double q = 0;                   // their total length
  bool leftFirst = false;         // counter-clockwise away, clockwise back; else right-first
  Position start{};
  ci::math::vec2<double> s{0, 0};  // start direction
  Position end{};
  ci::math::vec2<double> t{0, 0};  // return direction
  double L = 0;                    // extension length
};

// Entries of the arch's adjacency record (0 without one).
template <typename Graph>
int adjacent_region_count(const typename Graph::Arch* arch, const Graph& graph) {
  auto it = graph.archAdjacencyMap.find(arch->index);
  if (it == graph.archAdjacencyMap.end() || !it->second) return 0;
  return static_cast<int>(it->second->pairs.size());
}

// The region whose own outline holds the arch; null when none.
template <typename Graph>
typename Graph::Cycle* region_of_arch(const Graph& graph, const typename Graph::Arch* arch) {
  return find_arch_adjacency(graph, arch, true);
}

// An arch of the chains of boundary a: id a, or an unlabelled outline arch
// (one adjacent region), or an id of the list.
template <typename Graph, typename Ids>
bool is_chain_arch(const Graph& graph, const typename Graph::Arch* arch, int a, const Ids& ids) {
  const int id = arch->boundaryID;
  if (id == a) return true;
  if (id == -1 && adjacent_region_count(arch, graph) == 1) return true;
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The first arch (in the incoming order of X's start node) that ends there
// and belongs to the chain; none for boundary -1 or when ids hold -1.
template <typename Graph, typename Ids>
typename Graph::Arch* previous_chain_arch(const Graph& graph, const typename Graph::Arch* x, int a, const Ids& ids) {
  if (a == -1 || std::find(ids.begin(), ids.end(), -1) != ids.end()) return nullptr;
  for (auto* y : x->startNode->inArches)
    if (y->endNode == x->startNode && is_chain_arch(graph, y, a, ids)) return y;
  return nullptr;
}

// Over every arch linked at `second` (incoming, then outgoing) except those
// joining the two nodes and those the filters reject: the angle from the
// direction first -> second to the arch's direction away from `second`.
// Reports the largest and the smallest (first found on ties), each where
// asked. Filters are callables, or nullptr for none.
template <typename Node, typename Arch, typename NodeFilter, typename ArchFilter>
void extreme_turn_arches(const Node* first, const Node* second, Arch** maxArch, Arch** minArch, double* maxAngle,
                         double* minAngle, const NodeFilter& nodeFilter, const ArchFilter& archFilter) {
  using recess::vec;
  vec in(second->position.x - first->position.x, second->position.y - first->position.y);
  ci::math::normalize(in);
  double best = -DBL_MAX, least = DBL_MAX;
  Arch* bestArch = nullptr;
  Arch* leastArch = nullptr;
  auto consider = [&](Arch* arch) {
    const bool outgoing = arch->startNode == second;
    const Node* other = outgoing ? arch->endNode : arch->startNode;
    if (other == first) return;  // joins the two nodes, either way
    if constexpr (!std::is_same_v<ArchFilter, std::nullptr_t>)
      if (!archFilter(arch)) return;
    if constexpr (!std::is_same_v<NodeFilter, std::nullptr_t>)
      if (!nodeFilter(other)) return;
    const vec d = outgoing ? arch->dir : vec(-arch->dir.x, -arch->dir.y);
    const double ang = ci::math::signed_angle(in, d);
    if (ang > best) {
      best = ang;
      bestArch = arch;
    }
    if (ang < least) {
      least = ang;
      leastArch = arch;
    }
  };
  for (Arch* arch : second->inArches) consider(arch);
  for (Arch* arch : second->outArches) consider(arch);
  if (maxArch) *maxArch = bestArch;
  if (minArch) *minArch = leastArch;
  if (maxAngle) *maxAngle = best;
  if (minAngle) *minAngle = least;
}

// The chain arch after X: the sharpest clockwise turn at X's end node.
template <typename Graph, typename Ids>
typename Graph::Arch* next_chain_arch(const Graph& graph, const typename Graph::Arch* x, int a, const Ids& ids) {
  using Arch = typename Graph::Arch;
  Arch* least = nullptr;
  auto filter = [&](const Arch* c) { return is_chain_arch(graph, c, a, ids); };
  extreme_turn_arches<typename Graph::Node, Arch>(x->startNode, x->endNode, nullptr, &least, nullptr, nullptr,
                                                  nullptr, filter);
  return least;
}

// The chains of one surface carried under the ids `faces` (conditions of
// equal values, whatever their names and numbers): from every arch of one
// of them (in arch order) not yet in a chain, backwards and forwards over
// chain arches until the walk ends or comes back to an arch already taken.
// A closed outline gives one chain that ends just before its first arch.
template <typename Graph, typename Ids>
std::vector<BoundaryChain<Graph>> collect_boundary_chains(const Graph& graph, const std::vector<int>& faces,
                                                          const Ids& ids) {
  using Arch = typename Graph::Arch;
  std::vector<BoundaryChain<Graph>> chains;
  if (faces.empty()) return chains;
  const int a = faces.front();
  // The surface's other ids walk as the first one does.
  std::vector<int> walked(ids.begin(), ids.end());
  walked.insert(walked.end(), faces.begin() + 1, faces.end());
  std::unordered_set<const Arch*> visited;
  for (Arch* x : graph.arches) {
    if (std::find(faces.begin(), faces.end(), x->boundaryID) == faces.end() || visited.count(x)) continue;
    BoundaryChain<Graph> chain{x};
    visited.insert(x);
    for (Arch* y = previous_chain_arch(graph, x, a, walked); y && y != x && !visited.count(y);
         y = previous_chain_arch(graph, y, a, walked)) {
      chain.push_front(y);
      visited.insert(y);
    }
    for (Arch* z = next_chain_arch(graph, x, a, walked); z && z != x && !visited.count(z);
         z = next_chain_arch(graph, z, a, walked)) {
      chain.push_back(z);
      visited.insert(z);
    }
    chains.push_back(std::move(chain));
  }
  return chains;
}

// The chains of boundary a alone.
template <typename Graph, typename Ids>
std::vector<BoundaryChain<Graph>> collect_boundary_chains(const Graph& graph, int a, const Ids& ids) {
  return collect_boundary_chains(graph, std::vector<int>{a}, ids);
}

// Arches that carried no condition when the section was drawn: cut-off
// faces that took a neighbour's id afterwards and the outlines of adiabatic
// areas. They may lie inside a recess but never start or end one: a recess
// is a step of the surface the condition was put on, and the faces where
// the model is cut off are no such surface.
template <typename Graph>
using UnlabelledArches = std::unordered_set<const typename Graph::Arch*>;

// The recess search at position p of the chain, with the flow direction f,
// the threshold x and the tolerance choice (0 low, 1 medium, 2 high).
// Arches of `unlabelled` (when given) neither start nor return a recess,
// but where they continue a face of the chain in a straight line.
template <typename Graph>
RecessZone<Graph> find_recess_zone(const Graph& graph, BoundaryChain<Graph>& chain,
                                   typename BoundaryChain<Graph>::iterator p, const ci::math::vec2<double>& f,
                                   double x, int tolerance, const UnlabelledArches<Graph>* unlabelled = nullptr) {
  using namespace recess;
  using Arch = typename Graph::Arch;
  RecessZone<Graph> none;
  const auto endIt = chain.end();
  const Arch* A0 = *p;
  auto surface = [&](const Arch* a) { return !unlabelled || !unlabelled->count(a); };
  // A piece without a condition of its own that a surface continues in a
  // straight line (a short end of a face left to the automatic condition)
  // is that surface: the recess starts or returns there as on the face,
  // whichever way the drawing runs.
  auto surface_at = [&](typename BoundaryChain<Graph>::iterator at) {
    if (surface(*at)) return true;
    const vec d = (*at)->dir;
    for (auto X = at; X != chain.begin();) {
      --X;
      if (dot(d, (*X)->dir) <= 0.9999) break;
      if (surface(*X)) return true;
    }
    for (auto X = std::next(at); X != endIt && dot(d, (*X)->dir) > 0.9999; ++X)
      if (surface(*X)) return true;
    return false;
  };
  if (!surface_at(p)) return none;
  auto after = std::next(p);
  if (after == endIt || std::next(after) == endIt) return none;
  if (dot(A0->dir, (*after)->dir) > 0.9999) return none;

  const double k = tolerance == 0 ? 1.1 : tolerance == 1 ? 1.2 : 1.5;

  RecessZone<Graph> zone;
  double q = 0;
  int n = 0;
  vec U(0, 0);
  double T = 0, acc = 0, w = 0;
  vec t(0, 0);
  bool leftFirst = false;
  vec prev = A0->dir;
  bool stopped = false;
  auto S = after;
  double L = 0;
  for (; S != endIt; ++S) {
    Arch* A = *S;
    const double delta = ci::math::signed_angle(prev, A->dir);
    T += delta;

    // Turn check: the walk may not turn back on itself beyond pi/1.9 over a
    // length of 4x, except along a cavity.
    if (std::abs(T) > kTurnLimit) {
      const auto* region = region_of_arch(graph, A);
      if (!(region && region->type == ci::heat_conduction_2d::kMaterialCavity)) {
        acc += A->length;
        if (acc > 4 * x) {
          vec V = add(U, scaled(A->dir, A->length));
          double m = q + A->length;
          for (auto B = S; m < 4 * x && std::next(B) != endIt;) {
            ++B;
            V = add(V, scaled((*B)->dir, (*B)->length));
            m += (*B)->length;
          }
          V = normalised(V);
          if (std::abs(ci::math::signed_angle(prev, V) + (T - delta)) > kTurnLimit) return none;
          acc = 0;
        }
      }
    } else {
      acc = 0;
    }

    // Return test.
    bool flag = false;
    if (S != after) {
      const double along = dot(A0->dir, A->dir);
      if (std::abs(T) < 0.2 && along >= 0.999) {
        if (x / 2.5 > line_distance(A->v2, A0)) return none;
        flag = x < A->length;
      }
      if (std::abs(T) >= 0.2) flag = along >= 0.99;
      if (!surface_at(S)) flag = false;
    }
    prev = A->dir;

    if (flag) {
      double Q = 0;
      vec tt(0, 0);
      for (auto X = S; X != endIt && dot(A0->dir, (*X)->dir) >= 0.97; ++X) {
        Q += (*X)->length;
        tt = add(tt, scaled((*X)->dir, (*X)->length));
      }
      for (auto X = S; X != chain.begin() && dot(A0->dir, (*X)->dir) >= 0.97; --X) {
        Q += (*X)->length;
        tt = add(tt, scaled((*X)->dir, (*X)->length));
      }
      tt = normalised(scaled(tt, 1.0 / Q));
      const vec m = normalised(scaled(U, 1.0 / n));
      const double alpha = ci::math::signed_angle(A0->dir, m);
      const double beta = ci::math::signed_angle(m, tt);
      bool candidate = true;
      if (alpha > 0.01 && beta < -0.01)
        leftFirst = true;
      else if (alpha < -0.01 && beta > 0.01)
        leftFirst = false;
      else
        candidate = false;
      if (candidate) {
        const double depth = line_distance(A->v1, A0);
        const double Lc = std::min(depth, 0.03) - w;
        if (q / (leftFirst ? 14.0 : 15.0) < Q && Lc > x / 10) {
          zone.end = S;
          t = tt;
          const vec d(A->v1.x - A0->v2.x, A->v1.y - A0->v2.y);
          if (std::abs(cross(A0->dir, d)) < q / 2 && std::abs(cross(A->dir, d)) < q / 2) flag = false;
          if (k * std::sqrt(dot(d, d)) >= q && flag) {
            L = Lc;
            stopped = true;
            break;
          }
        }
      }
    }

    U = add(U, A->dir);
    ++n;
    w += dot(A0->dir, A->dir) * A->length;
    q += A->length;
    zone.connecting.push_back(A);
  }
  if (!stopped) return none;

  // Start stretch, backwards from p to the chain's first arch, then forwards.
  double Q = 0;
  vec s(0, 0);
  auto take = [&](const Arch* X) {
    if (leftFirst && X->boundaryID == -1) return;
    Q += X->length;
    s = add(s, scaled(X->dir, X->length));
  };
  for (auto X = p;; --X) {
    if (dot(A0->dir, (*X)->dir) < 0.97) break;
    take(*X);
    if (X == chain.begin()) break;
  }
  for (auto X = after; X != endIt && dot(A0->dir, (*X)->dir) >= 0.97; ++X) take(*X);

  if (Q < kGeomEps || q / (leftFirst ? 15.0 : 14.0) > A0->length) return none;
  s = normalised(scaled(s, 1.0 / Q));
  if (cross(s, f) < 0.96) return none;
  if (dot(s, t) < kReturnParallel) return none;

  zone.found = true;
  zone.q = q;
  zone.leftFirst = leftFirst;
  zone.start = p;
  zone.s = s;
  zone.t = t;
  zone.L = L;
  return zone;
}

// Carries newId over a length L of surface from position P, forwards or
// backwards, along direction v: arches of other ids are relabelled whole
// while they fit, the last one is split where the length ends (unless that
// is within x/10 of its end), unlabelled arches count but keep -1. Stops
// when the surface turns away from v for more than q/15 or the chain ends.
// `callerPos` is the caller's walk position; it stays on the same arch.
template <typename Graph>
void extend_zone(Graph& graph, BoundaryChain<Graph>& chain, typename BoundaryChain<Graph>::iterator P, int newId,
                 bool forward, double x, double q, const ci::math::vec2<double>& v, double L,
                 typename BoundaryChain<Graph>::iterator& callerPos) {
  using Arch = typename Graph::Arch;
  double rem = L;
  double turned = 0;
  for (;;) {
    Arch* X = *P;
    if (recess::dot(v, X->dir) < 0.95) {
      turned += X->length;
      if (q / 15 < turned) return;
    }
    if (X->boundaryID != -1) {
      if (x / 10 > std::abs(rem - X->length)) {
        X->boundaryID = newId;
        return;
      }
      if (rem > X->length) {
        X->boundaryID = newId;
      } else {
        const double g = forward ? rem : X->length - rem;
        auto* oldEnd = X->endNode;
        auto* node = graph.SplitArch(X, g);
        // Within eps of an end nothing is split: the zone then ends at that
        // arch end and X keeps its id.
        if (!node) return;
        Arch* added = nullptr;
        for (Arch* o : node->outArches)
          if (o->endNode == oldEnd) {
            added = o;
            break;
          }
        if (!added) return;
        if (X->material) added->material = boost::make_shared<ci::heat_conduction_2d::Material>(*X->material);
        if (forward) {
          added->boundaryID = X->boundaryID;
          X->boundaryID = newId;
        } else {
          added->boundaryID = newId;
        }
        chain.insert(std::next(P), added);
        (void)callerPos;  // list positions survive the insertion
        return;
      }
    }
    if (forward) {
      ++P;
      if (P == chain.end()) return;
    } else {
      if (P == chain.begin()) return;
      --P;
    }
    rem -= X->length;
  }
}

}  // namespace ci::geometry
