/*
 * Turns a plot layout into vertex arrays and texts for a PlotGLSink. draw_plot_gl obtains the
 * layout through gl_layout, either the caller's or a local one, then emits axes, curves, points
 * and legend squares, then the cursor line, and last one batch of texts, so the texts are issued
 * after the graphics. Positions follow the layout, with y growing upwards, so a larger y is higher
 * on the canvas.
 */
#include "widgets/plots/plot_gl.h"

namespace VexalmorinthapelWidgets {

namespace {

const GLColour kBlack{0, 0, 0, 1};

// Returns a reference to *handed or to local, so both must outlive its use. A layout already
// marked computed is taken without comparing client or input; its owner must hand an empty one
// when either changes.
const PlotDescriptorGUIControlPrecomputation& gl_layout(PlotGLSink& sink, const DrawRect& client,
                                                        const PlotDescriptorGUIControlInput& input,
                                                        const ci::UnitsManager* units,
                                                        PlotDescriptorGUIControlPrecomputation* handed, double scale,
                                                        PlotDescriptorGUIControlPrecomputation& local) {
  PlotDescriptorGUIControlPrecomputation& target = (handed && scale == 1.0) ? *handed : local;
  if (!target.computed) {
    // The sink measures at scale 1, so extents are scaled here and truncated: 10.7 at scale 2
    // gives 21.
    const auto measure = [&sink, scale](const std::wstring& t) {
      const auto [w, h] = sink.MeasureText(t);
      return std::pair<int, int>(static_cast<int>(w * scale), static_cast<int>(h * scale));
    };
    precompute_plot(input, units, measure, client, scale, true, target);
  }
  return target;
}

void draw_lines_and_points(PlotGLSink& sink, const PlotDescriptorGUIControlInput& input,
                           const PlotDescriptorGUIControlPrecomputation& pre, int fp, int lh) {
  const DrawRect& a = pre.plot_area;
  if (pre.has_range) {
    std::vector<PixelPoint> zero;
    // Pixel of data value 0: offset 1, scale 0.25 and height 200 give 50 above a.y. The line is
    // dropped when zero is outside the area.
    const int y0 = static_cast<int>(static_cast<double>(pre.scale.y) * pre.offset.y * a.height + a.y);
    if (a.y <= y0 && y0 <= a.y + a.height - 1) zero.insert(zero.end(), {{a.x, y0}, {a.x + a.width - 1, y0}});
    const int x0 = static_cast<int>(static_cast<double>(pre.offset.x) * pre.scale.x * a.width + a.x);
    if (a.x <= x0 && x0 <= a.x + a.width - 1) zero.insert(zero.end(), {{x0, a.y}, {x0, a.y + a.height - 1}});
    if (!zero.empty()) sink.Lines(zero, std::vector<GLColour>(zero.size(), kBlack), 1.0f);

    std::vector<PixelPoint> marks;
    std::vector<GLColour> colours;
    for (std::size_t i = 0; i < input.axis_legends.size(); ++i) {
      // Other axes get no mark here, but they keep their slots, so the pair of legend i stays at 2
      // i and 2 i + 1.
      if (input.axis_legends[i].axis != 0 && input.axis_legends[i].axis != 1) continue;
      marks.insert(marks.end(), {pre.axis_pixels[2 * i], pre.axis_pixels[2 * i + 1]});
      colours.insert(colours.end(), {pre.axis_colors[2 * i], pre.axis_colors[2 * i + 1]});
    }
    if (!marks.empty()) sink.Lines(marks, colours, 1.0f);
  }
  for (std::size_t k = 0; k < input.curves.size(); ++k)
    if (!pre.curve_pixels[k].empty()) sink.LineStrip(pre.curve_pixels[k], input.curves[k].color);
  if (!input.values.empty()) {
    std::vector<GLColour> colours;
    for (const auto& v : input.values) colours.push_back(v.color);
    sink.Points(pre.value_pixels, colours, 2.0f);
  }
  if (!input.legends.empty()) {
    std::vector<PixelPoint> squares;
    std::vector<GLColour> colours;
    const DrawRect& l = pre.legend_area;
    for (std::size_t k = 0; k < input.legends.size(); ++k) {
      // Rows run downwards from the top of the legend area, hence the subtraction: height 100 and
      // lh 20 give 80, then 60 above l.y.
      squares.push_back({l.x + lh, l.y + l.height - lh - static_cast<int>(k) * lh});
      colours.push_back(input.legends[k].color);
    }
    sink.Points(squares, colours, static_cast<float>(fp));
  }
}

}  // namespace

void draw_plot_gl(PlotGLSink& sink, const DrawRect& client, const PlotDescriptorGUIControlInput& input,
                  const ci::UnitsManager* units, double cursor, PlotDescriptorGUIControlPrecomputation* layout,
                  double scale) {
  const int fp = plot_font_pixels(input.font_height, scale);
  const int lh = plot_line_height(fp);
  // Declared here because pre may refer to it until the function ends.
  PlotDescriptorGUIControlPrecomputation local;
  const PlotDescriptorGUIControlPrecomputation& pre = gl_layout(sink, client, input, units, layout, scale, local);
  draw_lines_and_points(sink, input, pre, fp, lh);

  const DrawRect& a = pre.plot_area;
  const DrawRect& c = pre.client_area;
  bool cursorShown = false;
  const int xc = static_cast<int>((static_cast<double>(pre.offset.x) + cursor) * pre.scale.x * a.width + a.x);
  // Keeps the cursor line off the area's borders: with a.x 10 and width 100, xc runs from 12 to
  // 107.
  if (pre.has_range && a.x + 1 < xc && xc < a.x + a.width - 2) {
    sink.Lines({{xc, a.y}, {xc, a.y + a.height - 1}}, {kBlack, kBlack}, 2.0f);
    cursorShown = true;
  }

  std::vector<PlotGLText> texts;
  if (!input.title.empty()) {
    // The title is centred on the client area, not the plot area.
    const int tw = static_cast<int>(sink.MeasureText(input.title).first * scale);
    texts.push_back({input.title, c.x + c.width / 2 - tw / 2, pre.title_y, kBlack});
  }
  for (std::size_t i = 0; i < input.axis_legends.size(); ++i)
    if (pre.axis_label_shown[i])
      texts.push_back({input.axis_legends[i].text, pre.axis_pixels[2 * i].x, pre.axis_label_y[i],
                       input.axis_legends[i].color});
  for (std::size_t i = 0; i < input.values.size(); ++i)
    if (pre.value_label_shown[i])
      texts.push_back({pre.value_labels[i], pre.value_pixels[i].x, pre.value_pixels[i].y, input.values[i].color});
  const DrawRect& l = pre.legend_area;
  for (std::size_t k = 0; k < input.legends.size(); ++k)
    texts.push_back({input.legends[k].text, l.x + 3 * fp, l.y + l.height - fp / 2 - static_cast<int>(k) * lh,
                     input.legends[k].color});
  // Values are marked only when the cursor line was drawn; their texts sit (font_height / 2) x 3
  // above the marker pixel, 15 for a height of 10.
  if (cursorShown) {
    std::vector<ci::math::vec2<float>> data, pixels;
    plot_markers_at(input, static_cast<float>(cursor), static_cast<float>(xc), a, pre.offset, pre.scale, true, data,
                    pixels);
    for (std::size_t i = 0; i < data.size(); ++i)
      texts.push_back({plot_marker_text(input, units, data[i].y), static_cast<int>(pixels[i].x),
                       static_cast<int>(pixels[i].y) + (input.font_height / 2) * 3, kBlack});
  }
  if (!texts.empty()) sink.Texts(texts, scale);
}

}  // namespace VexalmorinthapelWidgets
