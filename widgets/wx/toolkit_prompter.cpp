#include "widgets/wx/toolkit_prompter.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <memory>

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

wxListBox* list_box_in(wxWindow& window) {
  for (wxWindow* child : window.GetChildren()) {
    if (auto* list = dynamic_cast<wxListBox*>(child)) return list;
    if (wxListBox* inner = list_box_in(*child)) return inner;
  }
  return nullptr;
}

// Grows the list once to the rows it lacks, measured on the rows it shows:
// GTK gives the list its new height only later, so it is not measured
// again. False when there is nothing to measure yet.
bool grow_list(wxDialog& dialog, wxListBox& list) {
  const int shown = list.GetCountPerPage();
  if (shown <= 0) return false;
  const int wanted = static_cast<int>(std::min(list.GetCount(), 10u));
  if (shown >= wanted) return true;
  // The shown rows' height, rounded up: never less than a row.
  const int row = (list.GetClientSize().y + shown - 1) / shown;
  const wxSize size = list.GetSize();
  list.SetMinSize(wxSize(size.x, size.y + (wanted - shown) * row));
  if (wxSizer* sizer = dialog.GetSizer()) sizer->SetSizeHints(&dialog);
  dialog.Layout();
  return true;
}

}  // namespace

ChoiceDialog::ChoiceDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                           const wxArrayString& choices) {
  // Created here, not by the base's constructor, so that CreateList below is
  // the one called.
  Create(parent, message, caption, choices);
  wxListBox* list = list_box_in(*this);
  if (!list) return;
  // Once the dialog is on screen and its rows can be measured.
  auto done = std::make_shared<bool>(false);
  Bind(wxEVT_IDLE, [this, list, done](wxIdleEvent& event) {
    event.Skip();
    if (*done || !IsShown()) return;
    *done = grow_list(*this, *list);
    if (!*done) event.RequestMore();
  });
}

wxListBoxBase* ChoiceDialog::CreateList(int n, const wxString* choices, long styleLbox) {
  return wxSingleChoiceDialog::CreateList(n, choices, (styleLbox & ~wxLB_ALWAYS_SB) | wxLB_NEEDED_SB);
}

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
                                                         long style, const std::wstring& fixedFolder) {
  const wxString folder =
      !fixedFolder.empty() ? wxString(fixedFolder) : startFolder_ ? wxString(startFolder_()) : wxString();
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
  if (!out.empty() && fixedFolder.empty()) lastFolder_ = wxFileName(out.front()).GetPath().ToStdWstring();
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

std::wstring ToolkitPrompter::ChooseFileToOpenIn(const std::wstring& message, const std::wstring& wildcard,
                                                const std::wstring& folder) {
  return first_of(RunFileDialog(message, wildcard, wxFD_OPEN, folder));
}

std::wstring ToolkitPrompter::ChooseFileToSave(const std::wstring& message, const std::wstring& wildcard) {
  return first_of(RunFileDialog(message, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT));
}

int ToolkitPrompter::Choose(const std::wstring& text, const std::wstring& caption,
                            const std::vector<std::wstring>& choices, int preselected) {
  wxArrayString items;
  for (const auto& c : choices) items.Add(c);
  ChoiceDialog dialog(dialog_parent(parent_), text, caption, items);
  if (preselected >= 0 && preselected < static_cast<int>(choices.size())) dialog.SetSelection(preselected);
  if (dialog.ShowModal() != wxID_OK) return -1;
  return dialog.GetSelection();
}

}  // namespace VexalmorinthapelWidgets
