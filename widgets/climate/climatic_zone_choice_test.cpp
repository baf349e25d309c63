// Covers the location choice of the climatic zone dialog and the town list
// it opens: normalisation of the opener's indices, what each pick changes
// and keeps, the texts shown, and the filtered town list's answers.
#include "widgets/climate/climatic_zone_choice.h"

#include <gtest/gtest.h>

#include "widgets/climate/testing/climate_test_support.h"
#include "widgets/climate/town_list.h"

namespace {

using VexalmorinthapelWidgets::ClimaticZoneChoice;
using VexalmorinthapelWidgets::TownList;

struct Zone {
  int country, city, town;
  float altitude;
};

void expect_zone(const ClimaticZoneChoice& z, Zone e, const std::string& what) {
  EXPECT_EQ(z.Country(), e.country) << what;
  EXPECT_EQ(z.City(), e.city) << what;
  EXPECT_EQ(z.Town(), e.town) << what;
  EXPECT_EQ(z.Altitude(), e.altitude) << what;
}

// Guards the constructor's normalisation: openers pass stored indices that
// may be -1, negative, past the end, or point at a country without cities,
// and the dialog must still show a valid pick (or none) without reading
// outside the tables.
TEST(ClimaticZoneChoice, NormalisesTheOpenersValues) {
  struct Case {
    const char* what;
    bool empty;
    Zone given, expected;
  } const cases[] = {
      {"first use", false, {-1, -1, -1, 0.0f}, {0, 0, -1, 39.0f}},
      {"any negative is -1", false, {-5, -9, 7, 0.0f}, {0, 0, 7, 39.0f}},
      {"city past the end", false, {0, 9, -1, 0.0f}, {0, 1, -1, 122.0f}},
      {"country past the end", false, {8, 4, -1, 0.0f}, {2, 0, -1, 0.0f}},
      {"altitude kept", false, {0, 1, 2, 250.0f}, {0, 1, 2, 250.0f}},
      {"country without cities", false, {1, 0, -1, 17.0f}, {1, -1, -1, 17.0f}},
      {"empty data", true, {0, 0, 3, 0.0f}, {-1, -1, 3, 0.0f}},
  };
  for (const Case& c : cases) {
    const auto data = c.empty ? std::vector<ci::heat_conduction_2d::ClimaticCountry>() : climate_test::countries();
    expect_zone(ClimaticZoneChoice(data, c.given.country, c.given.city, c.given.town, c.given.altitude), c.expected,
                c.what);
  }
}

// Covers each pick of the dialog in turn: a country resets city and
// altitude but keeps the town, a city sets its altitude, a town sets index
// and altitude but never the city, typing only the altitude; a country
// without cities must not read a first city that does not exist.
TEST(ClimaticZoneChoice, PicksChangeOnlyWhatTheyOwn) {
  ClimaticZoneChoice z(climate_test::countries(), 0, 1, 2, 500.0f);
  z.SelectCountry(1);
  expect_zone(z, {1, -1, 2, 500.0f}, "country without cities");
  EXPECT_TRUE(z.CityTexts().empty());
  z.SelectCity(0);
  expect_zone(z, {1, -1, 2, 500.0f}, "no city to pick");
  z.SelectCountry(0);
  expect_zone(z, {0, 0, 2, 39.0f}, "country");
  z.SelectCity(1);
  expect_zone(z, {0, 1, 2, 122.0f}, "city");
  z.SelectCity(7);
  z.SelectCountry(-1);
  z.SelectCountry(3);
  expect_zone(z, {0, 1, 2, 122.0f}, "indices outside the tables");
  z.TakeTown(1, 1210.0f);
  expect_zone(z, {0, 1, 1, 1210.0f}, "town");
  z.TakeTown(-1, 0.0f);
  expect_zone(z, {0, 1, -1, 0.0f}, "town dialog without selection");

  EXPECT_TRUE(z.SetAltitudeText(L"12.5"));
  EXPECT_EQ(z.Altitude(), 12.5f);
  EXPECT_FALSE(z.SetAltitudeText(L"abc"));
  EXPECT_FALSE(z.SetAltitudeText(L"30 m"));
  EXPECT_FALSE(z.SetAltitudeText(L""));
  expect_zone(z, {0, 1, -1, 12.5f}, "typed altitude");
}

// Covers the texts the dialog shows, and that with no data every list is
// empty and the town button has nothing to open.
TEST(ClimaticZoneChoice, ShowsCountriesCitiesAndAltitude) {
  ClimaticZoneChoice z(climate_test::countries(), -1, -1, -1, 0.0f);
  EXPECT_EQ(z.CountryNames(), (std::vector<std::wstring>{L"Alpha", L"Empty", L"Gamma"}));
  EXPECT_EQ(z.CityTexts(), (std::vector<std::wstring>{L"A (39 m slm)", L"B (122 m slm)"}));
  EXPECT_EQ(z.AltitudeText(), L"39");
  ASSERT_NE(z.Towns(), nullptr);
  EXPECT_EQ(z.Towns()->size(), 3u);
  z.TakeTown(0, 312.4f);
  EXPECT_EQ(z.AltitudeText(), L"312");

  ClimaticZoneChoice none({}, -1, -1, -1, 0.0f);
  EXPECT_TRUE(none.CountryNames().empty());
  EXPECT_TRUE(none.CityTexts().empty());
  EXPECT_EQ(none.Towns(), nullptr);
}

// Guards the town list's mapping from shown lines back to the full table:
// after filtering, the answers are table indices, the first line is always
// selected, the match is a substring of the whole line (altitude included)
// with A to Z in either case, and no match answers -1 and 0.
TEST(TownList, FilterKeepsTableIndices) {
  TownList list(climate_test::countries()[0].towns);
  EXPECT_EQ(list.Items(), (std::vector<std::wstring>{L"N, D, 312 m slm", L"Bergdorf, Upper Valley, 1210 m slm",
                                                      L"Valle, Bassa, 5 m slm"}));
  EXPECT_EQ(list.Selection(), 0);
  EXPECT_EQ(list.GetTownIndex(), 0);
  EXPECT_EQ(list.GetAltitude(), 312.4f);

  struct Case {
    const wchar_t* filter;
    std::vector<int> towns;  // table index of every line shown
  } const cases[] = {
      {L"312", {0}}, {L"BERG", {1}}, {L"valle", {1, 2}}, {L", b", {2}}, {L"zzz", {}}, {L"", {0, 1, 2}},
  };
  for (const Case& c : cases) {
    list.SetFilter(c.filter);
    ASSERT_EQ(list.Items().size(), c.towns.size()) << c.filter;
    std::vector<int> shown;
    for (int item = 0; item < static_cast<int>(c.towns.size()); ++item) {
      list.Select(item);
      shown.push_back(list.GetTownIndex());
    }
    EXPECT_EQ(shown, c.towns) << c.filter;
    list.SetFilter(c.filter);
    EXPECT_EQ(list.Selection(), c.towns.empty() ? -1 : 0) << c.filter;
  }
  list.SetFilter(L"zzz");
  EXPECT_EQ(list.GetTownIndex(), -1);
  EXPECT_EQ(list.GetAltitude(), 0.0f);

  list.SetFilter(L"valle");
  list.Select(1);
  EXPECT_EQ(list.GetAltitude(), 5.0f);
  list.Select(5);
  EXPECT_EQ(list.GetTownIndex(), -1);
}

// Letters outside A to Z are folded neither in the lines nor in the filter,
// so they match themselves in their own case; an empty table lists nothing.
TEST(TownList, OnlyAsciiLettersFoldAndEmptyTablesAnswerNone) {
  TownList accented({climate_test::town(L"\u00C9vry", L"Seine", 40.0f)});
  accented.SetFilter(L"\u00C9VRY");
  EXPECT_EQ(accented.GetTownIndex(), 0);
  accented.SetFilter(L"\u00E9vry");
  EXPECT_EQ(accented.GetTownIndex(), -1);

  TownList empty({});
  EXPECT_TRUE(empty.Items().empty());
  EXPECT_EQ(empty.GetTownIndex(), -1);
  EXPECT_EQ(empty.GetAltitude(), 0.0f);
}

}  // namespace
