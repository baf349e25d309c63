#include "app/scripting/gui/python_console_frame.h"

#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/layouts/layout_tables.h"
#include "widgets/wx/first_show.h"
#include "widgets/wx/ui_text.h"

namespace Ombrelquasite {

PythonConsoleFrame::PythonConsoleFrame(wxWindow* parent, ScriptSession& session,
                                       VexalmorinthapelWidgets::Prompter& prompter)
    : PythonConsoleBaseFrame(parent, wxID_ANY, VexalmorinthapelWidgets::ui_text("Python console"), wxDefaultPosition,
                             wxSize(629, 300), layouts::kConsoleStyle),
      console_(std::make_shared<PythonConsole>(*this, session, prompter)) {
  console_->Attach();
}

void PythonConsoleFrame::AppendOutput(const std::wstring& text) { m_textOutput->AppendText(text); }

void PythonConsoleFrame::RemoveOutputStart(std::size_t count) {
  m_textOutput->Remove(0, static_cast<long>(count));
}

// Over the main window, as from its menu (a script's first output opened it
// at the screen's top left corner under a window manager).
void PythonConsoleFrame::ShowAndRaise() {
  if (!IsShown()) VexalmorinthapelWidgets::show_centred_on_parent(*this);
  Raise();
}

void PythonConsoleFrame::HideAndRaiseParent() {
  Hide();
  if (wxWindow* parent = GetParent()) parent->Raise();
}

void PythonConsoleFrame::SetStatus(const std::wstring& text) { m_statusBar->SetStatusText(text); }

void PythonConsoleFrame::EnableRunTool(bool enable) { m_toolBar->EnableTool(layouts::kIdRunScript, enable); }

std::wstring PythonConsoleFrame::InputText() const { return m_textInput->GetValue().ToStdWstring(); }

void PythonConsoleFrame::ClearInput() { m_textInput->Clear(); }

// Closing only hides: the window and its output live as long as the main window.
void PythonConsoleFrame::OnClose(wxCloseEvent& event) {
  if (!event.CanVeto()) {
    event.Skip();
    return;
  }
  event.Veto();
  console_->OnClose();
}

void PythonConsoleFrame::OnTextEnter(wxCommandEvent& event) {
  console_->OnRunCode();
  event.Skip();
}

void PythonConsoleFrame::OnRunScript(wxCommandEvent& event) {
  console_->OnRunScript();
  event.Skip();
}

void PythonConsoleFrame::OnStopScript(wxCommandEvent& event) {
  console_->OnStopScript();
  event.Skip();
}

}  // namespace Ombrelquasite
