/*
 * Decides which controls of a fixed grid of cells are shown, and in which display row. RowKeys
 * picks and orders the row keys for a boundary, and Place looks each key up in m_rowOfKey, cuts
 * that row of kCells into runs of equal cells and emits a placement for each run that is neither
 * empty nor hidden. The two modes work on the same state: they write -1 into m_rowOfKey and set
 * flags in m_hidden. They therefore affect only later calls of Place, and nothing here gives a
 * removed row its number back.
 */
#include "widgets/boundary/boundary_property_rows.h"

#include <algorithm>
#include <set>

namespace VexalmorinthapelWidgets {

namespace {

using C = PropertyControl;
// Controls count from 0, so -1 can share the int table with them. It must be ruled out before a
// cell is used as an index into m_hidden.
constexpr int kNone = -1;

constexpr int c(C control) { return static_cast<int>(control); }

// The control of every cell, as the layout places them.
constexpr int kCells[kPropertyRowCount][kPropertyColumnCount] = {
    {c(C::UseSettingsLabel), c(C::BaseChoice), c(C::BaseChoice), c(C::BaseChoice)},
    {c(C::AirTemperatureTypeLabel), kNone, kNone, kNone},
    {c(C::AirTemperatureTypeChoice), c(C::AirTemperatureTypeChoice), c(C::AirTemperatureTypeChoice),
     c(C::AirTemperatureTypeButton)},
    {kNone, c(C::AirTemperatureInfo), c(C::AirTemperatureInfo), c(C::AirTemperatureInfo)},
    {c(C::AirTemperatureLabel), c(C::AirTemperatureField), c(C::AirTemperatureUnit), kNone},
    {c(C::AirTemperatureFactorLabel), c(C::AirTemperatureFactorField), kNone, kNone},
    {c(C::TemperatureTypeLabel), kNone, kNone, kNone},
    {c(C::TemperatureTypeChoice), c(C::TemperatureTypeChoice), c(C::TemperatureTypeChoice),
     c(C::TemperatureTypeButton)},
    {kNone, c(C::TemperatureInfo), c(C::TemperatureInfo), c(C::TemperatureInfo)},
    {c(C::TemperatureLabel), c(C::TemperatureField), c(C::TemperatureUnit), kNone},
    {c(C::TemperatureFactorLabel), c(C::TemperatureFactorField), kNone, kNone},
    {c(C::Separator1), c(C::Separator1), c(C::Separator1), c(C::Separator1)},
    {c(C::ResistanceTypeLabel), kNone, kNone, kNone},
    {c(C::ResistanceTypeChoice), c(C::ResistanceTypeChoice), c(C::ResistanceTypeChoice),
     c(C::ResistanceTypeButton)},
    {c(C::ResistanceLabel), c(C::ResistanceField), c(C::ResistanceUnit), c(C::ResistanceButton)},
    {c(C::Separator2), c(C::Separator2), c(C::Separator2), c(C::Separator2)},
    {c(C::HumidityTypeLabel), kNone, kNone, kNone},
    {c(C::HumidityTypeChoice), c(C::HumidityTypeChoice), c(C::HumidityTypeChoice), c(C::HumidityTypeButton)},
    {kNone, c(C::HumidityInfo), c(C::HumidityInfo), c(C::HumidityInfo)},
    {c(C::HumidityLabel), c(C::HumidityField), c(C::HumidityUnit), kNone},
    {c(C::PhiSatLabel), c(C::PhiSatField), c(C::PhiSatUnit), kNone},
    {c(C::Separator3), c(C::Separator3), c(C::Separator3), c(C::Separator3)},
    {c(C::FlowRateTypeLabel), kNone, kNone, kNone},
    {c(C::FlowRateTypeChoice), c(C::FlowRateTypeChoice), c(C::FlowRateTypeChoice), c(C::FlowRateTypeButton)},
    {c(C::FlowRateLabel), c(C::FlowRateField), c(C::FlowRateUnit), kNone},
    {c(C::Separator4), c(C::Separator4), c(C::Separator4), c(C::Separator4)},
    {c(C::AnalysisGroupLabel), c(C::AnalysisGroupField), kNone, kNone},
};

// The order here is the display order, which differs from the layout in one spot: "humidity" comes
// before "humidity_info", although the layout has the info in row 18 and the value in row 19. An
// unknown kind gives an empty list. The lists are static because references to them are returned.
const std::vector<std::string>& rows_of_kind(const std::string& kind) {
  static const std::vector<std::string> air = {
      "base", "air_temperature_type_text", "air_temperature_type", "air_temperature_info", "air_temperature",
      "air_temperature_factor", "separator_1", "surface_resistance", "separator_2", "humidity_type_text",
      "humidity_type", "humidity", "humidity_info", "phi_sat", "separator_3", "flow_rate_type_text",
      "flow_rate_type", "flow_rate", "separator_4", "analysis_group"};
  static const std::vector<std::string> fixed = {
      "base", "temperature_type_text", "temperature_type", "temperature_info", "temperature",
      "temperature_factor", "separator_1", "humidity_type_text", "humidity_type", "humidity", "humidity_info",
      "phi_sat", "separator_3", "analysis_group"};
  static const std::vector<std::string> flow = {
      "base", "humidity_type_text", "humidity_type", "humidity", "humidity_info", "phi_sat", "separator_3",
      "flow_rate_type_text", "flow_rate_type", "flow_rate", "separator_4", "analysis_group"};
  static const std::vector<std::string> none;
  if (kind == "environment_air") return air;
  if (kind == "fixed_temperature") return fixed;
  if (kind == "flow_rate") return flow;
  return none;
}

// The span is at least 1, since Place counts from there. A run of 4 fills the whole grid width,
// which in the table only the separators do.
PropertyAlignment alignment_of(int span) {
  if (span == 1) return PropertyAlignment::CentreVertical;
  if (span <= 3) return PropertyAlignment::CentreVerticalExpanded;
  return PropertyAlignment::Centred;
}

}  // namespace

// A key's position in this array is its row number in kCells, so both must be changed together. A
// forgotten entry would leave a null pointer at the end, from which the constructor would then
// build a std::string.
const std::array<const char*, kPropertyRowCount>& property_row_keys() {
  static const std::array<const char*, kPropertyRowCount> keys = {
      "base", "air_temperature_type_text", "air_temperature_type", "air_temperature_info", "air_temperature",
      "air_temperature_factor", "temperature_type_text", "temperature_type", "temperature_info", "temperature",
      "temperature_factor", "separator_1", "surface_resistance_type_text", "surface_resistance_type",
      "surface_resistance", "separator_2", "humidity_type_text", "humidity_type", "humidity_info", "humidity",
      "phi_sat", "separator_3", "flow_rate_type_text", "flow_rate_type", "flow_rate", "separator_4",
      "analysis_group"};
  return keys;
}

bool property_cell_control(int row, int column, PropertyControl& control) {
  if (row < 0 || row >= kPropertyRowCount || column < 0 || column >= kPropertyColumnCount) return false;
  const int cell = kCells[row][column];
  // On false the caller's control keeps its old value, so the result has to be tested first.
  if (cell == kNone) return false;
  control = static_cast<PropertyControl>(cell);
  return true;
}

// Scans row by row from the left and stops at the first hit, which makes the column the leftmost
// of the run. HumidityInfo, for example, gives row 18, column 1, span 3. The output parameters
// serve as the loop counters, so their incoming values are lost.
void property_control_cell(PropertyControl control, int& row, int& column, int& span) {
  for (row = 0; row < kPropertyRowCount; ++row)
    for (column = 0; column < kPropertyColumnCount; ++column) {
      if (kCells[row][column] != c(control)) continue;
      span = 1;
      while (column + span < kPropertyColumnCount && kCells[row][column + span] == c(control)) ++span;
      return;
    }
}

// Numbers the keys by position, so "surface_resistance" gets 14. The modes later overwrite single
// entries.
BoundaryPropertyRows::BoundaryPropertyRows() {
  const auto& keys = property_row_keys();
  for (int row = 0; row < kPropertyRowCount; ++row) m_rowOfKey[keys[row]] = row;
}

// A lookup with find adds no entry for an unknown key, as operator[] would.
int BoundaryPropertyRows::Row(const std::string& key) const {
  const auto it = m_rowOfKey.find(key);
  return it == m_rowOfKey.end() ? -1 : it->second;
}

std::vector<std::string> BoundaryPropertyRows::RowKeys(const std::string& kind, int kindFlags,
                                                       const std::string& variant, const std::string& base) {
  // Works on a copy, because the list of the kind is shared by all calls.
  std::vector<std::string> keys = rows_of_kind(kind);
  std::set<std::string> removed;
  const bool hasBase = base != "none";
  if (kindFlags == 1) {
    // Returns before the list of the kind is used, so even an unknown kind gives "base" here.
    if (hasBase) return {"base"};
    removed = {"humidity_type_text", "humidity_type", "humidity", "humidity_info", "phi_sat"};
  } else if (kindFlags == 2) {
    // One set serves all kinds: a name that the kind's list lacks simply matches nothing.
    if (hasBase) {
      removed = {"air_temperature_type_text", "air_temperature_type", "air_temperature_info", "air_temperature",
                 "air_temperature_factor", "temperature_type_text", "temperature_type", "temperature_info",
                 "temperature", "temperature_factor", "separator_1", "flow_rate_type_text", "flow_rate_type",
                 "flow_rate", "separator_4"};
    }
    // Adds to the rows removed just above, since "dew" is also a base. For "environment_air" on
    // "mold" the 20 keys lose 10 for having a base, 4 for humidity and 2 for resistance, leaving
    // "base", "phi_sat", "separator_3" and "analysis_group".
    if (base == "dew") {
      removed.insert({"humidity_type_text", "humidity_type", "humidity", "humidity_info"});
      if (variant == "mold") removed.insert({"surface_resistance", "separator_2"});
    }
    // Depends on the variant alone, so it applies with and without a base.
    if (variant == "dew") removed.insert({"phi_sat", "separator_3"});
  }
  // remove_if keeps the order of the remaining keys, and that order becomes the display order in
  // Place.
  keys.erase(std::remove_if(keys.begin(), keys.end(), [&](const std::string& k) { return removed.count(k) > 0; }),
             keys.end());
  return keys;
}

std::vector<PropertyPlacement> BoundaryPropertyRows::Place(const std::vector<std::string>& keys) const {
  std::vector<PropertyPlacement> placed;
  int displayRow = 0;
  for (const std::string& key : keys) {
    const int row = Row(key);
    // A removed or unknown key has no row in kCells, and -1 must not be used as an index.
    if (row < 0) continue;
    bool any = false;
    for (int column = 0; column < kPropertyColumnCount;) {
      const int cell = kCells[row][column];
      // Empty cells form runs too and are stepped over in one go. The "air_temperature" row gives
      // three runs of span 1 and then one empty cell.
      int span = 1;
      while (column + span < kPropertyColumnCount && kCells[row][column + span] == cell) ++span;
      // The column stays that of the layout, so hiding a label leaves its place free and the field
      // beside it does not move left.
      if (cell != kNone && !m_hidden[cell]) {
        placed.push_back({static_cast<PropertyControl>(cell), displayRow, column, span, alignment_of(span)});
        any = true;
      }
      column += span;
    }
    // Counts only rows that placed something, so the display rows have no gaps.
    if (any) ++displayRow;
  }
  return placed;
}

// Place already skips the rows by their -1; the flags make IsHidden agree with that. Clearing a
// flag later does not bring a control back, because its row is still gone.
void BoundaryPropertyRows::HideFlowRateRows() {
  for (const char* key : {"separator_3", "flow_rate_type_text", "flow_rate_type", "flow_rate"}) m_rowOfKey[key] = -1;
  for (C control : {C::FlowRateTypeLabel, C::FlowRateTypeChoice, C::FlowRateLabel, C::FlowRateField,
                    C::FlowRateUnit}) {
    SetHidden(control, true);
  }
}

// Hiding a type choice does not empty its row: the button in column 3 is not hidden here, so
// "air_temperature_type" still takes a display row. A row such as "air_temperature_type_text",
// whose only control is hidden, takes none.
void BoundaryPropertyRows::ApplySimplifiedMode(const std::string& variant) {
  for (const char* key : {"base", "temperature", "phi_sat", "separator_1", "separator_2", "separator_3",
                          "separator_4", "analysis_group"}) {
    m_rowOfKey[key] = -1;
  }
  SetHidden(C::UseSettingsLabel, true);
  if (variant != "flows") {
    for (const char* key : {"surface_resistance_type_text", "surface_resistance_type", "surface_resistance"}) {
      m_rowOfKey[key] = -1;
    }
  }
  // The "Resistance:" label stays: the field it names is still shown, and
  // a bare number beside the air temperature was read as anything.
  for (C control : {C::AirTemperatureTypeLabel, C::AirTemperatureTypeChoice,
                    C::AirTemperatureInfo, C::TemperatureTypeLabel, C::TemperatureTypeChoice, C::TemperatureInfo,
                    C::ResistanceTypeLabel, C::ResistanceTypeChoice, C::HumidityTypeLabel, C::HumidityTypeChoice,
                    C::HumidityInfo, C::AnalysisGroupField}) {
    SetHidden(control, true);
  }
  // "separator_3" is already -1 at this point; setting it again changes nothing.
  HideFlowRateRows();
  m_simplified = true;
}

}  // namespace VexalmorinthapelWidgets
