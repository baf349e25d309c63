/*
 * Holds the conversion rows of each unit system and applies them to stored values. SetSystem
 * copies one system's rows from the shared table into a UnitsManager, and the conversions look up
 * factor and offset there by unit name. A missing row means factor 1, offset 0 and the name as
 * label, so unknown units pass through instead of failing. The free functions at the end add a
 * metric fallback and text formatting on top.
 */
#include "engine/core/units.h"

#include "engine/core/number_format.h"

namespace ci {

namespace {

UnitsTable MakeUnitsTable() {
  UnitsTable t;

  // Only units shown differently from how they are stored need a row; metres and degrees Celsius
  // have none here and pass through.
  UnitSystem& si = t[L"SI"];
  si.factors = {
      {L"dm", {L"dm", 10.0}},
      {L"cm", {L"cm", 100.0}},
      {L"mm", {L"mm", 1000.0}},
      {L"%", {L"%", 100.0}},
      {L"g/m\u00B2", {L"g/m\u00B2", 1000.0}},
  };

  // Lengths are stored in metres, so "dm", "cm" and "mm" all convert from
  // metres: they share the factors of feet and inches.
  UnitSystem& us = t[L"US"];
  us.factors = {
      {L"m", {L"ft", 3.28084}},
      {L"dm", {L"ft", 3.28084}},
      {L"cm", {L"in.", 39.37008}},
      {L"mm", {L"in.", 39.37008}},
      {L"%", {L"%", 100.0}},
      {L"\u00B0C", {L"\u00B0F", 1.8}},
      {L"W/mK", {L"Btu/(h*ft*F)", 0.577789317}},
      {L"W/m\u00B2K", {L"Btu/(h*ft\u00B2*F)", 0.176228083653}},
      {L"m\u00B2K/W", {L"(h*ft\u00B2*F)/Btu", 5.674464476}},
      {L"W/m\u00B2", {L"Btu/(h*ft\u00B2)", 0.3172085646}},
      {L"kg/m\u00B3", {L"lb/ft\u00B3", 0.06242797}},
      {L"kg/ms", {L"lb/ft*s", 0.6719708}},
      {L"J/kgK", {L"Btu/lb*F", 0.0002390057}},
  };
  // The offset is in the display unit, as it is added after the factor: 20 °C gives 20 * 1.8 + 32
  // = 68 °F.
  us.offsets = {
      {L"\u00B0C", 32.0},
  };
  return t;
}

}  // namespace

const UnitsTable& units_table() {
  static const UnitsTable table = MakeUnitsTable();
  return table;
}

// These names serve as keys for the rows above, so their spelling must match the table's exactly.
// Units without a row in either system, such as this one and "Pa", are shown as stored.
const std::wstring& diagram_unit_kg_per_m2() {
  static const std::wstring s = L"kg/m\u00B2";
  return s;
}
const std::wstring& diagram_unit_kg_per_m3() {
  static const std::wstring s = L"kg/m\u00B3";
  return s;
}
const std::wstring& diagram_unit_celsius() {
  static const std::wstring s = L"\u00B0C";
  return s;
}
const std::wstring& diagram_unit_w_per_m2() {
  static const std::wstring s = L"W/m\u00B2";
  return s;
}
const std::wstring& diagram_unit_pa() {
  static const std::wstring s = L"Pa";
  return s;
}

void UnitsManager::SetSystem(const std::wstring& name) {
  system_ = name;
  // Clearing before the lookup keeps the previous system's rows from surviving an unknown name;
  // system_ still takes that name.
  factors_.clear();
  offsets_.clear();
  const UnitsTable& table = units_table();
  auto it = table.find(name);
  if (it == table.end()) return;
  factors_ = it->second.factors;
  offsets_ = it->second.offsets;
}

std::wstring UnitsManager::GetLabel(const std::wstring& unit) const {
  auto it = factors_.find(unit);
  return it == factors_.end() ? unit : it->second.first;
}

double UnitsManager::GetFactor(const std::wstring& unit) const {
  auto it = factors_.find(unit);
  return it == factors_.end() ? 1.0 : it->second.second;
}

double UnitsManager::GetOffset(const std::wstring& unit) const {
  auto it = offsets_.find(unit);
  return it == offsets_.end() ? 0.0 : it->second;
}

double UnitsManager::ToDisplay(const std::wstring& unit, double stored) const {
  return stored * GetFactor(unit) + GetOffset(unit);
}

double UnitsManager::ToStored(const std::wstring& unit, double display) const {
  // Undoes ToDisplay in reverse order: 68 °F gives (68 - 32) / 1.8 = 20 °C. A factor of 0 in the
  // table would break this division.
  return (display - GetOffset(unit)) / GetFactor(unit);
}

float UnitsManager::ConvertToDisplay(float stored, const std::wstring& unit) const {
  return stored * static_cast<float>(GetFactor(unit)) + static_cast<float>(GetOffset(unit));
}

float UnitsManager::FromDisplay(float display, const std::wstring& unit) const {
  return (display - static_cast<float>(GetOffset(unit))) / static_cast<float>(GetFactor(unit));
}

// Factor and offset are copied together, since a temperature with only one of them would convert
// wrongly. Repeated names change nothing and names without rows add nothing. Calling SetSystem on
// the result brings back all rows of the system.
UnitsManager UnitsManager::Only(const std::vector<std::wstring>& units) const {
  UnitsManager kept;
  kept.system_ = system_;
  for (const std::wstring& unit : units) {
    if (const auto f = factors_.find(unit); f != factors_.end()) kept.factors_.insert(*f);
    if (const auto o = offsets_.find(unit); o != offsets_.end()) kept.offsets_.insert(*o);
  }
  return kept;
}

namespace {

const UnitsManager& metric_units() {
  static const UnitsManager m = [] {
    UnitsManager u;
    u.SetSystem(L"SI");
    return u;
  }();
  return m;
}

}  // namespace

DisplayValue to_display_unit(double stored, const std::wstring& unitKey, const UnitsManager* units) {
  const UnitsManager& u = units ? *units : metric_units();
  return {u.ToDisplay(unitKey, stored), u.GetLabel(unitKey)};
}

std::wstring format_length(double metres, const UnitsManager* units, const std::wstring& unitKey,
                           const std::wstring& numberFormat) {
  // unitKey selects the row and need not be the label printed: 1.25 m under "mm" in the US system
  // gives 1.25 * 39.37008, written "49.21 in." with the default format.
  const DisplayValue d = to_display_unit(metres, unitKey, units);
  return format_number(d.value, numberFormat) + L" " + d.label;
}

}  // namespace ci
