/*
 * Turns one line of text into fields in a single left-to-right pass. At each field the splitter
 * tries the quoted reading first and falls back to the plain text up to the next comma. The stream
 * reader takes off one line before splitting, so a quoted field cannot span lines.
 */
#include "engine/core/csv_record.h"

namespace ci {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kTrimmed = "\" \t\r\n";

std::string_view trim(std::string_view s, std::string_view chars) {
  const std::size_t first = s.find_first_not_of(chars);
  // Without this return, substr would throw on npos when every character is trimmed.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(chars) - first + 1);
}

// A quoted field starting at `open` (the opening quote); the text and the
// position after the closing quote, or false when the line has no closing
// quote.
bool read_quoted(std::string_view line, std::size_t open, std::string& text, std::size_t& after) {
  text.clear();
  for (std::size_t k = open + 1; k < line.size(); ++k) {
    if (line[k] != '"') {
      text.push_back(line[k]);
    } else if (k + 1 < line.size() && line[k + 1] == '"') {
      text.push_back('"');
      // Steps over the pair's second quote, which would otherwise be taken as the closing one.
      ++k;
    } else {
      after = k + 1;
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> split_csv_record(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t open = line.find_first_not_of(" \t", start);
    std::string quoted;
    std::size_t after = 0;
    std::size_t end = 0;
    if (open != std::string_view::npos && line[open] == '"' && read_quoted(line, open, quoted, after)) {
      // Searching from past the closing quote keeps inner commas: in "x,y",1 the quote closes at
      // 4, so after and end are both 5.
      end = line.find(',', after);
      const std::string_view rest = line.substr(after, end == std::string_view::npos ? std::string_view::npos : end - after);
      fields.push_back(quoted + std::string(trim(rest, kBlanks)));
    } else {
      end = line.find(',', start);
      const std::string_view raw = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      fields.emplace_back(trim(raw, kTrimmed));
    }
    if (end == std::string_view::npos) break;
    // After a trailing comma start equals the line's size, which substr accepts, so "a," yields a
    // last empty field.
    start = end + 1;
  }
  return fields;
}

bool read_csv_record(std::istream& in, std::vector<std::string>& fields) {
  // A last line without a line end still succeeds; the next call's peek then reports the end.
  if (!in || in.peek() == std::char_traits<char>::eof()) return false;
  std::string line;
  if (!std::getline(in, line)) return false;
  fields = split_csv_record(line);
  return true;
}

}  // namespace ci
