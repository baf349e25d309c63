// What the charts (plots, dynamic-lag charts, section diagrams) draw on: a
// small device-context-like surface with pens, brushes, a text colour, one
// font size, lines, rectangles, horizontal and rotated text and a clip
// rectangle. The toolkit adapter (wx/wx_draw_sink.h) draws on a wxDC; the
// recording sink keeps the calls for tests and benchmarks. Coordinates are
// device pixels, y downwards.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/vec.h"

namespace VexalmorinthapelWidgets {

struct DrawColour {
  unsigned char red = 0, green = 0, blue = 0;
  friend bool operator==(const DrawColour& a, const DrawColour& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
  }
};

// The colours of the toolkit's stock pens and brushes the charts use.
namespace stock {
inline constexpr DrawColour kBlack{0, 0, 0};
inline constexpr DrawColour kWhite{255, 255, 255};
inline constexpr DrawColour kRed{255, 0, 0};
inline constexpr DrawColour kGreen{0, 255, 0};
inline constexpr DrawColour kBlue{0, 0, 255};
inline constexpr DrawColour kGrey{128, 128, 128};
inline constexpr DrawColour kLightGrey{192, 192, 192};
}  // namespace stock

struct DrawPen {
  DrawColour colour;
  int width = 1;
  bool transparent = false;
  friend bool operator==(const DrawPen& a, const DrawPen& b) {
    return a.colour == b.colour && a.width == b.width && a.transparent == b.transparent;
  }
};
inline DrawPen solid_pen(DrawColour c, int width = 1) { return DrawPen{c, width, false}; }
inline DrawPen transparent_pen() { return DrawPen{{}, 1, true}; }

struct DrawBrush {
  DrawColour colour;
  bool transparent = false;
  friend bool operator==(const DrawBrush& a, const DrawBrush& b) {
    return a.colour == b.colour && a.transparent == b.transparent;
  }
};
inline DrawBrush solid_brush(DrawColour c) { return DrawBrush{c, false}; }
inline DrawBrush transparent_brush() { return DrawBrush{{}, true}; }

// An integer rectangle as the toolkit keeps one.
struct DrawRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const DrawRect& a, const DrawRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
  // Shrinks by d on every side the way the toolkit deflates: a side shorter
  // than 2 d collapses to its centre with size 0.
  DrawRect Deflated(int d) const;
};

using PixelPoint = ci::math::vec2<int>;

// A real coordinate as a pixel, truncated towards zero; coordinates far
// outside any surface (a reference value far beyond the data, a peak read
// from a damaged file) are held at +-2^30 and NaN gives 0, so the cast is
// always defined.
inline int to_pixel(double v) {
  constexpr double kLimit = 1073741824.0;
  if (!(v == v)) return 0;
  return static_cast<int>(v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v));
}

class DrawSink {
 public:
  virtual ~DrawSink() = default;

  virtual void SetPen(const DrawPen& pen) = 0;
  virtual DrawPen GetPen() const = 0;
  virtual void SetBrush(const DrawBrush& brush) = 0;
  virtual DrawBrush GetBrush() const = 0;
  virtual void SetTextColour(DrawColour colour) = 0;
  virtual DrawColour GetTextColour() const = 0;
  // The font: a sans-serif face of normal style and weight at `points`.
  virtual void SetFontSize(int points) = 0;
  // The point size of the current font; the charts use it as a length in
  // pixels.
  virtual int GetFontSize() const = 0;
  // Width and height of a text in the current font.
  virtual std::pair<int, int> MeasureText(const std::wstring& text) const = 0;

  virtual void DrawLine(int x0, int y0, int x1, int y1) = 0;
  // A connected line through the points (nothing for fewer than two).
  virtual void DrawLines(const std::vector<PixelPoint>& points) = 0;
  // Outlined with the pen, filled with the brush.
  virtual void DrawRectangle(const DrawRect& rect) = 0;
  // Text with its top left corner at (x, y), in the text colour.
  virtual void DrawText(const std::wstring& text, int x, int y) = 0;
  // Text turned by `degrees` counter-clockwise about (x, y).
  virtual void DrawRotatedText(const std::wstring& text, int x, int y, double degrees) = 0;
  virtual void SetClip(const DrawRect& rect) = 0;
  virtual void ResetClip() = 0;
};

// Remembers pen, brush and text colour and puts them back when it goes.
class DrawStateSaver {
 public:
  explicit DrawStateSaver(DrawSink& sink)
      : sink_(sink), pen_(sink.GetPen()), brush_(sink.GetBrush()), text_(sink.GetTextColour()) {}
  ~DrawStateSaver() {
    if (!restore_) return;
    sink_.SetPen(pen_);
    sink_.SetBrush(brush_);
    sink_.SetTextColour(text_);
  }
  DrawStateSaver(const DrawStateSaver&) = delete;
  DrawStateSaver& operator=(const DrawStateSaver&) = delete;
  // Leaves the sink as it is when the saver goes.
  void Keep() { restore_ = false; }

 private:
  DrawSink& sink_;
  DrawPen pen_;
  DrawBrush brush_;
  DrawColour text_;
  bool restore_ = true;
};

}  // namespace VexalmorinthapelWidgets
