// The graph on which boundary conditions are assigned and from which the
// simulation mesh is built: a cyclic graph over boundary segments (each arch
// carries the material of the area it bounds and its boundary index) with
// material cycles. It adds no data; it is always initialised on construction,
// is made from the areas graph by the converting assignment, and can split an
// arch where a boundary zone has to begin or end.
#pragma once

#include "engine/geometry/graph2d_cyclic.h"

#include <algorithm>
#include <vector>

namespace ci::geometry {

template <typename V, typename S, typename M>
class Graph2DBoundary : public Graph2DCyclic<V, S, M> {
 public:
  using cyclic_graph_type = Graph2DCyclic<V, S, M>;
  using typename cyclic_graph_type::ArchAdjacency;
  using typename cyclic_graph_type::Arch;
  using typename cyclic_graph_type::Cycle;
  using typename cyclic_graph_type::Node;
  using typename cyclic_graph_type::point;

  Graph2DBoundary(const point& startSize_, bool dynamicQuadtrees_) : cyclic_graph_type(true) {
    this->Init(startSize_, true, dynamicQuadtrees_);
  }
  // Start size (1, 1); also the form archives construct before loading.
  explicit Graph2DBoundary(bool dynamicQuadtrees_ = true) : cyclic_graph_type(point(1, 1), dynamicQuadtrees_) {}
  Graph2DBoundary(const Graph2DBoundary& src) : cyclic_graph_type(true) { this->AssignCyclic(src); }
  ~Graph2DBoundary() override = default;

  Graph2DBoundary& operator=(const Graph2DBoundary& src) {
    if (this != &src) this->AssignCyclic(src);
    return *this;
  }

  // Takes the content of a graph about to be discarded; the result is the
  // copy's (see TakeCyclic), src is left empty.
  Graph2DBoundary& operator=(Graph2DBoundary&& src) {
    this->TakeCyclic(src);
    return *this;
  }

  // From a graph whose arch payload converts to S (the areas graph).
  template <typename S2>
    requires(!std::is_same_v<S, S2> && graph_arch_conversion<S, S2>::value)
  Graph2DBoundary& operator=(const Graph2DCyclic<V, S2, M>& src) {
    this->AssignCyclic(src);
    return *this;
  }

  // Splits the arch, and every arch of other cycles along the same edge, at
  // distance t from the arch's start, through one new node. Each split arch
  // keeps the part from its own start to the new node; the other part is a
  // new arch with a default payload, placed right after it in its cycle's
  // path. Two new records gather the halves on either side of the node.
  // *newArch (when given) receives the new arch of the record's last pair.
  // Null, with nothing changed, for t within eps of either end, for an arch
  // without a record, or when the graph refuses the node or an arch.
  Node* SplitArch(Arch* arch, double t, Arch** newArch = nullptr) {
    if (t <= kGeomEps || t >= arch->length - kGeomEps) return nullptr;
    auto recIt = this->archAdjacencyMap.find(arch->index);
    if (recIt == this->archAdjacencyMap.end() || !this->adjacencyPool) return nullptr;
    ArchAdjacency* rec = recIt->second;
    const point p(arch->v1.x + t * arch->dir.x, arch->v1.y + t * arch->dir.y);
    Node* node = this->AddNode(p, false, 0.0);
    if (!node) return nullptr;

    Node* const start = arch->startNode;
    ArchAdjacency* first = this->adjacencyPool->Create();
    ArchAdjacency* second = this->adjacencyPool->Create();
    std::vector<Done> done;
    Arch* lastNew = nullptr;
    for (const auto& [c, v] : rec->pairs) {
      Node* w = v->endNode;
      this->ReplaceArchNode(v, v->startNode, node, false);
      Arch* a = this->AddArch(node, w);
      if (!a) {
        this->ReplaceArchNode(v, v->startNode, w, false);
        Rollback(done, rec, node);
        return nullptr;
      }
      done.push_back({c, v, w, a});
      lastNew = a;
      if (v->startNode == start) {
        first->pairs.emplace_back(c, v);
        second->pairs.emplace_back(c, a);
        this->archAdjacencyMap[v->index] = first;
        this->archAdjacencyMap[a->index] = second;
      } else {
        first->pairs.emplace_back(c, a);
        second->pairs.emplace_back(c, v);
        this->archAdjacencyMap[a->index] = first;
        this->archAdjacencyMap[v->index] = second;
      }
      auto pos = std::find(c->path.begin(), c->path.end(), v);
      if (pos != c->path.end()) ++pos;
      c->path.insert(pos, a);
    }
    if (newArch && lastNew) *newArch = lastNew;
    return node;
  }

 private:
  struct Done {
    Cycle* c;
    Arch* v;  // the split arch, now ending at the new node
    Node* w;  // its former end node
    Arch* a;  // the new half
  };

  // Undoes the pairs split so far when the graph refuses an arch midway.
  void Rollback(const std::vector<Done>& done, ArchAdjacency* rec, Node* node) {
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      it->c->path.remove(it->a);
      Arch* one[1] = {it->a};
      this->RemoveArches(one, false);
      this->ReplaceArchNode(it->v, it->v->startNode, it->w, false);
    }
    for (const auto& pr : rec->pairs) this->archAdjacencyMap[pr.second->index] = rec;
    Node* n[1] = {node};
    this->RemoveNodes(n, false);
  }
};

}  // namespace ci::geometry
