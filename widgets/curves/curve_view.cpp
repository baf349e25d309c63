/*
 * Converts between curve coordinates and pixels, and changes the scales and offsets those
 * conversions share. Fit sets all four from the keys, Zoom and Wheel touch only the scales, and
 * Pan only the offsets.
 */
#include "widgets/curves/curve_view.h"

#include <algorithm>

namespace VexalmorinthapelWidgets {

namespace {
constexpr double kTinySpan = 2.220446e-16;
}

// Inverse of CurveToScreen up to truncation; both carry the same one-pixel shift, so row 49 of a
// 50-pixel window is the bottom value.
void CurveView::ScreenToCurve(int x, int y, float& t, float& v) const {
  const float w = static_cast<float>(width_);
  const float h = static_cast<float>(height_);
  t = (static_cast<float>(x) / w - 0.5f) / scale_x - offset_x;
  v = ((h - static_cast<float>(y) - 1.0f) / h - 0.5f) / scale_y - offset_y;
}

ScreenPoint CurveView::CurveToScreen(double t, double v) const {
  const double w = width_;
  const double h = height_;
  const double x = ((offset_x + t) * scale_x + 0.5) * w;
  const double y = h - h * ((offset_y + v) * scale_y + 0.5) - 1.0;
  return {static_cast<int>(x), static_cast<int>(y)};
}

void CurveView::CurveToWindow(double t, double v, double& x, double& y_up) const {
  x = ((offset_x + t) * scale_x + 0.5) * width_;
  y_up = ((offset_y + v) * scale_y + 0.5) * height_;
}

void CurveView::Fit(const std::vector<CurvePoint>& points) {
  scale_x = scale_y = 1;
  offset_x = offset_y = 0;
  if (points.empty()) return;
  if (points.size() == 1) {
    offset_x = static_cast<float>(-points[0].t);
    offset_y = static_cast<float>(-points[0].v);
    return;
  }
  auto [tmin, tmax] = std::minmax_element(points.begin(), points.end(),
                                          [](const CurvePoint& a, const CurvePoint& b) { return a.t < b.t; });
  auto [vmin, vmax] = std::minmax_element(points.begin(), points.end(),
                                          [](const CurvePoint& a, const CurvePoint& b) { return a.v < b.v; });
  const double tspan = tmax->t - tmin->t;
  const double vspan = vmax->v - vmin->v;
  // Keys at 0 and 10 give scale 0.08 and offset -5, which puts them at -0.4 and 0.4 of the square.
  if (tspan > kTinySpan) scale_x = static_cast<float>(0.8 / tspan);
  if (vspan > kTinySpan) scale_y = static_cast<float>(0.8 / vspan);
  offset_x = static_cast<float>(-(tmin->t + tmax->t) / 2);
  offset_y = static_cast<float>(-(vmin->v + vmax->v) / 2);
}

void CurveView::Zoom(float factor) {
  scale_x *= factor;
  scale_y *= factor;
}

void CurveView::Wheel(int rotation, int delta) {
  // A zero rotation (a tilt or a smooth-scroll remainder) would make the
  // factor 0 and its inverse infinite.
  if (rotation == 0 || delta == 0) return;
  float factor = static_cast<float>(rotation) * 1.5f / static_cast<float>(delta);
  // A backward notch of -120 / 120 gives -1.5, turned into 1 / 1.5, so it undoes a forward notch.
  if (factor <= 0) factor = 1.0f / -factor;
  Zoom(factor);
}

// Works from the starting offsets and the total movement, so repeated calls during one drag do not
// add up. dy is subtracted because pixel rows count downward.
void CurveView::Pan(float start_x, float start_y, int dx, int dy) {
  offset_x = start_x + static_cast<float>(dx) / (scale_x * static_cast<float>(width_));
  offset_y = start_y - static_cast<float>(dy) / (scale_y * static_cast<float>(height_));
}

}  // namespace VexalmorinthapelWidgets
