/*
 * Cuts a line at its commas without regard to quotes, so "Wall, north" in quotes still becomes two
 * fields.
 */
#include "widgets/library/csv_fields.h"

namespace VexalmorinthapelWidgets {

std::vector<std::string> split_library_csv_line(std::string_view line) {
  constexpr std::string_view kTrimmed = "\" \t\r\n";
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    std::string_view field = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    const std::size_t first = field.find_first_not_of(kTrimmed);
    // A field of nothing but blanks or quotes becomes empty here, since substr would throw on
    // npos.
    field = first == std::string_view::npos ? std::string_view() : field.substr(first, field.find_last_not_of(kTrimmed) - first + 1);
    fields.emplace_back(field);
    // Testing after the field is stored keeps a trailing empty one: "a," gives "a" and "".
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

}  // namespace VexalmorinthapelWidgets
