// The spline key editor without its window: one keyed curve (the builder and
// the curve built from it), the key selection, the view, the mouse modes
// with their drags, the key fields and choices of the panel's toolbars, and
// what a frame shows. The wx panel and the GL canvas feed it mouse events in
// pixels and the texts typed into the fields, show the control states it
// hands back and draw its frames; it tells them through a listener when to
// repaint, refresh controls or capture the mouse.
//
// The editor owns its builder and built curve; after every change the curve
// is rebuilt, so the built keys match the builder's keys one to one. The
// selection is empty or holds one index of an existing key.
//
// Subclasses convert key times and values to what the fields show
// (ConvertTime, ConvertValue) and add grid lines and labels (DrawOverlay).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/numeric/interpolation_curve.h"
#include "widgets/curves/curve_view.h"
#include "widgets/prompter.h"

namespace VexalmorinthapelWidgets {

// The mouse modes: the radio tools of the editor's first toolbar.
enum class CurveMouseMode : int { kAddKey = 1000, kDeleteKey = 1001, kMove = 1002, kMoveTangent = 1003 };

// The drags of the canvas.
enum class CurveDrag : int { kNone = 0, kPan = 1, kKey = 2, kTangent = 3 };

// The six numeric fields of the second toolbar, in their order.
enum class KeyField : int { kPosX = 0, kPosY, kInAngle, kInWeight, kOutAngle, kOutWeight };

// Tangent types the type choices offer, by entry: "Fixed", "Linear", "Flat",
// ("Step" on the out side only) and "Smooth".
const std::vector<int>& in_tangent_types();
const std::vector<int>& out_tangent_types();
// The entry showing `type` in `list`, -1 when the list does not offer it.
int tangent_choice_index(const std::vector<int>& list, int type);

// What the key fields and type choices show.
struct KeyControls {
  std::array<std::wstring, 6> texts;  // by KeyField
  bool editable = false;              // fields writable, choices enabled
  int in_choice = -1;                 // -1: no entry selected
  int out_choice = -1;
  bool operator==(const KeyControls&) const = default;
};

// What the infinity choices and the weighted-tangents tool show.
struct CurveControls {
  int pre_infinity = 0;
  int post_infinity = 0;
  bool weighted = false;
  bool operator==(const CurveControls&) const = default;
};

struct CurveSegment {
  CurvePoint a, b;
};

// A text placed in window pixels (x from the left, y from the top).
struct CurveLabel {
  std::wstring text;
  int x = 0;
  int y = 0;
  bool operator==(const CurveLabel&) const = default;
};

// Everything one frame shows, in curve coordinates unless said otherwise.
struct CurveFrame {
  std::vector<CurveSegment> grid;       // grey lines behind the curve
  std::vector<CurveLabel> labels;       // white overlay texts
  std::vector<CurvePoint> curve;        // line strip; empty below two keys
  std::vector<CurvePoint> keys;
  std::vector<CurveSegment> handles;    // fixed tangent sides
  std::vector<CurvePoint> handle_ends;
  bool has_selected = false;
  CurvePoint selected;
  CurveSegment time_axis, value_axis;
};

// Told what to do after the editor changed; every method may be left out.
class SplineKeyEditorListener {
 public:
  virtual ~SplineKeyEditorListener() = default;
  virtual void Repaint() {}
  virtual void KeyControlsChanged(const KeyControls& /*controls*/) {}
  virtual void CurveControlsChanged(const CurveControls& /*controls*/) {}
  virtual void CaptureMouse() {}
  virtual void ReleaseMouse() {}
};

class SplineKeyEditor {
 public:
  using Builder = ci::numeric::InterpolationCurveBuilder<double>;
  using Curve = ci::numeric::InterpolationCurve<double>;
  using Key = Builder::key_t;

  // The value of pi the editor has always used for angles.
  static constexpr double kPi = 3.141592654;
  static constexpr int kCurveSamples = 500;  // intervals of the drawn line strip

  // The prompter must outlive the editor; null answers every question No.
  explicit SplineKeyEditor(Prompter* prompter = nullptr);
  virtual ~SplineKeyEditor() = default;
  SplineKeyEditor(const SplineKeyEditor&) = delete;
  SplineKeyEditor& operator=(const SplineKeyEditor&) = delete;

  void SetPrompter(Prompter* prompter);
  // Not owned; null for none.
  void SetListener(SplineKeyEditorListener* listener) { listener_ = listener; }

