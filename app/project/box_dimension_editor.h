// The canvas editor of the project's measuring boxes: press on a corner of a
// box, drag, release, and the box's edge through that corner moves (v0-v1
// is the box's length axis, v2-v3 its sides). While a corner is held the
// cursor snaps to the boundary graph of the simulation shown. One editor per
// boundary case; the canvas hands it the clicks of the temperature view that
// the label editor leaves. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "app/editors/editor_base.h"

namespace ci::heat_conduction_2d {
class SimulationResultGUIManager;
}

namespace Ombrelquasite {

class ProjectData;

class BoxDimensionGUIManager : public ci::geometry::Graph2DGUIManagerBase<double> {
 public:
  using Base = ci::geometry::Graph2DGUIManagerBase<double>;
  using ResultEditor = ci::heat_conduction_2d::SimulationResultGUIManager;

  // `results` gives the boundary graph snapped to (may be null); the
  // project owns the boxes.
  BoxDimensionGUIManager(std::shared_ptr<ci::UnitsManager> units, std::shared_ptr<ResultEditor> results,
                         boost::shared_ptr<ProjectData> project);

  void Reset() override;
  void CancelOperation() override { ResetState(); }
  const std::vector<point>* GetPreviewGeometry() override { return &preview; }
  bool Snap(const point& cursor, const point& reference, point& snapped, point& feature, double tolerance,
            double angleLimit, const ci::geometry::SnapSwitches& switches, bool& perpendicularFound) override;
  // A press within `tolerance` of a corner holds it: the first box of the
  // project's list, and within a box v0 before v1, v2, v3.
  bool OnLeftDown(const point3& p, double tolerance) override;
  // A release under the click threshold is a click and moves nothing; a
  // longer one stores the box with its corner moved (the project is marked
  // modified even when the corner did not move).
  bool OnLeftUp(const point3& p, double tolerance) override;
  // While a corner is held: the edge as it would be after the move.
  bool OnMouseMove(const point3& p, bool leftDown, bool rightDown, double tolerance) override;

  bool IsDragging() const { return dragging == 1 && !anchor.empty(); }
  // Run after a box was moved (may be empty).
  void SetChangedFunction(std::function<void()> f) { changed = std::move(f); }
  const std::shared_ptr<ResultEditor>& GetResultEditor() const { return results; }

  // Fields after the base's.
  std::shared_ptr<ResultEditor> results;
  boost::shared_ptr<ProjectData> project;
  int dragging = 0;
  int boxIndex = -1;
  int handle = -1;
  std::vector<point> anchor;   // empty, or the held corner at the press
  std::vector<point> preview;  // empty, or the dragged edge's two ends
  ci::geometry::EditorTime pressTime;
  std::function<void()> changed;

 private:
  void ResetState();
  // The end of the dragged edge that stays: v1 for handle 0, v0 for 1, v3
  // for 2, v2 for 3.
  point FixedEnd() const;
};

}  // namespace Ombrelquasite
