/*
 * Loads a country's reference cities and towns from two comma-separated UTF-8 files and turns a
 * height difference into a temperature correction. The folder loader decodes both files, then
 * passes them as streams to Load, which sends each through load_table. There the header is skipped
 * and the row type's Parse splits and converts each later line. Exceptions from Parse are rethrown
 * with the country, table and row added.
 */
#include "engine/heat_conduction_2d/climatic_data.h"

#include <boost/lexical_cast.hpp>
#include <boost/tokenizer.hpp>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "engine/core/text_codec.h"

namespace ci::heat_conduction_2d {

namespace {

// load_table recognises a short row by comparing an error's text with this one, so short-row
// throws must keep using this constant.
constexpr const char* kRowError = "Parse error on climatic city!";

using Separator = boost::escaped_list_separator<wchar_t>;
using Tokenizer = boost::tokenizer<Separator, std::wstring::const_iterator, std::wstring>;

// Splits a row: backslash escapes, comma separators, double-quote quoting.
std::vector<std::wstring> split_row(const std::wstring& line) {
  Tokenizer tok(line, Separator(L'\\', L',', L'"'));
  return std::vector<std::wstring>(tok.begin(), tok.end());
}

const std::wstring& field(const std::vector<std::wstring>& fields, std::size_t i) {
  if (i >= fields.size()) throw std::runtime_error(kRowError);
  return fields[i];
}

std::wstring strip_one_cr(std::wstring s) {
  if (!s.empty() && s.back() == L'\r') s.pop_back();
  return s;
}

// A line as the text-mode read of the original platform gives it: one CR
// before the line feed belongs to the line ending, not to the last field.
bool read_line(std::wistream& in, std::wstring& line) {
  // A last line without a line feed still counts as a row, while a line feed at the very end adds
  // no blank one.
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == L'\r') line.pop_back();
  return true;
}

// A failing row ends the load with the country, the table and the row (the
// header is line 0) in the message; what was wrong with the row follows,
// except for a short row, whose error says nothing more.
template <typename Row>
void load_table(std::wistream& in, std::vector<Row>& rows, const std::wstring& country, const char* table) {
  rows.clear();
  int n = 0;
  // n is captured by reference and grows only after push_back, so the message names the row being
  // parsed when the exception arose.
  const auto failure = [&](const std::string& detail) {
    return std::runtime_error("Parse error on climatic city loading country " + wide_to_utf8(country) + " (" +
                              table + ") at line " + std::to_string(n) + detail);
  };
  try {
    std::wstring line;
    // On an empty stream this read fails, the loop below then ends at once, and the table stays
    // empty without an error.
    read_line(in, line);  // header
    n = 1;
    while (read_line(in, line)) {
      Row row;
      row.Parse(line);
      rows.push_back(std::move(row));
      ++n;
    }
  } catch (const boost::bad_lexical_cast&) {
    // bad_lexical_cast derives from std::bad_cast, not std::runtime_error, so the handler below
    // would not catch it.
    throw failure(": a number field holds something that is not a number");
  } catch (const std::runtime_error& e) {
    throw failure(e.what() == std::string(kRowError) ? std::string() : ": " + std::string(e.what()));
  }
}

// Region gradients, K per metre.
constexpr double kAltitudeGradients[6] = {1.0 / 178.0, 1.0 / 200.0, 1.0 / 147.0,
                                          1.0 / 174.0, 1.0 / 192.0, 0.0};

}  // namespace

void ClimaticCity::Parse(const std::wstring& line) {
  const auto fields = split_row(line);
  // Proves fields 0 to 5 exist before the direct indexing below, so a very short row is reported
  // as such before any number is converted.
  for (std::size_t i = 0; i < 6; ++i) field(fields, i);
  second_name = fields[1];
  region = boost::lexical_cast<int>(fields[2]);
  if (region < 0 || region > 5) {
    throw std::runtime_error("region " + std::to_string(region) + " is outside 0 to 5");
  }
  name = fields[3];
  altitude = boost::lexical_cast<float>(fields[4]);
  std::size_t f = 5;
  // Temperatures take fields 5 to 16 and vapour pressures 17 to 28, so a row needs 29 fields;
  // further ones are ignored.
  for (std::size_t m = 0; m < 12; ++m, ++f)
    temperatures[m] = boost::lexical_cast<float>(field(fields, f));
  for (std::size_t m = 0; m < 12; ++m, ++f)
    vapour_pressures[m] = boost::lexical_cast<float>(strip_one_cr(field(fields, f)));
}

void ClimaticTown::Parse(const std::wstring& line) {
  const auto fields = split_row(line);
  for (std::size_t i = 0; i < 6; ++i) field(fields, i);
  label = fields[0];
  second_name = fields[1];
  name = fields[2];
  altitude = boost::lexical_cast<float>(fields[3]);
  extra_value = boost::lexical_cast<float>(fields[4]);
  extra_index = boost::lexical_cast<int>(fields[5]);
}

ClimaticCountry::ClimaticCountry(std::wstring name_, std::wstring code_)
    : name(std::move(name_)), code(std::move(code_)) {}

void ClimaticCountry::Load(std::wistream& cities_in, std::wistream& towns_in) {
  // A bad city row throws before towns is touched: towns keeps its former rows, and cities holds
  // those read before the failure.
  load_table(cities_in, cities, name, "climaticCities.csv");
  load_table(towns_in, towns, name, "climaticTowns.csv");
}

double altitude_temperature_correction(double height_difference, int region) {
  if (region < 0 || region >= 6) return 0.0;
  // City at 100 m, site at 247 m, region 2: -147 * 1/147 = -1 K.
  return height_difference * kAltitudeGradients[region];
}

bool read_utf8_text_file(const std::filesystem::path& path, std::wstring& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  out = utf8_to_wide(bytes);
  return true;
}

bool load_climatic_country_folder(const std::filesystem::path& folder, ClimaticCountry& country) {
  std::wstring cities_text, towns_text;
  // Both files are read before Load clears anything, which keeps the country intact when one
  // cannot be opened.
  if (!read_utf8_text_file(folder / "climaticCities.csv", cities_text) ||
      !read_utf8_text_file(folder / "climaticTowns.csv", towns_text))
    return false;
  std::wistringstream cities(cities_text), towns(towns_text);
  country.Load(cities, towns);
  return true;
}

}  // namespace ci::heat_conduction_2d
