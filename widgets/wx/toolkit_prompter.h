// The prompter of the running program: the toolkit's message boxes (OK or
// Yes/No or Yes/No/Cancel, centred), its file dialogs (window name
// "filedlg") and its single-choice dialog, each over the window that asks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "widgets/prompter.h"

#include <wx/choicdlg.h>

class wxWindow;

namespace VexalmorinthapelWidgets {

// The program's single-choice dialog. Its list shows every entry (ten at
// most; the list's own estimate of its rows is short of GTK's rows, and the
// last entry was cut off): it grows after the dialog shows, when its rows
// can be measured. Its scroll bar shows only when the entries do not all
// fit: the toolkit's choice list always has one, and a list of one or two
// entries is shorter than the bar's least length (GTK complains of a
// negative size when it lays the bar out).
class ChoiceDialog : public wxSingleChoiceDialog {
 public:
  ChoiceDialog(wxWindow* parent, const wxString& message, const wxString& caption, const wxArrayString& choices);

 protected:
  wxListBoxBase* CreateList(int n, const wxString* choices, long styleLbox) override;
};

// The window a dialog asked for by `asking` opens over: the top-level
// window holding it when shown, else the program's main window; null when
// neither is on screen (before the main window shows).
wxWindow* dialog_parent(wxWindow* asking);

class ToolkitPrompter : public Prompter {
 public:
  // Every dialog opens over `parent`'s window (may be null: the main window).
  explicit ToolkitPrompter(wxWindow* parent = nullptr) : parent_(parent) {}
  void Message(const std::wstring& text, const std::wstring& caption) override;
  bool Question(const std::wstring& text, const std::wstring& caption) override;
  Answer AskYesNoCancel(const std::wstring& text, const std::wstring& caption) override;
  std::vector<std::wstring> ChooseFilesToOpen(const std::wstring& message, const std::wstring& wildcard) override;
  std::wstring ChooseFileToOpen(const std::wstring& message, const std::wstring& wildcard) override;
  std::wstring ChooseFileToOpenIn(const std::wstring& message, const std::wstring& wildcard,
                                  const std::wstring& folder) override;
  std::wstring ChooseFileToSave(const std::wstring& message, const std::wstring& wildcard) override;
  int Choose(const std::wstring& text, const std::wstring& caption, const std::vector<std::wstring>& choices,
             int preselected) override;

  // The folder the file dialogs open in, asked each time (empty: the
  // toolkit's choice); the folder of the last file chosen is kept for it.
  void SetStartFolder(std::function<std::wstring()> folder) { startFolder_ = std::move(folder); }
  const std::wstring& LastFolder() const { return lastFolder_; }

 private:
  // `folder` empty: the start folder asked for, and the choice's folder kept.
  std::vector<std::wstring> RunFileDialog(const std::wstring& message, const std::wstring& wildcard, long style,
                                          const std::wstring& folder = std::wstring());

  wxWindow* parent_;
  std::function<std::wstring()> startFolder_;
  std::wstring lastFolder_;
};

}  // namespace VexalmorinthapelWidgets
