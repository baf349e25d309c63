/*
 * The descriptors, the preset and the computation meet only in the keys of one parameter map: each
 * "bind" names the key that the other two read or write. Renaming a key here means renaming it in
 * all three.
 */
#include "app/main_window/equivalent_conductivity.h"

#include <limits>
#include <string>

#include "engine/core/translate.h"

namespace Ombrelquasite {

namespace {

ci::ParameterMap conductivity_entry(const char* bind, const char* name, const wchar_t* unit, double value, bool readOnly,
                                   const wchar_t* format = L"%.4f") {
  ci::ParameterMap d;
  d["bind"] = std::string(bind);
  d["type"] = std::string("double");
  d["name"] = ci::translate(name);
  d["unit"] = std::wstring(unit);
  d["default"] = value;
  d["format"] = std::wstring(format);
  // The key is absent, not false, for the entries the user can edit.
  if (readOnly) d["read_only"] = true;
  return d;
}

double read(const ci::ParameterMap& values, const char* key) {
  double v = 0.0;
  ci::get_parameter(key, values, v);
  return v;
}

}  // namespace

const std::vector<ci::ParameterMap>& equivalent_conductivity_descriptors() {
  // The names are translated on the first call and keep that language afterwards.
  static const std::vector<ci::ParameterMap> list{
      conductivity_entry("u", "Transmittance (U):", L"W/m\u00b2K", 0.0, false),
      conductivity_entry("Rsi", "Internal surface resistance (Rsi):", L"m\u00b2K/W", 0.13, false),
      conductivity_entry("Rse", "External surface resistance (Rse):", L"m\u00b2K/W", 0.04, false),
      // Stored in metres, shown in the length unit of every other length.
      conductivity_entry("s", "Thickness:", L"mm", 0.0, false, L"%.2f"),
      conductivity_entry("RT", "Resistance (RT):", L"m\u00b2K/W", 0.0, true),
      conductivity_entry("Rt", "Resistance (Rt):", L"m\u00b2K/W", 0.0, true),
      conductivity_entry("lambda", "Equivalent conductivity (\u03bb):", L"W/mK", 0.0, true),
  };
  return list;
}

void compute_equivalent_conductivity(ci::ParameterMap& values) {
  constexpr double eps = std::numeric_limits<double>::epsilon();
  const double u = read(values, "u");
  // The guard avoids a division by zero and also turns a negative U into 0.
  const double RT = u > eps ? 1.0 / u : 0.0;
  // May be negative and is stored so: U = 0 gives 0 - 0.13 - 0.04 = -0.17.
  const double Rt = RT - read(values, "Rsi") - read(values, "Rse");
  // U = 1 with s = 0.1 m gives Rt = 0.83 and lambda = 0.1 / 0.83, about 0.1205.
  const double lambda = Rt > eps ? read(values, "s") / Rt : 0.0;
  values["RT"] = RT;
  values["Rt"] = Rt;
  values["lambda"] = lambda;
}

bool preset_equivalent_conductivity(const ci::ParameterMap& results, ci::ParameterMap& kept) {
  ci::ParameterMap first;
  if (!ci::get_parameter("simulation_1", results, first)) return false;
  // Replaces only U; the other values from the last use stay.
  kept["u"] = read(first, "u");
  return true;
}

}  // namespace Ombrelquasite
