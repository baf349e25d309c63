// The editors and result views the drawing canvas draws and routes input to,
// as the main window installs them (each may be missing), and the scene box
// of each view mode, which the zoom-to-extents command fits the camera to
// and the frame's background and 3-D pivot come from.
#pragma once

#include <array>
#include <memory>

#include <boost/shared_ptr.hpp>

#include "app/canvas/canvas_modes.h"
#include "app/editors/boundary_editor.h"
#include "app/editors/construction_editor.h"
#include "app/editors/elements_editor.h"
#include "app/labels/label_editor.h"
#include "app/results_view/simulation_result_manager.h"
#include "engine/core/math/vec.h"

namespace Ombrelquasite {

struct CanvasEditors {
  using EditorBase = ci::geometry::Graph2DGUIManagerBase<double>;

  std::shared_ptr<ci::geometry::LinesGUIManager> construction;        // mode 0
  std::shared_ptr<ci::geometry::Graph2DElementsGUIManager> elements;  // mode 1
  std::shared_ptr<ci::geometry::AreasGUIManager> areas;               // mode 2
  std::shared_ptr<ci::geometry::Graph2DBoundaryGUIManager> boundary;  // mode 3
  std::shared_ptr<ci::heat_conduction_2d::SimulationResultGUIManager> results;
  boost::shared_ptr<LabelGUIManager> labels;  // modes 4..13
  // Takes the clicks of mode 4 that the label editor refuses.
  std::shared_ptr<EditorBase> boxDimensions;

  // The editor of the mode's slot (null when that editor is missing).
  EditorBase* ForSlot(CanvasEditorSlot slot) const;
  // Marks the drawing data of the four editing editors for a rebuild (their
  // graphs were changed by someone else, a task).
  void InvalidateEditingRendering() const;
  // GUI thread, after a task that edited the graphs on a worker: every
  // editor present rebuilds its drawing and tells its listeners of what the
  // worker changed. True when any had something to catch up on.
  bool ApplyWorkerEdits() const;
};

using DepthExtents = std::array<double, kCanvasModeCount>;

// The largest material thickness among the areas of the graph; 0 without
// areas or when all are thinner.
template <typename Graph>
double MaxAreaThickness(const Graph& graph) {
  double t = 0.0;
  for (const auto* c : graph.cycles)
    if (c && c->thickness > t) t = c->thickness;
  return t;
}

// The box of the nodes of every area except adiabatic and transparent ones
// (an insulation panel counts: it is part of the solved section); false (box
// untouched) when no area is left.
bool BoundsWithoutSpecialAreas(const ci::heat_conduction_2d::boundary_graph_t& graph,
                               ci::math::vec3<double>& mn, ci::math::vec3<double>& mx);

// The scene box of a mode: x and y from the graph the mode shows (special
// areas left out of result views with `excludeSpecialAreas`), z from 0 to
// the mode's depth extent, which modes with depth recompute here. Modes 7, 8
// and 12 have no scene. False when nothing was found (the minimum corner
// then lies 1e6 or more out).
bool SceneBounds(const CanvasEditors& editors, int mode, bool excludeSpecialAreas, DepthExtents& depthExtents,
                 ci::math::vec3<double>& mn, ci::math::vec3<double>& mx);

// The 3-D height scale of the shown result: the temperature rendering's in
// modes 4 and 5, the heat-flux field's in mode 6, 0 otherwise and without
// results.
double GetHeightScale(const CanvasEditors& editors, int mode);

}  // namespace Ombrelquasite
