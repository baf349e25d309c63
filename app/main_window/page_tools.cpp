/*
 * Works out which tools apply from a page number, a canvas mode and a parameter map, and returns
 * the answer without touching a window. page_tool_states asks mode_forbids_3d about the view and
 * tests each key path of result_shortcuts with parameter_path_exists; a flag and its path share
 * one index. cavity_colours separately pairs colour descriptors with their current values.
 */
#include "app/main_window/page_tools.h"

#include "app/layouts/layout_tables.h"
#include "engine/core/parameter_descriptor.h"

namespace Ombrelquasite {

using namespace layouts;

// The table is built at the first call and lives until the program ends, so callers may keep the
// reference.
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

// Each key but the last must name a nested map; the last may hold a value of any type. An empty
// path leads nowhere and gives false.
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

CavityColours cavity_colours(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& parameters) {
  CavityColours out;
  const ci::ParameterMap* detection = ci::find_parameter_map("cavity_detection", parameters);
  if (!detection) return out;
  const std::size_t at =
      ci::find_descriptor_by_name(ci::parameter_value<std::string>("__descriptor_name__", *detection), descriptors);
  if (at == ci::kNoDescriptor) return out;
  const ci::ParameterVectorRef nested = ci::get_nested_descriptors(descriptors[at]);
  for (std::size_t i = 0; i < nested.Size(); ++i) {
    const ci::ParameterMap& d = nested.At(i);
    if (ci::parameter_value<std::string>("type", d) != "color") continue;
    // The flag is set on a copy, so the caller's descriptors stay editable.
    ci::ParameterMap copy = d;
    copy["read_only"] = true;
    out.descriptors.push_back(copy);
    const std::string bind = ci::parameter_value<std::string>("bind", d);
    // A colour without a stored value still has its descriptor listed; only its entry in `values`
    // is absent.
    if (const auto it = detection->find(bind); it != detection->end()) out.values[bind] = it->second;
  }
  return out;
}

bool mode_forbids_3d(int canvasMode) { return canvasMode == 7 || canvasMode == 11 || canvasMode == 12; }

std::optional<PageToolStates> page_tool_states(int page, int canvasMode, const ci::ParameterMap* results,
                                               bool guiDisabled) {
  if (guiDisabled) return std::nullopt;
  PageToolStates s;
  // Page 3 in mode 7 switches the 3-D tool off and disables it; page 3 in mode 4 leaves it
  // enabled.
  s.untoggle3D = page < 2 || mode_forbids_3d(canvasMode);
  s.enable3D = !s.untoggle3D;
  s.usedMaterials = page == 2;
  s.usedBoundaries = page == 3;
  s.views = page >= 4;
  // The null test stands before the dereference, so without results every shortcut is off.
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
