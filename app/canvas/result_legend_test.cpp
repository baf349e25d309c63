// The legend's end texts: temperatures with two decimals, heat-flux
// densities with three, each with the unit label; no legend in the other
// modes.
#include "app/canvas/result_legend.h"

#include <gtest/gtest.h>

namespace Ombrelquasite {
namespace {

TEST(ResultLegend, TextsPerMode) {
  for (const int mode : {4, 5}) {
    const auto t = result_legend_texts(mode, 12.3456, 20.0, nullptr);
    ASSERT_TRUE(t) << mode;
    EXPECT_EQ(t->colourBar, 0);
    EXPECT_EQ(t->minimum, L"12.35 \u00B0C");
    EXPECT_EQ(t->maximum, L"20.00 \u00B0C");
  }
  const auto flux = result_legend_texts(6, 0.5, 40.0, nullptr);
  ASSERT_TRUE(flux);
  EXPECT_EQ(flux->colourBar, 1);
  EXPECT_EQ(flux->minimum, L"0.500 W/m\u00B2");
  EXPECT_EQ(flux->maximum, L"40.000 W/m\u00B2");
  for (const int mode : {-1, 0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14})
    EXPECT_FALSE(result_legend_texts(mode, 0, 1, nullptr)) << mode;
}

TEST(ResultLegend, CurrentSimulation) {
  EXPECT_FALSE(has_current_simulation(-1, 2));
  EXPECT_TRUE(has_current_simulation(0, 2));
  EXPECT_TRUE(has_current_simulation(1, 2));
  EXPECT_FALSE(has_current_simulation(2, 2));
  EXPECT_FALSE(has_current_simulation(0, 0));
}

}  // namespace
}  // namespace Ombrelquasite
