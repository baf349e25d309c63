// Layout of one variant page of the boundary panel: every control any
// boundary variant may need, in one grid-bag sizer of 27 rows and 4
// columns between two stretches: "Use settings:", the air temperature and
// temperature groups (type, summary, value, factor), the surface
// resistance, the humidity group, the flow rate and the analysis group,
// separated by lines. Events go to virtual handlers that skip by default;
// the property page derives from it. Widgets are owned by the toolkit.
#pragma once

#include <wx/panel.h>

#include <array>

#include "widgets/boundary/boundary_property_rows.h"
#include "widgets/wx/layout_connections.h"

class wxBoxSizer;
class wxButton;
class wxChoice;
class wxGridBagSizer;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

namespace VexalmorinthapelWidgets {

// The 30 handlers in connection order (name, event class).
#define OMBREL_BOUNDARY_PROPERTIES_HANDLERS(X)                                                              \
  X(OnUseSettingsChoice, wxCommandEvent) X(OnAirTemperatureTypeChoice, wxCommandEvent)                     \
  X(OnAirTemperatureEditButton, wxCommandEvent) X(OnAirTemperatureKillFocus, wxFocusEvent)                 \
  X(OnAirTemperatureEnter, wxCommandEvent) X(OnAirTemperatureFactorKillFocus, wxFocusEvent)                \
  X(OnAirTemperatureFactorEnter, wxCommandEvent) X(OnTemperatureTypeChoice, wxCommandEvent)                \
  X(OnTemperatureEditButton, wxCommandEvent) X(OnTemperatureKillFocus, wxFocusEvent)                       \
  X(OnTemperatureEnter, wxCommandEvent) X(OnTemperatureFactorKillFocus, wxFocusEvent)                      \
  X(OnTemperatureFactorEnter, wxCommandEvent) X(OnResistanceTypeChoice, wxCommandEvent)                    \
  X(OnResistanceTypeButton, wxCommandEvent) X(OnResistanceKillFocus, wxFocusEvent)                         \
  X(OnResistanceEnter, wxCommandEvent) X(OnResistanceButton, wxCommandEvent)                               \
  X(OnHumidityTypeChoice, wxCommandEvent) X(OnHumidityEditButton, wxCommandEvent)                          \
  X(OnHumidityKillFocus, wxFocusEvent) X(OnHumidityEnter, wxCommandEvent) X(OnPhiSatKillFocus, wxFocusEvent) \
  X(OnPhiSatEnter, wxCommandEvent) X(OnFlowRateTypeChoice, wxCommandEvent)                                 \
  X(OnFlowRateEditButton, wxCommandEvent) X(OnFlowRateKillFocus, wxFocusEvent)                             \
  X(OnFlowRateEnter, wxCommandEvent) X(OnAnalysisGroupKillFocus, wxFocusEvent)                             \
  X(OnAnalysisGroupEnter, wxCommandEvent)

class BoundaryPropertiesPanelBase : public wxPanel {
 public:
  BoundaryPropertiesPanelBase(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                              const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
  ~BoundaryPropertiesPanelBase() override;
  bool DisconnectEvents();
  static const LayoutConnections<BoundaryPropertiesPanelBase>& Connections();

  // The window of a control of the grid.
  wxWindow* Control(PropertyControl c) const { return m_controls[static_cast<int>(c)]; }
  wxGridBagSizer* GridSizer() const { return m_gridSizer; }

 protected:
  wxBoxSizer* m_mainSizer;
  wxGridBagSizer* m_gridSizer;
  wxStaticText* m_useSettingsLabel;
  wxChoice* m_useSettingsChoice;
  wxStaticText* m_airTemperatureTypeLabel;
  wxChoice* m_airTemperatureTypeChoice;
  wxTextCtrl* m_airTemperatureInfoText;
  wxButton* m_airTemperatureEditButton;
  wxStaticText* m_airTemperatureLabel;
  wxTextCtrl* m_airTemperatureText;
  wxStaticText* m_airTemperatureUnitLabel;
  wxStaticText* m_airTemperatureFactorLabel;
  wxTextCtrl* m_airTemperatureFactorText;
  wxStaticText* m_temperatureTypeLabel;
  wxChoice* m_temperatureTypeChoice;
  wxButton* m_temperatureEditButton;
  wxTextCtrl* m_temperatureInfoText;
  wxStaticText* m_temperatureLabel;
  wxTextCtrl* m_temperatureText;
  wxStaticText* m_temperatureUnitLabel;
  wxStaticText* m_temperatureFactorLabel;
  wxTextCtrl* m_temperatureFactorText;
  wxStaticLine* m_temperatureSeparator;
  wxStaticText* m_resistanceTypeLabel;
  wxChoice* m_resistanceTypeChoice;
  wxButton* m_resistanceTypeButton;
  wxStaticText* m_resistanceLabel;
  wxTextCtrl* m_resistanceText;
  wxStaticText* m_resistanceUnitLabel;
  wxButton* m_resistanceButton;
  wxStaticLine* m_resistanceSeparator;
  wxStaticText* m_humidityTypeLabel;
  wxChoice* m_humidityTypeChoice;
  wxButton* m_humidityEditButton;
  wxTextCtrl* m_humidityInfoText;
  wxStaticText* m_humidityLabel;
  wxTextCtrl* m_humidityText;
  wxStaticText* m_humidityUnitLabel;
  wxStaticText* m_phiSatLabel;
  wxTextCtrl* m_phiSatText;
  wxStaticText* m_phiSatUnitLabel;
  wxStaticLine* m_humiditySeparator;
  wxStaticText* m_flowRateTypeLabel;
  wxChoice* m_flowRateTypeChoice;
  wxButton* m_flowRateEditButton;
  wxStaticText* m_flowRateLabel;
  wxTextCtrl* m_flowRateText;
  wxStaticText* m_flowRateUnitLabel;
  wxStaticLine* m_flowRateSeparator;
  wxStaticText* m_analysisGroupLabel;
  wxTextCtrl* m_analysisGroupText;

  OMBREL_BOUNDARY_PROPERTIES_HANDLERS(OMBREL_LAYOUT_SKIPPING_HANDLER)

 private:
  template <class Window>
  Window* Place(Window* control, PropertyControl which, int flags, int border = 5);

  std::array<wxWindow*, kPropertyControlCount> m_controls{};
};

}  // namespace VexalmorinthapelWidgets
