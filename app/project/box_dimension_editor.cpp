/*
 * Turns a press, move and release on a box corner into one stored change of that box. OnLeftDown
 * records the box index, the handle and the corner's position; OnMouseMove only builds a preview,
 * and OnLeftUp applies the whole offset to the project's box. In between, Snap corrects cursor
 * positions against the boundary graph, measured from the end that stays. The box is held by
 * index, so the later steps check it against the current list.
 */
#include "app/project/box_dimension_editor.h"

#include <cmath>

#include "app/editors/snapping.h"
#include "app/project/box_dimension.h"
#include "app/project/project_data.h"
#include "app/results_view/simulation_result_manager.h"

namespace Ombrelquasite {

BoxDimensionGUIManager::BoxDimensionGUIManager(std::shared_ptr<ci::UnitsManager> units,
                                               std::shared_ptr<ResultEditor> results_,
                                               boost::shared_ptr<ProjectData> project_)
    : Base(std::move(units)), results(std::move(results_)), project(std::move(project_)) {}

void BoxDimensionGUIManager::ResetState() {
  ClearOverlayTexts();
  dragging = 0;
  boxIndex = -1;
  handle = -1;
  anchor.clear();
  preview.clear();
}

void BoxDimensionGUIManager::Reset() {
  Base::Reset();
  ResetState();
}

bool BoxDimensionGUIManager::OnLeftDown(const point3& p, double tolerance) {
  pressTime = Now();
  if (!project) return false;
  const auto& boxes = project->GetBoxDimensions();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    point corner;
    const int picked = boxes[i].PickCorner(point(p.x, p.y), tolerance, corner);
    if (picked < 0) continue;
    boxIndex = static_cast<int>(i);
    handle = picked;
    anchor.assign(1, corner);
    preview.clear();
    dragging = 1;
    return true;
  }
  return false;
}

bool BoxDimensionGUIManager::OnMouseMove(const point3& p, bool, bool, double) {
  if (!IsDragging() || !project || boxIndex >= static_cast<int>(project->GetBoxDimensions().size())) return false;
  const BoxDimension& box = project->GetBoxDimensions()[boxIndex];
  // Measured from the corner, not from the press point, so the corner lands on the cursor: holding
  // (1.5, 0.5) after a press at (1.51, 0.5), a cursor at (1.6, 0.5) gives 0.1.
  const point d = point(p.x, p.y) - anchor.front();
  switch (handle) {
    case 0: preview = {box.GetV0() + d, box.GetV1()}; break;
    case 1: preview = {box.GetV0(), box.GetV1() + d}; break;
    // A side point follows the cursor freely here, while MoveHandle on release uses only the part
    // of the move across the axis.
    case 2: preview = {box.GetV2() + d, box.GetV3()}; break;
    case 3: preview = {box.GetV2(), box.GetV3() + d}; break;
    default: preview.clear(); break;
  }
  return true;
}

bool BoxDimensionGUIManager::OnLeftUp(const point3& p, double) {
  // The time held decides, not the distance: 199 ms is a click, 200 ms a drag. Clearing dragging
  // is enough to let go, since IsDragging then fails whatever the anchor holds.
  if (!ci::geometry::is_drag(pressTime, Now())) {
    preview.clear();
    dragging = 0;
    return true;
  }
  if (!IsDragging() || !project || boxIndex >= static_cast<int>(project->GetBoxDimensions().size())) return false;
  BoxDimension box = project->GetBoxDimensions()[boxIndex];
  box.MoveHandle(handle, point(p.x, p.y) - anchor.front());
  // The index must be used before ResetState sets it to -1, and the callback runs last, when the
  // box is stored and nothing is held.
  project->SetBoxDimension(static_cast<std::size_t>(boxIndex), box);
  ResetState();
  if (changed) changed();
  return true;
}

// Needs a project and a filled anchor, which Snap checks before calling.
BoxDimensionGUIManager::point BoxDimensionGUIManager::FixedEnd() const {
  const auto& boxes = project->GetBoxDimensions();
  if (boxIndex < 0 || boxIndex >= static_cast<int>(boxes.size())) return anchor.front();
  const BoxDimension& box = boxes[boxIndex];
  switch (handle) {
    case 0: return box.GetV1();
    case 1: return box.GetV0();
    case 2: return box.GetV3();
    case 3: return box.GetV2();
    default: return anchor.front();
  }
}

bool BoxDimensionGUIManager::Snap(const point& cursor, const point& reference, point& snapped, point& feature,
                                  double tolerance, double angleLimit, const ci::geometry::SnapSwitches& switches,
                                  bool& perpendicularFound) {
  if (!IsDragging() || !project) return false;
  const point origin = FixedEnd();
  point d = cursor - origin;
  const bool constrained = ApplyAxisConstraint(d);
  const point target = origin + d;
  const double distance = std::hypot(d.x, d.y);
  const point direction = distance > 0 ? point(d.x / distance, d.y / distance) : point(0, 0);
  const auto graph = results ? results->GetCurrentBoundaryGraph() : nullptr;
  if (!graph) return false;
  // With an axis key down, the search first runs from the free cursor, and the hit is then brought
  // back onto the axis. Dragging v0 with v1 at (1.5, 0.5), a hit at (0, 1) becomes (0, 0.5) under
  // the horizontal constraint.
  if (constrained &&
      ci::geometry::snap_point(*graph, cursor, origin, reference, direction, distance, snapped, tolerance, angleLimit,
                               switches, false, &perpendicularFound, &feature)) {
    point e = snapped - origin;
    ApplyAxisConstraint(e);
    snapped = origin + e;
    return true;
  }
  if (!constrained) feature = cursor;
  const bool found = ci::geometry::snap_point(*graph, target, origin, reference, direction, distance, snapped,
                                              tolerance, angleLimit, switches, constrained, &perpendicularFound,
                                              &feature);
  // A constrained position counts as snapped even with no feature near: the cursor (1.0, 0.8) then
  // gives (1.0, 0.5).
  return found || constrained;
}

}  // namespace Ombrelquasite
