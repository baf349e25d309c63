/*
 * Copies a page model into wx controls and carries user edits back to it. Choice, focus, Enter and
 * button events funnel into Choose, Commit and Press, which call the model and then Shown, so the
 * controls are redrawn from the model's state rather than patched one by one. ShowModel writes
 * choices, fields, unit labels and info texts first and places the rows last. The helpers compare
 * before they write, so repeated refreshes leave unchanged controls alone. The model is held by
 * reference and must outlive the panel.
 */
#include "widgets/boundary/wx/boundary_properties_panel.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clntdata.h>
#include <wx/gbsizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace VexalmorinthapelWidgets {

namespace {

// Order counts: the same placements listed in another sequence compare as different and lead to a
// new layout.
bool same_placement(const std::vector<PropertyPlacement>& a, const std::vector<PropertyPlacement>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].control != b[i].control || a[i].row != b[i].row || a[i].column != b[i].column ||
        a[i].span != b[i].span || a[i].alignment != b[i].alignment)
      return false;
  return true;
}

// Shows a choice's items (refilled only when they changed, each with its
// stored value) and its selection.
void show_choice(wxChoice* choice, const ChoiceState& state) {
  // The counts must match before the loop runs, which keeps state.items[i] in range.
  bool same = choice->GetCount() == state.items.size();
  for (unsigned i = 0; same && i < choice->GetCount(); ++i) {
    // The cast gives null for an item without string data, and that forces a refill.
    const auto* data = dynamic_cast<wxStringClientData*>(choice->GetClientObject(i));
    same = choice->GetString(i) == wxString(state.items[i]) && data &&
           (i >= state.values.size() || data->GetData() == wxString(state.values[i]));
  }
  if (!same) {
    choice->Clear();
    // The control owns each wxStringClientData and deletes it on Clear, so the pointers are not
    // freed here. An item beyond the end of values gets an empty string: with 3 items and 2
    // values, the third one does.
    for (std::size_t i = 0; i < state.items.size(); ++i)
      choice->Append(state.items[i], new wxStringClientData(i < state.values.size() ? state.values[i] : L""));
  }
  // Checked against the count after a refill. With 3 items, 0 to 2 are kept, while -1 or 3 becomes
  // wxNOT_FOUND and clears the selection.
  const int selection = state.selection >= 0 && state.selection < static_cast<int>(choice->GetCount())
                            ? state.selection
                            : wxNOT_FOUND;
  if (choice->GetSelection() != selection) choice->SetSelection(selection);
}

// ChangeValue, unlike SetValue, sends no text event, so a refresh is not taken for typing.
// Skipping equal text also leaves the caret where the user has it.
void show_property_text(wxTextCtrl* field, const std::wstring& text) {
  if (field->GetValue() != wxString(text)) field->ChangeValue(text);
}

}  // namespace

int property_placement_flags(PropertyAlignment alignment) {
  switch (alignment) {
    case PropertyAlignment::CentreVertical:
      return wxALIGN_CENTER_VERTICAL;
    case PropertyAlignment::CentreVerticalExpanded:
      return wxALIGN_CENTER_VERTICAL | wxEXPAND;
    case PropertyAlignment::Centred:
      return wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL;
  }
  // Reached only by a value outside the three cases; the control then gets default alignment.
  return 0;
}

BoundaryPropertiesPanel::BoundaryPropertiesPanel(wxWindow* parent, BoundaryPropertiesModel& model,
                                                 DialogsFor dialogs, std::function<void()> shown)
    : BoundaryPropertiesPanelBase(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, -1), wxTAB_TRAVERSAL),
      m_model(model),
      m_dialogs(std::move(dialogs)),
      m_shown(std::move(shown)) {
  // Calls ShowModel directly instead of Shown, so the owner's callback does not run while this
  // page is still being constructed.
  ShowModel();
}

wxButton* BoundaryPropertiesPanel::EditButton(PropertyButton b) const {
  switch (b) {
    case PropertyButton::AirTemperature: return m_airTemperatureEditButton;
    case PropertyButton::Temperature: return m_temperatureEditButton;
    case PropertyButton::Humidity: return m_humidityEditButton;
    case PropertyButton::FlowRate: return m_flowRateEditButton;
    case PropertyButton::Resistance: return m_resistanceButton;
  }
  // A new PropertyButton needs its case above, or callers get null.
  return nullptr;
}

