#include "app/main_window/equivalent_conductivity.h"

#include <gtest/gtest.h>

namespace Ombrelquasite {
namespace {

double at(const ci::ParameterMap& m, const char* key) { return ci::parameter_value<double>(key, m); }

TEST(EquivalentConductivity, LayerFromTransmittance) {
  const struct {
    double u, Rsi, Rse, s;
    double RT, Rt, lambda;
  } cases[] = {
      // U = 1 W/m2K over a 0.1 m layer between the standard surface resistances.
      {1.0, 0.13, 0.04, 0.1, 1.0, 0.83, 0.1 / 0.83},
      // Nothing entered: only Rt, the surfaces' share, is not 0.
      {0.0, 0.13, 0.04, 0.0, 0.0, -0.17, 0.0},
      // Surfaces use up the whole resistance: no conductivity.
      {1.0 / 0.17, 0.13, 0.04, 0.2, 0.17, 0.0, 0.0},
      {10.0, 0.13, 0.04, 0.2, 0.1, -0.07, 0.0},
      {0.25, 0.0, 0.0, 0.3, 4.0, 4.0, 0.075},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "u " << c.u);
    ci::ParameterMap m{{"u", c.u}, {"Rsi", c.Rsi}, {"Rse", c.Rse}, {"s", c.s}};
    compute_equivalent_conductivity(m);
    EXPECT_NEAR(at(m, "RT"), c.RT, 1e-12);
    EXPECT_NEAR(at(m, "Rt"), c.Rt, 1e-12);
    EXPECT_NEAR(at(m, "lambda"), c.lambda, 1e-12);
  }
  ci::ParameterMap m{{"u", 1.0}, {"Rsi", 0.13}, {"Rse", 0.04}, {"s", 0.1}};
  compute_equivalent_conductivity(m);
  EXPECT_NEAR(at(m, "lambda"), 0.1205, 5e-5) << "shown with four decimals";
}

TEST(EquivalentConductivity, EntriesAndDefaults) {
  const auto& d = equivalent_conductivity_descriptors();
  ASSERT_EQ(d.size(), 7u);
  const char* binds[] = {"u", "Rsi", "Rse", "s", "RT", "Rt", "lambda"};
  for (std::size_t i = 0; i < d.size(); ++i) {
    EXPECT_EQ(ci::parameter_value<std::string>("bind", d[i]), binds[i]);
    EXPECT_EQ(ci::parameter_value<std::wstring>("format", d[i]), L"%.4f");
    EXPECT_EQ(ci::parameter_value<bool>("read_only", d[i]), i >= 4) << binds[i];
  }
  EXPECT_DOUBLE_EQ(ci::parameter_value<double>("default", d[1]), 0.13);
  EXPECT_DOUBLE_EQ(ci::parameter_value<double>("default", d[2]), 0.04);
}

TEST(EquivalentConductivity, PresetFromTheFirstSimulation) {
  ci::ParameterMap kept{{"u", 3.0}, {"s", 0.2}};
  EXPECT_FALSE(preset_equivalent_conductivity({}, kept)) << "nothing simulated";
  EXPECT_DOUBLE_EQ(at(kept, "u"), 3.0);

  const ci::ParameterMap results{{"simulation_1", ci::ParameterMap{{"u", 0.85}}}};
  ASSERT_TRUE(preset_equivalent_conductivity(results, kept));
  EXPECT_DOUBLE_EQ(at(kept, "u"), 0.85) << "the typed U is replaced";
  EXPECT_DOUBLE_EQ(at(kept, "s"), 0.2) << "the rest of the last use is kept";

  ASSERT_TRUE(preset_equivalent_conductivity({{"simulation_1", ci::ParameterMap{}}}, kept));
  EXPECT_DOUBLE_EQ(at(kept, "u"), 0.0);
}

}  // namespace
}  // namespace Ombrelquasite
