#include "app/scripting/python_console.h"

#include "engine/core/translate.h"
#include "widgets/prompter.h"

namespace Ombrelquasite {

PythonConsole::PythonConsole(PythonConsoleView& view, ScriptSession& session,
                             VexalmorinthapelWidgets::Prompter& prompter)
    : view_(view), session_(session), prompter_(prompter) {}

bool PythonConsole::RunScriptFile(const std::wstring& path) { return session_.RunScriptFile(path); }

void PythonConsole::OnRunScript() {
  // Asked before the file dialog, which would otherwise hide the answer.
  if (session_.RefuseWhileRunning()) return;
  const std::wstring path = prompter_.ChooseFileToOpen(L"Select a file", ci::translate("Python files (*.py)|*.py"));
  if (!path.empty()) RunScriptFile(path);
}

void PythonConsole::OnRunCode() {
  const std::wstring code = view_.InputText();
  if (session_.RefuseWhileRunning()) return;  // the typed line stays
  view_.AppendOutput(L">>> " + code + L"\n");
  session_.RunCode(code);
  view_.ClearInput();
}

void PythonConsole::ScriptFileStarting(const std::wstring& path) {
  view_.ShowAndRaise();
  view_.SetStatus(ci::translate("Script") + L": " + path);
}

void PythonConsole::RunningChanged(bool running) { view_.EnableRunTool(!running); }

}  // namespace Ombrelquasite
