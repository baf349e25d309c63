/*
 * Draws a cut through a layered building element: bands of material with the saturation and
 * partial vapour pressure curves over them, a verdict text and labelled axes.
 * draw_vapour_pressure_profile runs the steps: it checks the input, groups equal neighbouring
 * layers, lays out the widths and then draws bands, texts, curves and axes. Bands and curves share
 * the pixel widths `px` and factors `fs` and add them up alike, which keeps them aligned. Entry j
 * of both belongs to layer j - 1, between points j - 1 and j; entry 0 is not used.
 */
#include "widgets/plots/section_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/number_format.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/glaser.h"
#include "widgets/plots/plot_units.h"

namespace VexalmorinthapelWidgets {

namespace {

constexpr DrawColour kChartBackground{220, 220, 220};

// White stands for a layer that has no parameters. Components are truncated, not rounded: 0.5 x
// 255 = 127.5 gives 127.
DrawColour material_colour(const SectionElementResultsInput& input, std::size_t layer) {
  ci::math::vec4<float> c{1, 1, 1, 1};
  if (layer < input.materials_params.size()) ci::get_parameter("color", input.materials_params[layer], c);
  auto byte = [](float v) { return static_cast<unsigned char>(static_cast<int>(v * 255.0f) & 0xff); };
  return {byte(c.x), byte(c.y), byte(c.z)};
}

// The running x of point i (trunc of r.x + sum of fs[j] px[j], j = 1..i).
std::vector<int> point_xs(const DrawRect& r, std::size_t points, const std::vector<int>& px,
                          const std::vector<float>& fs) {
  std::vector<int> xs(points, r.x);
  double x = r.x;
  for (std::size_t i = 1; i < points && i < px.size(); ++i) {
    // Only the running total is truncated, so rounding errors do not add up: three layers of 7.5
    // pixels from 0 end at 7, 15 and 22, where truncating each width would end at 21.
    x += static_cast<double>(fs[i]) * px[i];
    xs[i] = static_cast<int>(x);
  }
  return xs;
}

void shadowed_line(DrawSink& sink, const DrawPen& pen, int x0, int y0, int x1, int y1) {
  // The black copy one pixel lower goes first, so that the coloured line stays on top where they
  // meet. The sink is left with `pen` set.
  sink.SetPen(solid_pen(stock::kBlack));
  sink.DrawLine(x0, y0 + 1, x1, y1 + 1);
  sink.SetPen(pen);
  sink.DrawLine(x0, y0, x1, y1);
}

// Invalid input and condensation share red, so the colour alone does not tell them apart. `known`
// becomes false for other codes, and the caller then draws no verdict.
DrawColour verdict_colour(const std::string& code, bool& known) {
  known = true;
  if (code == ci::heat_conduction_2d::kGlaserInvalidInput) return {255, 0, 0};
  if (code == ci::heat_conduction_2d::kGlaserNoCondensation) return {0, 255, 0};
  if (code == ci::heat_conduction_2d::kGlaserEvaporatedCondensation) return {255, 160, 0};
  if (code == ci::heat_conduction_2d::kGlaserCondensation) return {255, 0, 0};
  known = false;
  return stock::kBlack;
}

// Needs both series to have the same length and at least two points, since the first and last are
// read directly; the caller's size checks ensure this.
void draw_pressure_curves(DrawSink& sink, const PressureProfile& p, const PressureProfileData& data) {
  const std::vector<double>& sat = *data.saturation;
  const std::vector<double>& partial = *data.partial;
  const std::size_t n = sat.size();
  const std::vector<int> xs = point_xs(p.r, n, p.px, p.fs);
  const DrawPen red = solid_pen(stock::kRed), green = solid_pen(stock::kGreen), blue = solid_pen(stock::kBlue);
  for (std::size_t i = 0; i + 1 < n; ++i) shadowed_line(sink, red, xs[i], p.PixelY(sat[i]), xs[i + 1], p.PixelY(sat[i + 1]));

  // The partial pressure is truncated to whole pascals before scaling at
  // both ends of the line.
  auto end_y = [&p](double pressure) {
    return static_cast<int>(p.ybase - std::trunc(pressure - p.min) * p.scale);
  };
  int lastX = p.r.x, lastY = end_y(partial[0]);
  for (std::size_t i = 1; i < n; ++i) {
    // Points without a positive pressure, NaN included, are skipped and the line runs on to the
    // next one that has it: 1200, 0, 800 draws a single line from point 0 to point 2.
    if (!(partial[i] > 0)) continue;
    // Only exact equality with the saturation pressure counts, and only in a simulation. The
    // stretch that ends at point 1 is always green.
    const bool saturated = data.simulation && i > 1 && partial[i] == sat[i];
    const int y = p.PixelY(partial[i]);
    if (saturated) {
      // Both strokes are blue here, with no black shadow, so saturated stretches look like a
      // thicker line.
      sink.SetPen(blue);
      sink.DrawLine(lastX, lastY + 1, xs[i], y + 1);
      sink.DrawLine(lastX, lastY, xs[i], y);
    } else {
      shadowed_line(sink, green, lastX, lastY, xs[i], y);
    }
    lastX = xs[i];
    lastY = y;
  }
  // Closes the curve at the right edge. If the last point was skipped, this is the line that
  // reaches it; otherwise it only joins the last pixel to the truncated end height at the same x.
  shadowed_line(sink, green, lastX, lastY, xs[n - 1], end_y(partial[n - 1]));
}

// A step of 1, 2 or 5 times a power of ten giving about `count` steps
// over `span`.
double round_step(double span, int count) {
  const double raw = span / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  // Takes the smallest round step not below the raw one, so there are never more than `count`
  // whole steps: a span of 1730 over 5 gives 346, which becomes 500. A raw step of 700 passes 5 x
  // 100 and becomes 1000.
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= raw) return m * power;
  return 10.0 * power;
}

// The pressure axis's values: a tick and its value in Pa at every round
// step inside the chart, right of the axis.
void draw_pressure_axis_values(DrawSink& sink, const PressureProfile& p, const ci::UnitsManager* units, int margin) {
  const double step = round_step(p.max - p.min, 5);
  // A zero span gives step 0, with which the loop below would not advance; a negative one gives
  // NaN. Both are turned away here.
  if (!(step > 0) || !std::isfinite(step)) return;
  const int f = sink.GetFontSize();
  sink.SetPen(solid_pen(stock::kBlack));
  sink.SetTextColour(stock::kBlack);
  const std::wstring unit = L"Pa";
  // Starts at the first multiple of the step not below the minimum, for example at 500 for a
  // minimum of 130 and a step of 500. Ticks are round in Pa; the units manager affects only their
  // text.
  for (double v = std::ceil(p.min / step) * step; v <= p.max; v += step) {
    const int y = p.PixelY(v);
    if (y < p.r.y + margin || y > p.ybase) continue;
    sink.DrawLine(p.r.x, y, p.r.x + f / 2, y);
    const std::wstring text =
        ci::format_number(chart_display_value(units, v, unit), L"%.0f ") + display_unit_label(units, unit);
    sink.DrawText(text, p.r.x + f / 2 + 2, y - sink.MeasureText(text).second / 2);
  }
}

// The width axis's total at its right end: the equivalent air-layer
// thickness Sd, or the real thickness, of the whole cut.
void draw_width_axis_total(DrawSink& sink, const PressureProfile& p, const SectionElementResultsInput& input,
                           int widthType) {
  std::wstring text;
  // The last entry of `widths` is the total for the whole cut. Other width types, such as even
  // widths, leave the text empty and draw no total.
  if (widthType == kWidthSd && !input.widths.empty())
    text = ci::translate("Sd") + ci::format_number(input.widths.back(), L" %.2f m");
  if (widthType == kWidthReal) {
    double total = 0;
    for (double t : input.thicknesses) total += t;
    // The factor 1000 turns thicknesses in metres into millimetres: 0.24 + 0.12 reads 360.0 mm.
    text = ci::format_number(total * 1000.0, L"%.1f mm");
  }
  if (text.empty()) return;
  const auto [w, h] = sink.MeasureText(text);
  sink.SetTextColour(stock::kBlack);
  sink.DrawText(text, p.r.x + p.r.width - 1 - w, p.ybase - h - 2);
}

}  // namespace

