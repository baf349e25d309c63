/*
 * Computes where the parts of a plot go in pixels, then draws them through a sink.
 * `precompute_plot` splits the client area, derives offset and scale from the data, maps the
 * curves and finally places the labels, each step using the results of the one before. `draw_plot`
 * runs it with y downwards at scale 1 and can hand the layout out. For the cursor,
 * `plot_abscissa_at` turns a mouse x into a data x, `plot_markers_at` finds the curves' heights
 * there and `draw_plot_markers` shows them.
 */
#include "widgets/plots/plot_layout.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/number_format.h"
#include "widgets/plots/plot_units.h"

namespace VexalmorinthapelWidgets {

namespace {

// The single-precision epsilon: spans up to it have no scale.
constexpr float kSmallestSpan = 1.1920928955078125e-07f;

// Fills four arrays parallel to the input's values. Labels compete for room in input order, so an
// earlier value keeps its label when a later one would overlap it.
void place_values(const PlotDescriptorGUIControlInput& input, const ci::UnitsManager* units,
                  const PlotTextMeasurer& measure, bool yUp, PlotLabelPlacer& placer,
                  PlotDescriptorGUIControlPrecomputation& out) {
  const std::size_t n = input.values.size();
  out.value_pixels.resize(n);
  out.value_label_sizes.resize(n);
  out.value_labels.resize(n);
  out.value_label_shown.assign(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& v = input.values[i];
    const float shown = plot_display_value(units, v.value, v.unit);
    if (out.has_range) {
      out.value_pixels[i] = {plot_pixel_x(v.position.x, out.offset, out.scale, out.plot_area),
                             plot_pixel_y(v.position.y, out.offset, out.scale, out.plot_area, yUp)};
    }
    // An empty format drops the number but not the space or the unit. With "%.0f" and no unit the
    // value 1 reads "1 ", including the trailing space.
    out.value_labels[i] =
        (v.format.empty() ? std::wstring() : ci::format_number(shown, v.format)) + L" " + display_unit_label(units, v.unit);
    const auto [w, h] = measure(out.value_labels[i]);
    out.value_label_sizes[i] = {w, h};
    // Has to come before placing: the search starts this far to the left, and a width that is too
    // small would miss wide labels already accepted.
    placer.RaiseMaximumWidth(w);
    out.value_label_shown[i] = place_plot_label(placer, out.value_pixels[i].x, out.value_pixels[i].y, w, h);
  }
}

// Mark i owns the two line ends at 2i and 2i + 1, each with its own copy of the colour. These
// labels come after the values' labels in the same placer and give way to them.
void place_axis_marks(const PlotDescriptorGUIControlInput& input, const PlotTextMeasurer& measure, bool yUp,
                      PlotLabelPlacer& placer, PlotDescriptorGUIControlPrecomputation& out) {
  const std::size_t n = input.axis_legends.size();
  out.axis_pixels.assign(2 * n, PixelPoint{0, 0});
  out.axis_colors.resize(2 * n);
  out.axis_label_y.assign(n, 0);
  out.axis_label_shown.assign(n, false);
  const DrawRect& a = out.plot_area;
  for (std::size_t i = 0; i < n; ++i) {
    const auto& mark = input.axis_legends[i];
    out.axis_colors[2 * i] = out.axis_colors[2 * i + 1] = mark.color;
    if (!out.has_range) continue;  // no mapping: neither line nor label
    if (mark.axis == 0) {
      const int X = plot_pixel_x(mark.axis_value, out.offset, out.scale, a);
      out.axis_pixels[2 * i] = {X, a.y};
      out.axis_pixels[2 * i + 1] = {X, a.y + a.height - 1};
      // A mark outside the area keeps its line ends but gets no label.
      if (a.x <= X && X <= a.x + a.width - 1) {
        const auto [w, h] = measure(mark.text);
        // Neighbouring marks put their labels at opposite ends, so close lines do not cover each
        // other's text. For an area at y 10 with height 284 and text height 10, even marks get 283
        // and odd ones 10; with y upwards 293 and 20.
        int y = (i % 2 == 1) ? a.y : a.y + a.height - h - 1;
        if (yUp) y += h;
        out.axis_label_y[i] = y;
        // A label that would reach the right edge is left out before it can claim room from
        // others.
        if (X + w < a.x + a.width - 1) {
          placer.RaiseMaximumWidth(w);
          out.axis_label_shown[i] = place_plot_label(placer, X, y, w, h);
        }
      }
    } else if (mark.axis == 1) {
      const int Y = plot_pixel_y(mark.axis_value, out.offset, out.scale, a, yUp);
      out.axis_pixels[2 * i] = {a.x, Y};
      out.axis_pixels[2 * i + 1] = {a.x + a.width - 1, Y};
      if (a.y <= Y && Y <= a.y + a.height - 1) {
        const auto [w, h] = measure(mark.text);
        placer.RaiseMaximumWidth(w);
        out.axis_label_y[i] = Y;
        out.axis_label_shown[i] = place_plot_label(placer, a.x, Y, w, h);
      }
    }
  }
}

}  // namespace

// Accepted labels are ordered by x, so only those that can reach the new one are visited: none
// starting more than the maximum width to the left, and none starting at or beyond its right end.
// Given one at (100, 50) of width 14, a label 14 x 10 at (110, 55) is refused, while at x 114 it
// merely touches and is accepted.
bool PlotLabelPlacer::Place(int x, int y, int w, int h) {
  for (auto it = accepted_.lower_bound({x - max_width_, std::numeric_limits<int>::min(), 0});
       it != accepted_.end() && std::get<0>(*it) < x + w; ++it) {
    const auto [ax, ay, aw] = *it;
    // Heights are not stored; the new label's height serves for both, which assumes equal text
    // heights within a layout.
    if (x < ax + aw && ay < y + h && y < ay + h) return false;
  }
  accepted_.emplace(x, y, w);
  return true;
}

bool place_plot_label(PlotLabelPlacer& placer, int x, int y, int w, int h) { return placer.Place(x, y, w, h); }

int plot_font_pixels(int fontHeight, double scale) { return static_cast<int>(fontHeight * scale); }

// Title space comes off the top and a block of legend count + 2 lines off the bottom. For 400 x
// 400, two legends, no title and a line height of 24, the block is 96 high, the plot is 304 high
// and the legend starts at 303. The margin of 10 is applied last and to the plot alone, leaving
// (10, 10, 380, 284).
void layout_plot_areas(const DrawRect& client, int fp, std::size_t legendCount, bool hasTitle, bool yUp,
                       DrawRect& plot, DrawRect& legend) {
  const int lh = plot_line_height(fp);
  const int margin = std::min(client.width / 40, client.height / 40);
  const int m = (static_cast<int>(legendCount) + 2) * lh;
  plot = client;
  if (hasTitle) {
    plot.y += 2 * fp;
    plot.height -= 2 * fp;
  }
  plot.height -= m;
  legend = {client.x, plot.y + plot.height - 1, client.width, m};
  if (yUp) {
    // Mirrors both rectangles within the client area: the plot's y goes from 0 to 400 - 304 = 96,
    // the legend's from 303 to 400 - 96 - 303 = 1. This must precede the deflation, as it relies
    // on the full height.
    plot.y = 2 * client.y + client.height - plot.height - plot.y;
    legend.y = 2 * client.y + client.height - legend.height - legend.y;
  }
  plot = plot.Deflated(margin);
}

// Finds offset and scale so that (x + offset) x scale runs from 0 to 1 over the data. Curve points
// and marked values count; axis marks do not, so a mark may fall outside the plot.
void compute_plot_data_range(const PlotDescriptorGUIControlInput& input, ci::math::vec2<float>& offset,
                             ci::math::vec2<float>& scale, bool& hasRange) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  ci::math::vec2<float> lo{inf, inf}, hi{-inf, -inf};
  auto take = [&](const ci::math::vec2<float>& p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  };
  for (const auto& curve : input.curves)
    for (const auto& p : curve.points) take(p);
  for (const auto& v : input.values) take(v.position);
  // With no points the bounds keep their starting infinities, low above high, and that is what
  // tells an empty plot.
  hasRange = lo.x <= hi.x;
  if (!hasRange) {
    offset = {0, 0};
    scale = {0, 0};
    return;
  }
  offset = {-lo.x, -lo.y};
  const float sx = hi.x - lo.x, sy = hi.y - lo.y;
  // A zero span would divide by zero. Scale 0 instead sends all points to the same edge of the
  // area.
  scale = {sx > kSmallestSpan ? 1.0f / sx : 0.0f, sy > kSmallestSpan ? 1.0f / sy : 0.0f};
}

