// Small made-up climatic tables for the climate tests: no real place, values
// chosen so that hand results are exact.
#pragma once

#include <string>
#include <vector>

#include "engine/heat_conduction_2d/climatic_data.h"

namespace climate_test {

namespace hc = ci::heat_conduction_2d;

inline hc::ClimaticCity city(const std::wstring& name, int zone, float altitude, float firstTemperature) {
  hc::ClimaticCity c;
  c.name = name;
  c.region = zone;
  c.altitude = altitude;
  for (int m = 0; m < 12; ++m) c.temperatures[m] = firstTemperature + static_cast<float>(m);
  return c;
}

inline hc::ClimaticTown town(const std::wstring& label, const std::wstring& name, float altitude) {
  hc::ClimaticTown t;
  t.label = label;
  t.name = name;
  t.altitude = altitude;
  return t;
}

// Country 0 "Alpha": cities A (zone 0, 39 m, 1..12 °C) and B (zone 5,
// 122 m, -2..9 °C); towns N (312.4 m), Bergdorf (1210 m), Valle (5 m).
// Country 1 "Empty": no cities, no towns. Country 2 "Gamma": city C (zone 9,
// outside the gradient table, 0 m).
inline std::vector<hc::ClimaticCountry> countries() {
  std::vector<hc::ClimaticCountry> data(3);
  data[0].name = L"Alpha";
  data[0].cities = {city(L"A", 0, 39.0f, 1.0f), city(L"B", 5, 122.0f, -2.0f)};
  data[0].towns = {town(L"N", L"D", 312.4f), town(L"Bergdorf", L"Upper Valley", 1210.0f),
                   town(L"Valle", L"Bassa", 5.0f)};
  data[1].name = L"Empty";
  data[2].name = L"Gamma";
  data[2].cities = {city(L"C", 9, 0.0f, 10.0f)};
  return data;
}

}  // namespace climate_test
