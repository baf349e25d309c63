// Plane graph whose arches are grouped into cycles: the closed paths that
// bound the regions of a section. Each cycle carries its data record M (an
// area's material, an element region's value), may have holes one level
// deep, and owns its own arches: two regions sharing an edge have two arches
// joining the same two nodes, and one adjacency record ties them together so
// that the neighbour across an edge is found by arch index, without any
// geometric search.
//
// Cycles and adjacency records come from pools and are never destroyed one
// by one: a removed cycle keeps its data, path, holes and parent so that the
// editor's undo can put the very same object back with InsertCycle. They all
// go when the graph is cleared, re-initialised, assigned to or destroyed.
//
// Overlapping arches are always allowed: the plane-graph part is initialised
// with allowArchesOverlap true whatever the caller asks.
#pragma once

#include "engine/geometry/graph2d.h"
#include "engine/geometry/index_map.h"
#include "engine/geometry/offset_path.h"
#include "engine/geometry/segment2d.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <list>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ci::geometry {

template <typename V, typename S, typename M>
class Graph2DCyclic : public Graph2D<V, S> {
 public:
  using plane_graph_type = Graph2D<V, S>;
  using data_type = M;
  using typename plane_graph_type::Arch;
  using typename plane_graph_type::Node;
  using typename plane_graph_type::point;

  struct Cycle : public M {
    int mark = 0;  // visited mark of running algorithms; never read here, not stored
    std::list<Arch*> path;  // each arch ends where the next starts; the last closes the loop
    std::list<Cycle*> holes;
    Cycle* parent = nullptr;  // the cycle this one is a hole of
    std::list<point> containedPoints;  // points inside the region, kept and stored only
    // Made by a run (the adiabatic strips closing cut ends), not drawn: the
    // next run may drop it, a drawn area it finds again.
    bool generated = false;
    unsigned index = 0;
    QuadtreeSlot quadtreeSlot;  // the cycle quadtree's cell holding it

    Cycle() = default;
    // A cycle of the given material, in no graph yet.
    explicit Cycle(const M& material) : M(material) {}
    Cycle(const Cycle&) = delete;
    Cycle& operator=(const Cycle&) = delete;
    virtual ~Cycle() = default;

    // True when the start node of every path arch lies in the closed box;
    // true for an empty path.
    bool IsInsideBox(const point& mn, const point& mx) const {
      for (const Arch* a : path) {
        const point& p = a->startNode->position;
        if (p.x < mn.x || p.x > mx.x || p.y < mn.y || p.y > mx.y) return false;
      }
      return true;
    }

    // The box of the path's start points, which IsInsideBox tests against
    // (empty: no path, inside every box); false when a coordinate is not
    // finite.
    bool InsideBoxExtent(point& mn, point& mx, bool& empty) const {
      empty = path.empty();
      bool first = true;
      for (const Arch* a : path) {
        const point& p = a->startNode->position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        if (first) {
          mn = mx = p;
          first = false;
        } else {
          mn.x = std::min(mn.x, p.x);
          mn.y = std::min(mn.y, p.y);
          mx.x = std::max(mx.x, p.x);
          mx.y = std::max(mx.y, p.y);
        }
      }
      return true;
    }

