// Guards the completion of a section line's queued inputs from a solved
// field: the sampling counts (truncated intervals, both ends, thin layers),
// samples that follow a solved two-layer wall, the quantity a sampling
// takes, and the Glaser check at the simulation time with its refined line,
// its verdicts, the inputs it leaves untouched, layer lists whose end
// entries would make the temperatures and the refined line disagree, and a
// cavity that must count its one sd whatever the sampling.
#include "engine/heat_conduction_2d/section_element_results_input_completion.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/boundary_solver_test_util.h"
#include "engine/heat_conduction_2d/glaser.h"
#include "engine/heat_conduction_2d/moisture.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"
#include "engine/heat_conduction_2d/section_layers.h"
#include "engine/heat_conduction_2d/testing/hand_mesh.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;

// A wall 0.5 m thick solved for 20 °C at its top face (y = 0.5) and 0 °C at
// its bottom: an upper ply 0.125 m thick (λ 0.5) over a lower one 0.375 m
// thick (λ 1.5), each with R = 0.25, so 40 W/m² cross both and the junction
// is at 10 °C.
double wall_temperature(double y) { return y >= 0.375 ? 10 + 80 * (y - 0.375) : 10 * y / 0.375; }

struct SolvedWall {
  boost::shared_ptr<Mesh> mesh;
  boost::shared_ptr<Result> result;

  SolvedWall() {
    HandMesh h;
    const unsigned lower = h.Area(Conductor(1.5)), upper = h.Area(Conductor(0.5));
    const unsigned a = h.Point(0, 0), b = h.Point(1, 0), c = h.Point(0, 0.375), d = h.Point(1, 0.375),
                   e = h.Point(0, 0.5), f = h.Point(1, 0.5);
    h.Triangle(a, b, d, lower);
    h.Triangle(a, d, c, lower);
    h.Triangle(c, d, f, upper);
    h.Triangle(c, f, e, upper);
    mesh = h.Finish();
    result = boost::make_shared<Result>(1, 0.0, Nodal(*mesh, 1, [](const P& p) { return wall_temperature(p.y); }));
    result->FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
  }
};

struct Entry {
  double thickness, mu;
  int type = kMaterialStandard;
};

// A line from the top face down through the wall, its entries laid end to
// end from the top.
template <class Input>
boost::shared_ptr<Input> line_through_the_wall(const std::vector<Entry>& entries) {
  auto in = boost::make_shared<Input>();
  in->start = P(0.5, 0.5);
  in->end = P(0.5, 0.0);
  in->start_boundary = 0;
  in->end_boundary = 1;
  double s = 0;
  for (const Entry& e : entries) {
    in->thicknesses.push_back(e.thickness);
    in->extremities.emplace_back(s, s + e.thickness);
    in->resistances.push_back(e.thickness == 0 ? 0.1 : 0.25);
    in->vapour_diffusions.push_back(e.mu);
    Material m;
    m.type = e.type;
    m.name = L"Ply";
    in->materials.push_back(m);
    in->materials_params.push_back({{"name", std::wstring(L"Ply")}});
    s += e.thickness;
  }
  return in;
}

const std::vector<Entry> kSurfacesAndPlies = {{0, 0, kMaterialSurfaceEntry}, {0.125, 1}, {0.375, 1000},
                                              {0, 0, kMaterialSurfaceEntry}};

// Interior air 20 °C (boundary 0) and exterior air 0 °C (boundary 1) at the
// given relative humidities.
boost::shared_ptr<BoundarySolver> air_solver(double interior_rh, double exterior_rh) {
  hc_test::SolverArgs a;
  a.conditions = {hc_test::air(0, L"Interior", 20, interior_rh), hc_test::air(1, L"Exterior", 0, exterior_rh)};
  return a.MakeShared();
}

// ---- sampling --------------------------------------------------------------------------

