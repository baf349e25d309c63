// Display units. Values are stored in SI units (metres, degrees Celsius,
// fractions); each unit system says, for the unit names that descriptors and
// diagrams use, under which label and with which factor and offset a stored
// value is shown:  display = stored * factor + offset.
//
// Unit names are compared by code point. Files and the user interface speak
// UTF-16; every name in the table lies in the Basic Multilingual Plane, where
// code-unit and code-point order agree.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ci {

struct UnitSystem {
  // unit name -> (display label, factor)
  std::map<std::wstring, std::pair<std::wstring, double>> factors;
  // unit name -> offset
  std::map<std::wstring, double> offsets;
};

// system name -> its rows. Built on first use (thread-safe) and read-only.
using UnitsTable = std::map<std::wstring, UnitSystem>;
const UnitsTable& units_table();

// The units of the condensation and monthly diagram axes.
const std::wstring& diagram_unit_kg_per_m2();  // L"kg/m²"
const std::wstring& diagram_unit_kg_per_m3();  // L"kg/m³"
const std::wstring& diagram_unit_celsius();    // L"°C"
const std::wstring& diagram_unit_w_per_m2();   // L"W/m²"
const std::wstring& diagram_unit_pa();         // L"Pa"

// The rows of one selected system, copied out of the table.
class UnitsManager {
 public:
  // Selects a system; an unknown name leaves every unit unchanged.
  void SetSystem(const std::wstring& name);
  const std::wstring& GetSystem() const { return system_; }

  // The unit's display label, or the unit name itself without a row.
  std::wstring GetLabel(const std::wstring& unit) const;
  // 1 without a row.
  double GetFactor(const std::wstring& unit) const;
  // 0 without a row.
  double GetOffset(const std::wstring& unit) const;

  // stored * factor + offset
  double ToDisplay(const std::wstring& unit, double stored) const;
  // (display - offset) / factor, for values typed in by the user.
  double ToStored(const std::wstring& unit, double display) const;
  // The same two conversions in single precision (factor and offset are
  // narrowed first), as number fields show and read back float values.
  float ConvertToDisplay(float stored, const std::wstring& unit) const;
  float FromDisplay(float display, const std::wstring& unit) const;

  // The same system converting only the units named: every other unit is
  // shown as stored under its own name. For a form whose other units do
  // not mean what the table converts (a temperature step labelled "°C" is a
  // difference, which an offset would spoil).
  UnitsManager Only(const std::vector<std::wstring>& units) const;

 private:
  std::wstring system_;
  std::map<std::wstring, std::pair<std::wstring, double>> factors_;
  std::map<std::wstring, double> offsets_;
};

struct DisplayValue {
  double value;
  std::wstring label;
};

// value * factor + offset and the unit's label, from `units`, or from the
// built-in "SI" system when `units` is null (texts drawn before the main
// window installed its units manager). A unit the table lacks keeps the value
// and is labelled with its key.
DisplayValue to_display_unit(double stored, const std::wstring& unitKey, const UnitsManager* units);

// A length given in metres as display text: the value in the unit `unitKey`
// of the user's system, written with `numberFormat` (printf, classic locale),
// a blank and the unit's label. Without a units manager the built-in metric
// units are used ("mm": factor 1000), never metres labelled "mm".
std::wstring format_length(double metres, const UnitsManager* units, const std::wstring& unitKey = L"mm",
                           const std::wstring& numberFormat = L"%.2f");

}  // namespace ci
