// Plane graph of nodes and directed arches. Nodes carry a vertex payload (the
// position), arches a segment payload kept equal to the segment from their
// start node to their end node. Objects live at stable addresses in pools and
// are never destroyed one by one; the dense `nodes`/`arches` vectors give
// each its index (meshing numbers points by node index, rendering follows arch
// order), which the object carries too, so that its membership and index are
// one look-up (IndexView), and two quadtrees index nodes and arches by box.
// The bounding box of the nodes is cached and only grows until something
// marks it dirty. A copy fills its trees in a fixed order; a copy of a graph
// whose trees are still as such a fill left them replicates them instead.
//
// Hash containers whose order callers can observe (a node's arch sets, the
// node sets of the removal) iterate in a deterministic operation order, never
// in address order.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/graph2d_base.h"
#include "engine/geometry/index_view.h"
#include "engine/geometry/load_ahead.h"
#include "engine/geometry/object_pool.h"
#include "engine/geometry/pointer_set.h"
#include "engine/geometry/quadtree.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ci::geometry {

// Opt-in for the converting assignment of a graph with arch payload S from
// one with payload S2 (S constructed from S2). Only the boundary graph from
// the areas graph converts; the payload types declare it.
template <typename S, typename S2>
struct graph_arch_conversion : std::false_type {};

namespace detail {
// A fingerprint of a sequence of objects: another sequence (other objects,
// or the same in another order) gives another value but for a chance of
// one in 2^64.
class SequenceFingerprint {
 public:
  void Add(const void* p) {
    std::uint64_t x = reinterpret_cast<std::uintptr_t>(p);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    value_ = (value_ ^ x) * 0x9e3779b97f4a7c15ULL + 1;
    ++count_;
  }
  std::uint64_t Value() const { return value_ ^ (count_ * 0xd6e8feb86659fd93ULL); }

 private:
  std::uint64_t value_ = 0;
  std::uint64_t count_ = 0;
};

// What a fill of some quadtrees in a copy's order left: the trees' versions
// and the fingerprint of the order. While both match, nothing has been
// inserted, removed, moved or cleared in the trees since, nor has the
// order changed.
template <typename... Trees>
class CopyFillRecord {
 public:
  void Record(std::uint64_t order, const Trees&... trees) {
    known_ = true;
    order_ = order;
    versions_ = {trees.GetVersion()...};
  }
  bool Matches(std::uint64_t order, const Trees*... trees) const {
    return known_ && order_ == order && ((trees != nullptr) && ...) &&
           versions_ == std::tuple<typename Trees::Version...>{trees->GetVersion()...};
  }
  void Forget() { known_ = false; }

 private:
  bool known_ = false;
  std::uint64_t order_ = 0;
  std::tuple<typename Trees::Version...> versions_;
};
}  // namespace detail

template <typename V, typename S>
class Graph2D : public Graph2DBase {
 public:
  using vertex_type = V;
  using segment_type = S;
  using point = ci::math::vec2<double>;

  struct Arch;

  struct Node : public V {
    void* userData = nullptr;  // parked per-node data of running algorithms; never read here
    PointerSet<Arch> inArches;   // arches ending here
    PointerSet<Arch> outArches;  // arches starting here
    unsigned index = 0;
    QuadtreeSlot quadtreeSlot;  // the node quadtree's cell holding it
  };

  struct Arch : public S {
    void* userData = nullptr;  // carried along when an arch is copied
    Node* startNode = nullptr;
    Node* endNode = nullptr;
    unsigned index = 0;
    QuadtreeSlot quadtreeSlot;  // the arch quadtree's cell holding it
  };

