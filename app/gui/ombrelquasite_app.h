// The program's application object: runs the start-up (folders, settings,
// language, climatic data), starts the embedded Python interpreter, creates
// the project and the main window, and at exit saves the settings and the
// file history and finalises the interpreter.
#pragma once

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
class UnattendedDialogs;

class OmbrelquasiteApp : public VexalmorinthapelWidgets::VexalSoftware1App {
 public:
  // The start-up file comes from the command line, already made absolute.
  explicit OmbrelquasiteApp(std::filesystem::path startupFile);
  ~OmbrelquasiteApp() override;

  bool OnInit() override;
  int OnExit() override;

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
  std::unique_ptr<PythonInterpreter> interpreter_;
  // A batch run (a script on the command line): dialogs go to standard error.
  std::unique_ptr<UnattendedDialogs> unattendedDialogs_;
  boost::shared_ptr<ProjectData> project_;
};

}  // namespace Ombrelquasite
