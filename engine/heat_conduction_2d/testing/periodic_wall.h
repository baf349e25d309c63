// A layered wall drawn as a user draws one, run in time through Simulate
// under a daily exterior swing given as hourly values, and the periodic
// thermal transmittance of EN ISO 13786 computed by the standard's matrix
// method on its own (independently of the solver), for the accuracy tests
// and the benchmarks of runs in time.
#pragma once

#include <chrono>
#include <cmath>
#include <complex>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/numeric/interpolation_curve.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace ci::heat_conduction_2d::testing {

struct WallLayer {
  const wchar_t* name;
  double thickness;     // m
  double conductivity;  // W/(m K)
  double density;       // kg/m3
  double heat_capacity; // J/(kg K)
};

struct PeriodicWall {
  const char* name;
  std::vector<WallLayer> layers;  // from the exterior to the interior
};

inline constexpr double kWallRse = 0.04, kWallRsi = 0.13;
inline constexpr double kWallWidth = 0.2;  // the drawn strip of wall (m) unless told; its cut ends are adiabatic
inline constexpr double kWallPeriod = 86400.0;

// The three walls of the accuracy table: concrete insulated outside (a
// light, fast exterior surface in front of a damped interior), a brick
// wall (massive), a timber-frame wall (light, insulated).
inline const std::vector<PeriodicWall>& periodic_walls() {
  static const std::vector<PeriodicWall> walls{
      {"concrete insulated outside",
       {{L"Render", 0.010, 0.70, 1300.0, 1000.0},
        {L"EPS", 0.100, 0.035, 20.0, 1450.0},
        {L"Concrete", 0.200, 2.0, 2400.0, 1000.0},
        {L"Plaster", 0.015, 0.70, 1400.0, 1000.0}}},
      {"brick",
       {{L"Render", 0.015, 0.80, 1600.0, 1000.0},
        {L"Brick", 0.240, 0.80, 1800.0, 1000.0},
        {L"Plaster", 0.015, 0.70, 1400.0, 1000.0}}},
      {"timber frame",
       {{L"Wood fibre board", 0.060, 0.045, 200.0, 2100.0},
        {L"Mineral wool", 0.160, 0.040, 30.0, 1030.0},
        {L"OSB", 0.015, 0.13, 650.0, 1700.0},
        {L"Gypsum board", 0.0125, 0.25, 900.0, 1000.0}}},
  };
  return walls;
}

// EN ISO 13786: the heat flow density into the room per kelvin of exterior
// air amplitude, Y = -1 / Z12 of Z = Z_si Z_n ... Z_1 Z_se, each layer's
// matrix from its periodic penetration depth, each surface's [[1, -R], [0, 1]].
inline std::complex<double> iso13786_periodic_transmittance(const std::vector<WallLayer>& layers, double rse,
                                                            double rsi, double period) {
  using complex = std::complex<double>;
  struct Matrix {
    complex a, b, c, d;  // [[a, b], [c, d]]
    Matrix operator*(const Matrix& o) const {
      return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d};
    }
  };
  auto surface = [](double r) { return Matrix{1.0, -r, 0.0, 1.0}; };
  Matrix z = surface(rse);
  constexpr double kPi = 3.14159265358979323846;
  for (const WallLayer& l : layers) {
    const double delta = std::sqrt(l.conductivity / (l.density * l.heat_capacity) * period / kPi);
    const double xi = l.thickness / delta;
    const double ch = std::cosh(xi), sh = std::sinh(xi), c = std::cos(xi), s = std::sin(xi);
    const complex z11(ch * c, sh * s);
    const complex z12 = -delta / (2.0 * l.conductivity) * complex(sh * c + ch * s, ch * s - sh * c);
    const complex z21 = -l.conductivity / delta * complex(sh * c - ch * s, sh * c + ch * s);
    z = Matrix{z11, z12, z21, z11} * z;
  }
  z = surface(rsi) * z;
  return -1.0 / z.b;
}

inline double wall_thickness(const PeriodicWall& wall) {
  double d = 0.0;
  for (const WallLayer& l : wall.layers) d += l.thickness;
  return d;
}