  struct NodeTraits {
    static bool IsInside(const Node& n, const point& mn, const point& mx) {
      return mn.x <= n.position.x && n.position.x <= mx.x && mn.y <= n.position.y && n.position.y <= mx.y;
    }
    static bool Extent(const Node& n, point& mn, point& mx, bool& empty) {
      if (!std::isfinite(n.position.x) || !std::isfinite(n.position.y)) return false;
      mn = mx = n.position;
      empty = false;
      return true;
    }
    static bool Crosses(const Node& n, const point& mn, const point& mx) { return IsInside(n, mn, mx); }
    static const point& Position(const Node& n) { return n.position; }
    static QuadtreeSlot& Slot(Node& n) { return n.quadtreeSlot; }
  };
  struct ArchTraits {
    static bool IsInside(const Arch& a, const point& mn, const point& mx) { return is_segment_inside_box(a, mn, mx); }
    static bool Extent(const Arch& a, point& mn, point& mx, bool& empty) {
      if (!std::isfinite(a.v1.x) || !std::isfinite(a.v1.y) || !std::isfinite(a.v2.x) || !std::isfinite(a.v2.y))
        return false;
      mn = point(std::min(a.v1.x, a.v2.x), std::min(a.v1.y, a.v2.y));
      mx = point(std::max(a.v1.x, a.v2.x), std::max(a.v1.y, a.v2.y));
      empty = false;
      return true;
    }
    static bool Crosses(const Arch& a, const point& mn, const point& mx) { return does_segment_cross_box(a, mn, mx); }
    static QuadtreeSlot& Slot(Arch& a) { return a.quadtreeSlot; }
  };

  using node_quadtree_t = Quadtree<Node, NodeTraits>;
  using arch_quadtree_t = Quadtree<Arch, ArchTraits>;

  // Fields, in their persistent order.
  std::vector<Node*> nodes;
  std::vector<Arch*> arches;
  IndexView<Node> nodeIndices{nodes};
  IndexView<Arch> archIndices{arches};
  std::unique_ptr<ObjectPool<Node>> nodePool;
  std::unique_ptr<ObjectPool<Arch>> archPool;
  std::unique_ptr<node_quadtree_t> nodeQuadtree;
  std::unique_ptr<arch_quadtree_t> archQuadtree;
  point startSize{0, 0};
  point boundsMin{DBL_MAX, DBL_MAX};
  point boundsMax{-DBL_MAX, -DBL_MAX};
  bool boundsDirty = false;
  bool allowArchesOverlap = false;
  bool dynamicQuadtrees = false;
  bool initialised = false;

  // Empty and not initialised: AddNode/AddArch give null until Init.
  explicit Graph2D(bool allowArchesOverlap_ = true, bool dynamicQuadtrees_ = true)
      : allowArchesOverlap(allowArchesOverlap_), dynamicQuadtrees(dynamicQuadtrees_) {}

  Graph2D(const point& startSize_, bool allowArchesOverlap_, bool dynamicQuadtrees_)
      : allowArchesOverlap(allowArchesOverlap_), dynamicQuadtrees(dynamicQuadtrees_) {
    Graph2D::Init(startSize_, allowArchesOverlap_, dynamicQuadtrees_);
  }

  Graph2D(const Graph2D&) = delete;

  // Pools go first (every node and arch, in the graph or not), then the rest.
  ~Graph2D() override {
    nodeQuadtree.reset();
    archQuadtree.reset();
    nodePool.reset();
    archPool.reset();
  }

  // Copies nodes, arches, payloads and indices from a graph of the same type
  // into objects of its own. The target keeps its own overlap and quadtree
  // flags; a source that is not initialised leaves the target empty and not
  // initialised. Cyclic parts are copied by the derived graphs.
  Graph2D& operator=(const Graph2D& src) {
    if (this != &src) AssignFrom(src, true);
    return *this;
  }

  // Converting assignment between payload kinds that opt in through
  // graph_arch_conversion (the boundary graph from the areas graph): each arch
  // payload is constructed from the source's, `userData` stays zero.
  template <typename S2>
    requires(!std::is_same_v<S, S2> && graph_arch_conversion<S, S2>::value)
  Graph2D& operator=(const Graph2D<V, S2>& src) {
    AssignFrom(src, false);
    return *this;
  }

  // Starts over: new pools (the old ones go with every object they made), new
  // quadtrees with the start size, at most 10 items per quadtree node, and
  // collapse depth 5 when dynamic, else 0.
  virtual void Init(const point& startSize_, bool allowArchesOverlap_, bool dynamicQuadtrees_) {
    if (initialised) Clear();
    nodeQuadtree.reset();
    archQuadtree.reset();
    nodePool.reset();
    archPool.reset();
    nodePool = std::make_unique<ObjectPool<Node>>();
    archPool = std::make_unique<ObjectPool<Arch>>();
    const int collapse = dynamicQuadtrees_ ? 5 : 0;
    nodeQuadtree = std::make_unique<node_quadtree_t>(startSize_, 10, collapse);
    archQuadtree = std::make_unique<arch_quadtree_t>(startSize_, 10, collapse);
    startSize = startSize_;
    copyIndexing_.Forget();
    ResetBounds();
    boundsDirty = false;
    allowArchesOverlap = allowArchesOverlap_;
    dynamicQuadtrees = dynamicQuadtrees_;
    initialised = true;
  }

