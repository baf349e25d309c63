// Guards the surface-resistance and cavity formulas against the conventional
// values of EN ISO 6946 and the published rules of EN ISO 10077-2.
#include "engine/heat_conduction_2d/heat_transfer_coefficients.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hc = ci::heat_conduction_2d;

namespace {
constexpr int kUp = hc::kHeatFlowUpward;
constexpr int kDown = hc::kHeatFlowDownward;
constexpr int kHoriz = hc::kHeatFlowHorizontal;
}  // namespace

TEST(SurfaceResistance, StandardConditionsMatchConventionalValues) {
  // ε = 0.9, 20 °C inside, 0 °C and 4 m/s outside.
  EXPECT_NEAR(hc::internal_surface_resistance(20, 0.9, kHoriz), 0.1310, 5e-5);
  EXPECT_NEAR(hc::internal_surface_resistance(20, 0.9, kUp), 0.0987, 5e-5);
  EXPECT_NEAR(hc::internal_surface_resistance(20, 0.9, kDown), 0.1714, 5e-5);
  EXPECT_NEAR(hc::external_surface_resistance(0, 0.9, 4), 0.0414, 5e-5);
  // The standard's rounded table values.
  EXPECT_NEAR(hc::internal_surface_resistance(20, 0.9, kHoriz), 0.13, 0.005);
  EXPECT_NEAR(hc::internal_surface_resistance(20, 0.9, kUp), 0.10, 0.005);
  EXPECT_NEAR(hc::internal_surface_resistance(20, 0.9, kDown), 0.17, 0.005);
  EXPECT_NEAR(hc::external_surface_resistance(0, 0.9, 4), 0.04, 0.005);
  // Any other direction code is horizontal; kelvin offset is 273.
  EXPECT_EQ(hc::internal_surface_resistance(20, 0.9, 7),
            hc::internal_surface_resistance(20, 0.9, kHoriz));
  EXPECT_DOUBLE_EQ(hc::internal_surface_resistance(20, 0.9, kHoriz),
                   1.0 / (0.9 * 2.268e-7 * 293.0 * 293.0 * 293.0 + 2.5));
}

TEST(AirLayer6946, ThermalResistanceMatchesTheStandardsTable) {
  // Unventilated layers of EN ISO 6946 (ε = 0.9 both sides, wide layer,
  // Tm = 10 °C, ΔT ≤ 5 K): R = d / λ_eq.
  struct Case {
    double d;
    int dir;
    double r;
  };
  const Case table[] = {{0.005, kUp, 0.11},   {0.005, kHoriz, 0.11}, {0.005, kDown, 0.11},
                        {0.025, kUp, 0.16},   {0.025, kHoriz, 0.18}, {0.025, kDown, 0.19},
                        {0.100, kUp, 0.16},   {0.100, kHoriz, 0.18}, {0.100, kDown, 0.22}};
  for (const auto& c : table) {
    const double lambda = hc::cavity_conductivity_6946(10.0, c.d, 0.9, 0.9, 7.5, 12.5, 10.0, c.dir);
    EXPECT_NEAR(c.d / lambda, c.r, 0.005) << c.d << " dir " << c.dir;
  }
}