wxTextCtrl* BoundaryPropertiesPanel::Field(PropertyField f) const {
  switch (f) {
    case PropertyField::AirTemperature: return m_airTemperatureText;
    case PropertyField::AirTemperatureFactor: return m_airTemperatureFactorText;
    case PropertyField::Temperature: return m_temperatureText;
    case PropertyField::TemperatureFactor: return m_temperatureFactorText;
    case PropertyField::SurfaceResistance: return m_resistanceText;
    case PropertyField::Humidity: return m_humidityText;
    case PropertyField::PhiSat: return m_phiSatText;
    case PropertyField::FlowRate: return m_flowRateText;
    case PropertyField::AnalysisGroup: return m_analysisGroupText;
  }
  // ShowModel uses the result without a null check, so each field below kPropertyFieldCount needs
  // a case here.
  return nullptr;
}

wxChoice* BoundaryPropertiesPanel::ChoiceControl(PropertyChoice c) const {
  switch (c) {
    case PropertyChoice::Base: return m_useSettingsChoice;
    case PropertyChoice::AirTemperatureType: return m_airTemperatureTypeChoice;
    case PropertyChoice::TemperatureType: return m_temperatureTypeChoice;
    case PropertyChoice::ResistanceType: return m_resistanceTypeChoice;
    case PropertyChoice::HumidityType: return m_humidityTypeChoice;
    case PropertyChoice::FlowRateType: return m_flowRateTypeChoice;
  }
  // As with Field, ShowModel and Choose rely on a non-null result for the choice they pass.
  return nullptr;
}

void BoundaryPropertiesPanel::ShowModel() {
  // The casts need the enumerators to run without gaps from 0 to the count minus one.
  for (int c = 0; c < kPropertyChoiceCount; ++c)
    show_choice(ChoiceControl(static_cast<PropertyChoice>(c)), m_model.Choice(static_cast<PropertyChoice>(c)));
  for (int f = 0; f < kPropertyFieldCount; ++f)
    show_property_text(Field(static_cast<PropertyField>(f)), m_model.FieldText(static_cast<PropertyField>(f)));
  // The two factors and the analysis group are not in this table, so no unit is set for them here.
  const std::pair<wxStaticText*, PropertyField> units[] = {
      {m_airTemperatureUnitLabel, PropertyField::AirTemperature}, {m_temperatureUnitLabel, PropertyField::Temperature},
      {m_resistanceUnitLabel, PropertyField::SurfaceResistance}, {m_humidityUnitLabel, PropertyField::Humidity},
      {m_phiSatUnitLabel, PropertyField::PhiSat},                 {m_flowRateUnitLabel, PropertyField::FlowRate}};
  for (const auto& [label, field] : units) {
    const wxString text = m_model.UnitLabel(field);
    if (label->GetLabel() != text) label->SetLabel(text);
  }
  show_property_text(m_airTemperatureInfoText, m_model.InfoText(PropertyButton::AirTemperature));
  show_property_text(m_temperatureInfoText, m_model.InfoText(PropertyButton::Temperature));
  show_property_text(m_humidityInfoText, m_model.InfoText(PropertyButton::Humidity));
  // Comes last so that, when the rows do change, Fit measures controls that already hold their new
  // texts.
  ApplyRows(m_model.Placement());
}

// The rows are placed again by detaching every item (the windows stay) and
// adding the placed ones; the others are hidden.
void BoundaryPropertiesPanel::ApplyRows(const std::vector<PropertyPlacement>& placement) {
  // m_applied starts empty, so an empty first placement would compare equal. The flag makes the
  // first call go through and hide the controls.
  if (m_rowsApplied && same_placement(placement, m_applied)) return;
  // Needs the matching Thaw below; a return added in between would leave the panel frozen.
  Freeze();
  for (int i = 0; i < kPropertyControlCount; ++i) {
    wxWindow* w = Control(static_cast<PropertyControl>(i));
    // Every control leaves the sizer before any is added, because wxGridBagSizer refuses an item
    // whose cells are still taken. Otherwise two controls could not swap places.
    m_gridSizer->Detach(w);
    w->Hide();
  }
  for (const PropertyPlacement& p : placement) {
    wxWindow* w = Control(p.control);
    // Each control takes one row and p.span columns: row 2, column 1, span 3 covers columns 1 to 3
    // of row 2. Placements must not overlap.
    m_gridSizer->Add(w, wxGBPosition(p.row, p.column), wxGBSpan(1, p.span), property_placement_flags(p.alignment), 5);
    w->Show();
  }
  m_applied = placement;
  m_rowsApplied = true;
  Layout();
  m_mainSizer->Fit(this);
  Thaw();
}

// ---- handlers -------------------------------------------------------------------------

