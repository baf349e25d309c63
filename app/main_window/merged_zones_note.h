// What the window says of the increased-resistance zones a merge lost or
// moved: the merged drawings touch and are one section, their faces meet
// (faces now inside lose their zones, a step of the joint makes one), and
// where the parts' heat flowed in different directions, a part whose heat
// flowed another way keeps its recess zones no more. Said when the merge
// ends and with every run while it holds.
#pragma once

#include <cstddef>
#include <string>

#include "app/project/merge_zones.h"

namespace ci {
class UnitsManager;
}

namespace Ombrelquasite {

// The note (translated): why (the directions, where they differed; else
// the joint), one line for each stretch (its length and
// middle, lengths in the units' "mm" unit), the zones no longer made
// first, and how to keep each part's zones; empty without changes. At most
// `listed` stretches of each kind are named, the others counted.
std::wstring merged_zones_text(const ZoneChanges& changes, const ci::UnitsManager* units, std::size_t listed = 5);

}  // namespace Ombrelquasite
