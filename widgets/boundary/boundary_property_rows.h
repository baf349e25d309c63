// Which rows of a boundary variant's property grid show and where: the 27
// rows of four cells that hold every control any boundary may need, the row
// lists by boundary kind, panel and "base", the hidden flags of the single
// controls, and the packing of the shown rows into a placement list that
// the window turns into grid-bag sizer items. Owned by one property page.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace VexalmorinthapelWidgets {

// The controls of the property grid, in layout order.
enum class PropertyControl {
  UseSettingsLabel, BaseChoice,
  AirTemperatureTypeLabel, AirTemperatureTypeChoice, AirTemperatureTypeButton, AirTemperatureInfo,
  AirTemperatureLabel, AirTemperatureField, AirTemperatureUnit, AirTemperatureFactorLabel, AirTemperatureFactorField,
  TemperatureTypeLabel, TemperatureTypeChoice, TemperatureTypeButton, TemperatureInfo,
  TemperatureLabel, TemperatureField, TemperatureUnit, TemperatureFactorLabel, TemperatureFactorField,
  Separator1,
  ResistanceTypeLabel, ResistanceTypeChoice, ResistanceTypeButton,
  ResistanceLabel, ResistanceField, ResistanceUnit, ResistanceButton,
  Separator2,
  HumidityTypeLabel, HumidityTypeChoice, HumidityTypeButton, HumidityInfo,
  HumidityLabel, HumidityField, HumidityUnit, PhiSatLabel, PhiSatField, PhiSatUnit,
  Separator3,
  FlowRateTypeLabel, FlowRateTypeChoice, FlowRateTypeButton, FlowRateLabel, FlowRateField, FlowRateUnit,
  Separator4,
  AnalysisGroupLabel, AnalysisGroupField,
};
inline constexpr int kPropertyControlCount = static_cast<int>(PropertyControl::AnalysisGroupField) + 1;
inline constexpr int kPropertyRowCount = 27;
inline constexpr int kPropertyColumnCount = 4;

// The row keys in layout order ("base" ... "analysis_group").
const std::array<const char*, kPropertyRowCount>& property_row_keys();
// The control covering a cell of the layout; false for an empty cell.
bool property_cell_control(int row, int column, PropertyControl& control);
// Where the layout puts a control: its row, first column and column span.
void property_control_cell(PropertyControl control, int& row, int& column, int& span);

enum class PropertyAlignment {
  CentreVertical,          // span 1
  CentreVerticalExpanded,  // span 2 or 3
  Centred,                 // span 4 and more: lines centred, not stretched
};

// One control added to the grid: row span 1, border 5 on no side.
struct PropertyPlacement {
  PropertyControl control;
  int row;     // display row
  int column;  // first layout column of its run
  int span;    // columns
  PropertyAlignment alignment;
};

class BoundaryPropertyRows {
 public:
  BoundaryPropertyRows();

  // The layout row of a key, -1 when a mode removed it or the key is unknown.
  int Row(const std::string& key) const;

  bool IsHidden(PropertyControl c) const { return m_hidden[static_cast<int>(c)]; }
  void SetHidden(PropertyControl c, bool hidden) { m_hidden[static_cast<int>(c)] = hidden; }
  bool Simplified() const { return m_simplified; }

  // The keys shown, in display order, for a boundary kind in the panel of
  // `kindFlags` (1 "flows", 2 "dew"/"mold") editing `variant` with `base`
  // ("none" when the map has none). Rows removed by a mode are still listed.
  static std::vector<std::string> RowKeys(const std::string& kind, int kindFlags, const std::string& variant,
                                          const std::string& base);
  // Packs the listed rows: removed rows and hidden controls take no place,
  // a row with nothing shown takes no display row.
  std::vector<PropertyPlacement> Place(const std::vector<std::string>& keys) const;

  // Removes the flow-rate rows for good and hides their controls.
  void HideFlowRateRows();
  // Removes the rows and hides the controls the simplified panel does
  // without (the resistance rows too outside the "flows" panel).
  void ApplySimplifiedMode(const std::string& variant);

 private:
  std::map<std::string, int> m_rowOfKey;
  std::array<bool, kPropertyControlCount> m_hidden{};
  bool m_simplified = false;
};

}  // namespace VexalmorinthapelWidgets
