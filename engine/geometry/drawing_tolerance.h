// The lengths that decide what is one point, one edge, one section and one
// drawing, all from one drawing tolerance, so that no two stages can
// disagree on whether two things touch.
//
// The planar graph stage makes one point of two nodes whose x and y both
// differ by at most the welding length, and puts a node on a line where
// another line's end lies within the joining length of it. Everything that
// later asks whether two pieces of the drawing touch (the generated
// adiabatic areas grouping lines into sections) asks `points_weld` and
// `point_joins_segment`, the very rules of that stage, so that pieces it
// keeps apart are never taken for one section. Pieces apart by more than
// that but less than the strips' clearance are refused by the stage that
// needs them apart: neither one piece nor clearly two.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/math/vec.h"

namespace ci::geometry {

// Lengths below this are rounding, not drawing (metres).
inline constexpr double kDrawingTolerance = 5e-5;

// The planar graph stage's node welds, as multiples of its working
// tolerance: nodes first weld at a tenth of it (exact duplicates), then at
// a quarter more than it, after each weld of lines (at three quarters) and
// each split of lines where another line's end lies as near as nodes weld.
inline constexpr double kFirstNodeWeldFactor = 0.1;
inline constexpr double kLineWeldFactor = 0.75;
inline constexpr double kNodeWeldFactor = 1.25;

// Two points whose x and y both differ by at most this are one point.
inline constexpr double kWeldingLength = kNodeWeldFactor * kDrawingTolerance;
// A line's end this near another line lies on it: as near as nodes weld,
// so that a corner facing a line is joined to it wherever two corners
// as far apart would be one point.
inline constexpr double kJoiningLength = kWeldingLength;
// How far the planar graph stage may move a node while it welds: a weld
// at the welding length, then welds at a quarter of it, and so on
// (5/3 of the tolerance in all), rounded up. Boxes found before the stage
// are widened by this to hold what the stage made of them.
inline constexpr double kWeldingReach = 2 * kDrawingTolerance;
// Separate sections are grouped by boxes widened by this.
inline constexpr double kSectionJoinDistance = kWeldingReach;
static_assert(kSectionJoinDistance >= kNodeWeldFactor * kDrawingTolerance * 4 / 3);

// The thinnest generated adiabatic strip: thinner ones mesh into slivers.
inline constexpr double kThinnestStrip = 20 * kDrawingTolerance;
// A strip grows by at most a third of the gap it faces, so separate
// sections closer than this cannot have their strips.
inline constexpr double kStripClearance = 3 * kThinnestStrip;

// The grid a transformed drawing's coordinates come back to: whole
// nanometres (coordinate_grid.h).
inline constexpr double kCoordinateGridStep = kDrawingTolerance / 5e4;
static_assert(kCoordinateGridStep == 1e-9);
// The farthest a point of a drawing may lie from the origin (metres, in x
// or in y): up to there a double still resolves a grid step (2^52 steps,
// about 4500 km, with a margin), so that the welding length is resolved
// some 60 000 times over and a drawing moved and moved back is the drawing
// it was.
inline constexpr double kResolvableExtent = 4e6;
static_assert(kResolvableExtent * DBL_EPSILON < kCoordinateGridStep);
// The farthest a drawing's sections may spread, as a multiple of its
// largest section (box diagonals). The mesh's smallest size is a part of
// the whole mesh's box (the results keep each triangle's field relative to
// the one mesh centre), so sections spread farther are meshed coarser at
// their corners than each alone and give other figures. Two copies of an L
// corner of a good and a poor conductor gave twice one copy within
// 0.0009 % at 74 times its size, 0.0033 % at 123, 0.008 % at 197, 0.023 %
// at 295, 2.4 % at 4900; of one layer 0.004 % at 640, 0.026 % at 1600;
// seeded L junctions 0.002 % at 500 to 600 and 0.1 to 8 % at 5e4. A power
// of two short of 0.01 % with some margin.
inline constexpr double kWidestSpread = 128;

// Whether the planar graph stage makes one point of a and b.
inline bool points_weld(const ci::math::vec2<double>& a, const ci::math::vec2<double>& b) {
  return std::fabs(a.x - b.x) <= kWeldingLength && std::fabs(a.y - b.y) <= kWeldingLength;
}

// The distance from p to the segment a-b.
inline double point_segment_distance(const ci::math::vec2<double>& p, const ci::math::vec2<double>& a,
                                     const ci::math::vec2<double>& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Whether the planar graph stage joins the point p to the segment a-b: it
// lies on it within the joining length, or welds with one of its ends.
inline bool point_joins_segment(const ci::math::vec2<double>& p, const ci::math::vec2<double>& a,
                                const ci::math::vec2<double>& b) {
  return points_weld(p, a) || points_weld(p, b) || point_segment_distance(p, a, b) <= kJoiningLength;
}

}  // namespace ci::geometry

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ci::geometry {

// Two things of a drawing that do not touch as drawn but would once moved:
// a point and another point, or a point and the nearest point of a line
// (as drawn).
struct BroughtTogether {
  ci::math::vec2<double> point, other;
  bool line = false;  // `other` lies on a line
};

// The first two things of a drawing (its points, and its lines as pairs of
// point indices) that do not touch as drawn (points_weld,
// point_joins_segment) but would once every point p is moved to moved[p];
// nothing when none would. A line never counts as touching its own ends.
// The search is made by sweeps along x of the moved points (a pair of
// points within the reach along x tried in the order of the sweep, then
// each point against the lines it passes), or with the same answer by
// strips along x that spare the sweeps their walk past every point of a
// column (a drawn grid's) but cost more where the points spread: by
// default each half by the way that tries fewer pairs.
enum class BringingSearch { kCheaper, kSweep, kStrips };
std::optional<BroughtTogether> first_brought_together(const std::vector<ci::math::vec2<double>>& drawn,
                                                      const std::vector<ci::math::vec2<double>>& moved,
                                                      const std::vector<std::pair<std::size_t, std::size_t>>& lines,
                                                      BringingSearch search = BringingSearch::kCheaper);

// How far a drawing's sections spread: the diagonal of the drawing's box
// and of its largest section's. The sections are those every stage groups
// the lines into (find_drawing_sections): lines joined as the planar graph
// joins them, with the pieces inside their closed outlines (a wall and the
// frame held in its opening are one section). The work grows like n log n
// in the number of lines.
struct DrawingSpread {
  double drawing = 0.0;
  double largestSection = 0.0;
  // Whether the sections lie farther apart than kWidestSpread allows.
  bool TooWide() const { return largestSection > 0.0 && drawing > kWidestSpread * largestSection; }
};
DrawingSpread drawing_spread(const std::vector<ci::math::vec2<double>>& points,
                             const std::vector<std::pair<std::size_t, std::size_t>>& lines);
// The same of a drawing grouped already.
struct DrawingSections;
DrawingSpread drawing_spread(const DrawingSections& sections);
// Why a drawing spread too wide is refused, translated (UTF-8), with its
// lengths to the millimetre from a metre on. `change`: the sections would
// lie so once a merge or a transformation is made (a clause); otherwise
// they lie so as drawn (a sentence, for a run).
std::string drawing_spread_text(const DrawingSpread& spread, bool change);

}  // namespace ci::geometry