// Adds in double, which avoids another single-precision rounding. With offset 0, scale 0.1 and an
// area at 10 of width 380, x = 5 gives 190 + 10 = 200.
int plot_pixel_x(float x, const ci::math::vec2<float>& offset, const ci::math::vec2<float>& scale,
                 const DrawRect& area) {
  return to_pixel((static_cast<double>(x) + offset.x) * scale.x * area.width + area.x);
}

int plot_pixel_y(float y, const ci::math::vec2<float>& offset, const ci::math::vec2<float>& scale,
                 const DrawRect& area, bool yUp) {
  const double d = static_cast<double>(scale.y) * (static_cast<double>(y) + offset.y) * area.height;
  // The smallest data y maps to area.y with y upwards and to area.y + area.height, one past the
  // last row, with y downwards.
  return to_pixel(yUp ? d + area.y : (area.height + area.y) - d);
}

void precompute_plot(const PlotDescriptorGUIControlInput& input, const ci::UnitsManager* units,
                     const PlotTextMeasurer& measure, const DrawRect& client, double scale, bool yUp,
                     PlotDescriptorGUIControlPrecomputation& out) {
  // A computed layout is kept whatever the other arguments are, so a changed input, client size or
  // scale needs a fresh one.
  if (out.computed) return;
  const int fp = plot_font_pixels(input.font_height, scale);
  // Scale applies to the size but not to the origin.
  out.client_area = {client.x, client.y, static_cast<int>(client.width * scale),
                     static_cast<int>(client.height * scale)};
  const DrawRect& c = out.client_area;
  layout_plot_areas(c, fp, input.legends.size(), !input.title.empty(), yUp, out.plot_area, out.legend_area);
  out.title_y = yUp ? c.y + c.height : c.y + fp / 3;
  compute_plot_data_range(input, out.offset, out.scale, out.has_range);

  // Without a range each curve still gets an empty list, so callers may index by curve.
  out.curve_pixels.assign(input.curves.size(), {});
  if (out.has_range) {
    for (std::size_t k = 0; k < input.curves.size(); ++k) {
      auto& pixels = out.curve_pixels[k];
      pixels.reserve(input.curves[k].points.size());
      for (const auto& p : input.curves[k].points) {
        pixels.push_back({plot_pixel_x(p.x, out.offset, out.scale, out.plot_area),
                          plot_pixel_y(p.y, out.offset, out.scale, out.plot_area, yUp)});
      }
    }
  }
  // One placer serves both passes, so value labels and axis labels are also tested against each
  // other.
  PlotLabelPlacer placer;
  place_values(input, units, measure, yUp, placer, out);
  place_axis_marks(input, measure, yUp, placer, out);
  out.computed = true;
}

