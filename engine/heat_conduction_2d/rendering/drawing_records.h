// Drawing records of the result views: flat arrays of one result kind for
// one (simulation, step), ready for client-side vertex arrays, with the
// value ranges and label settings the view needs and a flag telling the
// result manager to rebuild them. Records are owned by shared pointers of
// the render set (render_set.h); copies are deep.
//
// Result kinds: 0 mesh, 1 temperature map, 2 isotherms, 3 flux magnitude
// map, 4 flux arrows, 5 condensation view, 6 dew and mould isotherms, 7
// fit-error map. `MemorySize` uses fixed per-item allowances (not sizeof),
// the same on every platform, for the cache's memory budget.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/heat_conduction_2d/rendering/colour_maps.h"

namespace ci::heat_conduction_2d {

enum ResultKind : int {
  kMeshKind = 0,
  kTemperatureKind = 1,
  kIsothermsKind = 2,
  kFluxMagnitudeKind = 3,
  kFluxArrowsKind = 4,
  kCondensationKind = 5,
  kCondensationIsothermsKind = 6,
  kFitErrorKind = 7,
  kResultKindCount = 8
};

struct LabelSettings {
  rgba colour{0, 0, 0, 1};
  rgba background_colour{1, 1, 1, 1};
  bool background = false;
  double distance = 0.0;
};

class SimulationSubRenderingDataBase {
 public:
  SimulationSubRenderingDataBase() = default;
  SimulationSubRenderingDataBase(const SimulationSubRenderingDataBase&) = default;
  SimulationSubRenderingDataBase& operator=(const SimulationSubRenderingDataBase&) = default;
  virtual ~SimulationSubRenderingDataBase() = default;

  virtual void Clear() { needs_update = true; }
  virtual int MemorySize() const { return 8; }

  bool needs_update = true;
};

// Kinds 0, 1, 3, 4 and 7.
class SimulationSubRenderingData : public SimulationSubRenderingDataBase {
 public:
  using point3 = ci::math::vec3<double>;

  void Clear() override;
  // 256 + 24 per vertex and second vertex + 16 per colour + 4 per shader
  // value and index.
  int MemorySize() const override;

  std::vector<point3> vertices;  // x, y and the normalised value as height
  double height_min = 0.0, height_max = 0.0;
  std::vector<rgba> colours;
  std::vector<point3> second_vertices;  // filled by no builder; kept for the canvas
  std::vector<float> shader_values;     // the triangle's 3 or 6 coefficients per vertex, relative to shader_origin
  // The point the shader values' polynomials take their coordinates from
  // (the result's origin): floats of global coefficients would hold nothing
  // of a small triangle's field far from (0, 0).
  ci::math::vec2<double> shader_origin;
  std::vector<std::uint32_t> indices;
  double value_min = 0.0, value_max = 0.0, value_scale = 0.0;
  double height = 0.0;  // height factor of the 3-D view
  double colour_min = 0.0, colour_max = 0.0, colour_scale = 0.0;
  // The colour scale's span is below the values' rounding: drawn in one
  // colour, and its legend shows one value, colour_mean.
  bool colour_uniform = false;
  double colour_mean = 0.0;
  LabelSettings labels;
};

// Kinds 2 and 6: per line, per polyline, the points with their colours,
// two labels per polyline and point indexes for picking.
class SimulationIsothermsSubRenderingData : public SimulationSubRenderingDataBase {
 public:
  using point3 = ci::math::vec3<double>;
  using index_map = std::map<double, std::map<double, int>>;
  struct Label {
    double value = 0, x = 0, y = 0, z = 0;
  };

  void Clear() override;
  int MemorySize() const override;

  // A vertex of the polyline at or beyond p: the first x not below p.x
  // with, under it, the first y not below p.y; failing that the first y not
  // below p.y with, under it, the first x not below p.x. With p the world
  // point of the window's bottom left corner this is a vertex inside the
  // window's left and bottom edges, where a start label that found no room
  // gets its second try. False (out untouched) when none qualifies or the
  // polyline does not exist.
  bool FindLabelPoint(std::size_t group, std::size_t polyline, const ci::math::vec2<double>& p,
                      point3& out) const;

  std::vector<std::vector<std::vector<point3>>> points;
  std::vector<std::vector<index_map>> index_by_x;
  std::vector<std::vector<index_map>> index_by_y;
  std::vector<std::vector<std::vector<rgba>>> colours;
  std::vector<double> widths;
  std::vector<int> styles;  // 0 solid, 1 dot, 2 dot-line
  double min_t = 0.0, max_t = 0.0, inverse_span = 0.0, graphs_height = 0.0;
  std::vector<std::vector<std::vector<Label>>> labels;
  LabelSettings label_settings;
};

// Kind 5: condensation polylines (four vertices per segment: the bottom
// line and the wall of the 3-D view), coloured between dew and mould.
class SimulationCondensationSubRenderingData : public SimulationSubRenderingDataBase {
 public:
  using point3 = ci::math::vec3<double>;

  void Clear() override;
  // 136 + per polyline (24 per vertex + 24) + per polyline (16 per colour + 24).
  int MemorySize() const override;

  std::vector<std::vector<point3>> polyline_vertices;
  std::vector<std::vector<std::uint32_t>> polyline_indices;
  std::vector<std::vector<rgba>> polyline_colours;
  LabelSettings labels;
};

}  // namespace ci::heat_conduction_2d
