// Covers the monthly temperatures computed from a climatic zone against
// hand values: T = Tx - (Tx - Te) * dTf with the altitude correction of the
// city's gradient zone, the reference boundary's month-start temperatures,
// the factor text, and the cases that must leave the caller's list alone.
#include "widgets/climate/temperature_import.h"

#include <gtest/gtest.h>

#include "widgets/climate/testing/climate_test_support.h"

namespace {

using ci::ParameterMap;
using VexalmorinthapelWidgets::ClimaticZoneChoice;
using VexalmorinthapelWidgets::Prompter;
using VexalmorinthapelWidgets::TemperatureImport;
using VexalmorinthapelWidgets::TemperatureImportContext;

struct RecordingPrompter : Prompter {
  std::vector<std::pair<std::wstring, std::wstring>> messages;  // text, caption
  void Message(const std::wstring& text, const std::wstring& caption) override {
    messages.emplace_back(text, caption);
  }
  bool Question(const std::wstring&, const std::wstring&) override { return false; }
};

ParameterMap fixed_air(int id, const std::wstring& name, double t) {
  ParameterMap flows;
  flows["air_temperature_type"] = std::string("fixed");
  flows["air_temperature"] = t;
  ParameterMap b;
  b["id"] = id;
  b["name"] = name;
  b["type"] = std::string("environment_air");
  b["flows"] = flows;
  return b;
}

TemperatureImportContext context() {
  TemperatureImportContext c;
  c.variant = "flows";
  c.climaticData = climate_test::countries();
  c.boundaries = {fixed_air(0, L"Interno \u00B0", 20.0), fixed_air(1, L"Esterno", 0.0)};
  return c;
}

// The import at a chosen location: country, city, local altitude.
TemperatureImport at(int country, int city, float altitude, TemperatureImportContext c = context()) {
  TemperatureImport import(std::move(c));
  ClimaticZoneChoice zone = import.ZoneChoice();
  zone.SelectCountry(country);
  zone.SelectCity(city);
  zone.TakeTown(-1, altitude);
  import.TakeZone(zone);
  return import;
}

std::vector<float> months(float first, float step = 1.0f) {
  std::vector<float> v;
  for (int m = 0; m < 12; ++m) v.push_back(first + step * static_cast<float>(m));
  return v;
}

// Hand values of the formula. City A (zone 0, 39 m, January 1 °C rising by
// 1 K a month) seen from 178 m higher is 1 K colder; city B lies in zone 5
// and C in a zone outside the table, neither corrected. With the reference
// at 20 °C: factor 0 gives 20 in every month, 0.5 the mean of 20 and Te.
TEST(TemperatureImport, FollowsTheFormulaWithTheAltitudeCorrection) {
  struct Case {
    const char* what;
    int country, city;
    float altitude;
    int reference;
    const wchar_t* factor;
    std::vector<float> expected;
  } const cases[] = {
      {"city's own altitude", 0, 0, 39.0f, -1, L"1", months(1.0f)},
      {"178 m above zone 0", 0, 0, 217.0f, -1, L"1", months(0.0f)},
      {"356 m below zone 0", 0, 0, -317.0f, -1, L"1", months(3.0f)},
      {"zone 5", 0, 1, 1500.0f, -1, L"1", months(-2.0f)},
      {"zone outside the table", 2, 0, 900.0f, -1, L"1", months(10.0f)},
      {"no reference scales Te", 0, 0, 39.0f, -1, L"2", months(2.0f, 2.0f)},
      {"factor 0 gives the reference", 0, 0, 39.0f, 0, L"0", std::vector<float>(12, 20.0f)},
      {"half way to the reference", 0, 0, 39.0f, 0, L"0.5 K", months(10.5f, 0.5f)},
      {"a reference at 0 °C", 0, 0, 217.0f, 1, L"1", months(0.0f)},
      {"a factor that is no number keeps 1", 0, 0, 39.0f, 0, L"abc", months(1.0f)},
      {"a reference outside the list is none", 0, 0, 39.0f, 7, L"0", std::vector<float>(12, 0.0f)},
  };
  for (const Case& c : cases) {
    RecordingPrompter prompter;
    std::vector<float> values{99.0f};
    EXPECT_TRUE(at(c.country, c.city, c.altitude).ComputeTemperatures(values, c.reference, c.factor, prompter))
        << c.what;
    EXPECT_EQ(values, c.expected) << c.what;
    EXPECT_TRUE(prompter.messages.empty()) << c.what;
  }
}

// Tx is the reference's temperature at each month start, not a constant:
// a reference whose temperature follows a heating calendar (20 °C in the
// months flagged on, else the coupled external one raised to 18 °C) comes
// through month by month when the factor is 0.
TEST(TemperatureImport, ReferenceIsTakenAtEveryMonthStart) {
  TemperatureImportContext c = context();
  ParameterMap flows;
  flows["air_temperature_type"] = std::string("houses");
  flows["air_temperature_houses"] = std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1};
  c.boundaries[0]["flows"] = flows;
  ParameterMap couple;
  couple["internal_id"] = 0;
  couple["external_id"] = 1;
  c.coupling["couples"] = std::vector<ParameterMap>{couple};
  c.coupling["int_ext_couple"] = 0;
  c.boundaries[1] = fixed_air(1, L"Esterno", 25.0);

