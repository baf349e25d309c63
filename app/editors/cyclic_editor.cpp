/*
 * Turns mouse presses into edits of closed areas laid over a line drawing. A press is timed,
 * flattened to the plane and sent to the handler of the current tool, which looks for arches or
 * areas in a small box around it. A handler that adds or removes areas changes the graph, then the
 * drawing batches, and pushes one undo record. The picked area and picked arch are shared between
 * the pick tool and ApplyMaterial, and are forgotten when the tool changes. Fills made on a worker
 * leave the batches alone and mark the drawing stale.
 */
#include "app/editors/cyclic_editor.h"

#include "app/editors/snapping.h"
#include "engine/geometry/algorithms/fill_region.h"
#include "engine/geometry/segment2d.h"
#include "engine/core/translate.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

namespace ci::geometry {

namespace {

using point = ci::math::vec2<double>;

point flat(const ci::math::vec3<double>& p) { return point(p.x, p.y); }

// The comparison is strict: a distance equal to the tolerance counts as outside, and with a
// tolerance of zero even a point and itself do not match.
bool strictly_within(const point& a, const point& b, double tolerance) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy) < tolerance;
}

}  // namespace

// ---- Slots.

template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::Reset() {
  Editor::Reset();
  SetTool(IdleTool);
  this->history.Clear();
  this->selector.Clear();
  linesRendering.Clear();
  rendering.Clear();
  backgroundVertices.clear();
  // The background graphs stay registered through a reset, so the flag makes the next
  // GetBackgroundLineVertices refill the list instead of returning the emptied one.
  backgroundDirty = true;
  this->step = 0;
  pickedArea = nullptr;
  pickedArch = nullptr;
}

// Choosing the tool that is already current runs all of this too, so it drops an outline in
// progress and the present pick.
template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::SetTool(std::int32_t t) {
  this->ClearOverlayTexts();
  this->tool = t;
  this->step = 0;
  this->collectedPoints.clear();
  this->preview.clear();
  pickedArea = nullptr;
  pickedArch = nullptr;
  if (t == PolygonTool) this->statusText = ci::translate("Closed path: click its first corner.");
}

template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::Snap(const point& cursor, const point& reference, point& snapped,
                                         point& feature, double tolerance, double angleLimit,
                                         const SnapSwitches& switches, bool& perpendicularFound) {
  // During an outline the last corner serves as the anchor and all corners so far are handed over
  // as further points. Before the first corner the anchor stays empty.
  std::optional<point> anchor;
  if (!this->collectedPoints.empty()) anchor = this->collectedPoints.back();
  return snap_to_graphs(*this, *linesGraph, *this->graph, cursor, anchor, this->collectedPoints, reference, snapped,
                        feature, tolerance, angleLimit, switches, &perpendicularFound);
}

template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::OnLeftDown(const point3& p, double tolerance) {
  this->pressTime = this->Now();
  return ToolPress(p, tolerance);
}

template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::ToolPress(const point3& p, double tolerance) {
  switch (this->tool) {
    case FillTool:
      return CurrentIsSegmentMaterial() ? SegmentMaterialPress(p, tolerance) : FillPress(p, tolerance);
    case EraseTool:
    case EraseSegmentTool:
      return ErasePress(p, tolerance);
    case PickTool:
      return PickPress(p, tolerance);
    case TakeDataTool:
      return TakeDataPress(p, tolerance);
    case NodesTool:
      return this->selector.OnPress(flat(p), tolerance);
    case PolygonTool:
      return PolygonPress(p, tolerance);
    case RemoveByEdgeTool:
      return RemoveByEdgePress(p, tolerance);
    default:  // idle, a lost node drag, or an unknown tool: the pick tool
      // SetTool also forgets the earlier pick, so PickPress cannot turn this press down as a
      // repeat of it.
      SetTool(PickTool);
      return PickPress(p, tolerance);
  }
}

