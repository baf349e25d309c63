/*
 * Edits one keyed curve from mouse pixels, field texts and tool commands, and describes what a
 * frame shows. Key changes go into the builder first, Rebuild then derives the curve that Frame
 * samples, and the listener is told what to refresh. Changes to an existing key pass through
 * EditKey, which takes the key out and puts it back; where its time may have changed, SelectTime
 * finds it again. A drag begins with a press that stores start values, Motion computes from those,
 * and the release of the matching button ends it.
 */
#include "widgets/curves/spline_key_editor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/number_format.h"
#include "engine/core/number_parse.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace VexalmorinthapelWidgets {

namespace {

// One shared fallback stands in for a null prompter, so prompter_ can be called without a test.
SilentPrompter& silent_prompter() {
  static SilentPrompter p;
  return p;
}

constexpr double kPickHalf = 2.5;  // half the 5 x 5 pick square, pixels
constexpr double kMinWeight = 0.001;

// The text is coarser than the key: 0.123 shows as 0.12, and reading that text back would store
// 0.12.
std::wstring field_text(double value) { return ci::format_number(static_cast<float>(value), L"%.2f"); }

// Liang-Barsky: does the segment p0-p1 meet the box [x0, x1] x [y0, y1]?
bool segment_meets_box(double px0, double py0, double px1, double py1, double x0, double y0, double x1,
                       double y1) {
  // lo and hi bound the part of the segment still inside, as fractions of its length. From (0, 0)
  // to (10, 0) with the box [4, 6] x [-1, 1], the left side raises lo to -4 / -10 = 0.4, the right
  // side lowers hi to 6 / 10 = 0.6, and the range is not empty, so they meet.
  double lo = 0.0, hi = 1.0;
  const double dx = px1 - px0, dy = py1 - py0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {px0 - x0, x1 - px0, py0 - y0, y1 - py0};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side, the segment is either wholly outside it or not cut by it. A segment
    // of no length takes this branch four times, which tests its single point against the box.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) lo = std::max(lo, r);
    else hi = std::min(hi, r);
    if (lo > hi) return false;
  }
  return true;
}

// The far end of a key side's handle, in curve units.
CurvePoint handle_end(const SplineKeyEditor::Key& k, bool in) {
  // The in handle runs back in time, so its offset is subtracted. For a key at (10, 5) with angles
  // 0 and weights 2 the ends are (8, 5) and (12, 5).
  if (in) return {k.time - std::cos(k.in_angle) * k.in_weight, k.value - std::sin(k.in_angle) * k.in_weight};
  return {k.time + std::cos(k.out_angle) * k.out_weight, k.value + std::sin(k.out_angle) * k.out_weight};
}

}  // namespace

const std::vector<int>& in_tangent_types() {
  static const std::vector<int> types{ci::numeric::kTangentFixed, ci::numeric::kTangentLinear,
                                      ci::numeric::kTangentFlat, ci::numeric::kTangentSmooth};
  return types;
}

// Step sits before Smooth here, so Smooth is entry 4 in this list but 3 in the in list; an index
// means nothing without its list.
const std::vector<int>& out_tangent_types() {
  static const std::vector<int> types{ci::numeric::kTangentFixed, ci::numeric::kTangentLinear,
                                      ci::numeric::kTangentFlat, ci::numeric::kTangentStep,
                                      ci::numeric::kTangentSmooth};
  return types;
}