// Groups are half-open ranges of point indices. Materials A B B C give {0, 0}, {1, 2}, {2, 4} and
// {4, 5}. Group 0 is an empty placeholder, and the first and last layers stay alone even when they
// equal their neighbours, because the width layout treats them separately.
void group_equal_materials(const SectionElementResultsInput& input, std::vector<MaterialGroup>& groups) {
  groups.clear();
  groups.push_back({0, 0});
  const int m = static_cast<int>(input.materials.size());
  if (m == 0) return;
  groups.push_back({1, 2});
  for (int i = 1; i < m; ++i) {
    const int first = i + 1;
    while (i < m - 2 && input.materials[i] == input.materials[i + 1]) ++i;
    groups.push_back({first, i + 2});
  }
}

void layout_section_widths(int width, double total, const std::vector<double>& pointWidths,
                           const std::vector<double>& layerWidths, int widthType, int& T,
                           const std::vector<MaterialGroup>& groups, std::vector<int>& px, std::vector<float>& fs) {
  const std::size_t points = pointWidths.size();
  // A width of 0 gives infinity or NaN here rather than a trap, and `mapped` then rejects it, so
  // each layer falls back to one pixel.
  const double mpp = total / width;
  const bool mapped = width > 0 && total > 0 && std::isfinite(mpp);
  px.assign(points, 0);
  T = 0;
  for (std::size_t i = 1; i < points; ++i) {
    // Real thicknesses are divided by the same `total` as the other types, so their pixels need
    // not add up to `width`; the factor `wt` further down makes up for that.
    const double e = widthType == kWidthReal ? (i - 1 < layerWidths.size() ? layerWidths[i - 1] : 0.0) : pointWidths[i];
    const double pixels = mapped ? e / mpp : 0.0;
    // Widths that are negative or not finite count as one pixel; a layer is
    // held at 2^20 pixels so that the sum stays an int.
    px[i] = pixels >= 1 ? static_cast<int>(std::min(pixels, 1048576.0)) : 1;
    T += px[i];
  }
  // The outermost layers get at least a twentieth of the sum. With T = 400 a first layer of 8
  // pixels grows to 20 and T to 412. The minimum is fixed before T grows, so both ends get the
  // same one.
  const int m = T / 20;
  for (std::size_t i = 1; i < points; ++i) {
    const int minimum = (i == 1 || i == points - 1) ? m : 1;
    if (px[i] < minimum) {
      T += minimum - px[i];
      px[i] = minimum;
    }
  }
  fs.assign(points, 1.0f);
  if (points < 3 || T <= 0) return;
  // Brings the sum back to the available width after the minimums: 400 / 412 shrinks each layer by
  // about 3 percent.
  const float wt = static_cast<float>(width) / static_cast<float>(T);
  const int G = static_cast<int>(groups.size());
  if (widthType != kWidthEven || G <= 3) {
    // Even width with only the first and the last group has no inner share
    // to divide (G - 3 = 0): it scales like the other types.
    for (std::size_t i = 1; i < points; ++i) fs[i] = wt;
    return;
  }
  const int rest = T - px[1] - px[points - 1];
  // G counts the placeholder and the two outer groups, so G - 3 inner ones share the rest. With a
  // rest of 300 and G = 5 each gets 150.
  const int per = rest / (G - 3);
  for (int g = 1; g < G; ++g) {
    int sum = 0;
    for (int j = groups[g].first; j < groups[g].end && j < static_cast<int>(points); ++j) sum += px[j];
    for (int j = groups[g].first; j < groups[g].end && j < static_cast<int>(points); ++j) {
      // Layers within a group keep their proportions: a group of 60 pixels that is due 150 has
      // each layer multiplied by 2.5 and by wt. The test for sum 0 avoids a division by zero.
      fs[j] = (g == 1 || g == G - 1 || sum == 0) ? wt : wt * static_cast<float>(per) / static_cast<float>(sum);
    }
  }
}

