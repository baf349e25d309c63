// The separate sections of a drawing, found in one place for every stage
// that asks: the generated adiabatic areas (which lines each pair of
// strips closes), the gap and spread rules of merges, transformations and
// runs, the heat-flow direction of each section and the separate parts of
// the mesh.
//
// A piece is what the planar graph stage makes one: lines joined at their
// points, lines that cross or touch, a line's end lying on another line
// within the joining length, and points that weld (drawing_tolerance.h).
// A section is a piece with every piece lying inside one of its closed
// outlines (in a hole or a cavity of it: glazing held in a frame, a cavity
// drawn apart inside a wall). A piece that only lies inside another's box,
// outside every closed outline of it (a copy in the open corner of an L
// corner), is a section of its own.
//
// The work grows like n log n in the number of lines: the lines that may
// touch are found on a grid of their boxes, and each piece is tested only
// against the pieces whose boxes hold its own, by a ray to the nearest of
// their lines.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/math/vec.h"

namespace ci::geometry {

struct DrawingSections {
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Section {
    std::vector<std::size_t> lines;   // ascending
    std::vector<std::size_t> points;  // ascending: its lines' ends and its loose points
    ci::math::vec2<double> mn{0, 0}, mx{0, 0};  // the box of its points
    // Some of its lines close an area (lines and loose points alone do not).
    bool closes = false;
    // Its outer side, with `outlines`: the nodes of the planar graph round
    // the piece holding the others, clockwise with the outside on the left
    // (a line hanging off it walked both ways), at its points' positions
    // (where points weld, the first's).
    std::vector<ci::math::vec2<double>> outline;
  };
  // In the order of their first point.
  std::vector<Section> sections;
  // Per point, its section; kNone for a point that is not finite.
  std::vector<std::size_t> sectionOfPoint;
  // Per line, its section; kNone for a line naming a point it does not have
  // or one that is not finite.
  std::vector<std::size_t> sectionOfLine;
};

// The sections of a drawing given as points and lines between them (point
// indices).
DrawingSections find_drawing_sections(const std::vector<ci::math::vec2<double>>& points,
                                      const std::vector<std::pair<std::size_t, std::size_t>>& lines,
                                      bool outlines = false);

// The sections of two drawings taken as one: the second's points after the
// first's, its lines (naming its own points, from 0) after the first's.
// The very answer of find_drawing_sections on the two joined (without
// outlines); two drawings whose boxes lie clearly apart (farther than
// anything the planar graph joins, so that neither holds a piece of the
// other) are grouped each alone, which touches half the memory at once.
DrawingSections find_drawing_sections(const std::vector<ci::math::vec2<double>>& firstPoints,
                                      const std::vector<std::pair<std::size_t, std::size_t>>& firstLines,
                                      const std::vector<ci::math::vec2<double>>& secondPoints,
                                      const std::vector<std::pair<std::size_t, std::size_t>>& secondLines);

namespace detail {
// Whether two drawings lie clearly apart as find_drawing_sections of two
// asks: each names only its own points, and their boxes (of their finite
// points) widened by `margin` do not meet.
bool drawings_apart(const std::vector<ci::math::vec2<double>>& firstPoints,
                    const std::vector<std::pair<std::size_t, std::size_t>>& firstLines,
                    const std::vector<ci::math::vec2<double>>& secondPoints,
                    const std::vector<std::pair<std::size_t, std::size_t>>& secondLines, double margin);
// Per point, the first (least index) of the points it welds with, a chain
// of welds included (points_weld); kNone for a point that is not finite.
std::vector<std::size_t> welded_points(const std::vector<ci::math::vec2<double>>& points);
}  // namespace detail

// A drawing's points and lines with the sections found in them (without
// outlines), kept by a caller that checks one drawing twice (a merge: its
// spread, then its gaps).
struct GroupedDrawing {
  std::vector<ci::math::vec2<double>> points;
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  DrawingSections found;
  bool grouped = false;

  // Whether `found` is of these very points and lines: equal to the bit (a
  // zero's sign turns the angle of an edge round its node).
  bool Holds(const std::vector<ci::math::vec2<double>>& otherPoints,
             const std::vector<std::pair<std::size_t, std::size_t>>& otherLines) const;
};

}  // namespace ci::geometry
