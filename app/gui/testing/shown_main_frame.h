// For GUI tests: the main window over a fresh project, with the SI units and
// the build tree as its program folder (fonts, shaders), shown at 1000 x 700
// until the canvas is on screen; shut down and deleted with the object.
#pragma once

#include <boost/make_shared.hpp>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/gui/main_frame.h"
#include "app/project/project_data.h"
#include "app/startup/settings.h"
#include "engine/core/units.h"
#include "widgets/wx/testing/event_pump.h"

namespace Ombrelquasite::testing {

struct ShownMainFrame {
  boost::shared_ptr<ProjectData> project = boost::make_shared<ProjectData>();
  std::shared_ptr<Settings> settings = std::make_shared<Settings>();
  std::shared_ptr<ci::UnitsManager> units = std::make_shared<ci::UnitsManager>();
  MainFrame* frame = nullptr;

  // With a prompter, the window asks it instead of showing boxes; another
  // program folder replaces the build tree; `userDataFolder` is the per-user
  // folder (none by default); `history` the "File" menu's recent files (not
  // owned; none by default); `climate` the climatic tables (none by default).
  explicit ShownMainFrame(VexalmorinthapelWidgets::Prompter* prompter = nullptr,
                          const std::filesystem::path& programFolder = OMBREL_BINARY_DIR,
                          std::wstring userDataFolder = {}, FileHistory* history = nullptr,
                          std::vector<ci::heat_conduction_2d::ClimaticCountry> climate = {}) {
    project->Reset(true);
    MainFrameArguments a;
    a.project = project;
    a.settings = settings;
    a.units = units;
    a.units->SetSystem(L"SI");
    a.prompter = prompter;
    a.programFolder = programFolder.wstring();
    a.userDataFolder = std::move(userDataFolder);
    a.history = history;
    a.climate = std::move(climate);
    frame = new MainFrame(std::move(a));
    frame->SetSize(1000, 700);
    frame->Show();
    for (int i = 0; i < 40 && !frame->CanvasWindow()->IsShownOnScreen(); ++i)
      VexalmorinthapelWidgets::testing::pump_events();
  }
  // A test that closed the window itself (the toolkit deletes it) sets
  // `frame` to null.
  ~ShownMainFrame() {
    if (!frame) return;
    frame->Controller().ShutDown();
    delete frame;  // not Destroy(): the next test must not meet it at idle time
  }
  ShownMainFrame(const ShownMainFrame&) = delete;
  ShownMainFrame& operator=(const ShownMainFrame&) = delete;
};

}  // namespace Ombrelquasite::testing
