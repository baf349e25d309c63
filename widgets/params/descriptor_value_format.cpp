#include "widgets/params/descriptor_value_format.h"

#include <cfloat>
#include <climits>
#include <cwchar>
#include <limits>

#include "engine/core/number_format.h"
#include "engine/core/number_parse.h"

namespace VexalmorinthapelWidgets {

namespace {

std::wstring descriptor_format(const ci::ParameterDescriptor& descriptor, const wchar_t* fallback) {
  std::wstring format;
  if (!ci::get_parameter("format", descriptor, format)) format = fallback;
  return format;
}

// The leading decimal integer of a text (blanks and a sign allowed); false
// without one or when it does not fit an int.
bool leading_integer(const std::wstring& text, int& out) {
  std::size_t i = 0;
  while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  std::size_t digits = i;
  if (digits < text.size() && (text[digits] == L'+' || text[digits] == L'-')) ++digits;
  const std::size_t first = digits;
  long long value = 0;
  while (digits < text.size() && text[digits] >= L'0' && text[digits] <= L'9') {
    value = value * 10 + (text[digits] - L'0');
    if (value > static_cast<long long>(INT_MAX) + 1) return false;
    ++digits;
  }
  if (digits == first) return false;
  if (text[i] == L'-') value = -value;
  if (value < INT_MIN || value > INT_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

template <class T>
void format_descriptor_value(const ci::ParameterDescriptor& descriptor, T value, const ci::UnitsManager* units,
                             std::wstring& text, int& position) {
  const T largest = std::numeric_limits<T>::max();
  if (value == largest || value == -largest) {
    text = L"-";
    position = 0;
    return;
  }
  T min = 0, max = 0;
  const bool hasMin = ci::get_parameter("min", descriptor, min);
  const bool hasMax = ci::get_parameter("max", descriptor, max);
  if (hasMin && min > value) value = min;
  if (hasMax && max < value) value = max;
  position = max != min ? static_cast<int>((value - min) / (max - min) * 100) : 0;
  std::wstring unit;
  if (units && ci::get_parameter("unit", descriptor, unit)) value = static_cast<T>(units->ToDisplay(unit, value));
  text = ci::format_number(value, descriptor_format(descriptor, L"%.2f"));
}

template void format_descriptor_value<float>(const ci::ParameterDescriptor&, float, const ci::UnitsManager*,
                                             std::wstring&, int&);
template void format_descriptor_value<double>(const ci::ParameterDescriptor&, double, const ci::UnitsManager*,
                                              std::wstring&, int&);

template <>
void format_descriptor_value<int>(const ci::ParameterDescriptor& descriptor, int value, const ci::UnitsManager*,
                                  std::wstring& text, int& position) {
  if (value == INT_MAX || value == -INT_MAX) {
    text = L"-";
    position = 0;
    return;
  }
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
    double value = 0.0;
    ci::get_parameter("default", descriptor, value);
    ci::read_leading_number(input, value);
    if (type == "float") {
      // A typed number beyond the float range reads as the missing-value marker.
      const double largest = std::numeric_limits<float>::max();
      const float narrow = value > largest ? FLT_MAX : value < -largest ? -FLT_MAX : static_cast<float>(value);
      format_descriptor_value<float>(descriptor, narrow, units.get(), text, position);
    } else {
      format_descriptor_value<double>(descriptor, value, units.get(), text, position);
    }
  } else if (type == "int") {
    int value = 0;
    ci::get_parameter_int("default", descriptor, value);
    leading_integer(input, value);
    format_descriptor_value<int>(descriptor, value, units.get(), text, position);
  } else {
    text = input;
  }
}

}  // namespace VexalmorinthapelWidgets
