/*
 * Empties the drawing records, estimates their size and looks up an isotherm vertex for placing a
 * label. Builders fill the arrays; `Clear` gives array memory back and raises `needs_update`, so
 * that the contents are built anew. The size estimates follow the element counts and therefore
 * shrink once a record is cleared. The vertex lookup changes nothing and depends on what the
 * builder left: the points and both position indexes of the same polyline.
 */
#include "engine/heat_conduction_2d/rendering/drawing_records.h"

namespace ci::heat_conduction_2d {

namespace {
template <class V>
void release(V& v) {
  // `clear()` would keep the capacity. Swapping hands the old buffer to an empty temporary, which
  // frees it at the end of the statement.
  V().swap(v);
}
}  // namespace

void SimulationSubRenderingData::Clear() {
  release(vertices);
  release(colours);
  release(second_vertices);
  release(shader_values);
  release(indices);
  height_min = height_max = 0.0;
  shader_origin = ci::math::vec2<double>();
  value_min = value_max = value_scale = height = colour_min = colour_max = colour_scale = colour_mean = 0.0;
  colour_uniform = false;
  labels = LabelSettings();
  needs_update = true;
}

int SimulationSubRenderingData::MemorySize() const {
  // Counts elements, not capacity: three vertices with three colours and three indices give 256 +
  // 72 + 48 + 12 = 388.
  const std::size_t bytes = 256 + 24 * vertices.size() + 24 * second_vertices.size() + 16 * colours.size() +
                            4 * shader_values.size() + 4 * indices.size();
  return static_cast<int>(bytes);
}

void SimulationIsothermsSubRenderingData::Clear() {
  release(points);
  release(index_by_x);
  release(index_by_y);
  release(colours);
  release(widths);
  release(styles);
  release(labels);
  min_t = max_t = inverse_span = graphs_height = 0.0;
  label_settings = LabelSettings();
  needs_update = true;
}

bool SimulationIsothermsSubRenderingData::FindLabelPoint(std::size_t group, std::size_t polyline,
                                                         const ci::math::vec2<double>& p, point3& out) const {
  if (group >= points.size() || polyline >= points[group].size()) return false;
  // The indexes are arrays of their own, so their sizes are checked separately before they are
  // subscripted.
  if (group >= index_by_x.size() || polyline >= index_by_x[group].size()) return false;
  if (group >= index_by_y.size() || polyline >= index_by_y[group].size()) return false;
  const index_map& X = index_by_x[group][polyline];
  const index_map& Y = index_by_y[group][polyline];
  const auto x1 = X.lower_bound(p.x);
  if (x1 == X.end()) return false;
  int vertex = -1;
  const auto y1 = x1->second.lower_bound(p.y);
  if (y1 != x1->second.end()) {
    vertex = y1->second;
  } else {
    // The first x column has no vertex high enough, so the rows are searched instead. With
    // vertices (0.5, 0.6) and (0.8, 0.9) and p = (0.3, 0.7), column 0.5 ends below 0.7; row 0.9 is
    // the first at or above it, and its x of 0.8 qualifies.
    const auto y2 = Y.lower_bound(p.y);
    if (y2 == Y.end()) return false;
    const auto x2 = y2->second.lower_bound(p.x);
    if (x2 == y2->second.end()) return false;
    vertex = x2->second;
  }
  const auto& line = points[group][polyline];
  // The indexes come with the record; a stale number finds nothing.
  if (vertex < 0 || static_cast<std::size_t>(vertex) >= line.size()) return false;
  out = line[static_cast<std::size_t>(vertex)];
  return true;
}

int SimulationIsothermsSubRenderingData::MemorySize() const {
  std::size_t bytes = 280 + 8 * widths.size() + 4 * styles.size();
  for (const auto& line : points) {
    bytes += 24;
    for (const auto& poly : line) bytes += 24 + 24 * poly.size();
  }
  for (const auto& line : index_by_x) bytes += 24 + 32 * line.size();
  for (const auto& line : index_by_y) bytes += 24 + 32 * line.size();
  for (const auto& line : colours) {
    bytes += 24;
    for (const auto& poly : line) bytes += 24 + 16 * poly.size();
  }
  for (const auto& line : labels) {
    bytes += 24;
    for (const auto& poly : line) bytes += 24 + 32 * poly.size();
  }
  return static_cast<int>(bytes);
}

void SimulationCondensationSubRenderingData::Clear() {
  release(polyline_vertices);
  release(polyline_colours);
  labels = LabelSettings();
  needs_update = true;
}

int SimulationCondensationSubRenderingData::MemorySize() const {
  std::size_t bytes = 136;
  for (const auto& v : polyline_vertices) bytes += 24 * v.size() + 24;
  for (const auto& c : polyline_colours) bytes += 16 * c.size() + 24;
  return static_cast<int>(bytes);
}

}  // namespace ci::heat_conduction_2d