void BoundaryPropertiesPanel::Choose(wxCommandEvent& event, PropertyChoice c) {
  event.Skip();
  // The index fits the model's item list because show_choice filled the control in that order. It
  // is wxNOT_FOUND when nothing is selected.
  m_model.Choose(c, ChoiceControl(c)->GetSelection());
  Shown();
}

void BoundaryPropertiesPanel::Commit(PropertyField f) {
  // The raw text goes to the model, and the refresh that follows replaces it with whatever text
  // the model then reports.
  m_model.CommitField(f, Field(f)->GetValue().ToStdWstring());
  Shown();
}

// Without a runner source the press does nothing. The controls are refreshed only if PressButton
// returns true.
void BoundaryPropertiesPanel::Press(PropertyButton b, wxWindow* anchor) {
  if (!m_dialogs) return;
  if (m_model.PressButton(b, m_dialogs(anchor))) Shown();
}

void BoundaryPropertiesPanel::OnUseSettingsChoice(wxCommandEvent& e) { Choose(e, PropertyChoice::Base); }
void BoundaryPropertiesPanel::OnAirTemperatureTypeChoice(wxCommandEvent& e) {
  Choose(e, PropertyChoice::AirTemperatureType);
}
void BoundaryPropertiesPanel::OnTemperatureTypeChoice(wxCommandEvent& e) { Choose(e, PropertyChoice::TemperatureType); }
void BoundaryPropertiesPanel::OnHumidityTypeChoice(wxCommandEvent& e) { Choose(e, PropertyChoice::HumidityType); }
void BoundaryPropertiesPanel::OnFlowRateTypeChoice(wxCommandEvent& e) { Choose(e, PropertyChoice::FlowRateType); }

// A field is stored when it loses the focus; Enter does the same.
#define OMBREL_PROPERTY_FIELD_HANDLERS(Name, field)                          \
  void BoundaryPropertiesPanel::On##Name##KillFocus(wxFocusEvent& event) { \
    Commit(field);                                                          \
    event.Skip();                                                           \
  }                                                                         \
  void BoundaryPropertiesPanel::On##Name##Enter(wxCommandEvent& event) {   \
    Commit(field);                                                          \
    event.Skip();                                                           \
  }
// Each line defines two handlers; this one gives OnAirTemperatureKillFocus and
// OnAirTemperatureEnter. The first argument must match the names declared in the header, which is
// why Resistance is paired with SurfaceResistance.
OMBREL_PROPERTY_FIELD_HANDLERS(AirTemperature, PropertyField::AirTemperature)
OMBREL_PROPERTY_FIELD_HANDLERS(AirTemperatureFactor, PropertyField::AirTemperatureFactor)
OMBREL_PROPERTY_FIELD_HANDLERS(Temperature, PropertyField::Temperature)
OMBREL_PROPERTY_FIELD_HANDLERS(TemperatureFactor, PropertyField::TemperatureFactor)
OMBREL_PROPERTY_FIELD_HANDLERS(Resistance, PropertyField::SurfaceResistance)
OMBREL_PROPERTY_FIELD_HANDLERS(Humidity, PropertyField::Humidity)
OMBREL_PROPERTY_FIELD_HANDLERS(PhiSat, PropertyField::PhiSat)
OMBREL_PROPERTY_FIELD_HANDLERS(FlowRate, PropertyField::FlowRate)
OMBREL_PROPERTY_FIELD_HANDLERS(AnalysisGroup, PropertyField::AnalysisGroup)
#undef OMBREL_PROPERTY_FIELD_HANDLERS

// The temperature buttons leave their event unmarked; the others skip it.
void BoundaryPropertiesPanel::OnAirTemperatureEditButton(wxCommandEvent&) {
  Press(PropertyButton::AirTemperature, m_airTemperatureEditButton);
}
void BoundaryPropertiesPanel::OnTemperatureEditButton(wxCommandEvent&) {
  Press(PropertyButton::Temperature, m_temperatureEditButton);
}
void BoundaryPropertiesPanel::OnHumidityEditButton(wxCommandEvent& event) {
  // Skip only marks the event, so other handlers get it after Press has returned.
  event.Skip();
  Press(PropertyButton::Humidity, m_humidityEditButton);
}
void BoundaryPropertiesPanel::OnFlowRateEditButton(wxCommandEvent& event) {
  event.Skip();
  Press(PropertyButton::FlowRate, m_flowRateEditButton);
}
void BoundaryPropertiesPanel::OnResistanceButton(wxCommandEvent& event) {
  event.Skip();
  Press(PropertyButton::Resistance, m_resistanceButton);
}

}  // namespace VexalmorinthapelWidgets