// If the second press has already closed the outline, step is back at 0 here and the answer is
// false, so one double click cannot make two areas.
template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::OnLeftDoubleClick(const point3& p, double tolerance) {
  // A double click ends an outline of three corners or more (its second
  // press, where the toolkit sends one, has closed it already).
  if (this->tool == PolygonTool)
    return this->step == 1 && this->collectedPoints.size() >= 3 ? ClosePolygon() : false;
  if (this->tool != NodesTool) return false;
  return this->selector.SelectConnected(flat(p), tolerance);
}

template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::OnLeftUp(const point3& p, double tolerance) {
  if (this->tool != NodesTool && this->tool != NodeDragTool) return false;
  // Position and last record are noted before OnRelease because `results` is a reference and shows
  // the new state afterwards. Comparing both also notices a push that replaces the last record
  // while the position number stays the same.
  const std::size_t position = this->history.Position();
  const auto& results = this->history.Results();
  const auto* last = results.empty() ? nullptr : results.back().get();
  if (!this->selector.OnRelease(flat(p), tolerance)) return false;
  // Only a release that moved nodes can spoil an outline; it alone is taken
  // back (an earlier, unrelated edit never is).
  const bool pushed = this->history.Position() != position || (!results.empty() && results.back().get() != last);
  if (!pushed) return true;
  // Once a push is established, the last record is the one the release made. Other kinds of
  // record, and those without nodes, need no outline test.
  auto* moved = dynamic_cast<typename Editor::Result*>(this->history.Results().back().get());
  if (!moved || moved->kind != Graph2DOperationResultRoot::ApplyNew || moved->nodes.empty()) return true;
  if (MovedOutlinesValid(moved->nodes)) return true;
  // The move is undone before the throw, so whoever catches SelfIntersection finds the nodes where
  // they were before the drag.
  this->history.Undo(true);
  InvalidateRendering();
  throw Graph2DGUIManagerBase<double>::SelfIntersection;
}

// Tests the areas bordering on the moved nodes and no others: from each node to its arches, from
// the arch index to the registered areas, and from there to the outline. Arches that bound no area
// count as valid.
template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::MovedOutlinesValid(const std::vector<Node*>& moved) const {
  std::unordered_set<const Cycle*> seen;
  std::vector<point> pts;
  auto check = [&](const Arch* a) {
    auto it = this->graph->archAdjacencyMap.find(a->index);
    if (it == this->graph->archAdjacencyMap.end() || !it->second) return true;
    for (const auto& [c, own] : it->second->pairs) {
      // The entry is found by index and may list pairs of another arch, which are passed over
      // here. An area reached through several moved arches is tested once, thanks to `seen`.
      if (own != a || !seen.insert(c).second) continue;
      pts.clear();
      // One start position per arch gives each corner once, so a path of four arches yields four
      // points. IsValidOutline adds the closing side itself.
      for (const Arch* x : c->path) pts.push_back(x->startNode->position);
      if (!IsValidOutline(pts)) return false;
    }
    return true;
  };
  for (const Node* n : moved) {
    for (const Arch* a : n->inArches)
      if (!check(a)) return false;
    for (const Arch* a : n->outArches)
      if (!check(a)) return false;
  }
  return true;
}

template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::OnMouseMove(const point3& p, bool leftDown, bool /*rightDown*/,
                                                double tolerance) {
  switch (this->tool) {
    case FillTool:
      // Filling an area takes a press of its own, while a segment material can be painted along
      // several edges by dragging, as the erase and take-data tools also work.
      if (!CurrentIsSegmentMaterial()) return false;
      [[fallthrough]];
    case EraseTool:
    case EraseSegmentTool:
    case TakeDataTool:
      // With the button held, each move acts as a fresh press and renews pressTime. The qualified
      // call stays in this class even if a derived one overrides OnLeftDown.
      return leftDown ? Graph2DCyclicGUIManager::OnLeftDown(p, tolerance) : false;
    case NodesTool:
    case NodeDragTool:
      return this->selector.BuildPreview(flat(p));
    case PolygonTool:
      if (this->step != 1 || this->preview.empty()) return false;
      // The last preview point is the free end of the line being drawn, so moving it alone makes
      // that line follow the cursor.
      this->preview.back() = flat(p);
      return true;
    default:
      return false;
  }
}

// ---- Hits.

