#include "app/gui/ombrelquasite_app.h"

#include <boost/make_shared.hpp>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/log.h>
#include <wx/icon.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <system_error>

#include "app/canvas/gl/curve_label_fonts.h"
#include "app/gui/main_frame.h"
#include "app/gui/unattended_dialogs.h"
#include "app/main_window/command_line.h"
#include "app/startup/message_catalogs.h"
#include "app/project/project_data.h"
#include "app/scripting/python_interpreter.h"
#include "app/scripting/script_thread.h"
#include "app/startup/large_stack.h"
#include "app/startup/outside_end.h"
#include "app/startup/settings.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/units.h"
#include "engine/geometry/model/material.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "engine/heat_conduction_2d/simulation_outcome.h"

namespace Ombrelquasite {

OmbrelquasiteApp::OmbrelquasiteApp(std::filesystem::path startupFile)
    : startupFile_(std::move(startupFile)),
      environment_([this] {
        StartupOptions options;
        // The toolkit cannot show anything yet: messages wait for OnInit.
        options.reporter = [this](const std::wstring& message, const std::wstring& caption) {
          startupMessages_.emplace_back(message, caption);
        };
        return options;
      }()),
      units_(std::make_shared<ci::UnitsManager>()) {
  SetProgramName("Kastrelbindorn 2");
  SetAboutIcon("Icons/kastrelbindorn2AboutIcon.png");
  SetVersionMajor(2);
  environment_.Start();
}

OmbrelquasiteApp::~OmbrelquasiteApp() = default;

MainFrame* OmbrelquasiteApp::GetMainFrame() const { return static_cast<MainFrame*>(mainFrame_); }

// Messages of the start-up go to a box, or to standard error when a script
// runs the program (nobody may be there to answer).
void OmbrelquasiteApp::ReportStartupMessages() {
  const bool unattended = is_script_file(startupFile_);
  for (const auto& [message, caption] : startupMessages_) {
    if (unattended)
      std::cerr << ci::wide_to_utf8(caption) << ": " << ci::wide_to_utf8(message) << std::endl;
    else
      wxMessageBox(message, caption, wxOK | wxCENTRE);
  }
  startupMessages_.clear();
}

void OmbrelquasiteApp::ChangeToProgramFolder() {
  std::error_code error;
  std::filesystem::current_path(environment_.Folders().program, error);
  if (error)
    startupMessages_.emplace_back(ci::translate("Can't change to the program folder") + L" \"" +
                                      ci::utf8_to_wide(environment_.Folders().program) + L"\": " +
                                      ci::utf8_to_wide(error.message()),
                                  ci::translate("Error"));
}

void OmbrelquasiteApp::StartInterpreter() {
  try {
    scriptThread_ = std::make_unique<ScriptThread>(program_stack_size());
  } catch (const std::exception&) {
    // No thread to be had: scripts run on the window's thread.
  }
  try {
    if (scriptThread_)
      scriptThread_->Run([this] { interpreter_ = std::make_unique<PythonInterpreter>(); });
    else
      interpreter_ = std::make_unique<PythonInterpreter>();
  } catch (const std::exception& e) {
    startupMessages_.emplace_back(ci::utf8_to_wide(e.what()), ci::translate("Error"));
  }
}

void OmbrelquasiteApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const {
  const WindowBusy busy;
  VexalSoftware1App::CallEventHandler(handler, functor, event);
}

// An allocation that fails while an event is handled (a picture of large
// results, a view) gives up that event, not the program: the window and the
// user's unsaved work stay. Any other exception ends the program as before.
bool OmbrelquasiteApp::OnExceptionInMainLoop() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    std::fputs((ci::wide_to_utf8(ci::translate("Not enough memory to complete the last action; it was given up.")) +
                "\n")
                   .c_str(),
               stderr);
    return true;
  } catch (...) {
    return VexalSoftware1App::OnExceptionInMainLoop();
  }
}

