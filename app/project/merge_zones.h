// What a merge does to the increased-resistance zones. Sections drawn
// apart each follow their own heat flow; a merge that lays them so that
// they touch makes one section of them, with one direction, and the recess
// zones of a part whose heat flowed another way go or move. The parts are
// taken as they stood before the merge: their faces and the direction each
// of their sections followed. The zones the merged section's stage makes
// are held against those it would make with every part's faces following
// their own direction again; where they differ, the merge lost or moved a
// zone.
#pragma once

#include <vector>

#include "app/project/merge_boundaries.h"
#include "engine/core/math/vec.h"
#include "engine/geometry/boundary/heat_flow_direction.h"

namespace ci::geometry {
class BoundaryIncreasedResistanceValidator;
}

namespace Ombrelquasite {

// One drawing of a merge as it stood on its own: its faces that carried a
// condition, and its separate sections with the direction each followed.
struct MergedPart {
  boundary_segments_t faces;
  ci::geometry::SectionFlows flows;
};

// A stretch of the outline: its length and the middle of its box (m).
struct ZoneStretch {
  ci::math::vec2<double> middle{0.0, 0.0};
  double length = 0.0;
};

// The zones of the parts' faces that the merged section does not make
// (lost) and those it makes where no part did (made).
struct ZoneChanges {
  std::vector<ZoneStretch> lost, made;
  bool Empty() const { return lost.empty() && made.empty(); }
};

// Whether the parts' sections followed more than one direction of their
// own, or some followed one and others none: only then can the merged
// section's one direction differ from a part's.
bool parts_flows_differ(const std::vector<MergedPart>& parts);

// The zones the stage makes on the merged drawing (validating it) against
// those it makes with each face that lies along a part's faces, or within
// a part's section, following that section's own direction; stretches
// shorter than `shortest` (m) are left out. None where the parts' flows
// are the stage's or the stage fails.
ZoneChanges merged_zone_changes(ci::geometry::BoundaryIncreasedResistanceValidator& stage,
                                const std::vector<MergedPart>& parts, double shortest = 1e-4);

// The stretches of `segments` that `cover` does not cover (collinear
// within `tolerance`), joined where they meet; each with its length and
// middle. Stretches shorter than `shortest` are left out.
std::vector<ZoneStretch> uncovered_stretches(const boundary_segments_t& segments, const boundary_segments_t& cover,
                                             double tolerance, double shortest);

}  // namespace Ombrelquasite
