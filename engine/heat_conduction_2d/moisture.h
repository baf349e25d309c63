// Water-vapour saturation over water and ice, the moisture excess of the
// interior humidity classes, and the calendar of a 365-day year. Stateless.
#pragma once

#include <string>
#include <vector>

namespace ci::heat_conduction_2d {

// Saturation vapour pressure (Pa) at t (°C): the water branch for t >= 0,
// the ice branch below (a NaN takes the ice branch).
double saturation_pressure(double t);

// Inverse of saturation_pressure: the dew point (°C) of air holding p (Pa).
// A pressure that is not positive has no dew point; it answers the lowest
// double so that any comparison "surface below dew point" stays false.
double saturation_temperature(double p);

// Vapour-density (kg/m³) and vapour-pressure (Pa) excess of an interior
// humidity class at the external temperature t (°C): the full value below
// 0 °C, fading linearly to 0 at 20 °C, 0 above. An unknown class name
// throws std::runtime_error("Unknown humidity type", translated).
void humidity_class_excess(const std::string& humidity_class, double t,
                           double& delta_v, double& delta_p);

// Appends the thirteen month start times (s), 0 ... 31536000.
void month_start_times(std::vector<double>& out);

// Appends the twelve translated month names, January first.
void month_names(std::vector<std::wstring>& out);

}  // namespace ci::heat_conduction_2d
