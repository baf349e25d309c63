/*
 * Two stateless lookups on the mode number that accept any int: a number outside the table gives
 * no slot and no camera reset.
 */
#include "app/canvas/canvas_modes.h"

namespace Ombrelquasite {

std::optional<CanvasEditorSlot> mode_editor_slot(int mode) {
  switch (mode) {
    case 0: return CanvasEditorSlot::Construction;
    case 1: return CanvasEditorSlot::Elements;
    case 2: return CanvasEditorSlot::Areas;
    case 3: return CanvasEditorSlot::Boundary;
    default: break;
  }
  // Mode 9 gets Labels here, while -1 or 14 falls through to nullopt.
  if (is_result_mode(mode)) return CanvasEditorSlot::Labels;
  return std::nullopt;
}

bool mode_change_resets_camera(int mode) {
  return mode == 0 || mode == 1 || mode == 7 || mode == 11 || mode == 12;
}

}  // namespace Ombrelquasite