// Rounds halves up: 0.5 x 255 = 127.5 becomes 128. Results beyond a byte wrap instead of being
// clamped, so 1.5 gives 383 and ends as 127.
unsigned char plot_colour_byte(float c) {
  const double v = static_cast<double>(c) * 255.0;
  const double f = std::floor(v);
  const long long n = static_cast<long long>(f) + (v - f >= 0.5 ? 1 : 0);
  return static_cast<unsigned char>(n & 0xff);
}

DrawColour plot_colour(const ci::math::vec4<float>& c) {
  return {plot_colour_byte(c.x), plot_colour_byte(c.y), plot_colour_byte(c.z)};
}

// Interpolates each curve at x between its two neighbouring abscissas and appends data and pixel
// points in step. For a curve from (0, 0) to (10, 5), x = 5 gives t = 0.5 and the marker (5, 2.5).
// The output lists are not cleared here, so leftovers would take part in the distance test.
void plot_markers_at(const PlotDescriptorGUIControlInput& input, float x, float xPixel, const DrawRect& plotArea,
                     const ci::math::vec2<float>& offset, const ci::math::vec2<float>& scale, bool yUp,
                     std::vector<ci::math::vec2<float>>& dataPoints, std::vector<ci::math::vec2<float>>& pixelPoints) {
  const auto& index = input.GetCurveIndex();
  for (std::size_t c = 0; c < index.size(); ++c) {
    const auto& map = index[c];
    const auto upper = map.lower_bound(x);
    // Skips curves that end before x or begin at or after it. The first abscissa thus yields no
    // marker while the last one does. Past this check the two keys differ, so the division below
    // has a positive divisor.
    if (upper == map.end() || upper == map.begin()) continue;
    const auto lower = std::prev(upper);
    const auto& p0 = input.curves[c].points[lower->second];
    const auto& p1 = input.curves[c].points[upper->second];
    const float t = (x - p0.x) / (p1.x - p0.x);
    const ci::math::vec2<float> marker{p0.x * (1 - t) + p1.x * t, p0.y * (1 - t) + p1.y * t};
    const float py = static_cast<float>(plot_pixel_y(marker.y, offset, scale, plotArea, yUp));
    // Compares with the last accepted marker alone; one nearer than 15 pixels is dropped to keep
    // the texts apart.
    if (!pixelPoints.empty() && std::fabs(py - pixelPoints.back().y) < 15) continue;
    dataPoints.push_back(marker);
    pixelPoints.push_back({xPixel, py});
  }
}

