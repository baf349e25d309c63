#include "engine/heat_conduction_2d/rendering/drawing_records.h"

namespace ci::heat_conduction_2d {

namespace {
template <class V>
void release(V& v) {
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
  value_min = value_max = value_scale = height = colour_min = colour_max = colour_scale = 0.0;
  labels = LabelSettings();
  needs_update = true;
}

int SimulationSubRenderingData::MemorySize() const {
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
