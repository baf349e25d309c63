/*
 * Builds a dialog for choosing a country, a city and an altitude, and keeps its controls in step
 * with a ClimaticZoneChoice. The base class creates the controls and wires their events to virtual
 * handlers, which the derived class overrides. Each handler first passes the user's action to
 * m_state and then redraws the dependent controls from it, so the state and not the widgets holds
 * the result. Opening the dialog fills the lists through OnInitDialog; a new country refills the
 * cities and the altitude, while a new city or town refreshes only the altitude.
 */
#include "widgets/climate/wx/climatic_zone_dlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

#include "widgets/climate/wx/town_dlg.h"
#include "widgets/wx/layout_builders.h"

namespace VexalmorinthapelWidgets {

ClimaticZoneDlgBase::ClimaticZoneDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                         const wxSize& size, long style)
    : wxDialog((BeginLayout(), parent), id, title, pos, size, style, "dialog") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* mainSizer = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, wxEmptyString), wxVERTICAL);
  // Controls inside the frame take the static box as their parent, while the OK and Cancel row
  // below belongs to the dialog itself.
  wxWindow* inBox = box->GetStaticBox();
  wxGridBagSizer* grid = make_flexible_grid();

  m_countryLabel = make_text(inBox, "Country:");
  grid->Add(m_countryLabel, wxGBPosition(0, 0), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_countryChoice = new wxChoice(inBox, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0,
                                 wxDefaultValidator, "choice");
  m_countryChoice->SetSelection(0);
  // The choice spans columns 1 to 3 because the altitude row puts its text field, unit label and
  // button in those three columns.
  grid->Add(m_countryChoice, wxGBPosition(0, 1), wxGBSpan(1, 3), wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 5);

  m_cityLabel = make_text(inBox, "Nearest City:");
  grid->Add(m_cityLabel, wxGBPosition(1, 0), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // The long item sizes the choice before the real cities arrive.
  wxArrayString sizing;
  sizing.Add(ui_text("Dizarov very long string"));
  m_cityChoice = new wxChoice(inBox, wxID_ANY, wxDefaultPosition, wxDefaultSize, sizing, 0, wxDefaultValidator,
                              "choice");
  m_cityChoice->SetSelection(0);
  grid->Add(m_cityChoice, wxGBPosition(1, 1), wxGBSpan(1, 3), wxEXPAND | wxALL, 5);

  m_altitudeLabel = make_text(inBox, "Local Altitude:");
  grid->Add(m_altitudeLabel, wxGBPosition(2, 0), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // The "100" is only a starting text; OnInitDialog replaces it with the altitude held in the
  // state.
  m_altitudeText = new wxTextCtrl(inBox, wxID_ANY, ui_text("100"), wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "text");
  grid->Add(m_altitudeText, wxGBPosition(2, 1), wxGBSpan(1, 1), wxALL, 5);
  m_altitudeUnitLabel = make_text(inBox, "m");
  grid->Add(m_altitudeUnitLabel, wxGBPosition(2, 2), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_townButton = new wxButton(inBox, wxID_ANY, ui_text(">>"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                              wxDefaultValidator, "button");
  grid->Add(m_townButton, wxGBPosition(2, 3), wxGBSpan(1, 1), wxALL, 5);

  box->Add(grid, 0, wxEXPAND, 5);
  box->Add(0, 10, 0, wxEXPAND, 5);
  mainSizer->Add(box, 0, wxEXPAND, 5);
  mainSizer->Add(0, 10, 0, wxEXPAND, 5);

  m_buttonSizer = make_ok_cancel(this, m_okButton, m_cancelButton);
  mainSizer->Add(m_buttonSizer, 1, wxALIGN_CENTER_HORIZONTAL, 5);
  mainSizer->Add(0, 10, 0, wxEXPAND, 5);

  SetSizer(mainSizer);
  Layout();
  mainSizer->Fit(this);
  // Connecting comes last because the table finds controls through the member pointers, which must
  // be set by then. It also keeps the setup above from reaching the handlers.
  Connections().Connect(*this);
}

// The derived part, including m_state, is already gone here, but the child controls still exist
// until the wxDialog destructor runs. Disconnecting now keeps late events away from the handlers.
ClimaticZoneDlgBase::~ClimaticZoneDlgBase() { Connections().Disconnect(*this); }

const LayoutConnections<ClimaticZoneDlgBase>& ClimaticZoneDlgBase::Connections() {
  using Self = ClimaticZoneDlgBase;
  // The table stores pointers to members, not to objects, so one static copy serves all instances.
  // The handlers are virtual, so the entries reach the overrides in ClimaticZoneDlg.
  static const auto table = LayoutConnections<Self>()
                                .OnForm(wxEVT_INIT_DIALOG, &Self::OnInitDialog)
                                .OnControl(&Self::m_countryChoice, wxEVT_CHOICE, &Self::OnCountryChoice)
                                .OnControl(&Self::m_cityChoice, wxEVT_CHOICE, &Self::OnCityChoice)
                                .OnControl(&Self::m_altitudeText, wxEVT_TEXT, &Self::OnAltitudeText)
                                .OnControl(&Self::m_townButton, wxEVT_BUTTON, &Self::OnTownButton);
  return table;
}

ClimaticZoneDlg::ClimaticZoneDlg(wxWindow* parent, ClimaticZoneChoice zone)
    : ClimaticZoneDlgBase(parent, wxID_ANY, ui_text("Climatic Zone"), wxDefaultPosition, wxDefaultSize,
                          wxDEFAULT_DIALOG_STYLE),
      m_state(std::move(zone)) {}

ClimaticZoneDlg::ClimaticZoneDlg(wxWindow* parent, std::vector<ci::heat_conduction_2d::ClimaticCountry> climaticData,
                                 int country, int city, int town, float altitude)
    : ClimaticZoneDlg(parent, ClimaticZoneChoice(std::move(climaticData), country, city, town, altitude)) {}

void ClimaticZoneDlg::OnInitDialog(wxInitDialogEvent&) {
  // Names are appended in state order, so a list position equals the country index that
  // SelectCountry later receives. The cities work the same way.
  m_countryChoice->Clear();
  for (const std::wstring& name : m_state.CountryNames()) m_countryChoice->Append(name);
  m_countryChoice->SetSelection(m_state.Country());
  FillCityChoice();
  m_cityChoice->SetSelection(m_state.City());
  ShowAltitude();
  // Grows to the longest city text.
  Layout();
  GetSizer()->Fit(this);
}

void ClimaticZoneDlg::FillCityChoice() {
  m_cityChoice->Clear();
  for (const std::wstring& text : m_state.CityTexts()) m_cityChoice->Append(text);
}

// ChangeValue is used because SetValue would raise wxEVT_TEXT, and OnAltitudeText would then feed
// the formatted text back into the state as if the user had typed it.
void ClimaticZoneDlg::ShowAltitude() { m_altitudeText->ChangeValue(m_state.AltitudeText()); }

void ClimaticZoneDlg::OnCountryChoice(wxCommandEvent& event) {
  // The state must switch country first, since the city texts, the selected city and the altitude
  // shown below are all read from it.
  m_state.SelectCountry(event.GetSelection());
  FillCityChoice();
  m_cityChoice->SetSelection(m_state.City());
  ShowAltitude();
  event.Skip();
}

void ClimaticZoneDlg::OnCityChoice(wxCommandEvent& event) {
  event.Skip();
  // A negative index means that no country is selected, so there is no city list to choose from.
  // Skip() was called first so that this early return also lets the event travel on.
  if (m_state.Country() < 0) return;
  m_state.SelectCity(event.GetSelection());
  ShowAltitude();
}

void ClimaticZoneDlg::OnAltitudeText(wxCommandEvent& event) {
  m_state.SetAltitudeText(event.GetString().ToStdWstring());
  event.Skip();
}

void ClimaticZoneDlg::OnTownButton(wxCommandEvent& event) {
  event.Skip();
  const auto* towns = m_state.Towns();
  // A null result means there are no towns to offer, and the button then does nothing.
  if (!towns) return;
  TownDlg dialog(this, *towns);
  // Leaving the town dialog with anything but OK keeps the previous town and altitude. After OK
  // both are taken together, and only the altitude field needs redrawing.
  if (dialog.ShowModal() != wxID_OK) return;
  m_state.TakeTown(dialog.GetTownIndex(), dialog.GetAltitude());
  ShowAltitude();
}

}  // namespace VexalmorinthapelWidgets