    // True when the region (the path minus its holes) meets the closed box:
    // inside it, holding a box corner, or crossed by a box edge. A box lying
    // wholly inside one hole does not meet it.
    bool CrossesBox(const point& mn, const point& mx) const {
      if (IsInsideBox(mn, mx)) return true;
      const point corners[4] = {point(mn.x, mn.y), point(mx.x, mx.y), point(mn.x, mx.y), point(mx.x, mn.y)};
      bool cornerInside = false;
      for (const point& c : corners) {
        if (is_point_inside_offset_path(path.begin(), path.end(), c, 0.0, parent == nullptr)) {
          cornerInside = true;
          break;
        }
      }
      if (cornerInside) {
        for (const Cycle* hole : holes) {
          bool all = true;
          for (const point& c : corners) {
            if (!is_point_inside_offset_path(hole->path.begin(), hole->path.end(), c, 0.0, false)) {
              all = false;
              break;
            }
          }
          if (all) return false;
        }
        return true;
      }
      using Seg = Segment2D<double, point>;
      Seg edges[4];
      edges[0].Set(point(mn.x, mn.y), point(mx.x, mn.y));
      edges[1].Set(point(mx.x, mn.y), point(mx.x, mx.y));
      edges[2].Set(point(mx.x, mx.y), point(mn.x, mx.y));
      edges[3].Set(point(mn.x, mx.y), point(mn.x, mn.y));
      for (const Arch* a : path) {
        const Seg& s = static_cast<const Seg&>(*a);
        for (const Seg& e : edges) {
          point at;
          double t1 = 0, t2 = 0;
          if (intersect_segments(e, s, at, t1, t2, kGeomEps)) return true;
        }
      }
      return false;
    }
  };

  // The arches of all cycles that join the same two nodes, in either
  // direction: (c, a) says arch a of cycle c runs along that edge. An edge
  // has one or two of them but for overlaps, so they live in the record
  // itself: no allocation per pair, one load fewer per look-up.
  struct ArchAdjacency {
    boost::container::small_vector<std::pair<Cycle*, Arch*>, 2> pairs;
  };

  using cycle_quadtree_t = Quadtree<Cycle>;
  // Sets of cycles handed to AddCycle (the cycles it replaces) and to
  // RemoveCycles; iteration follows insertion.
  using CycleSet = PointerSet<Cycle>;

  std::vector<Cycle*> cycles;
  IndexView<Cycle> cycleIndices{cycles};
  IndexMap<ArchAdjacency*> archAdjacencyMap;  // arch index -> its record
  std::unique_ptr<ObjectPool<Cycle>> cyclePool;
  std::unique_ptr<ObjectPool<ArchAdjacency>> adjacencyPool;
  std::unique_ptr<cycle_quadtree_t> cycleQuadtree;

  // Not initialised: no pools, no cycle quadtree.
  explicit Graph2DCyclic(bool dynamicQuadtrees_ = true) : plane_graph_type(true, dynamicQuadtrees_) {
    ReserveMaps();
  }
  Graph2DCyclic(const point& startSize_, bool dynamicQuadtrees_) : plane_graph_type(true, dynamicQuadtrees_) {
    ReserveMaps();
    Graph2DCyclic::Init(startSize_, true, dynamicQuadtrees_);
  }
  Graph2DCyclic(const Graph2DCyclic&) = delete;

  ~Graph2DCyclic() override {
    cycleQuadtree.reset();
    cyclePool.reset();
    adjacencyPool.reset();
  }

  Graph2DCyclic& operator=(const Graph2DCyclic& src) {
    if (this != &src) AssignCyclic(src);
    return *this;
  }

  // The plane-graph Init with overlapping arches allowed, then the two pools
  // and the cycle quadtree where absent. Clear only empties the cycle
  // quadtree, so a graph initialised again keeps the one of its first Init.
  void Init(const point& startSize_, bool /*allowArchesOverlap*/, bool dynamicQuadtrees_) override {
    plane_graph_type::Init(startSize_, true, dynamicQuadtrees_);
    cycleCopyIndexing_.Forget();
    if (!cyclePool) cyclePool = std::make_unique<ObjectPool<Cycle>>();
    if (!adjacencyPool) adjacencyPool = std::make_unique<ObjectPool<ArchAdjacency>>();
    if (!cycleQuadtree) cycleQuadtree = std::make_unique<cycle_quadtree_t>(startSize_, 10, dynamicQuadtrees_ ? 5 : 0);
  }

  // Empties the graph and destroys every cycle and record, removed ones
  // included. Cycles can be added again only after the next Init.
  void Clear() override {
    if (!this->initialised) return;
    ClearCyclic(true);
  }