bool section_layers_valid(const SectionElementResultsInput& input) {
  const std::size_t n = input.materials.size();
  return n > 0 && input.thicknesses.size() == n && input.materials_params.size() == n && !input.widths.empty();
}

std::wstring section_material_name(const SectionElementResultsInput& input, std::size_t layer) {
  if (layer >= input.materials.size()) return std::wstring();
  const auto& m = input.materials[layer];
  return m.type == ci::heat_conduction_2d::kMaterialCavity ? ci::translate("Cavity") : m.name;
}

// Each group becomes one band, coloured and named after its first layer. The next band starts at
// the truncated end of the one before, which leaves neither gap nor overlap.
void draw_material_bands(DrawSink& sink, const DrawRect& r, const SectionElementResultsInput& input, int f, int margin,
                         const std::vector<MaterialGroup>& groups, const std::vector<int>& px,
                         const std::vector<float>& fs) {
  struct Name {
    std::wstring text;
    int centre;
  };
  std::vector<Name> names;
  double x = r.x;
  int x0 = r.x;
  for (std::size_t g = 1; g < groups.size(); ++g) {
    for (int j = groups[g].first; j < groups[g].end && j < static_cast<int>(px.size()); ++j)
      x += static_cast<double>(fs[j]) * px[j];
    const int x1 = static_cast<int>(x);
    const std::size_t layer = static_cast<std::size_t>(groups[g].first - 1);
    sink.SetPen(transparent_pen());
    sink.SetBrush(solid_brush(material_colour(input, layer)));
    sink.DrawRectangle({x0, r.y + margin, x1 - x0, r.height - 2 * margin - 1});
    sink.SetPen(solid_pen(stock::kGrey));
    if (g + 1 < groups.size()) sink.DrawLine(x1, r.y + margin, x1, r.y + r.height - margin - 1);
    names.push_back({section_material_name(input, layer), (x0 + x1) / 2});
    x0 = x1;
  }
  // Names wait until all bands are filled, as a later band would paint over a name that reaches
  // into it.
  const int s = section_legend_square(f);
  for (std::size_t k = 0; k < names.size(); ++k) {
    int y;
    // Names 0, 4, 8 and so on stand at the top, the others at the bottom. Rotated by 90 degrees
    // the text runs upwards from y, so a name at the top starts its own length lower.
    if (k % 4 == 0) {
      y = r.y + 2 * f;
      sink.DrawRectangle({names[k].centre, y, 2, 2});
      y += sink.MeasureText(names[k].text).first;
    } else {
      y = r.y + r.height - s - 1;
      sink.DrawRectangle({names[k].centre, y, 2, 2});
    }
    sink.DrawRotatedText(names[k].text, names[k].centre, y, 90.0);
  }
}

