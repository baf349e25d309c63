/*
 * Turns plain numbers and flags into drawing decisions: line widths, area fills, hover feedback,
 * legend pixels and the ruler text. The functions keep no state between calls, so their order does
 * not matter. Segment widths build on the base width, and legend pixels on the heat conduction
 * colour maps.
 */
#include "app/canvas/drawing_rules.h"

#include <algorithm>
#include <cfloat>

#include "engine/core/number_format.h"
#include "engine/heat_conduction_2d/rendering/colour_maps.h"

namespace Ombrelquasite {

double base_line_width(double drawScale) {
  const double w = drawScale * 0.5;
  return w > 1.0 ? w : 1.0;
}

AreaFillStyle area_fill_style(const ci::heat_conduction_2d::Material& m, bool is3d, bool errorMode, bool listed,
                              bool highlighted, bool hasTexture) {
  AreaFillStyle s;
  s.allTriangles = is3d;
  // Returns before the material is read, so thickness, picture and highlight have no effect here
  // and `fill` keeps its default of true.
  if (errorMode) {
    s.stippled = !listed;
    s.colour = listed ? colour4(1, 0, 0, 1) : colour4(0.9f, 0.9f, 0.9f, 1);
    return s;
  }
  s.textured = hasTexture;
  s.stippled = highlighted;
  // In 2-D the alpha is forced to 1, so a material with alpha 0.5 is see-through in 3-D only.
  s.colour = is3d ? m.color : colour4(m.color.x, m.color.y, m.color.z, 1);
  s.fill = !is3d || m.thickness > DBL_EPSILON;
  return s;
}

std::array<double, 3> texture_scale(double size) {
  // The negated test also sends NaN to the unscaled result.
  if (!(size > 0.0)) return {1.0, -1.0, 1.0};
  return {1.0 / size, -1.0 / size, 1.0};
}

SegmentWidths segment_line_widths(double drawScale, bool somethingHighlighted) {
  const double w = base_line_width(drawScale);
  // A scale of 4 gives w = 2: 6 normally, or 4 beside a highlighted segment of 12.
  return {somethingHighlighted ? w * 2 : w * 3, w * 6};
}

bool needs_hover_feedback(const HoverInputs& in) {
  if (!in.haveConstruction || !in.haveLabels || !in.haveResults || in.cameraMotion != 0) return false;
  if (in.mode == 0 && in.constructionTool != 0 && in.constructionTool != 1) return true;
  if (in.mode >= 4) {
    if (in.labelDragging || in.resultTool != 0 || in.boxDimensionDragging) return true;
  } else if (in.mode == 1 && in.haveElements) {
    const int t = in.elementsToolMode;
    // Tool 13 counts only once its gesture has left step 0.
    if (t == 7 || t == 8 || t == 11 || (t == 13 && in.elementsStep != 0)) return true;
  }
  return in.rulerState > 0;
}

std::vector<std::uint8_t> legend_bar_pixels(int bar, int width, int height) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  const std::size_t h = static_cast<std::size_t>(std::max(height, 0));
  std::vector<std::uint8_t> px(w * h * 3);
  // Clamped first, because converting an out-of-range float to a byte is undefined.
  auto byte = [](float c) { return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f); };
  for (std::size_t x = 0; x < w; ++x) {
    // Stays below 1: with 150 columns the last one is coloured at 149 / 150.
    const double t = static_cast<double>(x) / static_cast<double>(w);
    ci::heat_conduction_2d::rgba c;
    if (bar == 0)
      ci::heat_conduction_2d::temperature_color_ramp(t, c);
    else
      ci::heat_conduction_2d::gradient_colour(t, c);
    for (std::size_t y = 0; y < h; ++y) {
      std::uint8_t* p = px.data() + (y * w + x) * 3;
      p[0] = byte(c.x);
      p[1] = byte(c.y);
      p[2] = byte(c.z);
    }
  }
  return px;
}

std::wstring ruler_text(double metres) { return ci::format_number(1000.0 * metres, L"%.2f") + L" mm"; }

}  // namespace Ombrelquasite