  // Room for this many cycles, and adjacency entries for this many arches,
  // in all (see Graph2D::Reserve for the nodes and arches themselves).
  // Contents and orders stay; nothing when not initialised.
  void ReserveCycles(std::size_t cycleCount, std::size_t archCount) {
    if (!this->initialised) return;
    cycles.reserve(cycleCount);
    archAdjacencyMap.reserve(archCount);
  }

  // Keeps the records keyed by current arch indices: the last arch takes the
  // freed index, so it takes the freed map entry too.
  void EraseArch(Arch* arch) override {
    if (!this->archIndices.count(arch)) return;
    const unsigned index = arch->index;
    Arch* last = this->arches.back();
    if (last == arch) {
      archAdjacencyMap.erase(index);
    } else {
      auto lit = archAdjacencyMap.find(last->index);
      if (lit != archAdjacencyMap.end()) {
        ArchAdjacency* rec = lit->second;
        archAdjacencyMap.erase(lit);
        archAdjacencyMap[index] = rec;
      } else {
        archAdjacencyMap.erase(index);
      }
    }
    plane_graph_type::EraseArch(arch);
  }

  // A new cycle through the listed nodes, closed back to the first ([a,b,c]
  // and [a,b,c,a] give the same path), with new arches. Each arch joins the
  // record of an arch already joining its two nodes; with `replaced`, the
  // top-level cycles already running the same edge in the same direction are
  // added to it. Null for an empty list, when the graph has no cycle pool, or
  // when the graph refuses an arch or the cycle (nothing is left behind).
  template <typename C>
  Cycle* AddCycleFromNodes(const C& nodeList, CycleSet* replaced = nullptr) {
    if (nodeList.empty() || !cyclePool || !this->initialised) return nullptr;
    Cycle* cycle = cyclePool->Create();
    RegisterCycle(cycle);

    std::vector<Node*> seq(nodeList.begin(), nodeList.end());
    if (seq.back() != seq.front()) seq.push_back(seq.front());
    bool failed = false;
    for (std::size_t i = 0; i + 1 < seq.size(); ++i) {
      Node* d = seq[i];
      Node* e = seq[i + 1];
      ArchAdjacency* rec = nullptr;
      if (Arch* f = plane_graph_type::FindArch(d, e, false)) {
        auto it = archAdjacencyMap.find(f->index);
        if (it != archAdjacencyMap.end()) rec = it->second;
        if (rec && replaced) {
          for (const auto& [c, k] : rec->pairs)
            if (c != cycle && k->startNode == d && k->endNode == e && !c->parent) replaced->insert(c);
        }
      }
      Arch* a = this->AddArch(d, e);
      if (!a) {
        failed = true;
        break;
      }
      if (!rec) rec = adjacencyPool->Create();
      cycle->path.push_back(a);
      rec->pairs.emplace_back(cycle, a);
      archAdjacencyMap[a->index] = rec;
    }
    if (failed || cycleQuadtree->Insert(cycle) != kQuadtreeDone) {
      EraseCycle(cycle, true);
      return nullptr;
    }
    this->boundsDirty = true;
    return cycle;
  }

  // A cycle through the points: each is the node within eps of it in x and
  // in y, or a new node. Null as for AddCycleFromNodes, or when a point lies
  // beyond the node quadtree's reach; new nodes of a refused cycle go again.
  template <typename C>
  Cycle* AddCycle(const C& points, CycleSet* replaced = nullptr) {
    if (points.empty() || !cyclePool || !this->initialised) return nullptr;
    std::vector<Node*> list;
    std::vector<Node*> created;
    for (const point& p : points) {
      bool existed = false;
      Node* n = this->AddNode(p, true, kGeomEps, &existed);
      if (!n) {
        this->RemoveNodes(created, false);
        return nullptr;
      }
      if (!existed) created.push_back(n);
      list.push_back(n);
    }
    list.push_back(list.front());
    Cycle* c = AddCycleFromNodes(list, replaced);
    if (!c) {
      std::vector<Node*> left;
      for (Node* n : created)
        if (this->nodeIndices.count(n)) left.push_back(n);
      this->RemoveNodes(left, false);
    }
    return c;
  }

