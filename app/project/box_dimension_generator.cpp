/*
 * Lays measuring boxes over a validated drawing and answers questions about the section they
 * measure. Generate turns outlines into rectangles in the section's axes, trims the panel
 * rectangles against neighbouring areas, then trims the frame's extent against the finished
 * panels, so panels have to come before the frame. box_over turns the results back into world
 * coordinates. Queries on the drawing read the first construction of the project's validator graph
 * and treat a missing one as nothing drawn. ComputeResistance works on the stored boundary graph
 * instead, so SetBoundaryGraph has to come first.
 */
#include "app/project/box_dimension_generator.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include <boost/bind/bind.hpp>
#include <boost/pointer_cast.hpp>

#include "app/project/project_data.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/cycle_geometry.h"
#include "engine/geometry/graph_of.h"
#include "engine/geometry/model/material.h"

namespace Ombrelquasite {

namespace {

using point = BoxDimension::point;
using areas_t = ci::heat_conduction_2d::boundary_graph_t;
using elements_t = ci::heat_conduction_2d::elements_graph_t;
using Area = areas_t::Cycle;

// 0.1 mm in drawing units: the slack for an area drawn flush with an element outline, and half the
// thickness ComputeResistance gives its search rectangle.
constexpr double kInsideTolerance = 0.0001;
constexpr double kPanelConducibility = 0.035;  // the standard insulation panel, W/mK

// Starts inverted, lo above hi, so the first point or rectangle merged in sets both corners. Until
// then Empty() holds, and widening another rectangle by an empty one leaves that one unchanged.
struct Rect {
  point lo{DBL_MAX, DBL_MAX};
  point hi{-DBL_MAX, -DBL_MAX};
  void Widen(const Rect& r) {
    lo = point(std::min(lo.x, r.lo.x), std::min(lo.y, r.lo.y));
    hi = point(std::max(hi.x, r.hi.x), std::max(hi.y, r.hi.y));
  }
  bool Empty() const { return lo.x > hi.x || lo.y > hi.y; }
};

template <class Cycle>
Rect bounds_of(const Cycle& c) {
  Rect r;
  ci::geometry::compute_path_bounds(c, r.lo, r.hi, true);
  return r;
}

// The bounding rectangle of an outline in the section's axes.
template <class Cycle>
Rect bounds_in(const Cycle& c, const ci::geometry::SectionAxes& axes) {
  if (axes.Upright()) return bounds_of(c);
  Rect r;
  // On a closed path whose edges run head to tail each corner starts one edge, so the start nodes
  // are enough. The turn comes before min and max: bounds taken in world axes and turned
  // afterwards would be too large.
  for (const auto* a : c.path) {
    const point q = axes.ToLocal(a->startNode->position);
    r.lo = point(std::min(r.lo.x, q.x), std::min(r.lo.y, q.y));
    r.hi = point(std::max(r.hi.x, q.x), std::max(r.hi.y, q.y));
  }
  return r;
}

// Clips `r` against `obstacle` along x (alongX) or y; whether it changed.
bool clip_along(Rect& r, const Rect& obstacle, bool alongX) {
  const Rect before = r;
  if (alongX)
    clip_extent(r.lo.x, r.hi.x, obstacle.lo.x, obstacle.hi.x);
  else
    clip_extent(r.lo.y, r.hi.y, obstacle.lo.y, obstacle.hi.y);
  return r.lo != before.lo || r.hi != before.hi;
}

// Clips `r` against the obstacles until none moves an end any more: an end
// pushed onto one obstacle is pushed on past the next that covers it,
// whichever of the two is listed first.
void clip_against(Rect& r, const std::vector<const Rect*>& obstacles, bool alongX) {
  // Ends because lo only grows, hi only shrinks, and both stop at obstacle edges. Extent [0, 0.35]
  // with obstacles [0.1, 0.2] then [0, 0.1]: pass one moves lo to 0.1, pass two to 0.2, pass three
  // moves nothing.
  for (bool moved = true; moved;) {
    moved = false;
    // The call stands left of ||, so each obstacle is still tried after one has moved an end;
    // swapped, the short circuit would skip the rest of the pass.
    for (const Rect* o : obstacles) moved = clip_along(r, *o, alongX) || moved;
  }
}

// A box whose length axis runs through the rectangle's middle along x
// (alongX) or y of the section's axes.
BoxDimension box_over(int kind, const Rect& r, bool alongX, double conducibility,
                      const ci::geometry::SectionAxes& axes) {
  // For a rectangle from (0.1, -0.01) to (0.29, 0.06) along x, the middle is (0.195, 0.025), the
  // length 0.19 and the width 0.07, so the axis runs from (0.1, 0.025) to (0.29, 0.025) before the
  // turn to world axes.
  const point c = (r.lo + r.hi) * 0.5;
  const double length = alongX ? r.hi.x - r.lo.x : r.hi.y - r.lo.y;
  const double width = alongX ? r.hi.y - r.lo.y : r.hi.x - r.lo.x;
  const point half = alongX ? point(length / 2, 0) : point(0, length / 2);
  return BoxDimension(kind, width, axes.ToWorld(c - half), axes.ToWorld(c + half), conducibility);
}

using ci::geometry::graph_of;

// What Generate works on: the areas, which lie inside an element, their
// bounds in the section's axes.
struct Layout {
  const areas_t& areas;
  ci::geometry::SectionAxes axes;
  // Both vectors run parallel to areas.cycles, null slots included, so one index serves all three.
  std::vector<Rect> bounds;
  std::vector<bool> insideElement;
};

// Clips the panel rectangle along its longer side against every area that
// is no panel and lies inside no element, then adds its box.
Rect add_panel_box(ProjectData& project, const Layout& l, Rect r, bool verticalFlow) {
  // The clipping axis follows the panel's shape, while the box's length axis follows the flow; the
  // two can differ. A square is clipped along y.
  const bool alongX = r.hi.x - r.lo.x > r.hi.y - r.lo.y;
  std::vector<const Rect*> obstacles;
  for (std::size_t i = 0; i < l.areas.cycles.size(); ++i) {
    const Area* a = l.areas.cycles[i];
    // Areas inside an element are part of the panel itself, so clipping against them would eat
    // into it. A frame area that only overlaps the outline still counts and pushes the panel's end
    // out.
    if (!a || a->parent || a->type == ci::heat_conduction_2d::kMaterialInsulationPanel || l.insideElement[i]) continue;
    obstacles.push_back(&l.bounds[i]);
  }
  clip_against(r, obstacles, alongX);
  project.AddBoxDimension(box_over(BoxDimension::kInsulationPanel, r, verticalFlow, kPanelConducibility, l.axes));
  // The caller gets the clipped rectangle, since the frame is trimmed against it: with an outline
  // from 0.09 cut back to 0.1, a frame ending at 0.1 keeps its full length.
  return r;
}

// The frame areas' extent in the section's axes; empty when no area
// qualifies.
Rect frame_extent(const Layout& l) {
  Rect e;
  for (std::size_t i = 0; i < l.areas.cycles.size(); ++i) {
    const Area* a = l.areas.cycles[i];
    if (!a || a->parent || l.insideElement[i]) continue;
    const int t = a->type;
    if (t == ci::heat_conduction_2d::kMaterialAdiabatic || t == ci::heat_conduction_2d::kMaterialInsulationPanel ||
        t == ci::heat_conduction_2d::kMaterialTransparent)
      continue;
    e.Widen(l.bounds[i]);
  }
  return e;
}

}  // namespace

// The limits b <= hi and a >= lo keep the ends from crossing. [0.09, 0.29] against [0, 0.1]
// becomes [0.1, 0.29]; [1, 2] against [0, 3], which covers it whole, stays as it is. An obstacle
// equal to the extent shrinks it to zero length at b.
void clip_extent(double& lo, double& hi, double a, double b) {
  if (lo >= a && lo <= b && b <= hi) lo = b;
  if (hi >= a && hi <= b && a >= lo) hi = a;
}

std::vector<BoxDimension>& BoxDimensionGenerator::GetBoxDimensions() const { return Lock()->GetBoxDimensions(); }

double BoxDimensionGenerator::ComputeResistance(const BoxDimension& box) const {
  // Called only for its exception: the project is not used here, but a vanished one must throw as
  // in the other operations.
  Lock();
  if (!boundaryGraph) return 0.0;
  const point a = box.GetV2(), b = box.GetV3();
  // A width axis parallel to x or y spans a rectangle without thickness; the tolerance makes it
  // 0.2 mm thick for the search.
  const point mn(std::min(a.x, b.x) - kInsideTolerance, std::min(a.y, b.y) - kInsideTolerance);
  const point mx(std::max(a.x, b.x) + kInsideTolerance, std::max(a.y, b.y) + kInsideTolerance);
  const point v = b - a;
  const double l = std::hypot(v.x, v.y);
  // With v2 equal to v3 the direction is zero, so each thickness below is 0, each area is skipped
  // and the result is 0 without a division by zero.
  const point d = l > 0.0 ? v * (1.0 / l) : point(0, 0);
  std::vector<Area*> met;
  boundaryGraph->GetCyclesInBox(mn, mx, met, true);
  double r = 0.0;
  for (const Area* area : met) {
    if (!area || area->parent) continue;  // a hole's record stands for the area inside it
    const Rect bounds = bounds_of(*area);
    // The area's whole extent along the axis, not just the part within the box; abs makes the
    // sense of v2 to v3 irrelevant. Glass 0.004 thick at 1.0 and gas 0.016 thick at 0.025 add up
    // to 0.004 + 0.64 = 0.644.
    const double s = std::abs((bounds.hi.x - bounds.lo.x) * d.x + (bounds.hi.y - bounds.lo.y) * d.y);
    if (s == 0.0) continue;
    const double lambda = static_cast<const ci::heat_conduction_2d::Material&>(*area).GetConductivityTensor(d, 10.0).x;
    r += s / lambda;
  }
  return r;
}

int BoxDimensionGenerator::CountElementsGroups() const {
  const auto& graph = Lock()->GetValidatorGraph();
  return graph && graph->CountConstructions() > 0 ? graph->CountElementsGroups(0) : 0;
}

bool BoxDimensionGenerator::HasPanelOutlines() const {
  const auto& graph = Lock()->GetValidatorGraph();
  // The counts are checked in this order because the lookup of group 0 in construction 0 needs
  // both to exist.
  if (!graph || graph->CountConstructions() == 0 || graph->CountElementsGroups(0) == 0) return false;
  const auto elements = graph_of<elements_t>(graph->GetElementsGroup(0, 0));
  if (!elements) return false;
  for (const auto* c : elements->cycles)
    if (c) return true;
  return false;
}

bool BoxDimensionGenerator::IsFrameSection() const {
  const boost::shared_ptr<ProjectData> p = Lock();
  if (HasPanelOutlines()) return true;
  const auto& graph = p->GetValidatorGraph();
  if (graph && graph->CountConstructions() > 0)
    if (const auto areas = graph_of<areas_t>(graph->GetBranchOutputHead(0, 0, 0)))
      for (const Area* a : areas->cycles)
        if (a && !a->parent && a->type == ci::heat_conduction_2d::kMaterialInsulationPanel) return true;
  // Boxes count as evidence only while the flag is off. With it on they come from Generate, which
  // also gives a plain wall a frame box.
  if (!p->GetLockFlag())
    for (const BoxDimension& box : p->GetBoxDimensions())
      if (box.GetKind() == BoxDimension::kFrame) return true;
  return false;
}

namespace {

bool is_air(int type) {
  return type == ci::heat_conduction_2d::kMaterialCavity || type == ci::heat_conduction_2d::kMaterialGas;
}

// Whether the area touches an adiabatic area across one of its edges.
bool touches_adiabatic(const areas_t& areas, const Area& area) {
  for (const auto* a : area.path) {
    const Area* other = ci::geometry::find_adjacent_cycle(areas, &area, a);
    // A neighbour with a parent is replaced by that parent before its type is read.
    if (other && other->parent) other = other->parent;
    if (other && other->type == ci::heat_conduction_2d::kMaterialAdiabatic) return true;
  }
  return false;
}

}  // namespace

BoxDimensionGenerator::FrameShape BoxDimensionGenerator::MeasureFrameShape() const {
  FrameShape shape;
  const auto& graph = Lock()->GetValidatorGraph();
  if (!graph || graph->CountConstructions() == 0) return shape;
  const auto areas = graph_of<areas_t>(graph->GetBranchOutputHead(0, 0, 0));
  if (!areas) return shape;
  // Outlines take precedence over panel areas, as in Generate, so the count matches the panel
  // boxes made there.
  if (HasPanelOutlines()) {
    if (const auto elements = graph_of<elements_t>(graph->GetElementsGroup(0, 0)))
      for (const auto* c : elements->cycles)
        if (c) ++shape.panels;
  } else {
    std::vector<std::vector<Area*>> groups;
    ci::geometry::collect_connected_cycles<areas_t>(
        *areas, boost::bind(&ci::geometry::has_material_type<Area>, boost::placeholders::_1,
                            static_cast<int>(ci::heat_conduction_2d::kMaterialInsulationPanel)),
        groups);
    shape.panels = static_cast<int>(groups.size());
  }
  std::vector<std::vector<Area*>> pieces;
  const areas_t& a = *areas;
  ci::geometry::collect_connected_cycles<areas_t>(
      a,
      [&a](const Area& c) {
        // Two profiles joined only by a cavity that touches an adiabatic area count as two pieces,
        // and the cavity as none; a cavity clear of adiabatic areas joins them into one.
        return c.type != ci::heat_conduction_2d::kMaterialAdiabatic && !(is_air(c.type) && touches_adiabatic(a, c));
      },
      pieces);
  shape.pieces = static_cast<int>(pieces.size());
  return shape;
}

bool BoxDimensionGenerator::HasFrameParts() const {
  const auto& graph = Lock()->GetValidatorGraph();
  if (!graph || graph->CountConstructions() == 0) return false;
  // The areas drawn, not those the run makes: the space a drawing encloses
  // without filling it (between two copies of a sill touching at the
  // board's nose) is meshed as a cavity, but it makes no frame of the
  // section.
  if (const auto areas = graph_of<ci::heat_conduction_2d::areas_graph_t>(graph->GetBranchHead(0, 0)))
    for (const auto* a : areas->cycles)
      if (a && !a->parent && !a->generated &&
          (is_air(a->type) || a->type == ci::heat_conduction_2d::kMaterialTransparent))
        return true;
  return false;
}

ci::geometry::HeatFlowDirection BoxDimensionGenerator::FindHeatFlowDirection() const {
  const auto& graph = Lock()->GetValidatorGraph();
  return graph && graph->CountConstructions() > 0 ? graph->FindHeatFlowDirection(0, 0, 0)
                                                   : ci::geometry::HeatFlowDirection();
}

ci::geometry::SectionFlows BoxDimensionGenerator::FindSectionFlows() const {
  const auto& graph = Lock()->GetValidatorGraph();
  return graph && graph->CountConstructions() > 0 ? graph->FindSectionFlows(0, 0, 0) : ci::geometry::SectionFlows();
}

bool BoxDimensionGenerator::GeneratedAreasAcross(int hint) const {
  using ci::geometry::StripSides;
  const auto& graph = Lock()->GetValidatorGraph();
  if (hint < 0 || hint > 3 || !graph || graph->CountConstructions() == 0) return false;
  const auto stage =
      boost::dynamic_pointer_cast<ci::geometry::graph2d_auto_adiabatic_validator_t>(graph->GetAutoAdiabaticValidator(0));
  // Without an automatic adiabatic stage, or with a validator of another type, the cast gives null
  // and the answer is false.
  const StripSides sides = stage ? stage->GetStripSides() : StripSides::kNone;
  return sides != StripSides::kNone && sides != ci::geometry::strip_sides_for_hint(hint);
}

void BoxDimensionGenerator::Generate() { Generate(FindHeatFlowDirection()); }

void BoxDimensionGenerator::Generate(const ci::geometry::HeatFlowDirection& direction) {
  const boost::shared_ptr<ProjectData> p = Lock();
  // The flag is tested before the clearing, so the user's own boxes survive. The hint is tested
  // after it, so boxes from an earlier drawing do not linger when no direction is found.
  if (!p->GetLockFlag()) return;
  p->ClearBoxDimensions();
  const int hint = direction.hint;
  if (hint < 0 || hint > 3) return;
  const auto& graph = *p->GetValidatorGraph();
  const auto areas = graph_of<areas_t>(graph.GetBranchOutputHead(0, 0, 0));
  if (!areas || areas->cycles.empty()) return;
  const auto elements = graph_of<elements_t>(graph.GetElementsGroup(0, 0));

  std::vector<const elements_t::Cycle*> outlines;
  std::vector<bool> orientation;
  if (elements)
    for (const auto* c : elements->cycles) {
      if (!c) continue;
      outlines.push_back(c);
      // Each outline's sense of rotation is worked out once here, as the containment test below
      // needs it for each area. Null cycles are left out of both vectors to keep them parallel.
      orientation.push_back(ci::geometry::cycle_signed_area(c->path) > 0.0);
    }
  Layout l{*areas, direction.axes, {}, {}};
  for (const Area* a : areas->cycles) {
    l.bounds.push_back(a ? bounds_in(*a, l.axes) : Rect());
    bool inside = false;
    for (std::size_t k = 0; a && k < outlines.size() && !inside; ++k)
      inside = ci::geometry::is_cycle_inside_cycle(*outlines[k], *a, kInsideTolerance, false, orientation[k]);
    l.insideElement.push_back(inside);
  }

  // Boxes lie across the flow: along x for hints 0 and 1, along y for 2 and 3. The width is then
  // measured along the flow.
  const bool verticalFlow = hint != 2 && hint != 3;

  std::vector<Rect> panels;
  if (!outlines.empty()) {
    for (const auto* outline : outlines) panels.push_back(add_panel_box(*p, l, bounds_in(*outline, l.axes), verticalFlow));
  } else {
    std::vector<std::vector<Area*>> groups;
    ci::geometry::collect_connected_cycles<areas_t>(
        *areas, boost::bind(&ci::geometry::has_material_type<Area>, boost::placeholders::_1,
                            static_cast<int>(ci::heat_conduction_2d::kMaterialInsulationPanel)),
        groups);
    for (const auto& group : groups) {
      Rect r;
      // Relies on an area's index being its position in cycles, the order in which bounds was
      // filled. Touching panel areas thus share one box.
      for (const Area* a : group) r.Widen(l.bounds[a->index]);
      panels.push_back(add_panel_box(*p, l, r, verticalFlow));
    }
  }

  Rect e = frame_extent(l);
  // Without frame areas there is nothing to measure: no frame box rather
  // than one with unbounded corners.
  if (e.Empty()) return;
  const bool alongX = verticalFlow;
  std::vector<const Rect*> obstacles;
  // Pointers into panels are taken only now that it is complete; a later push_back could move its
  // elements and leave them dangling.
  for (const Rect& r : panels) obstacles.push_back(&r);
  for (std::size_t i = 0; i < areas->cycles.size(); ++i) {
    const Area* a = areas->cycles[i];
    if (a && !a->parent && a->type == ci::heat_conduction_2d::kMaterialAdiabatic) obstacles.push_back(&l.bounds[i]);
  }
  clip_against(e, obstacles, alongX);
  p->AddBoxDimension(box_over(BoxDimension::kFrame, e, alongX, 0.0, l.axes));
}

}  // namespace Ombrelquasite