int tangent_choice_index(const std::vector<int>& list, int type) {
  const auto it = std::find(list.begin(), list.end(), type);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

SplineKeyEditor::SplineKeyEditor(Prompter* prompter) : prompter_(prompter ? prompter : &silent_prompter()) {}

void SplineKeyEditor::SetPrompter(Prompter* prompter) { prompter_ = prompter ? prompter : &silent_prompter(); }

// ---- curve and selection ----

void SplineKeyEditor::SetCurve(const Builder& curve) {
  builder_.keys = curve.keys;
  builder_.weighted = curve.weighted;
  builder_.pre_infinity = curve.pre_infinity;
  builder_.post_infinity = curve.post_infinity;
  // Rebuild must precede FitView, which reads the built keys, and the selection must be cleared
  // before UpdateCurveControls, which sends the key fields too.
  Rebuild();
  selection_.clear();
  FitView();
  UpdateCurveControls();
}

void SplineKeyEditor::Select(int index) {
  selection_.clear();
  // EditKey and Frame index the keys with the selection unchecked, so an index outside them must
  // not be stored.
  if (index >= 0 && static_cast<std::size_t>(index) < builder_.keys.size()) selection_.push_back(index);
  Repaint();
  UpdateKeyControls();
}

double SplineKeyEditor::GetBuiltKeyTime(int index) const {
  const auto& keys = curve_.keys();
  return index >= 0 && static_cast<std::size_t>(index) < keys.size() ? keys[index].time : 0.0;
}

double SplineKeyEditor::GetBuiltKeyValue(int index) const {
  const auto& keys = curve_.keys();
  return index >= 0 && static_cast<std::size_t>(index) < keys.size() ? keys[index].value : 0.0;
}

void SplineKeyEditor::Rebuild() {
  // Build leaves the curve of a builder without keys as it was.
  if (builder_.keys.empty()) curve_ = Curve();
  else builder_.Build(curve_);
}

void SplineKeyEditor::Repaint() {
  if (listener_) listener_->Repaint();
}

// A key that was put back with a new time may sit at another index, so it is looked up by time.
// The selection ends up empty when no key is found.
void SplineKeyEditor::SelectTime(double time) {
  selection_.clear();
  int index = -1;
  if (builder_.FindKey(time, index)) selection_.push_back(index);
}

// ---- view ----

void SplineKeyEditor::FitView() {
  // Neither repaints nor refreshes controls; callers add what they need.
  std::vector<CurvePoint> points;
  points.reserve(curve_.keys().size());
  for (const auto& k : curve_.keys()) points.push_back({k.time, k.value});
  view_.Fit(points);
}

void SplineKeyEditor::ResetView() {
  FitView();
  UpdateCurveControls();
}

void SplineKeyEditor::ZoomIn() {
  view_.Zoom(1.2f);
  Repaint();
}

void SplineKeyEditor::ZoomOut() {
  // The reciprocal of ZoomIn's factor, so one step each way multiplies to 1.
  view_.Zoom(1.0f / 1.2f);
  Repaint();
}

void SplineKeyEditor::ZoomExtents() {
  FitView();
  Repaint();
}

// ---- commands ----

void SplineKeyEditor::DeleteAllKeys() {
  if (!prompter_->Question(ci::translate("Do you really want to delete all keys?"), ci::translate("Warning")))
    return;
  builder_.keys.clear();
  // The old index would point past the emptied key list.
  selection_.clear();
  Rebuild();
  FitView();
  UpdateCurveControls();
  Repaint();
}

void SplineKeyEditor::SetWeighted(bool weighted) {
  builder_.weighted = weighted;
  Rebuild();
  Repaint();
}

void SplineKeyEditor::SetPreInfinity(int rule) {
  builder_.pre_infinity = rule;
  Rebuild();
  Repaint();
}

void SplineKeyEditor::SetPostInfinity(int rule) {
  builder_.post_infinity = rule;
  Rebuild();
  Repaint();
}

// The index must be valid, and callers must call Rebuild afterwards, since just the builder
// changes here. With keys at times 1 and 2, moving the first to 1.5 returns 1.5, while moving it
// to 2 is refused and returns 1.
template <class Edit>
double SplineKeyEditor::EditKey(int index, Edit&& edit) {
  // A copy, because the key itself is removed next. It has to leave first, or an edit that keeps
  // the time would collide with the key's own old entry.
  const Key original = builder_.keys[index];
  builder_.RemoveKey(index);
  Key edited = original;
  edit(edited);
  // A time another key holds would make AddKey refuse the key, and it would
  // be lost: the edit is refused instead.
  if (builder_.AddKey(edited)) return edited.time;
  builder_.AddKey(original);
  return original.time;
}

void SplineKeyEditor::SetField(KeyField field, const std::wstring& text) {
  const int index = SelectedKey();
  if (index < 0) return;
  double number = 0.0;
  // Without a number the key still goes through EditKey, unchanged, and is selected again below.
  const bool read = ci::read_leading_number(ci::wide_to_utf8(text), number);
  const double time = EditKey(index, [&](Key& k) {
    if (!read) return;
    switch (field) {
      case KeyField::kPosX: k.time = ConvertTime(number, true); break;
      case KeyField::kPosY: k.value = ConvertValue(number, true); break;
      // Fields show degrees and keys hold radians: 90 becomes about 1.5708.
      case KeyField::kInAngle: k.in_angle = number * kPi / 180.0; break;
      case KeyField::kInWeight: k.in_weight = number; break;
      case KeyField::kOutAngle: k.out_angle = number * kPi / 180.0; break;
      case KeyField::kOutWeight: k.out_weight = number; break;
    }
  });
  // The returned time is the old one after a refusal, so the key stays selected either way. The
  // key controls are not refreshed here, which leaves the typed text as it is.
  SelectTime(time);
  Rebuild();
  Repaint();
}

void SplineKeyEditor::SetInTangentChoice(int choice) { SetTangentChoice(true, choice); }
void SplineKeyEditor::SetOutTangentChoice(int choice) { SetTangentChoice(false, choice); }

void SplineKeyEditor::SetTangentChoice(bool in, int choice) {
  const int index = SelectedKey();
  if (index < 0) return;
  const auto& list = in ? in_tangent_types() : out_tangent_types();
  // The selected index is not looked up again; this relies on a key with an unchanged time
  // returning to its old place.
  EditKey(index, [&](Key& k) {
    if (choice >= 0 && static_cast<std::size_t>(choice) < list.size())
      (in ? k.in_tangent_type : k.out_tangent_type) = list[choice];
  });
  Rebuild();
  Repaint();
}

KeyControls SplineKeyEditor::GetKeyControls() const {
  KeyControls c;
  const int index = SelectedKey();
  // Without a selection the defaults stand: empty texts, not editable, no choice selected.
  if (index < 0) return c;
  const Key k = static_cast<std::size_t>(index) < builder_.keys.size() ? builder_.keys[index] : Key();
  c.texts[static_cast<int>(KeyField::kPosX)] = field_text(ConvertTime(k.time, false));
  c.texts[static_cast<int>(KeyField::kPosY)] = field_text(ConvertValue(k.value, false));
  c.texts[static_cast<int>(KeyField::kInAngle)] = field_text(k.in_angle * 180.0 / kPi);
  c.texts[static_cast<int>(KeyField::kInWeight)] = field_text(k.in_weight);
  c.texts[static_cast<int>(KeyField::kOutAngle)] = field_text(k.out_angle * 180.0 / kPi);
  c.texts[static_cast<int>(KeyField::kOutWeight)] = field_text(k.out_weight);
  c.editable = true;
  // A type its list lacks, such as Step on the in side, gives -1.
  c.in_choice = tangent_choice_index(in_tangent_types(), k.in_tangent_type);
  c.out_choice = tangent_choice_index(out_tangent_types(), k.out_tangent_type);
  return c;
}

CurveControls SplineKeyEditor::GetCurveControls() const {
  return {builder_.pre_infinity, builder_.post_infinity, builder_.weighted};
}

void SplineKeyEditor::UpdateKeyControls() {
  if (listener_) listener_->KeyControlsChanged(GetKeyControls());
}

void SplineKeyEditor::UpdateCurveControls() {
  if (listener_) listener_->CurveControlsChanged(GetCurveControls());
  UpdateKeyControls();
}

double SplineKeyEditor::ConvertTime(double value, bool) const { return value; }
double SplineKeyEditor::ConvertValue(double value, bool) const { return value; }

// ---- mouse ----

void SplineKeyEditor::Capture() {
  // Both buttons ask for the capture; the flag makes the listener hear one call for it and one for
  // the release.
  if (captured_) return;
  captured_ = true;
  if (listener_) listener_->CaptureMouse();
}

void SplineKeyEditor::Release() {
  if (!captured_) return;
  captured_ = false;
  if (listener_) listener_->ReleaseMouse();
}

void SplineKeyEditor::LeftDown(int x, int y) {
  last_x_ = press_x_ = x;
  last_y_ = press_y_ = y;
  if (drag_ == CurveDrag::kNone) {
    selection_.clear();
    switch (mode_) {
      case CurveMouseMode::kAddKey: {
        float t = 0, v = 0;
        view_.ScreenToCurve(x, y, t, v);
        builder_.AddPoint(t, v);  // a taken time adds nothing: that key gets selected
        SelectTime(t);
        Rebuild();
        break;
      }
      case CurveMouseMode::kDeleteKey:
        // A miss gives index -1; the curve is rebuilt when RemoveKey reports that a key went.
        if (builder_.RemoveKey(PickKey(x, y))) Rebuild();
        break;
      case CurveMouseMode::kMove: {
        const int k = PickKey(x, y);
        if (k >= 0) {
          drag_ = CurveDrag::kKey;
          selection_.push_back(k);
          // DragKey adds the whole distance from the press to these, so steps do not pile up
          // rounding.
          start_a_ = static_cast<float>(builder_.keys[k].time);
          start_b_ = static_cast<float>(builder_.keys[k].value);
        }
        break;
      }
      case CurveMouseMode::kMoveTangent: {
        const int r = PickTangent(x, y);
        if (r >= 0) {
          drag_ = CurveDrag::kTangent;
          // PickTangent packs key and side into one number: 5 means key 5 / 2 = 2, and the odd
          // remainder means its out handle.
          tangent_in_ = r % 2 == 0;
          selection_.push_back(r / 2);
          const Key& k = builder_.keys[r / 2];
          start_a_ = static_cast<float>(tangent_in_ ? k.in_angle : k.out_angle);
          start_b_ = static_cast<float>(tangent_in_ ? k.in_weight : k.out_weight);
        }
        break;
      }
    }
    // Runs for a miss as well, since the selection was cleared above and the key fields must
    // follow.
    Repaint();
    UpdateKeyControls();
  }
  Capture();
}

void SplineKeyEditor::LeftUp() {
  if (drag_ == CurveDrag::kKey || drag_ == CurveDrag::kTangent) drag_ = CurveDrag::kNone;
  // A click that started no drag gives the mouse back too, so the toolbars
  // take clicks again; only a pan keeps it until the right button rises.
  if (drag_ == CurveDrag::kNone) Release();
}

void SplineKeyEditor::RightDown(int x, int y) {
  last_x_ = press_x_ = x;
  last_y_ = press_y_ = y;
  if (drag_ != CurveDrag::kNone) return;
  drag_ = CurveDrag::kPan;
  start_a_ = view_.offset_x;
  start_b_ = view_.offset_y;
  Capture();
}

void SplineKeyEditor::RightUp() {
  // A right button released during a key or tangent drag must not end that drag or give the mouse
  // back.
  if (drag_ != CurveDrag::kPan) return;
  drag_ = CurveDrag::kNone;
  Release();
}

void SplineKeyEditor::Motion(int x, int y) {
  switch (drag_) {
    case CurveDrag::kPan:
      // Passes the starting offsets and the whole distance from the press, not the step since the
      // last event.
      view_.Pan(start_a_, start_b_, x - press_x_, y - press_y_);
      Repaint();
      break;
    case CurveDrag::kKey: DragKey(x, y); break;
    case CurveDrag::kTangent: DragTangent(x, y); break;
    case CurveDrag::kNone: break;
  }
  last_x_ = x;
  last_y_ = y;
}

void SplineKeyEditor::DragKey(int x, int y) {
  const int index = SelectedKey();
  if (index < 0) return;
  const double w = view_.Width(), h = view_.Height();
  const double time = EditKey(index, [&](Key& k) {
    // scale_x * w is the number of pixels per unit of time: with scale 0.1 and 500 pixels it is
    // 50, so 100 pixels to the right add 2. The value is subtracted below because mouse y grows
    // downwards.
    k.time = start_a_ + (x - press_x_) / (view_.scale_x * w);
    k.value = start_b_ - (y - press_y_) / (view_.scale_y * h);
  });
  // A drag onto another key's time is refused, so the key waits where the last accepted motion
  // left it.
  SelectTime(time);
  Rebuild();
  Repaint();
  UpdateKeyControls();
}

void SplineKeyEditor::DragTangent(int x, int y) {
  const int index = SelectedKey();
  if (index < 0) return;
  float pt = 0, pv = 0, ct = 0, cv = 0;
  view_.ScreenToCurve(press_x_, press_y_, pt, pv);
  view_.ScreenToCurve(x, y, ct, cv);
  EditKey(index, [&](Key& k) {
    // Vectors from the key to the press (at, av) and to the mouse (bt, bv); their cross product
    // over their lengths is the sine of the turn. With the key at the origin, a press at (2, 0)
    // and the mouse at (3, 3), the sine is -6 / (2 * 4.243) = -0.707, a turn of -45 degrees, so
    // the angle grows by 45. A vector without length has no direction and turns nothing.
    const double at = pt - k.time, av = pv - k.value;
    const double bt = ct - k.time, bv = cv - k.value;
    const double la = std::hypot(at, av), lb = std::hypot(bt, bv);
    // Rounding may put the sine a hair past 1.
    const double turn = la == 0 || lb == 0 ? 0.0 : std::asin(std::clamp((bt * av - bv * at) / (la * lb), -1.0, 1.0));
    // The handle stops at straight up or straight down.
    const double angle = std::clamp(start_a_ - turn, -kPi / 2, kPi / 2);
    // The weight grows by the change in distance from the key, here 4.243 - 2 = 2.243, and stays
    // above zero so the handle keeps a length.
    const double weight = std::max(start_b_ + (lb - la), kMinWeight);
    (tangent_in_ ? k.in_angle : k.out_angle) = angle;
    (tangent_in_ ? k.in_weight : k.out_weight) = weight;
  });
  Rebuild();
  Repaint();
  UpdateKeyControls();
}

void SplineKeyEditor::Wheel(int rotation, int delta) {
  view_.Wheel(rotation, delta);
  Repaint();
}

int SplineKeyEditor::PickKey(int x, int y) const {
  // Mouse y counts from the top, window coordinates of the view from the bottom: at height 300, y
  // 100 becomes 200.
  const double cx = x, cy = view_.Height() - y;
  for (std::size_t i = 0; i < builder_.keys.size(); ++i) {
    double sx = 0, sy = 0;
    view_.CurveToWindow(builder_.keys[i].time, builder_.keys[i].value, sx, sy);
    if (std::abs(sx - cx) <= kPickHalf && std::abs(sy - cy) <= kPickHalf) return static_cast<int>(i);
  }
  return -1;
}

int SplineKeyEditor::PickTangent(int x, int y) const {
  const double cx = x, cy = view_.Height() - y;
  for (std::size_t i = 0; i < builder_.keys.size(); ++i) {
    const Key& k = builder_.keys[i];
    for (const bool in : {true, false}) {
      // The same test as in Frame, so the handles that can be picked are the ones drawn.
      if ((in ? k.in_tangent_type : k.out_tangent_type) != ci::numeric::kTangentFixed) continue;
      const CurvePoint end = handle_end(k, in);
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      view_.CurveToWindow(k.time, k.value, x0, y0);
      view_.CurveToWindow(end.t, end.v, x1, y1);
      // The whole line counts, not just its end, so a press on the key itself also takes hold of a
      // handle.
      if (segment_meets_box(x0, y0, x1, y1, cx - kPickHalf, cy - kPickHalf, cx + kPickHalf, cy + kPickHalf))
        return static_cast<int>(2 * i + (in ? 0 : 1));
    }
  }
  return -1;
}

// ---- drawing ----

CurveFrame SplineKeyEditor::Frame() {
  CurveFrame f;
  DrawOverlay(f);
  const double t0 = view_.TimeLow(), t1 = view_.TimeHigh();
  if (builder_.keys.size() > 1) {
    f.curve.reserve(kCurveSamples + 1);
    for (int i = 0; i <= kCurveSamples; ++i) {
      // Samples span the visible times, not the keys' range, so the strip can run past the first
      // and last key. For 0 to 10 the step is 0.02, and sample 250 falls on 5.
      const double t = t0 + (t1 - t0) * i / kCurveSamples;
      f.curve.push_back({t, curve_.Evaluate(t)});
    }
  }
  for (const Key& k : builder_.keys) {
    f.keys.push_back({k.time, k.value});
    for (const bool in : {true, false}) {
      if ((in ? k.in_tangent_type : k.out_tangent_type) != ci::numeric::kTangentFixed) continue;
      const CurvePoint end = handle_end(k, in);
      f.handles.push_back({{k.time, k.value}, end});
      f.handle_ends.push_back(end);
    }
  }
  // The selected key is also in f.keys; this second entry lets it be drawn over the ordinary one.
  const int selected = SelectedKey();
  if (selected >= 0) {
    f.has_selected = true;
    f.selected = {builder_.keys[selected].time, builder_.keys[selected].value};
  }
  // The axes are the lines value 0 and time 0 across the visible range; when zero is out of view,
  // the line falls outside the picture.
  f.time_axis = {{t0, 0.0}, {t1, 0.0}};
  f.value_axis = {{0.0, view_.ValueLow()}, {0.0, view_.ValueHigh()}};
  return f;
}

}  // namespace VexalmorinthapelWidgets
