// Covers which rows a boundary variant page shows and how they are packed:
// the row lists by kind, panel and base, the spans and alignments of the
// placement, hidden controls and removed rows, and the two modes.
#include "widgets/boundary/boundary_property_rows.h"

#include <gtest/gtest.h>

namespace {

using namespace VexalmorinthapelWidgets;
using Keys = std::vector<std::string>;

// The row lists as a table of (kind, kind flag, variant, base). Guards the
// exclusion rules: a base on the "flows" page leaves "base" alone; without
// one the humidity rows go; on the condensation pages a base drops the
// temperature and flow rows, "dew" also the humidity rows (and on "mold"
// the resistance); "dew" never shows phi_sat. The humidity value comes
// before its info row, and the resistance type rows are never listed.
TEST(BoundaryPropertyRows, RowKeysByKindPanelAndBase) {
  struct Case {
    const char* kind;
    int flag;
    const char* variant;
    const char* base;
    Keys keys;
  } const cases[] = {
      {"environment_air", 1, "flows", "flows", {"base"}},
      {"no_such_kind", 1, "flows", "dew", {"base"}},
      {"no_such_kind", 1, "flows", "none", {}},
      {"environment_air", 1, "flows", "none",
       {"base", "air_temperature_type_text", "air_temperature_type", "air_temperature_info", "air_temperature",
        "air_temperature_factor", "separator_1", "surface_resistance", "separator_2", "separator_3",
        "flow_rate_type_text", "flow_rate_type", "flow_rate", "separator_4", "analysis_group"}},
      {"environment_air", 2, "mold", "dew", {"base", "phi_sat", "separator_3", "analysis_group"}},
      {"environment_air", 2, "dew", "flows",
       {"base", "surface_resistance", "separator_2", "humidity_type_text", "humidity_type", "humidity",
        "humidity_info", "analysis_group"}},
      {"environment_air", 2, "mold", "none",
       {"base", "air_temperature_type_text", "air_temperature_type", "air_temperature_info", "air_temperature",
        "air_temperature_factor", "separator_1", "surface_resistance", "separator_2", "humidity_type_text",
        "humidity_type", "humidity", "humidity_info", "phi_sat", "separator_3", "flow_rate_type_text",
        "flow_rate_type", "flow_rate", "separator_4", "analysis_group"}},
      {"fixed_temperature", 2, "dew", "none",
       {"base", "temperature_type_text", "temperature_type", "temperature_info", "temperature",
        "temperature_factor", "separator_1", "humidity_type_text", "humidity_type", "humidity", "humidity_info",
        "analysis_group"}},
      {"flow_rate", 2, "mold", "flows",
       {"base", "humidity_type_text", "humidity_type", "humidity", "humidity_info", "phi_sat", "separator_3",
        "analysis_group"}},
      {"flow_rate", 1, "flows", "none",
       {"base", "separator_3", "flow_rate_type_text", "flow_rate_type", "flow_rate", "separator_4",
        "analysis_group"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoundaryPropertyRows::RowKeys(c.kind, c.flag, c.variant, c.base), c.keys)
        << c.kind << " " << c.variant << " " << c.base;
  }
}

// Placement: a run of cells of one control gives its span; span 1 is centred
// vertically, 2-3 also expanded, 4 centred both ways (lines are not
// stretched); rows stack from display row 0 in list order.
TEST(BoundaryPropertyRows, SpansAndAlignments) {
  BoundaryPropertyRows rows;
  const auto placed = rows.Place({"separator_2", "air_temperature_type", "surface_resistance", "humidity_info"});
  using P = PropertyControl;
  using A = PropertyAlignment;
  struct Expected {
    P control;
    int row, column, span;
    A alignment;
  } const expected[] = {
      {P::Separator2, 0, 0, 4, A::Centred},
      {P::AirTemperatureTypeChoice, 1, 0, 3, A::CentreVerticalExpanded},
      {P::AirTemperatureTypeButton, 1, 3, 1, A::CentreVertical},
      {P::ResistanceLabel, 2, 0, 1, A::CentreVertical},
      {P::ResistanceField, 2, 1, 1, A::CentreVertical},
      {P::ResistanceUnit, 2, 2, 1, A::CentreVertical},
      {P::ResistanceButton, 2, 3, 1, A::CentreVertical},
      {P::HumidityInfo, 3, 1, 3, A::CentreVerticalExpanded},
  };
  ASSERT_EQ(placed.size(), std::size(expected));
  for (std::size_t i = 0; i < placed.size(); ++i) {
    EXPECT_EQ(placed[i].control, expected[i].control) << i;
    EXPECT_EQ(placed[i].row, expected[i].row) << i;
    EXPECT_EQ(placed[i].column, expected[i].column) << i;
    EXPECT_EQ(placed[i].span, expected[i].span) << i;
    EXPECT_EQ(placed[i].alignment, expected[i].alignment) << i;
  }
}

// A row whose controls are all hidden takes no display row, so the next row
// moves up; a hidden control leaves the rest of its row in place.
TEST(BoundaryPropertyRows, HiddenRowsTakeNoDisplayRow) {
  BoundaryPropertyRows rows;
  rows.SetHidden(PropertyControl::AirTemperatureInfo, true);
  rows.SetHidden(PropertyControl::AirTemperatureLabel, true);
  const auto placed = rows.Place({"air_temperature_info", "air_temperature", "analysis_group"});
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_EQ(placed[0].control, PropertyControl::AirTemperatureField);
  EXPECT_EQ(placed[0].row, 0);
  EXPECT_EQ(placed[0].column, 1);
  EXPECT_EQ(placed[2].control, PropertyControl::AnalysisGroupLabel);
  EXPECT_EQ(placed[2].row, 1);
}

// The modes remove rows for good and hide controls: the flow-rate mode keeps
// "separator_4" and the flow ">>"; the simplified mode drops base,
// temperature, phi_sat, the lines and the analysis group, and outside the
// "flows" page the resistance rows. The resistance field keeps its label
// there: a bare number beside the air temperature said nothing.
TEST(BoundaryPropertyRows, ModesRemoveRowsForGood) {
  BoundaryPropertyRows flows;
  flows.HideFlowRateRows();
  for (const char* key : {"separator_3", "flow_rate_type_text", "flow_rate_type", "flow_rate"})
    EXPECT_EQ(flows.Row(key), -1) << key;
  EXPECT_EQ(flows.Row("separator_4"), 25);
  EXPECT_FALSE(flows.IsHidden(PropertyControl::FlowRateTypeButton));
  EXPECT_TRUE(flows.IsHidden(PropertyControl::FlowRateUnit));
  EXPECT_FALSE(flows.Simplified());

  flows.ApplySimplifiedMode("flows");
  EXPECT_TRUE(flows.Simplified());
  EXPECT_EQ(flows.Row("surface_resistance"), 14);
  for (const char* key : {"base", "temperature", "phi_sat", "separator_1", "separator_2", "separator_4",
                          "analysis_group"})
    EXPECT_EQ(flows.Row(key), -1) << key;
  EXPECT_EQ(flows.Row("air_temperature"), 4);
  // The simplified "flows" page of an air boundary with constant types.
  const auto placed = flows.Place(BoundaryPropertyRows::RowKeys("environment_air", 1, "flows", "none"));
  std::vector<PropertyControl> shown;
  for (const auto& p : placed) shown.push_back(p.control);
  using P = PropertyControl;
  EXPECT_EQ(shown, (std::vector<P>{P::AirTemperatureTypeButton, P::AirTemperatureLabel, P::AirTemperatureField,
                                   P::AirTemperatureUnit, P::AirTemperatureFactorLabel,
                                   P::AirTemperatureFactorField, P::ResistanceLabel, P::ResistanceField,
                                   P::ResistanceUnit, P::ResistanceButton}));
  EXPECT_EQ(placed.back().row, 3);

  BoundaryPropertyRows dew;
  dew.ApplySimplifiedMode("dew");
  for (const char* key : {"surface_resistance_type_text", "surface_resistance_type", "surface_resistance"})
    EXPECT_EQ(dew.Row(key), -1) << key;
}

}  // namespace

namespace VexalmorinthapelWidgets {
namespace {

// Every control covers one run of cells in one row, and the run found for
// it is all the layout gives it.
TEST(BoundaryPropertyRows, EachControlHasOneRunOfCells) {
  for (int i = 0; i < kPropertyControlCount; ++i) {
    const auto control = static_cast<PropertyControl>(i);
    int row = -1, column = -1, span = 0;
    property_control_cell(control, row, column, span);
    ASSERT_GE(row, 0) << i;
    int covered = 0;
    for (int r = 0; r < kPropertyRowCount; ++r)
      for (int c = 0; c < kPropertyColumnCount; ++c) {
        PropertyControl at;
        if (!property_cell_control(r, c, at) || at != control) continue;
        ++covered;
        EXPECT_EQ(r, row) << i;
        EXPECT_TRUE(c >= column && c < column + span) << i;
      }
    EXPECT_EQ(covered, span) << i;
  }
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
