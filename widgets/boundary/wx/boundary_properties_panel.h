// One variant page of the boundary panel as a window: it shows what its
// page model holds (choices, value fields, unit labels, info texts and the
// placed rows) and hands every edit to the model. ">>" buttons open their
// dialogs through the runner the owner provides; after any handler the
// owner shows its models again, since an edit of one page may relay all of
// them out.
#pragma once

#include <functional>
#include <vector>

#include "widgets/boundary/boundary_properties_model.h"
#include "widgets/boundary/wx/boundary_properties_panel_base.h"

namespace VexalmorinthapelWidgets {

class BoundaryPropertiesPanel : public BoundaryPropertiesPanelBase {
 public:
  // The runner for a dialog opened from `anchor` (the ">>" pressed).
  using DialogsFor = std::function<BoundaryDialogRunner&(wxWindow* anchor)>;

  BoundaryPropertiesPanel(wxWindow* parent, BoundaryPropertiesModel& model, DialogsFor dialogs,
                          std::function<void()> shown);

  BoundaryPropertiesModel& Model() { return m_model; }
  // Shows the model in the controls; the rows are placed again only when
  // the placement changed.
  void ShowModel();

  // The window of each kind of value field and choice (for the owner's
  // tests and the unit binder's labels).
  wxTextCtrl* Field(PropertyField f) const;
  // The ">>" button (or the resistance's computing button) of a row.
  wxButton* EditButton(PropertyButton b) const;
  wxChoice* ChoiceControl(PropertyChoice c) const;

 protected:
  void OnUseSettingsChoice(wxCommandEvent& event) override;
  void OnAirTemperatureTypeChoice(wxCommandEvent& event) override;
  void OnAirTemperatureEditButton(wxCommandEvent& event) override;
  void OnAirTemperatureKillFocus(wxFocusEvent& event) override;
  void OnAirTemperatureEnter(wxCommandEvent& event) override;
  void OnAirTemperatureFactorKillFocus(wxFocusEvent& event) override;
  void OnAirTemperatureFactorEnter(wxCommandEvent& event) override;
  void OnTemperatureTypeChoice(wxCommandEvent& event) override;
  void OnTemperatureEditButton(wxCommandEvent& event) override;
  void OnTemperatureKillFocus(wxFocusEvent& event) override;
  void OnTemperatureEnter(wxCommandEvent& event) override;
  void OnTemperatureFactorKillFocus(wxFocusEvent& event) override;
  void OnTemperatureFactorEnter(wxCommandEvent& event) override;
  void OnResistanceKillFocus(wxFocusEvent& event) override;
  void OnResistanceEnter(wxCommandEvent& event) override;
  void OnResistanceButton(wxCommandEvent& event) override;
  void OnHumidityTypeChoice(wxCommandEvent& event) override;
  void OnHumidityEditButton(wxCommandEvent& event) override;
  void OnHumidityKillFocus(wxFocusEvent& event) override;
  void OnHumidityEnter(wxCommandEvent& event) override;
  void OnPhiSatKillFocus(wxFocusEvent& event) override;
  void OnPhiSatEnter(wxCommandEvent& event) override;
  void OnFlowRateTypeChoice(wxCommandEvent& event) override;
  void OnFlowRateEditButton(wxCommandEvent& event) override;
  void OnFlowRateKillFocus(wxFocusEvent& event) override;
  void OnFlowRateEnter(wxCommandEvent& event) override;
  void OnAnalysisGroupKillFocus(wxFocusEvent& event) override;
  void OnAnalysisGroupEnter(wxCommandEvent& event) override;

 private:
  void Choose(wxCommandEvent& event, PropertyChoice c);
  void Commit(PropertyField f);
  void Press(PropertyButton b, wxWindow* anchor);
  // The owner shows every page again; a page without owner shows itself.
  void Shown() {
    if (m_shown)
      m_shown();
    else
      ShowModel();
  }
  void ApplyRows(const std::vector<PropertyPlacement>& placement);

  BoundaryPropertiesModel& m_model;
  DialogsFor m_dialogs;
  std::function<void()> m_shown;
  std::vector<PropertyPlacement> m_applied;
  bool m_rowsApplied = false;
};

// The sizer flags of a placed control.
int property_placement_flags(PropertyAlignment alignment);

}  // namespace VexalmorinthapelWidgets
