/*
 * Brings monthly lists to twelve entries and converts them between stored values and grid texts.
 * PerMonthValues holds its numbers in the stored unit: CellTexts applies the factor and offset on
 * the way out, and Store undoes them on the way in. Both get them through UnitKey, so one quantity
 * always uses the same unit in both directions. The constructor and SetValues go through
 * twelve_months, which lets the loops rely on m_values.size().
 */
#include "widgets/climate/monthly_values.h"

#include <utility>

#include "engine/core/number_format.h"
#include "engine/core/number_parse.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/moisture.h"

namespace VexalmorinthapelWidgets {

namespace {

const std::wstring kCelsius = L"\u00B0C";
const std::wstring kWattPerSquareMetre = L"W/m\u00B2";

template <class T>
std::vector<T> monthly_list(const ci::ParameterMap& map, const std::string& key) {
  std::vector<T> values;
  // The lookup's result is not needed: when values stays empty, the resize below supplies the
  // twelve zeros.
  ci::get_parameter(key, map, values);
  values.resize(kMonthCount, T(0));
  return values;
}

}  // namespace

std::vector<float> twelve_months(std::vector<float> values) {
  values.resize(kMonthCount, 0.0f);
  return values;
}

std::vector<int> twelve_months(std::vector<int> values) {
  values.resize(kMonthCount, 0);
  return values;
}

std::vector<float> monthly_floats(const ci::ParameterMap& map, const std::string& key) {
  return monthly_list<float>(map, key);
}

std::vector<int> monthly_ints(const ci::ParameterMap& map, const std::string& key) {
  return monthly_list<int>(map, key);
}

// The list is taken by value, so scaling it in place leaves the caller's copy alone; 0.65 becomes
// 65.
std::vector<float> humidity_percentages(std::vector<float> fractions) {
  for (float& v : fractions) v *= 100.0f;
  return fractions;
}

std::vector<float> humidity_fractions(std::vector<float> percentages) {
  for (float& v : percentages) v /= 100.0f;
  return percentages;
}

PerMonthValues::PerMonthValues(MonthlyQuantity quantity, std::vector<float> values,
                               std::shared_ptr<const ci::UnitsManager> units)
    : m_quantity(quantity), m_values(twelve_months(std::move(values))), m_units(std::move(units)) {}

std::wstring PerMonthValues::Title() const {
  switch (m_quantity) {
    case MonthlyQuantity::Temperature: return ci::translate("Temperatures");
    case MonthlyQuantity::Humidity: return ci::translate("Humidity");
    case MonthlyQuantity::FlowRate: break;
  }
  // FlowRate reaches this return by leaving the switch, so each path yields a title.
  return ci::translate("Flow rate");
}

std::wstring PerMonthValues::ColumnLabel() const {
  switch (m_quantity) {
    case MonthlyQuantity::Temperature: break;
    case MonthlyQuantity::Humidity: return ci::translate("Humidity (%)");
    case MonthlyQuantity::FlowRate: break;
  }
  // Humidity has already returned above, so for the two quantities left UnitKey gives a real key
  // to dereference.
  const std::wstring& unit = *UnitKey();
  const std::wstring label = m_units ? m_units->GetLabel(unit) : unit;
  const char* text = m_quantity == MonthlyQuantity::Temperature ? "Temperature" : "Flow rate";
  return ci::translate(text) + L" [" + label + L"]";
}

std::vector<std::wstring> PerMonthValues::RowLabels() {
  std::vector<std::wstring> names;
  ci::heat_conduction_2d::month_names(names);
  return names;
}

void PerMonthValues::SetValues(std::vector<float> values) { m_values = twelve_months(std::move(values)); }

// Null means the quantity has no unit to convert, which makes Factor 1 and Offset 0; the other
// results point at file-level constants, so they stay valid after the call.
const std::wstring* PerMonthValues::UnitKey() const {
  switch (m_quantity) {
    case MonthlyQuantity::Temperature: return &kCelsius;
    case MonthlyQuantity::FlowRate: return &kWattPerSquareMetre;
    case MonthlyQuantity::Humidity: break;
  }
  return nullptr;
}

double PerMonthValues::Factor() const {
  const std::wstring* unit = UnitKey();
  return unit && m_units ? m_units->GetFactor(*unit) : 1.0;
}

double PerMonthValues::Offset() const {
  const std::wstring* unit = UnitKey();
  return unit && m_units ? m_units->GetOffset(*unit) : 0.0;
}

std::vector<std::wstring> PerMonthValues::CellTexts() const {
  const wchar_t* format = m_quantity == MonthlyQuantity::Temperature ? L"%.2f"
                          : m_quantity == MonthlyQuantity::Humidity  ? L"%.0f"
                                                                     : L"%.4f";
  // Narrowed before the loop so that the arithmetic runs on floats; with factor 1.8 and offset 32,
  // a stored -40 gives -72 + 32 = -40.
  const float factor = static_cast<float>(Factor());
  const float offset = static_cast<float>(Offset());
  std::vector<std::wstring> cells;
  cells.reserve(m_values.size());
  for (float v : m_values) {
    const float shown = v * factor + offset;
    cells.push_back(ci::format_number(shown, format));
  }
  return cells;
}

void PerMonthValues::Store(const std::vector<std::wstring>& cells) {
  const double factor = Factor();
  const double offset = Offset();
  for (std::size_t i = 0; i < m_values.size(); ++i) {
    // Starts at 0 for each month, so a missing cell does not inherit the previous month's number.
    // That 0 is in the display unit: with factor 1.8 and offset 32 it is stored as (0 - 32) / 1.8,
    // about -17.78.
    double number = 0.0;
    if (i < cells.size()) ci::read_leading_number(cells[i], number);
    // The offset comes off before the division because CellTexts adds it last: 50 gives (50 - 32)
    // / 1.8 = 10.
    m_values[i] = static_cast<float>((number - offset) / factor);
  }
}

bool copy_to_all_months(std::vector<std::wstring>& cells, int cursorRow) {
  if (cursorRow < 0 || cursorRow >= static_cast<int>(cells.size())) return false;
  const std::wstring text = cells[cursorRow];
  for (std::wstring& cell : cells) cell = text;
  return true;
}

}  // namespace VexalmorinthapelWidgets
