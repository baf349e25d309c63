/*
 * Evaluates an exponential fit of vapour pressure with one pair of constants for water and one for
 * ice, and inverts it in closed form. Both branches give kP0 at 0 °C, so the sign of the
 * temperature and the comparison of the pressure with kP0 select the same branch. The humidity
 * excess comes from a table lookup followed by a fade with temperature. No state is kept between
 * calls.
 */
#include "engine/heat_conduction_2d/moisture.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace ci::heat_conduction_2d {

namespace {

constexpr double kP0 = 610.5;

struct HumidityClass {
  const char* name;
  double delta_v;
  double delta_p;
};

// In each row delta_p is 135000 times delta_v (0.003 gives 405), so the two columns change
// together.
constexpr HumidityClass kHumidityClasses[] = {
    {"storages", 0.001, 135.0},
    {"stores_offices", 0.003, 405.0},
    {"low_populated_houses", 0.0055, 742.5},
    {"highly_populated_houses", 0.0075, 1012.5},
    {"special_buildings", 0.0095, 1282.5},
};

}  // namespace

double saturation_pressure(double t) {
  if (t >= 0.0) return kP0 * std::exp(17.269 * t / (237.3 + t));
  return kP0 * std::exp(21.875 * t / (265.5 + t));
}

double saturation_temperature(double p) {
  // ln of a non-positive pressure is undefined (NaN or -inf would leak into
  // the dew-point comparisons).
  if (!(p > 0.0)) return std::numeric_limits<double>::lowest();
  // Solving p = kP0 * exp(a * t / (b + t)) for t gives b * l / (a - l).
  const double l = std::log(p / kP0);
  if (p >= kP0) return 237.3 * l / (17.269 - l);
  return 265.5 * l / (21.875 - l);
}

void humidity_class_excess(const std::string& humidity_class, double t,
                           double& delta_v, double& delta_p) {
  const HumidityClass* found = nullptr;
  for (const auto& c : kHumidityClasses)
    if (humidity_class == c.name) { found = &c; break; }
  // Thrown before either output is written, so the caller's values survive a failed lookup.
  if (!found) throw std::runtime_error(wide_to_utf8(translate("Unknown humidity type")));

  if (t < 0.0) {
    delta_v = found->delta_v;
    delta_p = found->delta_p;
  } else if (t <= 20.0) {
    // For 0.0055 at 10 °C: 0.0055 - 10 * 0.0055 / 20 = 0.00275.
    delta_v = found->delta_v - t * found->delta_v / 20.0;
    delta_p = found->delta_p - t * found->delta_p / 20.0;
  } else {  // above 20 °C, and NaN
    delta_v = 0.0;
    delta_p = 0.0;
  }
}

void month_start_times(std::vector<double>& out) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  double time = 0.0;
  out.push_back(time);
  for (int days : kDays) {
    time += days * 86400.0;
    out.push_back(time);
  }
}

void month_names(std::vector<std::wstring>& out) {
  static constexpr const char* kNames[12] = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  for (const char* n : kNames) out.push_back(translate(n));
}

}  // namespace ci::heat_conduction_2d
