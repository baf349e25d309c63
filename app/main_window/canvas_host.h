// What the main window asks of its drawing canvas. The OpenGL canvas
// implements it; until then a plain panel stands in its place (the seam is
// the factory in app/gui/canvas_seam.h).
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "engine/core/math/vec.h"

namespace ci::geometry {
class Graph2DElementsGUIManager;
}

namespace Ombrelquasite {

struct CanvasEditors;

// Canvas interaction modes: 0 lines, 1 elements, 2 areas, 3 boundaries; the
// result modes 4 temperature, 5 isotherms, 6 flow rate, 7 flow direction,
// 8 dew/mould, 9 areas result, 10 boundary result, 11 triangulation,
// 12 error, 13 areas and isotherms.
enum CanvasMode : int {
  kModeLines = 0,
  kModeElements = 1,
  kModeAreas = 2,
  kModeBoundaries = 3,
  kModeTemperature = 4,
  kModeAreasResult = 9,
};

class CanvasHost {
 public:
  virtual ~CanvasHost() = default;
  // The editors of the current construction, group, branch and case: the
  // canvas draws them and routes its input to them (it holds no others).
  virtual void SetEditors(const CanvasEditors& editors) = 0;
  // Every elements group's editor of the current construction (the canvas
  // draws the groups that are not current too).
  virtual void SetElementsGroupEditors(
      const std::vector<std::shared_ptr<ci::geometry::Graph2DElementsGUIManager>>& groups) = 0;
  virtual void SetMode(int mode, bool reset) = 0;
  virtual int GetMode() const = 0;
  // Back to the empty project's view.
  virtual void Reset() = 0;
  // The areas a failed simulation names (drawn in red).
  virtual void SetOutcomeDetails(const std::set<int>& areas) = 0;
  // Edges the result views mark (the outer edges a run gave a condition by
  // the unassigned-boundaries rule); an empty list marks none.
  struct MarkedEdge {
    ci::math::vec2<double> start, end;
  };
  virtual void SetMarkedEdges(const std::vector<MarkedEdge>& edges) { (void)edges; }
  // While set, the canvas draws no model: a task edits it on a worker.
  virtual void SetModelBusy(bool busy) = 0;
  virtual bool IsModelBusy() const = 0;
  virtual void RefreshView() = 0;
  // The drawing was moved, turned or scaled under the view: the view keeps
  // it in sight (fitted when it no longer shows it whole).
  virtual void KeepDrawingInView() {}
};

}  // namespace Ombrelquasite
