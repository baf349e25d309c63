// The text and gauge position of a number for its descriptor, as every
// number field, slider and report shows it: missing-value markers read "-",
// the value is clamped to the descriptor's "min" and "max", shown in the
// display unit of its "unit" (real kinds only) with its "format".
#pragma once

#include <boost/any.hpp>

#include <memory>
#include <string>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/units.h"

namespace VexalmorinthapelWidgets {

// T is float, double or int. Reals: plus or minus the type's largest finite
// value gives "-" and position 0, a value that is not finite its
// ci::non_finite_text and position 0; the position is (v - min) / (max - min)
// x 100 truncated (0 when max equals min), bounds in stored units; the
// default format is "%.2f". Int: INT_MAX and -INT_MAX give "-" and 0; the
// position is the clamped value; the default format is "%i" and a format
// that is not an integer one prints with "%i"; never converted. `units` may
// be null (no conversion).
template <class T>
void format_descriptor_value(const ci::ParameterDescriptor& descriptor, T value, const ci::UnitsManager* units,
                             std::wstring& text, int& position);

extern template void format_descriptor_value<float>(const ci::ParameterDescriptor&, float, const ci::UnitsManager*,
                                                    std::wstring&, int&);
extern template void format_descriptor_value<double>(const ci::ParameterDescriptor&, double,
                                                     const ci::UnitsManager*, std::wstring&, int&);
template <>
void format_descriptor_value<int>(const ci::ParameterDescriptor& descriptor, int value, const ci::UnitsManager* units,
                                  std::wstring& text, int& position);

// A typed text normalised for its descriptor by "type": "float" and "double"
// start from the descriptor's "default" (0 when absent) and take the number
// the text starts with when there is one; "int" the same with the leading
// decimal integer; the text and position then come from
// format_descriptor_value. Any other type copies the text and leaves the
// position as it was.
void format_descriptor_default(const ci::ParameterDescriptor& descriptor, const std::wstring& input,
                               std::wstring& text, int& position, const std::shared_ptr<const ci::UnitsManager>& units);

// The value a number field stores for its text, by "type" ("int" an int,
// "double" a double, "float" a float): the descriptor's "default" (0 without
// one) unless the text starts with a number in range; real numbers are typed
// in the display unit of "unit" and converted back in single precision (also
// for doubles). `units` may be null (no conversion).
boost::any read_number_field(const ci::ParameterDescriptor& descriptor, const std::wstring& text,
                             const ci::UnitsManager* units);

// The highest position of a number field's slider (positions 0 to 100).
float slider_range();
// minimum + (maximum - minimum) x position / 100, carried in double and
// rounded to float once; neither the position is clamped nor the bounds
// ordered (a minimum above the maximum makes the value fall).
float slider_position_to_value(int position, float minimum, float maximum);

// The text a slider at `position` (0 to 100) writes into its number field:
// slider_position_to_value of "min" and "max", with "format" (default
// "%.2f"), unconverted.
std::wstring slider_text(const ci::ParameterDescriptor& descriptor, int position);

}  // namespace VexalmorinthapelWidgets
