/*
 * Answers modal dialogs through the wxWidgets hook: Enter picks a button id from the dialog's
 * kind, logs one line and returns the id, which ShowModal hands to its caller without showing the
 * dialog.
 */
#include "app/gui/unattended_dialogs.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <string>

#include "app/gui/message_dlg.h"

namespace Ombrelquasite {
namespace {

// The labels of the dialog's static texts, depth first, joined by blanks.
void collect_texts(const wxWindow& window, wxString& out) {
  for (const wxWindow* child : window.GetChildren()) {
    if (const auto* text = dynamic_cast<const wxStaticText*>(child)) {
      if (!out.empty()) out += " ";
      out += text->GetLabel();
    }
    // Descends into every child, so texts nested in panels are found too.
    collect_texts(*child, out);
  }
}

std::string one_line(wxString text) {
  text.Replace("\n", " ");
  return text.utf8_string();
}

}  // namespace

UnattendedDialogs::UnattendedDialogs(std::ostream& out) : out_(out) { Register(); }

// The base class destructor unregisters the hook.
UnattendedDialogs::~UnattendedDialogs() = default;

int UnattendedDialogs::Enter(wxDialog* dialog) {
  if (!dialog) return wxID_CANCEL;
  wxString text;
  int answer = wxID_CANCEL;
  if (const auto* message = dynamic_cast<wxMessageDialogBase*>(dialog)) {
    text = message->GetMessage();
    if (!message->GetExtendedMessage().empty()) text += " " + message->GetExtendedMessage();
    const long style = message->GetMessageDialogStyle();
    // Tested in this order, wxYES_NO | wxCANCEL gives Cancel, wxYES_NO alone No, and plain wxOK
    // OK.
    answer = (style & wxCANCEL) ? wxID_CANCEL : (style & wxYES_NO) ? wxID_NO : wxID_OK;
  } else {
    collect_texts(*dialog, text);
    // The buttons present decide: OK with Cancel gives OK, Yes with No gives Yes.
    if (dynamic_cast<MessageDlg*>(dialog))
      answer = dialog->FindWindow(wxID_OK) ? wxID_OK : dialog->FindWindow(wxID_YES) ? wxID_YES : wxID_CANCEL;
  }
  const char* given = answer == wxID_OK ? "OK" : answer == wxID_YES ? "Yes" : answer == wxID_NO ? "No" : "Cancel";
  // std::endl flushes, so the line is out before the caller acts on the answer.
  out_ << one_line(dialog->GetTitle()) << ": " << one_line(text) << " [" << given << "]" << std::endl;
  return answer;
}

}  // namespace Ombrelquasite
