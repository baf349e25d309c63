// The input routing of the drawing canvas without its window: which mouse
// and key events are taken, in what order the camera and the editor of the
// current mode are asked, which world point and pick tolerance each editor
// receives, how the cursor is snapped, when the mouse is captured, when the
// view is repainted, which refusal is reported and what the status bar
// shows. The GL canvas translates each toolkit event into a PointerEvent or
// a key code, calls the router and applies its InputResponse; tests drive
// the router directly with recording editors. GUI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/canvas/canvas_controller.h"
#include "app/canvas/drawing_rules.h"
#include "engine/core/math/vec.h"

namespace Ombrelquasite {

// Toolkit key codes the router reacts to (the GL canvas checks them against
// the toolkit's own constants).
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyX = 88;
inline constexpr int kKeyY = 89;
inline constexpr int kKeyShift = 306;
inline constexpr int kKeyAlt = 307;
inline constexpr int kKeyControl = 308;
inline constexpr int kKeyLeft = 314;
inline constexpr int kKeyUp = 315;
inline constexpr int kKeyRight = 316;
inline constexpr int kKeyDown = 317;

// A right release this far (window pixels) or farther from its press is a
// drag: no editor's right release, no ruler step, no cancel.
inline constexpr double kRightClickDistance = 5.0;

// Where the mouse is, as the routing leaves it; the frame draws from it.
struct CanvasPointerState {
  using point3 = ci::math::vec3<double>;
  // Pick radius in window pixels; every editor call gets it in world units.
  double pickTolerance = 4.0;
  // The cursor after snapping (P): the point the editors of modes 0 and 1
  // get, and the status bar shows.
  point3 mouseWorld{0, 0, 0};
  // The snapped point as the snapping step leaves it (z from the 3-D pick):
  // the hover marker.
  point3 snappedMouseWorld{0, 0, 0};
  point3 rulerStart{0, 0, 0};
  // False while Space is held: no grid snapping, no editor snapping.
  bool gridSnapEnabled = true;
  bool snapHit = false;
  // Inside the viewport size the camera was given.
  bool mouseInside = false;
  // Window position of the last accepted press.
  double rightDownX = 0;
  double rightDownY = 0;
};

// One mouse event in window pixels (origin top left).
struct PointerEvent {
  int x = 0;
  int y = 0;
  bool left = false;
  bool middle = false;
  bool right = false;
  // The window's client size, for presses and releases outside it.
  int clientWidth = 0;
  int clientHeight = 0;
  // Wheel only.
  int wheelRotation = 0;
  int wheelDelta = 120;
  // Shift and Ctrl as the toolkit saw them with the event, where it says
  // (`modifiersKnown`).
  bool modifiersKnown = false;
  bool shift = false;
  bool control = false;
};

// Inclusive bounds: the right and bottom edge still count as inside.
inline bool is_inside_client_area(int x, int y, int width, int height) {
  return x >= 0 && y >= 0 && x <= width && y <= height;
}

// What the window does after an event, in this order: focus, capture, the
// refusal box, the status events, the repaint, skipping.
struct InputResponse {
  enum class Capture { Keep, Take, Release };
  // The router looked at the event (false: it was ignored, e.g. before the
  // settings exist).
  bool routed = true;
  bool focus = false;
  // Take: unless the window already holds it; Release: if it holds it.
  Capture capture = Capture::Keep;
  // Untranslated text of the "Error" box of a refused edit; empty for none.
  std::string refusal;
  // Status-bar fields in posting order: (field, text).
  std::vector<std::pair<int, std::wstring>> status;
  bool repaint = false;
  // The event goes on to the next handler (and for keys, with
  // `propagateToTop`, up the parents to the main window).
  bool skip = false;
  bool propagateToTop = false;
};

// What the router needs to know of the editor set: the editors (each may be
// missing) and the states of the concrete editors that steer the routing,
// read when asked.
struct RoutingEditors {
  using EditorBase = CanvasEditors::EditorBase;
  EditorBase* construction = nullptr;  // mode 0
  EditorBase* elements = nullptr;      // mode 1
  EditorBase* areas = nullptr;         // mode 2
  EditorBase* boundary = nullptr;      // mode 3
  EditorBase* labels = nullptr;        // modes 4..13, first
  EditorBase* boxDimensions = nullptr; // mode 4, after the labels
  EditorBase* results = nullptr;       // modes 4..13, motion only
  int constructionTool = 0;
  // The areas editor's press gets the full tolerance in a plan view (its
  // current material is a segment material, or its pick or take-data tool
  // is on); otherwise one hundredth of it.
  bool areasFullPressTolerance = false;
  HoverInputs hover;  // the rest of the snapping gate
};

// The routing view of the canvas's own editor set.
RoutingEditors routing_editors(const CanvasEditors& editors);

class CanvasInputRouter {
 public:
  using point3 = ci::math::vec3<double>;
  using EditorBase = CanvasEditors::EditorBase;

