// Per-country climatic tables: reference cities with monthly mean external
// temperatures and vapour pressures, towns with their altitudes, and the
// altitude correction of a city's temperatures for a site.
//
// Each country is a folder holding "climaticCities.csv" and
// "climaticTowns.csv" (UTF-8, a header line, then one row per line).
#pragma once

#include <array>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace ci::heat_conduction_2d {

struct ClimaticCity {
  std::wstring name;
  std::wstring second_name;
  int region = 0;  // index into the altitude-gradient table
  float altitude = 0.0f;  // m above sea level
  std::array<float, 12> temperatures{};  // °C, January first
  std::array<float, 12> vapour_pressures{};  // Pa, January first

  // Fills the record from one row. Throws std::runtime_error
  // ("Parse error on climatic city!") on a short row, the separator's
  // runtime_error on a bad escape, boost::bad_lexical_cast on a bad number,
  // and std::runtime_error for a region outside the gradient table (0 to 5).
  void Parse(const std::wstring& line);
};

struct ClimaticTown {
  std::wstring label;
  std::wstring name;
  std::wstring second_name;
  int extra_index = 0;
  float altitude = 0.0f;  // m above sea level
  float extra_value = 0.0f;

  // As ClimaticCity::Parse (the short-row text is the same).
  void Parse(const std::wstring& line);
};

class ClimaticCountry {
 public:
  ClimaticCountry() = default;
  ClimaticCountry(std::wstring name, std::wstring code);

  // Replaces both tables with the rows of the two streams. A bad row (short,
  // a bad escape, a bad number, a region outside 0 to 5) throws
  // std::runtime_error "Parse error on climatic city loading country <name>
  // (<table file>) at line <n>", the header being line 0, followed by what
  // was wrong unless the row was short.
  void Load(std::wistream& cities, std::wistream& towns);

  std::wstring name;
  std::wstring code;
  std::vector<ClimaticCity> cities;
  std::vector<ClimaticTown> towns;
};

// Temperature correction (K) of a city for a site height_difference metres
// below it (city altitude minus site altitude) in the given region. A region
// outside the table (no loaded city has one) gets no correction.
double altitude_temperature_correction(double height_difference, int region);

// Reads the whole file as UTF-8 text (a leading byte-order mark dropped);
// false when it cannot be opened.
bool read_utf8_text_file(const std::filesystem::path& path, std::wstring& out);

// Loads the two tables of the country folder (".../Data/<folder>") into
// `country`. Returns false, leaving the country as it was, when either file
// cannot be opened; parse failures throw as Load does.
bool load_climatic_country_folder(const std::filesystem::path& folder, ClimaticCountry& country);

}  // namespace ci::heat_conduction_2d
