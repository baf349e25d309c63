// The Python console window: everything scripts print, an input line for
// statements, the "Run script" and "Stop script" tools and a status line
// naming the running script. A small floating window above the main window,
// its child; closing it only hides it. Its behaviour is PythonConsole's.
#pragma once

#include "app/layouts/gui/tool_window_layouts.h"
#include "app/scripting/python_console.h"

namespace Ombrelquasite {

class PythonConsoleFrame : public PythonConsoleBaseFrame, public PythonConsoleView {
 public:
  // Follows the session's runs while it lives.
  PythonConsoleFrame(wxWindow* parent, ScriptSession& session, VexalmorinthapelWidgets::Prompter& prompter);

  PythonConsole& Console() { return *console_; }
  // What a script printed, within the console's bounds.
  void ShowOutput(const std::wstring& text) { console_->ShowOutput(text); }
  bool RunScriptFile(const std::wstring& path) { return console_->RunScriptFile(path); }

  // PythonConsoleView
  void AppendOutput(const std::wstring& text) override;
  void RemoveOutputStart(std::size_t count) override;
  void ShowAndRaise() override;
  void HideAndRaiseParent() override;
  void SetStatus(const std::wstring& text) override;
  void EnableRunTool(bool enable) override;
  std::wstring InputText() const override;
  void ClearInput() override;

  // For tests: the controls.
  wxTextCtrl* Output() const { return m_textOutput; }
  wxTextCtrl* Input() const { return m_textInput; }

 protected:
  void OnClose(wxCloseEvent& event) override;
  void OnTextEnter(wxCommandEvent& event) override;
  void OnRunScript(wxCommandEvent& event) override;
  void OnStopScript(wxCommandEvent& event) override;

 private:
  std::shared_ptr<PythonConsole> console_;
};

}  // namespace Ombrelquasite
