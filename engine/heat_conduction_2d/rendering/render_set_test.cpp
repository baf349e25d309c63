// Guards the result views' drawing data: the two colour scales at their
// band points (unclamped), the records' memory accounting and Clear, the
// mesh, temperature, fit-error and heat-flux builders on a hand-made mesh
// and on a small real solve (checked against the analytic series flux), and
// the reading of the rendering settings when a step is prepared.
#include "engine/heat_conduction_2d/rendering/render_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/heat_conduction_2d/result_sampling.h"
#include "engine/heat_conduction_2d/step_simulator/step_simulator.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"
#include "engine/heat_conduction_2d/testing/hand_mesh.h"

namespace {

using namespace ci::heat_conduction_2d;
using ci::ParameterMap;
using P = ci::math::vec2<double>;
namespace t = ci::heat_conduction_2d::testing;

void expect_colour(const rgba& c, double r, double g, double b, double a, const std::string& where) {
  EXPECT_NEAR(c.x, r, 1e-6) << where;
  EXPECT_NEAR(c.y, g, 1e-6) << where;
  EXPECT_NEAR(c.z, b, 1e-6) << where;
  EXPECT_NEAR(c.w, a, 1e-6) << where;
}

TEST(ColourScales, BandPointsAndNoClamping) {
  // A wrong band boundary or a clamp would move the legend and the shader
  // texture away from the scale the users read.
  struct Case {
    double x, r, g, b;
  };
  for (const Case& c : {Case{0, 0, 0, 1}, Case{0.25, 0, 1, 1}, Case{0.42, 0, 1, 0.5}, Case{0.5, 0, 1, 0},
                        Case{0.58, 0.5, 1, 0}, Case{0.75, 1, 1, 0}, Case{1, 1, 0, 0}, Case{1.25, 1, -1, 0}}) {
    rgba out;
    temperature_color_ramp(c.x, out);
    expect_colour(out, c.r, c.g, c.b, 1, "ramp " + std::to_string(c.x));
  }
  rgba nan;
  temperature_color_ramp(std::numeric_limits<double>::quiet_NaN(), nan);
  EXPECT_EQ(nan.x, 1.0f) << "a NaN falls into the last band";

  for (const Case& c : {Case{0, 0, 0, 1}, Case{0.2, 0, 1, 1}, Case{0.5, 0.5, 1, 0}, Case{0.7, 1, 0.5, 0},
                        Case{1, 1, 0, 1}}) {
    rgba out;
    gradient_colour(c.x, out);
    expect_colour(out, c.r, c.g, c.b, c.x, "gradient " + std::to_string(c.x));
  }
}

TEST(DrawingRecords, SizesClearAndDegenerateSpans) {
  // The cache's budget relies on these fixed allowances; Clear must leave a
  // record as fresh so that a released step rebuilds from scratch.
  SimulationSubRenderingData r;
  EXPECT_EQ(r.MemorySize(), 256);
  EXPECT_TRUE(r.needs_update);
  r.vertices.resize(3);
  r.colours.resize(3);
  r.shader_values.resize(9);
  r.indices.resize(3);
  r.second_vertices.resize(1);
  EXPECT_EQ(r.MemorySize(), 256 + 72 + 24 + 48 + 36 + 12);
  r.labels.colour = rgba(1, 0, 0, 1);
  r.labels.background_colour = rgba(0, 0, 0, 1);
  r.colour_scale = r.value_max = r.height_max = 3;
  r.needs_update = false;
  r.Clear();
  EXPECT_EQ(r.MemorySize(), 256);
  EXPECT_TRUE(r.needs_update);
  EXPECT_EQ(r.labels.colour, rgba(0, 0, 0, 1));
  EXPECT_EQ(r.labels.background_colour, rgba(1, 1, 1, 1));
  EXPECT_EQ(r.colour_scale + r.value_max + r.height_max, 0.0);

  EXPECT_EQ(inverse_span(1.0, 1.0 + DBL_EPSILON), 0.0);
  EXPECT_EQ(inverse_span(0.0, DBL_EPSILON), 0.0);
  EXPECT_DOUBLE_EQ(inverse_span(0.0, 4.0), 0.25);

  // A span below the values' rounding is a uniform field (the plain wall's
  // even 7.084 W/m2 with its rounding noise): widened around the mean so
  // that every value takes the ramp's middle; a readable span is spread as
  // it is.
  struct Case {
    double min, max, resolution;
    bool uniform;
  };
  const Case cases[] = {{7.084, 7.084, kFluxResolution, true},
                        {7.0839999999, 7.0840000001, kFluxResolution, true},
                        {7.084, 7.0844, kFluxResolution, true},
                        {7.084, 7.085, kFluxResolution, false},
                        {19.99, 20.0, kTemperatureResolution, false},
                        {0.0, 20.0, kTemperatureResolution, false}};
  for (const Case& k : cases) {
    const ColourExtent e = colour_extent(k.min, k.max, k.resolution);
    EXPECT_EQ(e.uniform, k.uniform) << k.min << " " << k.max;
    EXPECT_DOUBLE_EQ(e.mean, 0.5 * (k.min + k.max));
    if (!k.uniform) {
      EXPECT_EQ(e.min, k.min);
      EXPECT_EQ(e.max, k.max);
      EXPECT_DOUBLE_EQ(e.scale, 1.0 / (k.max - k.min));
      continue;
    }
    for (double v : {k.min, k.max}) EXPECT_NEAR((v - e.min) * e.scale, 0.5, 1e-3) << v;
  }

  SimulationCondensationSubRenderingData c;
  EXPECT_EQ(c.MemorySize(), 136);
  c.polyline_vertices = {std::vector<ci::math::vec3<double>>(4), std::vector<ci::math::vec3<double>>(8)};
  c.polyline_colours = {std::vector<rgba>(4), std::vector<rgba>(8)};
  EXPECT_EQ(c.MemorySize(), 136 + (24 * 12 + 48) + (16 * 12 + 48));
  EXPECT_EQ(SimulationIsothermsSubRenderingData().MemorySize(), 280);
}

// Two triangles over the unit square, one area each when `twoMaterials`.
struct TwoTriangles {
  boost::shared_ptr<t::Mesh> mesh;
  boost::shared_ptr<t::Result> result;
  boost::shared_ptr<t::Analysis> analysis = boost::make_shared<t::Analysis>();
  SimulationRenderingData set;