template <typename L, typename C>
std::vector<typename Graph2DCyclicGUIManager<L, C>::Arch*> Graph2DCyclicGUIManager<L, C>::ArchesAround(
    const point& p, double t) const {
  // The box reaches t to each side of the point: for (1, 2) and t = 0.05 it spans (0.95, 1.95) to
  // (1.05, 2.05).
  std::vector<Arch*> found;
  this->graph->GetArchesInBox(point(p.x - t, p.y - t), point(p.x + t, p.y + t), found, true);
  return found;
}

template <typename L, typename C>
std::vector<typename Graph2DCyclicGUIManager<L, C>::Cycle*> Graph2DCyclicGUIManager<L, C>::CyclesAround(
    const point& p, double t) const {
  std::vector<Cycle*> found;
  this->graph->GetCyclesInBox(point(p.x - t, p.y - t), point(p.x + t, p.y + t), found, true);
  return found;
}

// Changes one arch and appends its states before and after to r, which the caller must push. A
// null material clears the arch.
template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::RecordArchMaterial(CycleResult& r, Arch* a, std::shared_ptr<const Data> material)
  requires arches_carry_material<C>
{
  // Also discarded here: clang 14 instantiates constrained members on an
  // explicit instantiation whatever their constraints.
  if constexpr (arches_carry_material<C>) {
    r.arches.push_back(a);
    // The cast copies just the Segment part of the arch. It has to happen before the material
    // changes, or undo would have nothing to return to.
    r.segmentsBefore.push_back(static_cast<const Segment&>(*a));
    if (material) {
      // A new object is made instead of writing into the one the arch holds, so anything still
      // sharing the old object keeps its old values.
      a->material = boost::make_shared<Data>(*material);
    } else {
      a->material.reset();
      DropSegmentDrawing(a);
    }
    RebuildOwnerDrawing(a);
    r.segmentsAfter.push_back(static_cast<const Segment&>(*a));
  }
}

// Applies `next` to the data of each area and records the whole list as one undo step. An empty
// list pushes no record.
template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::RecordCycleData(const std::vector<Cycle*>& list,
                                                    const std::function<Data(const Data&)>& next) {
  if (list.empty()) return;
  auto r = MakeCycleResult(Graph2DOperationResultRoot::ApplyNew);
  for (Cycle* c : list) {
    // The three lists run in parallel: entry i of dataBefore and of dataAfter belongs to entry i
    // of cycles, so they must grow together.
    r->cycles.push_back(c);
    r->dataBefore.push_back(static_cast<const Data&>(*c));
    r->dataAfter.push_back(next(static_cast<const Data&>(*c)));
    this->graph->SetCycleData(c, r->dataAfter.back());
    rendering.BuildCycleBatch(c);
  }
  this->history.Push(r);
}

template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::RecordSegmentMaterials(const std::vector<Arch*>& list,
                                                           const std::function<Data(const Arch&)>& next)
  requires arches_carry_material<C>
{
  if constexpr (arches_carry_material<C>) {
    if (list.empty()) return;
    auto r = MakeCycleResult(Graph2DOperationResultRoot::ApplyNew);
    // The new material is worked out from the arch before RecordArchMaterial alters it. All arches
    // share one record and are undone together.
    for (Arch* a : list) RecordArchMaterial(*r, a, std::make_shared<const Data>(next(*a)));
    this->history.Push(r);
  }
}

template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::RebuildOwnerDrawing(Arch* a) {
  Cycle* owner = find_arch_adjacency(*this->graph, a, true);
  if (!owner) return;
  // An owner with a parent is drawn together with it, so both batches are rebuilt.
  if (owner->parent) rendering.BuildCycleBatch(owner->parent);
  rendering.BuildCycleBatch(owner);
}

template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::CurrentIsSegmentMaterial() const {
  if constexpr (kSegmentMaterials)
    return currentData.type == ci::heat_conduction_2d::kMaterialStandardSegment ||
           currentData.type == ci::heat_conduction_2d::kMaterialRollingShutterBoxSegment;
  else
    return false;
}

// ---- Tools.