  // Puts back a removed cycle with its nodes, arches, records and holes.
  // False, with nothing changed, when the cycle is in the graph, when one of
  // its arches still is, or when the cycle quadtree refuses it.
  bool InsertCycle(Cycle* cycle) {
    if (!cycle || !this->initialised || !cycleQuadtree) return false;
    if (cycleIndices.count(cycle)) return false;
    for (Arch* a : cycle->path) {
      if (this->archIndices.count(a)) return false;
      auto it = archAdjacencyMap.find(a->index);
      if (it != archAdjacencyMap.end())
        for (const auto& pr : it->second->pairs)
          if (pr.first == cycle && pr.second == a) return false;
    }
    RegisterCycle(cycle);
    if (cycleQuadtree->Insert(cycle) != kQuadtreeDone) {
      UnregisterCycle(cycle);
      return false;
    }
    for (Arch* a : cycle->path) {
      Node* n = a->startNode;
      if (this->nodeIndices.count(n)) continue;
      this->RegisterNode(n);
      this->nodeQuadtree->Insert(n);
      this->ExtendBoundingBox(n->position);
    }
    for (Arch* a : cycle->path) {
      ArchAdjacency* rec = nullptr;
      if (Arch* b = plane_graph_type::FindArch(a->startNode, a->endNode, false)) {
        auto it = archAdjacencyMap.find(b->index);
        if (it != archAdjacencyMap.end()) rec = it->second;
      }
      if (!rec) rec = adjacencyPool->Create();
      this->InsertArch(a);
      rec->pairs.emplace_back(cycle, a);
      archAdjacencyMap[a->index] = rec;
    }
    if (Cycle* p = cycle->parent)
      if (std::find(p->holes.begin(), p->holes.end(), cycle) == p->holes.end()) p->holes.push_back(cycle);
    const std::vector<Cycle*> holes(cycle->holes.begin(), cycle->holes.end());
    for (Cycle* h : holes) InsertCycle(h);
    this->boundsDirty = true;
    return true;
  }

  // Takes the cycle out (records, index, quadtree, its arches and the nodes
  // they leave without arches); the object keeps its own lists and parent.
  bool EraseCycle(Cycle* cycle, bool detachFromParent) {
    if (!cycleIndices.count(cycle)) return false;
    for (Arch* a : cycle->path) {
      auto it = archAdjacencyMap.find(a->index);
      if (it == archAdjacencyMap.end()) continue;
      auto& pairs = it->second->pairs;
      for (auto p = pairs.begin(); p != pairs.end(); ++p) {
        if (p->first == cycle && p->second == a) {
          pairs.erase(p);
          break;
        }
      }
      archAdjacencyMap.erase(it);
    }
    UnregisterCycle(cycle);
    if (detachFromParent && cycle->parent) cycle->parent->holes.remove(cycle);
    this->RemoveArches(cycle->path, true);
    return true;
  }

  void RemoveCycle(Cycle* cycle) {
    Cycle* one[1] = {cycle};
    RemoveCyclesImpl(one);
  }
  template <typename C>
  void RemoveCycles(const C& list) {
    RemoveCyclesImpl(list);
  }
  void RemoveAllCycles() {
    const std::vector<Cycle*> all = cycles;
    RemoveCyclesImpl(all);
  }

  // Nothing when the cycle is itself a hole: holes are one level deep.
  template <typename C>
  void AddHoles(Cycle* cycle, const C& holeList) {
    if (cycle->parent) return;
    for (Cycle* h : holeList) {
      cycle->holes.push_back(h);
      h->parent = cycle;
    }
  }

  void SetCycleData(Cycle* cycle, M data) {
    static_cast<M&>(*cycle) = data;
    this->boundsDirty = true;
  }

  // Flips every path (after a mirroring). Records and quadtree stay.
  void ReverseCycles() {
    for (Cycle* c : cycles) {
      for (Arch* a : c->path) this->ReverseArch(a);
      c->path.reverse();
    }
  }

