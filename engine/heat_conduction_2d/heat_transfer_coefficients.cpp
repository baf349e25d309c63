#include "engine/heat_conduction_2d/heat_transfer_coefficients.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ci::heat_conduction_2d {

namespace {

constexpr double kFourSigma = 2.268e-7;  // 4·σ, W/(m²K⁴)
constexpr double kKelvin = 273.0;
constexpr double kSmall = std::numeric_limits<double>::epsilon();

double radiative_coefficient(double t) {
  const double tk = t + kKelvin;
  return kFourSigma * tk * tk * tk;
}

bool small(double v) { return v < kSmall; }

// Below 5 mm a cavity's air does not circulate. A cavity drawn 5 mm wide is
// measured 5 mm within the rounding of its coordinates (far below a
// nanometre), which must not decide which formula applies: the same section
// moved or turned would change its figures.
bool narrow_cavity(double b) { return b < 0.005 - 1e-9; }

// Radiative coefficient of a rectangular cavity b wide across the flow and
// d deep along it, as grey-body exchange between its two faces (the side
// walls re-radiating): 4σT_m³ / (1/ε1 + 1/ε2 - 2 + 2/(1 + √(1 + d²/b²) - d/b)),
// the form of EN ISO 6946 and EN ISO 10077-2.
double cavity_radiative_coefficient(double b, double d, double e1, double e2, double tm) {
  const double db = d / b;
  return radiative_coefficient(tm) / (1.0 / e1 + 1.0 / e2 - 2.0 + 2.0 / (1.0 + std::sqrt(1.0 + db * db) - db));
}

}  // namespace

double internal_surface_resistance(double t, double emissivity, int direction) {
  double hc = 2.5;
  if (direction == kHeatFlowUpward) hc = 5.0;
  else if (direction == kHeatFlowDownward) hc = 0.7;
  return 1.0 / (emissivity * radiative_coefficient(t) + hc);
}

double external_surface_resistance(double t, double emissivity, double wind_speed) {
  return 1.0 / (emissivity * radiative_coefficient(t) + 4.0 + 4.0 * wind_speed);
}

double cavity_conductivity_6946(double b, double d, double e1, double e2, double t1, double t2,
                                double tm, int direction) {
  if (small(b) || small(d) || small(e1) || small(e2) || t2 < t1) return 0.0;
  const double dt = t2 - t1;
  const double hc0 = 0.025 / d;
  double h;
  if (dt > 5.0) {
    if (direction == kHeatFlowUpward) h = 1.14 * std::cbrt(dt);
    else if (direction == kHeatFlowDownward) h = 0.09 * std::pow(dt, 0.187) * std::pow(d, -0.44);
    else h = 0.73 * std::cbrt(dt);
  } else {
    if (direction == kHeatFlowUpward) h = 1.95;
    else if (direction == kHeatFlowDownward) h = 0.12 * std::pow(d, -0.44);
    else h = 1.25;
  }
  const double ha = std::max(hc0, h);
  return d * (ha + cavity_radiative_coefficient(b, d, e1, e2, tm));
}

double cavity_conductivity_10077_unventilated(double b, double d, double e1, double e2, double t1,
                                              double t2, double tm) {
  if (small(b) || small(d) || small(e1) || small(e2) || t2 < t1) return 0.0;
  const double dt = t2 - t1;
  const double ha = narrow_cavity(b) ? 0.025 / d : std::max(0.025 / d, 0.73 * std::cbrt(dt));
  return d * (ha + cavity_radiative_coefficient(b, d, e1, e2, tm));
}

double cavity_conductivity_10077_slightly_ventilated(double b, double d, double e1, double e2,
                                                     double t1, double t2, double tm) {
  return 2.0 * cavity_conductivity_10077_unventilated(b, d, e1, e2, t1, t2, tm);
}

double cavity_convection_coefficient(double b, double d, double t1, double t2) {
  if (small(d)) return 0.0;
  if (narrow_cavity(b)) return 0.025 / d;
  const double dt = t2 - t1;
  if (!(dt > 0.0)) return 0.025 / d;  // no buoyant flow the other way round
  return 0.025 * std::max(1.0, 0.73 * d * std::cbrt(dt) / 0.025) / d;
}

double gas_cavity_conductivity(double d, double e1, double e2, double t1, double t2, double tm,
                               double rho, double mu, double lambda, double c) {
  // Every gas property must be strictly above the threshold.
  if (!(rho > kSmall) || !(mu > kSmall) || !(lambda > kSmall) || !(c > kSmall)) return 0.0;
  if (!(d > 0.0) || !(e1 > 0.0) || !(e2 > 0.0)) return 0.0;
  const double t = tm + kKelvin;
  const double dt = t2 - t1;
  double nu = 1.0;
  if (dt > 0.0) {
    const double ra = 9.81 * d * d * d * dt * rho * rho * c / (t * mu * lambda);
    nu = std::max(1.0, 0.035 * std::pow(ra, 0.38));
  }
  const double hg = nu * lambda / d;
  const double hr = kFourSigma * t * t * t / (1.0 / e1 + 1.0 / e2 - 1.0);
  return d * (hg + hr);
}

}  // namespace ci::heat_conduction_2d