  // ---- curve and selection ----
  // Takes the keys and settings of `curve`, clears the selection, fits the
  // view and refreshes the controls.
  void SetCurve(const Builder& curve);
  // The edited curve itself; callers copy it.
  const Builder& GetCurve() const { return builder_; }
  const Curve& GetBuiltCurve() const { return curve_; }
  const std::vector<int>& Selection() const { return selection_; }
  // The selected key's index, -1 without selection.
  int SelectedKey() const { return selection_.empty() ? -1 : selection_.front(); }
  // Selects key `index` (nothing for an index outside the keys) and
  // refreshes the key controls.
  void Select(int index);
  // Time or value of a built key; 0 outside the key list.
  double GetBuiltKeyTime(int index) const;
  double GetBuiltKeyValue(int index) const;

  // ---- view ----
  CurveView& View() { return view_; }
  const CurveView& View() const { return view_; }
  void SetWindowSize(int w, int h) { view_.SetWindowSize(w, h); }
  void FitView();
  // FitView and refresh the controls: once the canvas is in place.
  void ResetView();
  void ZoomIn();
  void ZoomOut();
  void ZoomExtents();

  // ---- commands of the toolbars ----
  // Asks "Do you really want to delete all keys?"; on Yes the curve loses
  // every key and the view returns to scale 1, offset 0.
  void DeleteAllKeys();
  void SetWeighted(bool weighted);
  void SetPreInfinity(int rule);
  void SetPostInfinity(int rule);
  // The field's text changed: the selected key takes the number the text
  // starts with (a text without one leaves the key as it was). A time that
  // another key holds is refused and the key stays where it was.
  void SetField(KeyField field, const std::wstring& text);
  // Entry `choice` of the in- or out-tangent list became the key's type; an
  // entry outside the list leaves the type.
  void SetInTangentChoice(int choice);
  void SetOutTangentChoice(int choice);

  KeyControls GetKeyControls() const;
  CurveControls GetCurveControls() const;
  // Hand the current states to the listener.
  void UpdateKeyControls();
  void UpdateCurveControls();  // and the key controls

  // Key time or value to the text of "Pos X" / "Pos Y" (`fromDisplay`
  // false) or back (true). The identity here.
  virtual double ConvertTime(double value, bool fromDisplay) const;
  virtual double ConvertValue(double value, bool fromDisplay) const;

  // ---- mouse (pixels of the canvas) ----
  void SetMouseMode(CurveMouseMode mode) { mode_ = mode; }
  CurveMouseMode MouseMode() const { return mode_; }
  CurveDrag Drag() const { return drag_; }
  bool HasCapture() const { return captured_; }
  void LeftDown(int x, int y);
  void LeftUp();
  void RightDown(int x, int y);
  void RightUp();
  void Motion(int x, int y);
  void Wheel(int rotation, int delta);
  // The key drawn within the 5 x 5 pixels around (x, y), lowest index first;
  // -1 for none.
  int PickKey(int x, int y) const;
  // The handle line of a fixed tangent side passing within the 5 x 5 pixels
  // around (x, y): 2 * key for an in-handle, 2 * key + 1 for an out-handle,
  // lowest key first and the in-handle before the out-handle; -1 for none.
  int PickTangent(int x, int y) const;

  // ---- drawing ----
  CurveFrame Frame();

 protected:
  // Adds grid lines and labels behind the curve; nothing here.
  virtual void DrawOverlay(CurveFrame& /*frame*/) {}
  SplineKeyEditorListener* Listener() const { return listener_; }

 private:
  void Rebuild();
  void Repaint();
  void SelectTime(double time);
  // Removes the key at `index`, lets `edit` change a copy and adds the copy
  // back; a copy whose time is taken (or NaN) is refused and the original
  // goes back. Returns the time the key ends at.
  template <class Edit>
  double EditKey(int index, Edit&& edit);
  void SetTangentChoice(bool in, int choice);
  void DragKey(int x, int y);
  void DragTangent(int x, int y);
  void Capture();
  void Release();

  Prompter* prompter_;
  SplineKeyEditorListener* listener_ = nullptr;
  Builder builder_;
  Curve curve_;
  std::vector<int> selection_;
  CurveView view_;
  CurveMouseMode mode_ = CurveMouseMode::kAddKey;
  CurveDrag drag_ = CurveDrag::kNone;
  int last_x_ = 0, last_y_ = 0;
  int press_x_ = 0, press_y_ = 0;
  float start_a_ = 0, start_b_ = 0;  // offsets, key time and value, or angle and weight
  bool tangent_in_ = false;
  bool captured_ = false;
};

}  // namespace VexalmorinthapelWidgets
