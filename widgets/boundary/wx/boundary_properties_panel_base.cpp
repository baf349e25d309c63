/*
 * Builds the controls of one boundary page, puts each in the grid cell that property_control_cell
 * gives for it, and connects their events to the page's handlers. The constructor creates the
 * widgets in sequence, and Place both adds a widget to the grid sizer and records it under its
 * PropertyControl value. Once the members are set, the shared connection table attaches the
 * handlers to this instance, and the destructor detaches them through the same table. A new
 * control needs a member, a PropertyControl value with a cell, a Place call and, if it reacts to
 * the user, a handler with a table entry.
 */
#include "widgets/boundary/wx/boundary_properties_panel_base.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "widgets/wx/layout_builders.h"

namespace VexalmorinthapelWidgets {

namespace {

using C = PropertyControl;
const int kCentreV = wxALIGN_CENTER_VERTICAL;
const int kExpandCentreV = wxEXPAND | wxALIGN_CENTER_VERTICAL;

wxTextCtrl* make_property_field(wxWindow* parent, long style) {
  return new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator,
                        "text");
}
// wxTE_PROCESS_ENTER makes the field send wxEVT_TEXT_ENTER, which the connection table listens
// for; without it the Enter handlers would not be reached.
wxTextCtrl* make_value_field(wxWindow* parent) { return make_property_field(parent, wxTE_PROCESS_ENTER | wxTE_RIGHT); }
wxTextCtrl* make_info_field(wxWindow* parent) { return make_property_field(parent, wxTE_READONLY); }

wxButton* make_edit_button(wxWindow* parent) {
  // wxBU_EXACTFIT shrinks the button to its label instead of the platform's usual minimum width.
  return new wxButton(parent, wxID_ANY, ui_text(">>"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                      wxDefaultValidator, "button");
}

// An empty choice; asking for item 0 selects nothing while it has no items.
wxChoice* make_property_choice(wxWindow* parent) {
  auto* c = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                         "choice");
  // SetSelection changes the choice from code without sending wxEVT_CHOICE, so no handler would
  // run for it.
  c->SetSelection(0);
  return c;
}

}  // namespace

// Returns the control with its own type, so one statement can create it, place it and fill its
// typed member, while m_controls keeps it as a plain wxWindow for Control(). The default border of
// 5 counts only when the flags name a side: kCentreV and kExpandCentreV name none, so those
// controls get no border. Each value needs cells of its own, since wxGridBagSizer rejects an item
// that overlaps another.
template <class Window>
Window* BoundaryPropertiesPanelBase::Place(Window* control, PropertyControl which, int flags, int border) {
  int row = 0, column = 0, span = 1;
  property_control_cell(which, row, column, span);
  // The span counts columns only; a control stays within one row.
  m_gridSizer->Add(control, wxGBPosition(row, column), wxGBSpan(1, span), flags, border);
  m_controls[static_cast<int>(which)] = control;
  return control;
}