  // Empties the graph (and its parameter map); every node and arch object it
  // ever made is destroyed. Start size and flags stay; still initialised.
  void Clear() override {
    if (!initialised) return;
    ClearContents(true);
  }

  // Room for this many nodes and arches in all (the vectors), so that a
  // stage that knows how much it will add does not grow them step by step.
  // Contents and orders stay; nothing when not initialised.
  void Reserve(std::size_t nodeCount, std::size_t archCount) {
    if (!initialised) return;
    nodes.reserve(nodeCount);
    arches.reserve(archCount);
  }

  // A copy of a graph whose quadtrees were filled in a copy's order (by a
  // copy, a take or ReindexAsCopy) and have not changed since, nor has
  // that order, replicates its trees instead of filling its own item by
  // item: the same trees, made faster. After this call the next copy fills
  // them item by item again (the plain form tests compare with).
  virtual void ForgetCopyIndexing() { copyIndexing_.Forget(); }
  // True when a copy of this graph would replicate its node and arch trees.
  bool CopyReplicatesQuadtrees() const {
    detail::SequenceFingerprint order;
    for (const Node* n : nodes) order.Add(n);
    for (const Node* n : nodes)
      for (const Arch* a : n->outArches) order.Add(a);
    return IndexedAsCopy(order.Value());
  }

  // A new node at `position`, or with lookUp the first node of the quadtree
  // walk whose x and y both lie within the tolerance (bounds included), then
  // *existed says which. Null when not initialised or the position is not
  // finite (no node quadtree reaches it).
  Node* AddNode(const point& position, bool lookUp = false, double tolerance = 0, bool* existed = nullptr) {
    if (!initialised) return nullptr;
    if (lookUp && nodeQuadtree->GetRoot()) {
      Node* found = nullptr;
      if (nodeQuadtree->FindNear(nodeQuadtree->GetRoot(), position, tolerance, found) == kQuadtreeDone) {
        if (existed) *existed = true;
        return found;
      }
    }
    Node* n = nodePool->Create();
    n->position = position;
    if (nodeQuadtree->Insert(n) != kQuadtreeDone) return nullptr;
    RegisterNode(n);
    if (existed) *existed = false;
    ExtendBoundingBox(position);
    return n;
  }

  // A new arch from start to end, or, when overlapping is not allowed, the
  // arch already going from start to end (the reverse direction does not
  // count). Null when not initialised or the arch quadtree refuses it.
  Arch* AddArch(Node* start, Node* end) {
    if (!initialised) return nullptr;
    if (!allowArchesOverlap)
      if (Arch* a = FindOutArch(start, end)) return a;
    Arch* a = archPool->Create();
    a->Set(start->position, end->position);
    if (archQuadtree->Insert(a) != kQuadtreeDone) return nullptr;
    RegisterArch(a);
    a->startNode = start;
    a->endNode = end;
    start->outArches.insert(a);
    end->inArches.insert(a);
    return a;
  }

  // The first arch from `from` to `to`; unless directedOnly, else the first
  // arch from `to` to `from`.
  static Arch* FindArch(const Node* from, const Node* to, bool directedOnly) {
    if (Arch* a = FindOutArch(from, to)) return a;
    if (!directedOnly)
      for (Arch* a : from->inArches)
        if (a->startNode == to) return a;
    return nullptr;
  }

  // Appends the nodes in the closed box, in quadtree walk order.
  template <typename Out>
  void GetNodesInBox(const point& mn, const point& mx, Out& out) const {
    if (!initialised) return;
    nodeQuadtree->CollectInside(nodeQuadtree->GetRoot(), mn, mx, out);
  }

  // Appends the arches with both ends in the closed box, or with crossing
  // those that cross or touch it.
  template <typename Out>
  void GetArchesInBox(const point& mn, const point& mx, Out& out, bool crossing) const {
    if (!initialised) return;
    if (crossing)
      archQuadtree->CollectCrossing(archQuadtree->GetRoot(), mn, mx, out);
    else
      archQuadtree->CollectInside(archQuadtree->GetRoot(), mn, mx, out);
  }

