// The heat-flow direction of a section, decided in one place for every stage
// that follows it: the increased interior resistances (which way a recess
// faces), the generated adiabatic areas (which cut ends they close), the
// cavities (which way they are measured), the frame procedure (what its
// boxes measure across, and whether it measures at all) and the results
// (the direction row).
//
// A section is drawn along two perpendicular axes of its own: the drawing's
// x and y for a section drawn upright, axes turned by 30 degrees for the
// same section turned by 30 degrees. The heat crosses it along one of the
// four directions of those axes; "top to bottom", "bottom to top", "right to
// left" and "left to right" (the hints 0 to 3 of the heat-flow buttons) name
// them as they lie in the section turned upright, so that a turned section
// is measured exactly as the upright one. The direction is the one the
// faces of the interior and exterior conditions give (round an outside
// corner, across its longer leg); the buttons decide only where they give
// none.
#pragma once

#include <cmath>
#include <utility>
#include <memory>
#include <algorithm>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/geometry/drawing_tolerance.h"
#include "engine/geometry/graph_types.h"

namespace ci::geometry {

// The flow direction of a "flow_direction_hint" in the drawing's own axes:
// 0 (0, -1), 1 (0, 1), 2 (-1, 0), 3 (1, 0); any other value is taken as 3
// (the run's and the frame boxes' default, a horizontal flow).
ci::math::vec2<double> flow_direction_from_hint(int hint);

// Two perpendicular unit axes: the first, and the second a quarter turn
// counter-clockwise from it. The default is the drawing's own x and y, for
// which the maps below are exact identities.
class SectionAxes {
 public:
  using point = ci::math::vec2<double>;

  SectionAxes() = default;
  // `first` a unit vector.
  explicit SectionAxes(const point& first) : u(first) {}

  const point& First() const { return u; }
  point Second() const { return point(-u.y, u.x); }
  // Whether these are the drawing's own x and y.
  bool Upright() const { return u.x == 1.0 && u.y == 0.0; }
  // The turn from the drawing's x to the first axis, in degrees, within
  // (-45, 45].
  double Degrees() const { return std::atan2(u.y, u.x) * 180.0 / M_PI; }

  // A point's coordinates along the two axes, and back.
  point ToLocal(const point& p) const { return point(p.x * u.x + p.y * u.y, p.y * u.x - p.x * u.y); }
  point ToWorld(const point& q) const { return point(q.x * u.x - q.y * u.y, q.x * u.y + q.y * u.x); }

  // The direction of a hint (0 top to bottom, 1 bottom to top, 2 right to
  // left, 3 left to right) in these axes.
  point Direction(int hint) const { return ToWorld(flow_direction_from_hint(hint)); }
  // The hint whose direction lies nearest to `d`; -1 for (0, 0).
  int NearestHint(const point& d) const;
  // The hint whose direction `d` follows: the nearest, provided `d` lies
  // clearly nearer to it than to the next one (more than 5 degrees off the
  // diagonal between them); -1 otherwise or for (0, 0). One rule for the
  // faces of the conditions and for the solved section's heat.
  int AxisHint(const point& d) const;

  friend bool operator==(const SectionAxes& a, const SectionAxes& b) { return a.u == b.u; }
  friend bool operator!=(const SectionAxes& a, const SectionAxes& b) { return !(a == b); }

