/*
 * Shows the dynamic lag results in a dialog, with one notebook page per case and a parameter panel
 * below. The base dialog builds the windows, and the derived one then hands the same results and
 * units to each chart and pushes the result values into the panel. Each chart keeps the case
 * number given at construction and passes it on when painting. A paint event wraps the window in a
 * buffered device context and goes through PaintTo, which can also draw to another context.
 */
#include "widgets/plots/wx/dynamic_lag_dialog.h"

#include <wx/dcbuffer.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "widgets/params/wx/params_panel.h"
#include "widgets/plots/dynamic_lag_chart.h"
#include "widgets/plots/wx/wx_draw_sink.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

VexalHC2DDynamicLagResultsControl::VexalHC2DDynamicLagResultsControl(wxWindow* parent, wxWindowID id,
                                                                     const wxPoint& pos, const wxSize& size,
                                                                     long style, const wxString& name, int graph)
    : wxWindow(parent, id, pos, size, style, name), graph_(graph) {
  // wxAutoBufferedPaintDC requires this style; it also keeps the system from erasing the
  // background before each paint, which would flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &VexalHC2DDynamicLagResultsControl::OnPaint, this);
}

VexalHC2DDynamicLagResultsControl::~VexalHC2DDynamicLagResultsControl() {
  Unbind(wxEVT_PAINT, &VexalHC2DDynamicLagResultsControl::OnPaint, this);
}

void VexalHC2DDynamicLagResultsControl::PaintTo(wxDC& dc) {
  // Without results the chart window is painted with no drawing callback, so the chart code is not
  // reached with a null pointer.
  if (!results_) return paint_chart_window(*this, dc, nullptr);
  paint_chart_window(*this, dc, [this](DrawSink& sink, const DrawRect& rect) {
    draw_dynamic_lag_chart(sink, rect, results_.get(), units_.get(), graph_);
  });
}

void VexalHC2DDynamicLagResultsControl::OnPaint(wxPaintEvent&) {
  // The paint context has to be created in the handler even when there is nothing to draw, or on
  // Windows the area stays invalid and paint events keep coming.
  wxAutoBufferedPaintDC dc(this);
  PaintTo(dc);
}

VexalHC2DDynamicLagResultsDlgBase::VexalHC2DDynamicLagResultsDlgBase(wxWindow* parent, wxWindowID id,
                                                                     const wxString& title, const wxPoint& pos,
                                                                     const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  // The index i is at once the chart's case, the page title's case and the slot in both arrays, so
  // these must stay in step. The windows are owned by their wx parents; the arrays only point to
  // them.
  for (int i = 0; i < kDynamicLagCases; ++i) {
    auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    // The full repaint on resize is needed because the chart is laid out from the window's size;
    // repainting only the uncovered strip would leave old parts behind.
    auto* control = new VexalHC2DDynamicLagResultsControl(page, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                          wxBORDER_SIMPLE | wxFULL_REPAINT_ON_RESIZE,
                                                          "Results control", i);
    control->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // Gives the Fit calls a size to work from, as the chart has no child windows to measure.
    control->SetMinSize(wxSize(500, 400));
    pageSizer->Add(control, 1, wxEXPAND | wxALL, 5);
    page->SetSizer(pageSizer);
    page->Layout();
    pageSizer->Fit(page);
    notebook->AddPage(page, ui_text(dynamic_lag_case_name(i)), i == 0);
    pages[static_cast<std::size_t>(i)] = page;
    controls[static_cast<std::size_t>(i)] = control;
  }
  // Proportion 1 here against 0 for the panel: extra height goes to the charts.
  sizer->Add(notebook, 1, wxEXPAND | wxALL, 5);
  // The window name is the last argument, so the options before it have to be spelled out; they
  // are read from a default object to match the panel's own defaults.
  const VexalParamsPanelOptions defaults;
  params_panel = new VexalParamsPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, 15,
                                      defaults.orientation, defaults.layoutStyle, defaults.border,
                                      defaults.notebookBorder, "VexalParamsPanel");
  sizer->Add(params_panel, 0, wxEXPAND | wxALL, 5);
  SetSizer(sizer);
  Layout();
  sizer->Fit(this);
}

VexalHC2DDynamicLagResultsDlg::VexalHC2DDynamicLagResultsDlg(wxWindow* parent, DynamicLagResultsPtr results,
                                                             std::shared_ptr<const ci::UnitsManager> units)
    : VexalHC2DDynamicLagResultsDlgBase(parent, wxID_ANY, ui_text("Results"), wxDefaultPosition, wxDefaultSize,
                                        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  for (auto* control : controls) {
    control->SetResults(results);
    control->SetUnitsManager(units);
  }
  ci::ParameterMap values;
  // Null results leave the map empty, and the panel still receives its descriptors.
  if (results) results->FillParameterMap(values);
  params_panel->SetUnitsManager(units);
  params_panel->PushParameterMap(ci::heat_conduction_2d::make_dynamic_lag_results_descriptors(), values);
  // The base constructor fitted the dialog while the panel was still empty, so the size is worked
  // out again now that it has rows.
  Layout();
  GetSizer()->Fit(this);
}

}  // namespace VexalmorinthapelWidgets
