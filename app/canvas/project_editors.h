// The drawing editors the canvas shows for one construction of a project,
// made over the project's own graphs (the editors change them in place):
// the construction lines (mode 0) and the areas of the construction's first
// branch over the lines of its planar graph (mode 2). An editor whose stage
// the project lacks stays null; the canvas skips the pass of its mode.
#pragma once

#include <memory>

#include "app/editors/construction_editor.h"
#include "app/editors/cyclic_editor.h"
#include "app/project/project_data.h"

namespace Ombrelquasite {

struct ProjectCanvasEditors {
  std::shared_ptr<ci::geometry::LinesGUIManager> construction;
  std::shared_ptr<ci::geometry::AreasGUIManager> areas;
};

// Undo depth and arches per drawn circle of the editors, as the project
// makes them.
inline constexpr int kEditorHistoryLimit = 40;
inline constexpr int kEditorCircleArches = 120;

ProjectCanvasEditors make_project_canvas_editors(const ProjectData& project, int construction,
                                                 std::shared_ptr<ci::UnitsManager> units);

}  // namespace Ombrelquasite
