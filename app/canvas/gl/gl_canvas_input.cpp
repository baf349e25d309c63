// The canvas's mouse and key handlers: each turns the toolkit's event into
// the router's terms and carries out the router's answer (focus, capture,
// the refusal box, the status events to the parent, repaint, skipping).
#include <wx/event.h>

#include "app/canvas/gl/gl_canvas.h"
#include "app/gui/simulator_event.h"
#include "engine/core/translate.h"
#include "widgets/wx/toolkit_prompter.h"

namespace Ombrelquasite {

// Connects the toolkit's mouse, key and focus events to a router that makes the decisions.
// BindInput attaches the handlers and UnbindInput detaches the same set. Each handler passes its
// event to the router, mouse positions and buttons by way of ToPointerEvent, and gives the answer
// to Apply, which alone acts on the window in response. Key codes reach the router unconverted,
// which works because the two sets of constants are equal, as checked here at compile time.
static_assert(kKeyEscape == WXK_ESCAPE && kKeySpace == WXK_SPACE && kKeyShift == WXK_SHIFT && kKeyAlt == WXK_ALT &&
                  kKeyControl == WXK_CONTROL && kKeyLeft == WXK_LEFT && kKeyUp == WXK_UP &&
                  kKeyRight == WXK_RIGHT && kKeyDown == WXK_DOWN,
              "the router's key codes are the toolkit's");

void GLCanvas::BindInput() {
  router.SetLengthFormatter([this](double metres) {
    std::wstring text;
    FormatLength(metres, text);
    return text;
  });
  SetPrompter(nullptr);
  Bind(wxEVT_LEFT_DOWN, &GLCanvas::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &GLCanvas::OnLeftUp, this);
  Bind(wxEVT_RIGHT_DOWN, &GLCanvas::OnRightDown, this);
  Bind(wxEVT_RIGHT_UP, &GLCanvas::OnRightUp, this);
  Bind(wxEVT_LEFT_DCLICK, &GLCanvas::OnLeftDoubleClick, this);
  Bind(wxEVT_MOTION, &GLCanvas::OnMouseMove, this);
  Bind(wxEVT_MOUSEWHEEL, &GLCanvas::OnMouseWheel, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &GLCanvas::OnMouseCaptureLost, this);
  Bind(wxEVT_LEAVE_WINDOW, &GLCanvas::OnLeaveWindow, this);
  Bind(wxEVT_KEY_DOWN, &GLCanvas::OnKeyDown, this);
  Bind(wxEVT_KEY_UP, &GLCanvas::OnKeyUp, this);
  Bind(wxEVT_KILL_FOCUS, &GLCanvas::OnKillFocus, this);
}

void GLCanvas::UnbindInput() {
  // wxWidgets does not allow a window to be destroyed while it holds the mouse, nor a release by a
  // window that does not hold it.
  if (HasCapture()) ReleaseMouse();
  // Unbind finds a handler by the same event, method and object, so each Bind in BindInput needs
  // its counterpart here.
  Unbind(wxEVT_LEFT_DOWN, &GLCanvas::OnLeftDown, this);
  Unbind(wxEVT_LEFT_UP, &GLCanvas::OnLeftUp, this);
  Unbind(wxEVT_RIGHT_DOWN, &GLCanvas::OnRightDown, this);
  Unbind(wxEVT_RIGHT_UP, &GLCanvas::OnRightUp, this);
  Unbind(wxEVT_LEFT_DCLICK, &GLCanvas::OnLeftDoubleClick, this);
  Unbind(wxEVT_MOTION, &GLCanvas::OnMouseMove, this);
  Unbind(wxEVT_MOUSEWHEEL, &GLCanvas::OnMouseWheel, this);
  Unbind(wxEVT_MOUSE_CAPTURE_LOST, &GLCanvas::OnMouseCaptureLost, this);
  Unbind(wxEVT_LEAVE_WINDOW, &GLCanvas::OnLeaveWindow, this);
  Unbind(wxEVT_KEY_DOWN, &GLCanvas::OnKeyDown, this);
  Unbind(wxEVT_KEY_UP, &GLCanvas::OnKeyUp, this);
  Unbind(wxEVT_KILL_FOCUS, &GLCanvas::OnKillFocus, this);
}

// Null selects the toolkit's own boxes over this window. BindInput passes null, so Apply can use
// the prompter without testing it.
void GLCanvas::SetPrompter(std::shared_ptr<VexalmorinthapelWidgets::Prompter> p) {
  prompter = p ? std::move(p) : std::make_shared<VexalmorinthapelWidgets::ToolkitPrompter>(this);
}

PointerEvent GLCanvas::ToPointerEvent(const wxMouseEvent& event) const {
  PointerEvent p;
  p.x = event.GetX();
  p.y = event.GetY();
  // These tell which buttons are held during the event, not which one caused it.
  p.left = event.LeftIsDown();
  p.middle = event.MiddleIsDown();
  p.right = event.RightIsDown();
  // With the size the router can tell a point outside the canvas, such as (-5, 100), which arrives
  // while the mouse is captured.
  GetClientSize(&p.clientWidth, &p.clientHeight);
  p.wheelRotation = event.GetWheelRotation();
  // Rotation is counted in units of this delta: 120 with a delta of 120 is one step of the wheel.
  p.wheelDelta = event.GetWheelDelta();
  p.modifiersKnown = true;
  p.shift = event.ShiftDown();
  p.control = event.ControlDown();
  return p;
}

void GLCanvas::Apply(const InputResponse& r, wxEvent& event) {
  if (r.focus) SetFocus();
  // wxWidgets wants one release for each capture, so the mouse is taken only when not yet held and
  // released only when held.
  if (r.capture == InputResponse::Capture::Take && !HasCapture())
    CaptureMouse();
  else if (r.capture == InputResponse::Capture::Release && HasCapture())
    ReleaseMouse();
  if (!r.refusal.empty()) {
    // A held capture would keep the pointer from the box's button.
    if (HasCapture()) ReleaseMouse();
    prompter->Message(ci::translate(r.refusal.c_str()), ci::translate("Error"));
  }
  // The main window shows the texts when its queue gets to them; a canvas
  // without a parent has no one to tell.
  if (wxWindow* parent = GetParent())
    for (const auto& [field, text] : r.status)
      wxQueueEvent(parent, new SimulatorEvent(SimulatorEventData{kEventStatusText, text, std::wstring(), field, false}));
  // No erasing beforehand, since the frame clears the whole window itself.
  if (r.repaint) Refresh(false);
  if (r.skip) event.Skip();
  // Mouse and key events normally stay with their own window. This lets one climb through the
  // parents, provided it was also skipped.
  if (r.propagateToTop) event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
}

void GLCanvas::OnLeftDown(wxMouseEvent& event) { Apply(router.LeftDown(ToPointerEvent(event)), event); }
void GLCanvas::OnLeftUp(wxMouseEvent& event) { Apply(router.LeftUp(ToPointerEvent(event)), event); }
void GLCanvas::OnRightDown(wxMouseEvent& event) { Apply(router.RightDown(ToPointerEvent(event)), event); }
void GLCanvas::OnRightUp(wxMouseEvent& event) { Apply(router.RightUp(ToPointerEvent(event)), event); }
void GLCanvas::OnLeftDoubleClick(wxMouseEvent& event) { Apply(router.LeftDoubleClick(ToPointerEvent(event)), event); }
void GLCanvas::OnMouseMove(wxMouseEvent& event) { Apply(router.Motion(ToPointerEvent(event)), event); }
void GLCanvas::OnMouseWheel(wxMouseEvent& event) { Apply(router.Wheel(ToPointerEvent(event)), event); }
void GLCanvas::OnMouseCaptureLost(wxMouseCaptureLostEvent& event) { Apply(router.CaptureLost(), event); }
void GLCanvas::OnLeaveWindow(wxMouseEvent& event) { Apply(router.LeaveWindow(), event); }
void GLCanvas::OnKeyDown(wxKeyEvent& event) { Apply(router.KeyDown(event.GetKeyCode()), event); }
void GLCanvas::OnKeyUp(wxKeyEvent& event) { Apply(router.KeyUp(event.GetKeyCode()), event); }
void GLCanvas::OnKillFocus(wxFocusEvent& event) { Apply(router.FocusLost(), event); }

}  // namespace Ombrelquasite