  // Re-indexes every cycle after its nodes moved.
  void UpdateCycles() {
    if (this->initialised && cycleQuadtree)
      for (Cycle* c : cycles) cycleQuadtree->Update(c);
    this->boundsDirty = true;
  }

  template <typename Out>
  void GetCyclesInBox(const point& mn, const point& mx, Out& out, bool crossing) const {
    if (!cycleQuadtree || !cycleQuadtree->GetRoot()) return;
    if (crossing)
      cycleQuadtree->CollectCrossing(cycleQuadtree->GetRoot(), mn, mx, out);
    else
      cycleQuadtree->CollectInside(cycleQuadtree->GetRoot(), mn, mx, out);
  }

  // Copies a graph of the same kind, or (for the boundary graph) one whose
  // arch payload converts (graph_arch_conversion): nodes, arches, cycles,
  // holes and the sharing of records, all with the source's indices. The
  // target keeps its own quadtree mode; a source that is not initialised
  // leaves it empty and not initialised.
  template <typename S2>
  void AssignCyclic(const Graph2DCyclic<V, S2, M>& src) {
    if (this->initialised) {
      // The parameter map is the plane part's to copy; one shared with the
      // source keeps its content, as in the plane graphs' copy.
      ClearCyclic(false);
      this->initialised = false;
    }
    cyclePool.reset();
    adjacencyPool.reset();
    if (!src.initialised) {
      // The plane part drops its pools and quadtrees as well.
      static_cast<plane_graph_type&>(*this) = static_cast<const Graph2D<V, S2>&>(src);
      return;
    }
    Init(src.startSize, true, this->dynamicQuadtrees);
    const bool planeReplicated = this->AssignFrom(static_cast<const Graph2D<V, S2>&>(src), std::is_same_v<S, S2>);

    using SrcCycle = typename Graph2DCyclic<V, S2, M>::Cycle;
    cycles.reserve(src.cycles.size());
    // Sized once for the whole copy: growing step by step rebuilds the map
    // again and again, each time touching every entry of a large drawing.
    archAdjacencyMap.reserve(src.archAdjacencyMap.size());
    // The indices of the paths' arches, read in one pass over the source
    // arches with the loads running ahead (the arches of a path lie apart
    // in memory).
    std::vector<unsigned> pathIndices;
    // The cycles and their paths, the order the cycle tree is filled in and
    // what its boxes come from, here and, when the source's tree may be
    // replicated (same kind, plane trees replicated), in the source.
    constexpr bool kSameKind = std::is_same_v<S, S2>;
    const bool replicable = kSameKind && planeReplicated;
    detail::SequenceFingerprint sourceCycles, ownCycles;
    {
      std::vector<const typename Graph2D<V, S2>::Arch*> pathArches;
      pathArches.reserve(src.arches.size());
      for (const SrcCycle* sc : src.cycles) pathArches.insert(pathArches.end(), sc->path.begin(), sc->path.end());
      constexpr std::size_t kAhead = 16;
      pathIndices.resize(pathArches.size());
      for (std::size_t i = 0; i < pathArches.size(); ++i) {
        if (i + kAhead < pathArches.size()) load_ahead(&pathArches[i + kAhead]->index);
        pathIndices[i] = pathArches[i]->index;
        if (replicable) sourceCycles.Add(pathArches[i]);
      }
    }
    std::size_t nextPathIndex = 0;
    for (const SrcCycle* sc : src.cycles) {
      // Made with the source's material: a default one made first and then
      // overwritten would cost each cycle its default curves.
      Cycle* c = cyclePool->Create(static_cast<const M&>(*sc));
      RegisterCycle(c);
      c->containedPoints = sc->containedPoints;
      c->generated = sc->generated;
      for (std::size_t k = sc->path.size(); k > 0; --k) {
        Arch* a = this->arches[pathIndices[nextPathIndex++]];
        c->path.push_back(a);
        ownCycles.Add(a);
      }
    }
    if (replicable)
      for (const SrcCycle* sc : src.cycles) sourceCycles.Add(sc);
    for (const Cycle* c : cycles) ownCycles.Add(c);
    // The cycle tree: replicated along with the plane trees (the cycles'
    // boxes come from the nodes those index), else filled in cycle order.
    bool replicated = false;
    if constexpr (kSameKind) {
      if (replicable && src.CyclesIndexedAsCopy(sourceCycles.Value()))
        replicated = cycleQuadtree->CloneFrom(
            *src.cycleQuadtree, [this](const Cycle* c) { return c->index < cycles.size() ? cycles[c->index] : nullptr; },
            [](const Cycle* c) { load_ahead(&c->index); });
    }
    if (!replicated)
      for (Cycle* c : cycles) cycleQuadtree->Insert(c);
    RecordCycleIndexing(ownCycles.Value());
    // The entries come by arch index, their records, pairs and source
    // objects from all over memory: each step loads ahead what a later step
    // reads (the record, then its pairs, then their cycles and arches and
    // the entry's place in the new map), so that the loads overlap instead
    // of waiting one after the other. The pairs' arch indices are read
    // once, from the source arches. Which entry makes a shared record
    // first does not matter: every arch of its pairs ends on it.
    using SrcRecord = typename Graph2DCyclic<V, S2, M>::ArchAdjacency;
    auto loadRecord = [](const SrcRecord* r) { load_ahead(r); };
    auto loadPairs = [](const SrcRecord* r) {
      if (!r->pairs.empty()) load_ahead(&r->pairs.front());
    };
    auto loadObjects = [this](unsigned key, const SrcRecord* r) {
      archAdjacencyMap.prefetch(key);
      int left = 2;
      for (const auto& [sc, sa] : r->pairs) {
        load_ahead(&sc->index);
        load_ahead(&sa->index);
        if (--left == 0) break;
      }
    };
    constexpr int kRecordAhead = 32, kPairsAhead = 20, kObjectsAhead = 10;
    auto recordAhead = src.archAdjacencyMap.begin(), pairsAhead = recordAhead, objectsAhead = recordAhead;
    const auto srcEnd = src.archAdjacencyMap.end();
    for (int k = 0; k < kRecordAhead && recordAhead != srcEnd; ++k, ++recordAhead) loadRecord(recordAhead->second);
    for (int k = 0; k < kPairsAhead && pairsAhead != srcEnd; ++k, ++pairsAhead) loadPairs(pairsAhead->second);
    for (int k = 0; k < kObjectsAhead && objectsAhead != srcEnd; ++k, ++objectsAhead)
      loadObjects(objectsAhead->first, objectsAhead->second);
    std::vector<unsigned> pairArches;
    for (const auto& [archIndex, srcRec] : src.archAdjacencyMap) {
      if (recordAhead != srcEnd) loadRecord((recordAhead++)->second);
      if (pairsAhead != srcEnd) loadPairs((pairsAhead++)->second);
      if (objectsAhead != srcEnd) {
        loadObjects(objectsAhead->first, objectsAhead->second);
        ++objectsAhead;
      }
      if (archAdjacencyMap.count(archIndex)) continue;
      ArchAdjacency* rec = adjacencyPool->Create();
      pairArches.clear();
      for (const auto& [sc, sa] : srcRec->pairs) {
        const unsigned ai = sa->index;
        rec->pairs.emplace_back(cycles[sc->index], this->arches[ai]);
        pairArches.push_back(ai);
      }
      for (const unsigned ai : pairArches) archAdjacencyMap[ai] = rec;
      // An entry whose record does not hold its own arch is still an entry.
      if (!archAdjacencyMap.count(archIndex)) archAdjacencyMap[archIndex] = rec;
    }
    for (const SrcCycle* sc : src.cycles) {
      Cycle* c = cycles[sc->index];
      for (const SrcCycle* sh : sc->holes) {
        Cycle* h = cycles[sh->index];
        c->holes.push_back(h);
        h->parent = c;
      }
    }
    this->boundsDirty = true;
  }