  // The box of the nodes: recomputed when dirty (exact from the node
  // positions, or coarse from the quadtree cells holding nodes), else the
  // cached box, which may be larger. True when it was recomputed; false and
  // nothing written when not initialised.
  bool GetBounds(point& mn, point& mx, bool exact) {
    if (!initialised) return false;
    bool recomputed = false;
    if (boundsDirty) {
      ResetBounds();
      if (exact)
        nodeQuadtree->ExtendBoundsByItems(boundsMin, boundsMax);
      else if (nodeQuadtree->GetRoot())
        nodeQuadtree->ExtendBoundsByCells(nodeQuadtree->GetRoot(), boundsMin, boundsMax);
      boundsDirty = false;
      recomputed = true;
    }
    mn = boundsMin;
    mx = boundsMax;
    return recomputed;
  }

  void ExtendBoundingBox(const point& p) {
    boundsMin.x = std::min(boundsMin.x, p.x);
    boundsMin.y = std::min(boundsMin.y, p.y);
    boundsMax.x = std::max(boundsMax.x, p.x);
    boundsMax.y = std::max(boundsMax.y, p.y);
  }

  // ---- Editing. Taking a node or arch out never destroys it: it keeps its
  // payload, its own arch sets or end pointers, and lives in the pool until
  // the graph is cleared, re-initialised, assigned to or destroyed, so undo
  // records can put the very same objects back. Each object taken out moves
  // the last one of its kind into the freed index.

  // Takes one arch out of the tables (vector, quadtree); the node sets are
  // left alone. An arch that is not in the graph is ignored.
  virtual void EraseArch(Arch* arch) {
    if (!archIndices.count(arch)) return;
    const unsigned index = arch->index;
    archQuadtree->Remove(arch);
    Arch* last = arches.back();
    last->index = index;
    arches[index] = last;
    arches.pop_back();
  }

  // Takes the listed arches out, detaching them from their nodes (the arches
  // keep their end pointers). Nodes left without arches stay as isolated
  // nodes unless removeOrphans, which removes them, reports them in
  // *removedNodes and marks the bounds dirty.
  template <typename C>
  void RemoveArches(const C& list, bool removeOrphans, std::nullptr_t = nullptr) {
    RemoveArchesImpl(list, removeOrphans, [](Node*) {});
  }
  template <typename C, typename Out>
  void RemoveArches(const C& list, bool removeOrphans, Out* removedNodes) {
    RemoveArchesImpl(list, removeOrphans, Reporter(removedNodes));
  }

  // Takes the listed nodes out with every arch touching them; with
  // removeOrphans also the neighbours whose every arch led to a removed node.
  // Removed nodes keep their arch sets; kept nodes lose the arches to them.
  // Listed nodes that are not in the graph are skipped.
  template <typename C>
  void RemoveNodes(const C& list, bool removeOrphans, std::nullptr_t = nullptr) {
    RemoveNodesImpl(list, removeOrphans, [](Node*) {});
  }
  template <typename C, typename Out>
  void RemoveNodes(const C& list, bool removeOrphans, Out* removedNodes) {
    RemoveNodesImpl(list, removeOrphans, Reporter(removedNodes));
  }

  // Puts back an arch taken out earlier. Returns the arch already joining its
  // nodes in the same direction when overlapping is not allowed, and the arch
  // itself when it is already in the graph; null when not initialised.
  Arch* InsertArch(Arch* arch) {
    if (!initialised) return nullptr;
    if (!allowArchesOverlap)
      if (Arch* a = FindOutArch(arch->startNode, arch->endNode)) return a;
    if (archIndices.count(arch)) return arch;
    RegisterArch(arch);
    archQuadtree->Insert(arch);
    arch->startNode->outArches.insert(arch);
    arch->endNode->inArches.insert(arch);
    return arch;
  }

