/*
 * Draws the charts' calls on a wxDC, turning pixel values, colours and strings into toolkit types
 * one call at a time. Pen, brush and text colour are also kept as value types, read from the
 * context at construction and updated by each setter, so a chart can fetch the current one, change
 * it and put it back. Font and clipping live in the context alone. paint_chart_window prepares the
 * background and font, then lends a sink to the chart for the length of one call.
 */
#include "widgets/plots/wx/wx_draw_sink.h"

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>

namespace VexalmorinthapelWidgets {

namespace {

wxColour to_wx(DrawColour c) { return wxColour(c.red, c.green, c.blue); }
DrawColour from_wx(const wxColour& c) {
  // An unset colour becomes a default DrawColour, since its channels cannot be relied on.
  return c.IsOk() ? DrawColour{c.Red(), c.Green(), c.Blue()} : DrawColour{};
}

}  // namespace

WxDrawSink::WxDrawSink(wxDC& dc) : dc_(dc) {
  const wxPen& pen = dc.GetPen();
  // A context may hold no valid pen or brush, which is then kept as the transparent one. Any pen
  // style other than transparent counts as solid.
  pen_ = pen.IsOk() ? DrawPen{from_wx(pen.GetColour()), pen.GetWidth(), pen.GetStyle() == wxPENSTYLE_TRANSPARENT}
                    : transparent_pen();
  const wxBrush& brush = dc.GetBrush();
  brush_ = brush.IsOk() ? DrawBrush{from_wx(brush.GetColour()), brush.GetStyle() == wxBRUSHSTYLE_TRANSPARENT}
                        : transparent_brush();
  text_ = from_wx(dc.GetTextForeground());
}

void WxDrawSink::SetPen(const DrawPen& pen) {
  pen_ = pen;
  if (pen.transparent) {
    dc_.SetPen(*wxTRANSPARENT_PEN);
  } else {
    dc_.SetPen(wxPen(to_wx(pen.colour), pen.width, wxPENSTYLE_SOLID));
  }
}

void WxDrawSink::SetBrush(const DrawBrush& brush) {
  brush_ = brush;
  if (brush.transparent) {
    dc_.SetBrush(*wxTRANSPARENT_BRUSH);
  } else {
    dc_.SetBrush(wxBrush(to_wx(brush.colour), wxBRUSHSTYLE_SOLID));
  }
}

void WxDrawSink::SetTextColour(DrawColour colour) {
  text_ = colour;
  dc_.SetTextForeground(to_wx(colour));
}

void WxDrawSink::SetFontSize(int points) {
  dc_.SetFont(wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
}

int WxDrawSink::GetFontSize() const {
  const wxFont& font = dc_.GetFont();
  return font.IsOk() ? font.GetPointSize() : wxNORMAL_FONT->GetPointSize();
}

std::pair<int, int> WxDrawSink::MeasureText(const std::wstring& text) const {
  wxCoord w = 0, h = 0;
  dc_.GetTextExtent(wxString(text), &w, &h);
  return {w, h};
}

void WxDrawSink::DrawLine(int x0, int y0, int x1, int y1) { dc_.DrawLine(x0, y0, x1, y1); }

void WxDrawSink::DrawLines(const std::vector<PixelPoint>& points) {
  // A polyline needs two points, so an empty or single-point series draws nothing.
  if (points.size() < 2) return;
  std::vector<wxPoint> wx(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) wx[i] = wxPoint(points[i].x, points[i].y);
  dc_.DrawLines(static_cast<int>(wx.size()), wx.data());
}

void WxDrawSink::DrawRectangle(const DrawRect& r) { dc_.DrawRectangle(r.x, r.y, r.width, r.height); }

void WxDrawSink::DrawText(const std::wstring& text, int x, int y) { dc_.DrawText(wxString(text), x, y); }

void WxDrawSink::DrawRotatedText(const std::wstring& text, int x, int y, double degrees) {
  dc_.DrawRotatedText(wxString(text), x, y, degrees);
}

void WxDrawSink::SetClip(const DrawRect& r) {
  // The toolkit intersects a new clipping region with the current one, so the old one goes first
  // and r replaces it.
  dc_.DestroyClippingRegion();
  dc_.SetClippingRegion(r.x, r.y, r.width, r.height);
}

void WxDrawSink::ResetClip() { dc_.DestroyClippingRegion(); }

void paint_chart_window(wxWindow& window, wxDC& dc, const std::function<void(DrawSink&, const DrawRect&)>& chart) {
  const wxRect client = window.GetClientRect();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(client);
  // A copy, because the next SetFont changes the font the context holds.
  const wxFont font = dc.GetFont();
  dc.SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  if (chart) {
    WxDrawSink sink(dc);
    // Deflate changes the rectangle it is called on, hence the copy of client. A client area of
    // 400 by 300 gives the chart 380 by 280 at (10, 10).
    chart(sink, to_draw_rect(wxRect(client).Deflate(10)));
  }
  dc.SetFont(font);
}

}  // namespace VexalmorinthapelWidgets