TEST(AirLayer6946, TemperatureDifferenceBranchAndDegenerateInputs) {
  // Thick layer so that h_c0 = 0.025/d stays below the convective rule.
  const double d = 0.1, b = 1.0;
  auto ha = [&](double dt, int dir) {
    const double full = hc::cavity_conductivity_6946(b, d, 0.9, 0.9, 0.0, dt, 10.0, dir) / d;
    const double rad_only = hc::cavity_conductivity_6946(b, d, 0.9, 0.9, 0.0, 0.0, 10.0, dir) / d;
    const double ha0 = dir == kUp ? 1.95 : dir == kDown ? 0.12 * std::pow(d, -0.44) : 1.25;
    return full - rad_only + ha0;
  };
  EXPECT_NEAR(ha(5.0, kHoriz), 1.25, 1e-12);  // ΔT = 5 K still the constant
  EXPECT_NEAR(ha(5.001, kHoriz), 0.73 * std::cbrt(5.001), 1e-12);
  EXPECT_NEAR(ha(20.0, kUp), 1.14 * std::cbrt(20.0), 1e-12);
  // A 0.5 mm layer: h_a = 0.025/d = 50 W/(m²K) whatever the direction; the
  // difference between two emissivities is radiation only.
  const double thin = 0.0005, hr0 = 2.268e-7 * 283.0 * 283.0 * 283.0;
  for (int dir : {kUp, kHoriz, kDown}) {
    const double lambda = hc::cavity_conductivity_6946(1.0, thin, 1.0, 1.0, 0, 20, 10.0, dir);
    const double db = thin / 1.0;
    const double hr = hr0 / (2.0 / (1.0 + std::sqrt(1.0 + db * db) - db));
    EXPECT_NEAR(lambda / thin - hr, 50.0, 1e-9) << dir;
  }
  // Warmer side first, zero sizes and zero emissivity give 0.
  EXPECT_EQ(hc::cavity_conductivity_6946(b, d, 0.9, 0.9, 10.0, 5.0, 10.0, kHoriz), 0.0);
  EXPECT_EQ(hc::cavity_conductivity_6946(0.0, d, 0.9, 0.9, 0, 5, 10, kHoriz), 0.0);
  EXPECT_EQ(hc::cavity_conductivity_6946(b, 0.0, 0.9, 0.9, 0, 5, 10, kHoriz), 0.0);
  EXPECT_EQ(hc::cavity_conductivity_6946(b, d, 0.0, 0.9, 0, 5, 10, kHoriz), 0.0);
}

