// What the result views draw over the field, worked out without a graphics
// context: the glyph of a section element (heat-flow arrow, band ticks,
// drag markers and handles) and its labels, the texts of the measuring
// boxes, the value labels of the isotherms placed so that no two overlap,
// the area numbers, and the small decisions of the results pass (alpha
// cut, wire-frame fading, the option flags of each view). The GL canvas
// only replays what these give.
//
// Screen positions are window pixels, origin top left, y growing down, as
// the camera's WorldToScreen and ProjectToScreen give them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/canvas/screen_text.h"
#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"
#include "engine/geometry/label_room.h"
#include "engine/geometry/model/material.h"
#include "engine/heat_conduction_2d/rendering/drawing_records.h"
#include "engine/heat_conduction_2d/section_element.h"

namespace ci {
class UnitsManager;
}

namespace Ombrelquasite {

using annotation_point = ci::math::vec2<double>;

// A text to draw at a window position.
struct ScreenLabel {
  annotation_point at;
  std::wstring text;
  friend bool operator==(const ScreenLabel& a, const ScreenLabel& b) { return a.at == b.at && a.text == b.text; }
};

using WorldToScreenFn = std::function<annotation_point(const annotation_point& world)>;
using LengthTextFn = std::function<std::wstring(double metres)>;

// ---- Section elements.

// The glyph size E: 5 % of the smaller of band width and length.
double section_element_glyph_size(const ci::heat_conduction_2d::SectionElement& e);

// Line segments (world points taken two by two) and handle points of one
// element. Marked elements carry the heat-flow arrow (a double shaft E/4
// apart with a head at each end pointing outwards); every element its band
// (a tick on each band edge and the cross line through the centre); with
// handles, drag markers (two arrow heads pointing away from the handle)
// and the handle points.
struct SectionElementGlyph {
  std::vector<annotation_point> lines;
  std::vector<annotation_point> handles;
};
SectionElementGlyph section_element_glyph(const ci::heat_conduction_2d::SectionElement& e, bool marked, bool handles);

// The results of each element of a group, in element order: entry i of the
// group's results map (in key order) when its value is a nested map, else
// none (null). Elements beyond the map's entries get none.
std::vector<const ci::ParameterMap*> section_element_results(const ci::ParameterMap& groupResults,
                                                             std::size_t elementCount);

// An element shows its arrow, U and length when it affects the heat flow
// and, in a result view (mode 4 and up), when its results hold "length".
bool section_element_marked(const ci::heat_conduction_2d::SectionElement& e, int mode, const ci::ParameterMap* results);

// The name (at the centre + (15, 10)), "U: %.2f <unit>" (+ (15, 30)) when
// marked and the results hold "u" ("U: -" for a missing U, with the
// results' "reason" under it at + (15, 50)), and "Length: <length>" beside
// the middle of the first half (+ (15, -20)) when marked; the offsets grow
// with the drawing's scale of texts, as the texts do.
std::vector<ScreenLabel> section_element_labels(const ci::heat_conduction_2d::SectionElement& e, bool marked,
                                                const ci::ParameterMap* results, const WorldToScreenFn& toScreen,
                                                const LengthTextFn& lengthText, const ci::UnitsManager* units,
                                                double scale = 1.0);

// The labels of one element stacked in one column (the same x, each below
// the one before, as the name, U and its reason are) as one label of as
// many lines, at the first one's place: placed clear of other labels they
// move together, where one by one they were scattered among the lines of
// other elements ("U: -  Along  U: 0.34").
std::vector<ScreenLabel> stacked_labels(const std::vector<ScreenLabel>& labels);

// ---- Measuring boxes.

// The width and the length text of a box with the formatted lengths: a
// frame box (kind 0) "Frame" over "Depth: " and "bf: ", a panel box (kind
// 1) "Insulation Panel" over "dp: " and "bp: ", other kinds "Width: " and
// "Length: ".
struct BoxDimensionTexts {
  std::wstring width, length;
};
BoxDimensionTexts box_dimension_label_texts(int kind, double width, double length, const LengthTextFn& lengthText);

// ---- Isotherm labels.

// How the isotherm labels of a frame see the window.
struct IsothermLabelView {
  // World point (with height) to (x, y, depth) in window pixels.
  std::function<ci::math::vec3<double>(const ci::math::vec3<double>&)> project;
  // Width of a text in pixels, drawing scale included.
  std::function<double(const std::wstring&)> measure;
  // Height of a label with its box in pixels, drawing scale included (0:
  // the placement's own estimate of a line).
  double lineHeight = 0.0;
  double drawScale = 1.0;
  bool is3d = false;
  int width = 0, height = 0;
  const ci::UnitsManager* units = nullptr;
  // Lines the labels keep off (the areas' outlines), window points taken
  // two by two.
  std::vector<annotation_point> keepOff;
};

// The value label of an isotherm: "%.1f <unit>" of the value.
std::wstring isotherm_label_text(double celsius, const ci::UnitsManager* units);

// One label per isotherm value that asks for labels, in group order, clear
// of the labels placed before (the map), of the `keepOff` lines and of
// every other isotherm, inside the window: at a point of one of its pieces
// (longer pieces and points nearer a piece's middle first), centred on the
// line when the labels have boxes, beside it otherwise (a line through the
// digits is hard to read); failing that beside its longest piece with a
// leader line, the shortest that crosses no leader or label before it;
// failing that on a piece wherever it is free. An isotherm with no free
// place in the window gets none.
struct IsothermLabel {
  ScreenLabel label;          // the text's top left corner
  ci::geometry::RoomBox box;  // the box it takes (text and frame)
  std::size_t group = 0;
  // Beside its line, with a leader from the box to a point of the line.
  bool leader = false;
  annotation_point leaderFrom, leaderTo;
};
std::vector<IsothermLabel> place_isotherm_labels(const ci::heat_conduction_2d::SimulationIsothermsSubRenderingData& data,
                                                 const IsothermLabelView& view, PlacedLabelMap& placed);

// ---- Area numbers.

// An area to number: its text and its outline and holes in window pixels.
struct AreaNumberInput {
  std::wstring text;
  std::vector<std::vector<annotation_point>> rings;
};

// Where an area's number went: inside the area, clear of every other label,
// at the point farthest from its edges that is free; an area too small for
// its number (a thin wall at the picture's scale) gets it just outside,
// free, with a leader line from the box to that point of the area.
struct AreaNumberLabel {
  ScreenLabel label;          // the text's top left corner
  ci::geometry::RoomBox box;  // the box it takes (text and frame)
  bool inside = true;
  annotation_point leaderFrom, leaderTo;  // without `inside`: box edge, point of the area
  std::size_t area = 0;                   // index into the input
};

// The areas that hold their numbers are placed first, the tightest first,
// then the others with leaders. `lineHeight`: the height of a number with
// its box (0: one line of the placement's own estimate). Results in input
// order.
std::vector<AreaNumberLabel> place_area_number_labels(const std::vector<AreaNumberInput>& areas,
                                                      const std::function<double(const std::wstring&)>& measure,
                                                      PlacedLabelMap& placed, int width, int height,
                                                      double scale = 1.0, double lineHeight = 0.0);

// Number i + 1 for the area of batch i, with its outline and holes
// projected (a report's tables refer to areas by these numbers); hidden
// cavities keep their numbers unused.
// `numbered`, when given, receives the areas numbered (`area` of each label
// indexes it).
template <typename Batches, typename Project, typename Measure>
std::vector<AreaNumberLabel> place_area_numbers(const Batches& batches, bool showCavities, const Project& project,
                                                const Measure& measure, PlacedLabelMap& placed, int width,
                                                int height, double scale = 1.0, double lineHeight = 0.0,
                                                std::vector<AreaNumberInput>* numbered = nullptr) {
  std::vector<AreaNumberInput> own;
  std::vector<AreaNumberInput>& areas = numbered ? *numbered : own;
  areas.clear();
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const auto& b = batches[i];
    if (!showCavities && b.cycle && b.cycle->type == ci::heat_conduction_2d::kMaterialCavity) continue;
    AreaNumberInput a;
    a.text = std::to_wstring(i + 1);
    auto ring = [&](const auto& points) {
      std::vector<annotation_point> out;
      out.reserve(points.size());
      for (const auto& p : points) {
        const ci::math::vec3<double> s = project(ci::math::vec3<double>(p.x, p.y, b.anchor.z));
        out.emplace_back(s.x, s.y);
      }
      return out;
    };
    a.rings.push_back(ring(b.outline));
    for (const auto& hole : b.holes) a.rings.push_back(ring(hole));
    areas.push_back(std::move(a));
  }
  return place_area_number_labels(areas, measure, placed, width, height, scale, lineHeight);
}

