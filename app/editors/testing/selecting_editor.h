// Test support: a node editor over a lines graph with only the select (1)
// and move (2) tools, delete and unanchored snapping, wired the way the
// canvas drives the construction-line editor; a test clock that moves only
// when told.
#pragma once

#include "app/editors/node_editor.h"
#include "app/editors/snapping.h"
#include "engine/geometry/graph_types.h"

#include <chrono>
#include <memory>

namespace ci::geometry::testing {

using LinesGraphT = ci::heat_conduction_2d::lines_graph_t;
using LinesNode = LinesGraphT::Node;
using LinesArch = LinesGraphT::Arch;
using Pt = ci::math::vec2<double>;
using Pt3 = ci::math::vec3<double>;

// Copies of a clock share one time, because the time is held by shared pointer.
struct ManualClock {
  std::shared_ptr<std::chrono::microseconds> now = std::make_shared<std::chrono::microseconds>(1'000'000);
  EditorClock AsClock() const {
    // Captures the shared time and not this object, so an editor may outlive the ManualClock it
    // was given and still sees each AdvanceMs made before.
    return [n = now] { return *n; };
  }
  // From the starting value, AdvanceMs(50) leads to 1'050'000 microseconds. A negative argument
  // would turn the time back.
  void AdvanceMs(long long ms) { *now += std::chrono::milliseconds(ms); }
};

inline std::shared_ptr<LinesGraphT> make_project_lines_graph() {
  return std::make_shared<LinesGraphT>(Pt(64, 64), true, true);
}

// Mouse events go straight to the inherited selector, with the 3D point reduced to x and y, so
// tests exercise the selection logic without a canvas.
class SelectingEditor : public Graph2DNodeEditor<LinesGraphT> {
 public:
  explicit SelectingEditor(std::shared_ptr<LinesGraphT> g, int historyLimit = 40)
      : Graph2DNodeEditor(nullptr, std::move(g), historyLimit, 1, 2) {
    tool = 1;
  }

  // Drops an unfinished operation and returns to the select tool. It does not itself touch the
  // graph or the selected nodes.
  void CancelOperation() override {
    tool = 1;
    step = 0;
    collectedPoints.clear();
    preview.clear();
  }
  void InvalidateRendering() override { ++invalidations; }
  const std::vector<point>* GetPreviewGeometry() override { return &preview; }
  // The cursor is passed twice and the origin with 0 fills the next arguments, as there is no
  // anchor point here. Results come back through snapped, feature and perpendicular.
  bool Snap(const point& cursor, const point& reference, point& snapped, point& feature, double tolerance,
            double angleLimit, const SnapSwitches& switches, bool& perpendicular) override {
    return snap_point(*graph, cursor, cursor, reference, point(0, 0), 0, snapped, tolerance, angleLimit, switches,
                      false, &perpendicular, &feature);
  }
  bool OnLeftDown(const point3& p, double t) override {
    const bool handled = selector.OnPress(point(p.x, p.y), t);
    // Stamped only for a press the selector accepted; a refused press leaves the earlier time in
    // place.
    if (handled) pressTime = Now();
    return handled;
  }
  bool OnLeftUp(const point3& p, double t) override { return selector.OnRelease(point(p.x, p.y), t); }
  bool OnLeftDoubleClick(const point3& p, double t) override { return selector.SelectConnected(point(p.x, p.y), t); }
  // The button states and the tolerance are ignored; the preview depends on the point and on what
  // the selector already holds.
  bool OnMouseMove(const point3& p, bool, bool, double) override { return selector.BuildPreview(point(p.x, p.y)); }
  bool DeleteSelection() override { return RemoveSelectedNodes(); }

  // Counts redraw requests, so a test can compare it before and after an action.
  int invalidations = 0;
};

inline std::shared_ptr<SelectingEditor> make_selecting_editor(std::shared_ptr<LinesGraphT> g, ManualClock& clock,
                                                              int historyLimit = 40) {
  auto e = std::make_shared<SelectingEditor>(std::move(g), historyLimit);
  e->SetClock(clock.AsClock());
  return e;
}

}  // namespace ci::geometry::testing
