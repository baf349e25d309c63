// The simulation mesh: the triangle mesh of a section that the solver works
// on. Built from the boundary graph area by area on the graph's own nodes (so
// neighbouring areas share their border edges exactly), then refined between
// the passes of an adaptive simulation under per-triangle area limits. Every
// triangle knows its area (cycle), every border or interface edge is a
// segment with its boundary condition and the materials on its sides, every
// node its triangles and segments.
//
// Failures of the triangulator (and bad input such as NaN coordinates or area
// limits) never escape: a failed construction leaves an empty mesh and a
// failed refinement leaves the mesh as it was, both with `error_message` set,
// for the simulation to report.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/mesh/mesh_records.h"
#include "engine/geometry/mesh/path_triangulation.h"
#include "engine/geometry/mesh/triangle_search_tree.h"
#include "engine/geometry/mesher/triangulate.h"
#include "engine/geometry/model/material.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ci::heat_conduction_2d {

class BoundarySolver;

// Per old segment: the (new segment index, length) pieces a refinement split
// it into.
using SegmentSplitLists = std::vector<std::vector<std::pair<unsigned, double>>>;

// The records and every operation that does not need the boundary graph.
class SimulationDataBase {
 public:
  using point = ci::math::vec2<double>;
  using Triangle = SimulationDataTriangle<double>;
  using Segment = SimulationDataSegment;
  using Node = SimulationDataNode;
  using Cycle = SimulationDataCycle;

  std::vector<point> positions;
  std::vector<SimulationDataCycle> cycles;
  std::vector<Triangle> triangles;
  std::vector<SimulationDataSegment> segments;
  std::vector<SimulationDataNode> nodes;
  boost::shared_ptr<BoundarySolver> boundary_solver;
  std::shared_ptr<TriangleSearchTree> search_tree;  // null until built; never copied or stored
  bool build_search_tree = false;  // rebuild the tree after construction, refinement and copy
  std::string error_message;       // why the last construction or refinement failed; empty when fine

  explicit SimulationDataBase(bool buildSearchTree = false) : build_search_tree(buildSearchTree) {}
  // The tree is not copied: it is rebuilt when `buildSearchTree` is set.
  SimulationDataBase(const SimulationDataBase& other, bool buildSearchTree);
  SimulationDataBase(const SimulationDataBase& other) : SimulationDataBase(other, other.build_search_tree) {}
  // Keeps this mesh's own flag.
  SimulationDataBase& operator=(const SimulationDataBase& other);
  ~SimulationDataBase() = default;

  bool Failed() const { return !error_message.empty(); }

  void SetBoundarySolver(const boost::shared_ptr<BoundarySolver>& solver) { boundary_solver = solver; }

  // Empties the records and the tree's contents (the tree object stays); the
  // solver pointer and the flag stay.
  void Clear();

  void SetCycleMaterial(unsigned i, const Material& material) { cycles.at(i).material = material; }

  // False when a triangle at the node has a border edge (-1 neighbour) at it.
  bool IsInteriorNode(unsigned node) const;

  void ComputeNeighbours();
  void ComputeTriangleAreas();
  void LinkSegmentTriangles();
  // Replaces "not set" flow directions (0) and "use the default" cavity heat
  // transmissions (1) in every cycle's material.
  void ApplyCavityDefaults(int defaultFlowDirection, int defaultCavityHeatTransmission);

  void BuildSearchTree();
  // The id of a triangle containing p within the tolerance, or kNoTriangle.
  // Builds the tree first when there is none.
  unsigned FindTriangle(const point& p, double tolerance);

 protected:
  // Gives every triangle this mesh's positions as owner.
  void AdoptTriangles();
};

// The diagonal of the box of the mesh's finite positions (0 without any):
// the mesh's own size, wherever it lies, for tolerances that must not
// depend on its distance from the origin.
double mesh_extent(const SimulationDataBase& data);