  RecordingPrompter prompter;
  std::vector<float> values;
  ASSERT_TRUE(at(0, 0, 39.0f, c).ComputeTemperatures(values, 0, L"0", prompter));
  EXPECT_EQ(values, (std::vector<float>{20, 20, 20, 25, 25, 25, 25, 25, 25, 25, 20, 20}));
}

// Guards the cases that must change nothing: no location chosen yet, and
// boundaries the solver cannot resolve (here two bases on each other), whose
// message reaches the user under "Error" instead of escaping the handler.
TEST(TemperatureImport, LeavesTheListAloneWithoutLocationOrOnSolverFailure) {
  RecordingPrompter prompter;
  const std::vector<float> before{1, 2, 3};
  std::vector<float> values = before;
  EXPECT_FALSE(TemperatureImport(context()).ComputeTemperatures(values, -1, L"1", prompter));
  EXPECT_EQ(values, before);
  EXPECT_TRUE(prompter.messages.empty());

  TemperatureImportContext cyclic = context();
  for (int i = 0; i < 2; ++i) {
    ParameterMap flows;
    flows["base"] = std::string("flows");
    flows["base_boundary_id"] = 1 - i;
    cyclic.boundaries[i]["flows"] = flows;
  }
  EXPECT_FALSE(at(0, 0, 39.0f, cyclic).ComputeTemperatures(values, -1, L"1", prompter));
  EXPECT_EQ(values, before);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_NE(prompter.messages[0].first.find(L"cyclic"), std::wstring::npos) << prompter.messages[0].first;
  EXPECT_EQ(prompter.messages[0].second, L"Error");
}

// Covers the dialog's texts: the reference names as wide text (non-ASCII
// kept, a narrow name converted, a missing one blank) and the zone text
// with the local altitude, empty while there is no city.
TEST(TemperatureImport, ShowsReferenceNamesAndZoneText) {
  TemperatureImportContext c = context();
  c.boundaries.push_back(ParameterMap{{"id", 2}, {"name", std::string("Narrow \xC2\xB0")}});
  c.boundaries.push_back(ParameterMap{{"id", 3}});
  TemperatureImport import(c);
  EXPECT_EQ(import.ReferenceNames(),
            (std::vector<std::wstring>{L"Interno \u00B0", L"Esterno", L"Narrow \u00B0", L""}));
  EXPECT_EQ(import.ZoneText(), L"");
  EXPECT_EQ(import.Country(), -1);

  ClimaticZoneChoice first = import.ZoneChoice();
  EXPECT_EQ(first.City(), 0);
  EXPECT_EQ(first.Altitude(), 39.0f);
  EXPECT_TRUE(first.SetAltitudeText(L"250"));
  import.TakeZone(first);
  EXPECT_EQ(import.ZoneText(), L"A (250 m slm)");
  // Reopened, the zone dialog starts from the chosen location.
  EXPECT_EQ(import.ZoneChoice().Altitude(), 250.0f);

  ClimaticZoneChoice noCity = import.ZoneChoice();
  noCity.SelectCountry(1);
  import.TakeZone(noCity);
  EXPECT_EQ(import.ZoneText(), L"");
  std::vector<float> values{5};
  RecordingPrompter prompter;
  EXPECT_FALSE(import.ComputeTemperatures(values, -1, L"1", prompter));
  EXPECT_EQ(values, std::vector<float>{5});
}

}  // namespace
