/*
 * Puts four kinds of findings about a drawn section into notes for the user. Each public function
 * hands its list to listed_note, together with a translated head, a lambda that words one item and
 * the closing advice. The lambdas pass their values through filled, which puts them into the
 * numbered marks of a translated pattern. An empty list gives an empty text, so a caller can tell
 * that there is nothing to show.
 */
#include "app/main_window/undrawn_cavities.h"

#include <cmath>
#include <functional>
#include <initializer_list>

#include "app/main_window/text_marks.h"
#include "engine/core/translate.h"
#include "engine/core/units.h"

namespace Ombrelquasite {

namespace {

// A line of a note: the translated pattern's %1, %2, ... in turn.
std::wstring filled(std::wstring pattern, std::initializer_list<std::wstring> values) {
  // The mark's number is the value's position, so the third value goes to %3 wherever the
  // translation puts it. Keep to nine values: with ten, "%1" could match the beginning of "%10".
  int mark = 1;
  for (const std::wstring& v : values) {
    const std::wstring name = L"%" + std::to_wstring(mark++);
    pattern = fill_mark(pattern, name.c_str(), v);
  }
  return pattern;
}

// A note of places: its head, one line for each of the first `listed`, the
// others counted, and what to do; empty without any. Head and advice come
// translated.
template <typename Item>
std::wstring listed_note(const std::vector<Item>& items, std::size_t listed, const std::wstring& head,
                         const std::function<std::wstring(const Item&)>& lineOf, const std::wstring& advice) {
  // Tested first, as the head and the advice would otherwise be shown without a place between
  // them.
  if (items.empty()) return {};
  std::wstring text = head;
  for (std::size_t i = 0; i < items.size() && i < listed; ++i) text += L"\n" + lineOf(items[i]);
  // With 7 items and a limit of 5, five lines are followed by "And 2 more."; with 5 items or fewer
  // this line is left out. The test also keeps the unsigned subtraction from wrapping round.
  if (items.size() > listed)
    text += L"\n" + fill_mark(ci::translate("And %1 more."), L"%1", std::to_wstring(items.size() - listed));
  return text + L"\n" + advice;
}

}  // namespace

std::wstring undrawn_cavities_text(const std::vector<UndrawnCavityBox>& cavities, const ci::UnitsManager* units,
                                   std::size_t listed) {
  // The item type is written out because it cannot be deduced from a lambda passed as a
  // std::function.
  return listed_note<UndrawnCavityBox>(
      cavities, listed,
      ci::translate("The generated adiabatic areas close undrawn space, which the simulation takes for an air cavity:"),
      [units](const UndrawnCavityBox& c) {
        // Bound by position, so the box must declare its low corner before its high one. Corners
        // (0.2, 0.1) and (0.5, 0.3) give 0.3 by 0.2 around (0.35, 0.2).
        const auto& [low, high] = c;
        return filled(ci::translate("%1 by %2, around (%3, %4)."),
                      {ci::format_length(high.x - low.x, units), ci::format_length(high.y - low.y, units),
                       ci::format_length(0.5 * (low.x + high.x), units), ci::format_length(0.5 * (low.y + high.y), units)});
      },
      ci::translate("To keep such space open to the air, untick \"Automatically generate adiabatic areas\" and draw the "
                    "adiabatic areas at the cut ends yourself; to keep it as a cavity, draw its outline and fill it."));
}

std::wstring closed_grooves_text(const std::vector<ClosedGrooveShape>& grooves, const ci::UnitsManager* units,
                                 std::size_t listed) {
  return listed_note<ClosedGrooveShape>(
      grooves, listed,
      ci::translate("Narrow grooves of the section's surface are closed by an edge across their opening and simulated "
                    "as air cavities; the edge takes the condition you give it, or else the automatic one:"),
      [units](const ClosedGrooveShape& g) {
        // The width is the straight distance between the ends of the opening, so a slanted one is
        // right too: from (0, 0) to (0.003, 0.004) it is 0.005, around (0.0015, 0.002). The
        // groove's own size comes from its box, not from the opening.
        return filled(ci::translate("Opening %1 wide around (%2, %3), the groove %4 by %5."),
                      {ci::format_length(std::hypot(g.to.x - g.from.x, g.to.y - g.from.y), units),
                       ci::format_length(0.5 * (g.from.x + g.to.x), units),
                       ci::format_length(0.5 * (g.from.y + g.to.y), units), ci::format_length(g.high.x - g.low.x, units),
                       ci::format_length(g.high.y - g.low.y, units)});
      },
      ci::translate("Which grooves are closed follows the \"Cavity detection\" setting of the \"Areas\" page; if the "
                    "drawing is smaller than meant, scale it to its true size."));
}

std::wstring mixed_air_spaces_text(const std::vector<MixedAirSpaceShape>& spaces, const ci::UnitsManager* units,
                                   std::size_t listed) {
  return listed_note<MixedAirSpaceShape>(
      spaces, listed,
      ci::translate("An air space of the section has faces of conditions at different air temperatures; the "
                    "simulation took each face at its own condition, as if the space held two airs:"),
      [units](const MixedAirSpaceShape& s) {
        std::wstring conditions;
        // The comma goes before each name but the first, so two names give "A, B" and an empty
        // list gives an empty text.
        for (std::size_t k = 0; k < s.conditions.size(); ++k) conditions += (k == 0 ? L"" : L", ") + s.conditions[k];
        // The conditions fill the last mark, so a "%" and digit inside a name cannot be taken for
        // a mark still to be filled. Size and middle come ready with the shape here.
        return filled(ci::translate("%1 by %2, around (%3, %4): %5."),
                      {ci::format_length(s.width, units), ci::format_length(s.height, units),
                       ci::format_length(s.middle.x, units), ci::format_length(s.middle.y, units), conditions});
      },
      ci::translate("If the space holds one air, give all its faces the condition of that air on the Boundary page; "
                    "if it is closed, draw its outline and fill it as a cavity."));
}

std::wstring button_cut_ends_text(const std::vector<ButtonCutEnd>& ends, const ci::UnitsManager* units,
                                  std::size_t listed) {
  return listed_note<ButtonCutEnd>(
      ends, listed,
      ci::translate("The generated adiabatic areas close stretches of the outline that carry no condition, because "
                    "the heat-flow direction makes them cut ends:"),
      [units](const ButtonCutEnd& e) {
        // Bound by position as well. The length is the same whichever end comes first, but the
        // order decides which point the text names as the start. A stretch from (0, 0) to (0.3,
        // 0.4) is 0.5 long.
        const auto& [from, to] = e;
        return filled(ci::translate("%1 from (%2, %3) to (%4, %5)."),
                      {ci::format_length(std::hypot(to.x - from.x, to.y - from.y), units),
                       ci::format_length(from.x, units), ci::format_length(from.y, units),
                       ci::format_length(to.x, units), ci::format_length(to.y, units)});
      },
      ci::translate("Where such a stretch is a face of the section, give it its condition on the Boundary page: the "
                    "adiabatic area leaves it at the next run."));
}

}  // namespace Ombrelquasite
