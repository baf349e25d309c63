// The tools and menu entries that follow the notebook page and the view
// mode: the 3-D tool, "Used Materials", "Used Boundaries", "Views", the six
// result shortcuts and the tool windows of the "Simulation" page. Computed
// here without the toolkit; the window applies the answer.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

// A jump to one table of the results panel: its tool id, tool tip and key
// path, outermost key first.
struct ResultShortcut {
  int toolId;
  const char* label;
  std::vector<std::string> path;
};
const std::array<ResultShortcut, 6>& result_shortcuts();

// Whether the path leads through nested parameter maps to a present key.
bool parameter_path_exists(const ci::ParameterMap& map, const std::vector<std::string>& path);

struct PageToolStates {
  bool untoggle3D = false;  // the 3-D tool goes off
  bool enable3D = false;
  bool usedMaterials = false;   // menu 1038
  bool usedBoundaries = false;  // menu 1039
  bool views = false;           // menu and tool 1024
  std::array<bool, 6> shortcuts{};  // in the order of result_shortcuts()
  bool hideToolWindows = false;     // the label tool and the views window
};

// The states for `page` (0 "Lines" .. 4 "Simulation") and the canvas mode;
// `results` is the map the results panel shows (null: none). Nothing while
// the window is disabled for a task: the states are made again when it is
// enabled.
std::optional<PageToolStates> page_tool_states(int page, int canvasMode, const ci::ParameterMap* results,
                                               bool guiDisabled);

// The "Boundary" page's cavity colours: from the boundary algorithm's
// nested map "cavity_detection", each nested descriptor of type "color" as
// a read-only copy, and its value. Empty when the map or its descriptor is
// missing.
struct CavityColours {
  std::vector<ci::ParameterMap> descriptors;
  ci::ParameterMap values;
};
CavityColours cavity_colours(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& parameters);

// The canvas modes without a 3-D view: flow direction, triangulation, error.
bool mode_forbids_3d(int canvasMode);

// The result-editor tool of the sample button in a view mode: 1 in the
// temperature views (4, 5), 2 in the heat-flux view (6), 0 otherwise.
int sample_tool_for_mode(int canvasMode);

}  // namespace Ombrelquasite