  // Puts back nodes taken out earlier, with the arches their sets still hold.
  // An arch to a node that is no longer in the graph (and not listed) is
  // dropped from the node's sets, as is, without overlapping, a second arch
  // between the same nodes in the same direction. False when anything was
  // dropped.
  template <typename C>
  bool InsertNodes(const C& list) {
    bool result = true;
    PointerSet<Node> restored;
    for (Node* n : list) {
      restored.insert(n);
      if (nodeIndices.count(n)) continue;
      RegisterNode(n);
      nodeQuadtree->Insert(n);
      ExtendBoundingBox(n->position);
    }
    for (Node* f : list) {
      const std::vector<Arch*> outs(f->outArches.begin(), f->outArches.end());
      for (Arch* r : outs) {
        if (!f->outArches.contains(r)) continue;  // dropped by an earlier arch of this pass
        Node* h = r->endNode;
        if (!restored.contains(h)) {
          if (nodeIndices.count(h)) {
            h->inArches.insert(r);
          } else {
            f->outArches.erase(r);
            result = false;
            continue;
          }
        }
        if (!allowArchesOverlap) {
          std::vector<Arch*> twins;
          for (Arch* o : f->outArches)
            if (o != r && o->endNode == h) twins.push_back(o);
          for (Arch* o : twins) {
            f->outArches.erase(o);
            h->inArches.erase(o);
            EraseArch(o);  // in case it had been put back already
            result = false;
          }
        }
        if (!archIndices.count(r)) RegisterRestoredArch(r);
      }
      const std::vector<Arch*> ins(f->inArches.begin(), f->inArches.end());
      for (Arch* m : ins) {
        if (!f->inArches.contains(m)) continue;
        Node* o = m->startNode;
        if (restored.contains(o)) continue;  // o's own pass handles m
        if (nodeIndices.count(o)) {
          o->outArches.insert(m);
          if (!allowArchesOverlap) {
            std::vector<Arch*> twins;
            for (Arch* t : f->inArches)
              if (t != m && t->startNode == o) twins.push_back(t);
            for (Arch* t : twins) {
              o->outArches.erase(t);
              f->inArches.erase(t);
              EraseArch(t);
              result = false;
            }
          }
          if (!archIndices.count(m)) RegisterRestoredArch(m);
        } else {
          f->inArches.erase(m);
          result = false;
        }
      }
    }
    return result;
  }

  // Moves the arch's ends to other nodes (welding). Returns the arch already
  // going from newStart to newEnd when overlapping is not allowed (the arch
  // itself when it already joins them), with nothing changed; null when not
  // initialised. Old end nodes left without arches stay, unless removeOrphans.
  Arch* ReplaceArchNode(Arch* arch, Node* newStart, Node* newEnd, bool removeOrphans,
                        std::nullptr_t = nullptr) {
    return ReplaceArchNodeImpl(arch, newStart, newEnd, removeOrphans, [](Node*) {});
  }
  template <typename Out>
  Arch* ReplaceArchNode(Arch* arch, Node* newStart, Node* newEnd, bool removeOrphans, Out* removedNodes) {
    return ReplaceArchNodeImpl(arch, newStart, newEnd, removeOrphans, Reporter(removedNodes));
  }

  // Swaps the arch's direction and recomputes its segment. The overlap rule
  // is not applied and the arch quadtree is left alone (same points).
  void ReverseArch(Arch* arch) {
    Node* s = arch->startNode;
    Node* e = arch->endNode;
    // Erase both before inserting both, so that a loop (s == e) stays in
    // both of its node's sets.
    s->outArches.erase(arch);
    e->inArches.erase(arch);
    s->inArches.insert(arch);
    e->outArches.insert(arch);
    arch->startNode = e;
    arch->endNode = s;
    arch->Set(e->position, s->position);
  }

  // After the caller wrote new positions into the listed nodes: re-index
  // them, widen the cached box, then recompute and re-index every arch
  // touching them exactly once, with all listed nodes already in place.
  template <typename C>
  void UpdateNodes(const C& list) {
    if (!initialised) return;
    for (Node* n : list) {
      nodeQuadtree->Update(n);
      ExtendBoundingBox(n->position);
    }
    PointerSet<Arch> handled;
    auto refresh = [&](Arch* a) {
      if (!handled.insert(a)) return;
      a->Set(a->startNode->position, a->endNode->position);
      archQuadtree->Update(a);
    };
    for (Node* n : list) {
      const std::vector<Arch*> ins(n->inArches.begin(), n->inArches.end());
      const std::vector<Arch*> outs(n->outArches.begin(), n->outArches.end());
      for (Arch* a : ins) refresh(a);
      for (Arch* a : outs) refresh(a);
    }
  }

 protected:
  template <typename Out>
  static auto Reporter(Out* out) {
    return [out](Node* n) {
      if (out) out->push_back(n);
    };
  }

  // An arch put back by InsertNodes: index and quadtree (its answer is not
  // looked at), not the node sets, which the caller handles.
  void RegisterRestoredArch(Arch* a) {
    RegisterArch(a);
    archQuadtree->Insert(a);
  }

