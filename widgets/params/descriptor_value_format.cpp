/*
 * Numbers go out as text plus a gauge position, and typed text comes back as stored values. Typed
 * text for display is parsed over the descriptor's default, then put through marker test, clamp,
 * position, unit conversion and printing, in that order. Storing runs the other way, from display
 * unit to stored unit. The slider functions are a separate path that skips markers and units.
 * Nothing is kept between calls: the descriptor is read afresh each time.
 */
#include "widgets/params/descriptor_value_format.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cwchar>
#include <limits>
#include <type_traits>

#include "engine/core/number_format.h"
#include "engine/core/number_parse.h"

namespace VexalmorinthapelWidgets {

namespace {

std::wstring descriptor_format(const ci::ParameterDescriptor& descriptor, const wchar_t* fallback) {
  std::wstring format;
  if (!ci::get_parameter("format", descriptor, format)) format = fallback;
  return format;
}

}  // namespace

template <class T>
void format_descriptor_value(const ci::ParameterDescriptor& descriptor, T value, const ci::UnitsManager* units,
                             std::wstring& text, int& position) {
  const T largest = std::numeric_limits<T>::max();
  // This has to come before the clamp: with "max" 100, DBL_MAX would otherwise read "100.00"
  // instead of "-". The match is exact, so a float of 1e30 is an ordinary value.
  if (value == largest || value == -largest) {
    text = L"-";
    position = 0;
    return;
  }
  // Not clamped into the bounds: an infinite requirement must not read as
  // the descriptor's maximum.
  if (!std::isfinite(value)) {
    text = ci::non_finite_text(value);
    position = 0;
    return;
  }
  // The flags keep an absent bound out of the clamp, but the position still counts it as 0: 0.5
  // with only "max" 10 gives 5.
  T min = 0, max = 0;
  const bool hasMin = ci::get_parameter("min", descriptor, min);
  const bool hasMax = ci::get_parameter("max", descriptor, max);
  if (hasMin && min > value) value = min;
  if (hasMax && max < value) value = max;
  // Taken before the conversion below because the bounds are in stored units: 20 in -50..50 gives
  // 70, even when the text then reads 68.0.
  position = max != min ? static_cast<int>((value - min) / (max - min) * 100) : 0;
  std::wstring unit;
  if (units && ci::get_parameter("unit", descriptor, unit)) {
    if constexpr (std::is_same_v<T, float>)
      value = units->ConvertToDisplay(value, unit);
    else
      value = units->ToDisplay(unit, value);
  }
  text = ci::format_number(value, descriptor_format(descriptor, L"%.2f"));
}

// The template's body is visible in this file alone and the header declares these two extern, so
// callers elsewhere link against them. Another real type needs a line in both places.
template void format_descriptor_value<float>(const ci::ParameterDescriptor&, float, const ci::UnitsManager*,
                                             std::wstring&, int&);
template void format_descriptor_value<double>(const ci::ParameterDescriptor&, double, const ci::UnitsManager*,
                                              std::wstring&, int&);

template <>
void format_descriptor_value<int>(const ci::ParameterDescriptor& descriptor, int value, const ci::UnitsManager*,
                                  std::wstring& text, int& position) {
  // -INT_MAX is INT_MIN + 1, so INT_MIN itself passes through as a value.
  if (value == INT_MAX || value == -INT_MAX) {
    text = L"-";
    position = 0;
    return;
  }
  // One variable serves both bounds. The && compares it only after a successful lookup, so a
  // leftover "min" is not taken for "max".
  int bound = 0;
  if (ci::get_parameter_int("min", descriptor, bound) && bound > value) value = bound;
  if (ci::get_parameter_int("max", descriptor, bound) && bound < value) value = bound;
  position = value;
  text = ci::format_integer(value, descriptor_format(descriptor, L"%i"));
}

void format_descriptor_default(const ci::ParameterDescriptor& descriptor, const std::wstring& input,
                               std::wstring& text, int& position,
                               const std::shared_ptr<const ci::UnitsManager>& units) {
  const std::string type = ci::parameter_value<std::string>("type", descriptor);
  if (type == "float" || type == "double") {
    // The typed number is taken in stored units here, unlike in read_number_field: "0" with a °C
    // unit shows 32.00 under US units.
    double value = 0.0;
    ci::get_parameter("default", descriptor, value);
    ci::read_leading_number(input, value);
    if (type == "float") {
      // A typed number beyond the float range reads as the missing-value marker.
      const double largest = std::numeric_limits<float>::max();
      // Compared before the cast, since converting a double outside the float range is undefined.
      // 1e300 becomes FLT_MAX and so prints "-".
      const float narrow = value > largest ? FLT_MAX : value < -largest ? -FLT_MAX : static_cast<float>(value);
      format_descriptor_value<float>(descriptor, narrow, units.get(), text, position);
    } else {
      format_descriptor_value<double>(descriptor, value, units.get(), text, position);
    }
  } else if (type == "int") {
    int value = 0;
    ci::get_parameter_int("default", descriptor, value);
    ci::read_leading_integer(input, value);
    format_descriptor_value<int>(descriptor, value, units.get(), text, position);
  } else {
    text = input;
  }
}

boost::any read_number_field(const ci::ParameterDescriptor& descriptor, const std::wstring& text,
                             const ci::UnitsManager* units) {
  const std::string type = ci::parameter_value<std::string>("type", descriptor);
  // Integers return before the unit step, so they are stored as typed: "7.9" gives 7.
  if (type == "int") {
    int value = 0;
    ci::get_parameter_int("default", descriptor, value);
    ci::read_leading_integer(text, value);
    return value;
  }
  double value = 0.0;
  ci::get_parameter("default", descriptor, value);
  ci::read_leading_number(text, value);
  std::wstring unit;
  // The float cast shows even in a double field: 3 mm is stored as 0.0030000000260770321. Without
  // a unit a double keeps its full precision.
  if (units && ci::get_parameter("unit", descriptor, unit))
    value = units->FromDisplay(static_cast<float>(value), unit);
  // boost::any keeps the exact type, so a reader must cast to the same one. Types other than "int"
  // and "float" come back as double.
  if (type == "float") return static_cast<float>(value);
  return value;
}

// Must stay equal to the divisor in slider_position_to_value, or the end of the slider would miss
// the maximum.
float slider_range() { return 100.0f; }

float slider_position_to_value(int position, float minimum, float maximum) {
  // Widened before the subtraction so that rounding to float happens once. Falling bounds work
  // too: 25 in 10..0 gives 7.5.
  const double min = minimum, max = maximum;
  return static_cast<float>(min + (max - min) * (static_cast<double>(position) / 100.0));
}

std::wstring slider_text(const ci::ParameterDescriptor& descriptor, int position) {
  const float min = static_cast<float>(ci::parameter_float("min", descriptor));
  const float max = static_cast<float>(ci::parameter_float("max", descriptor));
  const float value = slider_position_to_value(position, min, max);
  return ci::format_number(value, descriptor_format(descriptor, L"%.2f"));
}

}  // namespace VexalmorinthapelWidgets
