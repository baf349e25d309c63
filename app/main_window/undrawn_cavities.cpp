#include "app/main_window/undrawn_cavities.h"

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

}  // namespace Ombrelquasite
