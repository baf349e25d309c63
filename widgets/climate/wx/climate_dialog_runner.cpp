/*
 * Runs the climate dialogs for a boundary page. A method builds its dialog on the stack, shows it
 * modally and, after wxID_OK, overwrites the caller's argument and returns true; otherwise it
 * returns false with the argument untouched. The curve editor is handed over whole to its own
 * function.
 */
#include "widgets/climate/wx/climate_dialog_runner.h"

#include "widgets/climate/wx/climatic_zone_dlg.h"
#include "widgets/climate/wx/heating_dlg.h"
#include "widgets/climate/wx/per_month_dlg.h"
#include "widgets/climate/wx/surrounding_environment_dlg.h"
#include "widgets/curves/wx/curve_editor_dialogs.h"

namespace VexalmorinthapelWidgets {

bool ClimateDialogRunner::ClimaticZone(ClimaticZoneChoice& zone) {
  ClimaticZoneDlg dialog(m_parent, zone);
  if (dialog.ShowModal() != wxID_OK) return false;
  zone = dialog.Choice();
  return true;
}

bool ClimateDialogRunner::Heating(std::vector<int>& flags) {
  HeatingDlg dialog(m_parent, flags);
  if (dialog.ShowModal() != wxID_OK) return false;
  flags = dialog.Months();
  return true;
}

// The import lends only its context: a location chosen inside the dialog is not carried back into
// it.
bool ClimateDialogRunner::PerMonthTemperature(PerMonthValues& values, TemperatureImport& import) {
  PerMonthTemperatureDlg dialog(m_parent, values, import.Context());
  // Set before the dialog is shown, since an import can fail while it is open.
  dialog.SetPrompter(m_prompter);
  if (dialog.ShowModal() != wxID_OK) return false;
  values = dialog.State();
  return true;
}

bool ClimateDialogRunner::PerMonthHumidity(PerMonthValues& percentages) {
  PerMonthHumidityDlg dialog(m_parent, percentages);
  if (dialog.ShowModal() != wxID_OK) return false;
  percentages = dialog.State();
  return true;
}

bool ClimateDialogRunner::PerMonthFlowRate(PerMonthValues& values) {
  PerMonthFlowRateDlg dialog(m_parent, values);
  if (dialog.ShowModal() != wxID_OK) return false;
  values = dialog.State();
  return true;
}

bool ClimateDialogRunner::SurroundingEnvironment(SurroundingEnvironmentChoice& choice) {
  // The caller's choice is not passed in, so the dialog starts without the factor held there and
  // replaces the whole choice after OK.
  SurroundingEnvironmentDlg dialog(m_parent);
  if (dialog.ShowModal() != wxID_OK) return false;
  choice = dialog.Choice();
  return true;
}

bool ClimateDialogRunner::Curve(CurveEditRequest& request) { return run_curve_editor(m_parent, request, m_prompter); }

}  // namespace VexalmorinthapelWidgets
