/*
 * Adds section elements to the area editor: line elements with two ends and a width, kept in a
 * list that belongs to the graph. Mouse events are routed by secondaryMode; with no secondary mode
 * set they go to the area editor underneath. A press picks a handle or starts a gesture, moves
 * rebuild the preview, and the release changes the list. Gestures share collectedPoints, step,
 * pickedSection and pickedHandle, so a move or release does nothing until a press has set step to
 * 1. Edits change the model first and then push a result onto the history, whose ApplyChange
 * replays section changes by kind.
 */
#include "app/editors/elements_editor.h"

#include "app/editors/snapping.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <optional>

namespace ci::geometry {

namespace {

using point = ci::math::vec2<double>;

// Editing happens in the plan, so z is dropped.
point plan_point(const ci::math::vec3<double>& p) { return point(p.x, p.y); }

double distance_between(const point& a, const point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Replays a recorded change by its kind. A result without section elements is an ordinary graph
// change and goes to the base class.
void Graph2DElementsOperationResult::ApplyChange() {
  if (sectionElements.empty()) {
    Base::ApplyChange();
    return;
  }
  // The lock keeps the manager alive until the notification at the end. If it is already gone, the
  // list is still updated and just the notification is skipped.
  std::shared_ptr<Graph2DGUIManagerBase<double>> keep = this->manager.lock();
  auto* e = static_cast<Graph2DElementsGUIManager*>(static_cast<ElementAreasGUIManager*>(keep.get()));
  auto& list = ci::heat_conduction_2d::get_section_elements(*this->graph);
  // Finds the element by pointer identity and overwrites the object in place, so other records
  // holding the same pointer still refer to the live element. An element no longer in the list is
  // left alone.
  auto assign = [&](const SectionPtr& s, const ci::heat_conduction_2d::SectionElement& value) {
    for (auto& entry : list)
      if (entry == s) {
        *entry = value;
        return;
      }
  };
  auto erase = [&](const SectionPtr& s) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (*it == s) {
        // Erasing invalidates the iterator, so the search must stop here.
        list.erase(it);
        return;
      }
  };
  switch (this->kind) {
    case Graph2DOperationResultRoot::Insert:
      for (const auto& s : sectionElements) list.push_back(s);
      break;
    case Graph2DOperationResultRoot::Remove:
      for (const auto& s : sectionElements) erase(s);
      break;
    case Graph2DOperationResultRoot::ApplyNew:
      for (std::size_t i = 0; i < sectionElements.size() && i < sectionsAfter.size(); ++i)
        assign(sectionElements[i], sectionsAfter[i]);
      break;
    case Graph2DOperationResultRoot::ApplyOld:
      // Old values go back in reverse: if one element was recorded twice, its earliest value is
      // written last and stands. With two entries the loop visits index 1, then 0; testing before
      // decrementing keeps the unsigned index from wrapping.
      for (std::size_t i = sectionElements.size(); i-- > 0;)
        if (i < sectionsBefore.size()) assign(sectionElements[i], sectionsBefore[i]);
      break;
    default:
      Base::ApplyChange();
      return;
  }
  // The section lines are part of the model: what depends on them is stale.
  if (e) e->NotifyChanged();
}

// Modes above 9 are section modes and park the area tool at idle; the rest are area tools and
// clear the section mode. So 9 goes to SetTool, while 10 becomes secondaryMode.
void Graph2DElementsGUIManager::SetToolMode(std::int32_t mode) {
  if (mode > 9) {
    SetTool(IdleTool);
    secondaryMode = mode;
  } else {
    SetTool(mode);
    secondaryMode = NoSecondaryMode;
  }
}

// Handle numbers are shared with DragHandle and PickSectionHandle: 1 and 2 are the ends, 3 and 4
// the edge centres, 5 and 6 the two move handles, and 0 falls to the centre.
point Graph2DElementsGUIManager::HandlePosition(const SectionElement& s, std::int32_t handle) {
  switch (handle) {
    case 1:
      return s.v1;
    case 2:
      return s.v2;
    case 3:
      return s.GetUpperEdgeCenter();
    case 4:
      return s.GetLowerEdgeCenter();
    case 5:
      return s.GetStartHandle();
    case 6:
      return s.GetUpperHandle();
    default:
      return s.GetCenter();
  }
}

// Applies the offset d, measured from the handle's position before the drag, to the given element.
// OnMouseMove passes a copy and OnLeftUp the real element, so preview and result agree.
void Graph2DElementsGUIManager::DragHandle(SectionElement& s, std::int32_t handle, const point& d) {
  switch (handle) {
    case 1:
      s.MoveStart(d);
      break;
    case 2:
      s.MoveEnd(d);
      break;
    case 3:
      s.DragUpperEdge(d, s.AffectsHeatFlow());
      break;
    case 4:
      s.DragLowerEdge(d, s.AffectsHeatFlow());
      break;
    case 5:
      s.MoveLineAcross(d);
      break;
    case 6:
      s.SlideAlong(d);
      break;
    default:
      // Shifting both ends by the same offset keeps length and direction.
      s.v1 = point(s.v1.x + d.x, s.v1.y + d.y);
      s.v2 = point(s.v2.x + d.x, s.v2.y + d.y);
  }
}

bool Graph2DElementsGUIManager::PickSectionHandle(const point& p, double tolerance, std::int32_t& index,
                                                  std::int32_t& handle) const {
  const auto& list = ci::heat_conduction_2d::get_section_elements(*this->graph);
  static constexpr std::int32_t kAll[] = {1, 2, 3, 4, 0, 5, 6};
  // Elements that do not affect heat flow offer just their edges and centre; their ends cannot be
  // picked.
  static constexpr std::int32_t kBandOnly[] = {3, 4, 0};
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) continue;
    const SectionElement& s = *list[i];
    const bool full = s.AffectsHeatFlow();
    const std::int32_t* order = full ? kAll : kBandOnly;
    const std::size_t count = full ? 7 : 3;
    for (std::size_t k = 0; k < count; ++k)
      if (distance_between(HandlePosition(s, order[k]), p) < tolerance) {
        index = static_cast<std::int32_t>(i);
        handle = order[k];
        return true;
      }
  }
  index = handle = -1;
  return false;
}