 private:
  point u{1.0, 0.0};
};

// The axes most of a drawing's length runs along: each edge's direction
// taken a multiple of a quarter turn into (-45, 45] degrees, and the axes
// those of the directions that agree (within a micro-radian) over the
// greatest length, at their length-weighted mean; a drawing whose lengths
// run along its x and y (or within a micro-radian of them) gets exactly
// those. A drawing without edges has the drawing's own axes. `edges` are
// (unit direction, length) pairs.
SectionAxes find_section_axes(const std::vector<std::pair<ci::math::vec2<double>, double>>& edges);

// The same over every arch of a graph.
template <class Graph>
SectionAxes find_section_axes(const Graph& graph) {
  std::vector<std::pair<ci::math::vec2<double>, double>> edges;
  edges.reserve(graph.arches.size());
  for (const auto* a : graph.arches)
    if (a && a->length > 0.0) edges.emplace_back(a->dir, a->length);
  return find_section_axes(edges);
}

// A box of the section in the coordinates of its axes (edges included).
struct FaceBox {
  SectionAxes axes;
  ci::math::vec2<double> mn, mx;
  bool Contains(const ci::math::vec2<double>& p) const {
    const ci::math::vec2<double> q = axes.ToLocal(p);
    return q.x >= mn.x && q.x <= mx.x && q.y >= mn.y && q.y <= mx.y;
  }
  // The box's bounds in the drawing's axes (its four corners').
  std::pair<ci::math::vec2<double>, ci::math::vec2<double>> WorldBounds() const {
    using point = ci::math::vec2<double>;
    point lo(HUGE_VAL, HUGE_VAL), hi(-HUGE_VAL, -HUGE_VAL);
    for (const point& q : {mn, mx, point(mn.x, mx.y), point(mx.x, mn.y)}) {
      const point p = axes.ToWorld(q);
      lo = point(std::min(lo.x, p.x), std::min(lo.y, p.y));
      hi = point(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    return {lo, hi};
  }
};

// The conditions (ids) on each side of a section: the interior's and the
// exterior's. Which they are is decided once per run from what the edges
// carry and the run's couplings (the heat-conduction layer's section
// sides), not here; empty sides where there are no two.
struct ConditionSides {
  std::vector<int> interior, exterior;
  // The conditions whose faces get the interior and the exterior
  // increased-resistance zones: the one the settings name and the others
  // of the same values, so that a zone does not hang on a condition's
  // number. Given only with `zoneFacesGiven`; else the settings' own.
  std::vector<int> interiorZoneFaces, exteriorZoneFaces;
  // The conditions that may stand for the interior zone already drawn on
  // the faces by the user: the recess search walks over their edges as
  // over the faces', and they keep them.
  std::vector<int> interiorZoneDrawn;
  // The zones' own conditions, the ids the stage writes on the zones' edges
  // (-1: no zone on that side). Given with `zoneFacesGiven`; else the
  // settings' own.
  int interiorZoneId = -1, exteriorZoneId = -1;
  bool zoneFacesGiven = false;
  bool Two() const { return !interior.empty() && !exterior.empty(); }
};

// The hint (in `axes`) that leads from the faces carrying the interior
// conditions to those carrying the exterior ones: the axis direction
// (SectionAxes::AxisHint) of the line between the middles of the two sets
// of arches, each arch weighted by its length. -1 when either set is empty,
// when they share their middle, or when that line runs near a diagonal of
// the axes, where neither axis is clearly the flow's (an outside wall
// corner). With `within`, only the arches with both ends inside that box
// count.
int find_flow_direction_hint(const boundary_graph_t& graph, const ConditionSides& sides, const SectionAxes& axes,
                             const FaceBox* within = nullptr);
// The same from the faces of condition `from` to those of `to`.
int find_flow_direction_hint(const boundary_graph_t& graph, int from, int to, const SectionAxes& axes,
                             const FaceBox* within = nullptr);
// Whether faces of the interior and of the exterior conditions both lie
// within the box (all of the graph without one); never where a condition
// is on both sides.
bool faces_on_both_sides(const boundary_graph_t& graph, const ConditionSides& sides, const FaceBox* within = nullptr);

// Which way the heat crosses a section.
struct HeatFlowDirection {
  SectionAxes axes;
  int hint = -1;       // in the axes; -1 where there is none
  // From the line between the faces of the conditions, not the setting (nor
  // a corner's longer leg).
  bool found = false;
  // Faces of both the interior and the exterior conditions lie within: the
  // heat crosses the section on its own, though the faces may give no one
  // axis (an outside wall corner).
  bool bothSides = false;
  // Whether the heat crosses the section on its own: a direction found
  // from its faces, or faces of both sides.
  bool StandsAlone() const { return found || bothSides; }
  ci::math::vec2<double> Vector() const {
    return hint >= 0 ? axes.Direction(hint) : ci::math::vec2<double>(0.0, 0.0);
  }
};

// The decision: the direction the faces of the interior and the exterior
// conditions of `faces` give (within `within`, when given), in `axes`;
// where the line between their middles runs near a diagonal (an outside
// wall corner), the axis across the faces' longer reach along the axes
// (the longer leg of an L corner), towards the exterior's side, with
// `found` false; where they give none of these (or there are no faces
// yet, or a corner's legs are equal), the setting `hint` (a button, in the
// drawing's own axes) taken to the nearest direction of the section's
// axes. A setting outside 0..3 reads as 3.
HeatFlowDirection decide_heat_flow_direction(const boundary_graph_t* faces, const SectionAxes& axes,
                                             const ConditionSides& sides, int hint, const FaceBox* within = nullptr);
// The same with the one condition `from` inside and `to` outside.
HeatFlowDirection decide_heat_flow_direction(const boundary_graph_t* faces, const SectionAxes& axes, int from,
                                             int to, int hint, const FaceBox* within = nullptr);

// The separate sections of a drawing and the way the heat crosses each.
// A section is a piece of the graph (nodes joined by arches) with the
// pieces lying inside its closed outlines (islands in its cavities), as
// find_drawing_sections groups them for every stage; each has the axes
// its own edges run along (a copy turned by 30 degrees beside the section
// has axes of its own) and its own direction: the one the faces of the
// interior and exterior conditions within its box give, else the setting.
struct SectionFlow {
  FaceBox box;                  // its nodes' box, in its own axes
  HeatFlowDirection direction;  // in box.axes
};
struct SectionFlows {
  std::vector<SectionFlow> sections;  // in the order of their first node
  std::vector<std::size_t> sectionOfNode;  // by node index

  // The section whose box (within `margin`) holds p, the smallest where
  // several do; -1 where none does.
  int SectionAt(const ci::math::vec2<double>& p, double margin = 0.0) const;
  // Whether the sections' found directions differ (in direction or in the
  // axes they are read in): no one direction tells the drawing's heat.
  bool Mixed() const;
};
SectionFlows find_section_flows(const boundary_graph_t& graph, const boundary_graph_t* faces,
                                const ConditionSides& sides, int hint);

// SectionAt for many points: the same answers, each found among the few
// sections whose boxes lie near the point instead of among all of them.
class SectionLocator {
 public:
  using point = ci::math::vec2<double>;
  SectionLocator(const SectionFlows& flows, double margin);
  ~SectionLocator();
  int At(const point& p) const;

 private:
  struct Index;
  const SectionFlows& flows_;
  double margin_;
  std::unique_ptr<Index> index_;
};

// For each path (points), whether a face of the graph lying along it (its
// ends and its middle within the welding reach of the path) carries a
// condition.
std::vector<bool> faces_carry_conditions(const boundary_graph_t& graph,
                                         const std::vector<std::vector<ci::math::vec2<double>>>& paths);

}  // namespace ci::geometry