template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::FillPress(const point3& p, double /*tolerance*/) {
  // The compound holds a Remove record for the areas the fill replaced, if there were any,
  // followed by an Insert record for the new one. Undoing it therefore swaps them back in a single
  // step. When no area results, the compound is dropped unpushed.
  auto compound = MakeCycleResult(Graph2DOperationResultRoot::Compound);
  auto recordReplaced = [&](const typename C::CycleSet& replaced) {
    if (replaced.empty()) return;
    auto removed = MakeCycleResult(Graph2DOperationResultRoot::Remove);
    // Replaced areas come first and their holes after them: one area with two holes gives a list
    // of three.
    for (Cycle* c : replaced) removed->cycles.push_back(c);
    for (Cycle* c : replaced) removed->cycles.insert(removed->cycles.end(), c->holes.begin(), c->holes.end());
    compound->subResults.push_back(removed);
    for (Cycle* c : replaced) rendering.RemoveCycleBatch(c);
  };
  Cycle* area = fill_region_at_point(*linesGraph, *this->graph, flat(p), currentData, recordReplaced);
  if (!area) return false;
  // The front record is the Remove one, because the Insert record is appended further down. This
  // check has to stay ahead of that.
  if (!compound->subResults.empty())
    AfterCyclesChanged(static_cast<CycleResult&>(*compound->subResults.front()).cycles);
  rendering.BuildCycleBatch(area);
  NotifyChanged();
  auto added = MakeCycleResult(Graph2DOperationResultRoot::Insert);
  added->cycles.push_back(area);
  added->cycles.insert(added->cycles.end(), area->holes.begin(), area->holes.end());
  compound->subResults.push_back(added);
  this->history.Push(compound);
  return true;
}

// Finds the edge to paint in two passes. The first looks for a qualifying edge that already has a
// material; the second takes the first qualifying edge that is neither this one nor its opposite
// and whose area is thick enough to reach the height of the press. Both passes skip edges whose
// registered areas are all transparent.
template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::SegmentMaterialPress(const point3& p, double tolerance) {
  if constexpr (!kSegmentMaterials) {
    return false;
  } else {
    using ci::heat_conduction_2d::kMaterialTransparent;
    const std::vector<Arch*> arches = ArchesAround(flat(p), tolerance);
    if (arches.empty()) return false;
    const auto& adjacency = this->graph->archAdjacencyMap;
    auto pairsOf = [&](const Arch* a) -> const decltype(adjacency.begin()->second->pairs)* {
      auto it = adjacency.find(a->index);
      return it == adjacency.end() || !it->second ? nullptr : &it->second->pairs;
    };
    // An edge qualifies when its owner has no parent, or when exactly one area is registered for
    // it. An edge whose owner has a parent and which lists two areas is left out.
    auto qualifies = [&](const Arch* a) {
      const Cycle* owner = find_arch_adjacency(*this->graph, a, true);
      const auto* pairs = pairsOf(a);
      return (owner && !owner->parent) || (pairs && pairs->size() == 1);
    };
    // The first non-transparent area registered for the arch; null when
    // every one is transparent.
    auto firstOpaque = [&](const Arch* a) -> const Cycle* {
      if (const auto* pairs = pairsOf(a))
        for (const auto& pr : *pairs)
          if (pr.first->type != kMaterialTransparent) return pr.first;
      return nullptr;
    };

    Arch* first = nullptr;
    for (Arch* a : arches) {
      if (!qualifies(a) || !firstOpaque(a)) continue;
      if (a->HasMaterial()) {
        first = a;
        break;
      }
    }
    Arch* choice = nullptr;
    for (Arch* a : arches) {
      if (!qualifies(a)) continue;
      // An arch between the same two nodes in the other direction is the opposite of `first` and
      // is skipped with it.
      if (first && a->startNode == first->endNode && a->endNode == first->startNode) continue;
      if (!firstOpaque(a)) continue;
      const Cycle* owner = find_arch_adjacency(*this->graph, a, true);
      // An owner with a parent takes the thickness of the parent, and an edge without an owner
      // counts as 0. With a thickness of 0.2 and a tolerance of 0.05, presses up to a height of
      // 0.25 are accepted.
      const double h = owner ? cycle_thickness(owner->parent ? *owner->parent : *owner) : 0.0;
      if (h + tolerance >= p.z && a != first) {
        choice = a;
        break;
      }
    }
    if (!choice) return false;
    // An edge that already holds the current data is left as it is, so no undo step without a
    // change is recorded.
    if (choice->material && *choice->material == currentData) return false;

    auto r = MakeCycleResult(Graph2DOperationResultRoot::ApplyNew);
    RecordArchMaterial(*r, choice, std::make_shared<const Data>(currentData));
    this->history.Push(r);
    NotifyChanged();
    return true;
  }
}

