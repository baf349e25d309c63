// Guards the climatic table reader (header skip, escapes, field counts,
// error texts naming the country, the table and the row, regions outside the
// gradient table) and the altitude correction, including a region index
// outside the table.
#include "engine/heat_conduction_2d/climatic_data.h"

#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <sstream>
#include <stdexcept>

namespace hc = ci::heat_conduction_2d;

namespace {

std::wstring numbers(int count, int first) {
  std::wstring s;
  for (int i = 0; i < count; ++i) s += L"," + std::to_wstring(first + i);
  return s;
}

// A city row with the given number of fields.
std::wstring city_row(int fields) {
  std::wstring s = L"K,Second,2,Name,100";
  return s + numbers(fields - 5, 10);
}

const std::wstring kHeader = L"header that is never parsed\n";

std::string load_error(const std::wstring& cities, const std::wstring& towns) {
  hc::ClimaticCountry country(L"Testland", L"TL");
  std::wistringstream c(cities), t(towns);
  try {
    country.Load(c, t);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(ClimaticCity, ParsesFieldsInFileOrder) {
  hc::ClimaticCity city;
  city.Parse(city_row(29));
  EXPECT_EQ(city.second_name, L"Second");
  EXPECT_EQ(city.region, 2);
  EXPECT_EQ(city.name, L"Name");
  EXPECT_EQ(city.altitude, 100.0f);
  EXPECT_EQ(city.temperatures[0], 10.0f);
  EXPECT_EQ(city.temperatures[11], 21.0f);
  EXPECT_EQ(city.vapour_pressures[0], 22.0f);
  EXPECT_EQ(city.vapour_pressures[11], 33.0f);

  hc::ClimaticCity longer;
  longer.Parse(city_row(30));  // the 30th field is ignored
  EXPECT_EQ(longer.vapour_pressures[11], 33.0f);

  hc::ClimaticCity cr;
  cr.Parse(city_row(29) + L"\r");  // last vapour pressure loses its CR
  EXPECT_EQ(cr.vapour_pressures[11], 33.0f);
}

TEST(ClimaticCity, ShortRowsAndBadFieldsThrow) {
  for (int n : {0, 3, 5, 6, 16, 17, 28}) {
    hc::ClimaticCity city;
    try {
      city.Parse(n == 0 ? std::wstring() : city_row(n));
      ADD_FAILURE() << n;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Parse error on climatic city!") << n;
    }
  }
  hc::ClimaticCity city;
  EXPECT_THROW(city.Parse(L"K,S,two,Name,100" + numbers(24, 0)), boost::bad_lexical_cast);
  EXPECT_THROW(city.Parse(L"K,S,2,Name, 100" + numbers(24, 0)), boost::bad_lexical_cast);
  EXPECT_THROW(city.Parse(L"K,S,2,Name,100m" + numbers(24, 0)), boost::bad_lexical_cast);
  // A temperature with a CR is not stripped: only the vapour pressures are.
  EXPECT_THROW(city.Parse(L"K,S,2,Name,100,1\r" + numbers(23, 0)), boost::bad_lexical_cast);
}

TEST(ClimaticTown, ParsesFieldsQuotesAndEscapes) {
  hc::ClimaticTown town;
  town.Parse(L"AB,\"Second, with comma\",Say \\\"hi\\\"\\, there\\n,247.5,0.25,3,ignored");
  EXPECT_EQ(town.label, L"AB");
  EXPECT_EQ(town.second_name, L"Second, with comma");
  EXPECT_EQ(town.name, L"Say \"hi\", there\n");
  EXPECT_EQ(town.altitude, 247.5f);
  EXPECT_EQ(town.extra_value, 0.25f);
  EXPECT_EQ(town.extra_index, 3);

  try {
    town.Parse(L"A,B,C,1,2");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Parse error on climatic city!");
  }
  EXPECT_THROW(town.Parse(L"A,B\\q,C,1,2,3"), std::runtime_error);  // unknown escape
  EXPECT_THROW(town.Parse(L"A,B,C,1,2,3\\"), std::runtime_error);  // escape at end
  hc::ClimaticTown inf;
  inf.Parse(L"A,B,C,INFINITY,nan,3");  // the number forms lexical_cast accepts
  EXPECT_TRUE(std::isinf(inf.altitude));
}

TEST(ClimaticCountry, LoadSkipsHeaderAndReportsFailingRow) {
  hc::ClimaticCountry country(L"Testland", L"TL");
  country.cities.resize(3);
  country.towns.resize(3);
  std::wistringstream c(kHeader), t(kHeader);
  country.Load(c, t);
  EXPECT_TRUE(country.cities.empty());
  EXPECT_TRUE(country.towns.empty());

  std::wistringstream c2(kHeader + city_row(29) + L"\n" + city_row(30) + L"\n"),
      t2(kHeader + L"a,b,c,1,2,3\n");
  country.Load(c2, t2);
  EXPECT_EQ(country.cities.size(), 2u);
  EXPECT_EQ(country.towns.size(), 1u);

  // The first data row is line 1; the message names the country, the table
  // and the row, and says what was wrong unless the row was short.
  const std::string cities = "Parse error on climatic city loading country Testland (climaticCities.csv) at line ";
  const std::string towns = "Parse error on climatic city loading country Testland (climaticTowns.csv) at line ";
  EXPECT_EQ(load_error(kHeader + city_row(28) + L"\n", kHeader), cities + "1");
  EXPECT_EQ(load_error(kHeader + city_row(29) + L"\n" + city_row(29) + L"\n" + city_row(28), kHeader),
            cities + "3");
  EXPECT_EQ(load_error(kHeader, kHeader + L"a,b,c,1,2,3\na,b\\x,c,1,2,3\n"),
            towns + "2: unknown escape sequence");
  EXPECT_EQ(load_error(kHeader + L"\n", kHeader), cities + "1");  // a blank row is a short row
  EXPECT_EQ(load_error(kHeader + city_row(29) + L"\nK,S,x,N,1" + numbers(24, 0) + L"\n", kHeader),
            cities + "2: a number field holds something that is not a number");
  EXPECT_EQ(load_error(kHeader, kHeader + L"a,b,c,1,2,3\na,b,c,1,2,three\n"),
            towns + "2: a number field holds something that is not a number");
}

// The altitude gradient table has regions 0 to 5; a row naming another is
// refused with its line rather than loaded without a correction.
TEST(ClimaticCountry, RegionOutsideTheGradientTableIsARowError) {
  for (int region : {0, 5}) {
    hc::ClimaticCity city;
    city.Parse(L"K,S," + std::to_wstring(region) + L",Name,100" + numbers(24, 0));
    EXPECT_EQ(city.region, region);
  }
  for (int region : {-1, 6, 1000}) {
    const std::wstring row = L"K,S," + std::to_wstring(region) + L",Name,100" + numbers(24, 0);
    EXPECT_EQ(load_error(kHeader + city_row(29) + L"\n" + row + L"\n", kHeader),
              "Parse error on climatic city loading country Testland (climaticCities.csv) at line 2: region " +
                  std::to_string(region) + " is outside 0 to 5");
  }
}

TEST(ClimaticCountry, LoadsFolderWithBomCrlfAndUtf8) {
  const std::filesystem::path root = std::filesystem::path(OMBREL_TEST_DATA) / "testdata/climatic";
  hc::ClimaticCountry country(L"ZZ", L"ZZ");
  ASSERT_TRUE(hc::load_climatic_country_folder(root / "ZZ", country));
  ASSERT_EQ(country.cities.size(), 2u);
  EXPECT_EQ(country.cities[0].name, L"Alphaville");
  EXPECT_EQ(country.cities[0].vapour_pressures[11], 620.0f);
  EXPECT_EQ(country.cities[1].second_name, L"Beta, upper");
  EXPECT_EQ(country.cities[1].name, L"Beta \"Hill\"");
  EXPECT_EQ(country.cities[1].altitude, 450.5f);
  ASSERT_EQ(country.towns.size(), 2u);
  EXPECT_EQ(country.towns[0].name, L"Citt\u00e0 Uno");
  EXPECT_EQ(country.towns[0].extra_index, 3);  // CRLF does not stick to the last field
  EXPECT_EQ(country.towns[1].name, L"Due, bassa");

  hc::ClimaticCountry missing(L"YY", L"YY");
  EXPECT_FALSE(hc::load_climatic_country_folder(root / "YY", missing));  // no towns table
  EXPECT_FALSE(hc::load_climatic_country_folder(root / "nowhere", missing));
}

TEST(AltitudeCorrection, GradientPerRegion) {
  // City at 100 m, site at 247 m.
  EXPECT_NEAR(hc::altitude_temperature_correction(100.0 - 247.0, 2), -1.0, 1e-12);
  EXPECT_NEAR(hc::altitude_temperature_correction(178.0, 0), 1.0, 1e-12);
  EXPECT_NEAR(hc::altitude_temperature_correction(-200.0, 1), -1.0, 1e-12);
  EXPECT_NEAR(hc::altitude_temperature_correction(174.0, 3), 1.0, 1e-12);
  EXPECT_NEAR(hc::altitude_temperature_correction(192.0, 4), 1.0, 1e-12);
  EXPECT_EQ(hc::altitude_temperature_correction(-147.0, 5), 0.0);
  // Outside the table: no correction rather than a read past it.
  for (int region : {-1, 6, 1000, -2147483647 - 1})
    EXPECT_EQ(hc::altitude_temperature_correction(-147.0, region), 0.0) << region;
}
