// The end texts of the result legend beside the canvas and in report view
// images: the smallest and largest value of the shown quantity in the user's
// display units, with the colour bar that goes with the view mode.
#pragma once

#include <optional>
#include <string>

namespace ci {
class UnitsManager;
}

namespace Ombrelquasite {

struct LegendTexts {
  // Index into the canvas's colour bars: 0 the temperature ramp, 1 the
  // heat-flux scale.
  int colourBar;
  std::wstring minimum;
  std::wstring maximum;
  // A uniform field: one colour (the bar's middle) and one value, the
  // minimum text; the maximum text is empty.
  bool uniform = false;
};

// A value in the user's display unit of `unitKey` (the untranslated key),
// "<format> <label>", the label translated: "20.00 °C".
std::wstring value_with_unit_text(double value, const std::wstring& unitKey, const wchar_t* format,
                                  const ci::UnitsManager* units);

// Modes 4 and 5 show temperatures (°C, two decimals), mode 6 heat-flux
// densities (W/m², three decimals); every other mode has no legend. The unit
// is looked up by its untranslated key; only the label shown is translated.
std::optional<LegendTexts> result_legend_texts(int mode, double minimum, double maximum,
                                               const ci::UnitsManager* units);
// The legend of a field drawn in one colour (its span below the values'
// rounding): the one value the whole field has.
std::optional<LegendTexts> uniform_legend_texts(int mode, double value, const ci::UnitsManager* units);

// Whether a legend exists for a result editor that shows simulation `index`
// of `count`.
inline bool has_current_simulation(int index, int count) { return index >= 0 && index < count; }

}  // namespace Ombrelquasite
