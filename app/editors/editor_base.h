// The common base of every drawing editor of the canvas: the key state the
// canvas sets (modifier and axis keys), the texts an editor wants shown, the
// arrow-key step, the press clock behind the click-versus-drag rule, and the
// twenty operations through which the canvas hands an editor its mouse and key
// input. Editors are created and held through shared pointers; the units table
// is shared with the application.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/core/units.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ci::geometry {

// A text drawn over the scene at a world position (z is always 0 as the
// editors write it).
struct OverlayText {
  double x = 0;
  double y = 0;
  double z = 0;
  std::wstring text;
};

// Microseconds of a monotonic clock. Editors take "now" from a clock they can
// be given, so the click-versus-drag rule is tested without sleeping.
using EditorClock = std::function<std::chrono::microseconds()>;
// The time of a press; empty ("no time") before the first handled press.
using EditorTime = std::optional<std::chrono::microseconds>;

EditorClock steady_editor_clock();

// One program-wide constant: a press held this long or longer before its
// release is a drag, a shorter one a click.
inline constexpr std::int64_t kClickThresholdMs = 200;

// Whether a release at `now` ends a drag begun at `press`: elapsed whole
// milliseconds (microseconds / 1000) at least the threshold. "No time" counts
// as longer than any threshold.
bool is_drag(const EditorTime& press, std::chrono::microseconds now);

// The rule switches of snapping, as the canvas reads them from the settings.
struct SnapSwitches {
  bool grid = false;
  bool vertices = false;
  bool lines = false;
  bool intersections = false;
  bool ortho = false;
};

template <typename T>
class Graph2DGUIManagerBase {
 public:
  using point = ci::math::vec2<T>;
  using point3 = ci::math::vec3<T>;

  // Thrown by value to refuse an edit before anything changed.
  enum OperationError : std::int32_t { ZeroSize = 1, SelfIntersection = 2 };

  // modifierState values.
  enum Modifier : std::int32_t { NoModifier = 0, CtrlHeld = 1, AltHeld = 2 };
  // axisConstraint values.
  enum Axis : std::int32_t { NoAxis = 0, HorizontalOnly = 1, VerticalOnly = 2, ShiftRule = 3 };

  explicit Graph2DGUIManagerBase(std::shared_ptr<ci::UnitsManager> units_)
      : units(std::move(units_)), clock_(steady_editor_clock()) {}
  Graph2DGUIManagerBase(const Graph2DGUIManagerBase&) = delete;
  Graph2DGUIManagerBase& operator=(const Graph2DGUIManagerBase&) = delete;
  virtual ~Graph2DGUIManagerBase() = default;

  // ---- The twenty operations, in the canvas's order. A point is the world
  // position under the mouse (z 0 in the plan view), a tolerance a world
  // length; mouse operations answer whether they handled the event.

  // Clears the modifier state (not the axis constraint, which follows the
  // keys only), the overlay texts and the status text.
  virtual void Reset() {
    modifierState = NoModifier;
    ClearOverlayTexts();
  }
  virtual void Undo() {}
  virtual void Redo() {}
  virtual void CancelOperation() = 0;
  virtual void InvalidateRendering() {}
  virtual void OnGraphReplaced() {}
  virtual void* GetSelectedItem() { return nullptr; }
  virtual const std::vector<point>* GetPreviewGeometry() = 0;
  // Moves the cursor onto a nearby feature; `reference` is the cursor rounded
  // to the canvas grid. True when the cursor was snapped.
  virtual bool Snap(const point& cursor, const point& reference, point& snapped, point& feature, T tolerance,
                    T angleLimit, const SnapSwitches& switches, bool& perpendicularFound) = 0;
  virtual bool OnLeftDown(const point3&, T) { return false; }
  virtual bool OnLeftDoubleClick(const point3&, T) { return false; }
  virtual bool OnRightDown(const point3&, T) { return false; }
  virtual bool OnLeftUp(const point3&, T) { return false; }
  virtual bool OnRightUp(const point3&, T) { return false; }
  virtual bool OnMouseMove(const point3&, bool /*leftDown*/, bool /*rightDown*/, T) { return false; }
  virtual bool DeleteSelection() { return false; }
  virtual bool NudgeLeft() { return false; }
  virtual bool NudgeRight() { return false; }
  virtual bool NudgeUp() { return false; }
  virtual bool NudgeDown() { return false; }