bool OmbrelquasiteApp::OnInit() {
  InitToolkitServices();
  ci::rendering::install_curve_label_fonts();
  // Starting the toolkit set the whole C locale from the environment.
  use_classic_number_format();
  // Narrow texts must carry any path the user's files have.
  ensure_utf8_character_type();

  ci::heat_conduction_2d::trim_material_descriptors();
  ci::heat_conduction_2d::trim_product_boundary_descriptors();
  ci::heat_conduction_2d::trim_product_geometry_descriptors();
  ci::heat_conduction_2d::frame_analysis_mode = true;
  ChangeToProgramFolder();
  environment_.LoadClimaticData();
  StartInterpreter();
  ReportStartupMessages();
  // Nobody may be there to answer a dialog of a batch run.
  if (is_script_file(startupFile_)) unattendedDialogs_ = std::make_unique<UnattendedDialogs>(std::cerr);

  // The start-up project takes the default settings, not the loaded ones.
  project_ = boost::make_shared<ProjectData>(environment_.ClimaticData(), Settings(), std::make_pair(2.0, 2.0));

  MainFrameArguments arguments;
  arguments.project = project_;
  arguments.settings = environment_.GetSettings();
  // The unit system of the settings from the first window on (later changes
  // come through the settings dialog): lengths stored in metres show in
  // millimetres, fractions in per cent.
  std::string system;
  if (const ci::ParameterMap* localization = arguments.settings ? arguments.settings->Group("localization") : nullptr)
    ci::get_parameter("units", *localization, system);
  if (!system.empty()) units_->SetSystem(ci::utf8_to_wide(system));
  arguments.units = units_;
  arguments.programFolder = ci::utf8_to_wide(environment_.Folders().program);
  arguments.userDataFolder = ci::utf8_to_wide(environment_.Folders().perUser);
  arguments.startupFile = startupFile_.wstring();
  // The history belongs to the start-up object, which outlives the window.
  arguments.history = &environment_.History();
  arguments.climate = environment_.ClimaticData();
  auto* frame = new MainFrame(std::move(arguments));
  if (scriptThread_ && interpreter_) frame->Controller().Scripts().SetScriptThread(scriptThread_.get());
  frame->Controller().SetExitCodeSink([this](int code) { SetExitCode(code); });
  // A script that will not end cannot be unwound: the process ends under
  // it, with what the normal exit keeps (the window's part, the project's
  // changes, is kept by the caller).
  frame->Controller().SetProgramEnd([this](int code) {
    environment_.SaveAtExit();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
  });
  mainFrame_ = frame;
  SetTopWindow(frame);

  AddAboutMenuItem();
  if (wxFileName::FileExists("Icons/Kastrelbindorn.ico")) {
    wxLogNull quiet;
    wxIcon icon("Icons/Kastrelbindorn.ico", wxBITMAP_TYPE_ICO);
    if (icon.IsOk()) frame->SetIcon(icon);
  }
  // Without a window manager (a bare X server) maximising does nothing: the
  // window then still covers the work area.
  frame->SetSize(wxGetClientDisplayRect());
  frame->Show();
  frame->Maximize();
  project_->PrepareTasks();
  return true;
}

int OmbrelquasiteApp::OnExit() {
  environment_.SaveAtExit();
  if (scriptThread_) {
    // Finalising runs what scripts left for the end (atexit handlers,
    // finalisers, threads it waits for): bounded, so that the exit code a
    // script asked for arrives.
    bool ended = false;
    try {
      ended = scriptThread_->RunFor([this] { interpreter_.reset(); }, kInterpreterEnd);
    } catch (const std::exception&) {
      // The thread is held by a job that never ended.
    }
    if (!ended) {
      std::cout.flush();
      std::cerr.flush();
      std::fflush(nullptr);
      std::_Exit(GetExitCode());
    }
  } else {
    interpreter_.reset();
  }
  unattendedDialogs_.reset();
  return VexalSoftware1App::OnExit();
}

}  // namespace Ombrelquasite