// Edge materials go first: if any edge in reach had one, the press ends there and the area beneath
// stays until a later press.
template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::ErasePress(const point3& p, double tolerance) {
  bool cleared = false;
  if constexpr (kSegmentMaterials) {
    for (Arch* a : ArchesAround(flat(p), tolerance)) {
      if (!a->HasMaterial()) continue;
      // Each edge gets a record of its own, so clearing two edges with one press takes two undo
      // steps to reverse.
      auto r = MakeCycleResult(Graph2DOperationResultRoot::ApplyNew);
      RecordArchMaterial(*r, a, nullptr);
      this->history.Push(r);
      cleared = true;
    }
  }
  if (cleared) {
    NotifyChanged();
    return true;
  }
  if (this->tool != EraseTool) return false;
  // The box shrinks to a hundredth of the tolerance, 0.0005 for 0.05, so a press beside an area
  // does not erase it. The height test still uses the full tolerance. One area goes per press.
  for (Cycle* c : CyclesAround(flat(p), tolerance / 100))
    if (Reachable(c, p.z, tolerance)) {
      RemoveCycleWithUndo(c);
      return true;
    }
  return false;
}

// Edges with a material are preferred to areas. Without a pick callback the tool does nothing.
template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::PickPress(const point3& p, double tolerance) {
  if (!pickCallback) return false;
  if constexpr (kSegmentMaterials) {
    for (Arch* a : ArchesAround(flat(p), tolerance)) {
      if (!a->HasMaterial()) continue;
      // Pressing the picked edge again ends the search without calling back, and does not fall
      // through to the area beneath.
      if (a == pickedArch) return false;
      // Both pick fields are set before the callback runs, so it sees the new pick, and at most
      // one of them is set afterwards.
      pickedArea = nullptr;
      pickedArch = a;
      pickCallback();
      if (displayCallback) displayCallback(a->material.get());
      return true;
    }
  }
  for (Cycle* c : CyclesAround(flat(p), tolerance)) {
    if (!Reachable(c, p.z, tolerance)) continue;
    if (c == pickedArea) return false;
    pickedArea = c;
    pickedArch = nullptr;
    pickCallback();
    if (displayCallback) displayCallback(static_cast<const Data*>(c));
    return true;
  }
  return false;
}

// Copies the data under the cursor into currentData, edges before areas. It assigns directly
// instead of going through ApplyMaterial, so nothing in the drawing changes and no undo step
// arises.
template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::TakeDataPress(const point3& p, double tolerance) {
  if constexpr (kSegmentMaterials) {
    for (Arch* a : ArchesAround(flat(p), tolerance)) {
      if (!a->HasMaterial()) continue;
      if (displayCallback) displayCallback(a->material.get());
      currentData = *a->material;
      return true;
    }
  }
  for (Cycle* c : CyclesAround(flat(p), tolerance / 100)) {
    if (!Reachable(c, p.z, tolerance)) continue;
    if (displayCallback) displayCallback(static_cast<const Data*>(c));
    currentData = static_cast<const Data&>(*c);
    return true;
  }
  return false;
}