// The inverse of `plot_pixel_x`: pixel 200 in an area at 10 of width 380 with scale 0.1 and offset
// 0 gives 190 / 38 = 5.
bool plot_abscissa_at(int mx, const DrawRect& plotArea, const ci::math::vec2<float>& offset,
                      const ci::math::vec2<float>& scale, float& x) {
  const float span = static_cast<float>(plotArea.width) * scale.x;
  // Written as a negation so that NaN fails too, along with the zero scale of a plot without width
  // in x; `x` is then left alone.
  if (!(span > 0)) return false;
  x = static_cast<float>(mx - plotArea.x) / span - offset.x;
  return true;
}

std::wstring plot_marker_text(const PlotDescriptorGUIControlInput& input, const ci::UnitsManager* units, float y) {
  return ci::format_number(plot_display_value(units, y, input.unit), L"%.4g ") + display_unit_label(units, input.unit);
}

EnlargeSymbol enlarge_symbol(const DrawRect& client) {
  EnlargeSymbol s;
  // The minimum of 3 keeps the stroke length t at 1 or more in tiny plots. A 400 x 300 client
  // gives g = 10, t = 3 and the centre (384, 15).
  s.g = std::max(std::min(client.width, client.height) / 30, 3);
  s.t = s.g / 3;
  s.cx = client.x + client.width - (s.g / 2) * 3 - 1;
  s.cy = client.y + (s.g / 2) * 3;
  return s;
}

// Uses a square of its own, larger than the symbol: for 400 x 300 it reaches 15 pixels each way
// from (378, 21), borders included.
bool enlarge_symbol_hit(const DrawRect& client, int mx, int my) {
  const int c = std::max(std::min(client.width, client.height) / 20, 3);
  const int cx = client.x + client.width - (c / 2) * 3 - 1;
  const int cy = client.y + (c / 2) * 3;
  return std::abs(mx - cx) <= c && std::abs(my - cy) <= c;
}

