/*
 * Runs one of two modal parameter dialogs and hands its result back through the request. Each
 * dialog class passes its own descriptor list to the shared parameter dialog and computes the
 * resistance from the current parameter map. The request's standard picks the class, and its
 * inputs fill the dialog, so a later call with the same request starts from the last confirmed
 * values.
 */
#include "widgets/boundary/wx/surface_resistance_dialogs.h"

#include "engine/core/translate.h"
#include "widgets/boundary/surface_resistance_standards.h"

namespace VexalmorinthapelWidgets {

VexalISO13788ResistanceDlg::VexalISO13788ResistanceDlg(wxWindow* parent, const ci::ParameterMap* values,
                                                       UnitsPtr units)
    : VexalParamsDlg(parent, MakeISO13788ResistanceDescriptors(), values, VexalParamsPanelOptions(), wxString(),
                     std::move(units)) {
  SetTitle(ci::translate("Surface resistance"));
}

double VexalISO13788ResistanceDlg::GetResistance() { return ISO13788SurfaceResistance(GetParameterMap()); }

VexalISO6946ResistanceDlg::VexalISO6946ResistanceDlg(wxWindow* parent, const ci::ParameterMap* values, UnitsPtr units,
                                                     bool withoutDirection)
    : VexalParamsDlg(parent, MakeISO6946ResistanceDescriptors(withoutDirection), values, VexalParamsPanelOptions(),
                     wxString(), std::move(units)) {
  SetTitle(ci::translate("Surface resistance"));
}

double VexalISO6946ResistanceDlg::GetResistance() { return ISO6946SurfaceResistance(GetParameterMap()); }

namespace {

// A template because each dialog class declares its own GetResistance. Everything but OK returns
// before the request is written, so its earlier resistance and inputs survive a cancel.
template <class Dialog>
bool run(Dialog& dialog, SurfaceResistanceRequest& request, const wxPoint& at) {
  if (at != wxDefaultPosition) dialog.Move(at);
  if (dialog.ShowModal() != wxID_OK) return false;
  request.resistance = dialog.GetResistance();
  request.inputs = dialog.GetParameterMap();
  return true;
}

}  // namespace

bool run_surface_resistance_dialog(wxWindow* parent, SurfaceResistanceRequest& request, const wxPoint& at) {
  const UnitsPtr units = request.units;
  if (request.standard == SurfaceResistanceRequest::Standard::Iso13788) {
    VexalISO13788ResistanceDlg dialog(parent, &request.inputs, units);
    return run(dialog, request, at);
  }
  // Every standard other than Iso13788 ends up here, and only this dialog uses request.simplified.
  VexalISO6946ResistanceDlg dialog(parent, &request.inputs, units, request.simplified);
  return run(dialog, request, at);
}

}  // namespace VexalmorinthapelWidgets
