// The program's application object: runs the start-up (folders, settings,
// language, climatic data), starts the embedded Python interpreter on the
// script thread, creates the project and the main window, and at exit saves
// the settings and the file history and finalises the interpreter (for a
// few seconds at most: an atexit handler or a finaliser of a script that
// never ends does not keep the exit code from arriving).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "app/startup/startup_environment.h"
#include "widgets/wx/software_app.h"

namespace ci {
class UnitsManager;
}

namespace Ombrelquasite {

class MainFrame;
class ProjectData;
class PythonInterpreter;
class ScriptThread;
class UnattendedDialogs;

class OmbrelquasiteApp : public VexalmorinthapelWidgets::VexalSoftware1App {
 public:
  // How long the interpreter's finalisation may take at exit.
  static constexpr std::chrono::milliseconds kInterpreterEnd{3000};

  // The start-up file comes from the command line, already made absolute.
  explicit OmbrelquasiteApp(std::filesystem::path startupFile);
  ~OmbrelquasiteApp() override;

  bool OnInit() override;
  int OnExit() override;
  // Every event is handled with the window's thread marked busy
  // (WindowBusy), so that an end from outside that the thread does not
  // answer keeps the project's changes only between two events.
  void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override;
  bool OnExceptionInMainLoop() override;

  const StartupEnvironment& Environment() const { return environment_; }
  MainFrame* GetMainFrame() const;

 private:
  void ReportStartupMessages();
  void ChangeToProgramFolder();
  void StartInterpreter();

  std::filesystem::path startupFile_;
  StartupEnvironment environment_;
  std::vector<std::pair<std::wstring, std::wstring>> startupMessages_;
  std::shared_ptr<ci::UnitsManager> units_;
  // Scripts run on a thread of their own (where the interpreter lives), so
  // that the window answers while they run; without it, on the window's.
  std::unique_ptr<ScriptThread> scriptThread_;
  std::unique_ptr<PythonInterpreter> interpreter_;
  // A batch run (a script on the command line): dialogs go to standard error.
  std::unique_ptr<UnattendedDialogs> unattendedDialogs_;
  boost::shared_ptr<ProjectData> project_;
};

}  // namespace Ombrelquasite