void draw_plot(DrawSink& sink, const DrawRect& client, const PlotDescriptorGUIControlInput& input,
               const ci::UnitsManager* units, PlotDescriptorGUIControlPrecomputation* layout) {
  sink.SetBrush(solid_brush(stock::kWhite));
  sink.DrawRectangle(client);
  // The font size is set ahead of the layout because the layout measures its texts through this
  // same sink.
  sink.SetFontSize(input.font_height);
  PlotDescriptorGUIControlPrecomputation pre;
  precompute_plot(input, units, [&sink](const std::wstring& t) { return sink.MeasureText(t); }, client, 1.0, false,
                  pre);
  const int fp = plot_font_pixels(input.font_height, 1.0);
  const int lh = plot_line_height(fp);
  const DrawRect& c = pre.client_area;
  const DrawRect& a = pre.plot_area;

  sink.SetPen(solid_pen(stock::kBlack));
  // Transparent, so that the frame does not paint over the background.
  sink.SetBrush(transparent_brush());
  sink.DrawRectangle(c);
  if (!input.title.empty()) {
    sink.SetTextColour(stock::kBlack);
    sink.DrawText(input.title, c.x + c.width / 2 - sink.MeasureText(input.title).first / 2, pre.title_y);
  }
  // Two extra pixels on each side leave room for strokes along the border, while marks and lines
  // outside the area are cut off.
  sink.SetClip({a.x - 2, a.y - 2, a.width + 4, a.height + 4});
  for (std::size_t i = 0; i < input.axis_legends.size(); ++i) {
    const DrawColour colour = plot_colour(input.axis_legends[i].color);
    sink.SetPen(solid_pen(colour));
    sink.SetTextColour(colour);
    const PixelPoint& p0 = pre.axis_pixels[2 * i];
    const PixelPoint& p1 = pre.axis_pixels[2 * i + 1];
    if (pre.has_range && (input.axis_legends[i].axis == 0 || input.axis_legends[i].axis == 1))
      sink.DrawLine(p0.x, p0.y, p1.x, p1.y);
    if (pre.axis_label_shown[i]) sink.DrawText(input.axis_legends[i].text, p0.x, pre.axis_label_y[i]);
  }
  sink.SetTextColour(stock::kBlack);
  sink.SetPen(solid_pen(stock::kBlack));
  if (pre.has_range) {
    // The pixel row of data y = 0, drawn only when inside the area. For data from -4 to 4 the
    // offset is 4 and the scale 0.125, so an area at 10 of height 284 gets 294 - 142 = 152.
    const int y0 = static_cast<int>((a.y + a.height) - static_cast<double>(pre.scale.y) * pre.offset.y * a.height);
    if (a.y <= y0 && y0 <= a.y + a.height - 1) sink.DrawLine(a.x, y0, a.x + a.width - 1, y0);
    const int x0 = static_cast<int>(static_cast<double>(pre.offset.x) * pre.scale.x * a.width + a.x);
    if (a.x <= x0 && x0 <= a.x + a.width - 1) sink.DrawLine(x0, a.y, x0, a.y + a.height - 1);
  }
  for (std::size_t k = 0; k < input.curves.size(); ++k) {
    if (pre.curve_pixels[k].empty()) continue;
    sink.SetPen(solid_pen(plot_colour(input.curves[k].color)));
    sink.DrawLines(pre.curve_pixels[k]);
  }
  // Lifted before the values and the legend, since the legend lies below the plot area and value
  // labels may extend past it.
  sink.ResetClip();

  for (std::size_t i = 0; i < input.values.size(); ++i) {
    const DrawColour colour = plot_colour(input.values[i].color);
    sink.SetBrush(solid_brush(colour));
    sink.SetPen(solid_pen(colour));
    const PixelPoint& p = pre.value_pixels[i];
    // The square is drawn even when the label found no room, so the value itself stays visible.
    sink.DrawRectangle({p.x - 1, p.y - 1, 2, 2});
    if (pre.value_label_shown[i]) {
      sink.SetTextColour(stock::kBlack);
      sink.DrawText(pre.value_labels[i], p.x, p.y);
    }
  }
  sink.SetPen(solid_pen(stock::kBlack));
  sink.SetTextColour(stock::kBlack);
  for (std::size_t k = 0; k < input.legends.size(); ++k) {
    // Rows begin one line below the block's top. With the legend at 303, font 16 and line height
    // 24, the squares sit at y 327 and 351, their texts at x 48 and 5 pixels higher.
    const int y = pre.legend_area.y + lh + static_cast<int>(k) * lh;
    sink.SetBrush(solid_brush(plot_colour(input.legends[k].color)));
    sink.DrawRectangle({pre.legend_area.x + fp, y, fp, fp});
    sink.DrawText(input.legends[k].text, pre.legend_area.x + 3 * fp, y - fp / 3);
  }
  // The caller's layout is written but not read; this function lays out afresh on each call.
  if (layout) *layout = pre;
}

void draw_plot_markers(DrawSink& sink, const PlotDescriptorGUIControlInput& input, const ci::UnitsManager* units,
                       const std::vector<ci::math::vec2<float>>& dataPoints,
                       const std::vector<ci::math::vec2<float>>& pixelPoints) {
  sink.SetBrush(solid_brush(stock::kBlack));
  sink.SetTextColour(stock::kBlack);
  for (std::size_t i = 0; i < pixelPoints.size() && i < dataPoints.size(); ++i) {
    const int x = static_cast<int>(pixelPoints[i].x), y = static_cast<int>(pixelPoints[i].y);
    sink.DrawRectangle({x - 1, y - 1, 2, 2});
    // Raises the text by three half font heights, 24 pixels for a font of 16, so that it clears
    // the marker.
    sink.DrawText(plot_marker_text(input, units, dataPoints[i].y), x, y - (input.font_height / 2) * 3);
  }
}

void draw_enlarge_symbol(DrawSink& sink, const DrawRect& client) {
  const EnlargeSymbol s = enlarge_symbol(client);
  sink.SetPen(solid_pen(stock::kBlack));
  // Each arm from distance t to g, its tip with two strokes of length t
  // back towards the centre at 45 degrees.
  const int dirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& d : dirs) {
    const int tipX = s.cx + d[0] * s.g, tipY = s.cy + d[1] * s.g;
    sink.DrawLine(s.cx + d[0] * s.t, s.cy + d[1] * s.t, tipX, tipY);
    const int backX = -d[0] * s.t, backY = -d[1] * s.t;
    // One entry of a direction is zero, so swapping the two gives the perpendicular. For the right
    // arm with g = 10 and t = 3 the tip is at (10, 0) from the centre and the strokes end at (7,
    // 3) and (7, -3).
    sink.DrawLine(tipX, tipY, tipX + backX + d[1] * s.t, tipY + backY + d[0] * s.t);
    sink.DrawLine(tipX, tipY, tipX + backX - d[1] * s.t, tipY + backY - d[0] * s.t);
  }
}

}  // namespace VexalmorinthapelWidgets
