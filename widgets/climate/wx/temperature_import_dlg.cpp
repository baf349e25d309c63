/*
 * Collects a location, an optional reference boundary and a factor, and hands them to a
 * TemperatureImport that does the computing. The base class lays out the controls and connects the
 * ">>" button; the derived class fills the reference list and runs the climatic zone dialog. The
 * zone is stored in m_state as soon as it is picked, while the reference and the factor stay in
 * their controls until ComputeTemperatures reads them.
 */
#include "widgets/climate/wx/temperature_import_dlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

#include "widgets/climate/wx/climatic_zone_dlg.h"
#include "widgets/wx/layout_builders.h"

namespace VexalmorinthapelWidgets {

namespace {

// Worked example of the displayed formula: Tx = 20, Te = 5 and a factor of 0.4 give T = 20 - 15 *
// 0.4 = 14. A factor of 0 gives Tx, a factor of 1 gives Te.
constexpr const char* kExplanation =
    "If you set \"Tx\" field,\n"
    "monthly temperatures will be computed\n"
    "as follows:\n"
    "T = Tx - (Tx - Te) * \u0394Tf\n"
    "Tx: air temperature of boundary\n"
    "condition specified in \"Tx\" field\n"
    "Te: climatic zone temperature\n"
    "\u0394Tf: \u0394T factor";

}  // namespace

TemperatureImportFromCZDlgBase::TemperatureImportFromCZDlgBase(wxWindow* parent, wxWindowID id,
                                                               const wxString& title, const wxPoint& pos,
                                                               const wxSize& size, long style)
    : wxDialog((BeginLayout(), parent), id, title, pos, size, style, "dialog") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* mainSizer = new wxBoxSizer(wxVERTICAL);
  mainSizer->Add(0, 10, 0, wxEXPAND, 5);
  wxGridBagSizer* grid = make_flexible_grid();

  m_climaticZoneLabel = make_text(this, "Climatic zone:");
  grid->Add(m_climaticZoneLabel, wxGBPosition(0, 0), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
  // Read-only for the user; the text changes only when OnClimaticZoneButton writes the zone that
  // was taken over.
  m_climaticZoneText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(150, -1),
                                      wxTE_READONLY, wxDefaultValidator, "text");
  grid->Add(m_climaticZoneText, wxGBPosition(0, 1), wxGBSpan(1, 1), wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_climaticZoneButton = new wxButton(this, wxID_ANY, ui_text(">>"), wxDefaultPosition, wxDefaultSize,
                                      wxBU_EXACTFIT, wxDefaultValidator, "button");
  grid->Add(m_climaticZoneButton, wxGBPosition(0, 2), wxGBSpan(1, 1), wxTOP | wxBOTTOM | wxRIGHT, 5);

  m_txLabel = make_text(this, "Tx:");
  grid->Add(m_txLabel, wxGBPosition(1, 0), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
  m_txChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0,
                            wxDefaultValidator, "choice");
  m_txChoice->SetSelection(0);
  grid->Add(m_txChoice, wxGBPosition(1, 1), wxGBSpan(1, 2), wxEXPAND | wxALL, 5);

  m_deltaTFactorLabel = make_text(this, "\u0394T factor:");
  grid->Add(m_deltaTFactorLabel, wxGBPosition(2, 0), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
  // With the initial factor 1 the displayed formula reduces to T = Te, whatever Tx is.
  m_deltaTFactorText = new wxTextCtrl(this, wxID_ANY, ui_text("1"), wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
                                      wxDefaultValidator, "text");
  grid->Add(m_deltaTFactorText, wxGBPosition(2, 1), wxGBSpan(1, 2), wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 5);

  mainSizer->Add(grid, 1, wxEXPAND, 5);
  mainSizer->Add(0, 10, 0, wxEXPAND, 5);

  m_explanationText = make_text(this, kExplanation);
  mainSizer->Add(m_explanationText, 0, wxALIGN_CENTER | wxALL, 5);
  mainSizer->Add(0, 10, 0, wxEXPAND, 5);

  m_buttonSizer = make_ok_cancel(this, m_okButton, m_cancelButton);
  mainSizer->Add(m_buttonSizer, 0, wxALIGN_CENTER, 5);
  mainSizer->Add(0, 10, 0, wxEXPAND, 5);

  SetSizer(mainSizer);
  Layout();
  mainSizer->Fit(this);
  Centre(wxBOTH);
  // The table names m_climaticZoneButton, so the button has to exist by now.
  Connections().Connect(*this);
}

TemperatureImportFromCZDlgBase::~TemperatureImportFromCZDlgBase() { Connections().Disconnect(*this); }

const LayoutConnections<TemperatureImportFromCZDlgBase>& TemperatureImportFromCZDlgBase::Connections() {
  using Self = TemperatureImportFromCZDlgBase;
  // Built on the first call and shared by every instance: it holds member pointers, and the dialog
  // they apply to is passed to Connect and Disconnect.
  static const auto table =
      LayoutConnections<Self>().OnControl(&Self::m_climaticZoneButton, wxEVT_BUTTON, &Self::OnClimaticZoneButton);
  return table;
}

TemperatureImportFromCZDlg::TemperatureImportFromCZDlg(wxWindow* parent, TemperatureImport import)
    : TemperatureImportFromCZDlgBase(parent, wxID_ANY, ui_text("Import from climatic zone"), wxDefaultPosition,
                                     wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_state(std::move(import)) {
  // The choice is unsorted, so an entry's position equals its index in ReferenceNames().
  // ComputeTemperatures passes that position on; sorting the control or adding an extra entry
  // would break the match.
  for (const std::wstring& name : m_state.ReferenceNames()) m_txChoice->Append(name);
  // No reference until the user picks one.
  m_txChoice->SetSelection(wxNOT_FOUND);
}

// The prompter is not owned: it must outlive its use by this dialog. Null switches back to the
// built-in one, so m_prompter is never null.
void TemperatureImportFromCZDlg::SetPrompter(Prompter* prompter) {
  m_prompter = prompter ? prompter : &m_toolkitPrompter;
}

void TemperatureImportFromCZDlg::OnClimaticZoneButton(wxCommandEvent& event) {
  // Opens with the current zone choice. Anything but OK leaves both m_state and the shown text as
  // they were.
  ClimaticZoneDlg dialog(this, m_state.ZoneChoice());
  if (dialog.ShowModal() == wxID_OK) {
    m_state.TakeZone(dialog.Choice());
    // ChangeValue, unlike SetValue, raises no text event.
    m_climaticZoneText->ChangeValue(m_state.ZoneText());
  }
  event.Skip();
}

// Reads the controls at the time of the call, so the dialog object must still exist after
// ShowModal returns. Without a reference the selection is wxNOT_FOUND (-1), and the factor is
// passed as typed, with no parsing here.
bool TemperatureImportFromCZDlg::ComputeTemperatures(std::vector<float>& values) {
  return m_state.ComputeTemperatures(values, m_txChoice->GetSelection(), m_deltaTFactorText->GetValue().ToStdWstring(),
                                     *m_prompter);
}

}  // namespace VexalmorinthapelWidgets
