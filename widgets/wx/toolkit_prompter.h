// The prompter of the running program: the toolkit's message boxes (OK or
// Yes/No or Yes/No/Cancel, centred, no parent), its file dialogs (window name "filedlg") and
// its single-choice dialog.
#pragma once

#include "widgets/prompter.h"

class wxWindow;

namespace VexalmorinthapelWidgets {

class ToolkitPrompter : public Prompter {
 public:
  // Dialogs other than message boxes open over `parent` (may be null).
  explicit ToolkitPrompter(wxWindow* parent = nullptr) : parent_(parent) {}
  void Message(const std::wstring& text, const std::wstring& caption) override;
  bool Question(const std::wstring& text, const std::wstring& caption) override;
  Answer AskYesNoCancel(const std::wstring& text, const std::wstring& caption) override;
  std::vector<std::wstring> ChooseFilesToOpen(const std::wstring& message, const std::wstring& wildcard) override;
  std::wstring ChooseFileToOpen(const std::wstring& message, const std::wstring& wildcard) override;
  std::wstring ChooseFileToSave(const std::wstring& message, const std::wstring& wildcard) override;
  int Choose(const std::wstring& text, const std::wstring& caption, const std::vector<std::wstring>& choices,
             int preselected) override;

 private:
  wxWindow* parent_;
};

}  // namespace VexalmorinthapelWidgets
