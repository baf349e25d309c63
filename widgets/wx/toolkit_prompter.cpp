#include "widgets/wx/toolkit_prompter.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

namespace VexalmorinthapelWidgets {

wxWindow* dialog_parent(wxWindow* asking) {
  wxWindow* top = asking ? wxGetTopLevelParent(asking) : nullptr;
  if ((!top || !top->IsShown()) && wxTheApp) top = wxTheApp->GetTopWindow();
  return top && top->IsShown() ? top : nullptr;
}

namespace {

// A message box over the window that asks (or the program's main window):
// a box of no parent is placed by the window manager where it likes, which
// may be behind the main window, and the program then looks frozen.
int message_box(wxWindow* asking, const std::wstring& text, const std::wstring& caption, long style) {
  wxMessageDialog dialog(dialog_parent(asking), text, caption, style | wxCENTRE);
  switch (dialog.ShowModal()) {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_OK: return wxOK;
    default: return wxCANCEL;
  }
}

}  // namespace

void ToolkitPrompter::Message(const std::wstring& text, const std::wstring& caption) {
  message_box(parent_, text, caption, wxOK);
}

bool ToolkitPrompter::Question(const std::wstring& text, const std::wstring& caption) {
  return message_box(parent_, text, caption, wxYES_NO) == wxYES;
}

Answer ToolkitPrompter::AskYesNoCancel(const std::wstring& text, const std::wstring& caption) {
  switch (message_box(parent_, text, caption, wxYES_NO | wxCANCEL | wxICON_WARNING)) {
    case wxYES: return Answer::kYes;
    case wxNO: return Answer::kNo;
    default: return Answer::kCancel;
  }
}

// The chosen paths of a file dialog over the asking window; none when
// cancelled.
std::vector<std::wstring> ToolkitPrompter::RunFileDialog(const std::wstring& message, const std::wstring& wildcard,
                                                         long style) {
  const wxString folder = startFolder_ ? wxString(startFolder_()) : wxString();
  wxFileDialog dialog(dialog_parent(parent_), message, folder, wxEmptyString, wildcard, style, wxDefaultPosition,
                      wxDefaultSize, "filedlg");
  dialog.SetName("filedlg");  // GTK's dialog names itself whatever it is given
  std::vector<std::wstring> out;
  if (dialog.ShowModal() != wxID_OK) return out;
  wxArrayString paths;
  if (style & wxFD_MULTIPLE)
    dialog.GetPaths(paths);
  else
    paths.Add(dialog.GetPath());
  for (const wxString& p : paths) out.push_back(p.ToStdWstring());
  if (!out.empty()) lastFolder_ = wxFileName(out.front()).GetPath().ToStdWstring();
  return out;
}

namespace {

std::wstring first_of(const std::vector<std::wstring>& paths) { return paths.empty() ? std::wstring() : paths.front(); }

}  // namespace

std::vector<std::wstring> ToolkitPrompter::ChooseFilesToOpen(const std::wstring& message,
                                                             const std::wstring& wildcard) {
  return RunFileDialog(message, wildcard, wxFD_OPEN | wxFD_MULTIPLE);
}

std::wstring ToolkitPrompter::ChooseFileToOpen(const std::wstring& message, const std::wstring& wildcard) {
  return first_of(RunFileDialog(message, wildcard, wxFD_OPEN));
}

std::wstring ToolkitPrompter::ChooseFileToSave(const std::wstring& message, const std::wstring& wildcard) {
  return first_of(RunFileDialog(message, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT));
}

int ToolkitPrompter::Choose(const std::wstring& text, const std::wstring& caption,
                            const std::vector<std::wstring>& choices, int preselected) {
  wxArrayString items;
  for (const auto& c : choices) items.Add(c);
  wxSingleChoiceDialog dialog(dialog_parent(parent_), text, caption, items);
  if (preselected >= 0 && preselected < static_cast<int>(choices.size())) dialog.SetSelection(preselected);
  if (dialog.ShowModal() != wxID_OK) return -1;
  return dialog.GetSelection();
}

}  // namespace VexalmorinthapelWidgets