// EN ISO 10077-2 unventilated cavity, λ_eq = d·(h_a + h_r), worked by hand:
//   h_a = 0.025/d for b < 5 mm, else max(0.025/d, 0.73·ΔT^(1/3))
//   h_r = 4σT_m³ / (1/ε1 + 1/ε2 - 2 + 2/(1 + √(1 + d²/b²) - d/b)), 4σ = 2.268e-7
// At ΔT 10 K and T_m 10 °C: 0.73·10^(1/3) = 1.57274 and 4σ·283³ = 5.14049.
// 10 x 50 mm (d/b = 5): 2/(1 + √26 - 5) = 1.81981, so at ε 0.3/0.9 h_r =
// 5.14049/(1/0.3 + 1/0.9 - 2 + 1.81981) = 1.20548 and λ_eq = 0.05·2.77822
// = 0.13891 (the product h_r0·E·F, E = 1/(1/ε1 + 1/ε2 - 1), F =
// (1 + √26 - 5)/2, gives 0.82008 and 0.11964); at ε 1/1 both forms give
// h_r = 2.82474 and 0.21987. 20 mm deep, ε 0.9/0.9: h_r = 2.56634 at
// b = 4.999 mm and 2.56638 at 5 mm, where h_a steps from 1.25 to 1.57274.
TEST(Cavity10077, GreyBodyRadiationAndThe5mmRule) {
  struct Case {
    const char* name;
    double b, d, e1, e2;
    double lambda;
  };
  const Case cases[] = {
      {"low emissivity, deep", 0.010, 0.050, 0.3, 0.9, 0.13891},
      {"black faces: both forms agree", 0.010, 0.050, 1.0, 1.0, 0.21987},
      {"b just below 5 mm: conduction", 0.004999, 0.020, 0.9, 0.9, 0.02 * (1.25 + 2.56634)},
      {"b at 5 mm: convection", 0.005, 0.020, 0.9, 0.9, 0.02 * (1.57274 + 2.56638)},
      // A cavity drawn 5 mm wide, measured a rounding short of it (as it was
      // once the section was moved up by 0.5 m): still 5 mm.
      {"b at 5 mm less a rounding", std::nextafter(0.005, 0.0) - 1e-15, 0.020, 0.9, 0.9,
       0.02 * (1.57274 + 2.56638)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(hc::cavity_conductivity_10077_unventilated(c.b, c.d, c.e1, c.e2, 5, 15, 10), c.lambda, 5e-6);
    // Slightly ventilated: twice the value.
    EXPECT_NEAR(hc::cavity_conductivity_10077_slightly_ventilated(c.b, c.d, c.e1, c.e2, 5, 15, 10), 2 * c.lambda,
                1e-5);
  }
  // The EN ISO 6946 layer uses the same exchange, and at ΔT 10 K across a
  // horizontal flow the same h_a.
  EXPECT_NEAR(hc::cavity_conductivity_10077_unventilated(0.01, 0.05, 0.3, 0.9, 5, 15, 10),
              hc::cavity_conductivity_6946(0.01, 0.05, 0.3, 0.9, 5, 15, 10, kHoriz), 1e-15);
  // Below 5 mm ΔT does not matter; thin cavity h_a = 50 W/(m²K).
  for (double dt : {0.0, 10.0, 40.0})
    EXPECT_DOUBLE_EQ(hc::cavity_conductivity_10077_unventilated(0.004, 0.02, 0.9, 0.9, 0, dt, 10),
                     hc::cavity_conductivity_10077_unventilated(0.004, 0.02, 0.9, 0.9, 0, 0, 10));
  EXPECT_NEAR(hc::cavity_convection_coefficient(0.05, 0.0005, 0, 10), 50.0, 1e-9);
  EXPECT_EQ(hc::cavity_conductivity_10077_unventilated(0.05, 0.02, 0.9, 0.9, 10, 0, 10), 0.0);
  EXPECT_EQ(hc::cavity_conductivity_10077_slightly_ventilated(0.05, 0.02, 0.9, 0.9, 10, 0, 10), 0.0);
}

TEST(CavityConvection, MatchesTheMaxRule) {
  EXPECT_EQ(hc::cavity_convection_coefficient(0.05, 0.0, 0, 10), 0.0);
  EXPECT_DOUBLE_EQ(hc::cavity_convection_coefficient(0.004, 0.02, 0, 30), 0.025 / 0.02);
  EXPECT_NEAR(hc::cavity_convection_coefficient(0.05, 0.02, 0, 30), 0.73 * std::cbrt(30.0), 1e-12);
  EXPECT_DOUBLE_EQ(hc::cavity_convection_coefficient(0.05, 0.002, 0, 30), 0.025 / 0.002);
  // Warmer side first: no convection, conduction only.
  EXPECT_DOUBLE_EQ(hc::cavity_convection_coefficient(0.05, 0.02, 30, 0), 0.025 / 0.02);
}

TEST(GasCavity, NusseltRule) {
  // Argon-like gas, 16 mm gap, ε 0.84 / 0.04 (low-e), 15 K across.
  const double d = 0.016, rho = 1.699, mu = 2.164e-5, lambda = 0.01684, c = 519.0;
  const double tm = 10.0, T = tm + 273.0;
  const double hr = 2.268e-7 * T * T * T / (1 / 0.84 + 1 / 0.04 - 1);
  const double ra = 9.81 * d * d * d * 15.0 * rho * rho * c / (T * mu * lambda);
  const double nu = std::max(1.0, 0.035 * std::pow(ra, 0.38));
  EXPECT_GT(nu, 1.0);  // convection is active for this gap
  EXPECT_NEAR(hc::gas_cavity_conductivity(d, 0.84, 0.04, 2.5, 17.5, tm, rho, mu, lambda, c),
              d * (nu * lambda / d + hr), 1e-12);
  // Small gap: Nu clamps to 1; reversed ΔT: Nu = 1.
  const double still = d * (lambda / d + hr);
  EXPECT_NEAR(hc::gas_cavity_conductivity(d, 0.84, 0.04, 17.5, 2.5, tm, rho, mu, lambda, c), still,
              1e-12);
  EXPECT_NEAR(hc::gas_cavity_conductivity(d, 0.84, 0.04, 10, 10, tm, rho, mu, lambda, c), still, 1e-12);
  // Missing gas properties or geometry give 0.
  EXPECT_EQ(hc::gas_cavity_conductivity(d, 0.84, 0.04, 2.5, 17.5, tm, 0, mu, lambda, c), 0.0);
  EXPECT_EQ(hc::gas_cavity_conductivity(d, 0.84, 0.04, 2.5, 17.5, tm, rho, mu, lambda, 0), 0.0);
  EXPECT_EQ(hc::gas_cavity_conductivity(0, 0.84, 0.04, 2.5, 17.5, tm, rho, mu, lambda, c), 0.0);
  EXPECT_EQ(hc::gas_cavity_conductivity(d, 0, 0.04, 2.5, 17.5, tm, rho, mu, lambda, c), 0.0);
}
