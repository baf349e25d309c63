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

// A wall with internal insulation and no vapour barrier: gypsum board,
// mineral wool 60 mm, old plaster, brick 240 mm, render.
const std::vector<Layer> kInternalInsulation = {
    {L"Interior surface", 0, 0.13, 0}, {L"Gypsum board", 0.0125, 0.05, 10},
    {L"Mineral wool", 0.06, 0.06 / 0.035, 1}, {L"Old plaster", 0.015, 0.015 / 0.7, 10},
    {L"Brick", 0.24, 0.4, 10},         {L"Render", 0.02, 0.025, 20},
    {L"Exterior surface", 0, 0.04, 0},
};

// A wall with two candidate planes: gypsum board, mineral wool 80 mm, OSB
// 15 mm (μ 200), mineral wool 100 mm, bitumen sheathing of sd 15 m.
const std::vector<Layer> kTwoPlaneWall = {
    {L"Interior surface", 0, 0.13, 0},
    {L"Gypsum board", 0.0125, 0.05, 10},
    {L"Mineral wool", 0.08, 0.08 / 0.035, 1},
    {L"OSB", 0.015, 0.015 / 0.13, 200},
    {L"Mineral wool", 0.1, 0.1 / 0.035, 1},
    {L"Bitumen sheathing", 0.003, 0.003 / 0.17, 5000},
    {L"Exterior surface", 0, 0.04, 0},
};

// The standard's rate at plane k between its neighbours (the boundaries or
// the next planes): g = δ0·t·[(p_next - p_k)/(s'_next - s'_k) - (p_k - p_prev)/(s'_k - s'_prev)].
std::vector<double> standard_plane_rates(const std::vector<Layer>& layers, const std::vector<std::size_t>& planes,
                                         double ti, double hi, double te, double he) {
  std::vector<double> r_to(1, 0.0), sd_to(1, 0.0);
  for (const Layer& l : layers) {
    r_to.push_back(r_to.back() + l.r);
    sd_to.push_back(sd_to.back() + l.d * l.mu);
  }
  const std::size_t n = r_to.size() - 1;
  std::vector<std::size_t> at = {0};
  at.insert(at.end(), planes.begin(), planes.end());
  at.push_back(n);
  std::vector<double> p;
  for (std::size_t i : at) {
    p.push_back(i == 0 ? hi * standard_psat(ti)
                       : i == n ? he * standard_psat(te) : standard_psat(ti + r_to[i] / r_to[n] * (te - ti)));
  }
  std::vector<double> g;
  for (std::size_t k = 1; k + 1 < at.size(); ++k) {
    const double out = (p[k + 1] - p[k]) / (sd_to[at[k + 1]] - sd_to[at[k]]);
    const double in = (p[k] - p[k - 1]) / (sd_to[at[k]] - sd_to[at[k - 1]]);
    g.push_back(kDelta0 * kMonth * (out - in));
  }
  return g;
}

