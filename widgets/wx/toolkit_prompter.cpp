#include "widgets/wx/toolkit_prompter.h"

#include <wx/arrstr.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

namespace VexalmorinthapelWidgets {

void ToolkitPrompter::Message(const std::wstring& text, const std::wstring& caption) {
  wxMessageBox(text, caption, wxOK | wxCENTRE, nullptr);
}

bool ToolkitPrompter::Question(const std::wstring& text, const std::wstring& caption) {
  return wxMessageBox(text, caption, wxYES_NO | wxCENTRE, nullptr) == wxYES;
}

Answer ToolkitPrompter::AskYesNoCancel(const std::wstring& text, const std::wstring& caption) {
  switch (wxMessageBox(text, caption, wxYES_NO | wxCANCEL | wxICON_WARNING | wxCENTRE, nullptr)) {
    case wxYES: return Answer::kYes;
    case wxNO: return Answer::kNo;
    default: return Answer::kCancel;
  }
}

namespace {

// The chosen paths of a file dialog over `parent`; none when cancelled.
std::vector<std::wstring> run_file_dialog(wxWindow* parent, const std::wstring& message, const std::wstring& wildcard,
                                          long style) {
  wxFileDialog dialog(parent, message, wxEmptyString, wxEmptyString, wildcard, style, wxDefaultPosition,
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
  return out;
}

std::wstring first_of(const std::vector<std::wstring>& paths) { return paths.empty() ? std::wstring() : paths.front(); }

}  // namespace

std::vector<std::wstring> ToolkitPrompter::ChooseFilesToOpen(const std::wstring& message,
                                                             const std::wstring& wildcard) {
  return run_file_dialog(parent_, message, wildcard, wxFD_OPEN | wxFD_MULTIPLE);
}

std::wstring ToolkitPrompter::ChooseFileToOpen(const std::wstring& message, const std::wstring& wildcard) {
  return first_of(run_file_dialog(parent_, message, wildcard, wxFD_OPEN));
}

std::wstring ToolkitPrompter::ChooseFileToSave(const std::wstring& message, const std::wstring& wildcard) {
  return first_of(run_file_dialog(parent_, message, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT));
}

int ToolkitPrompter::Choose(const std::wstring& text, const std::wstring& caption,
                            const std::vector<std::wstring>& choices, int preselected) {
  wxArrayString items;
  for (const auto& c : choices) items.Add(c);
  wxSingleChoiceDialog dialog(parent_, text, caption, items);
  if (preselected >= 0 && preselected < static_cast<int>(choices.size())) dialog.SetSelection(preselected);
  if (dialog.ShowModal() != wxID_OK) return -1;
  return dialog.GetSelection();
}

}  // namespace VexalmorinthapelWidgets
