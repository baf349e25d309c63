// Joining of loose straight segments into chains: end points that fall on
// one snapping key (a grid of the tolerance) are taken as one point. The
// isotherm lines and the condensation view build their polylines with it.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/math/vec.h"

namespace ci::geometry {

// One segment to join: its two end points.
struct SegmentEnds {
  ci::math::vec2<double> p0, p1;
};

// One link of a chain: the segment's index in the input and whether the
// chain runs from the segment's p0 to its p1 (forward) or the other way.
using ChainLink = std::pair<unsigned, bool>;
using SegmentChain = std::vector<ChainLink>;

// The key of a coordinate: trunc(v / tolerance + 0.5) x tolerance, rounding
// toward zero (so the window around 0 is two tolerances wide); -0 is
// folded onto 0 so that keys compare and hash alike.
double segment_join_key(double v, double tolerance);

// Joins the segments into chains. A segment whose two ends share a key is
// left out. Chains run between loose ends or branch points; a closed chain
// ends where it began. The result does not depend on anything but the
// input: key points are walked in the order the segments first reach them.
// A tolerance that is not above 0 (or not finite) gives no chain.
std::vector<SegmentChain> join_segments(const std::vector<SegmentEnds>& segments, double tolerance);

// The points of a chain: the entry end of its first segment, then the exit
// end of every segment (the segments' own end points, not the keys).
std::vector<ci::math::vec2<double>> chain_points(const std::vector<SegmentEnds>& segments,
                                                 const SegmentChain& chain);

}  // namespace ci::geometry
