// Where the main window gets its drawing canvas: the factory creates the
// canvas window in the view panel with the surface the window asks for, and
// answers the window together with its CanvasHost. Until the OpenGL canvas
// takes this place, a plain panel stands in (it draws no model).
#pragma once

#include "app/main_window/canvas_host.h"
#include "app/main_window/canvas_request.h"

class wxWindow;

namespace Ombrelquasite {

struct MainCanvas {
  wxWindow* window = nullptr;  // owned by the toolkit (a child of the parent)
  CanvasHost* host = nullptr;  // the same object as window
};

// The window is named "Vexal GL Canvas".
MainCanvas create_main_canvas(wxWindow* parent, const CanvasRequest& request);

}  // namespace Ombrelquasite
