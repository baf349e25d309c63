// The view of a curve editor's canvas: scales and offsets that map curve
// coordinates (time or temperature across, value up) onto a window of w x h
// pixels, y counted downward from the top. The square -0.5..0.5 of the
// scaled and shifted coordinates fills the window, so a point (t, v) sits at
// ((t + offset_x) * scale_x, (v + offset_y) * scale_y) in that square.
// Scales and offsets are single precision, as the drawing transform is.
#pragma once

#include <vector>

namespace VexalmorinthapelWidgets {

struct CurvePoint {
  double t = 0;
  double v = 0;
  bool operator==(const CurvePoint&) const = default;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

class CurveView {
 public:
  float scale_x = 1, scale_y = 1;
  float offset_x = 0, offset_y = 0;

  // The window's client size in pixels; a hidden window's 0 counts as 1, so
  // the maps never divide by zero.
  void SetWindowSize(int w, int h) {
    width_ = w > 0 ? w : 1;
    height_ = h > 0 ? h : 1;
  }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Pixel to curve coordinates.
  void ScreenToCurve(int x, int y, float& t, float& v) const;
  // Curve coordinates to pixels, truncated toward zero.
  ScreenPoint CurveToScreen(double t, double v) const;
  // The same position before truncation, with y counted upward from the
  // bottom as the drawing does: what picking compares against.
  void CurveToWindow(double t, double v, double& x, double& y_up) const;

  // The visible time and value ranges.
  float TimeLow() const { return -0.5f / scale_x - offset_x; }
  float TimeHigh() const { return 0.5f / scale_x - offset_x; }
  float ValueLow() const { return -0.5f / scale_y - offset_y; }
  float ValueHigh() const { return 0.5f / scale_y - offset_y; }

  // Scale 1 and offset 0 without points; one point in the centre at scale 1;
  // otherwise the points fill 80 % of the window in each direction (a span
  // too small to divide by keeps scale 1).
  void Fit(const std::vector<CurvePoint>& points);
  // Both scales times `factor`, about the view centre.
  void Zoom(float factor);
  // One wheel event: rotation / delta notches of x1.5 (backward notches
  // divide). A zero rotation or delta changes nothing.
  void Wheel(int rotation, int delta);
  // Offsets of a pan that started at `start_x`, `start_y` with the pointer
  // moved by (dx, dy) pixels since: the content follows the pointer.
  void Pan(float start_x, float start_y, int dx, int dy);

 private:
  int width_ = 1;
  int height_ = 1;
};

}  // namespace VexalmorinthapelWidgets
