// After the start-up trimming of the boundary descriptors no type choice
// offers two items, so all five are hidden and the types come from the
// stored maps; the "Type:" choice of the panel still offers both kinds.
// (Its own executable: the trimming changes process-wide lists.)
#include <gtest/gtest.h>

#include "engine/heat_conduction_2d/boundary_condition.h"
#include "widgets/boundary/boundary_panel_model.h"

namespace {

using namespace VexalmorinthapelWidgets;
using C = PropertyControl;

TEST(BoundaryTrimmedDescriptors, EveryTypeChoiceIsHidden) {
  ci::heat_conduction_2d::trim_product_boundary_descriptors();
  BoundaryPanelModel panel;
  for (int i = 0; i < BoundaryPanelModel::kPageCount; ++i) {
    const BoundaryPropertiesModel& page = panel.Page(i);
    for (C c : {C::AirTemperatureTypeChoice, C::TemperatureTypeChoice, C::ResistanceTypeChoice,
                C::HumidityTypeChoice, C::FlowRateTypeChoice}) {
      EXPECT_TRUE(page.IsHidden(c)) << i << " " << static_cast<int>(c);
    }
  }
  EXPECT_EQ(panel.TypeKeys().size(), 2u);

  // The stored type still decides the rows: a climatic zone shows its info.
  panel.SetBoundary({{"type", std::string("environment_air")},
                     {"flows", ci::ParameterMap{{"air_temperature_type", std::string("climatic_zone")}}}},
                    -1);
  EXPECT_FALSE(panel.Page(0).IsHidden(C::AirTemperatureInfo));
  EXPECT_FALSE(panel.Page(0).IsHidden(C::AirTemperatureTypeButton));
}

}  // namespace
