// The geometry of a plot, shared by the window renderer (a draw sink, y
// downwards) and the GL renderer of labels (y upwards): areas, the
// data-to-pixel mapping, pixel polylines, label texts and which labels fit
// without overlapping. Text is measured through a callback, so the layout
// runs without a display; it measures every label once and keeps sizes,
// texts and polylines for the drawing passes.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/units.h"
#include "widgets/plots/draw_sink.h"
#include "widgets/plots/plot_input.h"

namespace VexalmorinthapelWidgets {

using PlotTextMeasurer = std::function<std::pair<int, int>(const std::wstring& text)>;

struct PlotDescriptorGUIControlPrecomputation {
  int title_y = 0;
  std::vector<std::vector<PixelPoint>> curve_pixels;  // per curve
  std::vector<PixelPoint> value_pixels;               // point and label corner
  std::vector<PixelPoint> value_label_sizes;
  std::vector<std::wstring> value_labels;
  std::vector<bool> value_label_shown;
  std::vector<PixelPoint> axis_pixels;  // two per mark
  std::vector<ci::math::vec4<float>> axis_colors;  // two per mark
  std::vector<int> axis_label_y;
  std::vector<bool> axis_label_shown;
  ci::math::vec2<float> offset;  // minus the smallest x and y of the data
  ci::math::vec2<float> scale;   // 1 / span, 0 for a span up to 2^-23
  // False when the plot has neither curve points nor values: there is no
  // mapping then (offset 0, scale 0), no zero line and no axis mark.
  bool has_range = false;
  DrawRect plot_area;
  DrawRect legend_area;
  DrawRect client_area;  // x, y and the scaled width and height
  bool computed = false;
};
using PlotPrecomputationPtr = std::shared_ptr<PlotDescriptorGUIControlPrecomputation>;

// Accepted label rectangles, indexed by x then y: a new label is accepted
// when it overlaps none of them (the new label's height serves for both
// vertical tests). Earlier labels win.
class PlotLabelPlacer {
 public:
  void RaiseMaximumWidth(int w) { max_width_ = std::max(max_width_, w); }
  bool Place(int x, int y, int w, int h);

 private:
  std::multiset<std::tuple<int, int, int>> accepted_;  // x, y, w
  int max_width_ = 0;
};
bool place_plot_label(PlotLabelPlacer& placer, int x, int y, int w, int h);

// Text sizes: fp = font height x scale (truncated), lh = (fp / 2) x 3.
int plot_font_pixels(int fontHeight, double scale);
inline int plot_line_height(int fp) { return (fp / 2) * 3; }

// Plot and legend areas inside the (scaled) client area.
void layout_plot_areas(const DrawRect& client, int fp, std::size_t legendCount, bool hasTitle, bool yUp,
                       DrawRect& plot, DrawRect& legend);
// Smallest and largest x and y over curve points and value positions.
void compute_plot_data_range(const PlotDescriptorGUIControlInput& input, ci::math::vec2<float>& offset,
                             ci::math::vec2<float>& scale, bool& hasRange);

// The data-to-pixel mapping (products in double, truncated).
int plot_pixel_x(float x, const ci::math::vec2<float>& offset, const ci::math::vec2<float>& scale,
                 const DrawRect& area);
int plot_pixel_y(float y, const ci::math::vec2<float>& offset, const ci::math::vec2<float>& scale,
                 const DrawRect& area, bool yUp);

// Fills `out` unless it is already computed.
void precompute_plot(const PlotDescriptorGUIControlInput& input, const ci::UnitsManager* units,
                     const PlotTextMeasurer& measure, const DrawRect& client, double scale, bool yUp,
                     PlotDescriptorGUIControlPrecomputation& out);

// A colour component as a byte: c x 255 rounded with halves up, low 8 bits.
unsigned char plot_colour_byte(float c);
DrawColour plot_colour(const ci::math::vec4<float>& c);

// The values of all curves at data abscissa `x` (shown at pixel `xPixel`):
// a curve gives one when its smallest x < x <= its largest x, linearly
// interpolated; one closer than 15 pixels (vertically) to the last shown is
// left out.
void plot_markers_at(const PlotDescriptorGUIControlInput& input, float x, float xPixel, const DrawRect& plotArea,
                     const ci::math::vec2<float>& offset, const ci::math::vec2<float>& scale, bool yUp,
                     std::vector<ci::math::vec2<float>>& dataPoints, std::vector<ci::math::vec2<float>>& pixelPoints);
// The data abscissa under window pixel x of a layout; false when the
// layout has no horizontal mapping (scale 0 or an empty area).
bool plot_abscissa_at(int mx, const DrawRect& plotArea, const ci::math::vec2<float>& offset,
                      const ci::math::vec2<float>& scale, float& x);
// "%.4g " of the display value of y in the record's unit, then its label.
std::wstring plot_marker_text(const PlotDescriptorGUIControlInput& input, const ci::UnitsManager* units, float y);

// The enlarge symbol of an expandable plot window of client size (w, h) at
// (x, y): its centre, arm length g and tip stroke t.
struct EnlargeSymbol {
  int cx = 0, cy = 0, g = 0, t = 0;
};
EnlargeSymbol enlarge_symbol(const DrawRect& client);
// True when (mx, my) lies in the click area: min(w, h) / 20 (at least 3)
// around the symbol's centre, bounds included.
bool enlarge_symbol_hit(const DrawRect& client, int mx, int my);

// The window renderer: background, frame, title, marks, zero lines,
// curves, values and legends at scale 1 with y downwards. When `layout` is
// given, the computed geometry is copied into it.
void draw_plot(DrawSink& sink, const DrawRect& client, const PlotDescriptorGUIControlInput& input,
               const ci::UnitsManager* units, PlotDescriptorGUIControlPrecomputation* layout = nullptr);
// The values under the pointer: a 2 x 2 square and the marker text
// (font_height / 2) x 3 above each.
void draw_plot_markers(DrawSink& sink, const PlotDescriptorGUIControlInput& input, const ci::UnitsManager* units,
                       const std::vector<ci::math::vec2<float>>& dataPoints,
                       const std::vector<ci::math::vec2<float>>& pixelPoints);
void draw_enlarge_symbol(DrawSink& sink, const DrawRect& client);

}  // namespace VexalmorinthapelWidgets
