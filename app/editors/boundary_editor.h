// The boundary editor of one boundary case: assigns boundary conditions to
// the segments of the boundary graph by click, by painting and by runs of
// outline segments, expands and clears them, with undo; and is the access
// point to the boundary conditions themselves (one parameter-map validator
// per boundary in the case's dictionary, group "boundaries", keys
// "boundary%i", ids dense from 0) and to the four boundary algorithm maps
// (group "algorithm_parameters"), as the boundary panel and the scripts call
// them. The graph and the dictionary are shared with the project; the editor
// owns its history, drawing data and topology counts. Held by a shared
// pointer (its results reach it through it).
#pragma once

#include "app/editors/boundary_rendering_data.h"
#include "app/editors/editor_base.h"
#include "app/editors/graph_operation_result.h"
#include "app/editors/operation_history.h"
#include "engine/core/parameter_map.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/geometry/graph_types.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ci::geometry {

// How the boundaries of a graph meet: for two ids, the number of arch ends
// where segments of the two meet, and the number of segments per id. Built
// from the whole graph on first need, then kept up to date arch by arch;
// `changed` tells the boundary panel that the set of used boundaries or their
// neighbourhood changed.
class BoundaryTopology {
 public:
  explicit BoundaryTopology(std::shared_ptr<boundary_graph_t> graph_ = nullptr) : graph(std::move(graph_)) {}

  // The arch's id went from oldId to newId (already written into the arch).
  // True when the topology changed.
  bool Update(unsigned archIndex, int oldId, int newId);
  // Empty counts, to be rebuilt on the next update.
  void Reset() {
    adjacency.clear();
    usage.clear();
    built = false;
    changed = true;
  }
  // The counts of the graph as it is.
  void Build();
  // Whether segments of boundaries a and b meet; built first when needed.
  // False for an index outside the counts.
  bool AreAdjacent(int a, int b);
  // Whether boundary i has a segment; built first when needed.
  bool IsUsed(int i);

  std::shared_ptr<boundary_graph_t> graph;
  std::vector<std::vector<int>> adjacency;
  std::vector<int> usage;
  bool built = false;
  bool changed = false;

 private:
  int& Pair(int a, int b);
  void Grow(int id);
};

// Every meeting at a node of two arches of different boundaries, counted
// from both arches and both ways (only "greater than zero" means anything):
// adjacency[c][h] > 0 when boundaries c and h meet. Rows grow with the ids.
void compute_boundary_adjacency(const boundary_graph_t& graph, std::vector<std::vector<int>>& adjacency);

class Graph2DBoundaryGUIManager;

// A recorded change of boundary segments: the arches with their segment
// values (geometry, material and boundary id) before and after.
class Graph2DBoundaryOperationResult : public Graph2DOperationResultBase<boundary_graph_t> {
 public:
  using Arch = boundary_graph_t::Arch;
  using Segment = boundary_graph_t::segment_type;
  Graph2DBoundaryOperationResult(OperationType kind_, std::shared_ptr<boundary_graph_t> graph_,
                                 std::weak_ptr<Graph2DGUIManagerBase<double>> editor)
      : Graph2DOperationResultBase<boundary_graph_t>(kind_, std::move(graph_), std::move(editor)) {}

  std::vector<Arch*> arches;
  std::vector<Segment> oldSegments;
  std::vector<Segment> newSegments;

 protected:
  void ApplyChange() override;
};

