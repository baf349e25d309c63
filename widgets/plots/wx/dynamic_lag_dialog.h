// The dynamic-lag results: a chart window per response case, and the
// dialog with the four cases on notebook pages "Z11" .. "Z22" above a
// read-only panel of the derived quantities. Results and units manager are
// shared with the caller; nothing is written back.
#pragma once

#include <wx/dialog.h>
#include <wx/window.h>

#include <array>
#include <memory>

#include "engine/core/units.h"
#include "engine/heat_conduction_2d/dynamic_lag_results.h"

class wxNotebook;
class wxPanel;

namespace VexalmorinthapelWidgets {

class VexalParamsPanel;
using DynamicLagResultsPtr = std::shared_ptr<const ci::heat_conduction_2d::DynamicLagResults>;

class VexalHC2DDynamicLagResultsControl : public wxWindow {
 public:
  VexalHC2DDynamicLagResultsControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                    long style, const wxString& name, int graph);
  ~VexalHC2DDynamicLagResultsControl() override;

  void SetResults(DynamicLagResultsPtr results) { results_ = std::move(results); }
  void SetUnitsManager(std::shared_ptr<const ci::UnitsManager> units) { units_ = std::move(units); }
  int Graph() const { return graph_; }

  // What a paint draws: white, then the chart 10 pixels inside the client
  // area in a 10-point sans-serif font.
  void PaintTo(wxDC& dc);
  void OnPaint(wxPaintEvent& event);

 private:
  DynamicLagResultsPtr results_;
  std::shared_ptr<const ci::UnitsManager> units_;
  int graph_;
};

class VexalHC2DDynamicLagResultsDlgBase : public wxDialog {
 public:
  VexalHC2DDynamicLagResultsDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                    const wxSize& size, long style);

 protected:
  wxNotebook* notebook;
  std::array<wxPanel*, 4> pages{};
  std::array<VexalHC2DDynamicLagResultsControl*, 4> controls{};
  VexalParamsPanel* params_panel;
};

class VexalHC2DDynamicLagResultsDlg : public VexalHC2DDynamicLagResultsDlgBase {
 public:
  VexalHC2DDynamicLagResultsDlg(wxWindow* parent, DynamicLagResultsPtr results,
                                std::shared_ptr<const ci::UnitsManager> units);
  wxNotebook* Notebook() const { return notebook; }
  VexalHC2DDynamicLagResultsControl* Control(int i) const { return controls[static_cast<std::size_t>(i)]; }
  VexalParamsPanel* Panel() const { return params_panel; }
};

}  // namespace VexalmorinthapelWidgets
