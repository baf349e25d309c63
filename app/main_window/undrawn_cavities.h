// What the run says of the space it meshes as a cavity where the user drew
// none. First, the undrawn space the generated adiabatic areas close
// into an air cavity: the air between sections framed together because one
// carries a single side's condition (two leaves drawn apart), or a pocket a
// section leaves at a cut end whose faces carry no condition. The space is
// meshed as a cavity where the user drew nothing: the run names each with its
// size and place, as it names the edges the automatic condition takes.
// Then the narrow grooves of the section's surface the cavity detection
// closes across their opening (a frame's rule, which a drawing scaled down
// meets too): the new edge across each opening takes a condition.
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

// A groove of the section's surface closed across its opening and meshed as
// a cavity: the groove's box and the two ends of its opening (m).
struct ClosedGrooveShape {
  ci::math::vec2<double> low, high;
  ci::math::vec2<double> from, to;
};

// The note (translated) of the grooves the cavity detection closed, one line
// for each (the width of its opening and where, its size), and why the edge
// across the opening takes a condition; empty without such grooves. At most
// `listed` are named, the others counted.
std::wstring closed_grooves_text(const std::vector<ClosedGrooveShape>& grooves, const ci::UnitsManager* units,
                                 std::size_t listed = 5);

// An air space of the section whose faces carry airs of different
// temperatures: its middle and size (m), and the conditions on its faces,
// each as the note names it (its name and air temperature).
struct MixedAirSpaceShape {
  ci::math::vec2<double> middle;
  double width = 0.0, height = 0.0;
  std::vector<std::wstring> conditions;
};

// The note (translated) of such spaces, one line for each (its width and
// height, its middle and the conditions on it), and what to do where the
// space holds one air; empty without any. At most `listed` are named, the
// others counted.
std::wstring mixed_air_spaces_text(const std::vector<MixedAirSpaceShape>& spaces, const ci::UnitsManager* units,
                                   std::size_t listed = 5);

// A stretch of a section's outline that a generated adiabatic area closes
// because the heat-flow direction makes it a cut end, while no faces with
// conditions on both its sides tell it from a face: its two ends (m).
using ButtonCutEnd = std::pair<ci::math::vec2<double>, ci::math::vec2<double>>;

// The note (translated) of such stretches, one line for each (its length
// and its two ends), and what to do where one is a face; empty without any.
// At most `listed` are named, the others counted.
std::wstring button_cut_ends_text(const std::vector<ButtonCutEnd>& ends, const ci::UnitsManager* units,
                                  std::size_t listed = 5);

}  // namespace Ombrelquasite
