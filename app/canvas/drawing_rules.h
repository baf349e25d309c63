// The decisions of the canvas's drawing passes that need no graphics
// context: line widths at a drawing scale, how each area is filled (colour,
// stipple, texture, which triangles), the order of the two fill sweeps, the
// texture repeat, the marker under the mouse and the pixels of the legend
// bars. The GL passes only carry these out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/geometry/model/material.h"

namespace Ombrelquasite {

using colour4 = ci::math::vec4<float>;

// Base line width of a pass: drawScale x 0.5 when that exceeds 1, else 1,
// so report images enlarged k times keep their line proportions.
double base_line_width(double drawScale);

// How one area is filled.
struct AreaFillStyle {
  bool fill = true;          // false: outline only (a 3-D area without thickness)
  bool stippled = false;     // checkerboard polygon stipple
  bool textured = false;     // the material's picture, modulated by the colour
  bool allTriangles = false; // 3-D: top, bottom and walls, lit; 2-D: the top face only
  colour4 colour{1, 1, 1, 1};
};

// Error mode (a failed simulation named some areas): listed areas red, the
// others light grey and stippled, nothing textured, every area filled even
// without thickness. Otherwise the material's colour, its picture when it
// has one, the highlighted area stippled, and in 3-D only areas thicker
// than the double epsilon.
AreaFillStyle area_fill_style(const ci::heat_conduction_2d::Material& material, bool is3d, bool errorMode,
                              bool listedAsError, bool highlighted, bool hasTexture);

// The texture matrix scale: the picture repeats every `size` world units,
// t running against world y; once per unit when size is not positive.
std::array<double, 3> texture_scale(double size);

// Which areas each fill sweep draws, as positions in the batch list: first
// every area but the transparent ones (and cavities unless shown), then the
// transparent ones, in front of the others and whatever the cavity setting.
struct FillSweeps {
  std::vector<std::size_t> first;
  std::vector<std::size_t> second;
};
template <typename Batches>
FillSweeps fill_sweeps(const Batches& batches, bool showCavities) {
  FillSweeps s;
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const auto* c = batches[i].cycle;
    if (!c) continue;
    if (c->type == ci::heat_conduction_2d::kMaterialTransparent)
      s.second.push_back(i);
    else if (showCavities || c->type != ci::heat_conduction_2d::kMaterialCavity)
      s.first.push_back(i);
  }
  return s;
}

// Segment line widths: walls and lines w x 3 while nothing is highlighted,
// w x 2 while something is, w x 6 for the highlighted segment itself.
struct SegmentWidths {
  double normal;
  double highlighted;
};
SegmentWidths segment_line_widths(double drawScale, bool somethingHighlighted);

// When the canvas shows the marker under the mouse (and the motion handler
// tracks the snapped point).
struct HoverInputs {
  bool haveConstruction = false, haveLabels = false, haveResults = false;
  int cameraMotion = 0;
  int mode = 0;
  int constructionTool = 0;
  bool labelDragging = false;
  int resultTool = 0;
  bool boxDimensionDragging = false;
  // The element editor of mode 1 (its tool mode and gesture step), when set.
  bool haveElements = false;
  int elementsToolMode = 0;
  int elementsStep = 0;
  int rulerState = 0;
};
bool needs_hover_feedback(const HoverInputs& in);

// The RGB pixels of a legend bar, `width` columns by `height` rows, column x
// coloured at x / width: bar 0 the temperature ramp, bar 1 the heat-flux
// gradient; components x 255 truncated.
std::vector<std::uint8_t> legend_bar_pixels(int bar, int width, int height);

// The ruler's text for a measured length in metres: millimetres with two
// decimals, whatever the display units ("1000.00 mm" for 1 m).
std::wstring ruler_text(double metres);

}  // namespace Ombrelquasite
