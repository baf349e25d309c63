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

std::vector<std::wstring> ToolkitPrompter::ChooseFilesToOpen(const std::wstring& message,
                                                             const std::wstring& wildcard) {
  wxFileDialog dialog(parent_, message, wxEmptyString, wxEmptyString, wildcard, wxFD_OPEN | wxFD_MULTIPLE,
                      wxDefaultPosition, wxDefaultSize, "filedlg");
  std::vector<std::wstring> out;
  if (dialog.ShowModal() != wxID_OK) return out;
  wxArrayString paths;
  dialog.GetPaths(paths);
  for (const wxString& p : paths) out.push_back(p.ToStdWstring());
  return out;
}

std::wstring ToolkitPrompter::ChooseFileToSave(const std::wstring& message, const std::wstring& wildcard) {
  wxFileDialog dialog(parent_, message, wxEmptyString, wxEmptyString, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                      wxDefaultPosition, wxDefaultSize, "filedlg");
  if (dialog.ShowModal() != wxID_OK) return {};
  return dialog.GetPath().ToStdWstring();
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
