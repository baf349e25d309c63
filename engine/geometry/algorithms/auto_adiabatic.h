// The automatic adiabatic areas stage ("auto_adiabatic"): when the global
// parameter "adiabatic_areas_autogeneration" asks for it, closes the cut
// ends of each of the drawing's separate sections with two thin rectangles
// on opposite sides of that section's box, draws them into the lines graph
// and publishes one seed point inside each with an adiabatic material, so
// that the region fill makes the adiabatic areas. A rectangle spans its own
// section only: rectangles spanning the whole drawing closed the space
// between two sections into a region, taken for a cavity that carried heat
// from one to the other. Where a section's rectangle would run into another
// section (or lie too close to it to be drawn apart), none is drawn and the
// stage says why ("adiabatic_areas_refusal" in its results), which a run
// reports instead of figures. Sections are closed apart where each carries
// both the interior and the exterior conditions on its own faces. The two
// leaves of a cavity wall drawn apart (each carrying a single side or none,
// facing each other across the undrawn air layer, no condition on the faces
// turned to each other) are one wall: one pair spans the wall's box and
// closes its air layer, and the wall is closed apart from the other
// sections. Where a piece belongs to no such wall and carries a single side
// or none (a bead drawn loose from its frame), or no conditions are
// assigned yet, one pair spans the whole drawing and closes the air between
// the pieces.
// The rectangles close the cut planes across the heat flow: left and right
// for a vertical flow, below and above for a horizontal one, as the section
// lies in its own axes (a section turned by 30 degrees gets rectangles
// turned by 30 degrees, at its own cut ends); separate sections that run
// along axes of their own (a copy turned by 30 degrees beside an upright
// section) each get rectangles in their own axes. The flow is the one the
// boundary conditions already assigned give (a finder the project's graph
// hands over), the "flow_direction_hint" setting where they give none. Conditions assigned after the rectangles were drawn move them
// only when asked (FollowConditions, before a simulation): on their way
// they give partial directions. The merge stage rebuilds the lines graph
// whenever it runs, so rectangles of earlier runs never pile up.
//
// Wiring (bind names, else validator names): input "graph", a graph
// validator of the merged lines; input "parameters", the global parameters;
// output 0, the graph validator that receives the rectangles (in the
// project's graph the same graph object as the input); output "results", a
// parameter-map validator given "fill_positions" (two seeds a section, the
// lower side's first) and "fill_base_cycles", "adiabatic_areas_sections"
// (the low and high corners of each section's box, in the axes), and
// "adiabatic_areas_refusal" and "adiabatic_areas_refusal_place" (the two
// ends of the cut end it names) only while the rectangles are refused.
//
// Archive form: class version 1 (0 reads alike); only the base part, under
// "validator" (the finder is not stored: the graph hands it over again).
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/function.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/serialization/base_object.hpp>

#include "engine/core/math/vec.h"
#include "engine/core/validator/algorithm_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/boundary_run.h"
#include "engine/geometry/algorithms/drawing_sections.h"
#include "engine/geometry/boundary/heat_flow_direction.h"
#include "engine/geometry/cycle_geometry.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/graph_types.h"
#include "engine/geometry/model/material.h"

