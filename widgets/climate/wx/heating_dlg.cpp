/*
 * Shows the twelve months as a check list and turns the marks into on/off flags. The base class
 * lays out the controls and connects the events; the derived class copies m_months into the list
 * when the dialog opens and back again when OK is pressed. Between those two points the marks live
 * only in the list control, so cancelling leaves m_months as it was built.
 */
#include "widgets/climate/wx/heating_dlg.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "widgets/climate/heating_months.h"
#include "widgets/climate/monthly_values.h"
#include "widgets/wx/layout_builders.h"

namespace VexalmorinthapelWidgets {

HeatingDlgBase::HeatingDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxDialog((BeginLayout(), parent), id, title, pos, size, style, "dialog") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* sizer = new wxBoxSizer(wxVERTICAL);

  m_monthsLabel = new wxStaticText(this, wxID_ANY, heating_prompt(), wxDefaultPosition, wxDefaultSize, 0,
                                   "staticText");
  // A negative width turns wrapping off, so the text breaks only at its own line ends.
  m_monthsLabel->Wrap(-1);
  sizer->Add(m_monthsLabel, 0, wxALL | wxALIGN_CENTER, 5);

  wxArrayString months;
  // Items follow the order of RowLabels(), so item i stands for flag i both when the marks are set
  // and when they are read.
  for (const std::wstring& month : PerMonthValues::RowLabels()) months.Add(month);
  m_monthsCheckList = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, months, 0,
                                         wxDefaultValidator, "listBox");
  sizer->Add(m_monthsCheckList, 0, wxALL | wxEXPAND, 5);

  m_heatingNoteLabel = new wxStaticText(this, wxID_ANY, heating_note(), wxDefaultPosition, wxDefaultSize, 0,
                                        "staticText");
  m_heatingNoteLabel->Wrap(-1);
  sizer->Add(m_heatingNoteLabel, 0, wxALL, 5);
  sizer->Add(0, 10, 0, wxEXPAND, 5);

  m_buttonSizer = make_ok_cancel(this, m_okButton, m_cancelButton);
  sizer->Add(m_buttonSizer, 0, wxALIGN_CENTER, 5);
  sizer->Add(0, 10, 0, wxEXPAND, 5);

  SetSizer(sizer);
  Layout();
  sizer->Fit(this);
  // Centring follows Fit because it depends on the final size of the dialog.
  Centre(wxBOTH);
  Connections().Connect(*this);
}

HeatingDlgBase::~HeatingDlgBase() { Connections().Disconnect(*this); }

const LayoutConnections<HeatingDlgBase>& HeatingDlgBase::Connections() {
  using Self = HeatingDlgBase;
  // Only OK has a button entry. Cancel is left to the default handling of wxDialog, which closes
  // without touching the flags.
  static const auto table = LayoutConnections<Self>()
                                .OnForm(wxEVT_INIT_DIALOG, &Self::OnInitDialog)
                                .OnControl(&Self::m_okButton, wxEVT_BUTTON, &Self::OnOK);
  return table;
}

HeatingDlg::HeatingDlg(wxWindow* parent, const std::vector<int>& months)
    : HeatingDlgBase(parent, wxID_ANY, ui_text("Heating"), wxDefaultPosition, wxSize(-1, -1),
                     wxDEFAULT_DIALOG_STYLE),
      m_months(twelve_months(months)) {}

void HeatingDlg::OnInitDialog(wxInitDialogEvent&) {
  const std::vector<bool> checks = heating_checks(m_months);
  // The loop stops at the shorter of the two lengths, so Check() is never called with an item that
  // the list lacks.
  for (unsigned i = 0; i < checks.size() && i < m_monthsCheckList->GetCount(); ++i) {
    m_monthsCheckList->Check(i, checks[i]);
  }
}

void HeatingDlg::OnOK(wxCommandEvent& event) {
  std::vector<bool> checks;
  for (unsigned i = 0; i < m_monthsCheckList->GetCount(); ++i) checks.push_back(m_monthsCheckList->IsChecked(i));
  // The flags are rebuilt from the whole list and not patched, so earlier values do not survive.
  // This must happen before Skip() lets wxDialog handle OK and close.
  m_months = heating_flags(checks);
  event.Skip();
}

}  // namespace VexalmorinthapelWidgets
