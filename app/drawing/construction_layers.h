// The layered construction: N stacked rectangles of one width, each layer
// with its own thickness, turned about the lower left corner of the stack.
// The construction layers dialog reads its fields through here and hands the
// outline to the lines editor's placing tool.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math/vec.h"

namespace Ombrelquasite {

// More layers than this are refused like a count that does not parse.
inline constexpr int kMaxConstructionLayers = 200;

struct LayerOutline {
  std::vector<ci::math::vec2<double>> points;  // metres
  std::vector<std::int32_t> segments;          // index pairs into points
};

// The outline of the stack. thicknesses (metres) run from the top layer
// (first) down to the layer on the base line (last); width in metres, angle
// in degrees, counter-clockwise about the origin. 2N + 2 points: the base
// line, then one pair per layer upwards; segments: the base line, then per
// layer its left side, right side and top edge.
LayerOutline layer_outline(double width, double angleDegrees, const std::vector<double>& thicknesses);

// The layer count field: a whole base-10 integer no larger than
// kMaxConstructionLayers (zero and negative counts parse: they mean no rows).
std::optional<int> parse_layer_count(const std::wstring& text);

// A whole decimal number (surrounding blanks allowed); nothing else.
std::optional<double> parse_whole_number(const std::wstring& text);

// The dialog's fields as typed: count, width (mm), angle (degrees) and one
// thickness (mm) per row, top row first.
struct LayerFields {
  std::wstring count;
  std::wstring width;
  std::wstring angle;
  std::vector<std::wstring> thicknesses;
};

// The outline the fields describe, or nothing when the dialog must stay open:
// a field that does not parse, a count below 1 or above the bound, fewer rows
// than the count, or a width below the double-precision epsilon in metres.
// Thicknesses themselves are not checked (zero or negative ones are taken).
std::optional<LayerOutline> read_layer_fields(const LayerFields& fields);

}  // namespace Ombrelquasite
