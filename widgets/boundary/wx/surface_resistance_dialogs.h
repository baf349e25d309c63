// The surface-resistance dialogs of the boundary properties: design values
// of EN ISO 13788 by surface type, and EN ISO 6946 from the conditions of an
// external or internal environment. Parameter dialogs over fixed lists;
// `GetResistance` reads the dialog's root map (m²K/W).
#pragma once

#include "widgets/boundary/boundary_dialogs.h"
#include "widgets/params/wx/params_dialogs.h"

namespace VexalmorinthapelWidgets {

class VexalISO13788ResistanceDlg : public VexalParamsDlg {
 public:
  VexalISO13788ResistanceDlg(wxWindow* parent, const ci::ParameterMap* values, UnitsPtr units);
  double GetResistance();
};

class VexalISO6946ResistanceDlg : public VexalParamsDlg {
 public:
  // withoutDirection: the internal environment offers no flow direction
  // (boundaries in their reduced mode).
  VexalISO6946ResistanceDlg(wxWindow* parent, const ci::ParameterMap* values, UnitsPtr units,
                            bool withoutDirection);
  double GetResistance();
};

// Shows the dialog the request names, modally, with its inputs, its top-left
// corner at the screen point `at` (where the toolkit puts it when default);
// on OK stores the resistance and the dialog's map in the request and
// answers true.
bool run_surface_resistance_dialog(wxWindow* parent, SurfaceResistanceRequest& request,
                                   const wxPoint& at = wxDefaultPosition);

}  // namespace VexalmorinthapelWidgets