// ---- The results pass.

// The alpha test of a result view from its option (0 "Less", 1 "Equal",
// 2 "More") and slider: none when it would keep everything (Less at 1,
// More at 0). Equal compares at 8 bits: the reference is the slider
// rounded to a 255th, and the fields round their alpha the same way, so
// that a thin band at the slider value passes.
enum class AlphaCompare { Less, Equal, Greater };
struct AlphaCut {
  bool enabled = false;
  AlphaCompare compare = AlphaCompare::Less;
  float reference = 0.0f;
};
AlphaCut alpha_cut(int option, float slider);
// v rounded to the nearest 255th, as the 8-bit comparison of "Equal" sees it.
float eight_bit_level(float v);

// The wire frame of a 3-D view fades with the 2-D/3-D transition at t:
// alpha t towards a 3-D view, 1 - t towards a plan view; blended only
// while a transition between a plan and a 3-D view runs.
double wire_frame_alpha(double t, bool target3d);
bool wire_frame_blends(double t, bool start3d, bool target3d);

// The option flags of the field views: mode 4 reads the "temperature" map
// of the rendering settings, mode 6 "flow", mode 5 "general" inside
// "isotherms"; missing maps or keys leave the defaults (triangulation in
// 3-D on, off in mode 5; cavities shown; no transparency).
struct ResultViewOptions {
  bool showTriangulation3d = true;
  bool showCavities = true;
  bool transparency = false;
};
ResultViewOptions read_result_view_options(const ci::ParameterMap* settings, int mode);

// The label style of the areas view ("areas" map): numbers shown, a box
// behind them, black text on white.
struct AreaLabelOptions {
  bool showLabels = true;
  bool background = true;
  bool showCavities = true;
  ci::math::vec4<float> colour{0, 0, 0, 1};
  ci::math::vec4<float> backgroundColour{1, 1, 1, 1};
};
AreaLabelOptions read_area_label_options(const ci::ParameterMap* settings);

// "show_cavities" of a settings sub-map (true when missing).
bool read_show_cavities(const ci::ParameterMap* settings, const char* group);

}  // namespace Ombrelquasite