// The shortest edge a refinement makes on purpose: 2^-17 of the mesh's
// extent (the diagonal of its box), wherever the mesh lies. The results
// keep each triangle's field as polynomials relative to the mesh's centre,
// whose terms grow as (extent / size)^2 on six-node triangles: at this size
// the field is read back to within 1e-4 K however steep it is. Refinements
// never ask finer (a junction whose field goes as r^0.01 would have them ask
// 1e-108 of its size, below what the coordinates hold at all).
double resolved_length(const SimulationDataBase& data);

// The refinement pass on the whole mesh ("zQpraqn"): area limits per
// triangle (<= 0 or +inf: none), 20 degree minimum angle; every area,
// segment, boundary id, material, arch id and radiative flow carried over to
// the pieces. Nothing happens for a mesh without nodes. False, with the mesh
// unchanged and `error_message` set, when the limits do not fit the mesh
// (count, NaN) or the triangulator fails. `splits` receives, per old
// segment, its pieces. `limitOf`, when given, further limits the area of
// every triangle the refinement makes, from its corners (mesher::Record).
// Limits finer than an equilateral triangle of resolved_length are raised
// to it. `sources`, when given, receives per new triangle the old triangle
// that holds its centroid. `prepared`, when given, is the first stage of the
// refinement (RefinementPreparation::Take): used when it was prepared from
// this mesh's geometry, which it then saves the refinement; the result is
// the same either way.
bool refine_simulation_mesh(SimulationDataBase& data, const std::vector<double>& requiredAreas,
                            SegmentSplitLists& splits, const ci::geometry::mesher::AreaLimitOf& limitOf = {},
                            std::vector<unsigned>* sources = nullptr,
                            ci::geometry::mesher::PreparedRefinement* prepared = nullptr);

// The mesh as the refinement hands it to the triangulator, without area
// limits: positions, segments (marker: index + 1), triangles with the cycle
// that lists each as attribute.
ci::geometry::mesher::Record refinement_geometry(const SimulationDataBase& data);

// The first stage of the next refinement of a mesh (mesher::PreparedRefinement),
// worked out on a thread of its own while the caller goes on with the pass's
// solve, which leaves a core idle. It works on its own copy of the mesh's
// geometry, taken here: the mesh may change meanwhile (a refinement that
// finds it changed runs whole). Nothing is started for a mesh under
// `minTriangles` (a thread costs more than it saves there), for one without
// nodes, or when no thread can be started; Take() then gives null and the
// refinement runs whole, as without it. The destructor abandons a
// preparation still running and waits for its thread, which leaves within
// a few thousand items.
class RefinementPreparation {
 public:
  static constexpr std::size_t kFromTriangles = 20000;

  explicit RefinementPreparation(const SimulationDataBase& data, std::size_t minTriangles = kFromTriangles);
  ~RefinementPreparation();
  RefinementPreparation(const RefinementPreparation&) = delete;
  RefinementPreparation& operator=(const RefinementPreparation&) = delete;

  // Waits for the preparation and hands it over; null when none was
  // started, and after the first call. A stop of the caller's scope seen
  // while it waits abandons the preparation and throws ci::WorkStopped.
  std::unique_ptr<ci::geometry::mesher::PreparedRefinement> Take();

 private:
  std::atomic<bool> abandon_{false};
  std::atomic<bool> ended_{false};  // the thread has nothing left to do but end
  std::unique_ptr<ci::geometry::mesher::PreparedRefinement> prepared_;  // written by the thread until joined
  std::thread thread_;
};

// The refinement pass, splitting the analysis's per-segment records with the
// segments (through its `SplitSegments`); `sources` and `prepared` as above.
template <class Mesh, class Analysis>
bool build_simulation_mesh(Mesh& data, const std::vector<double>& requiredAreas, Analysis& analysis,
                           std::vector<unsigned>* sources = nullptr,
                           ci::geometry::mesher::PreparedRefinement* prepared = nullptr) {
  if (data.nodes.empty()) return true;
  SegmentSplitLists splits;
  if (!refine_simulation_mesh(data, requiredAreas, splits, {}, sources, prepared)) return false;
  analysis.SplitSegments(splits);
  return true;
}

