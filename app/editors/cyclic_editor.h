// The editor of a cyclic graph drawn over the construction lines: the
// areas of a construction (cycles carrying a Material, arches that may carry
// a segment material) or the regions of an element group (cycles carrying an
// Element). It fills the face of the lines under a click, draws areas as
// polygons, erases areas and segment materials, picks an area or an arch for
// live editing, takes data from the drawing, and selects and drags the nodes
// of the areas; every edit is one undo step. One template serves both graphs.
// The editor owns its history, selection and drawing data; the graphs are
// shared with the project. Held by a shared pointer (its results reach it
// through it).
#pragma once

#include "app/editors/cyclic_operation_result.h"
#include "app/editors/cyclic_rendering_data.h"
#include "app/editors/node_editor.h"
#include "app/editors/rendering_data.h"
#include "engine/core/parameter_map.h"
#include "engine/geometry/graph_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ci::geometry {

template <typename LinesGraph, typename CyclicGraph>
class RegionFillIndex;

template <typename LinesGraph, typename CyclicGraph>
class Graph2DCyclicGUIManager : public Graph2DNodeEditor<CyclicGraph> {
 public:
  using Editor = Graph2DNodeEditor<CyclicGraph>;
  using typename Editor::Node;
  using typename Editor::Arch;
  using Cycle = typename CyclicGraph::Cycle;
  using Data = typename CyclicGraph::data_type;
  using Segment = typename CyclicGraph::segment_type;
  using CycleResult = Graph2DCyclicOperationResult<CyclicGraph, Graph2DCyclicGUIManager>;
  using CycleResultPtr = std::shared_ptr<CycleResult>;
  using point = ci::math::vec2<double>;
  using point3 = ci::math::vec3<double>;
  using DisplayCallback = std::function<void(const Data*)>;
  using PickCallback = std::function<void()>;

  // The constrained members below name the variable template itself, not
  // this member: clang 14 matches no out-of-line definition whose
  // requires-clause names a member of the class.
  static constexpr bool kSegmentMaterials = arches_carry_material<CyclicGraph>;

  enum Tool : std::int32_t {
    IdleTool = 0,
    FillTool = 1,
    EraseTool = 2,
    EraseSegmentTool = 3,
    PickTool = 4,
    TakeDataTool = 5,
    NodesTool = 6,
    NodeDragTool = 7,
    PolygonTool = 8,
    RemoveByEdgeTool = 9,
  };

  Graph2DCyclicGUIManager(std::shared_ptr<ci::UnitsManager> units_, std::shared_ptr<LinesGraph> lines,
                          std::shared_ptr<CyclicGraph> cyclic, int historyLimit)
      : Editor(std::move(units_), cyclic, historyLimit, NodesTool, NodeDragTool),
        linesGraph(lines),
        linesRendering(lines),
        rendering(cyclic) {}

  // ---- Slots.
  void Reset() override;
  void Undo() override {
    this->history.Undo(false);
    InvalidateRendering();
  }
  void Redo() override {
    this->history.Redo();
    InvalidateRendering();
  }
  void CancelOperation() override { SetTool(IdleTool); }
  void InvalidateRendering() override {
    backgroundDirty = true;
    linesRendering.MarkDirty();
    rendering.MarkDirty();
  }
  // A stage made the graph anew: the picks and the gesture under way named
  // its old items and go, the history too; the tool stays, as the panel
  // still shows it (a fill after a material change, which may run the
  // stages, must still fill). A node drag goes back to the nodes tool.
  void OnGraphReplaced() override {
    InvalidateRendering();
    this->history.Clear();
    SetTool(this->tool == NodeDragTool ? NodesTool : this->tool);
  }
  void* GetSelectedItem() override {
    if (pickedArea) return pickedArea;
    return pickedArch;
  }
  const std::vector<point>* GetPreviewGeometry() override { return &this->preview; }
  bool Snap(const point& cursor, const point& reference, point& snapped, point& feature, double tolerance,
            double angleLimit, const SnapSwitches& switches, bool& perpendicularFound) override;
  bool OnLeftDown(const point3& p, double tolerance) override;
  bool OnLeftDoubleClick(const point3& p, double tolerance) override;
  bool OnLeftUp(const point3& p, double tolerance) override;
  bool OnMouseMove(const point3& p, bool leftDown, bool rightDown, double tolerance) override;

  // Ends any gesture and clears the texts, points and picks.
  void SetTool(std::int32_t t);
  // The tool whose picks the live edit follows (the element editor answers
  // its section-line mode when one is set).
  virtual std::int32_t LiveEditTool() const { return this->tool; }

  void NotifyChanged() { this->NotifyChangeListeners(); }
  void AddChangeCallback(std::function<void()> callback) { this->AddChangeListener(std::move(callback)); }

  // ---- Area operations (the panels, the merge and the scripts call them).
  // The fill of the face around p with `data`, not recorded (the merge).
  bool FillRegionAt(const point& p, const Data& data);
  // Many fills in a row over lines that stay as they are (the merge's):
  // while one lives, FillRegionAt finds the face around its point and the
  // areas holding it near the point only, through an index of both graphs
  // made once, with the same areas as without it. Nothing else may change
  // the lines or the areas meanwhile.
  class FillRun {
   public:
    FillRun(Graph2DCyclicGUIManager& editor, std::size_t fills);
    ~FillRun();
    FillRun(const FillRun&) = delete;
    FillRun& operator=(const FillRun&) = delete;