  // The assignment of a graph about to be discarded: this graph ends as a
  // copy of src would leave it (AssignCyclic: same indices, data, records,
  // quadtree walk orders and arch-set orders), but takes src's objects
  // instead of making new ones, then indexes them as the copy would. The
  // parameter map's content moves too. src is left empty, as after Clear.
  // Objects src had taken out of its graph stay in the pools until this
  // graph is cleared or assigned to.
  void TakeCyclic(Graph2DCyclic& src) {
    if (this == &src) return;
    if (!this->initialised || !src.initialised || !src.cyclePool || !src.adjacencyPool || !cycleQuadtree) {
      AssignCyclic(src);
      src.Clear();
      return;
    }
    if (this->parameterMap != src.parameterMap) {
      if (!this->parameterMap) this->parameterMap.reset(new ci::ParameterMap);
      if (src.parameterMap)
        this->parameterMap->swap(*src.parameterMap);
      else
        this->parameterMap->clear();
    } else {
      src.parameterMap.reset(new ci::ParameterMap);  // src's clearing must not reach the shared map
    }
    this->SwapPlaneContents(src);
    using std::swap;
    swap(cycles, src.cycles);
    swap(archAdjacencyMap, src.archAdjacencyMap);
    swap(cyclePool, src.cyclePool);
    swap(adjacencyPool, src.adjacencyPool);
    this->ReindexAsCopy();
    // The cycle quadtree object stays, as it does in the copy. Both trees
    // let go of the cycles they held (src's held the ones taken here).
    cycleQuadtree->Clear();
    if (src.cycleQuadtree) src.cycleQuadtree->Clear();
    detail::SequenceFingerprint order;
    for (Cycle* c : cycles) {
      c->mark = 0;
      cycleQuadtree->Insert(c);
      for (const Arch* a : c->path) order.Add(a);
    }
    for (const Cycle* c : cycles) order.Add(c);
    RecordCycleIndexing(order.Value());
    this->boundsDirty = true;
    // This graph's former content goes with src's clearing.
    src.Clear();
  }

