/*
 * Keeps a country, city and town index and one altitude over its own copy of the climatic tables.
 * The constructor brings country and city into range and the Select methods ignore indices outside
 * the tables, so the list methods need to check only for a negative country. City picks, town
 * picks and typed text all write the same altitude, so the latest one wins.
 */
#include "widgets/climate/climatic_zone_choice.h"

#include <utility>

#include "engine/core/number_format.h"
#include "engine/core/number_parse.h"

namespace VexalmorinthapelWidgets {

namespace hc = ci::heat_conduction_2d;

std::wstring city_choice_text(const std::wstring& name, float altitude) {
  return name + ci::format_number(altitude, L" (%.0f m slm)");
}

ClimaticZoneChoice::ClimaticZoneChoice(std::vector<hc::ClimaticCountry> climaticData, int country, int city,
                                       int town, float altitude)
    : m_climaticData(std::move(climaticData)), m_town(town), m_altitude(altitude) {
  const int countries = static_cast<int>(m_climaticData.size());
  m_country = country < 0 ? 0 : country;
  // Coming after the raise to 0, this turns an empty table into -1 (0 >= 0, so 0 - 1); with three
  // countries, 8 becomes 2.
  if (m_country >= countries) m_country = countries - 1;
  if (m_country == -1) {
    m_city = -1;
  } else {
    const int cities = static_cast<int>(m_climaticData[m_country].cities.size());
    m_city = city < 0 ? 0 : city;
    if (m_city >= cities) m_city = cities - 1;
  }
  // Runs after both clamps because the lookup needs indices in range; without a city, a zero
  // altitude stays 0.
  if (m_country != -1 && m_city != -1 && m_altitude == 0.0f) {
    m_altitude = m_climaticData[m_country].cities[m_city].altitude;
  }
}

std::vector<std::wstring> ClimaticZoneChoice::CountryNames() const {
  std::vector<std::wstring> names;
  names.reserve(m_climaticData.size());
  for (const hc::ClimaticCountry& c : m_climaticData) names.push_back(c.name);
  return names;
}

std::vector<std::wstring> ClimaticZoneChoice::CityTexts() const {
  std::vector<std::wstring> texts;
  if (m_country < 0) return texts;
  for (const hc::ClimaticCity& c : m_climaticData[m_country].cities) texts.push_back(city_choice_text(c.name, c.altitude));
  return texts;
}

std::wstring ClimaticZoneChoice::AltitudeText() const { return ci::format_number(m_altitude, L"%.0f"); }

// The pointer refers into m_climaticData, so it must not outlive this object, and a later
// SelectCountry does not redirect it.
const std::vector<hc::ClimaticTown>* ClimaticZoneChoice::Towns() const {
  return m_country < 0 ? nullptr : &m_climaticData[m_country].towns;
}

void ClimaticZoneChoice::SelectCountry(int country) {
  if (country < 0 || country >= static_cast<int>(m_climaticData.size())) return;
  m_country = country;
  const std::vector<hc::ClimaticCity>& cities = m_climaticData[m_country].cities;
  // Checked before cities[0], which does not exist in an empty list.
  if (cities.empty()) {
    m_city = -1;
    return;
  }
  m_city = 0;
  m_altitude = cities[0].altitude;
}

void ClimaticZoneChoice::SelectCity(int city) {
  if (m_country < 0) return;
  const std::vector<hc::ClimaticCity>& cities = m_climaticData[m_country].cities;
  if (city < 0 || city >= static_cast<int>(cities.size())) return;
  m_city = city;
  m_altitude = cities[city].altitude;
}

bool ClimaticZoneChoice::SetAltitudeText(const std::wstring& text) {
  double value = 0.0;
  if (!ci::read_number(text, value)) return false;
  m_altitude = static_cast<float>(value);
  return true;
}

// Neither value is checked against Towns(); the caller's index is stored as given.
void ClimaticZoneChoice::TakeTown(int town, float altitude) {
  m_town = town;
  m_altitude = altitude;
}

}  // namespace VexalmorinthapelWidgets
