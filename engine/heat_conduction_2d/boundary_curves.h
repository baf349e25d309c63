// Small helpers shared by the boundary solver's files: reading a condition's
// display name, the solver's error (joined wide text thrown as UTF-8), and
// adding the solver's plain keys to a curve builder.
#pragma once

#include <string>
#include <vector>

#include "engine/core/numeric/interpolation_curve.h"
#include "engine/core/parameter_map.h"

namespace ci::heat_conduction_2d {

// Pressures, humidities and differences at or below this are taken as zero.
inline constexpr double kBoundaryEpsilon = 2.220446049250313e-16;

// The wide "name" of a condition, empty when absent.
std::wstring boundary_condition_name(const ParameterMap& condition);

// Throws std::runtime_error with the UTF-8 form of the wide text.
[[noreturn]] void throw_boundary_error(const std::wstring& text);

// Adds a default key (smooth tangents, weights 0.2) at time with value; a
// time already present keeps its key.
void add_boundary_key(numeric::InterpolationCurveBuilder<double>& builder, double time, double value);

// Twelve keys at the month starts (January first); closed adds a thirteenth
// at the end of the year with the value of the builder's first key.
void add_monthly_keys(numeric::InterpolationCurveBuilder<double>& builder, const std::vector<double>& month_times,
                      const double (&values)[12], bool closed);

// Element m of a per-month list, 0 past its end (a short list in a project
// file must not be read beyond its end).
template <class T>
inline double month_value(const std::vector<T>& list, int m) {
  return static_cast<std::size_t>(m) < list.size() ? static_cast<double>(list[m]) : 0.0;
}

}  // namespace ci::heat_conduction_2d
