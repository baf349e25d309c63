// Stored SI values shown in the user's unit system, with a metric fallback
// for texts drawn before the main window has installed its units manager.
#pragma once

#include <string>

namespace ci {
class UnitsManager;
}

namespace Ombrelquasite {

struct DisplayValue {
  double value;
  std::wstring label;
};

// value * factor + offset and the unit's label, from `units`, or from the
// built-in "SI" system when `units` is null. A unit the table lacks keeps the
// value and is labelled with its key.
DisplayValue to_display_unit(double stored, const std::wstring& unitKey,
                             const ci::UnitsManager* units);

}  // namespace Ombrelquasite
