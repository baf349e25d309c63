/*
 * Turns one simulation step's mesh and result into vertex, colour and index arrays, one record per
 * result kind. SetState has to come first, because the builders read their ranges, colour settings
 * and relief height from the stored state. GetOrBuild is then the way in: it decides from the
 * record's needs_update flag whether work is due, BuildKind picks the builder, and the builder
 * clears the flag as its last act. Long loops pass through stop points that can throw, so an
 * unfinished record still counts as due. The step wrapper at the end binds the three inputs and
 * accounts for the bytes freed when they are let go.
 */
#include "engine/heat_conduction_2d/rendering/render_set.h"

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "engine/core/stop_request.h"

namespace ci::heat_conduction_2d {

namespace {

using point = ci::math::vec2<double>;
using point3 = ci::math::vec3<double>;

// The kind alone picks the static_cast, so it has to agree with the type new_record put in that
// slot; a kind moved to another record type must change in both switches and in the casts of
// SetState, Sub and Iso.
std::shared_ptr<SimulationSubRenderingDataBase> copy_record(int kind, const SimulationSubRenderingDataBase& r) {
  switch (kind) {
    case kIsothermsKind:
    case kCondensationIsothermsKind:
      return std::make_shared<SimulationIsothermsSubRenderingData>(
          static_cast<const SimulationIsothermsSubRenderingData&>(r));
    case kCondensationKind:
      return std::make_shared<SimulationCondensationSubRenderingData>(
          static_cast<const SimulationCondensationSubRenderingData&>(r));
    default:
      return std::make_shared<SimulationSubRenderingData>(static_cast<const SimulationSubRenderingData&>(r));
  }
}

std::shared_ptr<SimulationSubRenderingDataBase> new_record(int kind) {
  switch (kind) {
    case kIsothermsKind:
    case kCondensationIsothermsKind:
      return std::make_shared<SimulationIsothermsSubRenderingData>();
    case kCondensationKind:
      return std::make_shared<SimulationCondensationSubRenderingData>();
    default:
      return std::make_shared<SimulationSubRenderingData>();
  }
}

// The alpha of a field's vertex: its value over the result's own range,
// clamped, which the alpha cut of the views compares with its slider (the
// colour may follow a narrower extent).
float value_alpha(double normalised) {
  if (!(normalised > 0.0)) return 0.0f;  // NaN too
  return normalised < 1.0 ? static_cast<float>(normalised) : 1.0f;
}

// A value's height in the relief: its place in the result's range, held
// within it. The field fitted to a reopened run's stored temperatures strays
// from the range its solve recorded by rounding, which on the narrow range
// of a uniform field put vertices far outside the view's depth (the heat
// flow of a plain wall drawn blank).
double relief_height(double value, double min, double scale) {
  // With min -5 and scale 0.04, a value of 10 gives 0.6, while -6 gives -0.04 and is held at 0.
  const double z = (value - min) * scale;
  return z > 0.0 ? (z < 1.0 ? z : 1.0) : 0.0;  // NaN too
}

}  // namespace

SimulationRenderingData::SimulationRenderingData() {
  // Filling every slot here lets the other methods dereference records without a null check.
  for (int k = 0; k < kResultKindCount; ++k) records[k] = new_record(k);
}

// The mesh, result and analysis stay shared through their pointers, while the records are cloned,
// so building or clearing the copy leaves the source's drawing alone.
SimulationRenderingData::SimulationRenderingData(const SimulationRenderingData& o)
    : data(o.data),
      result(o.result),
      analysis(o.analysis),
      state(o.state),
      evaluator(o.evaluator),
      forget_slot(o.forget_slot),
      isotherm_options(o.isotherm_options) {
  for (int k = 0; k < kResultKindCount; ++k) records[k] = copy_record(k, *o.records[k]);
}

SimulationRenderingData& SimulationRenderingData::operator=(const SimulationRenderingData& o) {
  // Without this test a self-assignment would swap all records for clones, and a record_ptr handed
  // out earlier would no longer see later builds.
  if (this == &o) return *this;
  data = o.data;
  result = o.result;
  analysis = o.analysis;
  state = o.state;
  evaluator = o.evaluator;
  forget_slot = o.forget_slot;
  isotherm_options = o.isotherm_options;
  for (int k = 0; k < kResultKindCount; ++k) records[k] = copy_record(k, *o.records[k]);
  return *this;
}

// Empties the records in place instead of replacing them, so holders of a record_ptr see the
// cleared record.
void SimulationRenderingData::Clear() {
  for (auto& r : records) r->Clear();
}

// Labels reach the records at once, but no needs_update flag is touched here: geometry already
// built stays until its record is cleared or a rebuild is forced.
void SimulationRenderingData::SetState(data_ptr d, result_ptr r, analysis_ptr a, StepRenderingState s,
                                       TemperatureEvaluator e, EvaluatorSlotReset forget) {
  data = std::move(d);
  result = std::move(r);
  analysis = std::move(a);
  state = std::move(s);
  evaluator = std::move(e);
  forget_slot = std::move(forget);
  Sub(kTemperatureKind).labels = state.temperature.labels;
  static_cast<SimulationCondensationSubRenderingData&>(*records[kCondensationKind]).labels = state.condensation.labels;
  // One label setting serves the whole record, taken from the first line; with no lines the record
  // keeps the setting it had.
  if (!state.isotherm_lines.empty())
    static_cast<SimulationIsothermsSubRenderingData&>(*records[kIsothermsKind]).label_settings =
        state.isotherm_lines.front().label_settings;
  if (!state.condensation_lines.empty())
    static_cast<SimulationIsothermsSubRenderingData&>(*records[kCondensationIsothermsKind]).label_settings =
        state.condensation_lines.front().label_settings;
}

SimulationRenderingData::record_ptr SimulationRenderingData::GetOrBuild(int kind, bool build, bool option,
                                                                        int* bytes) {
  // Zeroed before the early returns, so a caller adding up memory counts nothing when no build
  // took place.
  if (bytes) *bytes = 0;
  if (kind < 0 || kind >= kResultKindCount) return nullptr;
  const record_ptr& record = records[kind];
  // Without a build the record is returned as it stands, which may be empty or out of date; a null
  // answer means an unknown kind and nothing else.
  if (!build || !(record->needs_update || option) || !data || !result || !analysis) return record;
  // A build ended part way (a stop, stop_request.h; no memory) leaves its
  // record empty, to be built whole the next time.
  try {
    BuildKind(kind, option, bytes);
  } catch (...) {
    record->Clear();
    throw;
  }
  return record;
}

void SimulationRenderingData::BuildKind(int kind, bool option, int* bytes) {
  const record_ptr& record = records[kind];
  switch (kind) {
    case kMeshKind:
      BuildMesh();
      break;
    case kTemperatureKind:
      BuildTemperatureMap();
      break;
    case kFluxMagnitudeKind:
      BuildFluxMagnitudeMap();
      break;
    case kFluxArrowsKind:
      BuildFluxArrows();
      break;
    case kFitErrorKind:
      BuildFitErrorMap();
      break;
    case kCondensationKind:
      BuildCondensation();
      break;
    case kIsothermsKind:
    case kCondensationIsothermsKind: {
      int total = 0;
      // The isotherms take their heights from the temperature map, so it must be current before
      // they run. Its size joins the total only when it is built here; a map already present was
      // reported by the call that built it.
      if (records[kTemperatureKind]->needs_update) {
        BuildTemperatureMap();
        total += records[kTemperatureKind]->MemorySize();
      }
      BuildIsotherms(option);
      // A forced run reports the requested record alone, a normal one the sum of both isotherm
      // records, whichever of the two was asked for.
      total += option ? record->MemorySize()
                      : records[kIsothermsKind]->MemorySize() + records[kCondensationIsothermsKind]->MemorySize();
      if (bytes) *bytes = total;
      // Leaves before the shared line under the switch, which would replace the sum with this one
      // record's size.
      return;
    }
    default:
      return;
  }
  if (bytes) *bytes = record->MemorySize();
}

double SimulationRenderingData::GlobalValue(const char* key) const {
  double v = 0.0;
  get_parameter(key, state.global_analysis, v);
  return v;
}

void SimulationRenderingData::BuildMesh() {
  SimulationSubRenderingData& r = Sub(kMeshKind);
  const auto& positions = data->positions;
  const auto& triangles = data->triangles;
  r.vertices.resize(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    ci::stop_point(i);
    r.vertices[i] = point3(positions[i].x, positions[i].y, 0.0);
  }
  // Mesh vertices are shared between triangles, so the indices are node numbers; triangle 2 fills
  // slots 6, 7 and 8.
  r.indices.resize(3 * triangles.size());
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    ci::stop_point(t);
    for (int c = 0; c < 3; ++c) r.indices[3 * t + c] = triangles[t].Index(c);
  }
  r.needs_update = false;
}