template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::PolygonPress(const point3& p3, double tolerance) {
  const point p = flat(p3);
  auto& pts = this->collectedPoints;
  if (this->step == 0) {
    pts.clear();
    this->preview.clear();
    pts.push_back(p);
    // The preview is a list of point pairs, one per line. It starts as (p, p), a line of no length
    // whose second point follows the cursor.
    this->preview = {p, p};
    this->step = 1;
    PolygonStatus();
    return true;
  }
  // A press on the first point closes the outline; so does a second press
  // on the last one (a double click) once it has three corners.
  const bool onFirst = pts.size() >= 2 && strictly_within(p, pts.front(), tolerance);
  const bool onLast = !pts.empty() && strictly_within(p, pts.back(), tolerance);
  if (onFirst || (onLast && pts.size() >= 3)) return ClosePolygon();
  // With fewer than three corners a repeated press on the last one cannot close anything. It
  // throws before the lists change, so the outline can go on.
  if (onLast) throw Graph2DGUIManagerBase<double>::ZeroSize;
  pts.push_back(p);
  // Fixes the moving line at the new corner and starts another there: after corners a and b the
  // preview is a, b, b, b, and the last point moves on.
  if (!this->preview.empty()) this->preview.back() = p;
  this->preview.push_back(p);
  this->preview.push_back(p);
  PolygonStatus();
  return true;
}

// An invalid outline throws and a refused one sets the status, and in both cases the corners are
// kept. On success the gesture is cleared but the tool stays, so the next press starts another
// outline.
template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::ClosePolygon() {
  auto& pts = this->collectedPoints;
  if (!IsValidOutline(pts)) throw Graph2DGUIManagerBase<double>::SelfIntersection;
  Cycle* area = this->graph->AddCycle(pts);
  if (!area) {
    // The gesture stays: the user may go on or start again with Escape.
    this->statusText = ci::translate("No closed path was made: the drawing refused its outline.");
    return true;
  }
  rendering.BuildCycleBatch(area);
  NotifyChanged();
  auto r = MakeCycleResult(Graph2DOperationResultRoot::Insert);
  r->cycles.push_back(area);
  this->history.Push(r);
  this->step = 0;
  pts.clear();
  this->preview.clear();
  this->statusText = ci::translate("Closed path made. Click to start another.");
  return true;
}

template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::PolygonStatus() {
  const std::size_t n = this->collectedPoints.size();
  this->statusText =
      n < 3 ? ci::translate_filled("Closed path: %s points. Click the next corner.", {std::to_wstring(n)})
            : ci::translate_filled("Closed path: %s points. Click the first point, or double-click, to close it.",
                                   {std::to_wstring(n)});
}

template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::RemoveByEdgePress(const point3& p, double tolerance) {
  const std::vector<Arch*> arches = ArchesAround(flat(p), tolerance);
  if (arches.empty()) return false;
  // The area is looked up for the first arch found. If that arch yields none, the other arches in
  // the box are not tried.
  Cycle* cycle = find_arch_adjacency(*this->graph, arches.front(), false);
  if (!cycle) return false;
  this->graph->RemoveCycle(cycle);
  rendering.RemoveCycleBatch(cycle);
  auto r = MakeCycleResult(Graph2DOperationResultRoot::Remove);
  r->cycles.push_back(cycle);
  r->cycles.insert(r->cycles.end(), cycle->holes.begin(), cycle->holes.end());
  AfterCyclesChanged(r->cycles);
  NotifyChanged();
  this->history.Push(r);
  return true;
}

// ---- Operations.

template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::AfterCyclesChanged(const std::vector<Cycle*>& changed) {
  // The picked area may be among the removed ones, so the pick is dropped. Call this after the
  // graph has changed, since the checks below ask the graph what it still contains.
  pickedArea = nullptr;
  if (this->WorkerEditing())
    this->MarkDrawingStale();
  else
    for (Cycle* c : changed)
      if (c->parent && this->graph->cycleIndices.count(c->parent)) rendering.BuildCycleBatch(c->parent);
  bool stale = false;
  for (Node* n : this->selector.Selected())
    if (!this->graph->nodeIndices.count(n)) stale = true;
  // The selection is replaced only if it holds a node that has left the graph, so an intact one is
  // not set again.
  if (!stale) return;
  std::vector<Node*> kept;
  for (Node* n : this->selector.Selected())
    if (this->graph->nodeIndices.count(n)) kept.push_back(n);
  this->selector.Replace(kept);
}

