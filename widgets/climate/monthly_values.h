// The twelve monthly values of a boundary variant (January first) and what
// the per-month dialogs show and return: the grid texts in the display unit,
// the values read back from typed texts, "Copy All". Stored lists that do not
// hold twelve entries (older maps, scripts) are padded with 0 or cut when
// they are read, so the dialogs always get and give twelve.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/parameter_map.h"
#include "engine/core/units.h"

namespace VexalmorinthapelWidgets {

inline constexpr std::size_t kMonthCount = 12;

// `values` padded with zeros or cut to twelve entries.
std::vector<float> twelve_months(std::vector<float> values);
std::vector<int> twelve_months(std::vector<int> values);

// The list of floats (or ints) under `key`, twelve zeros when absent or of
// another kind, normalised to twelve entries.
std::vector<float> monthly_floats(const ci::ParameterMap& map, const std::string& key);
std::vector<int> monthly_ints(const ci::ParameterMap& map, const std::string& key);

// Stored humidities are fractions; the humidity dialog edits percentages.
std::vector<float> humidity_percentages(std::vector<float> fractions);
std::vector<float> humidity_fractions(std::vector<float> percentages);

// The quantity of a per-month dialog.
enum class MonthlyQuantity { Temperature, Humidity, FlowRate };

// One per-month dialog's values and their display. Temperatures and flow
// rates are stored in "°C" and "W/m²" and shown in the units manager's
// display unit (factor 1, offset 0 and the key as label without a manager or
// an entry); humidities are percentages, shown as they are.
class PerMonthValues {
 public:
  PerMonthValues(MonthlyQuantity quantity, std::vector<float> values,
                 std::shared_ptr<const ci::UnitsManager> units = nullptr);

  MonthlyQuantity Quantity() const { return m_quantity; }
  // "Temperatures", "Humidity", "Flow rate" (translated).
  std::wstring Title() const;
  // "Temperature [°C]", "Humidity (%)", "Flow rate [W/m²]" with the display
  // unit's label.
  std::wstring ColumnLabel() const;
  // The grid's row labels, January to December (translated).
  static std::vector<std::wstring> RowLabels();

  // Twelve entries in the stored unit; final after Store.
  const std::vector<float>& Values() const { return m_values; }
  // Replaces the values (an import), normalised to twelve.
  void SetValues(std::vector<float> values);

  // The cells as shown: value x factor + offset in single precision, with
  // "%.2f" (temperature), "%.0f" (humidity) or "%.4f" (flow rate).
  std::vector<std::wstring> CellTexts() const;
  // OK: each cell's leading number (0 when there is none or it overflows),
  // taken back to the stored unit as (number - offset) / factor in double
  // precision and kept as a float. Missing cells read as empty.
  void Store(const std::vector<std::wstring>& cells);

 private:
  const std::wstring* UnitKey() const;
  double Factor() const;
  double Offset() const;

  MonthlyQuantity m_quantity;
  std::vector<float> m_values;
  std::shared_ptr<const ci::UnitsManager> m_units;
};

// "Copy All": the cursor row's text, unchanged, into every cell. Nothing
// when the row is negative or outside the cells; false then.
bool copy_to_all_months(std::vector<std::wstring>& cells, int cursorRow);

}  // namespace VexalmorinthapelWidgets
