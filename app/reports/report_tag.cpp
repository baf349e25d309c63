/*
 * Splits tag texts into a path and arguments, and turns the values behind text tags into the words
 * a report shows. Writing, measuring and drawing a text tag all take their text from
 * GetTextOrDash, so the three agree for the same arguments. GetText chooses the form by the
 * descriptor's type and hands numbers to number_text, whose result decides whether a unit may
 * follow. The base tag's own writing and drawing do nothing, and its size is zero.
 */
#include "app/reports/report_tag.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "app/reports/report_gl_painter.h"
#include "engine/core/number_format.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "widgets/params/descriptor_value_format.h"

namespace Ombrelquasite {

// Accepts an optional sign followed by digits alone, so "", "-" and "12a" are refused. On false
// `out` keeps its value.
bool parse_whole_integer(const std::wstring& text, int& out) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == L'-';
  if (!text.empty() && (text[0] == L'-' || text[0] == L'+')) i = 1;
  if (i == text.size()) return false;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    value = value * 10 + (text[i] - L'0');
    // Checked at each digit, so a long text cannot overflow the long long. One more than INT_MAX
    // is let through because -2147483648 is a valid int; without the minus sign the range check
    // below refuses it.
    if (value > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

// A later argument that is no integer does not undo an earlier one: 300 followed by "abc" under
// the same key gives 300, and 300 followed by 400 gives 400.
int last_integer_argument(const ReportArguments& arguments, const std::wstring& key, int fallback) {
  int value = fallback;
  for (const auto& [k, text] : arguments) {
    int v = 0;
    if (k == key && parse_whole_integer(text, v)) value = v;
  }
  return value;
}

namespace {

// The largest finite value of the type, with either sign, marks a missing number, and so does NaN.
// Infinity is not missing here; number_text gives it its own word.
template <class T>
bool is_missing(T v) {
  if constexpr (std::is_same_v<T, int>) {
    return v == INT_MAX || v == -INT_MAX;
  } else {
    return std::isnan(v) || std::fabs(v) == std::numeric_limits<T>::max();
  }
}

// False when no number is shown (a marker or a word), which takes no unit.
template <class T>
bool number_text(const boost::any& value, ci::ParameterMap descriptor, const ReportArguments& arguments,
                 const ReportUnits& units, std::wstring& out) {
  // The cast needs the exact type: a double stored under a "float" descriptor gives null and is
  // shown as "-".
  const T* number = boost::any_cast<T>(&value);
  if (!number || is_missing(*number)) {
    out = L"-";
    return false;
  }
  if constexpr (!std::is_same_v<T, int>) {
    if (!std::isfinite(*number)) {
      out = ci::non_finite_text(*number);
      return false;
    }
  }
  if constexpr (!std::is_same_v<T, int>) {
    // Only the first "f" argument counts, even when it is no integer. The descriptor is this
    // call's own copy, so the changed format does not reach the tag. A value of 20 is held to 16
    // and gives "%.16f", and -3 gives "%.0f".
    for (const auto& [key, text] : arguments) {
      if (key != L"f") continue;
      int decimals = 0;
      if (parse_whole_integer(text, decimals)) {
        decimals = std::max(0, std::min(decimals, 16));
        ci::set_parameter("format", descriptor, L"%." + std::to_wstring(decimals) + L"f");
      }
      break;
    }
  }
  int position = 0;
  VexalmorinthapelWidgets::format_descriptor_value<T>(descriptor, *number, units.get(), out, position);
  return true;
}

}  // namespace

// The text "a|b?name:temperature=2" gives the path "a|b" and the arguments ("", "name") and
// ("temperature", "2"). Without a question mark the whole text is the path, colons included.
void parse_tag_text(const std::wstring& text, std::wstring& path, ReportArguments& arguments) {
  arguments.clear();
  path = text;
  std::size_t start = 0;  // 0: no argument section yet
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // The last question mark decides: each one drops the arguments read so far and takes the text
    // before it as the path, so "a?b?c" has the path "a?b". The new start is at least 1, which
    // keeps 0 free as the mark for no section.
    if (c == L'?') {
      path = text.substr(0, i);
      arguments.clear();
      start = i + 1;
      continue;
    }
    if (start == 0 || (c != L':' && i + 1 != text.size())) continue;
    const std::size_t end = c == L':' ? i : i + 1;
    const std::wstring segment = text.substr(start, end - start);
    // Split at the first equals sign, so a value may hold further ones.
    const std::size_t eq = segment.find(L'=');
    if (eq == std::wstring::npos) {
      arguments.emplace_back(std::wstring(), segment);
    } else {
      arguments.emplace_back(segment.substr(0, eq), segment.substr(eq + 1));
    }
    start = i + 1;
  }
}

std::wstring report_unit_label(const ReportUnits& units, const std::wstring& unit) {
  return units ? units->GetLabel(unit) : unit;
}

ReportTag::ReportTag(const std::wstring& parentText, ReportUnits units, ci::ParameterMap parameters,
                     const std::wstring& ownKey)
    : m_parameters(std::move(parameters)), m_units(std::move(units)) {
  // A key given by the caller goes before the descriptor's "__tag__". The descriptor is read from
  // the member because the parameter has already been moved from.
  std::wstring key = ownKey;
  if (key.empty()) ci::get_parameter_wstring("__tag__", m_parameters, key);
  m_text = parentText.empty() ? key : parentText + L"|" + key;
}

void ReportTag::InsertIntoReport(ReportWriter&, const ReportArguments&) {}

std::wstring ReportTag::GetName() const {
  std::wstring name;
  ci::get_parameter("name", m_parameters, name);
  return name;
}

void ReportTag::ReleaseGLResources() {
  for (const auto& child : m_children) child->ReleaseGLResources();
}

std::pair<int, int> ReportTag::GetDrawSize(const ReportArguments&, const TextMeasurer&) const { return {0, 0}; }

void ReportTag::DrawGL(ReportGLPainter&, const ReportArguments&, int, int, double, double,
                       const ci::math::vec4<float>&) {}

TextReportTag::TextReportTag(const std::wstring& parentText, ReportUnits units, boost::any value,
                             ci::ParameterMap parameters, const std::wstring& ownKey)
    : ReportTag(parentText, std::move(units), std::move(parameters), ownKey), m_value(std::move(value)) {}

// Numbers and choices give true even when they can only show "-". False means an unknown type or a
// "string" value that holds neither kind of string, and then `out` is left as it was.
bool TextReportTag::GetText(const boost::any& value, const ci::ParameterMap& descriptor,
                            const ReportArguments& arguments, std::wstring& out, bool withUnit) const {
  const std::string type = ci::parameter_value<std::string>("type", descriptor);
  if (type == "float" || type == "double" || type == "int") {
    bool shown = false;
    if (type == "float") shown = number_text<float>(value, descriptor, arguments, m_units, out);
    if (type == "double") shown = number_text<double>(value, descriptor, arguments, m_units, out);
    if (type == "int") shown = number_text<int>(value, descriptor, arguments, m_units, out);
    std::wstring unit;
    if (withUnit && shown && ci::get_parameter("unit", descriptor, unit)) {
      out += L" " + report_unit_label(m_units, unit);
    }
    return true;
  }
  if (type == "string") {
    if (const std::wstring* wide = boost::any_cast<std::wstring>(&value)) {
      out = *wide;
      return true;
    }
    if (const std::string* narrow = boost::any_cast<std::string>(&value)) {
      out = ci::utf8_to_wide(*narrow);
      return true;
    }
    return false;
  }
  if (type == "choice") {
    // The dash stays when the value is no narrow string or no choice has its key; otherwise the
    // first matching choice gives its label.
    out = L"-";
    const std::string* stored = boost::any_cast<std::string>(&value);
    if (!stored) return true;
    ci::DescriptorChoices choices;
    ci::get_descriptor_choices(descriptor, choices);
    for (const auto& [label, key] : choices) {
      if (key == *stored) {
        out = label;
        break;
      }
    }
    return true;
  }
  return false;
}

std::wstring TextReportTag::GetTextOrDash(const ReportArguments& arguments) const {
  std::wstring text;
  if (!GetText(m_value, m_parameters, arguments, text, true) || text.empty()) return L"-";
  return text;
}

void TextReportTag::InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) {
  writer.ReplaceTagText(GetTextOrDash(arguments));
}

// The size is for scale 1, cut to whole numbers; DrawGL applies the scale itself.
std::pair<int, int> TextReportTag::GetDrawSize(const ReportArguments& arguments, const TextMeasurer& font) const {
  const auto [w, h] = font.Measure(GetTextOrDash(arguments));
  return {static_cast<int>(w), static_cast<int>(h)};
}

void TextReportTag::DrawGL(ReportGLPainter& painter, const ReportArguments& arguments, int x, int y, double scale,
                           double, const ci::math::vec4<float>& colour) {
  const std::wstring text = GetTextOrDash(arguments);
  const int height = static_cast<int>(painter.MeasureText(text).second);
  // The text is placed its scaled height further along y: with y 10, height 20 and scale 0.5 it
  // goes to 20.
  painter.Texts({{text, x, static_cast<int>(y + scale * height), colour}}, scale);
}

}  // namespace Ombrelquasite
