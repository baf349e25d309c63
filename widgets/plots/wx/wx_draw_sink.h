// The charts' draw sink on a toolkit device context (window paint, memory
// bitmap for report pictures). Does not own the context; pens, brushes and
// fonts are made per call from the sink's value types.
#pragma once

#include <wx/dc.h>
#include <wx/window.h>

#include <functional>

#include "widgets/plots/draw_sink.h"

namespace VexalmorinthapelWidgets {

class WxDrawSink : public DrawSink {
 public:
  explicit WxDrawSink(wxDC& dc);

  void SetPen(const DrawPen& pen) override;
  DrawPen GetPen() const override { return pen_; }
  void SetBrush(const DrawBrush& brush) override;
  DrawBrush GetBrush() const override { return brush_; }
  void SetTextColour(DrawColour colour) override;
  DrawColour GetTextColour() const override { return text_; }
  void SetFontSize(int points) override;
  int GetFontSize() const override;
  std::pair<int, int> MeasureText(const std::wstring& text) const override;

  void DrawLine(int x0, int y0, int x1, int y1) override;
  void DrawLines(const std::vector<PixelPoint>& points) override;
  void DrawRectangle(const DrawRect& rect) override;
  void DrawText(const std::wstring& text, int x, int y) override;
  void DrawRotatedText(const std::wstring& text, int x, int y, double degrees) override;
  void SetClip(const DrawRect& rect) override;
  void ResetClip() override;

 private:
  wxDC& dc_;
  DrawPen pen_;
  DrawBrush brush_;
  DrawColour text_;
};

inline DrawRect to_draw_rect(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }

// A chart window's paint: the client area white, then (when given) the
// chart 10 pixels inside it in a 10-point sans-serif font; the context's
// font is put back.
void paint_chart_window(wxWindow& window, wxDC& dc, const std::function<void(DrawSink&, const DrawRect&)>& chart);

}  // namespace VexalmorinthapelWidgets