void SimulationRenderingData::BuildTemperatureMap() {
  SimulationSubRenderingData& r = Sub(kTemperatureKind);
  const auto& triangles = data->triangles;
  const auto& coefficients = result->coefficients;
  // Returns with needs_update still set, so the next request tries again.
  if (triangles.empty() || coefficients.empty()) return;
  const std::size_t n = triangles.size();
  // The count of coefficients per triangle follows from the array sizes: 6000 coefficients on 1000
  // triangles give k = 6.
  const std::size_t k = coefficients.size() / n;
  r.value_min = GlobalValue("min_t");
  r.value_max = GlobalValue("max_t");
  r.value_scale = inverse_span(r.value_min, r.value_max);
  r.height = state.graphs_height;
  // Has to follow the value range, since an automatic extent is computed from value_min and
  // value_max.
  SetColourExtent(r, state.temperature, kTemperatureResolution);
  // Hundreds of megabytes on a large mesh, touched in steps with a look
  // for a stop between them.
  ci::resize_with_stop_points(r.vertices, 3 * n);
  ci::resize_with_stop_points(r.colours, 3 * n);
  ci::resize_with_stop_points(r.indices, 3 * n);
  // Corners are not shared here, because each one carries its triangle's full set of k
  // coefficients. With k = 6, triangle 2 copies coefficients 12 to 17 three times, into slots 36
  // to 53.
  ci::resize_with_stop_points(r.shader_values, 3 * k * n);
  const auto& positions = data->positions;
  const auto& temperatures = result->temperatures;
  r.shader_origin = result->origin;
  for (std::size_t t = 0; t < n; ++t) {
    ci::stop_point(t);
    for (int c = 0; c < 3; ++c) {
      const std::size_t v = 3 * t + c;
      const std::uint32_t node = triangles[t].Index(c);
      const double T = node < temperatures.size() ? temperatures[node] : 0.0;
      const point p = node < positions.size() ? positions[node] : point();
      const double z = relief_height(T, r.value_min, r.value_scale);
      r.vertices[v] = point3(p.x, p.y, z);
      if (z > r.height_max) r.height_max = z;
      // Colour and height use separate scales. With a result range of 0 to 20 and a pinned extent
      // of 10 to 20, T = 15 sits halfway along the colours but at 0.75 in height and alpha.
      temperature_color_ramp((T - r.colour_min) * r.colour_scale, r.colours[v]);
      r.colours[v].w = value_alpha(z);
      for (std::size_t j = 0; j < k; ++j) r.shader_values[v * k + j] = static_cast<float>(coefficients[t * k + j]);
      r.indices[v] = static_cast<std::uint32_t>(v);
    }
  }
  r.needs_update = false;
}

