// The Python console's behaviour without the toolkit: what its tools, its
// input line and its close box do, and how it follows the script session
// (shown with the script's path for a file run, its run tool disabled while
// any code runs). The window implements PythonConsoleView thinly.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "app/scripting/script_session.h"

namespace VexalmorinthapelWidgets {
class Prompter;
}

namespace Ombrelquasite {

// What the console keeps of everything scripts print (standard output gets
// all of it): at most this many characters, the newest, in lines of at most
// kConsoleLineLimit characters (a line longer than that is broken there:
// the toolkit lays out one long line in time that grows with its square).
inline constexpr std::size_t kConsoleTextLimit = 500000;
inline constexpr std::size_t kConsoleLineLimit = 2000;

// The console's text as it grows: for each text printed, what to remove from
// the start of the shown text and what to append.
class ConsoleTextBound {
 public:
  explicit ConsoleTextBound(std::size_t limit = kConsoleTextLimit, std::size_t lineLimit = kConsoleLineLimit)
      : limit_(limit), lineLimit_(lineLimit) {}
  struct Step {
    std::size_t removeFromStart = 0;
    std::wstring append;
  };
  // Once over the limit, the shown text is cut back to three quarters of it,
  // so that cutting is rare.
  Step Add(const std::wstring& text);
  std::size_t Shown() const { return shown_; }

 private:
  std::size_t limit_, lineLimit_;
  std::size_t shown_ = 0;
  std::size_t column_ = 0;  // characters since the last line end shown
};

// What the console asks of its window.
class PythonConsoleView {
 public:
  virtual ~PythonConsoleView() = default;
  virtual void AppendOutput(const std::wstring& text) = 0;
  // Removes the first `count` characters of the output.
  virtual void RemoveOutputStart(std::size_t count) = 0;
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
  // Shows what a script printed, within the console's bounds.
  void ShowOutput(const std::wstring& text);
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
  ConsoleTextBound shown_;
};

}  // namespace Ombrelquasite
