// The rules of the main window's tool buttons and elements groups, without
// the toolkit: which cursor and which release each side-panel button
// brings, the section-element tools, the "Group:" choice's entries and the
// group that is current after a removal, the heat-flow hint button of a
// stored hint, and the guard that keeps a parameter panel's own filling
// from writing back into the validator it shows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/core/parameter_map.h"

namespace ci {
class ParameterMapAlgorithmValidator;
}

namespace Ombrelquasite {

// The canvas cursors, in the order of their files under "Cursors/".
enum class CanvasCursor : int {
  kNormal = 0,
  kMove,
  kCreate,
  kRemove,
  kZoomRect,
  kFill,
  kEyeDropper,
  kModify,
  kRuler,
};

// The side panels' buttons the main window reacts to (matched by window
// id, not by tool tip, so a translation never breaks them).
enum class PanelButton : int {
  kCreateLine,
  kCreateLineStrip,
  kCreateRectangle,
  kCreateArches,
  kCreateLayers,
  kCutLine,
  kDuplicateSelection,
  kCreateClosedPath,
  kUseKeyboard,
  kRemoveLine,
  kRemoveClosedPath,
  kMoveLinesAndVertices,
  kAssignMaterials,
  kEraseMaterials,
  kEraseSegmentMaterials,
  kClearBoundaries,
  kRemoveBoundary,
  kModifyMaterial,
  kAssignBoundaryToLine,
  kAssignBoundaryToLineStrip,
  kGetMaterials,
  kGetBoundary,
};

struct ToolButtonAction {
  bool stopInteraction = false;
  bool releaseRuler = false;
  bool clearSectionHighlight = false;
  bool focusAndCapture = false;  // the canvas takes the keyboard and the mouse
  bool refreshOnly = false;
  std::optional<CanvasCursor> cursor;
};
ToolButtonAction tool_button_action(PanelButton button);
// The drawing-tools panel's button of a tool bit (0 "Create new line" to 11
// "Use keyboard"); none for other bits.
std::optional<PanelButton> primitives_panel_button(int bit);

// The four section-element buttons in page order: cursor and tool mode of
// the elements editor.
struct SectionElementTool {
  CanvasCursor cursor;
  int toolMode;
};
const std::vector<SectionElementTool>& section_element_tools();
// What the create button tells first (translated): an element is drawn
// along the layers and its cut runs across them; with Shift the drag is
// the cut itself.
std::wstring section_element_hint();

// "Elements group 1" .. for n groups (translated text, " %i").
std::vector<std::wstring> elements_group_labels(int count);
// The current group after group `removed` went, `remaining` left: the one
// before it, or the last one when the first was removed (-1 when none).
int elements_group_after_removal(int removed, int remaining);
// The last elements group of a construction is never removed.
bool may_remove_elements_group(int count);

// The hint button (0 to 3) highlighted for a stored "flow_direction_hint";
// -1 for any other value.
int flow_hint_button(int hint);

// A parameter panel bound to a validator: the panel's edits are written
// back (descriptors, then the map when it differs, then a validation);
// while the window fills the panel nothing is.
class ParameterPanelBinding {
 public:
  // Runs `fill` with the guard up.
  void Fill(const std::function<void()>& fill);
  // The panel's change: false (nothing written) while filling.
  bool Apply(ci::ParameterMapAlgorithmValidator& validator, const std::vector<ci::ParameterMap>& descriptors,
             const ci::ParameterMap& map) const;
  bool Filling() const { return filling_; }

 private:
  bool filling_ = false;
};

}  // namespace Ombrelquasite