   private:
    Graph2DCyclicGUIManager& editor;
  };
  // Removes a top-level cycle with its holes, recorded.
  void RemoveCycleWithUndo(Cycle* cycle);
  // Removes every cycle; the history is emptied (its results name them).
  void RemoveAllCycles();
  // The current data becomes `data`; with the pick tool and `record`, the
  // picked area and the picked arch take it too, one undo step each.
  void ApplyMaterial(const Data& data, bool record);
  // One undo step for the whole list; nothing at all for an empty list.
  void SetCycleMaterial(const std::vector<Cycle*>& list, const Data& data);
  // The fields the map names are read over each area's own data.
  void SetAreaMaterialFromParameters(const std::vector<Cycle*>& list, const ci::ParameterMap& map)
    requires arches_carry_material<CyclicGraph>;
  void SetSegmentMaterial(const std::vector<Arch*>& list, const Data& material)
    requires arches_carry_material<CyclicGraph>;
  // An arch without a segment material starts from a default material.
  void SetSegmentMaterialFromParameters(const std::vector<Arch*>& list, const ci::ParameterMap& map)
    requires arches_carry_material<CyclicGraph>;

  // Whether the points, taken as a closed polygon, neither fold back on
  // themselves (consecutive sides with a direction dot below -0.99) nor cross
  // (sides that are not neighbours intersecting).
  static bool IsValidOutline(const std::vector<point>& points);

  // The current material is a segment material: tool 1 gives it to arches
  // instead of filling, and the canvas picks for it at the full radius.
  bool CurrentIsSegmentMaterial() const;

  // ---- Drawing data.
  void DropCycleDrawing(Cycle* c) { rendering.RemoveCycleBatch(c); }
  void RebuildCycleDrawing(Cycle* c) { rendering.BuildCycleBatch(c); }
  void DropSegmentDrawing(Arch* a) { rendering.RemoveSegmentRecord(a); }
  void AddBackgroundLines(std::shared_ptr<LinesGraph> lines);
  const std::vector<point>& GetBackgroundLineVertices();

  // After cycles were put in or taken out (by an edit or a result): the
  // picked area is dropped, a hole's outer area is redrawn (its fill gains or
  // loses the hole) and selected nodes that left the graph are unselected.
  void AfterCyclesChanged(const std::vector<Cycle*>& changed);

  // Fields after the node editor's.
  std::shared_ptr<LinesGraph> linesGraph;
  std::vector<std::shared_ptr<LinesGraph>> backgroundGraphs;
  Cycle* pickedArea = nullptr;
  Arch* pickedArch = nullptr;  // only with segment materials
  ConstructionRenderingDataManager<LinesGraph> linesRendering;
  CyclicRenderingDataManager<CyclicGraph> rendering;
  std::vector<point> backgroundVertices;
  bool backgroundDirty = true;
  DisplayCallback displayCallback;
  PickCallback pickCallback;
  Data currentData;

 protected:
  CycleResultPtr MakeCycleResult(Graph2DOperationResultRoot::OperationType kind) {
    return std::make_shared<CycleResult>(
        kind, this->graph, std::static_pointer_cast<Graph2DCyclicGUIManager>(this->shared_from_this()));
  }
  // The area tools' press (tools 0 to 9), without the press time.
  bool ToolPress(const point3& p, double tolerance);
  // Whether an area counts at a click of height z: not a hole, and its
  // thickness plus the tolerance at least z.
  static bool Reachable(const Cycle* c, double z, double tolerance) {
    return c && !c->parent && cycle_thickness(*c) + tolerance >= z;
  }
  std::vector<Arch*> ArchesAround(const point& p, double tolerance) const;
  std::vector<Cycle*> CyclesAround(const point& p, double halfSide) const;
  // The area drawn for an arch: its owner, or the owner's outer area for a
  // hole. Rebuilds both batches.
  void RebuildOwnerDrawing(Arch* a);
  // Records the arch's payload into r around giving it a copy of the
  // material (none: clearing it), with its drawing updated.
  void RecordArchMaterial(CycleResult& r, Arch* a, std::shared_ptr<const Data> material)
    requires arches_carry_material<CyclicGraph>;
  // One undo step giving each listed cycle next(its data); nothing for an
  // empty list.
  void RecordCycleData(const std::vector<Cycle*>& list, const std::function<Data(const Data&)>& next);
  // One undo step giving each listed arch a segment material next(arch).
  void RecordSegmentMaterials(const std::vector<Arch*>& list, const std::function<Data(const Arch&)>& next)
    requires arches_carry_material<CyclicGraph>;

 private:
  bool FillPress(const point3& p, double tolerance);
  bool SegmentMaterialPress(const point3& p, double tolerance);
  bool ErasePress(const point3& p, double tolerance);
  bool PickPress(const point3& p, double tolerance);
  bool TakeDataPress(const point3& p, double tolerance);
  bool PolygonPress(const point3& p, double tolerance);
  // The outline of the collected points made an area (one undo step), or
  // the reason none was made in the status text.
  bool ClosePolygon();
  // What the outline under way has and how to close it.
  void PolygonStatus();
  bool RemoveByEdgePress(const point3& p, double tolerance);
  // The cycles holding moved nodes whose outline folds or crosses itself.
  bool MovedOutlinesValid(const std::vector<Node*>& moved) const;

  // The index of the FillRun under way; none outside one.
  std::shared_ptr<RegionFillIndex<LinesGraph, CyclicGraph>> fillIndex;
};

extern template class Graph2DCyclicGUIManager<lines_graph_t, areas_graph_t>;
extern template class Graph2DCyclicGUIManager<lines_graph_t, elements_graph_t>;
using AreasGUIManager = Graph2DCyclicGUIManager<lines_graph_t, areas_graph_t>;
using ElementAreasGUIManager = Graph2DCyclicGUIManager<lines_graph_t, elements_graph_t>;

}  // namespace ci::geometry