// The wall drawn upright from y = 0 (exterior, condition 2) to its thickness
// (interior, condition 0), `width` wide, generated adiabatic strips at
// its cut ends; the interior air at 20 degC, the exterior air a curve
// through the hourly values of amplitude cos(2 pi t / 24 h), repeated day
// after day (smooth between them), as hourly climate data are given.
inline void draw_periodic_wall(DrawnProject& p, const PeriodicWall& wall, double amplitude,
                               double width = kWallWidth) {
  p.AdiabaticSides();
  double y = 0.0;
  for (const WallLayer& l : wall.layers) {
    p.Rectangle(P(0, y), P(width, y + l.thickness));
    y += l.thickness;
  }
  y = 0.0;
  for (const WallLayer& l : wall.layers) {
    Material m = drawn_material(l.conductivity, l.name);
    m.volumetricMass = l.density;
    m.specificThermalCapacity = l.heat_capacity;
    p.Fill(P(width / 2, y + l.thickness / 2), m);
    y += l.thickness;
  }
  p.Air(L"Interior", 20.0, kWallRsi);
  p.Air(L"Interior, increased", 20.0, 0.20);
  auto exterior = p.Air(L"Exterior", 0.0, kWallRse);
  ParameterMap c = exterior->GetParameterMap();
  ParameterMap& flows = boost::any_cast<ParameterMap&>(c["flows"]);
  ci::numeric::InterpolationCurveBuilder<double> curve;
  constexpr double kPi = 3.14159265358979323846;
  for (int hour = 0; hour <= 24; ++hour)
    curve.AddPoint(hour * 3600.0, amplitude * std::cos(2.0 * kPi * hour / 24.0));
  curve.pre_infinity = curve.post_infinity = ci::numeric::kInfinityCycle;
  flows["air_temperature_type"] = std::string("curve");
  flows["air_temperature_curve"] = curve;
  exterior->SetParameterMap(c, false);
  p.Boundary(P(0, y), P(width, y), 0);
  p.Boundary(P(0, 0), P(width, 0), 2);
  p.Validate();
}

// What a run in time gave: the first harmonic of the heat flow density into
// the room over its last day, per kelvin of exterior amplitude, and what it
// cost.
struct PeriodicRun {
  bool ok = false;
  std::string failure;
  std::complex<double> transmittance;  // as the standard's Y (W/(m2 K)), the lag in its argument
  int steps = 0, solves = 0, triangles = 0;
  double cpu_seconds = 0.0;  // of the steps in time (the steady run before them left out)
};

inline double process_cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The interior condition's heat flow into the room (W/m) in a results map.
inline double flow_into_room(const ParameterMap& results) {
  const auto& tree = boost::any_cast<const ParameterMap&>(results.at("advanced_results"));
  const auto& flows = boost::any_cast<const std::vector<ParameterMap>&>(
      boost::any_cast<const ParameterMap&>(tree.at("boundary")).at("tf_analysis"));
  return -ci::parameter_value<double>("Q", flows.at(0));
}

// A steady run where the swing passes its mean (6 h: a start at another
// temperature leaves a slow decay that a massive wall carries for days and
// that the harmonic of a later day would take for part of the swing), then
// `days` days of steps of dt through Simulate, each with `extra` added to
// its parameters (for instance the control of the steps' error).
inline PeriodicRun run_periodic_wall(DrawnProject& p, double amplitude, double dt, int days,
                                     const ParameterMap& extra = {}, double width = kWallWidth) {
  PeriodicRun out;
  auto& simulator = p.Simulator();
  std::vector<ParameterMap> boundaries = p.Boundaries(), descriptors;
  ParameterMap results;
  const double start = kWallPeriod / 4;
  if (!simulator.Simulate(0, 0, 0, {}, boundaries, ParameterMap{{"time", start}}, results, descriptors, {})) {
    out.failure = "steady run: " + simulator.GetMessage();
    return out;
  }
  const double omega = 2.0 * 3.14159265358979323846 / kWallPeriod;
  const int per_day = static_cast<int>(std::lround(kWallPeriod / dt));
  std::complex<double> harmonic(0.0, 0.0);
  const double cpu0 = process_cpu_seconds();
  for (int n = 1; n <= days * per_day; ++n) {
    const double t = start + n * dt;
    ParameterMap parameters{{"dynamic", true}, {"dynamic_time_step", dt}, {"time", t},
                            {"new_boundary_conditions", false}};
    for (const auto& [key, value] : extra) parameters[key] = value;
    if (!simulator.Simulate(0, 0, 0, {}, boundaries, parameters, results, descriptors, {})) {
      out.failure = "step " + std::to_string(n) + ": " + simulator.GetMessage();
      return out;
    }
    const auto& report = simulator.GetRunReport();
    if (!report.passes.empty()) out.solves += report.passes.back().solves;
    ++out.steps;
    if (n > (days - 1) * per_day)
      harmonic += flow_into_room(results) / width * std::exp(std::complex<double>(0.0, -omega * t));
  }
  out.cpu_seconds = process_cpu_seconds() - cpu0;
  out.triangles = ci::parameter_value<int>("triangles", results);
  out.transmittance = harmonic * (2.0 / per_day) / amplitude;
  out.ok = true;
  return out;
}

// The lag of a transmittance (h): how long the flow into the room follows
// the exterior temperature, within one period.
inline double lag_hours(std::complex<double> y) {
  double lag = -std::arg(y) / (2.0 * 3.14159265358979323846 / kWallPeriod) / 3600.0;
  while (lag < 0.0) lag += kWallPeriod / 3600.0;
  return lag;
}

}  // namespace ci::heat_conduction_2d::testing