// Intervals per layer are truncated from L / (total / 512), at least one,
// and both ends are sampled, so the junction is in both vectors; a layer
// below DBL_EPSILON gets none.
TEST(SampleSectionLayers, PointsPerLayer) {
  struct Case {
    const char* name;
    std::vector<double> thicknesses;
    std::vector<std::size_t> points;
  };
  const Case cases[] = {
      {"0.125 and 0.375", {0, 0.125, 0.375, 0}, {0, 129, 385, 0}},
      {"0.3 of 0.4 evaluates just below 384 intervals", {0.3, 0.1}, {384, 129}},
      {"much thinner than the step", {0.0001, 0.4999}, {2, 512}},
      {"below epsilon", {1e-17, 0.5}, {0, 513}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Entry> entries;
    for (double d : c.thicknesses) entries.push_back({d, 1});
    const auto in = line_through_the_wall<SectionElementResultsInputSample>(entries);
    std::vector<std::vector<double>> out{{1.0}};
    sample_section_layers(nullptr, nullptr, nullptr, *in, kSampleTemperature, kSectionLineSamples, out);
    ASSERT_EQ(out.size(), c.points.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].size(), c.points[i]) << i;
  }
}

// On the solved wall the temperature samples follow its two straight pieces
// and meet at 10 °C; the heat-flux samples are 40 W/m² everywhere. A
// sampling whose quantity is anything but "temperature" samples the flux.
// The queued list is completed in one call.
TEST(SampleSectionLayers, SolvedWallProfile) {
  const SolvedWall wall;
  const char* quantities[] = {"temperature", "flow", "Temperature"};
  results_input_list_t pending;
  for (const char* quantity : quantities) {
    auto in = line_through_the_wall<SectionElementResultsInputSample>(kSurfacesAndPlies);
    in->result_type = quantity;
    pending.push_back(in);
  }
  complete_section_element_results_inputs(wall.mesh, wall.result, nullptr, nullptr, nullptr, pending);
  for (std::size_t q = 0; q < pending.size(); ++q) {
    SCOPED_TRACE(quantities[q]);
    const auto& in = static_cast<const SectionElementResultsInputSample&>(*pending[q]);
    ASSERT_EQ(in.samples.size(), 4u);
    ASSERT_EQ(in.samples[1].size(), 129u);
    ASSERT_EQ(in.samples[2].size(), 385u);
    const bool temperature = q == 0;
    for (std::size_t layer : {1u, 2u}) {
      const auto [begin, end] = in.extremities[layer];
      const std::vector<double>& v = in.samples[layer];
      for (std::size_t g = 0; g < v.size(); ++g) {
        const double s = begin + (end - begin) * g / (v.size() - 1);
        EXPECT_NEAR(v[g], temperature ? wall_temperature(0.5 - s) : 40.0, 1e-9) << layer << " " << g;
      }
    }
    if (temperature) {
      EXPECT_NEAR(in.samples[1].front(), 20.0, 1e-9);
      EXPECT_NEAR(in.samples[1].back(), 10.0, 1e-9);
      EXPECT_NEAR(in.samples[2].front(), 10.0, 1e-9);
      EXPECT_NEAR(in.samples[2].back(), 0.0, 1e-9);
    }
  }
}

// ---- Glaser at the simulation time -------------------------------------------------------

