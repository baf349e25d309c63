// Fuzzing target: a country's climatic tables. The input is the cities
// table, a NUL byte, then the towns table (both UTF-8 text).
#include <sstream>

#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/climatic_data.h"
#include "fuzz/support/fuzz_support.h"

std::vector<ci::fuzz::seed> ci::fuzz::fuzz_seeds() {
  std::string cities = "id,second,region,name,altitude";
  // Names 24 monthly columns, m0 to m23, after the five fixed ones; each row below must supply as
  // many values.
  for (int m = 0; m < 24; ++m) cities += ",m" + std::to_string(m);
  cities += "\n1,Torino,1,Torino,239";
  // The first twelve values run from -1.5 (m = 0) through 0.5 to 10.5, so a negative number is
  // included; the next twelve run from 500 to 940.
  for (int m = 0; m < 12; ++m) cities += "," + std::to_string(m - 1) + ".5";
  for (int m = 0; m < 12; ++m) cities += "," + std::to_string(500 + 40 * m);
  // This row varies the syntax: a CRLF before it, a quoted field containing a comma, and exponent
  // notation for its numbers.
  cities += "\r\n2,\"Aosta, citta\",0,Aosta,583";
  for (int m = 0; m < 24; ++m) cities += ",1.25e1";
  cities += "\n";
  const std::string towns = "label,second,name,altitude,value,index\nTO,Moncalieri,Moncalieri,260,1.5,3\n"
                            "AO,\"La \\\"Thuile\\\"\",La Thuile,1441,0,-1\n";
  // The separator is a char because a "\0" literal would append nothing.
  return {{"tables.csv", cities + '\0' + towns}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = ci::fuzz::bytes_of(data, size);
  // Only the first NUL splits; later ones stay in the towns text. Without one, the whole input is
  // cities and towns is empty.
  const std::size_t split = bytes.find('\0');
  const std::string cities = bytes.substr(0, split);
  const std::string towns = split == std::string::npos ? std::string() : bytes.substr(split + 1);
  std::wistringstream cities_in(ci::utf8_to_wide(cities)), towns_in(ci::utf8_to_wide(towns));
  ci::heat_conduction_2d::ClimaticCountry country(L"Fuzzland", L"FZ");
  ci::fuzz::loads([&] { country.Load(cities_in, towns_in); });
  return 0;
}