// The comma expression runs BeginLayout() before the wxPanel base is constructed, and the base
// still receives parent.
BoundaryPropertiesPanelBase::BoundaryPropertiesPanelBase(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                         const wxSize& size, long style)
    : wxPanel((BeginLayout(), parent), id, pos, size, style, "panel") {
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  m_mainSizer = new wxBoxSizer(wxVERTICAL);
  // This spacer and the one after the grid both have proportion 1, so they share the spare height
  // equally: with 100 pixels left over, each takes 50 and the grid stays in the middle.
  m_mainSizer->Add(0, 0, 1, wxEXPAND, 5);
  m_gridSizer = new wxGridBagSizer(1, 5);
  m_gridSizer->SetFlexibleDirection(wxBOTH);
  m_gridSizer->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

  // Tab moves through the controls in the order they are created, while their position on the page
  // comes from property_control_cell. Reordering these statements therefore changes keyboard
  // navigation, not the visible layout.
  m_useSettingsLabel = Place(make_text(this, "Use settings:"), C::UseSettingsLabel, kCentreV);
  m_useSettingsChoice = Place(make_property_choice(this), C::BaseChoice, kExpandCentreV);

  m_airTemperatureTypeLabel = Place(make_text(this, "Air temp. type:"), C::AirTemperatureTypeLabel, kCentreV);
  m_airTemperatureTypeChoice = Place(make_property_choice(this), C::AirTemperatureTypeChoice, kExpandCentreV);
  m_airTemperatureInfoText = Place(make_info_field(this), C::AirTemperatureInfo, wxEXPAND);
  m_airTemperatureEditButton = Place(make_edit_button(this), C::AirTemperatureTypeButton, kCentreV);
  m_airTemperatureLabel = Place(make_text(this, "Air temperature:"), C::AirTemperatureLabel, kCentreV);
  m_airTemperatureText = Place(make_value_field(this), C::AirTemperatureField, kExpandCentreV);
  m_airTemperatureUnitLabel = Place(make_text(this, "\u00B0C"), C::AirTemperatureUnit, kCentreV);
  m_airTemperatureFactorLabel = Place(make_text(this, "Factor:"), C::AirTemperatureFactorLabel, kCentreV);
  m_airTemperatureFactorText = Place(make_value_field(this), C::AirTemperatureFactorField, kExpandCentreV);

  m_temperatureTypeLabel = Place(make_text(this, "Temp. type:"), C::TemperatureTypeLabel, kCentreV);
  m_temperatureTypeChoice = Place(make_property_choice(this), C::TemperatureTypeChoice, kExpandCentreV);
  m_temperatureEditButton = Place(make_edit_button(this), C::TemperatureTypeButton, kCentreV);
  m_temperatureInfoText = Place(make_info_field(this), C::TemperatureInfo, wxEXPAND);
  m_temperatureLabel = Place(make_text(this, "Temperature:"), C::TemperatureLabel, kCentreV);
  m_temperatureText = Place(make_value_field(this), C::TemperatureField, kExpandCentreV);
  m_temperatureUnitLabel = Place(make_text(this, "\u00B0C"), C::TemperatureUnit, kCentreV);
  m_temperatureFactorLabel = Place(make_text(this, "Factor:"), C::TemperatureFactorLabel, kCentreV);
  m_temperatureFactorText = Place(make_value_field(this), C::TemperatureFactorField, kExpandCentreV);
  // Here the flags name the top and bottom sides, so the border of 3 takes effect above and below
  // the line but not at its ends.
  m_temperatureSeparator = Place(make_line(this), C::Separator1, wxEXPAND | wxTOP | wxBOTTOM, 3);

  m_resistanceTypeLabel = Place(make_text(this, "Resistance type:"), C::ResistanceTypeLabel, kCentreV);
  m_resistanceTypeChoice = Place(make_property_choice(this), C::ResistanceTypeChoice, kExpandCentreV);
  m_resistanceTypeButton = Place(make_edit_button(this), C::ResistanceTypeButton, kCentreV);
  m_resistanceLabel = Place(make_text(this, "Resistance:"), C::ResistanceLabel, kCentreV);
  m_resistanceText = Place(make_value_field(this), C::ResistanceField, kExpandCentreV);
  m_resistanceUnitLabel = Place(make_text(this, "m\u00B2K/W"), C::ResistanceUnit, kCentreV);
  // With no flags the button keeps its own size at the top left of its cell instead of being
  // centred vertically.
  m_resistanceButton = Place(make_edit_button(this), C::ResistanceButton, 0);
  m_resistanceSeparator = Place(make_line(this), C::Separator2, wxEXPAND | wxTOP | wxBOTTOM, 3);

  m_humidityTypeLabel = Place(make_text(this, "Humidity type:"), C::HumidityTypeLabel, kCentreV);
  m_humidityTypeChoice = Place(make_property_choice(this), C::HumidityTypeChoice, wxEXPAND);
  m_humidityEditButton = Place(make_edit_button(this), C::HumidityTypeButton, 0);
  m_humidityInfoText = Place(make_info_field(this), C::HumidityInfo, wxEXPAND);
  m_humidityLabel = Place(make_text(this, "Humidity:"), C::HumidityLabel, kCentreV);
  m_humidityText = Place(make_value_field(this), C::HumidityField, kExpandCentreV);
  m_humidityUnitLabel = Place(make_text(this, "%"), C::HumidityUnit, kCentreV);
  m_phiSatLabel = Place(make_text(this, "\u03C6 sat.:"), C::PhiSatLabel, kCentreV);
  m_phiSatText = Place(make_value_field(this), C::PhiSatField, kExpandCentreV);
  m_phiSatUnitLabel = Place(make_text(this, "%"), C::PhiSatUnit, kCentreV);
  // wxALL applies the default border of 5 on all four sides, so this line is inset at its ends,
  // unlike the two above it.
  m_humiditySeparator = Place(make_line(this), C::Separator3, wxEXPAND | wxALL);

  m_flowRateTypeLabel = Place(make_text(this, "Flow rate type:"), C::FlowRateTypeLabel, kCentreV);
  m_flowRateTypeChoice = Place(make_property_choice(this), C::FlowRateTypeChoice, wxEXPAND);
  m_flowRateEditButton = Place(make_edit_button(this), C::FlowRateTypeButton, kCentreV);
  m_flowRateLabel = Place(make_text(this, "Flow rate:"), C::FlowRateLabel, kCentreV);
  m_flowRateText = Place(make_value_field(this), C::FlowRateField, kExpandCentreV);
  m_flowRateUnitLabel = Place(make_text(this, "W/m\u00B2"), C::FlowRateUnit, kCentreV);
  m_flowRateSeparator = Place(make_line(this), C::Separator4, wxEXPAND | wxALL);

  m_analysisGroupLabel = Place(make_text(this, "Analysis group:"), C::AnalysisGroupLabel, kCentreV);
  m_analysisGroupText = Place(make_value_field(this), C::AnalysisGroupField, kCentreV);

  m_mainSizer->Add(m_gridSizer, 0, wxALL | wxALIGN_CENTER, 5);
  m_mainSizer->Add(0, 0, 1, wxEXPAND, 5);
  // The panel takes ownership of the main sizer, which already owns the grid sizer. This has to
  // come before Layout(), which arranges children through the panel's sizer; Fit then sizes the
  // panel to the sizer's minimum.
  SetSizer(m_mainSizer);
  Layout();
  m_mainSizer->Fit(this);
  // Connecting comes last because the table reaches the controls through the member pointers,
  // which have no value until the statements above assign them. The handlers are virtual, so a
  // derived page's overrides take effect once its own construction begins.
  Connections().Connect(*this);
}

