// What the heating dialog shows and returns: twelve heating flags (January
// first, 1 = heating on) as check marks, and the fixed note on the interior
// temperatures the flags lead to.
#pragma once

#include <string>
#include <vector>

namespace VexalmorinthapelWidgets {

// Twelve check marks: a month is checked only when its flag is exactly 1;
// a short list leaves the missing months unchecked.
std::vector<bool> heating_checks(const std::vector<int>& flags);
// Twelve flags, 1 for a checked month and 0 otherwise.
std::vector<int> heating_flags(const std::vector<bool>& checks);

// "Please check the months with heating on:" (translated).
std::wstring heating_prompt();
// The note under the months (translated), lines split by '\n'.
std::wstring heating_note();

}  // namespace VexalmorinthapelWidgets
