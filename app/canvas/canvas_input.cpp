/*
 * Turns mouse and key events into calls on the camera, the ruler or the editor of the current
 * mode, and answers with an InputResponse that tells the window what to repaint, capture, focus or
 * pass on. Motion computes the raw and the snapped cursor points and stores them; presses,
 * releases and double clicks reuse these, so a Motion has to come before them. Editor calls go
 * through Ask, which turns an editor's exception into a refusal. Editors are fetched anew from the
 * source for each event, while held keys and Space snapping persist between events.
 */
#include "app/canvas/canvas_input.h"

#include <cmath>

#include "engine/core/units.h"

namespace Ombrelquasite {
namespace {

using EditorBase = CanvasEditors::EditorBase;
using point2 = ci::math::vec2<double>;

// The angle limit of editor snapping, held in single precision.
constexpr double kSnapAngleLimit = static_cast<double>(0.2f);
// The areas editor's plan-view presses pick at this fraction of the radius.
constexpr double kFinePressFraction = 0.01;

bool is_capturing_construction_tool(int tool) { return tool == 1 || tool == 2 || tool == 4 || tool == 6; }

// The nested settings group, or an empty map.
const ci::ParameterMap& settings_group(const ci::ParameterMap* settings, const char* key) {
  // The empty map is static because it is returned by reference and has to outlive the call.
  static const ci::ParameterMap empty;
  const ci::ParameterMap* group = settings ? ci::find_parameter_map(key, *settings) : nullptr;
  return group ? *group : empty;
}

ci::geometry::SnapSwitches snap_switches(const ci::ParameterMap& snap) {
  ci::geometry::SnapSwitches s;
  s.grid = ci::parameter_bool("grid", snap);
  s.vertices = ci::parameter_bool("vertices", snap);
  s.lines = ci::parameter_bool("lines", snap);
  s.intersections = ci::parameter_bool("intersections", snap);
  s.ortho = ci::parameter_bool("ortho", snap);
  return s;
}

InputResponse ignored() {
  InputResponse r;
  r.routed = false;
  r.skip = true;
  return r;
}

// Presses and releases outside the client area (the mouse is captured) let
// the capture go and are left to others.
InputResponse outside_client_area() {
  InputResponse r;
  r.capture = InputResponse::Capture::Release;
  r.skip = true;
  return r;
}

}  // namespace

// Takes a snapshot of plain pointers that own nothing, so it is good only while the editors stay
// installed. The camera motion, mode and ruler state of the hover inputs are not set here;
// NeedsHoverFeedback adds them.
RoutingEditors routing_editors(const CanvasEditors& e) {
  RoutingEditors r;
  r.construction = e.construction.get();
  r.elements = e.elements.get();
  r.areas = e.areas.get();
  r.boundary = e.boundary.get();
  r.labels = e.labels.get();
  r.boxDimensions = e.boxDimensions.get();
  r.results = e.results.get();
  if (e.construction) r.constructionTool = e.construction->tool;
  if (e.areas) {
    const int tool = e.areas->tool;
    // Segment materials and the two picking tools press with the whole pick radius in plan view.
    // LeftDownEditor shrinks it for the other cases.
    r.areasFullPressTolerance = e.areas->CurrentIsSegmentMaterial() ||
                                tool == ci::geometry::AreasGUIManager::PickTool ||
                                tool == ci::geometry::AreasGUIManager::TakeDataTool;
  }
  HoverInputs& h = r.hover;
  h.haveConstruction = r.construction != nullptr;
  h.haveLabels = r.labels != nullptr;
  h.haveResults = r.results != nullptr;
  h.constructionTool = r.constructionTool;
  if (e.labels) h.labelDragging = e.labels->IsDragging();
  if (e.results) h.resultTool = e.results->GetTool();
  if (e.elements) {
    h.haveElements = true;
    h.elementsToolMode = e.elements->GetToolMode();
    h.elementsStep = e.elements->step;
  }
  return r;
}

CanvasInputRouter::CanvasInputRouter(CanvasController& controller, CanvasPointerState& pointer)
    : controller_(controller), pointer_(pointer) {
  // A null source installs the default one, so source_ can be called from the start.
  SetEditorSource(nullptr);
  formatLength_ = [](double metres) { return ci::format_length(metres, nullptr); };
}

// The default source reads the controller's editors at each call, so editors exchanged later are
// seen. It captures this, so it must not outlive the router.
void CanvasInputRouter::SetEditorSource(std::function<RoutingEditors()> source) {
  if (source)
    source_ = std::move(source);
  else
    source_ = [this] { return routing_editors(controller_.editors); };
}

// Pointer events with coordinates are turned away until rendering settings exist. The key, focus
// and capture handlers do not ask, so held state can be reset at any time.
bool CanvasInputRouter::Ready() const { return controller_.GetRenderingSettings() != nullptr; }

// The radius is fixed in pixels and converted at the current zoom, so picking feels the same at
// every scale. If one pixel spans 0.01, a radius of 5 pixels becomes 0.05.
double CanvasInputRouter::Tolerance() const { return controller_.Camera().PixelsToWorld(pointer_.pickTolerance); }

// Snapped means mouseWorld, not snappedMouseWorld, which holds the feature that was snapped to.
// The result refers to stored state and changes with the next motion.
const CanvasInputRouter::point3& CanvasInputRouter::PointOf(Point p) const {
  return p == Point::Snapped ? pointer_.mouseWorld : controller_.Camera().GetMousePoint3D();
}

bool CanvasInputRouter::NeedsHoverFeedback() const {
  HoverInputs h = source_().hover;
  h.cameraMotion = controller_.Camera().GetMotionMode();
  h.mode = controller_.GetMode();
  h.rulerState = controller_.rulerState;
  return needs_hover_feedback(h);
}

// True means the editor took the event. A missing editor gives false without a refusal, so callers
// can try the next one. The refused flag is only ever set here, never cleared, so it has to start
// out false.
bool CanvasInputRouter::Ask(EditorBase* editor, const std::function<bool(EditorBase&)>& slot, Phase phase,
                            InputResponse& r, bool& refused) const {
  if (!editor) return false;
  try {
    return slot(*editor);
  } catch (EditorBase::OperationError error) {
    // The construction lines refuse only zero lengths; the other editors'
    // zero sizes are reported on a press, self-intersections always, and
    // anything else is dropped silently.
    refused = true;
    // In mode 1, for example, ZeroSize is shown for a press and for Phase::Other but not for a
    // release, while in mode 0 any error is shown.
    const int mode = controller_.GetMode();
    const bool shown = mode == 0 || error == EditorBase::SelfIntersection ||
                       (error == EditorBase::ZeroSize && phase != Phase::Release);
    if (shown) r.refusal = ci::geometry::operation_error_message(mode, error);
    return false;
  }
}

void CanvasInputRouter::Accept(const PointerEvent& e, InputResponse& r, bool capture) const {
  // Left presses are stored here too; RightUp measures its click distance from this position.
  pointer_.rightDownX = e.x;
  pointer_.rightDownY = e.y;
  r.repaint = true;
  if (capture) r.capture = InputResponse::Capture::Take;
}

// ---- Left button.

void CanvasInputRouter::FollowHeldKeys(const PointerEvent& e) {
  // Events that do not know the modifier keys must not be read as having them released.
  if (!e.modifiersKnown) return;
  EditorBase* active = controller_.GetActiveManager();
  if (!active) return;
  // Shift applies only when no axis rule is active, so it does not displace a held X or Y. The
  // flag records that the pointer event set the rule, and only then does a later event lift it.
  if (e.shift && active->axisConstraint == EditorBase::NoAxis) {
    active->PressAxisKey(EditorBase::ShiftRule);
    shiftFromPointer_ = true;
  } else if (!e.shift && shiftFromPointer_) {
    active->ReleaseAxisKey(EditorBase::ShiftRule);
    shiftFromPointer_ = false;
  }
  if (e.control && active->modifierState == EditorBase::NoModifier) {
    active->PressModifierKey(EditorBase::CtrlHeld);
    controlFromPointer_ = true;
  } else if (!e.control && controlFromPointer_) {
    // Control may have been replaced by another modifier in the meantime, which must then stay.
    if (active->modifierState == EditorBase::CtrlHeld) active->ReleaseModifierKey();
    controlFromPointer_ = false;
  }
}

InputResponse CanvasInputRouter::LeftDown(const PointerEvent& e) {
  if (!Ready()) return ignored();
  if (!is_inside_client_area(e.x, e.y, e.clientWidth, e.clientHeight)) return outside_client_area();
  FollowHeldKeys(e);
  InputResponse r;
  r.focus = true;
  // An armed ruler takes the press before the camera and the editors. A press while measuring
  // starts again from the current snapped point with the state still 2.
  if (controller_.rulerState >= 1) {
    controller_.rulerState = 2;
    pointer_.rulerStart = pointer_.mouseWorld;
    return r;
  }
  // A camera motion started by a held key takes the press without capturing the mouse.
  if (controller_.Camera().StartKeyMotion()) {
    Accept(e, r, false);
    return r;
  }
  bool capture = false, refused = false;
  const RoutingEditors ed = source_();
  if (LeftDownEditor(ed, r, capture, refused) && !refused) Accept(e, r, capture);
  // An outline drawn on the areas or elements says at once how it stands.
  const int mode = controller_.GetMode();
  // This text is posted even when the editor refused or ignored the press.
  if (EditorBase* outline = mode == 1 ? ed.elements : mode == 2 ? ed.areas : nullptr)
    r.status.emplace_back(1, outline->statusText);
  return r;
}

// Offers the press to the editor of the mode, modes 0 and 1 with the snapped point and the others
// with the raw one. Capture is requested only in mode 0.
bool CanvasInputRouter::LeftDownEditor(const RoutingEditors& ed, InputResponse& r, bool& capture, bool& refused) {
  const int mode = controller_.GetMode();
  const double tol = Tolerance();
  const point3& P = PointOf(Point::Snapped);
  const point3& R = PointOf(Point::Raw);
  // The closure keeps the address of the point, so it must be given a stored point such as P or R
  // and never a temporary.
  auto press = [&](const point3& p, double t) { return [q = &p, t](EditorBase& x) { return x.OnLeftDown(*q, t); }; };
  switch (mode) {
    case 0: {
      if (!Ask(ed.construction, press(P, tol), Phase::Press, r, refused)) return false;
      // The tool after the press: select, move, polyline and arc gestures
      // follow the mouse out of the window.
      capture = is_capturing_construction_tool(source_().constructionTool);
      return true;
    }
    case 1: return Ask(ed.elements, press(P, tol), Phase::Press, r, refused);
    case 2: {
      const Camera2DGUIManager& cam = controller_.Camera();
      // In 3-D a press that hits no surface has no usable point on an area.
      if (cam.Is3D() && !cam.HasDepthHit()) return false;
      // In plan view a radius of 0.05 shrinks to 0.0005 unless the tool needs the full one. In 3-D
      // the full radius is used throughout.
      const double t = cam.Is3D() || ed.areasFullPressTolerance ? tol : tol * kFinePressFraction;
      return Ask(ed.areas, press(R, t), Phase::Press, r, refused);
    }
    case 3: return Ask(ed.boundary, press(R, tol), Phase::Press, r, refused);
    default: break;
  }
  // The label editor comes first. Whichever editor takes the press becomes the active manager, so
  // later keys and snapping go to it.
  if (Ask(ed.labels, press(R, tol), Phase::Press, r, refused)) {
    controller_.SetActiveManager(ed.labels);
    return true;
  }
  // A refusal ends the search, since the label editor did claim the press and only rejected its
  // outcome.
  if (refused || mode != 4) return false;
  if (Ask(ed.boxDimensions, press(R, tol), Phase::Press, r, refused)) {
    controller_.SetActiveManager(ed.boxDimensions);
    return true;
  }
  return false;
}

InputResponse CanvasInputRouter::LeftUp(const PointerEvent& e) {
  if (!Ready()) return ignored();
  if (!is_inside_client_area(e.x, e.y, e.clientWidth, e.clientHeight)) return outside_client_area();
  FollowHeldKeys(e);
  InputResponse r;
  // A release that ends a camera motion belongs to the camera and never reaches an editor.
  if (controller_.Camera().FinishMotion()) {
    r.repaint = true;
    r.capture = InputResponse::Capture::Release;
    return r;
  }
  // A set stop suppresses both repaint and capture release. It receives the refusals of most modes
  // and is set outright for modes 2 and 3.
  bool stop = false;
  if (LeftUpEditor(source_(), r, stop) && !stop) {
    r.repaint = true;
    r.capture = InputResponse::Capture::Release;
  }
  return r;
}

bool CanvasInputRouter::LeftUpEditor(const RoutingEditors& ed, InputResponse& r, bool& stop) {
  const int mode = controller_.GetMode();
  const double tol = Tolerance();
  const point3& P = PointOf(Point::Snapped);
  const point3& R = PointOf(Point::Raw);
  auto release = [tol](const point3& p) { return [q = &p, tol](EditorBase& x) { return x.OnLeftUp(*q, tol); }; };
  bool refused = false;
  switch (mode) {
    case 0: return Ask(ed.construction, release(P), Phase::Release, r, stop);
    case 1: return Ask(ed.elements, release(P), Phase::Release, r, stop);
    case 2:
    case 3:
      // These editors finish their gestures themselves; the canvas neither
      // repaints nor lets the capture go for them.
      Ask(mode == 2 ? ed.areas : ed.boundary, release(R), Phase::Release, r, refused);
      stop = true;
      return false;
    default: break;
  }
  // The result views' editors get the snapped point on release.
  if (Ask(ed.labels, release(P), Phase::Release, r, stop)) return true;
  if (stop || mode != 4) return false;
  return Ask(ed.boxDimensions, release(P), Phase::Release, r, stop);
}

InputResponse CanvasInputRouter::LeftDoubleClick(const PointerEvent&) {
  if (!Ready()) return ignored();
  InputResponse r;
  const RoutingEditors ed = source_();
  const int mode = controller_.GetMode();
  const double tol = Tolerance();
  const point3& P = PointOf(Point::Snapped);
  const point3& R = PointOf(Point::Raw);
  auto dclick = [tol](const point3& p) { return [q = &p, tol](EditorBase& x) { return x.OnLeftDoubleClick(*q, tol); }; };
  bool refused = false;
  switch (mode) {
    // Construction is the one mode in which a double click also lets the capture go.
    case 0:
      if (Ask(ed.construction, dclick(P), Phase::Press, r, refused)) {
        r.repaint = true;
        r.capture = InputResponse::Capture::Release;
      }
      return r;
    case 1:
      // The element editor opens a section element's properties (or selects
      // a connected outline); the pick is made at the point under the mouse.
      if (Ask(ed.elements, dclick(R), Phase::Press, r, refused)) r.repaint = true;
      return r;
    // Whether these editors took the click is ignored, so only a refusal message can reach the
    // response.
    case 2: Ask(ed.areas, dclick(R), Phase::Press, r, refused); return r;
    case 3: Ask(ed.boundary, dclick(R), Phase::Press, r, refused); return r;
    default: break;
  }
  if (!Ask(ed.labels, dclick(R), Phase::Press, r, refused) && !refused && mode == 4)
    Ask(ed.boxDimensions, dclick(R), Phase::Press, r, refused);
  return r;
}

// ---- Right button.

InputResponse CanvasInputRouter::RightDown(const PointerEvent& e) {
  if (!Ready()) return ignored();
  InputResponse r;
  if (e.left) return r;  // a right press during a left gesture means nothing
  r.focus = true;
  // The camera is offered the press before the editor. If neither takes it, only the focus is
  // requested and the stored press position stays as it was.
  if (!controller_.Camera().StartMotion() && !RightDownEditor(source_(), r)) return r;
  Accept(e, r, true);
  return r;
}

bool CanvasInputRouter::RightDownEditor(const RoutingEditors& ed, InputResponse& r) {
  const int mode = controller_.GetMode();
  const double tol = Tolerance();
  const point3& P = PointOf(Point::Snapped);
  const point3& R = PointOf(Point::Raw);
  auto press = [tol](const point3& p) { return [q = &p, tol](EditorBase& x) { return x.OnRightDown(*q, tol); }; };
  bool refused = false;
  switch (mode) {
    case 0: return Ask(ed.construction, press(P), Phase::Press, r, refused);
    case 1: return Ask(ed.elements, press(P), Phase::Press, r, refused);
    // Modes 2 and 3 hand the press to their editor but report it as not taken, so no capture
    // follows.
    case 2: Ask(ed.areas, press(R), Phase::Press, r, refused); return false;
    case 3: Ask(ed.boundary, press(R), Phase::Press, r, refused); return false;
    default: break;
  }
  if (Ask(ed.labels, press(R), Phase::Press, r, refused)) return true;
  return !refused && mode == 4 && Ask(ed.boxDimensions, press(R), Phase::Press, r, refused);
}

// Ends a camera drag and, if the pointer hardly moved since the stored press, also treats the
// release as a click.
InputResponse CanvasInputRouter::RightUp(const PointerEvent& e) {
  if (!Ready()) return ignored();
  InputResponse r;
  Camera2DGUIManager& cam = controller_.Camera();
  bool moved = cam.StopMotion();
  // A zoom rectangle is cancelled here and, as any click, once more below.
  if (cam.GetMotionMode() == Camera2DGUIManager::kMotionZoomRectangle) CallRightClick();
  // The distance is in pixels. A press at (100, 100) released at (103, 104) has moved 5, which is
  // then compared with the click limit.
  const double d = std::hypot(e.x - pointer_.rightDownX, e.y - pointer_.rightDownY);
  if (d < kRightClickDistance) {
    const RoutingEditors ed = source_();
    const int mode = controller_.GetMode();
    const double tol = Tolerance();
    const point3& P = PointOf(Point::Snapped);
    const point3& R = PointOf(Point::Raw);
    auto release = [tol](const point3& p) { return [q = &p, tol](EditorBase& x) { return x.OnRightUp(*q, tol); }; };
    bool refused = false;
    bool taken = false;
    switch (mode) {
      case 0: taken = Ask(ed.construction, release(P), Phase::Other, r, refused); break;
      case 1: taken = Ask(ed.elements, release(P), Phase::Other, r, refused); break;
      // The results of modes 2 and 3 are dropped, so their clicks still go on to the ruler or tool
      // cancel below.
      case 2: Ask(ed.areas, release(R), Phase::Other, r, refused); break;
      case 3: Ask(ed.boundary, release(R), Phase::Other, r, refused); break;
      default:
        // Acceptance here sets moved and not taken, so the cancel step still runs and the capture
        // is released afterwards.
        if (Ask(ed.labels, release(R), Phase::Other, r, refused) ||
            (!refused && mode == 4 && Ask(ed.boxDimensions, release(R), Phase::Other, r, refused)))
          moved = true;
        break;
    }
    // A refused click returns early and leaves the ruler, the tools and the capture as they are.
    if (refused) return r;
    if (taken) {
      r.capture = InputResponse::Capture::Release;
      r.repaint = true;
      return r;
    }
    // An untaken click steps the ruler back from measuring to armed, or
    // else cancels every tool.
    if (controller_.rulerState == 2)
      controller_.rulerState = 1;
    else
      CallRightClick();
  }
  if (moved) {
    r.capture = InputResponse::Capture::Release;
    r.repaint = true;
  }
  return r;
}

// ---- Motion.

InputResponse CanvasInputRouter::Motion(const PointerEvent& e) {
  if (!Ready()) return ignored();
  FollowHeldKeys(e);
  InputResponse r;
  Camera2DGUIManager& cam = controller_.Camera();
  pointer_.mouseInside =
      e.x >= 0 && e.y >= 0 && e.x < cam.GetViewportWidth() && e.y < cam.GetViewportHeight();
  // Asked before the camera sees the move and again afterwards, because the move can change the
  // camera state that the answer depends on.
  bool refresh = NeedsHoverFeedback();
  const bool cameraMoved = cam.OnMouseMove(e.x, e.y, pointer_.pickTolerance);
  if (cameraMoved) refresh = true;
  // Both points start as the raw point. When no hover feedback is needed SnapCursor is skipped,
  // and the editors then get the unsnapped position.
  pointer_.mouseWorld = cam.GetMousePoint3D();
  pointer_.snappedMouseWorld = cam.GetMousePoint3D();
  const RoutingEditors ed = source_();
  if (NeedsHoverFeedback()) SnapCursor(e);
  std::wstring status;
  // While the camera moves, the editors get no motion and their status text is posted empty.
  if (cameraMoved) {
    r.repaint = true;
  } else {
    const bool refused = MotionEditors(e, ed, r, status);
    // A refusal returns before the status is posted, and the pending hover refresh is dropped with
    // it.
    if (refused) return r;
    if (refresh) r.repaint = true;
  }
  PostStatus(r, status);
  return r;
}

// Replaces the raw points with snapped ones: first a feature offered by the active editor,
// otherwise the plain cursor position, rounded to the grid if that is on.
void CanvasInputRouter::SnapCursor(const PointerEvent& e) {
  Camera2DGUIManager& cam = controller_.Camera();
  const ci::ParameterMap* settings = controller_.GetRenderingSettings().get();
  const ci::geometry::SnapSwitches switches = snap_switches(settings_group(settings, "snap"));
  // The visible grid spacing; rounding to it only while Space is not held.
  const double step = ci::parameter_float("grid_size", settings_group(settings, "grid_and_axis")) * cam.GetGridFactor();
  const bool toGrid = switches.grid && pointer_.gridSnapEnabled;
  EditorBase* active = controller_.GetActiveManager();
  // Holding Space turns off feature snapping along with grid rounding.
  if (pointer_.gridSnapEnabled && active) {
    const point3 g = cam.ScreenToWorld2D(e.x, e.y, toGrid, step);
    const point3& raw = cam.GetMousePoint3D();
    // Snap writes into copies, so a miss leaves the stored points untouched for the fallback
    // below.
    point2 snapped(pointer_.mouseWorld.x, pointer_.mouseWorld.y);
    point2 feature(pointer_.snappedMouseWorld.x, pointer_.snappedMouseWorld.y);
    bool perpendicular = false;
    const bool hit = active->Snap(point2(raw.x, raw.y), point2(g.x, g.y), snapped, feature,
                                  cam.PixelsToWorld(2 * pointer_.pickTolerance), kSnapAngleLimit, switches,
                                  perpendicular);
    // This holds the perpendicular flag and not whether anything was hit, and it is stored after a
    // miss too.
    pointer_.snapHit = perpendicular;
    // The feature and the resulting cursor position are kept apart. Only x and y are replaced, so
    // z remains that of the raw point.
    if (hit) {
      pointer_.snappedMouseWorld.x = feature.x;
      pointer_.snappedMouseWorld.y = feature.y;
      pointer_.mouseWorld.x = snapped.x;
      pointer_.mouseWorld.y = snapped.y;
      return;
    }
  } else {
    pointer_.snapHit = false;
  }
  if (!cam.Is3D()) {
    const point3 p = cam.ScreenToWorld2D(e.x, e.y, toGrid, step);
    pointer_.snappedMouseWorld.x = pointer_.mouseWorld.x = p.x;
    pointer_.snappedMouseWorld.y = pointer_.mouseWorld.y = p.y;
    return;
  }
  // If the pick fails, both points keep their raw values. If it succeeds, snappedMouseWorld takes
  // all of q, while mouseWorld keeps its raw z.
  point3 q;
  // The same pick the camera made for the raw point, rounded to the grid.
  if (cam.ScreenToWorld3D(e.x, e.y, q, pointer_.pickTolerance, toGrid, step)) {
    pointer_.snappedMouseWorld = q;
    pointer_.mouseWorld.x = q.x;
    pointer_.mouseWorld.y = q.y;
  }
}

// Passes the move to the mode's editor and returns whether it was refused, not whether anything
// changed; changes show up as a repaint in the response.
bool CanvasInputRouter::MotionEditors(const PointerEvent& e, const RoutingEditors& ed, InputResponse& r,
                                      std::wstring& status) {
  const int mode = controller_.GetMode();
  const double tol = Tolerance();
  const point3& P = PointOf(Point::Snapped);
  const point3& R = PointOf(Point::Raw);
  // The button states go along so that an editor can tell a drag from a hover.
  auto move = [&e, tol](const point3& p) {
    return [q = &p, &e, tol](EditorBase& x) { return x.OnMouseMove(*q, e.left, e.right, tol); };
  };
  bool refused = false;
  bool changed = false;
  switch (mode) {
    case 0:
      changed = Ask(ed.construction, move(P), Phase::Other, r, refused);
      // Mode 0 supplies its text only when the move changed something. Modes 1 and 2 supply it
      // whenever the editor exists, and the remaining modes leave it empty.
      if (changed) status = ed.construction->statusText;
      break;
    case 1:
      changed = Ask(ed.elements, move(P), Phase::Other, r, refused);
      if (ed.elements) status = ed.elements->statusText;
      break;
    case 2:
      changed = Ask(ed.areas, move(R), Phase::Other, r, refused);
      if (ed.areas) status = ed.areas->statusText;
      break;
    case 3: changed = Ask(ed.boundary, move(R), Phase::Other, r, refused); break;
    // The chain stops at the first one that takes the move, and a refusal keeps the move from
    // those after it.
    default:
      // The result view's sample readout follows the mouse only inside.
      changed = (pointer_.mouseInside && Ask(ed.results, move(P), Phase::Other, r, refused)) ||
                (!refused && Ask(ed.labels, move(P), Phase::Other, r, refused)) ||
                (!refused && mode == 4 && Ask(ed.boxDimensions, move(P), Phase::Other, r, refused));
      break;
  }
  if (changed) r.repaint = true;
  return refused;
}

void CanvasInputRouter::PostStatus(InputResponse& r, const std::wstring& editorText) const {
  const point3& P = pointer_.mouseWorld;
  // Field 0 shows the snapped point, so the reading matches what a press in modes 0 and 1 would
  // use.
  r.status.emplace_back(0, formatLength_(P.x) + L"; " + formatLength_(P.y));
  r.status.emplace_back(1, editorText);
}

// Zooms first and then replays the event as a motion. The repaint is forced afterwards because a
// refused motion may not ask for one.
InputResponse CanvasInputRouter::Wheel(const PointerEvent& e) {
  if (!Ready()) return ignored();
  controller_.Camera().WheelZoom(e.wheelRotation, e.wheelDelta);
  // The cursor, the snapping and the status bar follow the new view.
  InputResponse r = Motion(e);
  r.repaint = true;
  return r;
}

InputResponse CanvasInputRouter::CaptureLost() {
  InputResponse r;
  // The release that would have ended the camera motion may never arrive, so the motion is ended
  // here.
  controller_.Camera().SetMotionMode(Camera2DGUIManager::kMotionNone);
  const RoutingEditors ed = source_();
  if (ed.construction) ed.construction->ClearAxisConstraint();
  if (ed.elements) ed.elements->ClearAxisConstraint();
  r.repaint = true;
  return r;
}

InputResponse CanvasInputRouter::LeaveWindow() {
  InputResponse r;
  // Clearing this stops the result readout until a motion inside the viewport sets it again.
  pointer_.mouseInside = false;
  r.repaint = true;
  r.skip = true;
  return r;
}

// ---- Keys.

InputResponse CanvasInputRouter::KeyDown(int code) {
  InputResponse r;
  r.skip = true;
  r.propagateToTop = true;
  Camera2DGUIManager& cam = controller_.Camera();
  EditorBase* active = controller_.GetActiveManager();
  // The step is set to one pixel in world units just before each nudge, so its length follows the
  // current zoom. An editor that reports no change causes no repaint.
  auto nudge = [&](bool (EditorBase::*step)()) {
    if (!active) return;
    active->nudgeStep = cam.PixelsToWorld(1.0);
    if ((active->*step)()) r.repaint = true;
  };
  switch (code) {
    // Escape does nothing here and is passed on to the other handlers.
    case kKeyEscape: break;
    case kKeySpace:
      // Tested before the switch is cleared, so the repeated key events of a held Space do not
      // each cause a repaint.
      if (pointer_.gridSnapEnabled) r.repaint = true;
      pointer_.gridSnapEnabled = false;
      break;
    case kKeyX:
      if (active) active->PressAxisKey(EditorBase::HorizontalOnly);
      break;
    case kKeyY:
      if (active) active->PressAxisKey(EditorBase::VerticalOnly);
      break;
    case kKeyShift:
      // Shift and Control concern both sides: the editor takes them as a rule or modifier, and the
      // camera keeps its own flag.
      if (active) active->PressAxisKey(EditorBase::ShiftRule);
      cam.SetShiftDown(true);
      break;
    case kKeyAlt:
      if (active) active->PressModifierKey(EditorBase::AltHeld);
      break;
    case kKeyControl:
      if (active) active->PressModifierKey(EditorBase::CtrlHeld);
      cam.SetControlDown(true);
      break;
    case kKeyLeft: nudge(&EditorBase::NudgeLeft); break;
    case kKeyUp: nudge(&EditorBase::NudgeUp); break;
    case kKeyRight: nudge(&EditorBase::NudgeRight); break;
    case kKeyDown: nudge(&EditorBase::NudgeDown); break;
    default:
      // Only codes 0 to 255 are passed to the camera's key states; KeyUp and FocusLost keep to the
      // same range.
      if (code < 0 || code > 255) break;
      cam.SetKeyState(code, true);
      // The camera's motion keys stay with the canvas.
      if (code == kKeyQ || code == kKeyA || code == kKeyW) r.skip = r.propagateToTop = false;
      break;
  }
  return r;
}

// Undoes what KeyDown set, on the manager that is active at the time of the release. Unlike
// KeyDown it does not propagate the event to the top.
InputResponse CanvasInputRouter::KeyUp(int code) {
  InputResponse r;
  r.skip = true;
  Camera2DGUIManager& cam = controller_.Camera();
  EditorBase* active = controller_.GetActiveManager();
  switch (code) {
    case kKeySpace:
      if (!pointer_.gridSnapEnabled) r.repaint = true;
      pointer_.gridSnapEnabled = true;
      break;
    case kKeyX:
      if (active) active->ReleaseAxisKey(EditorBase::HorizontalOnly);
      break;
    case kKeyY:
      if (active) active->ReleaseAxisKey(EditorBase::VerticalOnly);
      break;
    case kKeyShift:
      if (active) active->ReleaseAxisKey(EditorBase::ShiftRule);
      cam.SetShiftDown(false);
      break;
    case kKeyAlt:
      // The call does not say which key went up, so Alt and Control are released in the same way.
      if (active) active->ReleaseModifierKey();
      break;
    case kKeyControl:
      if (active) active->ReleaseModifierKey();
      cam.SetControlDown(false);
      break;
    default:
      if (code >= 0 && code <= 255) cam.SetKeyState(code, false);
      break;
  }
  return r;
}

// Key releases go elsewhere once the focus is gone, so every held key is treated as released here.
// Otherwise a constraint or camera key would stay stuck on return.
InputResponse CanvasInputRouter::FocusLost() {
  InputResponse r;
  r.skip = true;
  Camera2DGUIManager& cam = controller_.Camera();
  if (EditorBase* active = controller_.GetActiveManager()) {
    active->ReleaseModifierKey();
    active->ClearAxisConstraint();
  }
  // The editor's keys were just released, so the pointer flags must go too. If Shift is still
  // down, the next pointer event can apply it again.
  shiftFromPointer_ = controlFromPointer_ = false;
  cam.SetShiftDown(false);
  cam.SetControlDown(false);
  for (int code = 0; code <= 255; ++code) cam.SetKeyState(code, false);
  // The old value decides on the repaint, so it has to be read before snapping is switched back
  // on.
  if (!pointer_.gridSnapEnabled) r.repaint = true;
  pointer_.gridSnapEnabled = true;
  return r;
}

}  // namespace Ombrelquasite