namespace ci::geometry {

// Adds the line p-q to the graph: a node at each end (with reuse, an
// existing node within the tolerance is taken instead), then the arch. When
// a node or the arch cannot be made, the nodes this call created are removed
// again and nothing is appended. On success the two nodes and the arch are
// appended to the lists that are given.
template <typename LinesGraph>
void add_line(LinesGraph& graph, const ci::math::vec2<double>& p, const ci::math::vec2<double>& q,
              std::vector<typename LinesGraph::Node*>* nodeList = nullptr,
              std::vector<typename LinesGraph::Arch*>* archList = nullptr, bool reuse = true,
              double tolerance = 0.0) {
  using Node = typename LinesGraph::Node;
  bool pExisted = false, qExisted = false;
  Node* a = graph.AddNode(p, reuse, tolerance, &pExisted);
  if (!a) return;
  Node* b = graph.AddNode(q, reuse, tolerance, &qExisted);
  auto dropCreated = [&](bool withB) {
    std::vector<Node*> created;
    if (!pExisted) created.push_back(a);
    if (withB && !qExisted && b != a) created.push_back(b);
    if (!created.empty()) graph.RemoveNodes(created, false);
  };
  if (!b) {
    dropCreated(false);
    return;
  }
  auto* arch = graph.AddArch(a, b);
  if (!arch) {
    dropCreated(true);
    return;
  }
  if (nodeList) {
    nodeList->push_back(a);
    nodeList->push_back(b);
  }
  if (archList) archList->push_back(arch);
}

// The material of the generated rectangles: a default material made
// adiabatic, green (0, 0.7, 0, 1), 0.2 thick.
ci::heat_conduction_2d::Material make_auto_adiabatic_material();

// Whether an area of an areas graph is one of the generated rectangles
// rather than a drawn area: marked so by the run that made it, or adiabatic
// and either holding one of the seeds
// the stage published for its rectangles or filled with their material (a
// drawing moved or turned since its last run keeps its rectangles, not
// their seeds). The rectangles belong to the run that drew them: a merge
// or a copy of the drawing takes the drawn areas only.
template <typename Cycle>
bool is_generated_strip(const Cycle& area, const std::vector<ci::math::vec2<double>>& seeds) {
  if (area.generated) return true;
  const auto& material = static_cast<const ci::heat_conduction_2d::Material&>(area);
  if (material.type != ci::heat_conduction_2d::kMaterialAdiabatic) return false;
  if (material == make_auto_adiabatic_material()) return true;
  for (const auto& seed : seeds)
    if (is_point_inside_cycle(area, seed, 0.0, true, true)) return true;
  return false;
}

// Whether the arch is a face of the drawing that a generated rectangle
// lies against: one meshed region beside it, the rest generated
// rectangles. Such a face is the user's to assign all the same: the
// rectangles are the run's, and go from a face once it carries a
// condition.
template <typename Graph>
bool lies_under_a_strip(const Graph& graph, const typename Graph::Arch* arch) {
  const ArchSides sides = arch_sides(graph, arch);
  if (sides.meshed != 1 || sides.others == 0) return false;
  auto it = graph.archAdjacencyMap.find(arch->index);
  if (it == graph.archAdjacencyMap.end() || !it->second) return false;
  int strips = 0;
  for (const auto& [cycle, a] : it->second->pairs) {
    if (cycle->index >= graph.cycles.size() || graph.cycles[cycle->index] != cycle) continue;
    if (cycle->type == ci::heat_conduction_2d::kMaterialAdiabatic && is_generated_strip(*cycle, {})) ++strips;
  }
  return strips == sides.others;
}

// Whether the user may give the arch a condition: a face on the outline of
// the meshed regions, or one a generated rectangle lies against.
template <typename Graph>
bool is_assignable_face(const Graph& graph, const typename Graph::Arch* arch) {
  return has_single_adjacency(graph, arch) || lies_under_a_strip(graph, arch);
}

// Whether `b` continues a run of faces from `a` for the user's run tool:
// from one arch on the outline to the next always; to or from one a
// generated rectangle lies against only in line (the rest of the same
// straight face). A cut end meets the faces beside it at an angle, so a run
// never pours from a face onto the cut end the rectangle closes, nor from
// the cut end round onto the faces.
template <typename Graph>
bool continues_face_run(const Graph& graph, const typename Graph::Arch* a, const typename Graph::Arch* b) {
  const bool outline = has_single_adjacency(graph, b);
  if (!outline && !lies_under_a_strip(graph, b)) return false;
  if (outline && has_single_adjacency(graph, a)) return true;
  const auto direction = [](const auto* arch) {
    return std::pair<double, double>(arch->endNode->position.x - arch->startNode->position.x,
                                     arch->endNode->position.y - arch->startNode->position.y);
  };
  const auto [ax, ay] = direction(a);
  const auto [bx, by] = direction(b);
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  if (la <= 0.0 || lb <= 0.0) return false;
  return std::fabs(ax * by - ay * bx) <= 1e-9 * la * lb;
}

// Whether a generated rectangle of the graph lies against a face that
// carries a condition.
template <typename Graph>
bool strips_lie_on_assigned_faces(const Graph& graph, const std::vector<ci::math::vec2<double>>& seeds) {
  for (const auto* cycle : graph.cycles) {
    if (!cycle || cycle->parent || !is_generated_strip(*cycle, seeds)) continue;
    for (const auto* arch : cycle->path) {
      const auto it = graph.archAdjacencyMap.find(arch->index);
      if (it == graph.archAdjacencyMap.end() || !it->second) continue;
      for (const auto& [other, otherArch] : it->second->pairs)
        if (other != cycle && otherArch && otherArch->boundaryID != -1) return true;
    }
  }
  return false;
}

// Takes the conditions off the faces that lie in the plane of a cut, in a
// run's own copy of the boundary graph (the held one keeps the user's): a
// face of the section along the end of a generated rectangle (across its
// thickness; `strips` gives each one's seed and that axis). A rectangle's
// ends lie beyond its cut end, where only a copy touching the section
// staggered against it has a face: the sliver of its face between the set
// back cut end and the box's side, part of the cut, not a surface. Faces
// along a rectangle's inner side (an exterior face lying on the box's
// side) keep theirs.
template <typename BoundaryGraph>
void clear_cut_plane_faces(BoundaryGraph& graph,
                           const std::vector<std::pair<ci::math::vec2<double>, ci::math::vec2<double>>>& strips) {
  if (strips.empty()) return;
  for (auto* cycle : graph.cycles) {
    if (!cycle || cycle->parent || cycle->type != ci::heat_conduction_2d::kMaterialAdiabatic) continue;
    const ci::math::vec2<double>* axis = nullptr;
    for (const auto& [seed, along] : strips)
      if (!axis && is_point_inside_cycle(*cycle, seed, 0.0, true, true)) axis = &along;
    if (!axis) continue;
    // The rectangle's reach along its thickness.
    double low = DBL_MAX, high = -DBL_MAX;
    for (const auto* arch : cycle->path) {
      const double at = arch->v1.x * axis->x + arch->v1.y * axis->y;
      low = std::min(low, at);
      high = std::max(high, at);
    }
    constexpr double kOnLine = 1e-7;
    for (auto* arch : cycle->path) {
      if (arch->length <= 0 || std::abs(arch->dir.x * axis->y - arch->dir.y * axis->x) > 1e-6) continue;
      auto it = graph.archAdjacencyMap.find(arch->index);
      if (it == graph.archAdjacencyMap.end() || !it->second) continue;
      bool beside = false;
      for (const auto& [other, otherArch] : it->second->pairs)
        beside = beside || (other != cycle && otherArch && otherArch->boundaryID != -1);
      if (!beside) continue;
      // A face that runs on past the rectangle's reach is a surface of its
      // own (a copy meeting the section near its corner), not the sliver
      // between a set-back cut end and the box's side.
      bool runsOn = false;
      for (const auto* other : graph.arches) {
        if (runsOn || !other || other->boundaryID == -1 || other->length <= 0) continue;
        if (std::abs(other->dir.x * axis->y - other->dir.y * axis->x) > 1e-6) continue;
        const double off = (other->v1.x - arch->v1.x) * axis->y - (other->v1.y - arch->v1.y) * axis->x;
        if (std::abs(off) > kOnLine) continue;
        const double a = other->v1.x * axis->x + other->v1.y * axis->y;
        const double b = other->v2.x * axis->x + other->v2.y * axis->y;
        const double from = std::min(a, b), to = std::max(a, b);
        runsOn = (from <= high + kOnLine && to > high + kOnLine) || (to >= low - kOnLine && from < low - kOnLine);
      }
      if (runsOn) continue;
      arch->boundaryID = -1;
      for (const auto& [other, otherArch] : it->second->pairs)
        if (otherArch) otherArch->boundaryID = -1;
    }
  }
}

// The pair of sides of the drawing's box (in the section's axes) the
// rectangles lie on: left and right for a flow direction hint 0 or 1 (a
// vertical flow), below and above for every other hint.
enum class StripSides { kNone, kLeftRight, kBelowAbove };
StripSides strip_sides_for_hint(int hint);
// The sides of rectangles drawn with these seeds (as add_adiabatic_strips
// places them, two a section: on one level of the axes for left and
// right, one above the other for below and above); kNone unless every
// pair of seeds lies so, on the same sides.
StripSides strip_sides_of(const std::vector<ci::math::vec2<double>>& seeds, const SectionAxes& axes = {});
// The drawing's box inside the box of the drawing and its rectangles (both
// in the coordinates of the axes), given the rectangles' seeds and sides:
// the outermost rectangle's outer side lies as far beyond its seed as its
// inner side lies before it (every rectangle has one thickness).
void box_inside_strips(const std::vector<ci::math::vec2<double>>& seeds, StripSides sides,
                       ci::math::vec2<double>& mn, ci::math::vec2<double>& mx, const SectionAxes& axes = {});

// Why the rectangles are not drawn, untranslated: a section's cut end runs
// into another section, or lies too close to it.
extern const char* const kStripsRefusal;
// The refusal as the user reads it, translated (UTF-8): with the cut end
// it names (its two ends, in the drawing's coordinates) where one is given.
std::string strips_refusal_text(const std::string& refusal, const std::vector<ci::math::vec2<double>>& cutEnd);

// One generated rectangle: its inner side on a cut end of its section,
// from `from` to `to` in the coordinates of its axes, grown by the plan's
// thickness away from the section on `side` (StripSide).
enum StripSide { kStripLeft = 0, kStripRight = 1, kStripBelow = 2, kStripAbove = 3 };
struct SectionStrip {
  ci::math::vec2<double> from, to;
  int side = kStripBelow;
  // Its section's index among the plan's sections; -1 for the pair that
  // spans the whole drawing.
  int section = -1;
};
// The pair of sides strips of these sides (StripSide each) lie on; kNone
// for none, or for strips on both pairs.
StripSides strip_sides_of_sides(const std::vector<int>& sides);

// Where the rectangles go: each rectangle, their one thickness, or the
// refusal; and the boxes of all the sections that close an area, whether
// they got rectangles of their own or one pair spans them all.
struct SectionStrips {
  using Box = std::pair<ci::math::vec2<double>, ci::math::vec2<double>>;
  // Each section's rectangles, in the order of the sections, those of its
  // lower (or left) side first.
  std::vector<SectionStrip> strips;
  // The axes each strip is in (plan_turned_section_strips); empty: all in
  // the axes the plan was given.
  std::vector<SectionAxes> stripAxes;
  double thickness = 0.0;
  std::string refusal;
  // The cut end the refusal is for: its two ends, in the coordinates the
  // points were given in; empty without a refusal.
  std::vector<ci::math::vec2<double>> refusedCutEnd;
  std::vector<Box> sections;
  // The boxes of the pockets the rectangles close (undrawn space taken for
  // a cavity), in the axes' coordinates.
  std::vector<Box> pockets;
  // One pair spans the whole drawing (its sections do not each stand alone).
  bool together = false;
  // The cut ends the heat-flow button made, which no faces with the user's
  // conditions on both sides tell from a face: each one's two ends, in the
  // axes' coordinates.
  std::vector<Box> buttonEnds;
};
// Whether a section (its box in the axes' coordinates) stands on its own:
// carries the interior and the exterior conditions on its own faces, so
// that the heat crosses it alone.
using StandsAlone = std::function<bool(const ci::math::vec2<double>& mn, const ci::math::vec2<double>& mx)>;
// The sides a section's own flow puts its cut ends on (its box in the
// axes' coordinates); kNone: the drawing's.
using SidesOf = std::function<StripSides(const ci::math::vec2<double>& mn, const ci::math::vec2<double>& mx)>;
// For each path (points in the axes' coordinates), whether a face lying
// along it carries a condition the user assigned.
using ConditionsAlong = std::function<std::vector<bool>(const std::vector<std::vector<ci::math::vec2<double>>>& paths)>;
// The rectangles of a drawing given as points (in the axes' coordinates)
// and lines between them (point indices), whose sections are those of
// find_drawing_sections: lines joined as the planar graph joins them, with
// the pieces inside their closed outlines. A section that closes no area (a
// loose line) gets no rectangles; it still keeps the others' rectangles
// away.
// A rectangle closes a cut end only: a stretch of the section's lines lying
// on a side of its box across the flow, no wider, and never a face that
// carries a condition the user assigned (`conditionsAlong`). Where the
// section's faces carry the user's conditions, a whole stretch of its
// outline on one of the other two sides of its box that carries none,
// between two faces that carry one, is a cut end too (the second wall of
// an L corner, a partition reaching into the room): the user's faces tell
// it from a face, whichever way the heat-flow button points. Space the section leaves
// open along that side (the open corner of an L) stays open, and another
// section may lie there. Where the section's outline leaves the side and
// comes back to it further on, round a pocket of undrawn space (between the
// leaves of a wall joined at the far end, in a hollow block cut open), the
// rectangle spans the pocket's mouth and the space is taken for a cavity
// (`pockets`), unless a face round it carries a condition
// (`conditionsAlong`): the user left it open (the air between two copies
// touching at a nose, each with its own conditions). A copy touching the
// section staggered against it puts the box's side on the outer copy: a
// stretch of the outline across the flow set back from the side is a cut
// end too where it carries no condition itself (`conditionsAlong`) and
// faces nothing of its section beyond it: turning inwards at both its ends,
// where it runs from a face that carries a condition to another; turning
// outwards at one (a copy touching face to face, its face running on from
// there to the box's side, a sliver of the cut that then gives up its
// condition: clear_cut_plane_faces), where the face at the other end
// carries one and its line does not run on as a joint (the uncovered
// sliver of a cut end is a ledge of the face). Never a face, a joint, a
// recess or the space between two parts; none before the conditions are
// known. Each rectangle is `thickness` thick, thinner where another
// section lies beyond its cut end within its span: a third of the gap, so
// that facing rectangles leave a third between them. A cut end that
// another section crosses or touches, or a gap that leaves rectangles
// thinner than a millimetre, refuses them all.
// Sections are closed apart where each stands on its own (`standsAlone`;
// without it, every one does). Sections that carry a single side's
// condition or none and lie side by side along the flow, facing each other
// with no condition on the faces turned to each other and nothing between
// them, are the leaves of one wall (a cavity wall with its air layer left
// undrawn): the heat reaches one from the other only across the air
// between them, which the wall's rectangles close, spanning its box on the
// sides its own flow wants; such a wall stands alone where its leaves carry
// both sides between them, and is closed apart from the other sections
// (`sections` then holds the walls' boxes). A copy placed past the wall's
// cut end, or face to face with a condition on a face turned to the other,
// is never a leaf of it. Where a piece is of no wall that stands alone (a
// bead drawn loose from its frame), one pair, `thickness` thick, spans the
// box of the whole drawing on `sides` (`together`), and the air it closes
// in is taken for a cavity.
// Closed apart, each section's rectangles lie on the sides its own flow
// wants (`sidesOf`; without it, or where it answers kNone, on `sides`): a
// wall beside a floor, or beside a copy of itself turned by a quarter, has
// its cut ends on other sides than its neighbour. Rectangles on different
// pairs of sides may meet off both sections' spans, near the corners
// between them: they are thinned so that a third of the gap stays there
// too.
SectionStrips plan_section_strips(const std::vector<ci::math::vec2<double>>& points,
                                  const std::vector<std::pair<std::size_t, std::size_t>>& lines, StripSides sides,
                                  double thickness, const StandsAlone& standsAlone = {}, const SidesOf& sidesOf = {},
                                  const ConditionsAlong& conditionsAlong = {});

// Whether sections of these boxes (in the axes' coordinates) are closed
// apart, as plan_section_strips closes them: each stands alone, or every
// one is a leaf of a wall that stands alone or stands alone itself, and
// there are two walls or more. `walls`, where given, gets each section's
// wall (the index of its first section) when closed apart wall by wall,
// else each section its own index.
bool sections_closed_apart(const std::vector<SectionStrips::Box>& boxes, StripSides sides,
                           const StandsAlone& standsAlone, const SidesOf& sidesOf = {},
                           const ConditionsAlong& conditionsAlong = {}, std::vector<std::size_t>* walls = nullptr);

// The sections plan_section_strips finds in points and lines (in the
// axes' coordinates) that close an area, each as the indices of its lines.
std::vector<std::vector<std::size_t>> closing_sections(const std::vector<ci::math::vec2<double>>& points,
                                                       const std::vector<std::pair<std::size_t, std::size_t>>& lines);

// Two of a drawing's separate sections that lie apart by less than the
// strips' clearance: the nearest points of their lines and the gap.
struct SectionGap {
  ci::math::vec2<double> at, other;
  double gap = 0.0;
};
// The nearest two of the sections closing_sections finds in points and
// lines that lie nearer each other than the strips' clearance (3 mm);
// nothing where none do. Sections the planar graph joins (within the
// welding length) are one, and a piece inside a closed outline of another
// is part of it (glazing in a frame, a cavity drawn apart): neither has a
// gap; a piece that only lies inside another's box (in the open corner of
// an L) is a section of its own. Two sections that are neither one nor
// clearly two leave the user's intent open (to touch, or to stand apart),
// whatever lies between them: a cut end facing the other, or a face. The
// lines within the clearance of each other are found on a grid of their
// boxes: the work grows like n log n in the number of lines.
std::optional<SectionGap> nearest_section_gap(const std::vector<ci::math::vec2<double>>& points,
                                              const std::vector<std::pair<std::size_t, std::size_t>>& lines);
// The same of points and lines grouped already (find_drawing_sections).
std::optional<SectionGap> nearest_section_gap(const std::vector<ci::math::vec2<double>>& points,
                                              const std::vector<std::pair<std::size_t, std::size_t>>& lines,
                                              const DrawingSections& found);
// The same among the lines [from, to) alone, grouped with all the lines
// (`found`): of two drawings joined (find_drawing_sections of two) that lie
// apart by more than the clearance, each one's gaps.
std::optional<SectionGap> nearest_section_gap(const std::vector<ci::math::vec2<double>>& points,
                                              const std::vector<std::pair<std::size_t, std::size_t>>& lines,
                                              const DrawingSections& found, std::size_t from, std::size_t to);
// Why the drawing is refused for the gap, translated (UTF-8): the gap and
// where it lies. `change`: the sections would lie so once a merge or a
// transformation is made (a clause, after "not merged: "); otherwise they
// lie so as drawn (a sentence, for a run).
std::string section_gap_text(const SectionGap& gap, bool change);

// The sides a section's own flow puts its cut ends on, its box given in
// the coordinates of its own axes.
using SidesInAxes = std::function<StripSides(const SectionAxes& axes, const ci::math::vec2<double>& mn,
                                             const ci::math::vec2<double>& mx)>;
// Where the rectangles go when the separate sections (`sections`, the
// lines of each, of points in the drawing's coordinates) run along axes of
// their own (`axes`, one a section: a copy turned by 30 degrees beside the
// section): each gets its rectangles at its cut ends in its own axes, on
// the sides `sidesOf` answers, all of one thickness, `thickness` at most,
// thinned so that a rectangle keeps at least a third of its inner side's
// distance from every other section and its rectangles (facing rectangles
// leave a third of their gap between them). A cut end that another section
// or its rectangles cross or touch, or rectangles thinner than a
// millimetre, refuse them all. `sections` holds the boxes in `axes`.
SectionStrips plan_turned_section_strips(const std::vector<ci::math::vec2<double>>& points,
                                         const std::vector<std::pair<std::size_t, std::size_t>>& lines,
                                         const std::vector<std::vector<std::size_t>>& sections,
                                         const std::vector<SectionAxes>& axes, double thickness,
                                         const SidesInAxes& sidesOf);

// The box of a graph's nodes in the coordinates of the axes (the graph's
// own bounds for the drawing's axes); false without nodes.
template <typename Graph>
bool bounds_in_axes(Graph& graph, const SectionAxes& axes, ci::math::vec2<double>& mn,
                    ci::math::vec2<double>& mx) {
  if (graph.nodes.empty()) return false;
  if (axes.Upright()) {
    graph.GetBounds(mn, mx, true);
  } else {
    mn = ci::math::vec2<double>(DBL_MAX, DBL_MAX);
    mx = ci::math::vec2<double>(-DBL_MAX, -DBL_MAX);
    for (const auto* n : graph.nodes) {
      const ci::math::vec2<double> q = axes.ToLocal(n->position);
      mn = ci::math::vec2<double>(std::min(mn.x, q.x), std::min(mn.y, q.y));
      mx = ci::math::vec2<double>(std::max(mx.x, q.x), std::max(mx.y, q.y));
    }
  }
  return mn.x <= mx.x && mn.y <= mx.y;
}

// The points (in the axes' coordinates) and lines (point indices) of a
// graph, as plan_section_strips takes them.
template <typename Graph>
void section_lines_in_axes(const Graph& graph, const SectionAxes& axes, std::vector<ci::math::vec2<double>>& points,
                           std::vector<std::pair<std::size_t, std::size_t>>& lines) {
  points.clear();
  lines.clear();
  points.reserve(graph.nodes.size());
  for (const auto* n : graph.nodes) points.push_back(axes.ToLocal(n->position));
  lines.reserve(graph.arches.size());
  for (const auto* a : graph.arches)
    if (a->startNode && a->endNode && a->startNode->index < points.size() && a->endNode->index < points.size())
      lines.emplace_back(a->startNode->index, a->endNode->index);
}

// Draws one rectangle of thickness t on its cut end (in its section's
// axes) as four lines reusing nodes at exactly its corners, and answers its
// centre, the seed of its area (a corner within a rounding of a drawn
// node, in a turned drawing, is that node). `extent` is the size of the
// whole drawing, the scale of that rounding.
template <typename LinesGraph>
ci::math::vec2<double> add_adiabatic_strip(LinesGraph& graph, const SectionStrip& strip, double t, double extent,
                                           const SectionAxes& axes = {}) {
  using P = ci::math::vec2<double>;
  // Turned back from the axes, a corner on a drawn node comes out within a
  // rounding of it: that node is reused all the same.
  const double reuse = axes.Upright() ? 0.0 : 1e-12 * std::max(extent, 1.0);
  auto rectangle = [&](P c1, P c2, P c3, P c4) {
    c1 = axes.ToWorld(c1), c2 = axes.ToWorld(c2), c3 = axes.ToWorld(c3), c4 = axes.ToWorld(c4);
    add_line(graph, c1, c2, nullptr, nullptr, true, reuse);
    add_line(graph, c2, c3, nullptr, nullptr, true, reuse);
    add_line(graph, c3, c4, nullptr, nullptr, true, reuse);
    add_line(graph, c4, c1, nullptr, nullptr, true, reuse);
    return P((c1.x + c3.x) / 2, (c1.y + c3.y) / 2);
  };
  const P& a = strip.from;
  const P& b = strip.to;
  switch (strip.side) {
    case kStripLeft:
    case kStripRight: {
      const double x = a.x, lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
      const double outer = strip.side == kStripLeft ? x - t : x + t;
      return rectangle(P(outer, lo), P(x, lo), P(x, hi), P(outer, hi));
    }
    case kStripBelow: {
      const double y = a.y, lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
      return rectangle(P(lo, y), P(hi, y), P(hi, y - t), P(lo, y - t));
    }
    default: {
      const double y = a.y, lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
      return rectangle(P(hi, y), P(hi, y + t), P(lo, y + t), P(lo, y));
    }
  }
}

template <typename LinesGraph>
class Graph2DAutoAdiabaticAlgorithmValidator : public ci::AlgorithmValidator {
 public:
  using point_t = ci::math::vec2<double>;
  // The heat-flow direction that the assigned conditions give from the
  // faces lying within the box (in its axes, its edges included), or the
  // setting where they give none (decide_heat_flow_direction); hint -1
  // when there is no one to ask, and the stage follows the setting.
  using FlowDirectionFinder = boost::function<HeatFlowDirection(const FaceBox& within)>;