  // Used by the archive loader and by assignment: appends the cycle with
  // the next index.
  void RegisterCycle(Cycle* c) {
    c->index = static_cast<unsigned>(cycles.size());
    cycles.push_back(c);
  }

  void ForgetCopyIndexing() override {
    plane_graph_type::ForgetCopyIndexing();
    cycleCopyIndexing_.Forget();
  }
  // True when a copy of this graph would replicate all three of its trees.
  bool CopyReplicatesQuadtrees() const {
    if (!plane_graph_type::CopyReplicatesQuadtrees()) return false;
    detail::SequenceFingerprint order;
    for (const Cycle* c : cycles)
      for (const Arch* a : c->path) order.Add(a);
    for (const Cycle* c : cycles) order.Add(c);
    return CyclesIndexedAsCopy(order.Value());
  }

 protected:
  // The cycle tree as the last fill in a copy's order (cycle by cycle) left
  // it; the order's fingerprint covers the paths too, which the cycles'
  // boxes come from.
  detail::CopyFillRecord<cycle_quadtree_t> cycleCopyIndexing_;

  void RecordCycleIndexing(std::uint64_t order) { cycleCopyIndexing_.Record(order, *cycleQuadtree); }
  bool CyclesIndexedAsCopy(std::uint64_t order) const { return cycleCopyIndexing_.Matches(order, cycleQuadtree.get()); }

  // Takes the cycle out of the quadtree and the vector; the last cycle
  // takes its index.
  void UnregisterCycle(Cycle* cycle) {
    if (!cycleIndices.count(cycle)) return;
    const unsigned i = cycle->index;
    if (cycleQuadtree) cycleQuadtree->Remove(cycle);
    Cycle* last = cycles.back();
    last->index = i;
    cycles[i] = last;
    cycles.pop_back();
  }

