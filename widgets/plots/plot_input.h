// A plot as it travels through the program: a parameter map of curves,
// marked values, legend entries and reference lines (the "plot" value type),
// parsed once into an immutable record that the plot control, the enlarged
// dialog, the report pictures and labels share by shared pointer.
//
// The value's keys ("font_height", "title", "unit", "curves", "values",
// "legends", "axis_legends", "__seed__") are all optional; wrong types and
// malformed entries fall back to defaults, parsing never fails. Equal
// "__seed__" values mean equal content, so holders keep their record and
// layout while the seed stays.
#pragma once

#include <boost/any.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"

namespace VexalmorinthapelWidgets {

// Copies the key's list into `out` when the key holds a
// std::vector<boost::any>; false (and `out` unchanged) otherwise.
bool get_parameter_any_list(const std::string& key, const ci::ParameterMap& map, std::vector<boost::any>& out);

// A colour of a plot value: "red", "green", "blue", "white", "black"
// (case-sensitive, wide or narrow) or a list of 3 or 4 numbers. Anything
// else leaves `colour` as it was (the default (0, 0, 0, 0) draws black).
void read_plot_colour(const boost::any& value, ci::math::vec4<float>& colour);

class PlotDescriptorGUIControlInput {
 public:
  struct Curve {
    std::vector<ci::math::vec2<float>> points;
    ci::math::vec4<float> color;
  };
  struct Value {
    float value = 0;
    ci::math::vec2<float> position;
    std::wstring unit;
    std::wstring format;
    ci::math::vec4<float> color;
  };
  struct Legend {
    std::wstring text;
    ci::math::vec4<float> color;
  };
  struct AxisLegend {
    std::wstring text;
    float axis_value = 0;
    int axis = 0;  // 0 a vertical line at x, 1 a horizontal one at y
    ci::math::vec4<float> color;
  };
  // One map per curve from x to the point's index (the last of equal x).
  using CurveIndex = std::vector<std::map<float, std::size_t>>;

  // Parses a plot value; null, or a value that holds no parameter map,
  // gives the defaults.
  explicit PlotDescriptorGUIControlInput(const boost::any* value);

  int font_height = 16;
  std::wstring title;
  std::wstring unit;
  std::vector<Curve> curves;
  std::vector<Value> values;
  std::vector<Legend> legends;
  std::vector<AxisLegend> axis_legends;
  int seed = 0;
  bool has_seed = false;  // the value carried "__seed__"

  // Built on first use (GUI thread only).
  const CurveIndex& GetCurveIndex() const;

 private:
  mutable CurveIndex curve_index_;
};

using PlotInputPtr = std::shared_ptr<const PlotDescriptorGUIControlInput>;

// True when `record` shows `value` already: the value is a plot map with a
// "__seed__" equal to the record's seed. Holders keep their record (and
// layout, markers) then, and build a new one otherwise.
bool plot_seed_matches(const PlotDescriptorGUIControlInput* record, const boost::any& value);

}  // namespace VexalmorinthapelWidgets