namespace detail {
// The cycle a triangle attribute names: the attribute as a float, rounded to
// the nearest integer, halves up. False for NaN, infinities and values that
// name no cycle of `cycleCount`.
bool attribute_to_cycle(double attribute, std::size_t cycleCount, unsigned& cycle);
}  // namespace detail

// The mesh of a boundary graph (Graph: `boundary_graph_t`).
template <class Graph>
class SimulationData : public SimulationDataBase {
 public:
  using GraphCycle = typename Graph::Cycle;
  using GraphArch = typename Graph::Arch;

  explicit SimulationData(bool buildSearchTree = false) : SimulationDataBase(buildSearchTree) {}
  SimulationData(const SimulationData& other, bool buildSearchTree) : SimulationDataBase(other, buildSearchTree) {}
  SimulationData(const SimulationData& other) : SimulationDataBase(other) {}
  SimulationData& operator=(const SimulationData& other) {
    SimulationDataBase::operator=(other);
    return *this;
  }

  // The archive form needs the boundary solver's and lives with it:
  // engine/heat_conduction_2d/simulation_data_archive.h.

  // Meshes the graph: cavities first, then the other areas without parent,
  // each on its own nodes; adiabatic areas list the segments along their
  // path; holes add their boundary-condition edges. On failure the mesh is
  // left empty with `error_message` set.
  SimulationData(const Graph& graph, const boost::shared_ptr<BoundarySolver>& solver, int defaultFlowDirection,
                 int defaultCavityHeatTransmission, bool buildSearchTree)
      : SimulationDataBase(buildSearchTree) {
    boundary_solver = solver;
    try {
      Build(graph);
    } catch (const ci::geometry::mesher::TriangulationError& e) {
      Clear();
      error_message = e.what();
      return;
    }
    ComputeNeighbours();
    ComputeTriangleAreas();
    LinkSegmentTriangles();
    if (build_search_tree) BuildSearchTree();
    ApplyCavityDefaults(defaultFlowDirection, defaultCavityHeatTransmission);
  }

  void MeshCycle(const Graph& graph, const GraphCycle& c, unsigned& counter) {
    SimulationDataCycle& mc = cycles[c.index];
    mc.material = static_cast<const Material&>(c);
    if (c.type == kMaterialTransparent) {
      AddCycleSegments(graph, c, mc, true);
      return;
    }
    if (c.type == kMaterialAdiabatic || c.parent) return;

    using It = typename std::list<GraphArch*>::const_iterator;
    const ci::geometry::PathRange<It> outer(c.path.begin(), c.path.end());
    std::vector<ci::geometry::PathRange<It>> holes;
    for (const GraphCycle* h : c.holes) holes.emplace_back(h->path.begin(), h->path.end());
    std::vector<point> unused;
    std::vector<std::uint32_t> idx;
    try {
      ci::geometry::triangulate_path(outer, holes, unused, idx, false, true);
    } catch (const ci::geometry::mesher::TriangulationError& e) {
      throw ci::geometry::mesher::TriangulationError("meshing of area " + std::to_string(c.index) +
                                                     " failed: " + e.what());
    }
    const std::size_t k = idx.size() / 3;
    const std::size_t first = triangles.size();
    triangles.resize(first + k);
    mc.triangle_indices.resize(k);
    for (std::size_t m = 0; m < k; ++m) {
      const unsigned t = static_cast<unsigned>(first + m);
      Triangle& tri = triangles[t];
      tri.index_0 = idx[3 * m];
      tri.index_1 = idx[3 * m + 1];
      tri.index_2 = idx[3 * m + 2];
      tri.owner = &positions;
      for (int j = 0; j < 3; ++j) nodes[tri.Index(j)].triangle_indices.push_back(t);
      tri.id = counter++;
      tri.cycle_id = c.index;
      mc.triangle_indices[m] = t;
    }
    AddCycleSegments(graph, c, mc, false);
  }

