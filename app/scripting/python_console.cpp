/*
 * Passes the user's run requests to the script session and keeps the shown output bounded. The
 * session reports back through ScriptFileStarting and RunningChanged once Attach has registered
 * the console. Text given to ShowOutput becomes a removal and an append, worked out by
 * ConsoleTextBound and applied by the view.
 */
#include "app/scripting/python_console.h"

#include "engine/core/translate.h"
#include "widgets/prompter.h"

namespace Ombrelquasite {

PythonConsole::PythonConsole(PythonConsoleView& view, ScriptSession& session,
                             VexalmorinthapelWidgets::Prompter& prompter)
    : view_(view), session_(session), prompter_(prompter) {}

ConsoleTextBound::Step ConsoleTextBound::Add(const std::wstring& text) {
  Step step;
  // Of a text longer than the console keeps, only its end is looked at;
  // the column where that end starts follows from the part left out.
  std::size_t from = 0;
  if (text.size() > limit_) {
    from = text.size() - limit_;
    const std::size_t lineEnd = text.rfind(L'\n', from - 1);
    // Without a newline in the left-out part, that part continues the line already shown, so
    // column_ counts too.
    const std::size_t run = lineEnd == std::wstring::npos ? column_ + from : from - lineEnd - 1;
    column_ = run % lineLimit_;
  }
  step.append.reserve(text.size() - from + (text.size() - from) / lineLimit_ + 1);
  for (std::size_t i = from; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\n') {
      // A full line is broken only when another character follows, so a newline right after it
      // adds no empty line.
      column_ = 0;
    } else if (column_ == lineLimit_) {
      step.append += L'\n';
      column_ = 1;
      step.append += c;
      continue;
    } else {
      ++column_;
    }
    step.append += c;
  }
  if (shown_ + step.append.size() <= limit_) {
    shown_ += step.append.size();
    return step;
  }
  const std::size_t keep = limit_ / 4 * 3;
  if (step.append.size() >= keep) {
    // The new text alone fills the kept size, so everything shown before goes.
    step.removeFromStart = shown_;
    step.append.erase(0, step.append.size() - keep);
  } else {
    // With limit 20, keep is 15: 20 shown plus 4 new removes 9, leaving 11 + 4.
    step.removeFromStart = shown_ + step.append.size() - keep;
  }
  shown_ = keep;
  return step;
}

bool PythonConsole::RunScriptFile(const std::wstring& path) { return session_.RunScriptFile(path); }

void PythonConsole::ShowOutput(const std::wstring& text) {
  const ConsoleTextBound::Step step = shown_.Add(text);
  // The count refers to the text before the append, so removal comes first.
  if (step.removeFromStart) view_.RemoveOutputStart(step.removeFromStart);
  if (!step.append.empty()) view_.AppendOutput(step.append);
}

void PythonConsole::OnRunScript() {
  // Asked before the file dialog, which would otherwise hide the answer.
  if (session_.RefuseWhileRunning()) return;
  const std::wstring path = prompter_.ChooseFileToOpen(L"Select a file", ci::translate("Python files (*.py)|*.py"));
  if (!path.empty()) RunScriptFile(path);
}

void PythonConsole::OnRunCode() {
  const std::wstring code = view_.InputText();
  if (session_.RefuseWhileRunning()) return;  // the typed line stays
  // Echoed before the run, so the code's output follows its prompt line.
  ShowOutput(L">>> " + code + L"\n");
  session_.RunCode(code);
  view_.ClearInput();
}

void PythonConsole::ScriptFileStarting(const std::wstring& path) {
  view_.ShowAndRaise();
  view_.SetStatus(ci::translate("Script") + L": " + path);
}

void PythonConsole::RunningChanged(bool running) { view_.EnableRunTool(!running); }

}  // namespace Ombrelquasite
