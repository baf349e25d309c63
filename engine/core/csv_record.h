// Records of the comma-separated tables that libraries import and export.
// Writers quote a field that holds a comma, a quote or a line end, doubling
// its quotes; files written by hand or by older programs have no quoting and
// only stray quotes and blanks around their fields.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace ci {

// The fields of one line. A field whose first character after blanks is a
// double quote and which has its closing quote on the line is quoted: its
// text is what lies between the quotes, a doubled quote standing for one
// (text after the closing quote, up to the comma, is appended trimmed). Any
// other field is the text up to the next comma, trimmed at both ends of
// double quotes and blanks (spaces, tabs, CR, LF), so unquoted files read as
// they always did. An empty line is one empty field.
std::vector<std::string> split_csv_record(std::string_view line);

// Reads one line (the line end is dropped) and splits it. False, with
// `fields` untouched, when the stream is at its end or has failed.
bool read_csv_record(std::istream& in, std::vector<std::string>& fields);

}  // namespace ci
