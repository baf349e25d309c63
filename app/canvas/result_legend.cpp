/*
 * Builds the end texts of the legend: the mode picks unit key, decimals and colour bar, and both
 * ends go through one formatter.
 */
#include "app/canvas/result_legend.h"

#include "engine/core/number_format.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/units.h"

namespace Ombrelquasite {

std::wstring value_with_unit_text(double value, const std::wstring& unitKey, const wchar_t* format,
                                  const ci::UnitsManager* units) {
  // Number and label come from the same conversion, so they stay in step: 20 under the °C key
  // becomes 68.00 °F in US units.
  const ci::DisplayValue d = ci::to_display_unit(value, unitKey, units);
  return ci::format_number(d.value, format) + L" " + ci::translate(ci::wide_to_utf8(d.label).c_str());
}

std::optional<LegendTexts> result_legend_texts(int mode, double minimum, double maximum,
                                               const ci::UnitsManager* units) {
  if (mode == 4 || mode == 5) {
    const std::wstring key = L"\u00B0C";
    return LegendTexts{0, value_with_unit_text(minimum, key, L"%.2f", units),
                       value_with_unit_text(maximum, key, L"%.2f", units)};
  }
  if (mode == 6) {
    const std::wstring key = L"W/m\u00B2";
    return LegendTexts{1, value_with_unit_text(minimum, key, L"%.3f", units),
                       value_with_unit_text(maximum, key, L"%.3f", units)};
  }
  return std::nullopt;
}

std::optional<LegendTexts> uniform_legend_texts(int mode, double value, const ci::UnitsManager* units) {
  // Passing the value as both ends reuses the mode's unit and decimals: 20 in mode 4 gives the
  // minimum 20.00 °C, and modes without a legend still return nothing.
  std::optional<LegendTexts> t = result_legend_texts(mode, value, value, units);
  if (!t) return t;
  t->maximum.clear();
  t->uniform = true;
  return t;
}

}  // namespace Ombrelquasite
