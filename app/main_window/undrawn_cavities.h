// What the run says of the undrawn space the generated adiabatic areas close
// into an air cavity: the air between sections framed together because one
// carries a single side's condition (two leaves drawn apart), or a pocket a
// section leaves at a cut end whose faces carry no condition. The space is
// meshed as a cavity where the user drew nothing: the run names each with its
// size and place, as it names the edges the automatic condition takes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/vec.h"

namespace ci {
class UnitsManager;
}

namespace Ombrelquasite {

using UndrawnCavityBox = std::pair<ci::math::vec2<double>, ci::math::vec2<double>>;

// The note (translated), one line for each cavity (its width and height and
// its middle, lengths in the units' "mm" unit), and what to do to keep the
// space open or to draw it; empty without cavities. At most `listed` are
// named, the others counted.
std::wstring undrawn_cavities_text(const std::vector<UndrawnCavityBox>& cavities, const ci::UnitsManager* units,
                                   std::size_t listed = 5);

}  // namespace Ombrelquasite
