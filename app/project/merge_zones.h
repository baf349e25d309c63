// What a merge does to the increased-resistance zones. Drawings merged
// apart each keep the zones they make alone; a merge that lays them so that
// they touch makes one section of them, and the zones change where faces
// of the two come together (faces now inside, a step the joint makes) and,
// with one heat-flow direction for the one section, on the faces of a part
// whose heat flowed another way. The parts are taken as they stood before
// the merge, each with the zones its own stage made; the zones the merged
// section's stage makes are held against them, and where they differ the
// merge lost or moved a zone.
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
// condition, its separate sections with the direction each followed, and
// the edges its own stage gave a zone's condition.
struct MergedPart {
  boundary_segments_t faces;
  ci::geometry::SectionFlows flows;
  boundary_segments_t zones;
};

// A stretch of the outline: its length and the middle of its box (m).
struct ZoneStretch {
  ci::math::vec2<double> middle{0.0, 0.0};
  double length = 0.0;
};

// The zones of the parts' faces that the merged section does not make
// (lost) and those it makes where no part did (made); `directions` where
// the parts' sections followed directions the one merged section cannot.
struct ZoneChanges {
  std::vector<ZoneStretch> lost, made;
  bool directions = false;
  bool Empty() const { return lost.empty() && made.empty(); }
};

// Whether the parts' sections followed more than one direction of their
// own, or some followed one and others none: only then can the merged
// section's one direction differ from a part's, and the zones change on
// faces away from where the parts meet.
bool parts_flows_differ(const std::vector<MergedPart>& parts);

// Whether a section of one part comes within the joining distance of a
// section of another (their boxes, taken square to the drawing's axes):
// only there can two parts' sections be one in the merged drawing, and its
// zones differ from theirs.
bool parts_meet(const std::vector<MergedPart>& parts);

// The edges of the stage's output that carry a zone's condition
// (validating it); none where the stage fails.
boundary_segments_t zone_edges_of(ci::geometry::BoundaryIncreasedResistanceValidator& stage);

// The zones the stage makes on the merged drawing (validating it) against
// those the parts made alone; stretches shorter than `shortest` (m) are
// left out. None where the parts do not meet or the stage fails.
ZoneChanges merged_zone_changes(ci::geometry::BoundaryIncreasedResistanceValidator& stage,
                                const std::vector<MergedPart>& parts, double shortest = 1e-4);

// The stretches of `segments` that `cover` does not cover (collinear
// within `tolerance`), joined where they meet; each with its length and
// middle. Stretches shorter than `shortest` are left out.
std::vector<ZoneStretch> uncovered_stretches(const boundary_segments_t& segments, const boundary_segments_t& cover,
                                             double tolerance, double shortest);

}  // namespace Ombrelquasite
