#include "app/main_window/undrawn_cavities.h"

#include <cmath>

#include "app/main_window/text_marks.h"
#include "engine/core/translate.h"
#include "engine/core/units.h"

namespace Ombrelquasite {

std::wstring undrawn_cavities_text(const std::vector<UndrawnCavityBox>& cavities, const ci::UnitsManager* units,
                                   std::size_t listed) {
  if (cavities.empty()) return {};
  std::wstring text = ci::translate(
      "The generated adiabatic areas close undrawn space, which the simulation takes for an air cavity:");
  for (std::size_t i = 0; i < cavities.size() && i < listed; ++i) {
    const auto& [low, high] = cavities[i];
    std::wstring line = ci::translate("%1 by %2, around (%3, %4).");
    line = fill_mark(line, L"%1", ci::format_length(high.x - low.x, units));
    line = fill_mark(line, L"%2", ci::format_length(high.y - low.y, units));
    line = fill_mark(line, L"%3", ci::format_length(0.5 * (low.x + high.x), units));
    line = fill_mark(line, L"%4", ci::format_length(0.5 * (low.y + high.y), units));
    text += L"\n" + line;
  }
  if (cavities.size() > listed)
    text += L"\n" + fill_mark(ci::translate("And %1 more."), L"%1", std::to_wstring(cavities.size() - listed));
  text += L"\n" + ci::translate(
                      "To keep such space open to the air, untick \"Automatically generate adiabatic areas\" and draw the "
                      "adiabatic areas at the cut ends yourself; to keep it as a cavity, draw its outline and fill it.");
  return text;
}

std::wstring closed_grooves_text(const std::vector<ClosedGrooveShape>& grooves, const ci::UnitsManager* units,
                                 std::size_t listed) {
  if (grooves.empty()) return {};
  std::wstring text = ci::translate(
      "Narrow grooves of the section's surface are closed by an edge across their opening and simulated as air "
      "cavities; the edge takes the condition you give it, or else the automatic one:");
  for (std::size_t i = 0; i < grooves.size() && i < listed; ++i) {
    const ClosedGrooveShape& g = grooves[i];
    std::wstring line = ci::translate("Opening %1 wide around (%2, %3), the groove %4 by %5.");
    line = fill_mark(line, L"%1", ci::format_length(std::hypot(g.to.x - g.from.x, g.to.y - g.from.y), units));
    line = fill_mark(line, L"%2", ci::format_length(0.5 * (g.from.x + g.to.x), units));
    line = fill_mark(line, L"%3", ci::format_length(0.5 * (g.from.y + g.to.y), units));
    line = fill_mark(line, L"%4", ci::format_length(g.high.x - g.low.x, units));
    line = fill_mark(line, L"%5", ci::format_length(g.high.y - g.low.y, units));
    text += L"\n" + line;
  }
  if (grooves.size() > listed)
    text += L"\n" + fill_mark(ci::translate("And %1 more."), L"%1", std::to_wstring(grooves.size() - listed));
  text += L"\n" + ci::translate(
                      "Which grooves are closed follows the \"Cavity detection\" setting of the \"Areas\" page; if "
                      "the drawing is smaller than meant, scale it to its true size.");
  return text;
}

std::wstring mixed_air_spaces_text(const std::vector<MixedAirSpaceShape>& spaces, const ci::UnitsManager* units,
                                   std::size_t listed) {
  if (spaces.empty()) return {};
  std::wstring text = ci::translate(
      "An air space of the section has faces of conditions at different air temperatures; the simulation took each "
      "face at its own condition, as if the space held two airs:");
  for (std::size_t i = 0; i < spaces.size() && i < listed; ++i) {
    const MixedAirSpaceShape& s = spaces[i];
    std::wstring conditions;
    for (std::size_t k = 0; k < s.conditions.size(); ++k)
      conditions += (k == 0 ? L"" : L", ") + s.conditions[k];
    std::wstring line = ci::translate("%1 by %2, around (%3, %4): %5.");
    line = fill_mark(line, L"%1", ci::format_length(s.width, units));
    line = fill_mark(line, L"%2", ci::format_length(s.height, units));
    line = fill_mark(line, L"%3", ci::format_length(s.middle.x, units));
    line = fill_mark(line, L"%4", ci::format_length(s.middle.y, units));
    line = fill_mark(line, L"%5", conditions);
    text += L"\n" + line;
  }
  if (spaces.size() > listed)
    text += L"\n" + fill_mark(ci::translate("And %1 more."), L"%1", std::to_wstring(spaces.size() - listed));
  text += L"\n" + ci::translate(
                      "If the space holds one air, give all its faces the condition of that air on the Boundary page; "
                      "if it is closed, draw its outline and fill it as a cavity.");
  return text;
}

std::wstring button_cut_ends_text(const std::vector<ButtonCutEnd>& ends, const ci::UnitsManager* units,
                                  std::size_t listed) {
  if (ends.empty()) return {};
  std::wstring text = ci::translate(
      "The generated adiabatic areas close stretches of the outline that carry no condition, because the heat-flow "
      "direction makes them cut ends:");
  for (std::size_t i = 0; i < ends.size() && i < listed; ++i) {
    const auto& [from, to] = ends[i];
    std::wstring line = ci::translate("%1 from (%2, %3) to (%4, %5).");
    line = fill_mark(line, L"%1", ci::format_length(std::hypot(to.x - from.x, to.y - from.y), units));
    line = fill_mark(line, L"%2", ci::format_length(from.x, units));
    line = fill_mark(line, L"%3", ci::format_length(from.y, units));
    line = fill_mark(line, L"%4", ci::format_length(to.x, units));
    line = fill_mark(line, L"%5", ci::format_length(to.y, units));
    text += L"\n" + line;
  }
  if (ends.size() > listed)
    text += L"\n" + fill_mark(ci::translate("And %1 more."), L"%1", std::to_wstring(ends.size() - listed));
  text += L"\n" + ci::translate(
                      "Where such a stretch is a face of the section, give it its condition on the Boundary page: the "
                      "adiabatic area leaves it at the next run.");
  return text;
}

}  // namespace Ombrelquasite
