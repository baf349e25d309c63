/*
 * Looks up one construction's stages in the project's validator graph and hands the graphs they
 * hold to new editors, which are given the same units manager and history limit.
 */
#include "app/canvas/project_editors.h"

#include <boost/pointer_cast.hpp>

namespace Ombrelquasite {

ProjectCanvasEditors make_project_canvas_editors(const ProjectData& project, int construction,
                                                 std::shared_ptr<ci::UnitsManager> units) {
  using namespace ci::heat_conduction_2d;
  ProjectCanvasEditors e;
  const auto& graph = project.GetValidatorGraph();
  if (!graph) return e;
  if (auto lines = stage_graph<lines_graph_t>(graph->GetConstructionLinesValidator(construction)))
    e.construction = std::make_shared<ci::geometry::LinesGUIManager>(units, std::move(lines), kEditorHistoryLimit,
                                                                     kEditorCircleArches);
  auto planar = stage_graph<lines_graph_t>(graph->GetConstructionChainNode(construction));
  auto areas = stage_graph<areas_graph_t>(graph->GetBranchHead(construction, 0));
  // Both graphs are needed here: if either stage is missing or holds a graph of another type,
  // e.areas stays null, whatever became of e.construction above.
  if (planar && areas)
    e.areas = std::make_shared<ci::geometry::AreasGUIManager>(units, std::move(planar), std::move(areas),
                                                              kEditorHistoryLimit);
  return e;
}

}  // namespace Ombrelquasite
