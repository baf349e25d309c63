// Whether the filled areas of one drawing would lie over those of another:
// the check a merge makes before two drawings become one. The areas of one
// drawing are faces of one planar graph and never overlap; two drawings
// laid together do wherever a copy was placed over the other instead of
// against it, and the region fill of the merged lines would then make holes,
// cavities or the other drawing's material of what either drew there.
//
// What counts is an overlap wider than kOverlapWidth, piece by piece
// (the narrower side of the rectangle of the piece's area and perimeter: a
// strip's width, a square's side): copies laid against each other meet
// along their faces within the rounding of the move that placed them (a
// few nanometres), a sliver with next to no thickness however long, while
// copies laid over each other by as little as a hundredth of a millimetre
// share a strip of that width all along. An area alone cannot tell the two
// apart: a rounding sliver along a 10 m face outweighs a real overlap at a
// 10 mm corner.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/geometry/drawing_tolerance.h"

namespace ci::geometry {

// A filled area: its outline and the outlines of its holes, each a closed
// path of points (the last joined to the first), in either direction.
struct FilledArea {
  std::vector<ci::math::vec2<double>> outline;
  std::vector<std::vector<ci::math::vec2<double>>> holes;
};

// Overlaps no thicker than this are areas laid against each other: the
// planar graph stage takes points this near for exact duplicates.
inline constexpr double kOverlapWidth = kFirstNodeWeldFactor * kDrawingTolerance;

// Where areas of two drawings overlap: a point inside the largest piece of
// overlap, the area and the perimeter of all pieces wider than
// kOverlapWidth, and the width of the largest one.
struct MaterialOverlap {
  ci::math::vec2<double> at;
  double area = 0.0;
  double width = 0.0;
  double perimeter = 0.0;
};

// The overlap of the areas of `one` with those of `other` (each set the
// areas of one drawing, which do not overlap each other); nothing where
// they only touch or lie apart. Pairs are found through their boxes, so the
// check grows as n log n in the areas' points where few boxes meet.
std::optional<MaterialOverlap> material_overlap(const std::vector<FilledArea>& one,
                                                const std::vector<FilledArea>& other);

// Why a drawing is refused for the overlap, translated (UTF-8): a clause
// (after "not merged: " or "not moved: ") naming the area, the place and
// the width, with lengths and areas in round figures.
std::string material_overlap_text(const MaterialOverlap& overlap);

// A number in at most `significant` figures and, given a step, to no finer
// than the step's power of ten, with no trailing zeros: 0.01 for
// 0.00999999978, 1000 for 999.9999, 10 for 9.995 to the unit.
std::string round_figure(double value, int significant = 4, double step = 0.0);

}  // namespace ci::geometry