// Build-ups under a constant climate, so that every month the planes take
// the same amount, against values worked by the standard's method (clause
// 6: the planes are where the tightest convex vapour line touches
// saturation, each taking g above): one plane where the straight line lies
// above saturation at three interfaces (the two behind it, in the brick, are
// no planes); one plane in milder weather; two planes, the outer one below
// 0 °C (saturation over ice); one plane below 0 °C.
TEST(Glaser13788, BuildUpsAgainstWorkedValues) {
  struct Case {
    const char* name;
    std::vector<Layer> layers;
    double ti, hi, te, he;
    std::vector<std::size_t> planes;
    std::vector<double> plane_temperatures;  // °C
    std::vector<double> grams;               // g/m² per month, worked
  };
  const Case cases[] = {
      {"one plane, the line above saturation at three interfaces", kInternalInsulation, 20, 0.5, -5, 0.85, {3},
       {0.1080}, {1501.8401}},
      {"one plane", kInternalInsulation, 20, 0.5, 0, 0.85, {3}, {4.0864}, {930.1147}},
      {"two planes, the outer one below 0 °C", kTwoPlaneWall, 20, 0.5, -10, 0.85, {3, 5}, {6.5406, -9.6853},
       {383.7860, 116.0448}},
      {"one plane below 0 °C", kWall, 20, 0.5, -10, 0.85, {3}, {-8.6024}, {202.1278}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The climates are stored as floats: derive from the stored values.
    const float ti = static_cast<float>(c.ti), hi = static_cast<float>(c.hi);
    const float te = static_cast<float>(c.te), he = static_cast<float>(c.he);
    SectionElementResultsInputGlaser13788 in = line_of(c.layers);
    compute_glaser_13788(monthly_solver(constant_climate(ti, hi), constant_climate(te, he)), in);
    EXPECT_EQ(in.result_type, "condensation");
    EXPECT_EQ(in.start_month, 0);
    const std::vector<double> derived = standard_plane_rates(c.layers, c.planes, ti, hi, te, he);
    for (int m = 0; m < 12; ++m) {
      SCOPED_TRACE(m);
      std::size_t k = 0;
      for (std::size_t i = 0; i <= c.layers.size(); ++i) {
        const bool plane = k < c.planes.size() && c.planes[k] == i;
        if (!plane) {
          EXPECT_EQ(in.humidity_produced[m][i], 0.0) << i;
          EXPECT_EQ(in.humidity_content[m][i], 0.0) << i;
          continue;
        }
        EXPECT_NEAR(in.temperatures[m][i], c.plane_temperatures[k], 5e-5);
        EXPECT_NEAR(in.pressures[m][i], standard_psat(in.temperatures[m][i]), 1e-9);
        EXPECT_NEAR(in.intersected_pressures[m][i], in.pressures[m][i], 1e-9) << "held at saturation";
        EXPECT_NEAR(in.humidity_produced[m][i], derived[k], 1e-12);
        EXPECT_NEAR(in.humidity_produced[m][i] * 1000, c.grams[k], 5e-5);
        EXPECT_NEAR(in.humidity_content[m][i], (m + 1) * derived[k], 1e-11);
        ++k;
      }
    }
  }
}

// A continental year over the two-plane wall from October: condensation at
// the outer plane from October, at the inner one from December; in April
// the inner plane dries out within the month while the outer one still
// gains, both rates from the state at the start of April; the outer plane
// dries over the summer but keeps 68.80 g/m² at the end of September.
// Worked by the standard's method, in g/m² at the end of each month.
const Climate kContinentalInterior = constant_climate(20, 0.5f);
const Climate kContinentalExterior = {{-10, -8, -2, 6, 13, 17, 20, 18, 12, 5, -2, -8},
                                      {.85f, .85f, .8f, .75f, .7f, .7f, .7f, .7f, .75f, .8f, .85f, .85f}};
constexpr double kContinentalInner[12] = {609.8303, 835.8745, 541.1338, 0, 0, 0, 0, 0, 0, 0, 0, 226.0442};
constexpr double kContinentalOuter[12] = {369.8437, 487.4245, 602.3745, 698.4275, 630.0045, 488.6952,
                                          281.1865, 118.9955, 68.7968,  38.6564,  136.2181, 253.7989};

TEST(Glaser13788, TwoPlanesThroughAYearWithDryingWithinAMonth) {
  SectionElementResultsInputGlaser13788 in = line_of(kTwoPlaneWall);
  compute_glaser_13788(monthly_solver(kContinentalInterior, kContinentalExterior), in);
  EXPECT_EQ(in.result_type, "condensation");
  EXPECT_EQ(in.result,
            L"Structure with residual interstitial condensation: test not passed. Condensation starts in October");
  EXPECT_EQ(in.start_month, 9);
  EXPECT_EQ(in.evaporation_month, -1);
  for (int m = 0; m < 12; ++m) {
    SCOPED_TRACE(m);
    EXPECT_NEAR(in.humidity_content[m][3] * 1000, kContinentalInner[m], 5e-5);
    EXPECT_NEAR(in.humidity_content[m][5] * 1000, kContinentalOuter[m], 5e-5);
  }
  // April: the inner plane's 541.13 g go (a rate of -1116.85 g recorded as
  // none), the outer one gains 96.05 g with the inner still at saturation.
  EXPECT_EQ(in.humidity_produced[3][3], 0.0);
  EXPECT_NEAR(in.humidity_produced[3][5] * 1000, 96.0530, 5e-5);
  EXPECT_NEAR(in.total_condensation * 1000, 68.7968, 5e-5);
  EXPECT_NEAR(in.maximum_condensation * 1000, 835.8745 + 487.4245, 5e-5);
  EXPECT_EQ(in.worst_month, 1);
  EXPECT_NEAR(in.condensation_maximum[5] * 1000, 698.4275, 5e-5);
  EXPECT_EQ(in.condensation_maximum_month[5], 3);
}

// The layer list read the other way (exterior first, its climate at the
// start) gives the mirrored amounts, month by month.
TEST(Glaser13788, ReversedLayerListGivesTheMirroredAmounts) {
  const std::vector<Layer> forward = kTwoPlaneWall;
  const std::vector<Layer> backward(forward.rbegin(), forward.rend());
  const auto solver = monthly_solver(kContinentalInterior, kContinentalExterior);
  SectionElementResultsInputGlaser13788 a = line_of(forward), b = line_of(backward);
  b.start_boundary = 1;
  b.end_boundary = 0;
  compute_glaser_13788(solver, a);
  compute_glaser_13788(solver, b);
  const std::size_t n = forward.size();
  EXPECT_EQ(a.result_type, b.result_type);
  EXPECT_EQ(a.start_month, b.start_month);
  EXPECT_EQ(a.evaporation_month, b.evaporation_month);
  EXPECT_NEAR(a.total_condensation, b.total_condensation, 1e-12);
  for (int m = 0; m < 12; ++m) {
    SCOPED_TRACE(m);
    for (std::size_t i = 0; i <= n; ++i) {
      EXPECT_NEAR(a.humidity_content[m][i], b.humidity_content[m][n - i], 1e-12) << i;
      EXPECT_NEAR(a.humidity_produced[m][i], b.humidity_produced[m][n - i], 1e-12) << i;
      EXPECT_NEAR(a.intersected_pressures[m][i], b.intersected_pressures[m][n - i], 1e-9) << i;
    }
  }
}

// The cases that decide the verdict, as one table: keys, months and exact
// texts. An interface with no equivalent air layer towards its neighbour
// (Δ = 0) is held at saturation but takes no condensate, so a month at risk
// can end in complete evaporation within itself.
TEST(Glaser13788, VerdictsOfTheDecidingCases) {
  const std::vector<Layer> open_wall = {
      {L"Interior surface", 0, 0.13, 0},
      {L"Board", 0.0125, 0.05, 10},
      {L"Mineral wool", 0.12, 3.0, 1},
      {L"Sheathing", 0.02, 0.15, 1000},
      {L"Exterior surface", 0, 0.04, 0},
  };
  // In March the room-side surface is below the room air's dew point: the
  // vapour line touches saturation there, with no equivalent air layer
  // between it and the room (surface condensation, not this method's).
  const std::vector<Layer> surface_only = {
      {L"Interior surface", 0, 0.13, 0},
      {L"Brick", 0.1, 0.5, 10},
      {L"Exterior surface", 0, 0.04, 0},
  };
  Climate humid_march = constant_climate(20, 0.3f), cold_march = constant_climate(10, 0.8f);
  humid_march.rh[2] = 0.95f;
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
      {"risk in March, no rate", surface_only, humid_march, cold_march, "evaporated_condensation", 2, 2,
       L"Condensation with complete evaporation (from March to March)"},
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
      // Held at saturation at the surface, with no condensate.
      EXPECT_EQ(in.intersected_pressures[2][1], in.pressures[2][1]);
      EXPECT_EQ(in.humidity_content[2], std::vector<double>(4, 0.0));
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

// Steps over four interfaces 1 m of sd apart, worked by the standard's
// construction: the vapour line is the tightest convex line under
// saturation between the boundaries and the interfaces already holding
// water; condensation planes are where it touches.
// - Two interfaces under the straight line (1500, 1000 Pa against 800, 700),
//   one plane: from 800 at interface 1 the line to 500 at the end passes 650
//   at interface 2, under its 700. g1 = (-150 + 1200)·K = 1050·K.
// - Water at interface 1 holds it at 1500 Pa; the line from there to the end
//   passes 1000 at interface 2, above its 600: a second plane. Both rates
//   from that state: g1 = (-900 - 500)·K (it dries out: no rate, and the
//   line is drawn without it), g2 = (-100 + 900)·K = 800·K.
// - The same step over the reversed list gives the mirrored amounts.
// - Water still held at interface 1 at the end: it stays an anchor.
TEST(GlaserStep, AnchorsByTheTangentConstruction) {
  EXPECT_DOUBLE_EQ(K, 0.0005184);
  const std::vector<double> widths = {0, 1, 2, 3}, layers = {0, 1, 1, 1};
  struct Case {
    const char* name;
    double p_start, p_end;
    std::vector<double> p_sat, before, after, rates, vapour;
  };
  const Case cases[] = {
      {"two under the line, one plane",
       2000,
       500,
       {2300, 800, 700, 600},
       {0, 0, 0, 0},
       {0, 1050 * K, 0, 0},
       {0, 1050 * K, 0, 0},
       {2000, 800, 650, 500}},
      {"water held at the start makes a second plane",
       1000,
       500,
       {2300, 1500, 600, 550},
       {0, 0.0001, 0, 0},
       {0, 0, 800 * K, 0},
       {0, 0, 800 * K, 0},
       {1000, 800, 600, 500}},
      {"the same, list reversed",
       500,
       1000,
       {550, 600, 1500, 2300},
       {0, 0, 0.0001, 0},
       {0, 800 * K, 0, 0},
       {0, 800 * K, 0, 0},
       {500, 600, 800, 1000}},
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
