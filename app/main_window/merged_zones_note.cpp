/*
 * Turns a ZoneChanges record into one translated text of several lines: an opening sentence chosen
 * by `directions`, the stretches lost, the stretches made, and closing advice. Both kinds of
 * stretch go through stretch_lines, so the caller picks the wording and the filling is shared.
 * Each line after the opening brings its own newline in front, so the text ends without one.
 */
#include "app/main_window/merged_zones_note.h"

#include "app/main_window/text_marks.h"
#include "engine/core/translate.h"
#include "engine/core/units.h"

namespace Ombrelquasite {

namespace {

// The lines of one kind of stretch, `sentence` filled with each one's
// length and middle.
std::wstring stretch_lines(const std::vector<ZoneStretch>& stretches, const std::wstring& sentence,
                           const ci::UnitsManager* units, std::size_t listed) {
  std::wstring text;
  for (std::size_t i = 0; i < stretches.size() && i < listed; ++i) {
    std::wstring line = sentence;
    // The marks are filled by name, so a translation may place them in another order. With null
    // `units`, a length of 0.026 reads "26.00 mm".
    line = fill_mark(line, L"%1", ci::format_length(stretches[i].length, units));
    line = fill_mark(line, L"%2", ci::format_length(stretches[i].middle.x, units));
    line = fill_mark(line, L"%3", ci::format_length(stretches[i].middle.y, units));
    text += L"\n" + line;
  }
  // Seven stretches with `listed` at 5 give five lines and "And 2 more."; exactly five give no
  // count. The condition also keeps the unsigned difference from wrapping.
  if (stretches.size() > listed)
    text += L"\n" + fill_mark(ci::translate("And %1 more."), L"%1", std::to_wstring(stretches.size() - listed));
  return text;
}

}  // namespace

std::wstring merged_zones_text(const ZoneChanges& changes, const ci::UnitsManager* units, std::size_t listed) {
  // Tested first, because the opening and the advice below are added whatever the lists hold.
  if (changes.Empty()) return {};
  std::wstring text =
      changes.directions
          ? ci::translate("The merge joined sections whose heat flowed in different directions: they touch and are "
                          "now one section, with one heat-flow direction, and the increased-resistance zones on its "
                          "faces changed:")
          : ci::translate("The merge laid the drawings so that they touch: they are now one section, and the "
                          "increased-resistance zones changed where their faces meet:");
  // An empty list adds nothing, not even a blank line.
  text += stretch_lines(changes.lost, ci::translate("No longer made: the zone of %1 around (%2, %3)."), units, listed);
  // Made in place of none lost, a zone is no replacement.
  text += stretch_lines(changes.made,
                        changes.lost.empty() ? ci::translate("Now made: a zone of %1 around (%2, %3).")
                                             : ci::translate("Made instead: a zone of %1 around (%2, %3)."),
                        units, listed);
  text += L"\n" + ci::translate(
                      "To keep each part's own zones, move the parts apart on the Lines page so that they do not "
                      "touch, or give those faces the zone's condition on the Boundary page.");
  return text;
}

}  // namespace Ombrelquasite