// Lets the callback edit a copy of the parameters, so a refusal leaves the element untouched.
// Without a callback it returns true with nothing changed or recorded, which lets a new section
// still be created.
bool Graph2DElementsGUIManager::EditSectionProperties(const SectionPtr& section, bool record) {
  if (!section) return false;
  if (!propertiesCallback) return true;
  ci::ParameterMap copy = section->parameter_map;
  auto r = MakeSectionResult(Graph2DOperationResultRoot::ApplyNew);
  r->sectionElements.push_back(section);
  // Copied before the callback runs, as the state an undo returns to.
  r->sectionsBefore.push_back(*section);
  if (!propertiesCallback(copy)) return false;
  section->parameter_map = copy;
  r->sectionsAfter.push_back(*section);
  if (record) this->history.Push(r);
  NotifyChanged();
  return true;
}

// Builds an element from the first two collected points. The gesture ends in each case, also when
// there are too few points or the properties are refused.
void Graph2DElementsGUIManager::CreateSectionFromPoints() {
  if (this->collectedPoints.size() < 2) {
    EndGesture();
    return;
  }
  const point p0 = this->collectedPoints[0], p1 = this->collectedPoints[1];
  // Shift (as the tool's hint tells) or Ctrl: the drag is the cut itself,
  // the element runs across it, as long as the cut (it was twice as long:
  // an 85 mm cut gave a 170 mm element, and L2D twice the cut's). Read as
  // the drag ends: the properties' window takes the focus, and the canvas
  // then forgets the keys held.
  const bool cutDrawn = this->modifierState == CtrlHeld || this->axisConstraint == ShiftRule;
  auto section = boost::make_shared<SectionElement>();
  // Not recorded here: the element is not in the list yet, and the Insert result below covers it
  // together with its properties.
  if (EditSectionProperties(section, false)) {
    const double L = distance_between(p0, p1);
    if (cutDrawn && L > 0) {
      // The element is the drag turned by 90 degrees about its midpoint. A cut from (0, 0) to (4,
      // 0) has L = 4, midpoint (2, 0) and across (0, 1), giving v1 = (2, 2), v2 = (2, -2) and
      // width 4.
      const point u((p1.x - p0.x) / L, (p1.y - p0.y) / L);
      const point m((p0.x + p1.x) / 2, (p0.y + p1.y) / 2);
      const point across(-u.y, u.x);
      section->v1 = point(m.x + L / 2 * across.x, m.y + L / 2 * across.y);
      section->v2 = point(m.x - L / 2 * across.x, m.y - L / 2 * across.y);
      section->width = L;
    } else {
      section->v1 = p0;
      section->v2 = p1;
      section->width = L / 2;
    }
    InsertSectionElement(section);
    auto r = MakeSectionResult(Graph2DOperationResultRoot::Insert);
    r->sectionElements.push_back(section);
    this->history.Push(r);
  }
  EndGesture();
}