  template <typename C, typename Report>
  void RemoveArchesImpl(const C& list, bool removeOrphans, Report&& report) {
    std::vector<Node*> candidates;
    for (Arch* a : list) {
      if (!archIndices.count(a)) continue;  // not in the graph, or listed twice
      EraseArch(a);
      a->startNode->outArches.erase(a);
      a->endNode->inArches.erase(a);
      if (a->startNode->inArches.empty() && a->startNode->outArches.empty()) candidates.push_back(a->startNode);
      if (a->endNode->inArches.empty() && a->endNode->outArches.empty()) candidates.push_back(a->endNode);
    }
    if (removeOrphans) {
      RemoveNodesImpl(candidates, false, report);
      boundsDirty = true;
    }
  }

  template <typename C, typename Report>
  void RemoveNodesImpl(const C& list, bool removeOrphans, Report&& report) {
    if (!initialised) return;
    PointerSet<Node> doomed;
    for (Node* n : list) doomed.insert(n);
    // Neighbours are read from nodes that are in the graph only: the sets of a
    // node taken out earlier may name arches that are gone.
    PointerSet<Node> neighbours;
    for (Node* g : doomed) {
      if (!nodeIndices.count(g)) continue;
      for (Arch* a : g->inArches)
        if (!doomed.contains(a->startNode)) neighbours.insert(a->startNode);
      for (Arch* a : g->outArches)
        if (!doomed.contains(a->endNode)) neighbours.insert(a->endNode);
    }
    if (removeOrphans) {
      const std::vector<Node*> examined(neighbours.begin(), neighbours.end());
      for (Node* n : examined) {
        bool orphan = true;
        for (Arch* a : n->inArches)
          if (!doomed.contains(a->startNode)) orphan = false;
        for (Arch* a : n->outArches)
          if (!doomed.contains(a->endNode)) orphan = false;
        if (orphan) {
          neighbours.erase(n);
          doomed.insert(n);
        }
      }
    }
    const std::vector<Node*> order(doomed.begin(), doomed.end());
    for (Node* g : order) report(g);
    for (Node* g : order) {
      if (!nodeIndices.count(g)) continue;
      const unsigned index = g->index;
      nodeQuadtree->Remove(g);
      Node* last = nodes.back();
      last->index = index;
      nodes[index] = last;
      nodes.pop_back();
      for (Arch* a : std::vector<Arch*>(g->inArches.begin(), g->inArches.end())) {
        EraseArch(a);
        if (neighbours.contains(a->startNode)) a->startNode->outArches.erase(a);
      }
      for (Arch* a : std::vector<Arch*>(g->outArches.begin(), g->outArches.end())) {
        if (!neighbours.contains(a->endNode)) continue;  // between two removed nodes: done above
        EraseArch(a);
        a->endNode->inArches.erase(a);
      }
    }
    boundsDirty = true;
  }

  template <typename Report>
  Arch* ReplaceArchNodeImpl(Arch* arch, Node* newStart, Node* newEnd, bool removeOrphans, Report&& report) {
    if (!initialised) return nullptr;
    if (!allowArchesOverlap)
      if (Arch* a = FindOutArch(newStart, newEnd)) return a;
    std::vector<Node*> candidates;
    bool changed = false;
    if (newStart != arch->startNode) {
      Node* old = arch->startNode;
      old->outArches.erase(arch);
      if (old->inArches.empty() && old->outArches.empty()) candidates.push_back(old);
      newStart->outArches.insert(arch);
      arch->startNode = newStart;
      changed = true;
    }
    if (newEnd != arch->endNode) {
      Node* old = arch->endNode;
      old->inArches.erase(arch);
      if (old->inArches.empty() && old->outArches.empty()) candidates.push_back(old);
      newEnd->inArches.insert(arch);
      arch->endNode = newEnd;
      changed = true;
    }
    if (removeOrphans) {
      RemoveNodesImpl(candidates, false, report);
      boundsDirty = true;
    }
    if (changed) {
      arch->Set(arch->startNode->position, arch->endNode->position);
      archQuadtree->Update(arch);
    }
    return arch;
  }

  static Arch* FindOutArch(const Node* from, const Node* to) {
    for (Arch* a : from->outArches)
      if (a->endNode == to) return a;
    return nullptr;
  }

