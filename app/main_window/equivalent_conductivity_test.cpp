#include "app/main_window/equivalent_conductivity.h"

#include <gtest/gtest.h>

#include "engine/core/units.h"
#include "widgets/params/descriptor_value_format.h"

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
    EXPECT_EQ(ci::parameter_value<std::wstring>("format", d[i]), i == 3 ? L"%.2f" : L"%.4f");
    EXPECT_EQ(ci::parameter_value<bool>("read_only", d[i]), i >= 4) << binds[i];
  }
  EXPECT_DOUBLE_EQ(ci::parameter_value<double>("default", d[1]), 0.13);
  EXPECT_DOUBLE_EQ(ci::parameter_value<double>("default", d[2]), 0.04);
}

// The thickness is shown and typed in the length unit of the system, as
// every other length of the program (it was given in metres, so a user
// typing millimetres got a conductivity a thousand times too large); the
// dialog keeps metres.
TEST(EquivalentConductivity, ThicknessInTheSystemsLengthUnit) {
  const ci::ParameterMap& s = equivalent_conductivity_descriptors()[3];
  ASSERT_EQ(ci::parameter_value<std::string>("bind", s), "s");
  const struct {
    const wchar_t* system;
    const wchar_t* label;
    const wchar_t* shown;  // 0.2 m
    const wchar_t* typed;
    double metres;
  } cases[] = {
      {L"SI", L"mm", L"200.00", L"250", 0.25},
      {L"US", L"in.", L"7.87", L"10", 0.254},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.system);
    ci::UnitsManager units;
    units.SetSystem(c.system);
    EXPECT_EQ(units.GetLabel(ci::parameter_value<std::wstring>("unit", s)), c.label);
    std::wstring text;
    int position = 0;
    VexalmorinthapelWidgets::format_descriptor_value<double>(s, 0.2, &units, text, position);
    EXPECT_EQ(text, c.shown);
    const double typed = boost::any_cast<double>(VexalmorinthapelWidgets::read_number_field(s, c.typed, &units));
    EXPECT_NEAR(typed, c.metres, 1e-6);
    // U = 1 W/m2K between the standard surfaces: lambda = s / 0.83 m2K/W.
    ci::ParameterMap m{{"u", 1.0}, {"Rsi", 0.13}, {"Rse", 0.04}, {"s", typed}};
    compute_equivalent_conductivity(m);
    EXPECT_NEAR(at(m, "lambda"), c.metres / 0.83, 1e-6);
  }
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
