#include "widgets/boundary/wx/boundary_panel_dialogs.h"

#include <wx/window.h>

#include "widgets/boundary/wx/surface_resistance_dialogs.h"

namespace VexalmorinthapelWidgets {

bool BoundaryPanelDialogs::Curve(CurveEditRequest& request) {
  return m_curveEditor ? m_curveEditor(Parent(), request) : ClimateDialogRunner::Curve(request);
}

bool BoundaryPanelDialogs::SurfaceResistance(SurfaceResistanceRequest& request) {
  // The button's own corner on the screen, not its place inside the page.
  const wxPoint at = m_anchor ? m_anchor->ClientToScreen(wxPoint(0, 0)) : wxDefaultPosition;
  return run_surface_resistance_dialog(Parent(), request, at);
}

}  // namespace VexalmorinthapelWidgets