  // Top-level cycles first, with their holes; then the listed holes, which
  // leave their parents.
  template <typename C>
  void RemoveCyclesImpl(const C& list) {
    for (Cycle* c : list) {
      if (c->parent) continue;
      if (!EraseCycle(c, true)) continue;
      const std::vector<Cycle*> holes(c->holes.begin(), c->holes.end());
      for (Cycle* h : holes) EraseCycle(h, false);
    }
    for (Cycle* c : list)
      if (c->parent) EraseCycle(c, true);
    this->boundsDirty = true;
  }

  void ClearCyclic(bool clearParameterMap) {
    // The tree first: clearing it resets the cycles' slots.
    if (cycleQuadtree) cycleQuadtree->Clear();
    cycleCopyIndexing_.Forget();
    cycles.clear();
    archAdjacencyMap.clear();
    cyclePool.reset();
    adjacencyPool.reset();
    this->ClearContents(clearParameterMap);
  }

  void ReserveMaps() {
    archAdjacencyMap.max_load_factor(1.0f);
    archAdjacencyMap.rehash(11);
  }

  template <typename, typename, typename>
  friend class Graph2DCyclic;
};

// The cycles registered for the arch's place in the adjacency record, in
// registration order: the first one, or with `ownArch` the first whose own
// path holds this very arch. Null when there is none.
template <typename Graph>
typename Graph::Cycle* find_arch_adjacency(const Graph& graph, const typename Graph::Arch* arch, bool ownArch) {
  auto it = graph.archAdjacencyMap.find(arch->index);
  if (it == graph.archAdjacencyMap.end() || !it->second) return nullptr;
  for (const auto& [cycle, a] : it->second->pairs)
    if (!ownArch || a == arch) return cycle;
  return nullptr;
}

// The first item the adjacency record of the arch's place lists that is not
// the arch itself: the area on the arch's side (drawing highlights the
// segments that border a highlighted area through it). Null when the arch
// has no record or the record lists nothing else.
template <typename Graph>
const void* FindAdjacentItem(const Graph& graph, const typename Graph::Arch* arch) {
  if (!arch) return nullptr;
  auto it = graph.archAdjacencyMap.find(arch->index);
  if (it == graph.archAdjacencyMap.end() || !it->second) return nullptr;
  for (const auto& pr : it->second->pairs) {
    const void* item = pr.first;
    if (item && item != static_cast<const void*>(arch)) return item;
  }
  return nullptr;
}

// Widens the box by the start point of every arch of the cycle's path; with
// reset, the box starts empty (min at +DBL_MAX, max at -DBL_MAX).
template <typename Cycle>
void extend_box_by_cycle(const Cycle& cycle, ci::math::vec2<double>& mn, ci::math::vec2<double>& mx,
                         bool reset) {
  if (reset) {
    mn = ci::math::vec2<double>(DBL_MAX, DBL_MAX);
    mx = ci::math::vec2<double>(-DBL_MAX, -DBL_MAX);
  }
  for (const auto* a : cycle.path) {
    mn.x = std::min(mn.x, a->v1.x);
    mn.y = std::min(mn.y, a->v1.y);
    mx.x = std::max(mx.x, a->v1.x);
    mx.y = std::max(mx.y, a->v1.y);
  }
}

// The box of the cycles the predicate does not exclude; false (box left
// empty) when it excludes them all. An empty boost::function predicate
// throws boost::bad_function_call.
template <typename Range, typename Predicate>
bool compute_cycles_bounds(const Range& list, ci::math::vec2<double>& mn, ci::math::vec2<double>& mx,
                           const Predicate& exclude) {
  mn = ci::math::vec2<double>(DBL_MAX, DBL_MAX);
  mx = ci::math::vec2<double>(-DBL_MAX, -DBL_MAX);
  bool any = false;
  for (const auto* c : list) {
    if (exclude(*c)) continue;
    ci::math::vec2<double> cmn, cmx;
    extend_box_by_cycle(*c, cmn, cmx, true);
    mn.x = std::min(mn.x, cmn.x);
    mn.y = std::min(mn.y, cmn.y);
    mx.x = std::max(mx.x, cmx.x);
    mx.y = std::max(mx.y, cmx.y);
    any = true;
  }
  return any;
}

}  // namespace ci::geometry
