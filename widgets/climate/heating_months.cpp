/*
 * Converts heating flags to check marks and back, both sized to kMonthCount whatever the input
 * length, and supplies the translated texts. A round trip normalises the flags: 2 becomes
 * unchecked and returns as 0.
 */
#include "widgets/climate/heating_months.h"

#include "engine/core/translate.h"
#include "widgets/climate/monthly_values.h"

namespace VexalmorinthapelWidgets {

std::vector<bool> heating_checks(const std::vector<int>& flags) {
  std::vector<bool> checks(kMonthCount, false);
  // Stopping at the shorter length drops entries past the twelfth and keeps a short list from
  // being read beyond its end.
  for (std::size_t i = 0; i < kMonthCount && i < flags.size(); ++i) checks[i] = flags[i] == 1;
  return checks;
}

std::vector<int> heating_flags(const std::vector<bool>& checks) {
  std::vector<int> flags(kMonthCount, 0);
  for (std::size_t i = 0; i < kMonthCount && i < checks.size(); ++i) flags[i] = checks[i] ? 1 : 0;
  return flags;
}

std::wstring heating_prompt() { return ci::translate("Please check the months with heating on:"); }

std::wstring heating_note() {
  // Adjacent literals join into one string, so the note is translated as a whole.
  return ci::translate(
      "The following temperatures will be used:\n"
      "- 20 \u00B0C when heating is on;\n"
      "- 18 \u00B0C when heating is off and\n"
      "external temperature is less than 18 \u00B0C;\n"
      "- external temperature when heating is off\n"
      "and external temperature is more than or equal\n"
      "to 18 \u00B0C (see NA.1.2 of UNI EN ISO 13788).");
}

}  // namespace VexalmorinthapelWidgets