  Graph2DAutoAdiabaticAlgorithmValidator() = default;
  explicit Graph2DAutoAdiabaticAlgorithmValidator(const std::string& name) : ci::AlgorithmValidator(name) {}

  int GetOwnStepCount() override { return valid ? 0 : 1; }

  // Without a finder the rectangles follow the setting alone.
  void SetFlowDirectionFinder(FlowDirectionFinder f) { finder = std::move(f); }

  // For each path (points in the drawing's coordinates), whether a face
  // lying along it carries a condition the user assigned. Without one, no
  // face carries any: every pocket a section leaves at its cut ends is
  // closed.
  using ConditionsFinder = boost::function<std::vector<bool>(const std::vector<std::vector<point_t>>& paths)>;
  void SetConditionsFinder(ConditionsFinder f) { conditions = std::move(f); }
  // Whether a rectangle drawn lies against a face that carries a condition
  // the user assigned: what tells a plan read from a file (whose questions
  // are not stored) from one that still holds.
  using StripsOnFacesFinder = boost::function<bool()>;
  void SetStripsOnFacesFinder(StripsOnFacesFinder f) { stripsOnFaces = std::move(f); }

  // The sides the rectangles of the last validation lie on, in the axes
  // of the drawing that holds them; kNone when none were drawn.
  StripSides GetStripSides() {
    auto results = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetOutput("results"));
    auto graph = GraphOf(outValidators.empty() ? ci::AlgorithmValidatorPtr() : outValidators[0]);
    std::vector<point_t> seeds;
    std::vector<int> sides;
    if (results) {
      ci::get_parameter("fill_positions", results->GetParameterMap(), seeds);
      // Stored by each strip since strips close cut ends only; a project
      // saved before has two seeds a section, placed as the sides tell.
      if (ci::get_parameter("adiabatic_areas_strip_sides", results->GetParameterMap(), sides) &&
          sides.size() == seeds.size())
        return strip_sides_of_sides(sides);
    }
    return strip_sides_of(seeds, graph ? find_section_axes(*graph) : SectionAxes());
  }

