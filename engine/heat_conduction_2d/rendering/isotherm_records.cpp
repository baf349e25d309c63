// The builders of the isotherm records (kinds 2 and 6) and of the
// condensation view (kind 5) of the render set.
#include <utility>

#include "engine/geometry/segment_join.h"
#include "engine/heat_conduction_2d/rendering/render_set.h"

namespace ci::heat_conduction_2d {

namespace {

using point = ci::math::vec2<double>;
using point3 = ci::math::vec3<double>;

// Empties the arrays of an isotherm record (its label settings stay, they
// come from the step's settings) and sizes it to `lines` lines.
void reset_isotherm_record(SimulationIsothermsSubRenderingData& r, std::size_t lines) {
  // A full build follows a coarse one into the same record, so `assign` replaces the old lines
  // instead of adding to them.
  r.points.assign(lines, {});
  r.index_by_x.assign(lines, {});
  r.index_by_y.assign(lines, {});
  r.colours.assign(lines, {});
  r.widths.assign(lines, 0.0);
  r.styles.assign(lines, 0);
  r.labels.assign(lines, {});
}

void fill_isotherm_line(SimulationIsothermsSubRenderingData& r, std::size_t L, const IsothermLine& line,
                        const std::vector<IsothermPolyline>& polylines) {
  const std::size_t count = polylines.size();
  r.points[L].assign(count, {});
  r.index_by_x[L].assign(count, {});
  r.index_by_y[L].assign(count, {});
  r.colours[L].assign(count, {});
  r.labels[L].assign(count, {});
  r.widths[L] = line.width;
  r.styles[L] = line.style;
  // One height serves the whole line: value 5 on a range from 0 to 20 gives (5 - 0) x 1/20 = 0.25.
  // An inverse span of 0 puts every line at height 0.
  const double z = (line.value - r.min_t) * r.inverse_span;
  for (std::size_t H = 0; H < count; ++H) {
    const IsothermPolyline& poly = polylines[H];
    auto& pts = r.points[L][H];
    pts.reserve(poly.size());
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const point& p = poly[i];
      pts.emplace_back(p.x, p.y, z);
      // Should two points of a polyline coincide, the later position replaces the earlier one in
      // both maps.
      r.index_by_x[L][H][p.x][p.y] = static_cast<int>(i);
      r.index_by_y[L][H][p.y][p.x] = static_cast<int>(i);
    }
    r.colours[L][H].assign(poly.size(), line.colour);
    // `front()` and `back()` need at least one point.
    if (line.labels && !poly.empty()) {
      r.labels[L][H].push_back({line.value, poly.front().x, poly.front().y, z});
      r.labels[L][H].push_back({line.value, poly.back().x, poly.back().y, z});
    }
  }
}

}  // namespace

// One generator run serves both records: the isotherm values go first, the condensation values
// behind them, and the position in this joint list later tells which record a line belongs to.
void SimulationRenderingData::BuildIsotherms(bool coarse) {
  const std::vector<IsothermLine>& iso = state.isotherm_lines;
  const std::vector<IsothermLine>& dew = state.condensation_lines;
  std::vector<double> values;
  values.reserve(iso.size() + dew.size());
  for (const IsothermLine& l : iso) values.push_back(l.value);
  for (const IsothermLine& l : dew) values.push_back(l.value);

  // Left with no polyline per value when the run finds nothing.
  IsothermLineSet lines(values.size());
  if (data && result) {
    const double step = coarse ? state.coarse_isotherm_step : state.isotherm_step;
    generate_isotherm_lines(*data, *result, step, evaluator, forget_slot, values, lines, isotherm_options);
  }

  // Heights use the temperature map's range, so that record must be built before this function
  // runs.
  const SimulationSubRenderingData& map = Sub(kTemperatureKind);
  SimulationIsothermsSubRenderingData& a = Iso(kIsothermsKind);
  SimulationIsothermsSubRenderingData& b = Iso(kCondensationIsothermsKind);
  // Set before any line is filled, because `fill_isotherm_line` computes its height from `min_t`
  // and `inverse_span`.
  for (SimulationIsothermsSubRenderingData* r : {&a, &b}) {
    r->min_t = map.value_min;
    r->max_t = map.value_max;
    r->inverse_span = map.value_scale;
    r->graphs_height = map.height;
  }
  reset_isotherm_record(a, iso.size());
  reset_isotherm_record(b, dew.size());
  for (std::size_t L = 0; L < values.size(); ++L) {
    const bool first = L < iso.size();
    const std::size_t line = first ? L : L - iso.size();
    fill_isotherm_line(first ? a : b, line, first ? iso[line] : dew[line],
                       L < lines.size() ? lines[L] : std::vector<IsothermPolyline>{});
  }
  // A coarse result stays marked as outdated, so that the next full request replaces it.
  a.needs_update = coarse;
  b.needs_update = coarse;
}