// Fills with the given data instead of currentData and records no undo step, unlike FillPress. The
// region index is used while a FillRun exists; otherwise a null pointer is passed.
template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::FillRegionAt(const point& p, const Data& data) {
  // A worker's fill leaves the drawing data alone (it is rebuilt whole
  // afterwards); on the GUI thread only the changed batches are redone.
  const bool worker = this->WorkerEditing();
  std::vector<Cycle*> replacedList;
  auto collect = [&](const typename C::CycleSet& replaced) {
    for (Cycle* c : replaced) {
      replacedList.push_back(c);
      if (!worker) rendering.RemoveCycleBatch(c);
    }
  };
  Cycle* area = fill_region_at_point(*linesGraph, *this->graph, p, data, collect, fillIndex.get());
  if (!area) return false;
  AfterCyclesChanged(replacedList);
  if (worker) {
    record_fill_contained_points(*area);
    this->MarkDrawingStale();
  } else {
    rendering.BuildCycleBatch(area);
  }
  NotifyChanged();
  return true;
}

// Keeps one region index on the editor for a series of fills. An editor can serve one run at a
// time: an inner run would replace the index of the outer one and drop it on ending.
template <typename L, typename C>
Graph2DCyclicGUIManager<L, C>::FillRun::FillRun(Graph2DCyclicGUIManager& editor, std::size_t fills) : editor(editor) {
  if (editor.linesGraph && editor.graph)
    editor.fillIndex = std::make_shared<RegionFillIndex<L, C>>(*editor.linesGraph, *editor.graph, fills);
}

template <typename L, typename C>
Graph2DCyclicGUIManager<L, C>::FillRun::~FillRun() {
  editor.fillIndex.reset();
}

template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::RemoveCycleWithUndo(Cycle* cycle) {
  // Null and areas no longer in the graph are ignored, so neither leaves an empty record behind.
  if (!cycle || !this->graph->cycleIndices.count(cycle)) return;
  this->graph->RemoveCycle(cycle);
  rendering.RemoveCycleBatch(cycle);
  auto r = MakeCycleResult(Graph2DOperationResultRoot::Remove);
  r->cycles.push_back(cycle);
  // The holes are read after RemoveCycle and the record stores plain pointers, so removed areas
  // must stay alive as long as the history can bring them back.
  r->cycles.insert(r->cycles.end(), cycle->holes.begin(), cycle->holes.end());
  AfterCyclesChanged(r->cycles);
  NotifyChanged();
  this->history.Push(r);
}

// This cannot be undone: the history is emptied along with the areas its records refer to.
template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::RemoveAllCycles() {
  this->graph->RemoveAllCycles();
  this->history.Clear();
  linesRendering.Clear();
  rendering.Clear();
  pickedArea = nullptr;
  pickedArch = nullptr;
  // The empty list leaves no parents to redraw. The call is still needed to drop selected nodes
  // that went with the areas.
  AfterCyclesChanged({});
  NotifyChanged();
}

// Makes data the current material for later fills. With the pick tool live and `record` set, it
// also goes to the picked area or edge as an undo step.
template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::ApplyMaterial(const Data& data, bool record) {
  if (data == currentData) return;
  currentData = data;
  if (LiveEditTool() != PickTool || !record) return;
  if (pickedArea) {
    auto r = MakeCycleResult(Graph2DOperationResultRoot::ApplyNew);
    r->cycles.push_back(pickedArea);
    // The old data is copied before SetCycleData overwrites it further down.
    r->dataBefore.push_back(static_cast<const Data&>(*pickedArea));
    r->dataAfter.push_back(currentData);
    this->history.Push(r);
    this->graph->SetCycleData(pickedArea, currentData);
  }
  if constexpr (kSegmentMaterials) {
    if (pickedArch) {
      auto r = MakeCycleResult(Graph2DOperationResultRoot::ApplyNew);
      RecordArchMaterial(*r, pickedArch, std::make_shared<const Data>(currentData));
      this->history.Push(r);
    }
  }
}

template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::SetCycleMaterial(const std::vector<Cycle*>& list, const Data& data) {
  RecordCycleData(list, [&](const Data&) { return data; });
}

