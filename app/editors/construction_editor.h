// The editor of a construction-lines graph, the raw drawing of a
// construction: nodes joined by straight arches, crossings, overlaps and
// coincident nodes allowed. It keeps the tool and the gesture under way, the
// node selection, the undo history, the preview and texts of the gesture and
// the line vertices of its graph. Every drawing operation records one undo
// step that also restores the selection it emptied. The canvas, the keyboard
// entries of the drawing panel, the project merge and the scripts all edit
// through it. Held by a shared pointer (its results reach it through it).
#pragma once

#include "app/editors/node_editor.h"
#include "app/editors/rendering_data.h"
#include "engine/geometry/algorithms/drawing_primitives.h"
#include "engine/geometry/graph_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ci::geometry {

template <typename Graph>
class Graph2DGUIManager : public Graph2DNodeEditor<Graph> {
 public:
  using Editor = Graph2DNodeEditor<Graph>;
  using typename Editor::Node;
  using typename Editor::Arch;
  using typename Editor::ResultPtr;
  using point = ci::math::vec2<double>;
  using point3 = ci::math::vec3<double>;

  // Tools.
  enum Tool : std::int32_t {
    NoTool = 0,
    SelectTool = 1,
    MoveTool = 2,
    LineTool = 3,
    PolylineTool = 4,
    RectangleTool = 5,
    ArcTool = 6,
    PlaceTool = 7,
    RemoveLineTool = 8,
    CutLineTool = 9,
  };

  // circleArches: arches of a full circle (taken as at least 1); it also
  // bounds the angular step of arcs.
  Graph2DGUIManager(std::shared_ptr<ci::UnitsManager> units_, std::shared_ptr<Graph> graph_, int historyLimit,
                    int circleArches_)
      : Editor(std::move(units_), graph_, historyLimit, SelectTool, MoveTool),
        circleArches(circleArches_ < 1 ? 1 : circleArches_),
        renderingData(graph_) {}

  void SetTool(std::int32_t t);
  void InvertSelection() { this->selector.Invert(*this->graph); }
  // SetSelectionCallbacks with its arguments the other way round, as the
  // merge hands them over.
  void SetMergeCallbacks(typename Graph2DNodeSelector<Graph>::SelectionCallback onChange,
                         typename Graph2DNodeSelector<Graph>::MoveCallback onMove) {
    this->SetSelectionCallbacks(std::move(onMove), std::move(onChange));
  }
  void MoveSelectionBy(const point& d) { this->selector.MoveSelectedNodes(d); }

  // ---- Slots.
  void Reset() override;
  void CancelOperation() override { SetTool(NoTool); }
  void InvalidateRendering() override {
    renderingData.MarkDirty();
    this->overlayTexts.clear();
  }
  void OnGraphReplaced() override { InvalidateRendering(); }
  const std::vector<point>* GetPreviewGeometry() override;
  bool Snap(const point& cursor, const point& reference, point& snapped, point& feature, double tolerance,
            double angleLimit, const SnapSwitches& switches, bool& perpendicularFound) override;
  bool OnLeftDown(const point3& p, double tolerance) override;
  bool OnLeftDoubleClick(const point3& p, double tolerance) override;
  bool OnLeftUp(const point3& p, double tolerance) override;
  bool OnRightUp(const point3& p, double tolerance) override;
  bool OnMouseMove(const point3& p, bool leftDown, bool rightDown, double tolerance) override;
  bool DeleteSelection() override { return this->RemoveSelectedNodes(); }
  bool NudgeLeft() override { return Nudge(point(-this->nudgeStep, 0)); }
  bool NudgeRight() override { return Nudge(point(this->nudgeStep, 0)); }
  bool NudgeUp() override { return Nudge(point(0, this->nudgeStep)); }
  bool NudgeDown() override { return Nudge(point(0, -this->nudgeStep)); }

  // ---- Drawing operations (the tools, the keyboard entries, the merge and
  // the scripts). Each is one undo step; coordinates that are not finite are
  // refused (false, nothing changed, nothing recorded).
  bool AddLine(const point& p, const point& q);
  bool AddRectangle(const point& c0, const point& c1);
  bool AddRectangleBySize(const point& corner, double width, double height);
  // A point of the polyline in progress (starting one when none is).
  bool AddPolylinePoint(const point& p);
  // The arc from p1 counter-clockwise to p2 around the centre that p3 picks
  // on their bisector. Coinciding end points are refused.
  bool AddArc(const point& p1, const point& p2, const point& p3);
  // The arc from p1 to p2 with radius r; a radius below half the chord is
  // refused.
  bool AddArcByRadius(const point& p1, const point& p2, double r);
  // circleArches arches through circleArches + 1 nodes, the last on the
  // first but not joined to it.
  bool AddCircle(const point& centre, double r);
  // Positions and index pairs (one pair per arch); with selectNew the new
  // nodes become the selection (a second undo step).
  bool AddGeometry(const std::vector<point>& positions, const std::vector<std::int32_t>& pairs, bool selectNew);
  // The arches with both ends selected, as positions and index pairs
  // (appended).
  void CopySelection(std::vector<point>& positions, std::vector<std::int32_t>& pairs) const;
  // The place tool with geometry given as offsets from the cursor.
  bool StartPlacingGeometry(const std::vector<point>& positions, const std::vector<std::int32_t>& pairs);
  // Removes the first arch within the tolerance of p with its end nodes left
  // bare; recorded only with `record`.
  bool RemoveArchAt(const point& p, double tolerance, bool record);
  // Splits the first arch within the tolerance of p by a new node, unless p
  // lies within the tolerance of its ends.
  bool SplitArchAt(const point& p, double tolerance);
  // SplitArchAt under the name the merge and the scripts use; the flag
  // changes nothing.
  bool InsertNodeOnArch(const point& p, double tolerance, bool /*flag*/) { return SplitArchAt(p, tolerance); }

  // Fields after the node editor's, in their documented order.
  std::int32_t circleArches;
  ConstructionRenderingDataManager<Graph> renderingData;
  std::vector<point> copiedPositions;
  std::vector<std::int32_t> copiedArches;
  point cursor{0, 0};

 private:
  bool Nudge(const point& d);
  std::optional<point> SnapAnchor() const;
  Arch* ArchAt(const point& p, double tolerance) const;
  // The compound recipe around one insertion of new nodes and arches.
  bool RecordInsertion(const std::function<bool(DrawnItems<Graph>&)>& draw);
  void FinishLine();
  void FinishRectangle();
  bool FinishPolyline(const point& p, double tolerance);
  void EndGesture();
  point RectangleCorner(const point& at) const;

  bool LinePress(const point& p, double t);
  bool PolylinePress(const point& p, double t);
  bool RectanglePress(const point& p, double t);
  bool ArcPress(const point& p, double t);
  bool LineRelease(const point& q, double t);
  bool RectangleRelease(const point& q, double t);
  bool LineMove();
  bool PolylineMove();
  bool RectangleMove();
  bool ArcMove();
  void MoveLabels();
  void ShowLength(const std::wstring& prefix, const point& a, const point& b);
};

extern template class Graph2DGUIManager<ci::heat_conduction_2d::lines_graph_t>;
using LinesGUIManager = Graph2DGUIManager<ci::heat_conduction_2d::lines_graph_t>;

}  // namespace ci::geometry