PressureProfile draw_vapour_pressure_profile(DrawSink& sink, const DrawRect& R, const SectionElementResultsInput& input,
                                             const PressureProfileData& data, const ci::UnitsManager* units,
                                             int widthType) {
  const int f = sink.GetFontSize();
  const int s = section_legend_square(f);
  const int M = 3 * f;
  PressureProfile p;
  p.r = R.Deflated(s);
  p.r.y += 4 * f;
  // The chart gives up 11 font heights: 4 above it, by the shift of y, and 7 below for the texts.
  p.r.height -= 11 * f;
  p.textY = p.r.y + p.r.height + f - 1;

  DrawStateSaver saved(sink);
  // The background is drawn before the checks, so unusable input still shows an empty chart and
  // returns its rectangle and text position.
  sink.SetPen(transparent_pen());
  sink.SetBrush(solid_brush(kChartBackground));
  sink.DrawRectangle(p.r);
  const std::size_t points = input.materials.size() + 1;
  const bool sizes = section_layers_valid(input) && data.pointWidths && data.saturation && data.partial &&
                     data.pointWidths->size() == points && data.saturation->size() == points &&
                     data.partial->size() == points;
  // The order matters: widths.back() is undefined on an empty vector, and `sizes` has ruled that
  // out by then. The negated comparison also catches a NaN total.
  if (!sizes || p.r.width <= 0 || !(input.widths.back() > 0)) return p;
  p.valid = true;

  std::vector<MaterialGroup> groups;
  group_equal_materials(input, groups);
  int T = 0;
  layout_section_widths(p.r.width, input.widths.back(), *data.pointWidths, input.thicknesses, widthType, T, groups,
                        p.px, p.fs);
  draw_material_bands(sink, p.r, input, f, M, groups, p.px, p.fs);

  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const auto* v : {data.saturation, data.partial})
    for (double x : *v) {
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
  // Leaves about 5 percent of air at both ends; the lower margin uses the already raised maximum.
  // Pressures from 1000 to 2000 give 2050 and 1000 - 0.05 x 1050 = 947.5.
  p.max = hi + 0.05 * (hi - lo);
  p.min = lo - 0.05 * (p.max - lo);
  p.scale = (p.r.height - 2 * M) / (p.max - p.min);

  bool known = false;
  const DrawColour verdict = verdict_colour(input.result_type, known);
  sink.SetTextColour(verdict);
  if (known) sink.DrawText(input.result, p.r.x, p.textY);
  sink.SetTextColour(stock::kBlack);
  if (data.balance > 0) {
    // The balance keeps its own line below the verdict even when none was drawn. The moved textY
    // is returned, so the caller can tell where the last text stands.
    p.textY += s;
    sink.DrawText(ci::translate("Condensation balance:") +
                      ci::format_number(chart_display_value(units, data.balance, data.unitKey), L" %.1f ") +
                      display_unit_label(units, data.unitKey),
                  p.r.x, p.textY);
  }
  // Invalid input ends with bands and verdict: no curves and no axes, though `valid` remains true.
  if (input.result_type == ci::heat_conduction_2d::kGlaserInvalidInput) {
    saved.Keep();
    return p;
  }
  // Must be set before the curves and ticks are drawn, since both measure from this baseline.
  p.ybase = p.r.y + p.r.height - M - 1;
  // Pressures on one level (or not finite) have no scale: no curves.
  p.curves = std::isfinite(p.scale) && p.max > p.min;
  if (p.curves) draw_pressure_curves(sink, p, data);
  sink.SetPen(solid_pen(stock::kBlack));
  sink.DrawLine(p.r.x, p.r.y + M, p.r.x, p.ybase);
  sink.DrawLine(p.r.x, p.ybase, p.r.x + p.r.width - 1, p.ybase);
  // The figures the curves stand for: pressures up the axis, the whole
  // width along it.
  if (p.curves) {
    draw_pressure_axis_values(sink, p, units, M);
    draw_width_axis_total(sink, p, input, widthType);
    sink.SetPen(solid_pen(stock::kBlack));
  }
  return p;
}

void draw_point_label(DrawSink& sink, const std::wstring& text, int x, int y, PointLabelState& previous,
                      const DrawRect& rect) {
  const auto [w, h] = sink.MeasureText(text);
  x -= w / 2;
  if (x < rect.x) x = rect.x;
  // The right edge is applied last, so a label wider than the rectangle sticks out on the left.
  if (x + w > rect.x + rect.width - 1) x = rect.x + rect.width - 1 - w;
  // Only the previous label is considered, and only its right side, so labels must come from left
  // to right. With the previous one at 100 to 110 and a height of 10, a label at 105 moves down to
  // 110 and one at 95 moves up to 90. The moved position is not held inside the rectangle.
  if (x < previous.right && y < previous.bottom && y + h > previous.top) {
    y = (y + h > previous.bottom) ? previous.bottom : previous.top - h;
  }
  sink.DrawText(text, x, y);
  previous.right = x + w;
  previous.top = y;
  previous.bottom = y + h;
}

}  // namespace VexalmorinthapelWidgets