  void AddCycleSegments(const Graph& graph, const GraphCycle& c, SimulationDataCycle& mc, bool boundaryOnly) {
    for (const GraphArch* arch : c.path) {
      const unsigned a = arch->startNode->index;
      const unsigned b = arch->endNode->index;
      auto rec = graph.archAdjacencyMap.find(arch->index);
      const bool hasRecord = rec != graph.archAdjacencyMap.end() && rec->second;

      int boundaryId = -1;
      if (hasRecord) {
        for (const auto& pr : rec->second->pairs)
          if (pr.second->boundaryID != -1) {
            boundaryId = pr.second->boundaryID;
            break;
          }
      } else {
        boundaryId = arch->boundaryID;  // every path arch should have a record; read its own id
      }
      if (boundaryOnly && boundaryId == -1) continue;

      unsigned s = static_cast<unsigned>(-1);
      for (unsigned si : nodes[a].segment_indices)
        if (segments[si].index1 == a && segments[si].index0 == b) {
          s = si;
          break;
        }
      if (s != static_cast<unsigned>(-1)) {
        segments[s].materials.push_back(arch->material);
        segments[s].arch_ids.push_back(arch->index);
      } else {
        s = static_cast<unsigned>(segments.size());
        SimulationDataSegment seg;
        seg.index0 = a;
        seg.index1 = b;
        seg.boundary_id = boundaryId;
        seg.materials.push_back(arch->material);
        seg.arch_ids.push_back(arch->index);
        segments.push_back(std::move(seg));
        nodes[a].segment_indices.push_back(s);
        nodes[b].segment_indices.push_back(s);
      }
      mc.segment_indices.push_back(s);

      if (hasRecord && graph.archAdjacencyMap.size() > 1) {
        for (const auto& pr : rec->second->pairs) {
          if (pr.first == &c) continue;
          if (pr.first->parent) cycles[pr.first->parent->index].segment_indices.push_back(s);
          break;
        }
      }
    }
  }

 private:
  void Build(const Graph& graph) {
    positions.clear();
    positions.reserve(graph.nodes.size());
    for (const auto* n : graph.nodes) {
      if (!std::isfinite(n->position.x) || !std::isfinite(n->position.y))
        throw ci::geometry::mesher::TriangulationError("node " + std::to_string(n->index) +
                                                       " has a coordinate that is not a finite number");
      positions.push_back(point(n->position.x, n->position.y));
    }
    nodes.assign(positions.size(), SimulationDataNode{});
    cycles.assign(graph.cycles.size(), SimulationDataCycle{});
    triangles.clear();
    segments.clear();
    segments.reserve(graph.arches.size());

    unsigned counter = 0;
    for (const GraphCycle* c : graph.cycles)
      if (c->type == kMaterialCavity && !c->parent) MeshCycle(graph, *c, counter);
    for (const GraphCycle* c : graph.cycles)
      if (c->type != kMaterialCavity && !c->parent) MeshCycle(graph, *c, counter);

    for (const GraphCycle* c : graph.cycles) {
      if (c->type != kMaterialAdiabatic) continue;
      SimulationDataCycle& mc = cycles[c->index];
      mc.material = static_cast<const Material&>(*c);
      mc.segment_indices.clear();
      for (const GraphArch* arch : c->path) {
        const unsigned a = arch->startNode->index;
        const unsigned b = arch->endNode->index;
        for (unsigned si : nodes[a].segment_indices) {
          const SimulationDataSegment& sg = segments[si];
          if ((sg.index0 == a && sg.index1 == b) || (sg.index0 == b && sg.index1 == a)) {
            mc.segment_indices.push_back(si);
            break;
          }
        }
      }
    }

    for (const GraphCycle* c : graph.cycles)
      if (c->parent) AddCycleSegments(graph, *c, cycles[c->index], true);
  }
};

}  // namespace ci::heat_conduction_2d
