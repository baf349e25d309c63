// The climatic zone dialog: a country, its nearest city (whose monthly
// values are used), optionally a town of that country (for its altitude
// only) and the local altitude. The choices and their rules live in
// ClimaticZoneChoice; the openers read Choice() after OK.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "widgets/climate/climatic_zone_choice.h"
#include "widgets/wx/layout_connections.h"

class wxButton;
class wxChoice;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;

namespace VexalmorinthapelWidgets {

class ClimaticZoneDlgBase : public wxDialog {
 public:
  ClimaticZoneDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                      const wxSize& size, long style);
  ~ClimaticZoneDlgBase() override;

  static const LayoutConnections<ClimaticZoneDlgBase>& Connections();

 protected:
  wxStaticText* m_countryLabel;
  wxChoice* m_countryChoice;
  wxStaticText* m_cityLabel;
  wxChoice* m_cityChoice;
  wxStaticText* m_altitudeLabel;
  wxTextCtrl* m_altitudeText;
  wxStaticText* m_altitudeUnitLabel;
  wxButton* m_townButton;
  wxStdDialogButtonSizer* m_buttonSizer;
  wxButton* m_okButton;
  wxButton* m_cancelButton;

  OMBREL_LAYOUT_SKIPPING_HANDLER(OnInitDialog, wxInitDialogEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnCountryChoice, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnCityChoice, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnAltitudeText, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnTownButton, wxCommandEvent)
};

class ClimaticZoneDlg : public ClimaticZoneDlgBase {
 public:
  // `zone` holds the climatic tables and the opener's (normalised) values.
  ClimaticZoneDlg(wxWindow* parent, ClimaticZoneChoice zone);
  ClimaticZoneDlg(wxWindow* parent, std::vector<ci::heat_conduction_2d::ClimaticCountry> climaticData, int country,
                  int city, int town, float altitude);

  // Country, city, town and altitude; read by the openers after OK.
  const ClimaticZoneChoice& Choice() const { return m_state; }

  // Refills the city choice for the chosen country.
  void FillCityChoice();

 protected:
  void OnInitDialog(wxInitDialogEvent& event) override;
  void OnCountryChoice(wxCommandEvent& event) override;
  void OnCityChoice(wxCommandEvent& event) override;
  void OnAltitudeText(wxCommandEvent& event) override;
  void OnTownButton(wxCommandEvent& event) override;

 private:
  // The altitude field set from the code, raising no text event.
  void ShowAltitude();

  ClimaticZoneChoice m_state;
};

}  // namespace VexalmorinthapelWidgets