// Dry interior air: nothing condenses, the vapour line is straight over the
// equivalent air layers from interior to exterior, and the refined line
// opens and closes with type-10 surface entries around one entry per
// sampling interval.
TEST(GlaserAtSimulationTime, NoCondensationAndTheRefinedLine) {
  const SolvedWall wall;
  auto in = line_through_the_wall<SectionElementResultsInputGlaserSimulation>(kSurfacesAndPlies);
  compute_section_element_results_input(wall.mesh, wall.result, nullptr, nullptr, air_solver(0.3, 0.8), in);
  EXPECT_EQ(in->result_type, "no_condensation");
  EXPECT_EQ(in->result, L"Structure free of interstitial condensation");
  EXPECT_EQ(in->total_condensation, 0.0);
  EXPECT_EQ(in->maximum_condensation, 0.0);

  ASSERT_EQ(in->thicknesses.size(), 2u + 128u + 384u);
  for (std::size_t k : {std::size_t{0}, in->thicknesses.size() - 1}) {
    EXPECT_EQ(in->thicknesses[k], 0.0);
    EXPECT_EQ(in->vapour_diffusions[k], 0.0);
    EXPECT_EQ(in->materials[k].type, kMaterialSurfaceEntry);
    EXPECT_TRUE(in->materials[k].name.empty());
    EXPECT_TRUE(in->materials_params[k].empty());
  }
  EXPECT_NEAR(in->thicknesses[1], 0.125 / 128, 1e-15);
  EXPECT_NEAR(in->thicknesses[129], 0.375 / 384, 1e-15);
  EXPECT_EQ(in->vapour_diffusions[129], 1000.0);
  EXPECT_EQ(in->materials_params[1].size(), 1u);
  EXPECT_EQ(in->resistances.size(), 4u) << "the cut's own lists stay";
  EXPECT_EQ(in->extremities.size(), 4u);

  const std::size_t n = in->thicknesses.size() + 1;
  ASSERT_EQ(in->temperatures.size(), n);
  ASSERT_EQ(in->pressures.size(), n);
  ASSERT_EQ(in->widths.size(), n);
  ASSERT_EQ(in->relative_widths.size(), n);
  ASSERT_EQ(in->humidity_content, std::vector<double>(n, 0.0));
  EXPECT_EQ(in->temperatures.front(), 20.0);
  EXPECT_NEAR(in->temperatures[129], 10.0, 1e-9);  // the junction, once
  EXPECT_NEAR(in->temperatures[130], 10.0 - 80.0 / 3 * 0.375 / 384, 1e-9);
  EXPECT_EQ(in->temperatures.back(), 0.0);
  EXPECT_NEAR(in->widths.back(), 0.125 + 375, 1e-9);
  const double p_s = 0.3 * saturation_pressure(20), p_e = 0.8 * saturation_pressure(0);
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_DOUBLE_EQ(in->pressures[i], saturation_pressure(in->temperatures[i])) << i;
    EXPECT_NEAR(in->intersected_pressures[i], p_s + (p_e - p_s) * in->widths[i] / in->widths.back(), 1e-6) << i;
  }
}

// Air without humidity on both sides: nothing condenses, and the verdict
// says why rather than passing the section.
TEST(GlaserAtSimulationTime, DryAirOnBothSidesIsSaid) {
  const SolvedWall wall;
  auto in = line_through_the_wall<SectionElementResultsInputGlaserSimulation>(kSurfacesAndPlies);
  compute_section_element_results_input(wall.mesh, wall.result, nullptr, nullptr, air_solver(0.0, 0.0), in);
  EXPECT_EQ(in->result_type, "no_condensation");
  EXPECT_EQ(in->result, L"The conditions at the cut's ends set no humidity: no vapour to condense.");
  EXPECT_EQ(in->total_condensation, 0.0);
}

// Humid interior air against the vapour-tight lower ply: condensate forms,
// never negative, held at saturation where it forms, with the total and the
// largest amount reported.
TEST(GlaserAtSimulationTime, CondensationBehindTheOpenPly) {
  const SolvedWall wall;
  auto in = line_through_the_wall<SectionElementResultsInputGlaserSimulation>(kSurfacesAndPlies);
  compute_section_element_results_input(wall.mesh, wall.result, nullptr, nullptr, air_solver(0.6, 0.8), in);
  EXPECT_EQ(in->result_type, "condensation");
  EXPECT_EQ(in->result, L"Structure with residual interstitial condensation: test not passed.");
  double total = 0, largest = 0;
  for (std::size_t i = 0; i < in->humidity_content.size(); ++i) {
    const double c = in->humidity_content[i];
    EXPECT_GE(c, 0.0) << i;
    if (c > 0) {
      EXPECT_EQ(in->intersected_pressures[i], in->pressures[i]) << i;
    }
    total += c;
    largest = std::max(largest, c);
  }
  EXPECT_GT(in->humidity_content[129], 0.0) << "the junction condenses";
  EXPECT_DOUBLE_EQ(in->total_condensation, total);
  EXPECT_EQ(in->maximum_condensation, largest);
  EXPECT_GT(total, 0.0);
}

// A wall across a cavity, its field the one-dimensional profile through its
// resistances: Rsi 0.13, a board (12.5 mm, λ 0.25, μ 10: sd 0.125 m), a
// 60 mm cavity (R 0.18), a render (100 mm, λ 1, μ 50: sd 5 m), Rse 0.04,
// between 20 °C and -5 °C air. The wall's top face (y = H) is the interior.
struct CavityWallLayer {
  double d, r, mu;
  int type = kMaterialStandard;
};
const std::vector<CavityWallLayer> kCavityWall = {{0, 0.13, 0, kMaterialSurfaceEntry},
                                            {0.0125, 0.05, 10},
                                            {0.06, 0.18, 1, kMaterialCavity},
                                            {0.1, 0.1, 50},
                                            {0, 0.04, 0, kMaterialSurfaceEntry}};
