// Values of the charts in display units: through the units manager when
// there is one; without one the stored value, labelled with the stored unit.
#pragma once

#include <string>

#include "engine/core/units.h"

namespace VexalmorinthapelWidgets {

// Single precision, as the plot's numbers: offset + factor x value.
inline float plot_display_value(const ci::UnitsManager* units, float value, const std::wstring& unit) {
  return units ? units->ConvertToDisplay(value, unit) : value;
}
// Double precision: value x factor + offset.
inline double chart_display_value(const ci::UnitsManager* units, double value, const std::wstring& unit) {
  return units ? units->ToDisplay(unit, value) : value;
}
inline std::wstring display_unit_label(const ci::UnitsManager* units, const std::wstring& unit) {
  return units ? units->GetLabel(unit) : unit;
}

}  // namespace VexalmorinthapelWidgets
