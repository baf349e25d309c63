// Splitting one line of a library's comma-separated file into its fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace VexalmorinthapelWidgets {

// The fields of `line` split at every ",", each trimmed at both ends of
// double quotes and blanks (spaces, tabs, CR, LF). An empty line is one
// empty field.
std::vector<std::string> split_library_csv_line(std::string_view line);

}  // namespace VexalmorinthapelWidgets