void Graph2DElementsGUIManager::AddSectionElement(const point& start, const point& end, double lengthOffset,
                                                  double width, double widthOffset, const ci::ParameterMap& entries) {
  auto section = boost::make_shared<SectionElement>();
  section->v1 = start;
  section->v2 = end;
  section->length_offset = lengthOffset;
  // A width not above kGeomEps means "choose one": half the length, as for a drawn element. From
  // (0, 0) to (4, 0) that is 2.
  section->width = width > kGeomEps ? width : distance_between(start, end) / 2;
  section->width_offset = widthOffset;
  // Given entries overwrite equal keys; other parameters of the new element stay.
  for (const auto& [key, value] : entries) section->parameter_map[key] = value;
  InsertSectionElement(section);
  auto r = MakeSectionResult(Graph2DOperationResultRoot::Insert);
  r->sectionElements.push_back(section);
  this->history.Push(r);
  NotifyChanged();
}

// Removes by pointer identity; an element that is not listed changes nothing.
void Graph2DElementsGUIManager::EraseSectionElement(const SectionPtr& s) {
  auto& list = SectionElements();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == s) {
      list.erase(it);
      return;
    }
}

// Copies the value into the listed object instead of replacing the pointer, so its identity
// survives.
void Graph2DElementsGUIManager::AssignSectionElement(const SectionPtr& s, const SectionElement& value) {
  for (auto& entry : SectionElements())
    if (entry == s) {
      *entry = value;
      return;
    }
}

// Returns true once a handle is hit and a callback exists, even if the user then refuses the edit:
// the click has been used.
bool Graph2DElementsGUIManager::OpenProperties(const point& p, double tolerance) {
  std::int32_t index = -1, handle = -1;
  if (!PickSectionHandle(p, tolerance, index, handle) || !propertiesCallback) return false;
  pickedSection = index;
  pickedHandle = handle;
  EditSectionProperties(SectionElements()[index], true);
  return true;
}

// ---- Slots.

bool Graph2DElementsGUIManager::Snap(const point& cursor, const point& reference, point& snapped, point& feature,
                                     double tolerance, double angleLimit, const SnapSwitches& switches,
                                     bool& perpendicularFound) {
  switch (secondaryMode) {
    case NoSecondaryMode:
      return ElementAreasGUIManager::Snap(cursor, reference, snapped, feature, tolerance, angleLimit, switches,
                                          perpendicularFound);
    case DrawSection:
      break;
    case ReshapeSection:
      // Before a handle is held there is nothing to snap, so this falls through to the raw cursor.
      if (this->step == 1) break;
      [[fallthrough]];
    default:
      snapped = feature = cursor;
      perpendicularFound = false;
      return false;
  }
  // The anchor is the point that stays put during the gesture: the first point when drawing, the
  // opposite end or edge when reshaping. The centre and the handles 5 and 6 have none.
  std::optional<point> anchor;
  if (secondaryMode == DrawSection) {
    if (!this->collectedPoints.empty()) anchor = this->collectedPoints.back();
  } else if (PickedLineValid()) {
    const SectionElement& s = *SectionElements()[pickedSection];
    switch (pickedHandle) {
      case 1:
        anchor = s.v2;
        break;
      case 2:
        anchor = s.v1;
        break;
      case 3:
        anchor = s.GetLowerEdgeCenter();
        break;
      case 4:
        anchor = s.GetUpperEdgeCenter();
        break;
      default:
        break;
    }
  }
  return snap_to_graphs(*this, *linesGraph, *this->graph, cursor, anchor, this->collectedPoints, reference, snapped,
                        feature, tolerance, angleLimit, switches, &perpendicularFound);
}