constexpr double kCavityWallInside = 20, kCavityWallOutside = -5;

struct SolvedCavityWall {
  double height = 0, flux = 0;
  boost::shared_ptr<Mesh> mesh;
  boost::shared_ptr<Result> result;

  // Temperature at depth s below the interior face.
  double temperature(double s) const {
    double t = kCavityWallInside, top = 0;
    for (const CavityWallLayer& l : kCavityWall) {
      if (l.d == 0) {
        if (top <= s) t -= flux * l.r;
        continue;
      }
      const double part = std::clamp((s - top) / l.d, 0.0, 1.0);
      t -= flux * l.r * part;
      top += l.d;
    }
    return t;
  }

  SolvedCavityWall() {
    double r = 0;
    for (const CavityWallLayer& l : kCavityWall) {
      height += l.d;
      r += l.r;
    }
    flux = (kCavityWallInside - kCavityWallOutside) / r;
    HandMesh h;
    double y = height;
    unsigned left = h.Point(0, y), right = h.Point(1, y);
    for (const CavityWallLayer& l : kCavityWall) {
      if (l.d == 0) continue;
      const unsigned area = h.Area(Conductor(l.d / l.r, -1.0, l.type));
      y -= l.d;
      const unsigned bl = h.Point(0, std::max(y, 0.0)), br = h.Point(1, std::max(y, 0.0));
      h.Triangle(bl, br, right, area);
      h.Triangle(bl, right, left, area);
      left = bl;
      right = br;
    }
    mesh = h.Finish();
    result = boost::make_shared<Result>(
        1, 0.0, Nodal(*mesh, 1, [this](const P& p) { return temperature(height - p.y); }));
    result->FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
  }
};

template <class Input>
void lay_cavity_wall(double height, Input& in) {
  in.start = P(0.5, height);
  in.end = P(0.5, 0.0);
  in.start_boundary = 0;
  in.end_boundary = 1;
  double s = 0;
  for (const CavityWallLayer& l : kCavityWall) {
    in.thicknesses.push_back(l.d);
    in.extremities.emplace_back(s, s + l.d);
    in.resistances.push_back(l.r);
    in.vapour_diffusions.push_back(l.mu);
    Material m;
    m.type = l.type;
    m.name = L"Layer";
    in.materials.push_back(m);
    in.materials_params.emplace_back();
    s += l.d;
  }
}

// A cavity counts one equivalent air layer of 0.01 m whatever its thickness;
// the simulated check once gave each sampled piece of the cavity that sd, so
// the line's vapour resistance grew with the sampling and hid the
// condensation at the cavity's cold face. Under a constant climate the check
// at the simulation time must equal the monthly assessment of the same line
// in its first month (both start dry), at any sampling.
TEST(GlaserAtSimulationTime, CavityCountsOneSdWhateverTheSampling) {
  const SolvedCavityWall wall;
  const auto constant = [](float v) { return std::vector<float>(12, v); };
  hc_test::SolverArgs a;
  a.conditions = {hc_test::per_month_air(0, L"Interior", constant(kCavityWallInside), constant(0.6f)),
                  hc_test::per_month_air(1, L"Exterior", constant(kCavityWallOutside), constant(0.8f))};
  const auto solver = a.MakeShared();

  SectionElementResultsInputGlaser13788 monthly;
  lay_cavity_wall(wall.height, monthly);
  compute_glaser_13788(solver, monthly);
  ASSERT_EQ(monthly.result_type, "condensation");
  ASSERT_EQ(monthly.start_month, 0);
  constexpr std::size_t kColdFace = 3;  // cavity / render
  const double january = monthly.humidity_content[0][kColdFace];
  ASSERT_GT(january, 0.0);
  EXPECT_NEAR(monthly.widths.back(), 0.125 + 0.01 + 5.0, 1e-12);

  for (int count : {kSectionLineSamples, 3 * kSectionLineSamples + 1}) {
    SCOPED_TRACE(count);
    auto in = boost::make_shared<SectionElementResultsInputGlaserSimulation>();
    lay_cavity_wall(wall.height, *in);
    compute_section_element_results_input(wall.mesh, wall.result, nullptr, nullptr, solver, in, count);
    EXPECT_EQ(in->result_type, "condensation");
    EXPECT_NEAR(in->widths.back(), monthly.widths.back(), 1e-12);
    // The cold face is where the cavity's entries end.
    std::size_t cold_face = 0;
    for (std::size_t k = 0; k < in->materials.size(); ++k)
      if (in->materials[k].type == kMaterialCavity) cold_face = k + 1;
    ASSERT_GT(cold_face, 0u);
    EXPECT_NEAR(in->temperatures[cold_face], monthly.temperatures[0][kColdFace], 1e-9);
    EXPECT_NEAR(in->humidity_content[cold_face], january, 1e-9 * january);
    EXPECT_NEAR(in->total_condensation, monthly.per_month_humidity_content[0], 1e-9 * january);
  }
}