  void ResetBounds() {
    boundsMin = point(DBL_MAX, DBL_MAX);
    boundsMax = point(-DBL_MAX, -DBL_MAX);
  }

  // Appends n to `nodes` with the next index.
  void RegisterNode(Node* n) {
    n->index = static_cast<unsigned>(nodes.size());
    nodes.push_back(n);
  }
  void RegisterArch(Arch* a) {
    a->index = static_cast<unsigned>(arches.size());
    arches.push_back(a);
  }

  void ClearContents(bool clearParameterMap) {
    if (clearParameterMap) Graph2DBase::Clear();
    nodes.clear();
    arches.clear();
    nodeQuadtree->Clear();
    archQuadtree->Clear();
    copyIndexing_.Forget();
    nodePool = std::make_unique<ObjectPool<Node>>();
    archPool = std::make_unique<ObjectPool<Arch>>();
    ResetBounds();
    boundsDirty = false;
  }

  // The copy itself; true when it replicated src's quadtrees (see
  // ForgetCopyIndexing), false when it filled its own item by item.
  template <typename S2>
  bool AssignFrom(const Graph2D<V, S2>& src, bool copyUserData) {
    // A map shared with the source must survive the clearing.
    const bool sameMap = parameterMap == src.parameterMap;
    if (initialised) {
      ClearContents(!sameMap);
      initialised = false;
    }
    nodeQuadtree.reset();
    archQuadtree.reset();
    nodePool.reset();
    archPool.reset();
    copyIndexing_.Forget();
    if (!src.initialised) return false;

    Graph2D::Init(src.startSize, allowArchesOverlap, dynamicQuadtrees);
    if (!sameMap) {
      if (!parameterMap) parameterMap.reset(new ci::ParameterMap);
      *parameterMap = src.parameterMap ? *src.parameterMap : ci::ParameterMap();
    }

    nodes.reserve(src.nodes.size());
    arches.reserve(src.arches.size());
    // The order the trees are filled in (see ReindexAsCopy), here and, when
    // the source's trees may be replicated (same kind), in the source.
    constexpr bool kSameKind = std::is_same_v<S, S2>;
    detail::SequenceFingerprint sourceOrder, ownOrder;
    // The source objects lie all over memory (a graph edited for a while,
    // or a copy whose arches were made node by node): both passes load
    // ahead what later steps read, so that the loads overlap.
    const std::size_t nodeCount = src.nodes.size();
    constexpr std::size_t kNodeAhead = 16, kArchAhead = 8, kEndAhead = 4;
    for (std::size_t i = 0; i < nodeCount; ++i) {
      if (i + kNodeAhead < nodeCount) load_ahead(&src.nodes[i + kNodeAhead]->position);
      const auto* sn = src.nodes[i];
      Node* n = nodePool->Create();
      static_cast<V&>(*n) = static_cast<const V&>(*sn);
      RegisterNode(n);
      ExtendBoundingBox(n->position);
      if constexpr (kSameKind) sourceOrder.Add(sn);
      ownOrder.Add(n);
    }
    for (std::size_t i = 0; i < nodeCount; ++i) {
      if (i + kNodeAhead < nodeCount) load_ahead(&src.nodes[i + kNodeAhead]->outArches);
      if (i + kArchAhead < nodeCount)
        for (const auto* sa : src.nodes[i + kArchAhead]->outArches) {
          load_ahead(sa);
          load_ahead(&sa->index);
        }
      if (i + kEndAhead < nodeCount)
        for (const auto* sa : src.nodes[i + kEndAhead]->outArches) load_ahead(&sa->endNode->index);
      const auto* sn = src.nodes[i];
      for (const auto* sa : sn->outArches) {
        Arch* a = archPool->Create();
        if constexpr (std::is_same_v<S, S2>)
          static_cast<S&>(*a) = static_cast<const S&>(*sa);
        else
          static_cast<S&>(*a) = S(static_cast<const S2&>(*sa));
        if (copyUserData) a->userData = sa->userData;
        a->index = sa->index;
        if (arches.size() < a->index + 1) arches.resize(a->index + 1, nullptr);
        arches[a->index] = a;
        a->startNode = nodes[sa->startNode->index];
        a->endNode = nodes[sa->endNode->index];
        a->startNode->outArches.insert(a);
        a->endNode->inArches.insert(a);
        if constexpr (kSameKind) sourceOrder.Add(sa);
        ownOrder.Add(a);
      }
    }
    // The trees: the source's replicated while they are as its copy order
    // filled them, else filled in that order (nodes first, then the arches
    // node by node), which gives the same trees.
    bool replicated = false;
    if constexpr (kSameKind) {
      if (src.IndexedAsCopy(sourceOrder.Value())) replicated = ReplicateQuadtrees(src);
    }
    if (!replicated) {
      for (Node* n : nodes) nodeQuadtree->Insert(n);
      for (Node* n : nodes)
        for (Arch* a : n->outArches) archQuadtree->Insert(a);
    }
    RecordCopyIndexing(ownOrder.Value());
    initialised = true;
    return replicated;
  }