template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::SetAreaMaterialFromParameters(const std::vector<Cycle*>& list,
                                                                  const ci::ParameterMap& map)
  requires arches_carry_material<C>
{
  if constexpr (arches_carry_material<C>) {
    RecordCycleData(list, [&](const Data& old) {
      // The map is read onto a copy of each area's own data, so areas that differed can still
      // differ afterwards.
      Data changed = old;
      changed.ReadParameterMap(map);
      return changed;
    });
  }
}

template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::SetSegmentMaterial(const std::vector<Arch*>& list, const Data& material)
  requires arches_carry_material<C>
{
  if constexpr (arches_carry_material<C>) {
    RecordSegmentMaterials(list, [&](const Arch&) { return material; });
  }
}

template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::SetSegmentMaterialFromParameters(const std::vector<Arch*>& list,
                                                                     const ci::ParameterMap& map)
  requires arches_carry_material<C>
{
  if constexpr (arches_carry_material<C>) {
    RecordSegmentMaterials(list, [&](const Arch& a) {
      // An edge without a material starts from default data, so the parameters can give it one.
      Data changed = a.material ? *a.material : Data();
      changed.ReadParameterMap(map);
      return changed;
    });
  }
}

// Tests the closed outline in two ways: no side may fold back on the one before it, and no two
// sides that are not neighbours may meet. The points (0, 0), (1, 1), (1, 0), (0, 1) pass the first
// test but fail the second, as sides 0 and 2 cross at (0.5, 0.5).
template <typename L, typename C>
bool Graph2DCyclicGUIManager<L, C>::IsValidOutline(const std::vector<point>& pts) {
  const std::size_t n = pts.size();
  if (n < 2) return true;
  using Side = Segment2D<double, point>;
  std::vector<Side> sides(n);
  // The index wraps round, so the last side runs from the last point to the first and callers must
  // not repeat the first point.
  for (std::size_t i = 0; i < n; ++i) sides[i].Set(pts[i], pts[(i + 1) % n]);
  for (std::size_t i = 0; i < n; ++i) {
    const Side& a = sides[i];
    const Side& b = sides[(i + 1) % n];
    // For directions of unit length the product is the cosine of the turn, and below -0.99 means a
    // turn of more than about 171 degrees.
    if (a.dir.x * b.dir.x + a.dir.y * b.dir.y < -0.99) return false;
  }
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      // Neighbours share a corner and would count as meeting. In a triangle all pairs are
      // neighbours, so just the fold test applies; in a square the pairs (0, 2) and (1, 3) are
      // tested.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours
      point at;
      double t1 = 0, t2 = 0;
      if (intersect_segments(sides[i], sides[j], at, t1, t2, kGeomEps)) return false;
    }
  return true;
}

template <typename L, typename C>
void Graph2DCyclicGUIManager<L, C>::AddBackgroundLines(std::shared_ptr<L> lines) {
  // Graphs are compared by pointer, so adding the same one twice neither doubles its lines nor
  // forces a rebuild.
  if (std::find(backgroundGraphs.begin(), backgroundGraphs.end(), lines) != backgroundGraphs.end()) return;
  backgroundGraphs.push_back(std::move(lines));
  backgroundDirty = true;
}

// The list is rebuilt only when marked dirty, so a change inside a registered graph does not show
// by itself. The reference returned is to the member, whose content changes with the next rebuild
// or Reset.
template <typename L, typename C>
const std::vector<point>& Graph2DCyclicGUIManager<L, C>::GetBackgroundLineVertices() {
  if (!backgroundDirty) return backgroundVertices;
  backgroundVertices.clear();
  for (const auto& g : backgroundGraphs)
    if (g) fill_arch_vertex_array(*g, backgroundVertices, false);
  backgroundDirty = false;
  return backgroundVertices;
}

// The member bodies live in this source file, so each pair of graph types needs an instantiation
// here for other sources to link against.
template class Graph2DCyclicGUIManager<lines_graph_t, areas_graph_t>;
template class Graph2DCyclicGUIManager<lines_graph_t, elements_graph_t>;

}  // namespace ci::geometry