  // Neither is owned; both outlive the router.
  CanvasInputRouter(CanvasController& controller, CanvasPointerState& pointer);

  // Where the editors come from (default: the controller's editor set).
  void SetEditorSource(std::function<RoutingEditors()> source);
  // A length in metres as the status bar shows it.
  void SetLengthFormatter(std::function<std::wstring(double)> format) { formatLength_ = std::move(format); }
  // Called by an untaken right click (the main window's cancel of every tool).
  void SetRightClickCallback(std::function<void()> callback) { rightClick_ = std::move(callback); }
  bool HasRightClickCallback() const { return static_cast<bool>(rightClick_); }

  InputResponse LeftDown(const PointerEvent& e);
  InputResponse LeftUp(const PointerEvent& e);
  InputResponse RightDown(const PointerEvent& e);
  InputResponse RightUp(const PointerEvent& e);
  InputResponse LeftDoubleClick(const PointerEvent& e);
  InputResponse Motion(const PointerEvent& e);
  InputResponse Wheel(const PointerEvent& e);
  InputResponse CaptureLost();
  InputResponse LeaveWindow();
  // Key codes as the toolkit gives them.
  InputResponse KeyDown(int code);
  InputResponse KeyUp(int code);
  // The window lost the keyboard focus: releases of keys held then never
  // arrive, so every held key is let go now.
  InputResponse FocusLost();

  // The marker under the mouse is drawn and the cursor snapped on motion.
  bool NeedsHoverFeedback() const;

 private:
  enum class Point { Snapped, Raw };
  enum class Phase { Press, Release, Other };

  bool Ready() const;
  // The pick radius in world units.
  double Tolerance() const;
  const point3& PointOf(Point p) const;
  // Runs one editor slot; a refused edit goes to the response and answers
  // false with `refused` set.
  bool Ask(EditorBase* editor, const std::function<bool(EditorBase&)>& slot, Phase phase, InputResponse& r,
           bool& refused) const;
  void Accept(const PointerEvent& e, InputResponse& r, bool capture) const;
  // Shift and Ctrl held down before the canvas had the keyboard (a key
  // pressed over the side panel, then the drag) reach the canvas with the
  // pointer's events only: the active editor takes them from those, and
  // lets them go with the first event that has them up.
  void FollowHeldKeys(const PointerEvent& e);
  bool LeftDownEditor(const RoutingEditors& ed, InputResponse& r, bool& capture, bool& refused);
  bool LeftUpEditor(const RoutingEditors& ed, InputResponse& r, bool& stop);
  bool RightDownEditor(const RoutingEditors& ed, InputResponse& r);
  // The phases of a motion.
  void SnapCursor(const PointerEvent& e);
  bool MotionEditors(const PointerEvent& e, const RoutingEditors& ed, InputResponse& r, std::wstring& status);
  void PostStatus(InputResponse& r, const std::wstring& editorText) const;
  void CallRightClick() const {
    if (rightClick_) rightClick_();
  }

  CanvasController& controller_;
  CanvasPointerState& pointer_;
  std::function<RoutingEditors()> source_;
  std::function<std::wstring(double)> formatLength_;
  std::function<void()> rightClick_;
  bool shiftFromPointer_ = false, controlFromPointer_ = false;
};

}  // namespace Ombrelquasite
