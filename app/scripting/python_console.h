// The Python console's behaviour without the toolkit: what its tools, its
// input line and its close box do, and how it follows the script session
// (shown with the script's path for a file run, its run tool disabled while
// any code runs). The window implements PythonConsoleView thinly.
#pragma once

#include <memory>
#include <string>

#include "app/scripting/script_session.h"

namespace VexalmorinthapelWidgets {
class Prompter;
}

namespace Ombrelquasite {

// What the console asks of its window.
class PythonConsoleView {
 public:
  virtual ~PythonConsoleView() = default;
  virtual void AppendOutput(const std::wstring& text) = 0;
  // Shows the window when hidden and brings it to the front.
  virtual void ShowAndRaise() = 0;
  // Hides the window (it is never destroyed by closing) and raises its parent.
  virtual void HideAndRaiseParent() = 0;
  virtual void SetStatus(const std::wstring& text) = 0;
  virtual void EnableRunTool(bool enable) = 0;
  virtual std::wstring InputText() const = 0;
  virtual void ClearInput() = 0;
};

class PythonConsole : public ScriptRunObserver, public std::enable_shared_from_this<PythonConsole> {
 public:
  // Nothing is owned; Attach makes the session report to this console.
  PythonConsole(PythonConsoleView& view, ScriptSession& session, VexalmorinthapelWidgets::Prompter& prompter);
  // A console made by a shared pointer observes the session's runs.
  void Attach() { session_.SetObserver(weak_from_this()); }
  PythonConsole(const PythonConsole&) = delete;
  PythonConsole& operator=(const PythonConsole&) = delete;

  // Runs a script file; false only when it cannot be read (nothing shown)
  // or cannot start (a line says why).
  bool RunScriptFile(const std::wstring& path);
  // "Run script" (and the main window's "Run batch script..."): asks for a
  // ".py" file and runs it; refused with a line while code runs.
  void OnRunScript();
  // Enter in the input line: the typed statements run with an empty script
  // folder; the line is cleared once they ran (kept when refused).
  void OnRunCode();
  void OnStopScript() { session_.Stop(); }
  void OnClose() { view_.HideAndRaiseParent(); }

  // ScriptRunObserver
  void ScriptFileStarting(const std::wstring& path) override;
  void RunningChanged(bool running) override;

 private:
  PythonConsoleView& view_;
  ScriptSession& session_;
  VexalmorinthapelWidgets::Prompter& prompter_;
};

}  // namespace Ombrelquasite
