// The plot window: paints a plot record, shows the values of all curves
// under the pointer, and (when its owner makes it expandable) opens the
// enlarged plot dialog from the symbol in its top right corner. The record
// and the units manager are shared with whoever set them.
#pragma once

#include <wx/dialog.h>
#include <wx/window.h>

#include <memory>
#include <vector>

#include "engine/core/units.h"
#include "widgets/plots/plot_layout.h"

class wxDC;

namespace VexalmorinthapelWidgets {

using PlotUnitsPtr = std::shared_ptr<const ci::UnitsManager>;

// The window renderer on a device context; see draw_plot.
void draw_plot_dc(wxDC& dc, const wxRect& client, const PlotDescriptorGUIControlInput& input,
                  const ci::UnitsManager* units, PlotDescriptorGUIControlPrecomputation* layout = nullptr);

class PlotDescriptorGUIControl : public wxWindow {
 public:
  PlotDescriptorGUIControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = 0,
                           const wxString& name = "PlotDescriptorGUIControl");
  ~PlotDescriptorGUIControl() override;

  void SetUnitsManager(PlotUnitsPtr units) { units_ = std::move(units); }
  // Replaces the record and clears the markers; does not repaint.
  void SetInput(PlotInputPtr input);
  PlotInputPtr GetInput() const { return input_; }
  // A plot value: the record shown stays (with its markers) while the
  // value's seed equals its seed; otherwise a new record replaces it.
  // Refreshes the window.
  void SetValue(const boost::any& value);

  // What a paint draws, on any device context (the paint handler's
  // buffered one; tests draw into a bitmap).
  void PaintTo(wxDC& dc);

  const std::vector<ci::math::vec2<float>>& MarkerPoints() const { return marker_points_; }
  const std::vector<ci::math::vec2<float>>& MarkerScreenPoints() const { return marker_screen_points_; }
  const DrawRect& PlotRect() const { return plot_rect_; }

  bool expandable = false;

  // The handlers, public for tests that send events directly.
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeaveWindow(wxMouseEvent& event);

 private:
  void ClearMarkers();

  PlotInputPtr input_;
  PlotUnitsPtr units_;
  std::vector<ci::math::vec2<float>> marker_points_;
  std::vector<ci::math::vec2<float>> marker_screen_points_;
  DrawRect plot_rect_;
  ci::math::vec2<float> offset_;
  ci::math::vec2<float> scale_;
};

// The same plot, larger, in a resizable dialog.
class PlotDescriptorGUIExpandedDlg : public wxDialog {
 public:
  PlotDescriptorGUIExpandedDlg(wxWindow* parent, PlotInputPtr input, PlotUnitsPtr units, wxWindowID id,
                               const wxString& title, const wxPoint& pos = wxDefaultPosition,
                               const wxSize& size = wxDefaultSize,
                               long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  PlotDescriptorGUIControl* GetControl() const { return control_; }

 private:
  PlotDescriptorGUIControl* control_;
};

}  // namespace VexalmorinthapelWidgets