  // The node and arch trees as the last fill in a copy's order left them.
  detail::CopyFillRecord<node_quadtree_t, arch_quadtree_t> copyIndexing_;

  void RecordCopyIndexing(std::uint64_t order) { copyIndexing_.Record(order, *nodeQuadtree, *archQuadtree); }
  // True when both trees are still as a fill in the copy order whose
  // fingerprint is given left them.
  bool IndexedAsCopy(std::uint64_t order) const {
    return copyIndexing_.Matches(order, nodeQuadtree.get(), archQuadtree.get());
  }
  // This graph's empty trees made replicas of src's, each source object
  // replaced by the object of the same index here; false, with both trees
  // empty, when that fails.
  bool ReplicateQuadtrees(const Graph2D& src) {
    auto nodeOf = [this](const Node* n) { return n->index < nodes.size() ? nodes[n->index] : nullptr; };
    auto archOf = [this](const Arch* a) { return a->index < arches.size() ? arches[a->index] : nullptr; };
    auto nodeAhead = [](const Node* n) { load_ahead(&n->index); };
    auto archAhead = [](const Arch* a) { load_ahead(&a->index); };
    if (nodeQuadtree->CloneFrom(*src.nodeQuadtree, nodeOf, nodeAhead) &&
        archQuadtree->CloneFrom(*src.archQuadtree, archOf, archAhead))
      return true;
    nodeQuadtree->Clear();
    archQuadtree->Clear();
    return false;
  }

  // Exchanges the contents (objects, pools, quadtrees, start size and box)
  // with o; flags, parameter maps and derived parts stay. The index views
  // stay too: each reads its own graph's vector, which now holds o's objects.
  void SwapPlaneContents(Graph2D& o) noexcept {
    using std::swap;
    swap(nodes, o.nodes);
    swap(arches, o.arches);
    swap(nodePool, o.nodePool);
    swap(archPool, o.archPool);
    swap(nodeQuadtree, o.nodeQuadtree);
    swap(archQuadtree, o.archQuadtree);
    swap(startSize, o.startSize);
    swap(boundsMin, o.boundsMin);
    swap(boundsMax, o.boundsMax);
    swap(boundsDirty, o.boundsDirty);
    swap(copyIndexing_, o.copyIndexing_);
  }

  // Brings the indexes to the state a copy of this graph has (see
  // AssignFrom): new quadtrees filled in the copy's order (nodes by index,
  // then each node's out-arches in set order), every in-arch set refilled
  // in that same order, node userData cleared and the box exact. Walks and
  // "first found" answers then follow the copy's orders, not the history
  // of edits that made the graph.
  void ReindexAsCopy() {
    // The objects stay: the old trees let go of them before they go.
    if (nodeQuadtree) nodeQuadtree->Clear();
    if (archQuadtree) archQuadtree->Clear();
    const int collapse = dynamicQuadtrees ? 5 : 0;
    nodeQuadtree = std::make_unique<node_quadtree_t>(startSize, 10, collapse);
    archQuadtree = std::make_unique<arch_quadtree_t>(startSize, 10, collapse);
    ResetBounds();
    detail::SequenceFingerprint order;
    for (Node* n : nodes) {
      n->userData = nullptr;
      n->inArches.clear();
      nodeQuadtree->Insert(n);
      ExtendBoundingBox(n->position);
      order.Add(n);
    }
    for (Node* n : nodes)
      for (Arch* a : n->outArches) {
        archQuadtree->Insert(a);
        a->endNode->inArches.insert(a);
        order.Add(a);
      }
    RecordCopyIndexing(order.Value());
    boundsDirty = false;
  }

  template <typename, typename>
  friend class Graph2D;
};

}  // namespace ci::geometry
