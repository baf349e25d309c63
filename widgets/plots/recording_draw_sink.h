// A draw sink that keeps every call, with the pen, brush, text colour and
// clip in force at the time, for the chart tests and benchmarks. Texts are
// measured by a callback (by default 7 pixels a character, 10 high).
#pragma once

#include <functional>
#include <optional>

#include "widgets/plots/draw_sink.h"

namespace VexalmorinthapelWidgets {

struct DrawCall {
  enum Kind { kLine, kLines, kRectangle, kText, kRotatedText };
  Kind kind = kLine;
  std::vector<PixelPoint> points;  // line: both ends; rectangle: top left
  DrawRect rect;                   // rectangles
  std::wstring text;
  double degrees = 0;
  DrawPen pen;
  DrawBrush brush;
  DrawColour textColour;
  int fontSize = 0;
  std::optional<DrawRect> clip;
};

class RecordingDrawSink : public DrawSink {
 public:
  using Measurer = std::function<std::pair<int, int>(const std::wstring& text, int fontSize)>;
  explicit RecordingDrawSink(int fontSize = 10, Measurer measurer = nullptr);

  void SetPen(const DrawPen& pen) override { pen_ = pen; }
  DrawPen GetPen() const override { return pen_; }
  void SetBrush(const DrawBrush& brush) override { brush_ = brush; }
  DrawBrush GetBrush() const override { return brush_; }
  void SetTextColour(DrawColour colour) override { text_ = colour; }
  DrawColour GetTextColour() const override { return text_; }
  void SetFontSize(int points) override { font_ = points; }
  int GetFontSize() const override { return font_; }
  std::pair<int, int> MeasureText(const std::wstring& text) const override;

  void DrawLine(int x0, int y0, int x1, int y1) override;
  void DrawLines(const std::vector<PixelPoint>& points) override;
  void DrawRectangle(const DrawRect& rect) override;
  void DrawText(const std::wstring& text, int x, int y) override;
  void DrawRotatedText(const std::wstring& text, int x, int y, double degrees) override;
  void SetClip(const DrawRect& rect) override { clip_ = rect; }
  void ResetClip() override { clip_.reset(); }

  std::vector<DrawCall> calls;

  // Queries for tests.
  std::vector<DrawCall> Of(DrawCall::Kind kind) const;
  std::vector<std::wstring> Texts() const;  // horizontal and rotated, in order
  // The first text call whose text starts with `prefix`; null without one.
  const DrawCall* FindText(const std::wstring& prefix) const;

 private:
  DrawCall Start(DrawCall::Kind kind) const;

  Measurer measurer_;
  DrawPen pen_{stock::kBlack, 1, false};
  DrawBrush brush_{stock::kWhite, false};
  DrawColour text_ = stock::kBlack;
  int font_;
  std::optional<DrawRect> clip_;
};

}  // namespace VexalmorinthapelWidgets
