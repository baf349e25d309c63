// Guards the Glaser method on a section line's layer list: the monthly
// assessment against the EN ISO 13788 equations written out here on their
// own, its verdicts for the cases that decide them, the single step with its
// anchors, shared vectors and refusals, and the interface temperatures.
#include "engine/heat_conduction_2d/glaser.h"

#include <gtest/gtest.h>

#include <array>
#include <boost/make_shared.hpp>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/boundary_solver_test_util.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"

namespace {

using namespace ci::heat_conduction_2d;
using ci::ParameterMap;
using Monthly = std::array<float, 12>;

// ---- the standard's equations, independent of the code under test ----------------------

// Saturation pressure over water (θ >= 0) and over ice, Pa.
double standard_psat(double t) {
  return t >= 0 ? 610.5 * std::exp(17.269 * t / (237.3 + t)) : 610.5 * std::exp(21.875 * t / (265.5 + t));
}

constexpr double kDelta0 = 2e-10;          // kg/(m·s·Pa), still air
constexpr double kMonth = 30 * 86400.0;    // s: every month counts 30 days

// ---- fixtures -----------------------------------------------------------------------------

struct Climate {
  Monthly t, rh;
};

Climate constant_climate(float t, float rh) {
  Climate c;
  c.t.fill(t);
  c.rh.fill(rh);
  return c;
}

// Boundary 0 is the interior, 1 the exterior.
boost::shared_ptr<BoundarySolver> monthly_solver(const Climate& interior, const Climate& exterior) {
  const auto list = [](const Monthly& m) { return std::vector<float>(m.begin(), m.end()); };
  hc_test::SolverArgs a;
  a.conditions = {hc_test::per_month_air(0, L"Interior", list(interior.t), list(interior.rh)),
                  hc_test::per_month_air(1, L"Exterior", list(exterior.t), list(exterior.rh))};
  return a.MakeShared();
}

struct Layer {
  const wchar_t* name;
  double d, r, mu;
  int type = kMaterialStandard;
};

SectionElementResultsInputGlaser13788 line_of(const std::vector<Layer>& layers) {
  SectionElementResultsInputGlaser13788 in;
  in.start_boundary = 0;
  in.end_boundary = 1;
  for (const Layer& l : layers) {
    in.thicknesses.push_back(l.d);
    in.resistances.push_back(l.r);
    in.vapour_diffusions.push_back(l.mu);
    Material m;
    m.name = l.name;
    m.type = l.type;
    in.materials.push_back(m);
  }
  return in;
}

// A timber-frame wall: interior board with a vapour retarder (sd 1.875 m),
// mineral wool (sd 0.12 m), exterior board (sd 1.5 m), with Rsi 0.13 and
// Rse 0.04 as surface entries. Its interface 3 (wool / exterior board) is the
// cold side of the insulation.
const std::vector<Layer> kWall = {
    {L"Interior surface", 0, 0.13, 0},
    {L"Board", 0.0125, 0.0125 / 0.25, 150},
    {L"Mineral wool", 0.12, 0.12 / 0.04, 1},
    {L"Exterior board", 0.015, 0.015 / 0.13, 100},
    {L"Exterior surface", 0, 0.04, 0},
};
constexpr std::size_t kWallCondensingInterface = 3;

// A climate where the wall condenses from November to February and is dry
// again at the end of April.
const Climate kWallInterior = {{20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20},
                               {.5f, .5f, .5f, .5f, .55f, .6f, .6f, .6f, .6f, .55f, .5f, .5f}};
const Climate kWallExterior = {{-1, 0, 7, 13, 15, 17, 19, 18, 15, 10, 4, 1},
                               {.85f, .85f, .8f, .7f, .7f, .7f, .7f, .7f, .75f, .8f, .85f, .85f}};

// The standard's monthly procedure for a wall whose only condensation plane
// is interface c: the straight line over sd tells whether condensation is
// predicted; from the first month with condensation after one without, the
// plane takes g = δ0·t·[(pi - psat,c)/s'c - (psat,c - pe)/(s'T - s'c)] while
// condensation is predicted or water is held there (it then stays at
// saturation while drying), and the amount never drops below 0.
struct Reference {
  int start = 0;
  int evaporation = -1;
  bool any_condensation = false;
  std::array<double, 12> rate{}, content{}, psat_c{};
};

Reference reference_glaser(const std::vector<Layer>& layers, std::size_t c, const Climate& in, const Climate& ex) {
  const std::size_t n = layers.size();
  std::vector<double> r_to(n + 1, 0.0), sd_to(n + 1, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    r_to[j + 1] = r_to[j] + layers[j].r;
    sd_to[j + 1] = sd_to[j] + layers[j].mu * layers[j].d;
  }
  Reference ref;
  std::array<bool, 12> predicted{};
  for (int m = 0; m < 12; ++m) {
    const double pi = in.rh[m] * standard_psat(in.t[m]), pe = ex.rh[m] * standard_psat(ex.t[m]);
    for (std::size_t i = 1; i < n; ++i) {
      const double theta = in.t[m] + r_to[i] / r_to[n] * (ex.t[m] - in.t[m]);
      const bool over = pi + (pe - pi) * sd_to[i] / sd_to[n] > standard_psat(theta);
      if (i == c) {
        predicted[m] = over;
        ref.psat_c[m] = standard_psat(theta);
      } else {
        EXPECT_FALSE(over) << "the fixture condenses at interface " << i;
      }
    }
  }
  for (int m = 0; m < 12; ++m) ref.any_condensation = ref.any_condensation || predicted[m];
  for (int m = 1; m < 12; ++m) {
    if (predicted[m] && !predicted[m - 1]) {
      ref.start = m;
      break;
    }
  }
  double held = 0.0;
  for (int k = 0; k < 12; ++k) {
    const int m = (ref.start + k) % 12;
    double g = 0.0;
    if (predicted[m] || held > 0) {
      const double pi = in.rh[m] * standard_psat(in.t[m]), pe = ex.rh[m] * standard_psat(ex.t[m]);
      const double p = ref.psat_c[m];
      g = kDelta0 * kMonth * ((pi - p) / sd_to[c] - (p - pe) / (sd_to[n] - sd_to[c]));
    }
    held = std::max(held + g, 0.0);
    ref.rate[m] = g;
    ref.content[m] = held;
    if (held == 0.0 && ref.evaporation == -1) ref.evaporation = m;
  }
  if (held > 0) ref.evaporation = -1;
  return ref;
}

// ---- the monthly assessment ------------------------------------------------------------

// The wall against the standard's equations: start and drying months, the
// monthly rates and amounts at the condensing plane, nothing elsewhere, the
// vapour pressure held at saturation while water is there, the maxima and
// the verdict.
TEST(Glaser13788, TimberWallAgainstTheStandardsEquations) {
  EXPECT_DOUBLE_EQ(standard_psat(0), 610.5);
  EXPECT_NEAR(standard_psat(20), 2337, 0.5);
  const Reference ref = reference_glaser(kWall, kWallCondensingInterface, kWallInterior, kWallExterior);
  ASSERT_EQ(ref.start, 10);
  ASSERT_EQ(ref.evaporation, 3);

  SectionElementResultsInputGlaser13788 in = line_of(kWall);
  compute_glaser_13788(monthly_solver(kWallInterior, kWallExterior), in);
  EXPECT_EQ(in.result_type, "evaporated_condensation");
  EXPECT_EQ(in.result, L"Condensation with complete evaporation (from November to April)");
  EXPECT_EQ(in.start_month, 10);
  EXPECT_EQ(in.evaporation_month, 3);
  const std::vector<double> sd = {0, 0, 1.875, 1.995, 3.495, 3.495};
  ASSERT_EQ(in.widths.size(), sd.size());
  for (std::size_t i = 0; i < sd.size(); ++i) EXPECT_NEAR(in.widths[i], sd[i], 1e-12) << i;

  const std::size_t c = kWallCondensingInterface;
  double largest = 0.0;
  int largest_month = 0;
  for (int m = 0; m < 12; ++m) {
    SCOPED_TRACE(m);
    ASSERT_EQ(in.humidity_content[m].size(), 6u);
    ASSERT_EQ(in.humidity_produced[m].size(), 6u);
    EXPECT_NEAR(in.pressures[m][c], ref.psat_c[m], 1e-9);
    EXPECT_NEAR(in.humidity_content[m][c], ref.content[m], 1e-12);
    // The month in which the plane dries out records no rate.
    const bool dried_out = ref.content[m] == 0.0 && ref.rate[m] < 0.0;
    EXPECT_NEAR(in.humidity_produced[m][c], dried_out ? 0.0 : ref.rate[m], 1e-12);
    for (std::size_t i = 0; i < 6; ++i) {
      if (i == c) continue;
      EXPECT_EQ(in.humidity_content[m][i], 0.0) << i;
      EXPECT_EQ(in.humidity_produced[m][i], 0.0) << i;
    }
    EXPECT_NEAR(in.per_month_humidity_content[m], ref.content[m], 1e-12);
    // While water is held the plane is at saturation and the line is straight
    // on each side of it; otherwise one straight line crosses the wall.
    const double pi = kWallInterior.rh[m] * standard_psat(kWallInterior.t[m]);
    const double pe = kWallExterior.rh[m] * standard_psat(kWallExterior.t[m]);
    const std::vector<double>& p = in.intersected_pressures[m];
    if (ref.content[m] > 0) {
      EXPECT_NEAR(p[c], ref.psat_c[m], 1e-9);
      EXPECT_NEAR(p[2], pi + (ref.psat_c[m] - pi) * sd[2] / sd[c], 1e-9);
      EXPECT_NEAR(p[4], pe, 1e-9);
    } else {
      for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(p[i], pi + (pe - pi) * sd[i] / sd[5], 1e-9) << i;
    }
    if (ref.content[m] > largest) {
      largest = ref.content[m];
      largest_month = m;
    }
  }
  EXPECT_EQ(largest_month, 1);  // February
  EXPECT_NEAR(in.maximum_condensation, largest, 1e-12);
  EXPECT_EQ(in.worst_month, 1);
  EXPECT_NEAR(in.condensation_maximum[c], largest, 1e-12);
  EXPECT_EQ(in.condensation_maximum_month[c], 1);
  EXPECT_EQ(in.total_condensation, 0.0);
  EXPECT_EQ(in.condensation_balance, std::vector<double>(6, 0.0));
}

// The cases that decide the verdict, as one table: keys, months and exact
// texts. An interface behind a layer without vapour resistance (Δ = 0) is
// held at saturation but takes no condensate, so a month at risk can end in
// complete evaporation within itself.
TEST(Glaser13788, VerdictsOfTheDecidingCases) {
  const std::vector<Layer> open_wall = {
      {L"Interior surface", 0, 0.13, 0},
      {L"Board", 0.0125, 0.05, 10},
      {L"Mineral wool", 0.12, 3.0, 1},
      {L"Sheathing", 0.02, 0.15, 1000},
      {L"Exterior surface", 0, 0.04, 0},
  };
  const std::vector<Layer> no_resistance_behind = {
      {L"Interior surface", 0, 0.13, 0},
      {L"Mineral wool", 0.1, 2.5, 1},
      {L"Foil", 0.001, 0.01, 0},
      {L"Sheathing", 0.02, 0.1, 500},
      {L"Exterior surface", 0, 0.04, 0},
  };
  Climate humid_march = constant_climate(20, 0.3f), cold_march = constant_climate(10, 0.8f);
  humid_march.rh[2] = 0.9f;
  cold_march.t[2] = -5;
  struct Case {
    const char* name;
    std::vector<Layer> layers;
    Climate interior, exterior;
    const char* key;
    int start, evaporation;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"no risk in any month", kWall, constant_climate(20, 0.3f), kWallExterior, "no_condensation", 0, 0,
       L"No condensation in any month; structure free of interstitial condensation"},
      {"November to February, dry by April", kWall, kWallInterior, kWallExterior, "evaporated_condensation", 10, 3,
       L"Condensation with complete evaporation (from November to April)"},
      {"condensation all year", open_wall, constant_climate(20, 0.8f), constant_climate(-5, 0.9f), "condensation", 0,
       -1, L"Structure with residual interstitial condensation: test not passed. Condensation starts in January"},
      {"risk in March, no rate", no_resistance_behind, humid_march, cold_march,
       "evaporated_condensation", 2, 2, L"Condensation with complete evaporation (from March to March)"},
      {"one layer", {{L"Slab", 0.2, 0.1, 50}}, constant_climate(20, 0.9f), constant_climate(-10, 0.9f),
       "no_condensation", 0, 0, L"No condensation in any month; structure free of interstitial condensation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SectionElementResultsInputGlaser13788 in = line_of(c.layers);
    compute_glaser_13788(monthly_solver(c.interior, c.exterior), in);
    EXPECT_EQ(in.result_type, c.key);
    EXPECT_EQ(in.result, c.text);
    EXPECT_EQ(in.start_month, c.start);
    EXPECT_EQ(in.evaporation_month, c.evaporation);
    EXPECT_EQ(in.total_condensation > 0, in.result_type == "condensation");
    if (in.result_type == "no_condensation" || c.start == c.evaporation) {
      for (int m = 0; m < 12; ++m) EXPECT_EQ(in.humidity_produced[m], std::vector<double>(c.layers.size() + 1, 0.0));
    }
    if (std::string(c.name) == "no risk in any month") {
      EXPECT_EQ(in.maximum_condensation, 0.0);
      EXPECT_EQ(in.worst_month, 0);
      EXPECT_EQ(in.condensation_maximum, std::vector<double>(6, 0.0));
      EXPECT_EQ(in.condensation_maximum_month, std::vector<int>(6, 0));
    }
    if (std::string(c.name) == "one layer") {
      // Two interfaces: the vapour pressures are the boundaries' own.
      EXPECT_NEAR(in.intersected_pressures[0][0], 0.9 * standard_psat(20), 1e-3);
      EXPECT_NEAR(in.intersected_pressures[0][1], 0.9 * standard_psat(-10), 1e-3);
    }
    if (std::string(c.name) == "risk in March, no rate") {
      // Held at saturation on both sides of the foil, with no condensate.
      EXPECT_EQ(in.intersected_pressures[2][2], in.pressures[2][2]);
      EXPECT_EQ(in.intersected_pressures[2][3], in.pressures[2][3]);
      EXPECT_EQ(in.humidity_content[2], std::vector<double>(6, 0.0));
    }
  }
}

// Inputs the method cannot assess end as "invalid_input" with its text; a
// missing boundary touches no result field.
TEST(Glaser13788, InvalidInputs) {
  struct Case {
    const char* name;
    int start, end;
    std::vector<Layer> layers;
    bool results_reset;
  };
  const Case cases[] = {
      {"no start boundary", -1, 1, kWall, false},
      {"no end boundary", 0, -1, kWall, false},
      {"boundary the solver lacks", 0, 7, kWall, false},
      {"no layers", 0, 1, {}, true},
      {"total resistance 0", 0, 1, {{L"A", 0.1, 0, 10}, {L"B", 0.1, 0, 10}}, true},
  };
  const auto solver = monthly_solver(kWallInterior, kWallExterior);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SectionElementResultsInputGlaser13788 in = line_of(c.layers);
    in.start_boundary = c.start;
    in.end_boundary = c.end;
    in.total_condensation = 7.0;
    in.evaporation_month = 5;
    compute_glaser_13788(solver, in);
    EXPECT_EQ(in.result_type, "invalid_input");
    EXPECT_EQ(in.result, L"Invalid result; please check documentation");
    EXPECT_EQ(in.total_condensation, c.results_reset ? 0.0 : 7.0);
    EXPECT_EQ(in.evaporation_month, c.results_reset ? -1 : 5);
  }
  SectionElementResultsInputGlaser13788 in = line_of(kWall);
  compute_glaser_13788(nullptr, in);
  EXPECT_EQ(in.result_type, "invalid_input") << "no solver";
}

