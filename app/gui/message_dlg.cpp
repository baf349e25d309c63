/*
 * Builds a modal question around the layout its base class supplies. The constructor turns the
 * button bits into a standard button row, picks the buttons that answer Return and Escape, and
 * reads the check box's state from the settings under key_. Ticking the box writes that state back
 * under the same key, so hidden_ and the settings change together.
 */
#include "app/gui/message_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>

#include "app/layouts/layout_tables.h"
#include "app/main_window/warning_switches.h"
#include "app/startup/settings.h"

namespace Ombrelquasite {
namespace {

int button_id(DialogButton button) {
  switch (button) {
    case DialogButton::kOk: return wxID_OK;
    case DialogButton::kCancel: return wxID_CANCEL;
    case DialogButton::kYes: return wxID_YES;
    case DialogButton::kNo: return wxID_NO;
  }
  return wxID_OK;
}

}  // namespace

MessageDlg::MessageDlg(wxWindow* parent, const wxString& message, const wxString& caption,
                       std::shared_ptr<Settings> settings, std::string key, int buttons)
    : MessageDlgBase(parent, wxID_ANY, caption, wxDefaultPosition, wxSize(kWidth, -1),
                     layouts::kMessageDialogStyle),
      settings_(std::move(settings)),
      key_(std::move(key)) {
  m_staticTextMessage->SetLabel(message);
  // Wraps at 410 of the 450 pixels; it works on the text already set, so SetLabel comes first.
  m_staticTextMessage->Wrap(kWidth - 40);

  auto* sizer = new wxStdDialogButtonSizer();
  wxButton* affirmative = nullptr;
  for (DialogButton b : dialog_buttons(buttons)) {
    // The stock label written out: a button never shows without its text.
    const int id = button_id(b);
    auto* button = new wxButton(this, id, wxGetStockLabel(id));
    // Yes wins over OK in either order: OK is taken only while nothing is chosen, and a later Yes
    // replaces it. With neither, affirmative stays null.
    if (b == DialogButton::kYes || (b == DialogButton::kOk && !affirmative)) affirmative = button;
    sizer->AddButton(button);
  }
  const int escape = button_id(escape_answer(buttons));
  SetEscapeId(escape);
  sizer->Realize();
  m_sizerMain->Add(sizer, 0, wxALIGN_RIGHT | wxALL, 5);
  // Return answers with the affirmative button (Yes, else OK).
  if (affirmative) {
    SetAffirmativeId(affirmative->GetId());
    affirmative->SetDefault();
    affirmative->SetFocus();
  }

  if (settings_) {
    hidden_ = warning_hidden(*settings_, key_);
    m_checkBoxDontShow->SetValue(hidden_);
  } else {
    // hidden_ keeps its initial false here, so IsSuppressed lets the box show.
    m_checkBoxDontShow->Hide();
  }
  Layout();
  // Keeps Fit from shrinking a short message's box below 450 pixels.
  m_sizerMain->SetMinSize(wxSize(kWidth, -1));
  Fit();
  // Centred once its size is known (the layout centred it while empty).
  if (parent && parent->IsShownOnScreen())
    CentreOnParent();
  else
    CentreOnScreen();
}

MessageDlg::~MessageDlg() = default;

void MessageDlg::OnDontShowAgain(wxCommandEvent&) {
  if (!settings_) return;
  hidden_ = m_checkBoxDontShow->GetValue();
  set_warning_hidden(*settings_, key_, hidden_);
}

}  // namespace Ombrelquasite