// End entries that break the rule "the last entry has no samples": a
// surface material with a thickness at the end edge, or two empty entries
// there. The junction point is taken once, so the temperatures match the
// refined line's interfaces and the check completes.
TEST(GlaserAtSimulationTime, EndEntriesKeepTemperaturesAndInterfacesInStep) {
  const SolvedWall wall;
  const std::vector<std::vector<Entry>> lists = {
      {{0, 0, kMaterialSurfaceEntry}, {0.125, 1}, {0.375, 1000}},
      {{0, 0, kMaterialSurfaceEntry}, {0.125, 1}, {0.375, 1000}, {0, 0}, {0, 0}},
      {{0.125, 1}, {0.375, 1000}},
  };
  for (const auto& entries : lists) {
    SCOPED_TRACE(entries.size());
    auto in = line_through_the_wall<SectionElementResultsInputGlaserSimulation>(entries);
    compute_section_element_results_input(wall.mesh, wall.result, nullptr, nullptr, air_solver(0.6, 0.8), in);
    EXPECT_EQ(in->result_type, "condensation");
    ASSERT_EQ(in->thicknesses.size(), 2u + 128u + 384u);
    EXPECT_EQ(in->temperatures.size(), in->thicknesses.size() + 1);
    EXPECT_EQ(in->intersected_pressures.size(), in->thicknesses.size() + 1);
    EXPECT_NEAR(in->temperatures[129], 10.0, 1e-9);
    EXPECT_NEAR(in->temperatures[in->temperatures.size() - 2], 0.0, 1e-9);
  }
}

// A line missing a boundary, or naming one the solver lacks, and a line
// without any sampled layer are left as they were: no verdict, no lists
// touched; a boundary the solver lacks is said.
TEST(GlaserAtSimulationTime, InputsLeftUntouched) {
  const SolvedWall wall;
  struct Case {
    const char* name;
    int start, end;
    std::vector<Entry> entries;
  };
  const Case cases[] = {
      {"no start boundary", -1, 1, kSurfacesAndPlies},
      {"no end boundary", 0, -1, kSurfacesAndPlies},
      {"boundary the solver lacks", 0, 5, kSurfacesAndPlies},
      {"nothing sampled", 0, 1, {{0, 0, kMaterialSurfaceEntry}, {0, 0, kMaterialSurfaceEntry}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto in = line_through_the_wall<SectionElementResultsInputGlaserSimulation>(c.entries);
    in->start_boundary = c.start;
    in->end_boundary = c.end;
    const auto before = *in;
    compute_section_element_results_input(wall.mesh, wall.result, nullptr, nullptr, air_solver(0.6, 0.8), in);
    EXPECT_TRUE(in->result_type.empty());
    EXPECT_EQ(in->result, c.end == 5 ? L"The conditions at the cut's ends have no values in this run: no analysis."
                                     : L"");
    EXPECT_EQ(in->thicknesses, before.thicknesses);
    EXPECT_EQ(in->materials, before.materials);
    EXPECT_TRUE(in->temperatures.empty());
    EXPECT_TRUE(in->widths.empty());
  }
  auto sample = line_through_the_wall<SectionElementResultsInputSample>(kSurfacesAndPlies);
  sample->end_boundary = -1;
  compute_section_element_results_input(wall.mesh, wall.result, nullptr, nullptr, nullptr, sample);
  EXPECT_TRUE(sample->samples.empty()) << "a sampling without its end boundary";
}

}  // namespace
