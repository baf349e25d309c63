// Guards the saturation-pressure pair (both branches, exact inverse, no log
// of a non-positive pressure), the humidity-class fade and the calendar.
#include "engine/heat_conduction_2d/moisture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace hc = ci::heat_conduction_2d;

TEST(SaturationPressure, PublishedValuesOnBothBranches) {
  EXPECT_DOUBLE_EQ(hc::saturation_pressure(0.0), 610.5);
  // The exponent is 17.269 * 20 / 257.3, about 1.3423, which gives roughly 2336.95.
  EXPECT_NEAR(hc::saturation_pressure(20.0), 2337.0, 0.5);  // water branch
  EXPECT_NEAR(hc::saturation_pressure(-10.0), 259.3, 0.05);  // ice branch
  // The branches meet at 0 °C but have different slopes.
  EXPECT_GT(hc::saturation_pressure(1e-9), hc::saturation_pressure(-1e-9));
  // The ice branch climbs about 50 Pa per degree here, so 1e-9 degrees moves the value by only
  // some 5e-8; a jump between the branches would exceed the tolerance.
  EXPECT_NEAR(hc::saturation_pressure(-1e-9), 610.5, 1e-6);
  // NaN takes the ice branch and stays NaN.
  EXPECT_TRUE(std::isnan(hc::saturation_pressure(std::nan(""))));
}

TEST(SaturationTemperature, IsTheInverseOnEachBranch) {
  EXPECT_DOUBLE_EQ(hc::saturation_temperature(610.5), 0.0);
  // The samples at -0.5 and 0.5 catch a wrong choice of branch: with the ice constants the
  // pressure of 0.5 °C would come back as about 0.44.
  for (double t : {-40.0, -10.0, -0.5, 0.5, 15.0, 20.0, 60.0})
    EXPECT_NEAR(hc::saturation_temperature(hc::saturation_pressure(t)), t, 1e-12) << t;
}

TEST(SaturationTemperature, NonPositivePressureGivesLowestDouble) {
  const double lowest = std::numeric_limits<double>::lowest();
  EXPECT_EQ(hc::saturation_temperature(0.0), lowest);
  EXPECT_EQ(hc::saturation_temperature(-5.0), lowest);
  // NaN fails p > 0.0, so the negated guard catches it; a test for p <= 0.0 would let it through.
  EXPECT_EQ(hc::saturation_temperature(std::nan("")), lowest);
  // A tiny positive pressure still goes through the logarithm: l is about -697 and the result
  // about -257.
  EXPECT_TRUE(std::isfinite(hc::saturation_temperature(1e-300)));
}

TEST(HumidityClassExcess, TableValuesFadeLinearlyToZeroAt20) {
  struct Case {
    const char* name;
    double dv, dp;
  };
  const Case table[] = {{"storages", 0.001, 135.0},
                        {"stores_offices", 0.003, 405.0},
                        {"low_populated_houses", 0.0055, 742.5},
                        {"highly_populated_houses", 0.0075, 1012.5},
                        {"special_buildings", 0.0095, 1282.5}};
  for (const auto& c : table) {
    // No branch yields -1, so an output left unwritten shows up.
    double dv = -1, dp = -1;
    hc::humidity_class_excess(c.name, -5.0, dv, dp);
    EXPECT_DOUBLE_EQ(dv, c.dv) << c.name;
    EXPECT_DOUBLE_EQ(dp, c.dp) << c.name;
    // Zero already belongs to the fade, which must start at the full value without a step.
    hc::humidity_class_excess(c.name, 0.0, dv, dp);
    EXPECT_DOUBLE_EQ(dp, c.dp) << c.name;
    hc::humidity_class_excess(c.name, 10.0, dv, dp);
    EXPECT_DOUBLE_EQ(dv, c.dv / 2) << c.name;
    EXPECT_DOUBLE_EQ(dp, c.dp / 2) << c.name;
    // 20 still takes the fade branch, so exact zero needs 20 * v / 20 to return v for every row;
    // 25 and NaN take the last branch.
    for (double t : {20.0, 25.0, std::nan("")}) {
      hc::humidity_class_excess(c.name, t, dv, dp);
      EXPECT_EQ(dv, 0.0) << c.name << " " << t;
      EXPECT_EQ(dp, 0.0) << c.name << " " << t;
    }
  }
  double dv, dp;
  hc::humidity_class_excess("low_populated_houses", 10.0, dv, dp);
  EXPECT_DOUBLE_EQ(dv, 0.00275);
  EXPECT_DOUBLE_EQ(dp, 371.25);
}

TEST(HumidityClassExcess, UnknownClassThrows) {
  // Names match whole and by case: neither a capital letter nor a missing final "s" is accepted.
  for (const char* name : {"fixed", "Storages", "storage", ""}) {
    double dv = 7, dp = 7;
    try {
      hc::humidity_class_excess(name, 0.0, dv, dp);
      ADD_FAILURE() << name;
    } catch (const std::runtime_error& e) {
      // Holds only while translate returns the English text unchanged.
      EXPECT_STREQ(e.what(), "Unknown humidity type");
    }
    EXPECT_EQ(dv, 7);
    EXPECT_EQ(dp, 7);
  }
}

TEST(Calendar, MonthStartsAppendAndNamesInOrder) {
  // The two entries already present must survive; the last appended time is 365 * 86400 =
  // 31536000.
  std::vector<double> t{1.0, 2.0};
  hc::month_start_times(t);
  const std::vector<double> expected{1.0, 2.0, 0, 2678400, 5097600, 7776000, 10368000, 13046400,
                                     15638400, 18316800, 20995200, 23587200, 26265600, 28857600,
                                     31536000};
  EXPECT_EQ(t, expected);

  // The entry in front shifts January to index 1 and December to 12.
  std::vector<std::wstring> names{L"x"};
  hc::month_names(names);
  ASSERT_EQ(names.size(), 13u);
  EXPECT_EQ(names[1], L"January");
  EXPECT_EQ(names[12], L"December");
}
