#include "app/main_window/page_tools.h"

#include "app/layouts/layout_tables.h"

namespace Ombrelquasite {

using namespace layouts;

const std::array<ResultShortcut, 6>& result_shortcuts() {
  static const std::array<ResultShortcut, 6> kShortcuts{{
      {kIdShowAreasList, "Show areas list", {"simulation_1", "advanced_results", "areas", "list"}},
      {kIdShowFlowBoundaryAnalysis,
       "Show flow boundary analysis",
       {"simulation_1", "advanced_results", "boundary", "tf_analysis"}},
      {kIdShowCondensationBoundaryAnalysis,
       "Show condensation boundary analysis",
       {"simulation_2", "advanced_results", "boundary", "tf_analysis"}},
      {kIdShowLFactors, "Show L factors result", {"simulation_1", "advanced_results", "boundary", "l_table"}},
      {kIdShowGFactors, "Show g factors result", {"simulation_3", "advanced_results", "boundary", "g_table"}},
      {kIdShowGlaser, "Show Glaser result", {"simulation_3", "advanced_results", "elements_1"}},
  }};
  return kShortcuts;
}

bool parameter_path_exists(const ci::ParameterMap& map, const std::vector<std::string>& path) {
  const ci::ParameterMap* level = &map;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (!ci::has_parameter(path[i], *level)) return false;
    if (i + 1 == path.size()) return true;
    level = ci::find_parameter_map(path[i].c_str(), *level);
    if (!level) return false;
  }
  return false;
}

bool mode_forbids_3d(int canvasMode) { return canvasMode == 7 || canvasMode == 11 || canvasMode == 12; }

std::optional<PageToolStates> page_tool_states(int page, int canvasMode, const ci::ParameterMap* results,
                                               bool guiDisabled) {
  if (guiDisabled) return std::nullopt;
  PageToolStates s;
  s.untoggle3D = page < 2 || mode_forbids_3d(canvasMode);
  s.enable3D = !s.untoggle3D;
  s.usedMaterials = page == 2;
  s.usedBoundaries = page == 3;
  s.views = page >= 4;
  for (std::size_t i = 0; i < s.shortcuts.size(); ++i)
    s.shortcuts[i] = page >= 4 && results && parameter_path_exists(*results, result_shortcuts()[i].path);
  s.hideToolWindows = page < 4;
  return s;
}

int sample_tool_for_mode(int canvasMode) {
  if (canvasMode == 4 || canvasMode == 5) return 1;
  if (canvasMode == 6) return 2;
  return 0;
}

}  // namespace Ombrelquasite