// A cavity counts 0.01 m of equivalent air layer whatever its thickness and
// μ; other layers count μ·d.
TEST(Glaser13788, CavityCountsOneCentimetre) {
  SectionElementResultsInputGlaser13788 in =
      line_of({{L"Board", 0.02, 0.1, 50}, {L"Cavity", 0.2, 0.18, 1, kMaterialCavity}, {L"Brick", 0.1, 0.2, 10}});
  compute_glaser_13788(monthly_solver(constant_climate(20, 0.5f), constant_climate(0, 0.8f)), in);
  const std::vector<double> layers = {0, 1.0, 0.01, 1.0}, running = {0, 1.0, 1.01, 2.01};
  ASSERT_EQ(in.relative_widths.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(in.relative_widths[i], layers[i], 1e-12);
    EXPECT_NEAR(in.widths[i], running[i], 1e-12);
  }
}

// ---- the single step ------------------------------------------------------------------

constexpr double K = kStillAirPermeabilityPerMonth;

// Hand-worked steps over four interfaces 1 m of sd apart. First: both inner
// interfaces lie under the straight line, but the colder one, seen from the
// warmer anchor, loses more than it gains and stays dry. Second: water held
// at interface 1 dries out in the step, so interface 2 must look past it to
// the start (the scan reads this step's amounts below it). Third: water
// still held below makes that interface the anchor of the next one.
TEST(GlaserStep, HandWorkedAnchors) {
  EXPECT_DOUBLE_EQ(K, 0.0005184);
  const std::vector<double> widths = {0, 1, 2, 3}, layers = {0, 1, 1, 1};
  struct Case {
    const char* name;
    double p_start, p_end;
    std::vector<double> p_sat, before, after, rates, vapour;
  };
  const Case cases[] = {
      {"one anchor of two over the line",
       2000,
       500,
       {2300, 800, 700, 600},
       {0, 0, 0, 0},
       {0, 1100 * K, 0, 0},
       {0, 1100 * K, 0, 0},
       {2000, 800, 650, 500}},
      {"water dried out below",
       1000,
       500,
       {2300, 1500, 600, 550},
       {0, 0.0001, 0, 0},
       {0, 0, 100 * K, 0},
       {0, 0, 100 * K, 0},
       {1000, 800, 600, 500}},
      {"water held below",
       1000,
       500,
       {2300, 900, 600, 550},
       {0, 1.0, 0, 0},
       {0, 1.0 - 200 * K, 200 * K, 0},
       {0, -200 * K, 200 * K, 0},
       {1000, 900, 600, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> accumulation = c.before, accumulated, vapour, rates;
    ASSERT_TRUE(
        glaser_step(c.p_start, c.p_end, c.p_sat, widths, layers, accumulation, accumulated, vapour, rates));
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(accumulation[i], c.after[i], 1e-12) << i;
      EXPECT_NEAR(accumulated[i], c.after[i], 1e-12) << i;
      EXPECT_NEAR(rates[i], c.rates[i], 1e-12) << i;
      EXPECT_NEAR(vapour[i], c.vapour[i], 1e-9) << i;
    }
  }
}

// One vector as accumulation, amounts and rates (starting empty) ends with
// each interface's condensate clamped at 0, as separate vectors would hold it.
TEST(GlaserStep, SharedVectorStartsFromZero) {
  const std::vector<double> p_sat = {2300, 800, 700, 600, 500}, widths = {0, 1, 2, 3, 3.5},
                            layers = {0, 1, 1, 1, 0.5};
  std::vector<double> accumulation(5, 0.0), accumulated, vapour, rates;
  ASSERT_TRUE(glaser_step(2000, 300, p_sat, widths, layers, accumulation, accumulated, vapour, rates));
  std::vector<double> shared, shared_vapour;
  ASSERT_TRUE(glaser_step(2000, 300, p_sat, widths, layers, shared, shared, shared_vapour, shared));
  ASSERT_EQ(shared.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(shared[i], accumulated[i]) << i;
    EXPECT_GE(shared[i], 0.0) << i;
    EXPECT_DOUBLE_EQ(shared_vapour[i], vapour[i]) << i;
  }
  EXPECT_GT(shared[1], 0.0);
}

// Vectors of different sizes are refused before anything is written.
TEST(GlaserStep, MismatchedSizesWriteNothing) {
  const std::vector<double> p_sat = {2300, 800, 700, 600}, widths = {0, 1, 2, 3}, layers = {0, 1, 1, 1};
  const std::vector<double> short_list = {0, 1, 2};
  struct Case {
    const char* name;
    const std::vector<double>& widths;
    const std::vector<double>& layers;
    std::size_t accumulation;
  };
  const Case cases[] = {
      {"widths", short_list, layers, 4},
      {"layer widths", widths, short_list, 4},
      {"accumulation", widths, layers, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> accumulation(c.accumulation, 0.5), accumulated{9}, vapour{9}, rates{9};
    EXPECT_FALSE(glaser_step(2000, 500, p_sat, c.widths, c.layers, accumulation, accumulated, vapour, rates));
    EXPECT_EQ(accumulation, std::vector<double>(c.accumulation, 0.5));
    EXPECT_EQ(accumulated, std::vector<double>{9});
    EXPECT_EQ(vapour, std::vector<double>{9});
    EXPECT_EQ(rates, std::vector<double>{9});
  }
}

// ---- interface temperatures and risk ---------------------------------------------------

// Temperatures follow the resistances from the start; no resistance, or a
// total of 0, gives none.
TEST(GlaserProfile, TemperaturesFollowTheResistances) {
  std::vector<double> t{1, 2};
  ASSERT_TRUE(resistance_temperature_profile(20, 0, {0.13, 1.0, 0.04}, t));
  const double total = 1.17;
  const std::vector<double> expected = {20, 20 - 20 * 0.13 / total, 20 - 20 * 1.13 / total, 0};
  ASSERT_EQ(t.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(t[i], expected[i], 1e-12) << i;
  EXPECT_FALSE(resistance_temperature_profile(20, 0, {}, t));
  EXPECT_TRUE(t.empty());
  t = {1};
  EXPECT_FALSE(resistance_temperature_profile(20, 0, {0.5, -0.5}, t));
  EXPECT_TRUE(t.empty());

  std::vector<double> p;
  saturation_pressures({0.0, 20.0, -10.0}, p);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_DOUBLE_EQ(p[0], 610.5);
  EXPECT_NEAR(p[1], standard_psat(20), 1e-9);
  EXPECT_NEAR(p[2], standard_psat(-10), 1e-9);
}

// Only inner interfaces count for the risk: a line above saturation at
// either end is no risk, nor is a line without equivalent thickness.
TEST(GlaserProfile, RiskLooksAtInnerInterfacesOnly) {
  EXPECT_FALSE(glaser_condensation_risk(3000, 3000, {1000, 4000, 1000}, {0, 1, 2}));
  EXPECT_TRUE(glaser_condensation_risk(3000, 3000, {4000, 1000, 4000}, {0, 1, 2}));
  EXPECT_FALSE(glaser_condensation_risk(3000, 3000, {4000, 1000, 4000}, {0, 0, 0}));
  EXPECT_FALSE(glaser_condensation_risk(3000, 3000, {1000, 1000}, {0, 1}));
}

TEST(GlaserMonthNames, NamesAndOutOfRange) {
  EXPECT_EQ(glaser_month_name(0), L"January");
  EXPECT_EQ(glaser_month_name(11), L"December");
  EXPECT_EQ(glaser_month_name(-1), L"");
  EXPECT_EQ(glaser_month_name(12), L"");
}

}  // namespace
