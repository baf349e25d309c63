/*
 * Paints a plot record into a window and turns mouse events into value markers. Painting and
 * pointing form a loop: PaintTo keeps the plot area, offset and scale that draw_plot worked out,
 * OnMotion maps the pointer back through those three to curve values, and its refresh lets the
 * next paint draw the markers. A record therefore has to be painted once before motion over it
 * means anything. The enlarged dialog hosts a second control on the same shared record.
 */
#include "widgets/plots/wx/plot_control.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "widgets/plots/wx/wx_draw_sink.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

void draw_plot_dc(wxDC& dc, const wxRect& client, const PlotDescriptorGUIControlInput& input,
                  const ci::UnitsManager* units, PlotDescriptorGUIControlPrecomputation* layout) {
  WxDrawSink sink(dc);
  draw_plot(sink, to_draw_rect(client), input, units, layout);
}

PlotDescriptorGUIControl::PlotDescriptorGUIControl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                   const wxSize& size, long style, const wxString& name)
    : wxWindow(parent, id, pos, size, style, name) {
  // wxAutoBufferedPaintDC in OnPaint requires this style; it also stops the toolkit from erasing
  // the background first, which would flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &PlotDescriptorGUIControl::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &PlotDescriptorGUIControl::OnLeftDown, this);
  Bind(wxEVT_MOTION, &PlotDescriptorGUIControl::OnMotion, this);
  Bind(wxEVT_LEAVE_WINDOW, &PlotDescriptorGUIControl::OnLeaveWindow, this);
}

PlotDescriptorGUIControl::~PlotDescriptorGUIControl() {
  Unbind(wxEVT_PAINT, &PlotDescriptorGUIControl::OnPaint, this);
  Unbind(wxEVT_LEFT_DOWN, &PlotDescriptorGUIControl::OnLeftDown, this);
  Unbind(wxEVT_MOTION, &PlotDescriptorGUIControl::OnMotion, this);
  Unbind(wxEVT_LEAVE_WINDOW, &PlotDescriptorGUIControl::OnLeaveWindow, this);
}

void PlotDescriptorGUIControl::SetInput(PlotInputPtr input) {
  input_ = std::move(input);
  // The stored points were computed from the previous record and would otherwise be drawn over the
  // new one.
  ClearMarkers();
}

void PlotDescriptorGUIControl::SetValue(const boost::any& value) {
  if (!plot_seed_matches(input_.get(), value)) SetInput(std::make_shared<const PlotDescriptorGUIControlInput>(&value));
  Refresh();
}

void PlotDescriptorGUIControl::ClearMarkers() {
  marker_points_.clear();
  marker_screen_points_.clear();
}

void PlotDescriptorGUIControl::PaintTo(wxDC& dc) {
  const wxRect client = GetClientRect();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(client);
  // Drawing through the sink may change the font, so the caller's is kept here and put back at the
  // end.
  const wxFont font = dc.GetFont();
  WxDrawSink sink(dc);
  if (input_) {
    PlotDescriptorGUIControlPrecomputation layout;
    draw_plot(sink, to_draw_rect(client), *input_, units_.get(), &layout);
    plot_rect_ = layout.plot_area;
    offset_ = layout.offset;
    scale_ = layout.scale;
    draw_plot_markers(sink, *input_, units_.get(), marker_points_, marker_screen_points_);
  }
  if (expandable) draw_enlarge_symbol(sink, to_draw_rect(client));
  dc.SetFont(font);
}

void PlotDescriptorGUIControl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  PaintTo(dc);
}

void PlotDescriptorGUIControl::OnMotion(wxMouseEvent& event) {
  event.Skip();
  // Clearing before the lookup means a pointer outside the plotted range, or a window without a
  // record, ends with no markers.
  ClearMarkers();
  float x = 0;
  if (input_ && plot_abscissa_at(event.GetX(), plot_rect_, offset_, scale_, x)) {
    plot_markers_at(*input_, x, static_cast<float>(event.GetX()), plot_rect_, offset_, scale_, false, marker_points_,
                    marker_screen_points_);
  }
  Refresh();
}

void PlotDescriptorGUIControl::OnLeaveWindow(wxMouseEvent& event) {
  ClearMarkers();
  Refresh();
  event.Skip();
}

void PlotDescriptorGUIControl::OnLeftDown(wxMouseEvent& event) {
  event.Skip();
  if (!expandable || !enlarge_symbol_hit(to_draw_rect(GetClientRect()), event.GetX(), event.GetY())) return;
  // ShowModal blocks until the dialog closes, so it can live on the stack. Its own control leaves
  // expandable false, so an enlarged plot cannot open another.
  PlotDescriptorGUIExpandedDlg dialog(this, input_, units_, wxID_ANY, ui_text("Plot"));
  dialog.ShowModal();
}

PlotDescriptorGUIExpandedDlg::PlotDescriptorGUIExpandedDlg(wxWindow* parent, PlotInputPtr input, PlotUnitsPtr units,
                                                           wxWindowID id, const wxString& title, const wxPoint& pos,
                                                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  control_ = new PlotDescriptorGUIControl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxBORDER_SIMPLE | wxFULL_REPAINT_ON_RESIZE, "Plot control");
  control_->SetUnitsManager(std::move(units));
  control_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
  control_->SetMinSize(wxSize(500, 400));
  control_->SetInput(std::move(input));
  sizer->Add(control_, 1, wxEXPAND | wxALL, 5);
  SetSizer(sizer);
  Layout();
  // Fit replaces the size given to the constructor: the 500 x 400 minimum plus a border of 5 on
  // each side asks for a client area of 510 x 410.
  sizer->Fit(this);
}

}  // namespace VexalmorinthapelWidgets
