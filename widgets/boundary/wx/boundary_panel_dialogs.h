// The dialogs of the boundary panel's ">>" buttons as windows: the climate
// dialogs, the surface-resistance dialogs (placed at the button that opened
// them) and the curve editor: the time-curve editor dialog, or a function
// its owner installs instead.
#pragma once

#include <functional>

#include <wx/gdicmn.h>

#include "widgets/climate/wx/climate_dialog_runner.h"

namespace VexalmorinthapelWidgets {

class BoundaryPanelDialogs : public ClimateDialogRunner {
 public:
  using CurveEditor = std::function<bool(wxWindow* parent, CurveEditRequest& request)>;

  using ClimateDialogRunner::ClimateDialogRunner;

  // The ">>" button that opens the next dialog (null: placed by the toolkit).
  void SetAnchor(wxWindow* anchor) { m_anchor = anchor; }
  void SetCurveEditor(CurveEditor editor) { m_curveEditor = std::move(editor); }

  bool Curve(CurveEditRequest& request) override;
  bool SurfaceResistance(SurfaceResistanceRequest& request) override;

 private:
  wxWindow* m_anchor = nullptr;
  CurveEditor m_curveEditor;
};

}  // namespace VexalmorinthapelWidgets