void SimulationRenderingData::BuildFitErrorMap() {
  SimulationSubRenderingData& r = Sub(kFitErrorKind);
  const auto& errors = result->errors;
  double lo = DBL_MAX, hi = -DBL_MAX;
  for (double e : errors) lo = std::min(lo, e), hi = std::max(hi, e);
  r.colour_min = r.value_min = lo;
  r.colour_max = r.value_max = hi;
  r.colour_scale = inverse_span(lo, hi);
  r.value_scale = r.height = 0.0;
  // The shorter of the two lists sets the count, so neither errors nor triangles is read past its
  // end. One error colours a whole triangle, which is why its corners get vertices of their own.
  const std::size_t n = std::min(errors.size(), data->triangles.size());
  r.vertices.resize(3 * n);
  r.colours.resize(3 * n);
  r.indices.resize(3 * n);
  const auto& positions = data->positions;
  for (std::size_t t = 0; t < n; ++t) {
    ci::stop_point(t);
    rgba c;
    temperature_color_ramp((errors[t] - r.colour_min) * r.colour_scale, c);
    for (int k = 0; k < 3; ++k) {
      const std::size_t v = 3 * t + k;
      const std::uint32_t node = data->triangles[t].Index(k);
      const point p = node < positions.size() ? positions[node] : point();
      r.vertices[v] = point3(p.x, p.y, 0.0);
      r.colours[v] = c;
      r.indices[v] = static_cast<std::uint32_t>(v);
    }
  }
  r.needs_update = false;
}

void SimulationRenderingData::SetColourExtent(SimulationSubRenderingData& r, const GradientSettings& g,
                                              double resolution) {
  // Only the field's own range tells that it is uniform: an extent the user
  // pins (even to one value) is spread as given.
  const ColourExtent e = g.auto_extent ? colour_extent(r.value_min, r.value_max, resolution)
                                       : colour_extent(g.extent_min, g.extent_max, 0.0);
  r.colour_min = e.min;
  r.colour_max = e.max;
  r.colour_scale = e.scale;
  r.colour_uniform = e.uniform;
  r.colour_mean = e.mean;
}

