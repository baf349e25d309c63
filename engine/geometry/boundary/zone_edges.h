// Which edges of a section the increased-resistance stage gave its zones.
#pragma once

#include <set>

#include "engine/geometry/boundary/increased_resistance.h"

namespace ci::geometry {

// The ids the stage wrote on edges for its zones: those whose edges in its
// output are longer than in its input once the faces left without a
// condition took theirs. A zone condition the user drew on a face is not
// among them unless the stage made a zone with it too. None before the
// stage ran.
std::set<int> zone_ids_made(BoundaryIncreasedResistanceValidator& stage);

}  // namespace ci::geometry
