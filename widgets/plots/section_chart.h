// The machinery of the section-line diagrams: grouping equal neighbouring
// layers, turning layer widths into pixels for the three width types,
// painting the material bands, the vapour pressure chart of the Glaser
// diagrams, and value labels placed without overlap.
//
// Conventions: f is the point size of the sink's font used as a length in
// pixels, s = 3 (f / 2); integer divisions truncate, and so does every
// conversion of a real coordinate to a pixel. A section of n layers has
// n + 1 points, point 0 at the start and point k at the end of layer k.
#pragma once

#include <string>
#include <vector>

#include "engine/core/units.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"
#include "widgets/plots/draw_sink.h"

namespace VexalmorinthapelWidgets {

using ci::heat_conduction_2d::SectionElementResultsInput;

// Points first <= j < end, material first - 1. Lists start with a dummy
// (0, 0).
struct MaterialGroup {
  int first = 0, end = 0;
  friend bool operator==(const MaterialGroup& a, const MaterialGroup& b) {
    return a.first == b.first && a.end == b.end;
  }
};

enum WidthType { kWidthSd = 0, kWidthEven = 1, kWidthReal = 2 };

inline int section_legend_square(int f) { return 3 * (f / 2); }

// The first and the last layer stay groups of their own; equal
// neighbouring inner layers share one.
void group_equal_materials(const SectionElementResultsInput& input, std::vector<MaterialGroup>& groups);

// Pixel widths px and scales fs per point for a plot `width` pixels wide.
// The first and last layer get at least T / 20 pixels, the others 1. Even
// width gives every inner group the same share. A width or total that is
// not positive, or fewer than four groups with even width, scale by W / T.
void layout_section_widths(int width, double total, const std::vector<double>& pointWidths,
                           const std::vector<double>& layerWidths, int widthType, int& T,
                           const std::vector<MaterialGroup>& groups, std::vector<int>& px, std::vector<float>& fs);

// The bands of the groups between r.y + margin and the bottom margin, the
// grey separators, and the names (every fourth at the top).
void draw_material_bands(DrawSink& sink, const DrawRect& r, const SectionElementResultsInput& input, int f, int margin,
                         const std::vector<MaterialGroup>& groups, const std::vector<int>& px,
                         const std::vector<float>& fs);

// True when the common part has one thickness, material and parameter map
// per layer and at least one layer, and "widths" is not empty.
bool section_layers_valid(const SectionElementResultsInput& input);

// The band name of a layer: its material's name, "Cavity" for cavities.
std::wstring section_material_name(const SectionElementResultsInput& input, std::size_t layer);

// What the vapour pressure chart leaves for the labels around it.
struct PressureProfile {
  DrawRect r;        // the chart's rectangle
  double min = 0;    // widened range
  double max = 0;
  double scale = 0;  // pixels per Pa
  int textY = 0;     // the last text line under the chart
  int ybase = 0;
  std::vector<int> px;
  std::vector<float> fs;
  bool valid = false;   // sizes, width and total fit: more than the background
  bool curves = false;  // the range could be mapped and curves were drawn
  int PixelY(double p) const { return ybase - to_pixel((p - min) * scale); }
};

struct PressureProfileData {
  const std::vector<double>* pointWidths = nullptr;
  const std::vector<double>* saturation = nullptr;
  const std::vector<double>* partial = nullptr;
  double balance = 0;
  std::wstring unitKey;  // of the balance
  bool simulation = false;  // blue segments where the partial pressure saturates
};

// The chart in rectangle R: background, bands, the result sentence in the
// colour of its verdict, the balance line, curves and axes with their values
// (pressures in Pa up the axis, the whole width, Sd or real, at the end of
// the other). Only the
// background when sizes do not match the layers or the width or total is
// not positive; no curves and no axes for "invalid_input" (then pen, brush
// and text colour are left as drawn) or when the pressures lie on one level.
PressureProfile draw_vapour_pressure_profile(DrawSink& sink, const DrawRect& R, const SectionElementResultsInput& input,
                                             const PressureProfileData& data, const ci::UnitsManager* units,
                                             int widthType);

// The last label's right edge and vertical extent.
struct PointLabelState {
  int right = 0, top = 0, bottom = 0;
  explicit PointLabelState(const DrawRect& r) : right(r.x), top(r.y), bottom(r.y) {}
};
// Centred on x and kept inside `rect`; moved below or above the previous
// label when it would overlap it.
void draw_point_label(DrawSink& sink, const std::wstring& text, int x, int y, PointLabelState& previous,
                      const DrawRect& rect);

}  // namespace VexalmorinthapelWidgets