// Both flux drawings take their colour extent from the same flow settings, so a magnitude has the
// same scale in the map and in the arrows. Without relief the zero scale and height keep the
// drawing flat.
void SimulationRenderingData::SetFluxRanges(SimulationSubRenderingData& r, bool relief) const {
  r.value_min = GlobalValue("min_flux");
  r.value_max = GlobalValue("max_flux");
  SetColourExtent(r, state.flow, kFluxResolution);
  r.value_scale = relief ? inverse_span(r.value_min, r.value_max) : 0.0;
  r.height = relief ? state.graphs_height : 0.0;
}

void SimulationRenderingData::BuildFluxMagnitudeMap() {
  SimulationSubRenderingData& r = Sub(kFluxMagnitudeKind);
  const auto& triangles = data->triangles;
  const auto& coefficients = result->coefficients;
  if (triangles.empty() || coefficients.empty()) return;
  SetFluxRanges(r, true);
  const std::size_t k = result->NodesPerTriangle();
  if (k == 3 || k == 6) {
    const auto& positions = data->positions;
    // Emptied before resizing, because a resize alone would keep a former build's indices in the
    // slots of triangles skipped below.
    r.indices.clear();
    ci::resize_with_stop_points(r.indices, 3 * triangles.size());
    r.vertices.clear();
    // Per position: one vertex per conductivity pair met there, so that the
    // magnitude may jump across a material border.
    std::vector<std::map<std::tuple<double, double, double>, std::uint32_t>> at(positions.size());
    std::vector<double> weighted, weight;
    std::size_t done = 0;
    for (const auto& cycle : data->cycles) {
      const auto lambda = cycle.material.GetConductivityMatrix(10.0);
      // Compared by exact value, so two materials with equal conductivity share their border
      // vertices and are averaged together.
      const auto key = std::make_tuple(lambda.xx, lambda.yy, lambda.xy);
      for (unsigned t : cycle.triangle_indices) {
        ci::stop_point(done++);
        // The coefficients must reach to the end of this triangle's block: with k = 6, triangle 3
        // needs at least 24 of them.
        if (t >= triangles.size() || coefficients.size() < k * (t + 1)) continue;
        const double* a = coefficients.data() + k * t;
        for (int c = 0; c < 3; ++c) {
          const std::uint32_t n = triangles[t].Index(c);
          if (n >= positions.size()) continue;
          double g[2] = {0.0, 0.0};
          result->EvaluateAt(a, lambda, positions[n], g);
          const double q = std::hypot(g[0], g[1]);
          // The current vertex count is the index a new vertex would get; if this position and
          // conductivity were met before, try_emplace keeps the older index and the offered one is
          // dropped.
          auto [it, fresh] = at[n].try_emplace(key, static_cast<std::uint32_t>(r.vertices.size()));
          if (fresh) {
            const double z = relief_height(q, r.value_min, r.value_scale);
            r.vertices.emplace_back(positions[n].x, positions[n].y, z);
            weighted.push_back(0.0);
            weight.push_back(0.0);
            if (z > r.height_max) r.height_max = z;
          }
          const std::uint32_t j = it->second;
          // Larger triangles weigh more in a node's mean: magnitude 10 on area 1 and 20 on area 3
          // give 70 / 4 = 17.5. Colours wait until all triangles are summed.
          weighted[j] += triangles[t].area * q;
          weight[j] += triangles[t].area;
          r.indices[3 * t + c] = j;
        }
      }
    }
    r.colours.resize(r.vertices.size());
    for (std::size_t j = 0; j < r.vertices.size(); ++j) {
      ci::stop_point(j);
      // Triangles of zero area around a node give no weight: magnitude 0.
      const double mean = weight[j] > 0.0 ? weighted[j] / weight[j] : 0.0;
      gradient_colour((mean - r.colour_min) * r.colour_scale, r.colours[j]);
      r.colours[j].w = value_alpha((mean - r.value_min) * inverse_span(r.value_min, r.value_max));
    }
  }
  r.needs_update = false;
}