void SimulationRenderingData::BuildCondensation() {
  auto& r = static_cast<SimulationCondensationSubRenderingData&>(*records[kCondensationKind]);
  r.polyline_vertices.clear();
  r.polyline_indices.clear();
  r.polyline_colours.clear();
  const PrimitiveAnalysis& g = analysis->global_analysis;
  // The loops below subscript both arrays with the same j, so only pieces that have both ends and
  // factors are used.
  const std::size_t n = std::min(g.condensation_segments.size(), g.condensation_factors.size());
  std::vector<ci::geometry::SegmentEnds> segments(n);
  for (std::size_t j = 0; j < n; ++j)
    segments[j] = {g.condensation_segments[j].first, g.condensation_segments[j].second};
  // The tolerance is 0.00005: ends at (1, 0) and (1, 0.00001) still join into one chain.
  const auto chains = ci::geometry::join_segments(segments, 0.0005 / 10.0);
  r.polyline_vertices.resize(chains.size());
  r.polyline_indices.resize(chains.size());
  r.polyline_colours.resize(chains.size());
  // Each piece stands on the area the analysis found next to it.
  auto wall_height = [&](std::size_t j) {
    if (j >= g.condensation_areas.size()) return 0.0;
    const int area = g.condensation_areas[j];
    if (area < 0 || static_cast<std::size_t>(area) >= data->cycles.size()) return 0.0;
    return data->cycles[static_cast<std::size_t>(area)].material.thickness;
  };
  const rgba dewColour = state.condensation.dew_colour, mouldColour = state.condensation.mould_colour;
  // Factor 1 gives the dew colour, 0 the mould colour; alpha is blended as well.
  auto mix = [&](float f) {
    return rgba(f * dewColour.x + (1 - f) * mouldColour.x, f * dewColour.y + (1 - f) * mouldColour.y,
                f * dewColour.z + (1 - f) * mouldColour.z, f * dewColour.w + (1 - f) * mouldColour.w);
  };
  for (std::size_t i = 0; i < chains.size(); ++i) {
    auto& vertices = r.polyline_vertices[i];
    auto& indices = r.polyline_indices[i];
    auto& colours = r.polyline_colours[i];
    for (const auto& [j, forward] : chains[i]) {
      // A piece walked backwards swaps its ends, and its factors below with them, so each colour
      // stays at its own point.
      const point start = forward ? segments[j].p0 : segments[j].p1;
      const point end = forward ? segments[j].p1 : segments[j].p0;
      const auto& fac = g.condensation_factors[j];
      const rgba cs = mix(static_cast<float>(forward ? fac.first : fac.second));
      const rgba ce = mix(static_cast<float>(forward ? fac.second : fac.first));
      const double f = wall_height(j);
      const auto count = static_cast<std::uint32_t>(vertices.size());
      // The indices trace the bottom line only. The first piece adds 0 and 1; the second starts at
      // vertex 4, which repeats the joint, and adds just 5, giving 0, 1, 5.
      if (indices.empty()) indices.push_back(count);
      indices.push_back(count + 1);
      // Goes round the wall: bottom start, bottom end, top end, top start. The colours below must
      // keep this order, so that each upright edge has one colour.
      vertices.insert(vertices.end(), {point3(start.x, start.y, 0), point3(end.x, end.y, 0),
                                       point3(end.x, end.y, f), point3(start.x, start.y, f)});
      colours.insert(colours.end(), {cs, ce, ce, cs});
    }
  }
  r.needs_update = false;
}

}  // namespace ci::heat_conduction_2d