  // The rectangles of the last validation: each one's seed, and the unit
  // axis of the drawing its thickness runs along (away from its cut end);
  // none for a project saved before each rectangle's side was kept.
  std::vector<std::pair<point_t, point_t>> GetStripThicknessAxes() {
    std::vector<std::pair<point_t, point_t>> strips;
    auto results = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetOutput("results"));
    auto graph = GraphOf(outValidators.empty() ? ci::AlgorithmValidatorPtr() : outValidators[0]);
    std::vector<point_t> seeds;
    std::vector<int> sides;
    if (!results || !graph || !ci::get_parameter("fill_positions", results->GetParameterMap(), seeds) ||
        !ci::get_parameter("adiabatic_areas_strip_sides", results->GetParameterMap(), sides) ||
        sides.size() != seeds.size())
      return strips;
    const SectionAxes axes = find_section_axes(*graph);
    for (std::size_t i = 0; i < seeds.size(); ++i)
      if (sides[i] == kStripLeft || sides[i] == kStripRight)
        strips.emplace_back(seeds[i], axes.First());
      else if (sides[i] == kStripBelow || sides[i] == kStripAbove)
        strips.emplace_back(seeds[i], axes.Second());
    return strips;
  }

  // The seeds the last validation published (one inside each rectangle
  // drawn, as "fill_positions"); empty when none were drawn.
  std::vector<point_t> GetSeeds() {
    auto results = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetOutput("results"));
    std::vector<point_t> seeds;
    if (results) ci::get_parameter("fill_positions", results->GetParameterMap(), seeds);
    return seeds;
  }

  // Why the last validation drew no rectangles where they were asked for,
  // untranslated (kStripsRefusal); empty when nothing was refused.
  std::string GetRefusal() {
    auto results = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetOutput("results"));
    std::string text;
    if (results) ci::get_parameter("adiabatic_areas_refusal", results->GetParameterMap(), text);
    return text;
  }

  // The cut ends the heat-flow button made on stretches that the user's
  // conditions do not tell from a face, each by its two ends in the
  // drawing's coordinates; empty where there were none or before a plan.
  std::vector<std::pair<point_t, point_t>> GetButtonCutEnds() {
    auto results = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetOutput("results"));
    std::vector<point_t> ends;
    if (results) ci::get_parameter("adiabatic_areas_button_ends", results->GetParameterMap(), ends);
    std::vector<std::pair<point_t, point_t>> out;
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) out.emplace_back(ends[i], ends[i + 1]);
    return out;
  }

  // The cut end the refusal names: its two ends, in the drawing's
  // coordinates; empty when nothing was refused.
  std::vector<point_t> GetRefusedCutEnd() {
    auto results = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetOutput("results"));
    std::vector<point_t> ends;
    if (results) ci::get_parameter("adiabatic_areas_refusal_place", results->GetParameterMap(), ends);
    return ends;
  }

  // Where the rectangles drawn lie on other sides than the conditions
  // assigned since (or a project saved so) want them, makes the next
  // validation draw them afresh: the stage that fills the shared lines
  // graph runs again, without them (over a graph of its own, this stage
  // copies it again). Whether it did; nothing while the stage waits to run
  // anyway, without a finder, or without rectangles.
  // So too where the user's conditions on the stretches the last plan asked
  // about changed since (assigned after the rectangles were drawn), or the
  // plan was not made by this session (a project opened from a file).
  bool FollowConditions() {
    if (!valid || (StripsFollowTheFlow() && StripsFollowTheUsersFaces())) return false;
    return Redraw();
  }

  // Makes the next validation draw the rectangles afresh, with the
  // conditions the faces carry then: a step that brings faces and their
  // conditions in after the rectangles were drawn (a merge) calls it.
  // Whether it did; nothing while the stage waits to run anyway.
  bool Redraw() {
    if (!valid) return false;
    auto in = GetInput("graph").lock();
    auto out = outValidators.empty() ? ci::AlgorithmValidatorPtr() : outValidators[0];
    const auto graphIn = GraphOf(in), graphOut = GraphOf(out);
    if (!graphIn || !graphOut) return false;
    if (graphIn != graphOut) {
      Invalidate();
      return true;
    }
    bool reopened = false;
    for (const auto& producer : in->GetInValidators())
      if (auto p = producer.lock()) {
        p->Invalidate();
        reopened = true;
      }
    return reopened;
  }

  // False when an input fails; throws Error (invalid links) when an input
  // or output it needs is missing or of the wrong kind.
  bool Validate() override {
    const std::vector<ci::AlgorithmValidatorWeakPtr> inputs = inValidators;
    for (const auto& input : inputs)
      if (!ci::AlgorithmValidatorPtr(input)->Validate()) return false;  // expired: boost::bad_weak_ptr
    if (valid) return true;

    auto graphIn = GraphOf(GetInput("graph").lock());
    auto graphOut = GraphOf(outValidators.empty() ? ci::AlgorithmValidatorPtr() : outValidators[0]);
    auto parameters =
        boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetInput("parameters").lock());
    auto results = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetOutput("results"));
    if (!graphIn || !graphOut || !parameters || !results) throw ci::AlgorithmValidator::ErrorInvalidLinks;

    using P = point_t;
    askedPaths.clear();
    askedAnswers.clear();
    planned = true;
    std::vector<P> seeds, sections, refusedCutEnd, buttonEnds;
    std::vector<int> stripSides, stripSections;
    std::string refusal;
    const ci::ParameterMap& map = parameters->GetParameterMap();
    bool generate = false;
    ci::get_parameter("adiabatic_areas_autogeneration", map, generate);
    if (generate) {
      if (graphOut != graphIn) *graphOut = *graphIn;
      const SectionAxes axes = find_section_axes(*graphOut);
      P mn(0, 0), mx(0, 0);
      // An empty drawing has no box to frame: nothing is generated.
      if (bounds_in_axes(*graphOut, axes, mn, mx)) {
        const double extent = std::max(mx.y - mn.y, mx.x - mn.x);
        // Each box is asked once: the finder resolves the case's conditions.
        std::vector<std::pair<SectionStrips::Box, HeatFlowDirection>> asked;
        auto ask = [&](const P& low, const P& high) {
          for (const auto& [box, found] : asked)
            if (box.first == low && box.second == high) return found;
          asked.emplace_back(SectionStrips::Box(low, high), Find(axes, low, high));
          return asked.back().second;
        };
        const StripSides sides = SidesFor(map, axes, ask(mn, mx));
        std::vector<P> points;
        std::vector<std::pair<std::size_t, std::size_t>> lines;
        section_lines_in_axes(*graphOut, axes, points, lines);
        SectionStrips plan = PlanTurnedSections(*graphOut, map, axes, points, lines, 0.1 * extent);
        if (plan.stripAxes.empty())
          plan = plan_section_strips(
              points, lines, sides, 0.1 * extent, [&](const P& low, const P& high) { return ask(low, high).StandsAlone(); },
              [&](const P& low, const P& high) { return SidesFor(map, axes, ask(low, high)); },
              [&](const std::vector<std::vector<P>>& paths) {
                if (!conditions) return std::vector<bool>();
                std::vector<std::vector<P>> world = paths;
                for (auto& path : world)
                  for (P& q : path) q = axes.ToWorld(q);
                const std::vector<bool> answers = conditions(world);
                askedPaths.insert(askedPaths.end(), world.begin(), world.end());
                askedAnswers.insert(askedAnswers.end(), answers.begin(), answers.end());
                return answers;
              });
        refusal = plan.refusal;
        for (const P& p : plan.refusedCutEnd) refusedCutEnd.push_back(axes.ToWorld(p));
        for (const auto& [from, to] : plan.buttonEnds) {
          buttonEnds.push_back(axes.ToWorld(from));
          buttonEnds.push_back(axes.ToWorld(to));
        }
        for (const auto& [low, high] : plan.sections) {
          sections.push_back(low);
          sections.push_back(high);
        }
        for (std::size_t i = 0; i < plan.strips.size(); ++i) {
          seeds.push_back(add_adiabatic_strip(*graphOut, plan.strips[i], plan.thickness, extent,
                                              i < plan.stripAxes.size() ? plan.stripAxes[i] : axes));
          stripSides.push_back(plan.strips[i].side);
          stripSections.push_back(plan.strips[i].section);
        }
      }
      if (!seeds.empty())
        results->SetParameter("fill_base_cycles",
                              std::vector<ci::heat_conduction_2d::Material>(seeds.size(), make_auto_adiabatic_material()));
    }
    if (refusal.empty()) {
      results->GetParameterMap().erase("adiabatic_areas_refusal");
      results->GetParameterMap().erase("adiabatic_areas_refusal_place");
    } else {
      results->GetParameterMap()["adiabatic_areas_refusal"] = refusal;
      results->SetParameter("adiabatic_areas_refusal_place", refusedCutEnd);
    }
    results->SetParameter("fill_positions", seeds);
    results->SetParameter("adiabatic_areas_sections", sections);
    results->SetParameter("adiabatic_areas_button_ends", buttonEnds);
    results->SetParameter("adiabatic_areas_strip_sides", stripSides);
    results->SetParameter("adiabatic_areas_strip_sections", stripSections);
    return ci::AlgorithmValidator::Validate();
  }

  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("validator", boost::serialization::base_object<ci::AlgorithmValidator>(*this));
    // Strips a file holds were planned by whatever build saved it.
    if constexpr (Archive::is_loading::value) planned = false;
  }

 private:
  static boost::shared_ptr<LinesGraph> GraphOf(const ci::AlgorithmValidatorPtr& v) {
    auto gv = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(v);
    return gv ? boost::dynamic_pointer_cast<LinesGraph>(gv->GetGraph()) : boost::shared_ptr<LinesGraph>();
  }

  // The heat-flow direction the conditions give from the faces of the box
  // mn-mx (in the axes); none (hint -1) without a finder or a box. Only
  // faces of the drawing count: the conditions of the rectangles' own
  // outer sides would move the rectangles, and with them the very faces
  // that moved them.
  HeatFlowDirection Find(const SectionAxes& axes, const point_t& mn, const point_t& mx) const {
    if (!finder || !(mn.x <= mx.x && mn.y <= mx.y)) return HeatFlowDirection();
    return finder(FacesOn(axes, mn, mx));
  }

  // The plan where the drawing's separate sections (two or more, each
  // carrying both sides' conditions) do not all run along the drawing's
  // axes: each in its own (plan_turned_section_strips), its boxes kept in
  // the drawing's axes as "adiabatic_areas_sections". No plan (no stripAxes)
  // where the drawing's axes serve every section, or a section does not
  // stand alone.
  SectionStrips PlanTurnedSections(const LinesGraph& graph, const ci::ParameterMap& map, const SectionAxes& axes,
                                   const std::vector<point_t>& points,
                                   const std::vector<std::pair<std::size_t, std::size_t>>& lines,
                                   double thickness) const {
    const std::vector<std::vector<std::size_t>> sections = closing_sections(points, lines);
    if (sections.size() < 2) return {};
    // The nodes where they lie, so that the rectangles' corners come on them.
    std::vector<point_t> world;
    world.reserve(graph.nodes.size());
    for (const auto* node : graph.nodes) world.push_back(node->position);
    std::vector<SectionAxes> own;
    bool other = false;
    for (const auto& section : sections) {
      std::vector<std::pair<point_t, double>> edges;
      for (std::size_t j : section) {
        const point_t d = world[lines[j].second] - world[lines[j].first];
        const double length = std::hypot(d.x, d.y);
        if (length > 0) edges.emplace_back(d * (1.0 / length), length);
      }
      own.push_back(find_section_axes(edges));
      other = other || own.back() != axes;
    }
    if (!other) return {};
    auto boxIn = [&](std::size_t g, const SectionAxes& a, point_t& mn, point_t& mx) {
      mn = point_t(DBL_MAX, DBL_MAX);
      mx = point_t(-DBL_MAX, -DBL_MAX);
      for (std::size_t j : sections[g])
        for (std::size_t i : {lines[j].first, lines[j].second}) {
          const point_t q = a.ToLocal(world[i]);
          mn = point_t(std::min(mn.x, q.x), std::min(mn.y, q.y));
          mx = point_t(std::max(mx.x, q.x), std::max(mx.y, q.y));
        }
    };
    for (std::size_t g = 0; g < sections.size(); ++g) {
      point_t mn, mx;
      boxIn(g, own[g], mn, mx);
      if (!Find(own[g], mn, mx).StandsAlone()) return {};
    }
    SectionStrips plan = plan_turned_section_strips(
        world, lines, sections, own, thickness,
        [&](const SectionAxes& a, const point_t& mn, const point_t& mx) { return SidesFor(map, a, Find(a, mn, mx)); });
    for (std::size_t g = 0; g < sections.size() && g < plan.sections.size(); ++g)
      boxIn(g, axes, plan.sections[g].first, plan.sections[g].second);
    for (point_t& p : plan.refusedCutEnd) p = axes.ToLocal(p);
    if (plan.stripAxes.empty()) plan.stripAxes.assign(1, axes);  // a refusal is a plan all the same
    return plan;
  }

  // The sides for the flow `found`, else for the setting.
  static StripSides SidesFor(const ci::ParameterMap& map, const SectionAxes& axes, const HeatFlowDirection& found) {
    if (found.hint >= 0) return strip_sides_for_hint(found.hint);
    int hint = 0;
    ci::get_parameter("flow_direction_hint", map, hint);
    return strip_sides_for_hint(decide_heat_flow_direction(nullptr, axes, -1, -1, hint).hint);
  }

  // The sides for the flow the conditions give from the faces of the box
  // mn-mx (in the axes), else for the setting.
  StripSides WantedSides(const ci::ParameterMap& map, const SectionAxes& axes, const point_t& mn,
                         const point_t& mx) const {
    return SidesFor(map, axes, Find(axes, mn, mx));
  }

  // The faces lying on the box mn-mx (in the axes), its edges within
  // rounding included: a strip's inner side lies on its section's box. The
  // planar graph joins a corner of the section with a node of another
  // piece (or of a strip) lying within its joining distance, which moves
  // the corner by as much: such faces are the section's all the same.
  static FaceBox FacesOn(const SectionAxes& axes, const point_t& mn, const point_t& mx) {
    const double margin = std::max(kSectionJoinDistance, 1e-9 * std::max({mx.x - mn.x, mx.y - mn.y, std::abs(mn.x),
                                                                          std::abs(mn.y), std::abs(mx.x),
                                                                          std::abs(mx.y)}));
    return FaceBox{axes, point_t(mn.x - margin, mn.y - margin), point_t(mx.x + margin, mx.y + margin)};
  }

  // Whether the section within mn-mx carries the interior and the exterior
  // conditions on its own faces, so that the heat crosses it alone (in a
  // direction of its axes or round a corner); never before there are
  // conditions.
  bool StandsAlone(const SectionAxes& axes, const point_t& mn, const point_t& mx) const {
    return Find(axes, mn, mx).StandsAlone();
  }

  // Whether the sections of the last validation (two or more) were closed
  // apart or together (`together`: one pair spans the drawing) as their
  // conditions want them now: apart where each stands alone, or where the
  // leaves of cavity walls make walls that do (the sections then kept are
  // the walls').
  bool SectionsFollowTheConditions(const ci::ParameterMap& map, const SectionAxes& axes,
                                   const std::vector<point_t>& sections, bool together) const {
    if (sections.size() < 4) return true;
    std::vector<SectionStrips::Box> boxes;
    point_t mn(DBL_MAX, DBL_MAX), mx(-DBL_MAX, -DBL_MAX);
    for (std::size_t i = 0; i + 1 < sections.size(); i += 2) {
      boxes.emplace_back(sections[i], sections[i + 1]);
      mn = point_t(std::min(mn.x, sections[i].x), std::min(mn.y, sections[i].y));
      mx = point_t(std::max(mx.x, sections[i + 1].x), std::max(mx.y, sections[i + 1].y));
    }
    const ConditionsFinder& faces = conditions;
    const bool apart = sections_closed_apart(
        boxes, WantedSides(map, axes, mn, mx),
        [&](const point_t& low, const point_t& high) { return StandsAlone(axes, low, high); },
        [&](const point_t& low, const point_t& high) { return WantedSides(map, axes, low, high); },
        [&](const std::vector<std::vector<point_t>>& paths) {
          if (!faces) return std::vector<bool>();
          std::vector<std::vector<point_t>> world = paths;
          for (auto& path : world)
            for (point_t& q : path) q = axes.ToWorld(q);
          return faces(world);
        });
    return apart == !together;
  }

  // Whether the rectangles drawn (if any) lie where the conditions, or the
  // setting, want them now.
  bool StripsFollowTheFlow() {
    if (!finder) return true;
    auto parameters =
        boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetInput("parameters").lock());
    // The graph holding the rectangles, whose box takes them in.
    auto graph = GraphOf(outValidators.empty() ? ci::AlgorithmValidatorPtr() : outValidators[0]);
    auto results = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetOutput("results"));
    if (!parameters || !graph || !results) return true;
    bool generate = false;
    const ci::ParameterMap& map = parameters->GetParameterMap();
    ci::get_parameter("adiabatic_areas_autogeneration", map, generate);
    std::vector<point_t> seeds, sections;
    std::vector<int> sides, of;
    ci::get_parameter("fill_positions", results->GetParameterMap(), seeds);
    ci::get_parameter("adiabatic_areas_sections", results->GetParameterMap(), sections);
    // Each strip's side and section, stored since strips close cut ends
    // only; a project saved before has two seeds a section.
    const bool coded = ci::get_parameter("adiabatic_areas_strip_sides", results->GetParameterMap(), sides) &&
                       ci::get_parameter("adiabatic_areas_strip_sections", results->GetParameterMap(), of) &&
                       sides.size() == seeds.size() && of.size() == seeds.size();
    const SectionAxes axes = find_section_axes(*graph);
    const bool together = coded ? std::find(of.begin(), of.end(), -1) != of.end() : seeds.size() == 2;
    if (generate && !SectionsFollowTheConditions(map, axes, sections, together)) return false;
    if (!generate) return true;
    if (coded) {
      // Each section's strips where its own flow wants them, the pair that
      // spans the drawing where the drawing's does.
      std::vector<point_t> spanning;
      std::vector<int> spanningSides;
      for (std::size_t k = 0; 2 * k + 1 < sections.size(); ++k) {
        std::vector<int> own;
        for (std::size_t i = 0; i < of.size(); ++i)
          if (of[i] == static_cast<int>(k)) own.push_back(sides[i]);
        const StripSides kind = strip_sides_of_sides(own);
        if (kind != StripSides::kNone && WantedSides(map, axes, sections[2 * k], sections[2 * k + 1]) != kind)
          return false;
      }
      for (std::size_t i = 0; i < of.size(); ++i)
        if (of[i] == -1) {
          spanning.push_back(seeds[i]);
          spanningSides.push_back(sides[i]);
        }
      const StripSides kind = strip_sides_of_sides(spanningSides);
      point_t mn(0, 0), mx(0, 0);
      if (kind == StripSides::kNone || !bounds_in_axes(*graph, axes, mn, mx)) return true;
      box_inside_strips(spanning, kind, mn, mx, axes);
      return WantedSides(map, axes, mn, mx) == kind;
    }
    // Sections closed apart: each pair where its own section's flow wants it.
    if (seeds.size() > 2 && seeds.size() == sections.size()) {
      for (std::size_t i = 0; i + 1 < seeds.size(); i += 2) {
        const StripSides pair = strip_sides_of({seeds[i], seeds[i + 1]}, axes);
        if (pair != StripSides::kNone && WantedSides(map, axes, sections[i], sections[i + 1]) != pair) return false;
      }
      return true;
    }
    const StripSides drawn = strip_sides_of(seeds, axes);
    if (drawn == StripSides::kNone) return true;
    point_t mn(0, 0), mx(0, 0);
    if (!bounds_in_axes(*graph, axes, mn, mx)) return true;
    box_inside_strips(seeds, drawn, mn, mx, axes);
    return WantedSides(map, axes, mn, mx) == drawn;
  }

  // Whether the user's conditions on the stretches the last plan asked about
  // are those it was given; for a plan read from a file, whether no
  // rectangle lies against a face that carries one.
  bool StripsFollowTheUsersFaces() {
    if (!conditions) return true;
    auto parameters =
        boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetInput("parameters").lock());
    bool generate = false;
    if (parameters) ci::get_parameter("adiabatic_areas_autogeneration", parameters->GetParameterMap(), generate);
    if (!generate) return true;
    if (!planned) return !stripsOnFaces || !stripsOnFaces();
    return askedPaths.empty() || conditions(askedPaths) == askedAnswers;
  }

  FlowDirectionFinder finder;
  ConditionsFinder conditions;
  // What the last plan asked the conditions finder, and its answers; not
  // stored.
  std::vector<std::vector<point_t>> askedPaths;
  std::vector<bool> askedAnswers;
  // False for strips read from a file until they are planned again.
  bool planned = true;
  StripsOnFacesFinder stripsOnFaces;
};

// The project's instance, over the construction lines graph.
using graph2d_auto_adiabatic_validator_t = Graph2DAutoAdiabaticAlgorithmValidator<lines_graph_t>;

namespace detail {
// Defined beside the export registration; referring to it keeps that object
// in a static link.
void touch_auto_adiabatic_exports();
inline const bool auto_adiabatic_exports_linked = (touch_auto_adiabatic_exports(), true);
}  // namespace detail

}  // namespace ci::geometry

BOOST_CLASS_VERSION(ci::geometry::graph2d_auto_adiabatic_validator_t, 1)
BOOST_CLASS_EXPORT_KEY2(ci::geometry::graph2d_auto_adiabatic_validator_t, "graph2D_auto_adiabatic_validator_t")
