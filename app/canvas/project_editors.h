// The drawing editors the canvas shows for one construction of a project,
// made over the project's own graphs (the editors change them in place):
// the construction lines (mode 0) and the areas of the construction's first
// branch over the lines of its planar graph (mode 2). An editor whose stage
// the project lacks stays null; the canvas skips the pass of its mode.
#pragma once

#include <memory>

#include <boost/pointer_cast.hpp>

#include "app/editors/construction_editor.h"
#include "app/editors/cyclic_editor.h"
#include "app/project/project_data.h"
#include "engine/core/shared_bridge.h"
#include "engine/geometry/graph2d_algorithm_validator.h"

namespace Ombrelquasite {

struct ProjectCanvasEditors {
  std::shared_ptr<ci::geometry::LinesGUIManager> construction;
  std::shared_ptr<ci::geometry::AreasGUIManager> areas;
};

// Undo depth and arches per drawn circle of the editors, as the project
// makes them.
inline constexpr int kEditorHistoryLimit = 40;
inline constexpr int kEditorCircleArches = 120;

// The graph a stage holds, when it is a graph stage holding a graph of type
// G; null otherwise.
template <class G>
std::shared_ptr<G> stage_graph(const ci::AlgorithmValidatorPtr& stage) {
  auto holder = boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(stage);
  return holder ? ci::std_shared(boost::dynamic_pointer_cast<G>(holder->GetGraph())) : nullptr;
}

ProjectCanvasEditors make_project_canvas_editors(const ProjectData& project, int construction,
                                                 std::shared_ptr<ci::UnitsManager> units);

}  // namespace Ombrelquasite
