/*
 * Converts a stored value and finds its label with the caller's units manager or, when that is
 * null, with one shared metric manager.
 */
#include "app/canvas/display_units.h"

#include "engine/core/units.h"

namespace Ombrelquasite {
namespace {

const ci::UnitsManager& metric_units() {
  // Built at the first call that needs it and kept, so the returned reference stays valid.
  static const ci::UnitsManager m = [] {
    ci::UnitsManager u;
    u.SetSystem(L"SI");
    return u;
  }();
  return m;
}

}  // namespace

DisplayValue to_display_unit(double stored, const std::wstring& unitKey,
                             const ci::UnitsManager* units) {
  const ci::UnitsManager& u = units ? *units : metric_units();
  return {u.ToDisplay(unitKey, stored), u.GetLabel(unitKey)};
}

}  // namespace Ombrelquasite
