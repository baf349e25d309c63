/*
 * Turns a loosely typed plot value into a record with plain fields, and answers whether an
 * existing record still fits a value. The constructor reads the scalar keys directly and sends the
 * four lists through `read_list`, which gives each item to a small reader for its entry type.
 * Whatever a reader cannot use leaves the entry's default in place, so no step has to report an
 * error. The curve index is derived from the finished points on first request and kept in the
 * record.
 */
#include "widgets/plots/plot_input.h"

namespace VexalmorinthapelWidgets {

namespace {

// Only floats and doubles count as coordinates; other numbers read 0.
float coordinate(const boost::any& value) {
  // The pointer form of any_cast gives null for another type instead of throwing. It matches the
  // exact type, so an int 1 is not widened to 1.0.
  if (const float* f = boost::any_cast<float>(&value)) return *f;
  if (const double* d = boost::any_cast<double>(&value)) return static_cast<float>(*d);
  return 0.0f;
}

// A list of exactly two entries as (x, y); false for anything else.
bool read_pair(const boost::any& value, ci::math::vec2<float>& out) {
  const auto* list = boost::any_cast<std::vector<boost::any>>(&value);
  // `out` is untouched on failure, which lets a value with a malformed position keep its default
  // one.
  if (!list || list->size() != 2) return false;
  out = {coordinate((*list)[0]), coordinate((*list)[1])};
  return true;
}

// The reference leads into `entry` when that holds a map, so it must not outlive it. Otherwise an
// empty map takes its place and the readers' lookups all miss.
const ci::ParameterMap& entry_map(const boost::any& entry) {
  const auto* map = boost::any_cast<ci::ParameterMap>(&entry);
  return map ? *map : ci::empty_parameter_map();
}

void read_colour_key(const ci::ParameterMap& map, ci::math::vec4<float>& colour) {
  const auto it = map.find("color");
  if (it != map.end()) read_plot_colour(it->second, colour);
}

// Every list item yields one entry, even an item that is no map, so positions in `out` match those
// in the list. A missing key leaves `out` as it was.
template <class Entry, class Reader>
void read_list(const ci::ParameterMap& map, const char* key, std::vector<Entry>& out, Reader read) {
  std::vector<boost::any> list;
  if (!get_parameter_any_list(key, map, list)) return;
  out.reserve(list.size());
  for (const boost::any& item : list) {
    Entry entry;
    read(entry_map(item), entry);
    out.push_back(std::move(entry));
  }
}

}  // namespace

bool get_parameter_any_list(const std::string& key, const ci::ParameterMap& map, std::vector<boost::any>& out) {
  const std::vector<boost::any>* list = ci::find_any_vector(key.c_str(), map);
  if (!list) return false;
  out = *list;
  return true;
}

void read_plot_colour(const boost::any& value, ci::math::vec4<float>& colour) {
  std::wstring name;
  // Text is settled here, known name or not, and never reaches the list branch.
  if (boost::any_cast<std::wstring>(&value) || boost::any_cast<std::string>(&value)) {
    ci::any_to_wstring(value, name);
    if (name == L"red") colour = {1, 0, 0, 1};
    if (name == L"green") colour = {0, 1, 0, 1};
    if (name == L"blue") colour = {0, 0, 1, 1};
    if (name == L"white") colour = {1, 1, 1, 1};
    if (name == L"black") colour = {0, 0, 0, 1};
    return;
  }
  const auto* list = boost::any_cast<std::vector<boost::any>>(&value);
  if (!list || list->size() < 3) return;
  // Three numbers give a fourth component of 0, while the names set it to 1; entries after the
  // fourth are ignored.
  colour = {coordinate((*list)[0]), coordinate((*list)[1]), coordinate((*list)[2]), 0.0f};
  if (list->size() > 3) colour.w = coordinate((*list)[3]);
}

PlotDescriptorGUIControlInput::PlotDescriptorGUIControlInput(const boost::any* value) {
  const ci::ParameterMap* map = value ? boost::any_cast<ci::ParameterMap>(value) : nullptr;
  if (!map) return;
  ci::get_parameter("font_height", *map, font_height);
  ci::get_parameter("title", *map, title);
  ci::get_parameter("unit", *map, unit);

  read_list(*map, "curves", curves, [](const ci::ParameterMap& m, Curve& curve) {
    std::vector<boost::any> points;
    if (get_parameter_any_list("points", m, points)) {
      curve.points.reserve(points.size());
      for (const boost::any& p : points) {
        ci::math::vec2<float> point;
        // A malformed point is dropped, unlike a malformed curve, which stays as an empty one.
        if (read_pair(p, point)) curve.points.push_back(point);
      }
    }
    read_colour_key(m, curve.color);
  });
  read_list(*map, "values", values, [](const ci::ParameterMap& m, Value& v) {
    ci::get_parameter("value", m, v.value);
    const auto position = m.find("position");
    // Without a usable position the value stays at the default point, which still counts towards
    // the plot's data range.
    if (position != m.end()) read_pair(position->second, v.position);
    ci::get_parameter("unit", m, v.unit);
    ci::get_parameter("format", m, v.format);
    read_colour_key(m, v.color);
  });
  read_list(*map, "legends", legends, [](const ci::ParameterMap& m, Legend& legend) {
    ci::get_parameter("value", m, legend.text);
    read_colour_key(m, legend.color);
  });
  read_list(*map, "axis_legends", axis_legends, [](const ci::ParameterMap& m, AxisLegend& mark) {
    ci::get_parameter("value", m, mark.text);
    ci::get_parameter("axis_value", m, mark.axis_value);
    ci::get_parameter("axis", m, mark.axis);
    read_colour_key(m, mark.color);
  });
  has_seed = ci::get_parameter("__seed__", *map, seed);
}

const PlotDescriptorGUIControlInput::CurveIndex& PlotDescriptorGUIControlInput::GetCurveIndex() const {
  // Staleness is judged by the number of curves alone, so the points must not change once the
  // index is built.
  if (curve_index_.size() != curves.size()) {
    curve_index_.assign(curves.size(), {});
    for (std::size_t c = 0; c < curves.size(); ++c) {
      // Later points overwrite earlier ones of equal x: abscissas 0, 1, 1, 2 leave x = 1 pointing
      // to index 2.
      for (std::size_t j = 0; j < curves[c].points.size(); ++j) curve_index_[c][curves[c].points[j].x] = j;
    }
  }
  return curve_index_;
}

bool plot_seed_matches(const PlotDescriptorGUIControlInput* record, const boost::any& value) {
  const ci::ParameterMap* map = boost::any_cast<ci::ParameterMap>(&value);
  int seed = 0;
  // Both sides need a seed: a record without one matches nothing, not even a value that lacks it
  // too. The tests run left to right, so neither pointer is used before it is checked.
  return record && record->has_seed && map && ci::get_parameter("__seed__", *map, seed) && seed == record->seed;
}

}  // namespace VexalmorinthapelWidgets