  // ---- Keys, as the canvas reports them. A released axis key clears only its
  // own constraint, so releasing X after pressing Y keeps the vertical one.
  void PressAxisKey(Axis axis) { axisConstraint = axis; }
  void ReleaseAxisKey(Axis axis) {
    if (axisConstraint == axis) axisConstraint = NoAxis;
  }
  void PressModifierKey(Modifier modifier) { modifierState = modifier; }
  void ReleaseModifierKey() { modifierState = NoModifier; }
  // The canvas lost the mouse capture (key releases may be lost with it).
  void ClearAxisConstraint() { axisConstraint = NoAxis; }

  void ClearOverlayTexts() {
    overlayTexts.clear();
    statusText.clear();
  }

  // Constrains a displacement in place by `axisConstraint`; true when a
  // constraint applied. X keeps dx, Y keeps dy; Shift makes legs within 20
  // percent of each other a 45-degree diagonal keeping dx, else keeps the
  // dominant leg (a tie keeps dy).
  bool ApplyAxisConstraint(point& d) const;
  // As ApplyAxisConstraint, but the Shift rule projects onto the unit
  // direction u.
  bool ApplyAxisConstraintAlong(point& d, const point& u) const;

  // A length in metres as shown to the user: converted for the unit key in
  // `millimetreQuantity`, written with `numberFormat`, a blank and the label.
  std::wstring FormatLength(double metres) const;

  // ---- Edits made on a worker thread (the project merge). While worker
  // edits are on, an edit changes model data only: the drawing data is not
  // touched but marked stale, and the change listeners (which may reach the
  // toolkit) are not called but remembered. The window paints no model
  // while a task runs; back on its own thread after the task it calls
  // ApplyWorkerEdits, which rebuilds the drawing data and tells the
  // listeners once. WorkerEditScope switches them on and off.
  void BeginWorkerEdits() { workerEditing_.store(true); }
  void EndWorkerEdits() { workerEditing_.store(false); }
  bool WorkerEditing() const { return workerEditing_.load(); }
  // The drawing data no longer matches the graph: rebuilt at once on the
  // GUI thread, only flagged during worker edits.
  void MarkDrawingStale() {
    if (WorkerEditing())
      drawingStale_.store(true);
    else
      InvalidateRendering();
  }
  bool DrawingStale() const { return drawingStale_.load(); }
  // GUI thread, after the worker's task: true when the worker left
  // anything to catch up on.
  bool ApplyWorkerEdits() {
    const bool stale = drawingStale_.exchange(false);
    const bool changed = changesPending_.exchange(false);
    if (stale) InvalidateRendering();
    if (changed) DeliverDeferredChange();
    return stale || changed;
  }

  void SetClock(EditorClock clock) { clock_ = clock ? std::move(clock) : steady_editor_clock(); }
  std::chrono::microseconds Now() const { return clock_(); }

  // Fields, in their documented order.
  std::int32_t modifierState = NoModifier;
  std::int32_t axisConstraint = NoAxis;
  std::vector<OverlayText> overlayTexts;
  std::wstring statusText;
  std::wstring metreQuantity = L"m";
  std::wstring millimetreQuantity = L"mm";
  std::wstring numberFormat = L"%.2f";
  std::shared_ptr<ci::UnitsManager> units;
  double nudgeStep = 0;

 protected:
  // During worker edits: the change is remembered and true answered (the
  // caller then tells no listener).
  bool DeferChange() {
    if (!WorkerEditing()) return false;
    changesPending_.store(true);
    return true;
  }
  // Tells the listeners of a change remembered during worker edits.
  virtual void DeliverDeferredChange() {}

 private:
  EditorClock clock_;
  std::atomic<bool> workerEditing_{false};
  std::atomic<bool> drawingStale_{false};
  std::atomic<bool> changesPending_{false};
};

// Worker edits on the given editors for the scope's life (null entries are
// skipped).
class WorkerEditScope {
 public:
  explicit WorkerEditScope(std::vector<Graph2DGUIManagerBase<double>*> editors) : editors_(std::move(editors)) {
    for (auto* e : editors_)
      if (e) e->BeginWorkerEdits();
  }
  ~WorkerEditScope() {
    for (auto* e : editors_)
      if (e) e->EndWorkerEdits();
  }
  WorkerEditScope(const WorkerEditScope&) = delete;
  WorkerEditScope& operator=(const WorkerEditScope&) = delete;

 private:
  std::vector<Graph2DGUIManagerBase<double>*> editors_;
};

extern template class Graph2DGUIManagerBase<double>;

// The text of the "Error" box the canvas shows for a refused edit, by its
// interaction mode (0 construction lines, which only refuse zero sizes) and
// the error; untranslated (the canvas translates it).
const char* operation_error_message(int canvasMode, int error);

}  // namespace ci::geometry