class Graph2DBoundaryGUIManager : public Graph2DGUIManagerBase<double>,
                                  public std::enable_shared_from_this<Graph2DBoundaryGUIManager> {
 public:
  using Graph = boundary_graph_t;
  using Arch = Graph::Arch;
  using Cycle = Graph::Cycle;
  using Result = Graph2DBoundaryOperationResult;
  using PickCallback = std::function<void(int)>;
  using Descriptors = std::vector<ci::ParameterMap>;

  enum Tool : std::int32_t { NoTool = 0, AssignTool = 1, AssignRunTool = 2, PickBoundaryTool = 3 };

  // `source`: the boundary case's validator the graph comes from (may be
  // null); `boundaryDescriptors` describe a boundary's map and go to every
  // new boundary; the coupling and grouping lists describe the algorithm
  // maps of those names.
  Graph2DBoundaryGUIManager(std::shared_ptr<ci::UnitsManager> units_, ci::AlgorithmValidatorPtr source_,
                            std::shared_ptr<Graph> graph_, boost::shared_ptr<ci::DictionaryAlgorithmValidator> dict,
                            ci::ParameterMap defaultBoundary_, Descriptors boundaryDescriptors_,
                            Descriptors couplingDescriptors_, Descriptors groupingDescriptors_, int historyLimit);

  // ---- Slots.
  void Reset() override;
  void Undo() override;
  void Redo() override;
  void CancelOperation() override { SetTool(NoTool); }
  void InvalidateRendering() override { rendering.MarkDirty(); }
  void OnGraphReplaced() override;
  const std::vector<point>* GetPreviewGeometry() override { return &preview; }
  bool Snap(const point& cursor, const point& reference, point& snapped, point& feature, double tolerance,
            double angleLimit, const SnapSwitches& switches, bool& perpendicularFound) override;
  bool OnLeftDown(const point3& p, double tolerance) override;
  bool OnMouseMove(const point3& p, bool leftDown, bool rightDown, double tolerance) override;

  void SetTool(std::int32_t t);
  void AddChangeCallback(std::function<void()> f) { changeCallbacks.push_back(std::move(f)); }
  // Calls the change callbacks in order; empty entries are skipped.
  void NotifyChanged();

  // ---- Assignment. False, with nothing changed or recorded, for an id out
  // of range, no outline segment under the cursor, or (for a single
  // segment) a segment that already carries the id.
  bool AssignBoundaryAt(const point& p, double tolerance, int id, bool record);
  bool AssignBoundaryRunAt(const point& p, double tolerance, int id, bool record);
  // Unassigned outline runs take the id of the assigned segment that touches
  // them first in arch order; always true.
  bool ExpandBoundaries(bool record);
  // Every segment unassigned; always one undo step.
  void ClearAllBoundaries();
  // The outline segment under the cursor, preferring one whose id is not
  // `excluded`; null when none.
  Arch* FindBoundaryArchAt(const point& p, double tolerance, int excluded) const;

  // ---- The boundary conditions.
  int GetBoundaryCount() const;
  // The stored map of the boundary with that id; an empty map for an
  // unknown id.
  ci::ParameterMap& GetBoundaryParameters(int id);
  void SetBoundaryParameters(int id, const ci::ParameterMap& map);
  int AddBoundary(const std::wstring& name);
  // -1 for an id out of range.
  int DuplicateBoundary(int id);
  // Unassigns the boundary's segments, moves the higher ids down by one (in
  // the dictionary, the segments and the recorded edits); out of range:
  // nothing.
  void RemoveBoundary(int id);
  // Swaps two boundaries everywhere (dictionary, segments, recorded edits);
  // ids out of range or equal: nothing.
  void SwapBoundaryIds(int a, int b);

  // The four algorithm maps: replaced only when different.
  ci::ParameterMap& GetBoundaryCouplingParameters() { return AlgorithmMap("boundary_coupling"); }
  void SetBoundaryCouplingParameters(const ci::ParameterMap& m) { SetAlgorithmMap("boundary_coupling", m); }
  ci::ParameterMap& GetBoundaryGroupingParameters() { return AlgorithmMap("boundary_grouping"); }
  void SetBoundaryGrouping(const ci::ParameterMap& m) { SetAlgorithmMap("boundary_grouping", m); }
  ci::ParameterMap& GetBoundaryTiming() { return AlgorithmMap("boundary_timing"); }
  void SetBoundaryTiming(const ci::ParameterMap& m) { SetAlgorithmMap("boundary_timing", m); }
  ci::ParameterMap& GetIncreasedResistanceParameters() { return AlgorithmMap("boundary_increased_resistance"); }
  void SetIncreasedResistanceParameters(const ci::ParameterMap& m) {
    SetAlgorithmMap("boundary_increased_resistance", m);
  }

  // Fields.
  ci::AlgorithmValidatorPtr source;
  std::shared_ptr<Graph> graph;
  std::int32_t tool = NoTool;
  std::int32_t step = 0;
  std::vector<point> collectedPoints;
  std::vector<point> preview;
  Graph2DOperationHistory history;
  BoundaryRenderingDataManager<Graph> rendering;
  std::vector<std::function<void()>> changeCallbacks;
  PickCallback pickCallback;
  EditorTime pressTime;
  int currentBoundary = -1;
  boost::shared_ptr<ci::DictionaryAlgorithmValidator> dictionary;
  ci::ParameterMap emptyMap;
  ci::ParameterMap defaultBoundary;
  Descriptors boundaryDescriptors;
  Descriptors couplingDescriptors;
  Descriptors groupingDescriptors;
  std::shared_ptr<BoundaryTopology> topology;

 private:
  std::shared_ptr<Result> MakeResult() {
    return std::make_shared<Result>(Graph2DOperationResultRoot::ApplyNew, graph, weak_from_this());
  }
  // Records the arch's value, writes the id, keeps the topology and records
  // the new value.
  void Reassign(Result& r, Arch* a, int id);
  void RebuildCycles(const std::vector<Cycle*>& cycles);
  // Applies an id map to every recorded segment value and to the current
  // boundary, so undo and redo write ids that still mean the same boundary.
  void RemapIds(const std::function<int(int)>& map);
  // Writes the id map into every segment (topology and drawing kept), into
  // the recorded edits and the current boundary; notifies.
  void RenumberSegments(const std::function<int(int)>& map);
  ci::ParameterMap& AlgorithmMap(const char* name);
  void SetAlgorithmMap(const char* name, const ci::ParameterMap& map);
};

}  // namespace ci::geometry
