// Plane graph of nodes and directed arches. Nodes carry a vertex payload (the
// position), arches a segment payload kept equal to the segment from their
// start node to their end node. Objects live at stable addresses in pools and
// are never destroyed one by one; the dense `nodes`/`arches` vectors give
// each its index (meshing numbers points by node index, rendering follows arch
// order), the index maps find an object's index in constant time, and two
// quadtrees index nodes and arches by box. The bounding box of the nodes is
// cached and only grows until something marks it dirty.
//
// Hash containers whose order callers can observe (a node's arch sets, the
// node sets of the removal) iterate in a deterministic operation order, never
// in address order.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/graph2d_base.h"
#include "engine/geometry/object_pool.h"
#include "engine/geometry/pointer_set.h"
#include "engine/geometry/quadtree.h"

#include <cfloat>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace ci::geometry {

// Opt-in for the converting assignment of a graph with arch payload S from
// one with payload S2 (S constructed from S2). Only the boundary graph from
// the areas graph converts; the payload types declare it.
template <typename S, typename S2>
struct graph_arch_conversion : std::false_type {};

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
  };

  struct Arch : public S {
    void* userData = nullptr;  // carried along when an arch is copied
    Node* startNode = nullptr;
    Node* endNode = nullptr;
    unsigned index = 0;
  };

  struct NodeTraits {
    static bool IsInside(const Node& n, const point& mn, const point& mx) {
      return mn.x <= n.position.x && n.position.x <= mx.x && mn.y <= n.position.y && n.position.y <= mx.y;
    }
    static bool Crosses(const Node& n, const point& mn, const point& mx) { return IsInside(n, mn, mx); }
    static const point& Position(const Node& n) { return n.position; }
  };
  struct ArchTraits {
    static bool IsInside(const Arch& a, const point& mn, const point& mx) { return is_segment_inside_box(a, mn, mx); }
    static bool Crosses(const Arch& a, const point& mn, const point& mx) { return does_segment_cross_box(a, mn, mx); }
  };

  using node_quadtree_t = Quadtree<Node, NodeTraits>;
  using arch_quadtree_t = Quadtree<Arch, ArchTraits>;

  // Fields, in their persistent order.
  std::vector<Node*> nodes;
  std::vector<Arch*> arches;
  std::unordered_map<Node*, unsigned> nodeIndices;
  std::unordered_map<Arch*, unsigned> archIndices;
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

  // A new node at `position`, or with lookUp the first node of the quadtree
  // walk whose x and y both lie within the tolerance (bounds included), then
  // *existed says which. Null when not initialised or the position lies
  // beyond the reach of the node quadtree.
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

 protected:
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
    nodeIndices[n] = n->index;
    nodes.push_back(n);
  }
  void RegisterArch(Arch* a) {
    a->index = static_cast<unsigned>(arches.size());
    archIndices[a] = a->index;
    arches.push_back(a);
  }

  void ClearContents(bool clearParameterMap) {
    if (clearParameterMap) Graph2DBase::Clear();
    nodes.clear();
    arches.clear();
    nodeIndices.clear();
    archIndices.clear();
    nodeQuadtree->Clear();
    archQuadtree->Clear();
    nodePool = std::make_unique<ObjectPool<Node>>();
    archPool = std::make_unique<ObjectPool<Arch>>();
    ResetBounds();
    boundsDirty = false;
  }

  template <typename S2>
  void AssignFrom(const Graph2D<V, S2>& src, bool copyUserData) {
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
    if (!src.initialised) return;

    Graph2D::Init(src.startSize, allowArchesOverlap, dynamicQuadtrees);
    if (!sameMap) {
      if (!parameterMap) parameterMap.reset(new ci::ParameterMap);
      *parameterMap = src.parameterMap ? *src.parameterMap : ci::ParameterMap();
    }

    nodes.reserve(src.nodes.size());
    for (const auto* sn : src.nodes) {
      Node* n = nodePool->Create();
      static_cast<V&>(*n) = static_cast<const V&>(*sn);
      nodeQuadtree->Insert(n);
      RegisterNode(n);
      ExtendBoundingBox(n->position);
    }
    for (const auto* sn : src.nodes) {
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
        archIndices[a] = a->index;
        archQuadtree->Insert(a);
        a->startNode = nodes[sa->startNode->index];
        a->endNode = nodes[sa->endNode->index];
        a->startNode->outArches.insert(a);
        a->endNode->inArches.insert(a);
      }
    }
    initialised = true;
  }

  template <typename, typename>
  friend class Graph2D;
};

}  // namespace ci::geometry
