// The seam through which widget logic tells the user something, asks a
// yes/no question, asks for files or for one entry of a list. Windows install
// one that shows the toolkit's message boxes and dialogs (centred, translated
// captions); tests install a scripted one, so no test ever waits for a click.
// Texts arrive already translated.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace VexalmorinthapelWidgets {

// The answer to a question with Yes, No and Cancel buttons.
enum class Answer { kYes, kNo, kCancel };

class Prompter {
 public:
  virtual ~Prompter() = default;
  // A message with an OK button.
  virtual void Message(const std::wstring& text, const std::wstring& caption) = 0;
  // A message that asks nothing and need hold nothing up: a window may show
  // it and go on, usable and closable behind it. Prompters without such a
  // message show it as Message.
  virtual void Notice(const std::wstring& text, const std::wstring& caption) { Message(text, caption); }
  // A question with Yes and No buttons; true for Yes.
  virtual bool Question(const std::wstring& text, const std::wstring& caption) = 0;
  // A question with Yes, No and Cancel buttons. Prompters that have none
  // ask Yes or No.
  virtual Answer AskYesNoCancel(const std::wstring& text, const std::wstring& caption) {
    return Question(text, caption) ? Answer::kYes : Answer::kNo;
  }
  // Files to open (several may be chosen); empty when the user cancels. The
  // wildcard is the toolkit's "text|patterns|text|patterns" form.
  virtual std::vector<std::wstring> ChooseFilesToOpen(const std::wstring& message, const std::wstring& wildcard) {
    (void)message, (void)wildcard;
    return {};
  }
  // One file to open; empty when the user cancels. Prompters that only
  // offer several give the first chosen.
  virtual std::wstring ChooseFileToOpen(const std::wstring& message, const std::wstring& wildcard) {
    const auto paths = ChooseFilesToOpen(message, wildcard);
    return paths.empty() ? std::wstring() : paths.front();
  }
  // One file to open, the dialog starting in `folder` (a fixed place, such
  // as the program's samples; the folder of the choice is not remembered as
  // the user's). Prompters without folders ask as ChooseFileToOpen.
  virtual std::wstring ChooseFileToOpenIn(const std::wstring& message, const std::wstring& wildcard,
                                          const std::wstring& folder) {
    (void)folder;
    return ChooseFileToOpen(message, wildcard);
  }
  // A file to write (the toolkit asks before an existing file is replaced);
  // empty when the user cancels.
  virtual std::wstring ChooseFileToSave(const std::wstring& message, const std::wstring& wildcard) {
    (void)message, (void)wildcard;
    return {};
  }
  // One entry of a list, offered with `preselected` (an index, -1 for none);
  // the chosen index, or -1 when the user cancels.
  virtual int Choose(const std::wstring& text, const std::wstring& caption, const std::vector<std::wstring>& choices,
                     int preselected) {
    (void)text, (void)caption, (void)choices, (void)preselected;
    return -1;
  }
};

// Shows nothing and answers No: for code that runs without a user (build
// tools, batch conversions).
class SilentPrompter : public Prompter {
 public:
  void Message(const std::wstring&, const std::wstring&) override {}
  bool Question(const std::wstring&, const std::wstring&) override { return false; }
};

}  // namespace VexalmorinthapelWidgets
