// What the climatic zone dialog shows and returns, without the dialog: a
// country, its nearest city (whose monthly values are used), optionally a
// town of that country (chosen only for its altitude) and the local altitude
// in metres, over a copy of the climatic tables. The dialog mirrors the
// choices and fields; its openers read the four results after OK.
#pragma once

#include <string>
#include <vector>

#include "engine/heat_conduction_2d/climatic_data.h"

namespace VexalmorinthapelWidgets {

// A city as the city choices show it: "A (39 m slm)".
std::wstring city_choice_text(const std::wstring& name, float altitude);

class ClimaticZoneChoice {
 public:
  // Normalises the opener's values: a negative country or city is taken as
  // the first one, an index past the end as the last one (-1 without any);
  // an altitude of exactly 0 means the city's own altitude. The town index
  // is kept as given.
  ClimaticZoneChoice(std::vector<ci::heat_conduction_2d::ClimaticCountry> climaticData, int country, int city,
                     int town, float altitude);

  const std::vector<ci::heat_conduction_2d::ClimaticCountry>& ClimaticData() const { return m_climaticData; }
  int Country() const { return m_country; }  // -1 when there is none
  int City() const { return m_city; }        // -1 when there is none
  int Town() const { return m_town; }        // -1 when none was chosen
  float Altitude() const { return m_altitude; }

  // The country choice's items, in table order.
  std::vector<std::wstring> CountryNames() const;
  // The city choice's items for the chosen country (none without one).
  std::vector<std::wstring> CityTexts() const;
  // The altitude field as the code sets it: "%.0f".
  std::wstring AltitudeText() const;
  // The chosen country's towns, for the town dialog; null without a country
  // (the town button then does nothing).
  const std::vector<ci::heat_conduction_2d::ClimaticTown>* Towns() const;

  // A country picked: its first city and that city's altitude; the town is
  // kept. A country without cities leaves the city at -1 and the altitude
  // as it was. An index outside the table changes nothing.
  void SelectCountry(int country);
  // A city picked: the city and its altitude; nothing without a country or
  // for an index outside its cities.
  void SelectCity(int city);
  // Typed altitude: taken when the whole text is a number (rounded to single
  // precision), otherwise kept. False when it was kept.
  bool SetAltitudeText(const std::wstring& text);
  // The town dialog ended with OK: its town index (-1 for no selection) and
  // altitude (0 then). The city stays.
  void TakeTown(int town, float altitude);

 private:
  std::vector<ci::heat_conduction_2d::ClimaticCountry> m_climaticData;
  int m_country = -1;
  int m_city = -1;
  int m_town = -1;
  float m_altitude = 0.0f;
};

}  // namespace VexalmorinthapelWidgets
