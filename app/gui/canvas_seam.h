// Where the main window gets its drawing canvas: the factory creates the
// OpenGL canvas in the view panel with the surface the window asks for, and
// answers the window together with its CanvasHost. The window hands the
// canvas the current editors of its editor set (CanvasHost::SetEditors).
#pragma once

#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "app/main_window/canvas_host.h"
#include "app/main_window/canvas_request.h"

class wxWindow;

namespace ci {
class UnitsManager;
}

namespace Ombrelquasite {

class ProjectData;
class Settings;

struct MainCanvas {
  wxWindow* window = nullptr;  // owned by the toolkit (a child of the parent)
  CanvasHost* host = nullptr;  // the same object as window
};

// What the canvas draws and with what: any of them may be null.
struct MainCanvasSources {
  std::shared_ptr<Settings> settings;
  boost::shared_ptr<ProjectData> project;
  std::shared_ptr<ci::UnitsManager> units;
  // The folder holding "Fonts" and "Shaders" (the program folder).
  std::wstring resourceFolder;
};

// The window is named "Vexal GL Canvas".
MainCanvas create_main_canvas(wxWindow* parent, const CanvasRequest& request, const MainCanvasSources& sources);

}  // namespace Ombrelquasite