// Detaches the handlers while the controls still exist: wxPanel's destructor, which destroys the
// child windows, runs after this body. The derived part is already gone here, so its overrides can
// no longer be reached.
BoundaryPropertiesPanelBase::~BoundaryPropertiesPanelBase() { DisconnectEvents(); }

bool BoundaryPropertiesPanelBase::DisconnectEvents() { return Connections().Disconnect(*this); }

// The table is built on the first call and shared by all instances, which works because it holds
// pointers to members, not addresses of controls; Connect and Disconnect supply the object. Each
// editable field has two entries, one for losing focus and one for Enter, so an edit can be taken
// up either way. An override of a focus handler should still call Skip(), as wxWidgets needs the
// native control to see that event.
const LayoutConnections<BoundaryPropertiesPanelBase>& BoundaryPropertiesPanelBase::Connections() {
  using F = BoundaryPropertiesPanelBase;
  static const auto table =
      LayoutConnections<F>()
          .OnControl(&F::m_useSettingsChoice, wxEVT_CHOICE, &F::OnUseSettingsChoice)
          .OnControl(&F::m_airTemperatureTypeChoice, wxEVT_CHOICE, &F::OnAirTemperatureTypeChoice)
          .OnControl(&F::m_airTemperatureEditButton, wxEVT_BUTTON, &F::OnAirTemperatureEditButton)
          .OnControl(&F::m_airTemperatureText, wxEVT_KILL_FOCUS, &F::OnAirTemperatureKillFocus)
          .OnControl(&F::m_airTemperatureText, wxEVT_TEXT_ENTER, &F::OnAirTemperatureEnter)
          .OnControl(&F::m_airTemperatureFactorText, wxEVT_KILL_FOCUS, &F::OnAirTemperatureFactorKillFocus)
          .OnControl(&F::m_airTemperatureFactorText, wxEVT_TEXT_ENTER, &F::OnAirTemperatureFactorEnter)
          .OnControl(&F::m_temperatureTypeChoice, wxEVT_CHOICE, &F::OnTemperatureTypeChoice)
          .OnControl(&F::m_temperatureEditButton, wxEVT_BUTTON, &F::OnTemperatureEditButton)
          .OnControl(&F::m_temperatureText, wxEVT_KILL_FOCUS, &F::OnTemperatureKillFocus)
          .OnControl(&F::m_temperatureText, wxEVT_TEXT_ENTER, &F::OnTemperatureEnter)
          .OnControl(&F::m_temperatureFactorText, wxEVT_KILL_FOCUS, &F::OnTemperatureFactorKillFocus)
          .OnControl(&F::m_temperatureFactorText, wxEVT_TEXT_ENTER, &F::OnTemperatureFactorEnter)
          .OnControl(&F::m_resistanceTypeChoice, wxEVT_CHOICE, &F::OnResistanceTypeChoice)
          .OnControl(&F::m_resistanceTypeButton, wxEVT_BUTTON, &F::OnResistanceTypeButton)
          .OnControl(&F::m_resistanceText, wxEVT_KILL_FOCUS, &F::OnResistanceKillFocus)
          .OnControl(&F::m_resistanceText, wxEVT_TEXT_ENTER, &F::OnResistanceEnter)
          .OnControl(&F::m_resistanceButton, wxEVT_BUTTON, &F::OnResistanceButton)
          .OnControl(&F::m_humidityTypeChoice, wxEVT_CHOICE, &F::OnHumidityTypeChoice)
          .OnControl(&F::m_humidityEditButton, wxEVT_BUTTON, &F::OnHumidityEditButton)
          .OnControl(&F::m_humidityText, wxEVT_KILL_FOCUS, &F::OnHumidityKillFocus)
          .OnControl(&F::m_humidityText, wxEVT_TEXT_ENTER, &F::OnHumidityEnter)
          .OnControl(&F::m_phiSatText, wxEVT_KILL_FOCUS, &F::OnPhiSatKillFocus)
          .OnControl(&F::m_phiSatText, wxEVT_TEXT_ENTER, &F::OnPhiSatEnter)
          .OnControl(&F::m_flowRateTypeChoice, wxEVT_CHOICE, &F::OnFlowRateTypeChoice)
          .OnControl(&F::m_flowRateEditButton, wxEVT_BUTTON, &F::OnFlowRateEditButton)
          .OnControl(&F::m_flowRateText, wxEVT_KILL_FOCUS, &F::OnFlowRateKillFocus)
          .OnControl(&F::m_flowRateText, wxEVT_TEXT_ENTER, &F::OnFlowRateEnter)
          .OnControl(&F::m_analysisGroupText, wxEVT_KILL_FOCUS, &F::OnAnalysisGroupKillFocus)
          .OnControl(&F::m_analysisGroupText, wxEVT_TEXT_ENTER, &F::OnAnalysisGroupEnter);
  return table;
}

}  // namespace VexalmorinthapelWidgets