void SimulationRenderingData::BuildFluxArrows() {
  SimulationSubRenderingData& r = Sub(kFluxArrowsKind);
  const auto& triangles = data->triangles;
  const auto& coefficients = result->coefficients;
  if (coefficients.empty()) return;
  SetFluxRanges(r, false);
  // Each triangle owns six fixed slots starting at 6 * t. Those of a skipped triangle keep this
  // fully transparent colour, so the positions of the others do not shift.
  r.vertices.assign(6 * triangles.size(), point3());
  r.colours.assign(6 * triangles.size(), rgba(0, 0, 0, 0));
  const std::size_t k = result->NodesPerTriangle();
  const auto& positions = data->positions;
  std::size_t done = 0;
  for (const auto& cycle : data->cycles) {
    const auto lambda = cycle.material.GetConductivityMatrix(10.0);
    for (unsigned t : cycle.triangle_indices) {
      ci::stop_point(done++);
      if (t >= triangles.size() || k == 0 || coefficients.size() < k * (t + 1)) continue;
      point m;
      bool inside = true;
      for (int c = 0; c < 3; ++c) {
        const std::uint32_t n = triangles[t].Index(c);
        inside = inside && n < positions.size();
        // Adds a third of each corner, giving the centroid; the sum stops at the first corner
        // without a position, and the triangle is then skipped.
        if (inside) m = point(m.x + positions[n].x / 3.0, m.y + positions[n].y / 3.0);
      }
      if (!inside) continue;
      // The arrow's length follows the triangle's size: an area of 4 gives a length of 2.
      const double s = std::sqrt(triangles[t].area);
      double g[2] = {0.0, 0.0};
      result->EvaluateAt(coefficients.data() + k * t, lambda, m, g);
      const double M = std::hypot(g[0], g[1]);
      // A zero vector cannot be normalised; left at zero, it makes all six end points fall on the
      // centroid instead of becoming NaN.
      const point u = M != 0.0 ? point(g[0] / M, g[1] / M) : point(g[0], g[1]);
      const point nrm(-u.y, u.x);
      // The tip lies on the side opposite to g, so the arrow points against the evaluated vector.
      // For m = (0, 0), s = 1 and u = (1, 0), the tip is (-0.5, 0), the tail (0.5, 0) and the
      // barbs end at (-0.3, 0.1) and (-0.3, -0.1).
      const point tip(m.x - 0.5 * s * u.x, m.y - 0.5 * s * u.y);
      const point tail(m.x + 0.5 * s * u.x, m.y + 0.5 * s * u.y);
      const double w = 0.3 * s;
      const point w1(tip.x + w * (2.0 / 3.0 * u.x + 1.0 / 3.0 * nrm.x), tip.y + w * (2.0 / 3.0 * u.y + 1.0 / 3.0 * nrm.y));
      const point w2(tip.x + w * (2.0 / 3.0 * u.x - 1.0 / 3.0 * nrm.x), tip.y + w * (2.0 / 3.0 * u.y - 1.0 / 3.0 * nrm.y));
      // Read in pairs as three line segments: the shaft and the two barbs, all starting at the
      // tip.
      const point ends[6] = {tip, tail, tip, w1, tip, w2};
      rgba colour;
      gradient_colour((M - r.colour_min) * r.colour_scale, colour);
      for (int i = 0; i < 6; ++i) {
        r.vertices[6 * t + i] = point3(ends[i].x, ends[i].y, 0.0);
        r.colours[6 * t + i] = colour;
      }
    }
  }
  r.needs_update = false;
}

bool SimulationStepRendering::Bind(int n, int s, const ParameterMap* stepMap, const ParameterMap* simulationMap) {
  if (simulationMap) get_parameter("simulation_data", *simulationMap, data);
  if (stepMap) {
    get_parameter("simulation_result", *stepMap, result);
    get_parameter("simulation_analysis", *stepMap, analysis);
  }
  // On failure the pointers found so far stay stored, while simulation and step keep their old
  // numbers. A null map leaves its members as they were, so an earlier binding can still satisfy
  // this test.
  if (!data || !result || !analysis) return false;
  simulation = n;
  step = s;
  return true;
}

int SimulationStepRendering::Release() {
  int freed = 0;
  // Has to run while result is still held, since the freed amount is the difference between its
  // size before and after ClearFit.
  if (fit_memory != 0 && result) {
    const int before = result->MemorySize();
    result->ClearFit();
    freed = std::max(0, before - result->MemorySize());
    // Keeps what was not given back: with 400 recorded and 300 freed, 100 remain.
    fit_memory = std::max(0, fit_memory - freed);
  }
  const int records = record_memory;
  if (record_memory != 0) {
    rendering.Clear();
    record_memory = 0;
  }
  data.reset();
  result.reset();
  analysis.reset();
  // Negative so that the caller can add it to a running total: 300 bytes of fit and 500 of drawing
  // give -800.
  return -freed - records;
}

}  // namespace ci::heat_conduction_2d