  TwoTriangles(int degree, bool twoMaterials, double k1 = 1.0, double k2 = 2.0) {
    t::HandMesh h;
    const unsigned a = h.Point(0, 0), b = h.Point(1, 0), c = h.Point(1, 1), d = h.Point(0, 1);
    const unsigned first = h.Area(t::Conductor(k1));
    const unsigned second = twoMaterials ? h.Area(t::Conductor(k2)) : first;
    h.Triangle(a, b, c, first);
    h.Triangle(a, c, d, second);
    mesh = h.Finish();
    // T = 10 + 10 x: 10 at x = 0, 20 at x = 1.
    result = boost::make_shared<t::Result>(degree, 0.0, t::Nodal(*mesh, degree, [](P p) { return 10 + 10 * p.x; }));
    result->FitBatch(mesh->positions, mesh->triangles);
    result->errors = {0.5, 0.5};
    StepRenderingState s;
    s.global_analysis["min_t"] = 10.0;
    s.global_analysis["max_t"] = 20.0;
    s.global_analysis["min_flux"] = 0.0;
    s.global_analysis["max_flux"] = 20.0;
    s.graphs_height = 0.25;
    set.SetState(mesh, result, analysis, s, {});
  }
  SimulationSubRenderingData& Get(int kind, int* bytes = nullptr) {
    return static_cast<SimulationSubRenderingData&>(*set.GetOrBuild(kind, true, false, bytes));
  }
};

TEST(ColourMapBuilders, TemperatureMapOwnVerticesCoefficientsAndHeights) {
  // Each triangle carries its own three vertices with its polynomial for
  // the shader, the height follows the result's extremes and the colour
  // the chosen extent.
  for (int degree : {1, 2}) {
    TwoTriangles f(degree, false);
    int bytes = 0;
    const auto& r = f.Get(kTemperatureKind, &bytes);
    const std::size_t k = degree == 1 ? 3 : 6;
    ASSERT_EQ(r.vertices.size(), 6u);
    EXPECT_EQ(r.shader_values.size(), 6 * k) << "degree " << degree;
    EXPECT_EQ(bytes, r.MemorySize());
    EXPECT_FALSE(r.needs_update);
    EXPECT_DOUBLE_EQ(r.value_scale, 0.1);
    EXPECT_DOUBLE_EQ(r.height, 0.25);
    EXPECT_NEAR(r.height_max, 1.0, 1e-12);
    for (std::size_t v = 0; v < 6; ++v) {
      EXPECT_NEAR(r.vertices[v].z, r.vertices[v].x, 1e-9) << "z = (T - 10) / 10 = x";
      EXPECT_NEAR(r.colours[v].w, r.vertices[v].x, 1e-6) << "alpha carries the value for the alpha cut";
      EXPECT_EQ(r.indices[v], v);
      rgba want;
      temperature_color_ramp(r.vertices[v].x, want);
      EXPECT_NEAR(r.colours[v].y, want.y, 1e-6);
    }
    // Relative to the result's origin, which the record carries.
    EXPECT_EQ(r.shader_origin, f.result->origin);
    for (std::size_t v = 0; v < 6; ++v) {
      const double x = r.vertices[v].x - r.shader_origin.x, y = r.vertices[v].y - r.shader_origin.y;
      const float* c = r.shader_values.data() + k * v;
      EXPECT_NEAR(c[0] + c[1] * x + c[2] * y, 10.0 + 10.0 * r.vertices[v].x, 1e-5) << "T = 10 + 10 x";
    }
    EXPECT_NEAR(r.shader_values[1], 10.0f, 1e-5) << "c1";
    EXPECT_EQ(r.shader_values[k], r.shader_values[0]) << "same coefficients on each corner";
  }

  TwoTriangles fixed(1, false);
  fixed.set.state.temperature.auto_extent = false;
  fixed.set.state.temperature.extent_min = fixed.set.state.temperature.extent_max = 15.0;
  const auto& pinned = fixed.Get(kTemperatureKind);
  for (std::size_t v = 0; v < pinned.colours.size(); ++v)
    expect_colour(pinned.colours[v], 0, 0, 1, pinned.vertices[v].x,
                  "ramp(0) on a zero extent; alpha still the value over the result's range");

  TwoTriangles bare(1, false);
  bare.result->coefficients.clear();
  const auto& untouched = bare.Get(kTemperatureKind);
  EXPECT_TRUE(untouched.vertices.empty());
  EXPECT_TRUE(untouched.needs_update) << "without coefficients the map is not built";
}

TEST(ColourMapBuilders, MeshAndFitErrorMaps) {
  // The mesh record shares the mesh's positions; equal errors span nothing
  // and give the bottom of the ramp, not a division by zero.
  TwoTriangles f(1, false);
  const auto& mesh = f.Get(kMeshKind);
  EXPECT_EQ(mesh.vertices.size(), 4u);
  EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
  const auto& errors = f.Get(kFitErrorKind);
  ASSERT_EQ(errors.colours.size(), 6u);
  EXPECT_EQ(errors.colour_scale, 0.0);
  for (const rgba& c : errors.colours) expect_colour(c, 0, 0, 1, 1, "equal errors");

  f.result->errors = {1.0, 3.0};
  f.set.Clear();
  const auto& spread = f.Get(kFitErrorKind);
  expect_colour(spread.colours[0], 0, 0, 1, 1, "lowest error");
  expect_colour(spread.colours[5], 1, 0, 0, 1, "highest error");
}

TEST(FluxViews, MaterialBordersKeepTheirOwnVertices) {
  // Across a material border the magnitude jumps: the two triangles meet on
  // the diagonal but keep separate vertices with their own colours.
  TwoTriangles f(1, true, 1.0, 2.0);
  const auto& r = f.Get(kFluxMagnitudeKind);
  ASSERT_EQ(r.vertices.size(), 6u) << "nodes 0 and 2 carry one vertex per material";
  EXPECT_NE(r.indices[0], r.indices[3]);
  EXPECT_EQ(r.vertices[r.indices[0]].x, r.vertices[r.indices[3]].x);
  // |q| = 10 and 20 over the range 0..20: gradient scale at 0.5 and 1.
  expect_colour(r.colours[r.indices[0]], 0.5, 1, 0, 0.5, "k = 1");
  expect_colour(r.colours[r.indices[3]], 1, 0, 1, 1, "k = 2");
  EXPECT_NEAR(r.height_max, 1.0, 1e-12);

  TwoTriangles same(1, false);
  EXPECT_EQ(same.Get(kFluxMagnitudeKind).vertices.size(), 4u) << "one material shares its vertices";

  // A manual colour extent changes the colours, not the alpha: that stays
  // the magnitude over the result's own range (10 of 0..20 W/m2).
  TwoTriangles manual(1, false);
  manual.set.state.flow.auto_extent = false;
  manual.set.state.flow.extent_min = 0.0;
  manual.set.state.flow.extent_max = 10.0;
  for (const rgba& c : manual.Get(kFluxMagnitudeKind).colours) expect_colour(c, 1, 0, 1, 0.5, "10 of extent 0..10");
}

TEST(ColourMapBuilders, HeightsStayWithinTheReliefWhenValuesLeaveTheRecordedRange) {
  // A reopened run's field is fitted to its stored temperatures and strays
  // from the range its solve recorded by rounding; on a uniform field's
  // narrow range the heights ran to millions and the picture came out
  // blank. Values beyond the range take its ends.
  TwoTriangles f(1, false);
  f.set.state.global_analysis["min_t"] = 12.0;  // T runs from 10 to 20
  f.set.state.global_analysis["max_t"] = 18.0;
  f.set.state.global_analysis["min_flux"] = 10.0 + 1e-12;  // |q| = 10 everywhere
  f.set.state.global_analysis["max_flux"] = 10.0 + 2e-12;
  for (int kind : {kTemperatureKind, kFluxMagnitudeKind}) {
    const auto& r = f.Get(kind);
    ASSERT_FALSE(r.vertices.empty()) << kind;
    double lowest = 1.0, highest = 0.0;
    for (const auto& v : r.vertices) lowest = std::min(lowest, v.z), highest = std::max(highest, v.z);
    EXPECT_EQ(lowest, 0.0) << kind;
    EXPECT_EQ(highest, kind == kTemperatureKind ? 1.0 : 0.0) << kind;
    EXPECT_LE(r.height_max, 1.0) << kind;
  }
}

TEST(FluxViews, ZeroAreaTrianglesGiveMagnitudeZeroNotNaN) {
  // A node whose triangles all have zero area has no weight: its mean used
  // to be 0/0, a NaN colour.
  t::HandMesh h;
  const unsigned a = h.Point(0, 0), b = h.Point(1, 0), c = h.Point(2, 0);
  h.Triangle(a, b, c, h.Area(t::Conductor(1.0)));
  auto mesh = h.Finish();
  auto result = boost::make_shared<t::Result>(1, 0.0, std::vector<double>{0, 1, 2});
  result->coefficients = {0.0, 5.0, 0.0};
  SimulationRenderingData set;
  StepRenderingState s;
  s.global_analysis["max_flux"] = 10.0;
  set.SetState(mesh, result, boost::make_shared<t::Analysis>(), s, {});
  const auto& r = static_cast<SimulationSubRenderingData&>(*set.GetOrBuild(kFluxMagnitudeKind, true, false));
  ASSERT_EQ(r.colours.size(), 3u);
  for (const rgba& col : r.colours) expect_colour(col, 0, 0, 1, 0, "magnitude 0");
}

TEST(FluxViews, ConductivityIsTakenAtTenDegrees) {
  // A conductivity that varies with temperature (1 W/mK at 0 degC, 3 at 20)
  // is read at 10 degC for every view and the point query, not at the local
  // temperature (10 to 20 degC here, which would give up to 3 W/mK): the
  // flux is 2 x 10 = 20 W/m² everywhere, the top of the 0..20 scale.
  Material curved = t::Conductor(1.0);
  curved.constant_conductivity = false;
  Material::CurveBuilder line;
  Material::CurveBuilder::key_t key;
  key.in_tangent_type = key.out_tangent_type = ci::numeric::kTangentLinear;
  key.time = 0.0;
  key.value = 1.0;
  line.AddKey(key);
  key.time = 20.0;
  key.value = 3.0;
  line.AddKey(key);
  curved.SetConductivityCurveX(line);
  TwoTriangles f(2, false);
  f.mesh->cycles[0].material = curved;

  for (const rgba& c : f.Get(kFluxMagnitudeKind).colours) expect_colour(c, 1, 0, 1, 1, "flux map");
  const auto& arrows = f.Get(kFluxArrowsKind);
  ASSERT_EQ(arrows.colours.size(), 12u);
  for (const rgba& c : arrows.colours) expect_colour(c, 1, 0, 1, 1, "arrows");
  bool found = false;
  const boost::shared_ptr<boundary_graph_t> noGraph;
  EXPECT_NEAR(sample_flux_at(P(0.9, 0.1), f.mesh, f.result, noGraph, &found), 20.0, 1e-9);
  EXPECT_TRUE(found);
}

TEST(FluxViews, ArrowsCollapseOnAZeroGradient) {
  // A flat field has no direction: the arrow degenerates to its centroid.
  TwoTriangles f(1, false);
  std::fill(f.result->coefficients.begin(), f.result->coefficients.end(), 0.0);
  const auto& r = f.Get(kFluxArrowsKind);
  ASSERT_EQ(r.vertices.size(), 12u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(r.vertices[i].x, 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(r.vertices[i].y, 1.0 / 3.0, 1e-12);
  }
  expect_colour(r.colours[0], 0, 0, 1, 0, "magnitude 0");
}

TEST(FluxViews, ArrowsOfARealSolveFollowTheSeriesFlux) {
  // Two layers in series, 20 -> 0 degC over 0.5 m of k = 1 and 0.5 m of
  // k = 0.5: q = 20 / (0.5 + 1) W/m² everywhere, flowing toward +x. Each
  // arrow's tip lies on the cold side, its length is sqrt(area) and its
  // magnitude is the point query's at the centroid.
  t::Section s;
  s.AddArea({P(0, 0), P(0.5, 0), P(0.5, 0.2), P(0, 0.2)}, t::MakeMaterial(1.0));
  s.AddArea({P(0.5, 0), P(1, 0), P(1, 0.2), P(0.5, 0.2)}, t::MakeMaterial(0.5));
  s.SetBoundary(P(0, 0.2), P(0, 0), s.Fixed(20.0));
  s.SetBoundary(P(1, 0), P(1, 0.2), s.Fixed(0.0));
  auto mesh = s.MakeMesh();
  std::vector<double> areas(mesh->triangles.size(), 0.004);
  SegmentSplitLists splits;
  ASSERT_TRUE(refine_simulation_mesh(*mesh, areas, splits));
  LinearStepSimulator<boundary_graph_t> sim;
  boost::shared_ptr<t::Result> result;
  boost::shared_ptr<t::Analysis> analysis;
  std::vector<double> required;
  double duration = 0;
  ASSERT_TRUE(sim.Run(mesh, &result, {}, &analysis, &required, 0, 0.0, &duration, 0, 100000, 1e-10, 0.01, 0.0, 0,
                      {}, false));
  result->FitBatch(mesh->positions, mesh->triangles);

  SimulationRenderingData set;
  StepRenderingState state;
  state.global_analysis["min_flux"] = 0.0;
  state.global_analysis["max_flux"] = 20.0;
  set.SetState(mesh, result, analysis, state, {});
  const auto& r = static_cast<SimulationSubRenderingData&>(*set.GetOrBuild(kFluxArrowsKind, true, false));
  ASSERT_EQ(r.vertices.size(), 6 * mesh->triangles.size());
  const double q = 20.0 / 1.5;
  rgba expected;
  gradient_colour(q / 20.0, expected);
  boost::shared_ptr<boundary_graph_t> noGraph;
  for (std::size_t tr = 0; tr < mesh->triangles.size(); ++tr) {
    const auto& tri = mesh->triangles[tr];
    P m;
    for (int c = 0; c < 3; ++c) m = P(m.x + mesh->positions[tri.Index(c)].x / 3, m.y + mesh->positions[tri.Index(c)].y / 3);
    const auto& tip = r.vertices[6 * tr];
    const auto& tail = r.vertices[6 * tr + 1];
    EXPECT_GT(tip.x, tail.x) << "the tip points to the cold side";
    EXPECT_NEAR(std::hypot(tip.x - tail.x, tip.y - tail.y), std::sqrt(tri.area), 1e-9);
    EXPECT_NEAR(r.colours[6 * tr].x, expected.x, 1e-6);
    bool found = false;
    const double sampled = sample_flux_at(m, mesh, result, noGraph, &found);
    ASSERT_TRUE(found);
    EXPECT_NEAR(sampled, q, 1e-6 * q);
    EXPECT_NEAR(r.colours[6 * tr].w, float(sampled / 20.0), 1e-6);
  }
}

TEST(RenderSet, BuildsOnlyOnRequestAndCopiesDeeply) {
  // A lookup without build must not build; a built record is not built
  // again (the isotherm kinds come out of one run: the second is already
  // built with the first); a copy must not share records with its source.
  TwoTriangles f(1, false);
  int bytes = -1;
  auto looked = f.set.GetOrBuild(kTemperatureKind, false, false, &bytes);
  EXPECT_TRUE(looked->needs_update);
  EXPECT_EQ(bytes, 0);
  f.Get(kTemperatureKind);
  f.set.GetOrBuild(kIsothermsKind, true, false, &bytes);
  EXPECT_EQ(bytes, 2 * 280) << "two empty isotherm records";
  f.set.GetOrBuild(kCondensationKind, true, false, &bytes);
  EXPECT_EQ(bytes, 136);
  for (int kind : {kIsothermsKind, kCondensationKind, kCondensationIsothermsKind}) {
    f.set.GetOrBuild(kind, true, false, &bytes);
    EXPECT_EQ(bytes, 0) << kind;
  }
  EXPECT_EQ(f.set.GetOrBuild(9, true, false), nullptr);
  SimulationRenderingData copy(f.set);
  EXPECT_NE(copy.Record(kTemperatureKind), f.set.Record(kTemperatureKind));
  f.set.Clear();
  EXPECT_EQ(static_cast<SimulationSubRenderingData&>(*copy.Record(kTemperatureKind)).vertices.size(), 6u);
  EXPECT_TRUE(f.set.Record(kTemperatureKind)->needs_update);
}

TEST(RenderSet, ReleaseFreesFitAndDrawingAndUnbinds) {
  // Release reports what it frees as negative bytes and leaves the record
  // to be prepared again.
  TwoTriangles f(1, false);
  ParameterMap simulation, step;
  simulation["simulation_data"] = f.mesh;
  step["simulation_result"] = f.result;
  step["simulation_analysis"] = f.analysis;
  SimulationStepRendering r;
  EXPECT_FALSE(r.Bind(0, 2, &step, nullptr));
  ASSERT_TRUE(r.Bind(0, 2, &step, &simulation));
  EXPECT_EQ(r.step, 2);
  r.rendering = f.set;
  r.record_memory = 1000;
  r.fit_memory = 1;
  f.result->node_fluxes.assign(6, {});  // a fit's corner fluxes
  const std::vector<double> errors = f.result->errors;
  const int before = f.result->MemorySize();
  const int freed = r.Release();
  EXPECT_EQ(freed, -(before - f.result->MemorySize()) - 1000);
  EXPECT_LT(freed, -1000);
  EXPECT_TRUE(f.result->node_fluxes.empty());
  EXPECT_EQ(f.result->errors, errors) << "no fit gives the error indicator back: it stays";
  EXPECT_FALSE(r.Prepared());
  EXPECT_TRUE(r.rendering.Record(kTemperatureKind)->needs_update);
}

// ---- settings read when a step is prepared

ParameterMap map_of(std::initializer_list<std::pair<const std::string, boost::any>> entries) {
  return ParameterMap(entries);
}

TEST(StepSettings, QualityStepsAndSequence) {
  // The isotherm grid follows the quality; the sequence lies strictly
  // inside its range.
  struct Case {
    const char* quality;
    int count;
  };
  for (const Case& c : {Case{"low", 150}, Case{"medium", 300}, Case{"high", 600}, Case{"very_high", 1200},
                        Case{"other", 200}})
    EXPECT_EQ(isotherm_quality_count(c.quality), c.count) << c.quality;

  ParameterMap settings = map_of(
      {{"isotherms",
        map_of({{"general", map_of({{"quality", std::string("very_high")}})},
                {"sequence", map_of({{"count", 4}, {"auto_extent", false}, {"extent_min", 0.0},
                                     {"extent_max", 20.0}, {"color", rgba(0, 0, 0, 1)}})}})}});
  const StepRenderingState s = read_step_rendering_state(settings, true, 2.0, 1.0, 5, 6, {}, "");
  EXPECT_DOUBLE_EQ(s.isotherm_step, 2.0 / 1200);
  EXPECT_DOUBLE_EQ(s.coarse_isotherm_step, 0.02);
  EXPECT_DOUBLE_EQ(s.graphs_height, 0.25) << "auto height: a quarter of the smaller side";
  ASSERT_EQ(s.isotherm_lines.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(s.isotherm_lines[i].value, 4.0 * (i + 1), 1e-12);
  EXPECT_EQ(s.isotherm_lines[0].colour, rgba(0, 0, 0, 1));
  EXPECT_TRUE(s.isotherm_lines[0].labels);
}

TEST(StepSettings, MissingGroupsAndKeysTakeTheReadersFallbacks) {
  // Fallbacks differ from the node's defaults on purpose (entries a reset
  // removes); a missing group is read as empty, without throwing.
  const StepRenderingState s = read_step_rendering_state({}, false, 0, 0, 0.0, 11.0, {}, "");
  EXPECT_EQ(s.isotherm_step, 1.0);
  EXPECT_EQ(s.coarse_isotherm_step, 1.0);
  EXPECT_EQ(s.graphs_height, 0.1);
  ASSERT_EQ(s.isotherm_lines.size(), 10u);
  EXPECT_NEAR(s.isotherm_lines[0].value, 1.0, 1e-12);
  EXPECT_EQ(s.isotherm_lines[0].colour, rgba(0, 0, 0, 0));
  EXPECT_EQ(s.isotherm_lines[0].width, 1.0);
  EXPECT_EQ(s.condensation.dew_colour, rgba(0.0f, 0.8f, 0.8f, 1.0f));
  EXPECT_TRUE(s.temperature.auto_extent);

  ParameterMap custom = map_of({{"__descriptor_name__", std::string("__custom__")},
                                {"custom 1", map_of({{"temperature", 12.5}, {"style", std::string("dot")}})},
                                {"custom 2", map_of({{"temperature", 16.0}, {"active", false}})}});
  ParameterMap settings =
      map_of({{"isotherms", map_of({{"sequence", map_of({{"active", false}})}, {"custom", custom}})}});
  const StepRenderingState c = read_step_rendering_state(settings, false, 0, 0, 0, 1, {}, "");
  ASSERT_EQ(c.isotherm_lines.size(), 1u);
  EXPECT_EQ(c.isotherm_lines[0].value, 12.5);
  EXPECT_EQ(c.isotherm_lines[0].style, 1);
  EXPECT_FALSE(c.isotherm_lines[0].labels);
  EXPECT_EQ(c.isotherm_lines[0].width, 0.0);
}

TEST(StepSettings, CondensationLinesByMode) {
  // Which dew and mould isotherms the condensation view shows: by mode,
  // by the simulation's variant, inside the step's range, a mould value
  // equal to the dew value only once.
  const std::vector<BoundaryHumidity> boundaries = {{12.0, 16.0, 0.0, 0.0}, {11.0, 11.0, 0.1, 0.0},
                                                    {30.0, 14.0, 0.0, 0.2}};
  struct Case {
    const char* mode;
    const char* variant;
    std::vector<double> lines;
  };
  const Case cases[] = {
      {"every", "", {11, 12, 14, 16}},
      {"none", "dew", {}},
      {"condensation_only", "", {11, 14}},
      {"simulation_dependent", "mold", {14, 16}},
      {"simulation_dependent", "dew", {11, 12}},
  };
  for (const Case& c : cases) {
    ParameterMap settings = map_of({{"condensation", map_of({{"show_isotherms", std::string(c.mode)},
                                                              {"dew_isotherm_color", rgba(0, 0, 1, 1)}})}});
    const StepRenderingState s = read_step_rendering_state(settings, false, 0, 0, 0.0, 20.0, boundaries, c.variant);
    std::vector<double> values;
    for (const IsothermLine& l : s.condensation_lines) values.push_back(l.value);
    EXPECT_EQ(values, c.lines) << c.mode << " " << c.variant;
    if (!s.condensation_lines.empty() && std::string(c.variant) != "mold") {
      EXPECT_EQ(s.condensation_lines[0].colour, rgba(0, 0, 1, 1));
    }
  }
}

}  // namespace
