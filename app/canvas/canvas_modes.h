// The fourteen view modes of the drawing canvas and what each one means for
// the frame: which editor receives the input, whether a mode change returns
// the camera to a 2-D default, and which parts of the frame a mode draws.
//
// Modes 0 to 3 follow the main window's editing pages (construction lines,
// the current group's element editor, the areas editor, the boundaries);
// modes 4 to 13 are the result views, whose input goes to the label editor.
#pragma once

#include <optional>

namespace Ombrelquasite {

inline constexpr int kCanvasModeCount = 14;

// Modes by number: 0 construction lines, 1 elements, 2 areas, 3 boundaries;
// result views 4 temperature, 5 isotherms, 6 flow rate, 7 flow direction,
// 8 dew/mould, 9 areas, 10 boundary, 11 triangulation, 12 fit error,
// 13 areas and isotherms (the main window names the ones it sets in
// app/main_window/canvas_host.h).

// The editor slot of the canvas that takes the input of a mode.
enum class CanvasEditorSlot { Construction, Elements, Areas, Boundary, Labels };

// None outside 0..13 (the active editor then stays as it was).
std::optional<CanvasEditorSlot> mode_editor_slot(int mode);

inline bool is_valid_mode(int mode) { return mode >= 0 && mode < kCanvasModeCount; }
inline bool is_editing_mode(int mode) { return mode >= 0 && mode <= 3; }
inline bool is_result_mode(int mode) { return mode >= 4 && mode < kCanvasModeCount; }

// Modes whose view is always the plan: entering one with a camera reset
// first returns the view being left to its 2-D default.
bool mode_change_resets_camera(int mode);

// Grid, axes and scale bar show while the camera is headed for a 2-D view,
// and during any transition (so they fade out towards a 3-D view).
inline bool frame_draws_grid(bool target3d, double transitionFraction) {
  return !target3d || transitionFraction != 1.0;
}

// The background quad behind the drawing of an editing mode with a scene.
inline bool frame_draws_background(int mode, bool haveScene) { return haveScene && is_editing_mode(mode); }

}  // namespace Ombrelquasite