bool Graph2DElementsGUIManager::OnLeftDown(const point3& p3, double tolerance) {
  const point p = plan_point(p3);
  switch (secondaryMode) {
    case NoSecondaryMode:
      return ElementAreasGUIManager::OnLeftDown(p3, tolerance);
    case DrawSection:
      if (this->step == 0) {
        this->collectedPoints = {p};
        this->preview = {p, p};
        this->step = 1;
        return true;
      }
      // A second press on the starting point would give an element without length. Any other press
      // is left for OnLeftUp to finish, so two clicks can draw a section as well as one drag.
      if (!this->collectedPoints.empty() && distance_between(p, this->collectedPoints.front()) < tolerance)
        throw Graph2DGUIManagerBase<double>::ZeroSize;
      return false;
    case DeleteSection: {
      std::int32_t index = -1, handle = -1;
      if (!PickSectionHandle(p, tolerance, index, handle)) return false;
      pickedSection = index;
      pickedHandle = handle;
      // Copied, not referenced: erasing shifts the list, and the record below needs this very
      // element.
      const SectionPtr section = SectionElements()[index];
      EraseSectionElement(section);
      auto r = MakeSectionResult(Graph2DOperationResultRoot::Remove);
      r->sectionElements.push_back(section);
      this->history.Push(r);
      NotifyChanged();
      return true;
    }
    case ReshapeSection: {
      if (this->step != 0) return false;
      std::int32_t index = -1, handle = -1;
      if (!PickSectionHandle(p, tolerance, index, handle)) return false;
      pickedSection = index;
      pickedHandle = handle;
      // The anchor is the handle itself, not the pressed point. With the handle at (1, 0), a press
      // at (1.02, 0) and a release at (1.5, 0), the offset is (0.5, 0), not (0.48, 0).
      this->collectedPoints = {HandlePosition(*SectionElements()[index], handle)};
      this->preview = {p};
      this->step = 1;
      return true;
    }
    case SectionProperties:
      return OpenProperties(p, tolerance);
    default:
      return false;
  }
}

bool Graph2DElementsGUIManager::OnLeftDoubleClick(const point3& p, double tolerance) {
  // Properties are tried first in whatever mode is set; a miss goes on to the area editor.
  if (OpenProperties(plan_point(p), tolerance)) return true;
  return ElementAreasGUIManager::OnLeftDoubleClick(p, tolerance);
}

bool Graph2DElementsGUIManager::OnMouseMove(const point3& p3, bool leftDown, bool rightDown, double tolerance) {
  const point p = plan_point(p3);
  switch (secondaryMode) {
    case NoSecondaryMode:
      return ElementAreasGUIManager::OnMouseMove(p3, leftDown, rightDown, tolerance);
    case DrawSection:
      if (this->step != 1 || this->collectedPoints.empty()) return false;
      this->preview = {this->collectedPoints.front(), p};
      return true;
    case ReshapeSection: {
      if (this->step != 1 || this->collectedPoints.empty() || !PickedLineValid()) return false;
      const point anchor = this->collectedPoints.front();
      // A copy is dragged, so the model stays unchanged until the release. Each move applies the
      // whole offset from the fixed anchor, and nothing accumulates.
      SectionElement moved = *SectionElements()[pickedSection];
      DragHandle(moved, pickedHandle, point(p.x - anchor.x, p.y - anchor.y));
      this->preview = {moved.GetUpperEdgeCenter(), moved.GetLowerEdgeCenter()};
      // The ends are previewed under the same condition that makes them pickable.
      if (moved.AffectsHeatFlow()) {
        this->preview.push_back(moved.v1);
        this->preview.push_back(moved.v2);
      }
      return true;
    }
    default:
      return false;
  }
}

bool Graph2DElementsGUIManager::OnLeftUp(const point3& p3, double tolerance) {
  const point p = plan_point(p3);
  switch (secondaryMode) {
    case NoSecondaryMode:
      return ElementAreasGUIManager::OnLeftUp(p3, tolerance);
    case DrawSection:
      // The press time is the last area-tool press: the section-line modes
      // do not store one.
      if (this->step != 1 || this->collectedPoints.empty()) return false;
      // A release too soon or too near leaves the gesture open for another one. With a tolerance
      // of 0.01 it must lie at least 0.1 from the first point.
      if (!is_drag(this->pressTime, this->Now()) || distance_between(p, this->collectedPoints.front()) < 10 * tolerance)
        return false;
      // CreateSectionFromPoints reads the first two points, so anything after the start is dropped
      // before the release point is added.
      this->collectedPoints.resize(1);
      this->collectedPoints.push_back(p);
      CreateSectionFromPoints();
      NotifyChanged();
      return true;
    case ReshapeSection: {
      if (this->step != 1 || this->collectedPoints.empty() || !PickedLineValid()) return false;
      const SectionPtr section = SectionElements()[pickedSection];
      auto r = MakeSectionResult(Graph2DOperationResultRoot::ApplyNew);
      r->sectionElements.push_back(section);
      // The before and after copies must enclose the drag, since undo and redo write them back
      // whole.
      r->sectionsBefore.push_back(*section);
      const point anchor = this->collectedPoints.front();
      DragHandle(*section, pickedHandle, point(p.x - anchor.x, p.y - anchor.y));
      r->sectionsAfter.push_back(*section);
      this->history.Push(r);
      EndGesture();
      NotifyChanged();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace ci::geometry
