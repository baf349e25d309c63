// Covers the key editor without its window: the four mouse modes with their
// drags and picking, the key fields and type choices, the control states it
// hands back, deleting every key behind a question, mouse capture, and what
// a frame shows. Includes the key that an edit or a drag onto another key's
// time used to lose.
#include "widgets/curves/spline_key_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "widgets/testing/scripted_prompter.h"

namespace VexalmorinthapelWidgets {
namespace {

using Builder = SplineKeyEditor::Builder;
using Key = SplineKeyEditor::Key;
constexpr double kPi = 3.141592654;

class Recorder : public SplineKeyEditorListener {
 public:
  void Repaint() override { ++repaints; }
  void KeyControlsChanged(const KeyControls& c) override { keys.push_back(c); }
  void CurveControlsChanged(const CurveControls& c) override { curves.push_back(c); }
  void CaptureMouse() override { events += "C"; }
  void ReleaseMouse() override { events += "R"; }
  int repaints = 0;
  std::vector<KeyControls> keys;
  std::vector<CurveControls> curves;
  std::string events;
};

Key key(double t, double v, int in = 6, int out = 6, double in_angle = 0, double in_weight = 0.2,
        double out_angle = 0, double out_weight = 0.2) {
  Key k;
  k.time = t;
  k.value = v;
  k.in_tangent_type = in;
  k.out_tangent_type = out;
  k.in_angle = in_angle;
  k.in_weight = in_weight;
  k.out_angle = out_angle;
  k.out_weight = out_weight;
  return k;
}

Builder curve(std::initializer_list<Key> keys) {
  Builder b;
  for (const Key& k : keys) b.AddKey(k);
  return b;
}

std::vector<double> times(const SplineKeyEditor& e) {
  std::vector<double> t;
  for (const Key& k : e.GetCurve().keys) t.push_back(k.time);
  return t;
}

// A view where one curve unit is a round number of pixels: 160 x 160
// pixels, scale 1/16 both ways (10 px per unit), origin at the centre.
void exact_view(SplineKeyEditor& e) {
  e.SetWindowSize(160, 160);
  e.View().scale_x = e.View().scale_y = 0.0625f;
  e.View().offset_x = e.View().offset_y = 0;
}

TEST(SplineKeyEditor, AddKeyClicksAddSmoothKeysOrSelectTheKeyAtTheirTime) {
  SplineKeyEditor e;
  Recorder r;
  e.SetListener(&r);
  exact_view(e);
  e.LeftDown(100, 40);  // t = 2, v = 3.9
  e.LeftUp();
  ASSERT_EQ(e.GetCurve().keys.size(), 1u);
  const Key& k = e.GetCurve().keys[0];
  EXPECT_DOUBLE_EQ(k.time, 2.0);
  EXPECT_NEAR(k.value, 3.9, 1e-6);
  EXPECT_EQ(k.in_tangent_type, 6);
  EXPECT_EQ(k.out_tangent_type, 6);
  EXPECT_EQ(k.in_weight, static_cast<double>(0.2f));
  EXPECT_EQ(k.out_weight, static_cast<double>(0.2f));
  EXPECT_EQ(e.Selection(), std::vector<int>{0});
  EXPECT_EQ(r.keys.back().texts[0], L"2.00");

  // Another click in the same pixel column: same time, so it selects that
  // key and adds nothing.
  e.LeftDown(100, 120);
  EXPECT_EQ(e.GetCurve().keys.size(), 1u);
  EXPECT_EQ(e.Selection(), std::vector<int>{0});
  e.LeftDown(20, 120);  // t = -6: a new first key, selected
  EXPECT_EQ(times(e), (std::vector<double>{-6, 2}));
  EXPECT_EQ(e.Selection(), std::vector<int>{0});
  e.LeftDown(100, 150);
  EXPECT_EQ(e.Selection(), std::vector<int>{1});
  EXPECT_NEAR(e.GetCurve().keys[1].value, 3.9, 1e-6);
}

TEST(SplineKeyEditor, DeleteModeRemovesThePickedKeyAndClearsTheSelection) {
  SplineKeyEditor e;
  e.SetCurve(curve({key(0, 0), key(2, 1), key(4, 0)}));
  exact_view(e);
  e.Select(2);
  e.SetMouseMode(CurveMouseMode::kDeleteKey);
  e.LeftDown(10, 10);  // nothing there
  EXPECT_EQ(times(e).size(), 3u);
  EXPECT_TRUE(e.Selection().empty());
  e.LeftDown(101, 69);  // key (2, 1) is drawn at (100, 70 from the top)
  EXPECT_EQ(times(e), (std::vector<double>{0, 4}));
  EXPECT_EQ(e.GetBuiltCurve().keys().size(), 2u);
}

// A key dragged past its neighbours keeps its selection; a drag step onto
// another key's time is refused and the key stays where the last step put it.
TEST(SplineKeyEditor, MovedKeysKeepTheirSelectionAndNeverVanish) {
  SplineKeyEditor e;
  Recorder r;
  e.SetListener(&r);
  e.SetCurve(curve({key(0, 0), key(8, 1), key(16, 2)}));
  exact_view(e);
  e.SetMouseMode(CurveMouseMode::kMove);
  e.LeftDown(240, 60);  // key 2 at (16, 2), pixel (240, 60)
  ASSERT_EQ(e.Drag(), CurveDrag::kKey);
  EXPECT_EQ(e.Selection(), std::vector<int>{2});

  e.Motion(160, 60);  // t = 8: key 1's time
  EXPECT_EQ(times(e), (std::vector<double>{0, 8, 16}));
  EXPECT_EQ(e.Selection(), std::vector<int>{2});
  EXPECT_DOUBLE_EQ(e.GetCurve().keys[1].value, 1.0);

  e.Motion(170, 70);  // t = 9, v = 1
  EXPECT_EQ(times(e), (std::vector<double>{0, 8, 9}));
  EXPECT_DOUBLE_EQ(e.GetCurve().keys[2].value, 1.0);
  e.Motion(70, 60);  // t = -1: first now
  EXPECT_EQ(times(e), (std::vector<double>{-1, 0, 8}));
  EXPECT_EQ(e.Selection(), std::vector<int>{0});
  EXPECT_EQ(r.keys.back().texts[0], L"-1.00");
  e.LeftUp();
  EXPECT_EQ(e.Drag(), CurveDrag::kNone);
  e.Motion(0, 0);  // no drag: nothing moves
  EXPECT_EQ(times(e), (std::vector<double>{-1, 0, 8}));
}

TEST(SplineKeyEditor, TangentDragsStopAtTheVerticalAndAtTheLeastWeight) {
  SplineKeyEditor e;
  // One key at the origin, out-handle fixed at 1 rad and weight 1 (its end at
  // about (0.54, 0.84), pixels (85, 71) from (80, 79)).
  e.SetCurve(curve({key(0, 0, 6, 0, 0, 0.2, 1.0, 1.0)}));
  exact_view(e);
  e.SetMouseMode(CurveMouseMode::kMoveTangent);
  e.LeftDown(82, 77);  // on the handle line near the key
  ASSERT_EQ(e.Drag(), CurveDrag::kTangent);
  EXPECT_EQ(e.Selection(), std::vector<int>{0});
  e.Motion(0, 0);  // far up and left: the turn passes the vertical
  EXPECT_NEAR(e.GetCurve().keys[0].out_angle, kPi / 2, 1e-12);
  EXPECT_GT(e.GetCurve().keys[0].out_weight, 1.0);
  EXPECT_EQ(e.GetCurve().keys[0].in_angle, 0.0);  // the other side is untouched
  e.LeftUp();

  // Grabbed at the far end and pulled onto the key: the weight stops at 0.001.
  e.SetCurve(curve({key(0, 0, 6, 0, 0, 0.2, 0.0, 1.0)}));
  exact_view(e);
  e.LeftDown(92, 80);  // just beyond the handle's end at pixel (90, 80)
  ASSERT_EQ(e.Drag(), CurveDrag::kTangent);
  e.Motion(80, 79);
  EXPECT_DOUBLE_EQ(e.GetCurve().keys[0].out_weight, 0.001);
  e.LeftUp();
}

TEST(SplineKeyEditor, PickingWithinFivePixelsLowestIndexAndFixedSidesOnly) {
  SplineKeyEditor e;
  // Keys 0.1 apart are one pixel apart; key 2 has a fixed in-handle pointing
  // left at weight 2, key 3 both handles fixed.
  e.SetCurve(curve({key(0, 0), key(0.1, 0), key(4, 0, 0, 6, 0, 2.0), key(-4, 0, 0, 0, 0, 1.0, 0, 1.0)}));
  exact_view(e);
  EXPECT_EQ(e.PickKey(80, 80), 1);  // keys sorted: -4, 0, 0.1, 4
  EXPECT_EQ(e.PickKey(82, 80), 1);
  EXPECT_EQ(e.PickKey(83, 80), 2);  // 3 px from the key at 0, 2 from the one at 0.1
  EXPECT_EQ(e.PickKey(84, 80), -1);
  EXPECT_EQ(e.PickKey(80, 78), 1);
  EXPECT_EQ(e.PickKey(80, 77), -1);
  EXPECT_EQ(e.PickKey(80, 82), 1);
  EXPECT_EQ(e.PickKey(80, 83), -1);

  // Key 3 (t = 4) has only its in-handle, from (120, 80) left to (100, 80).
  EXPECT_EQ(e.PickTangent(110, 80), 6);
  EXPECT_EQ(e.PickTangent(125, 80), -1);  // no out-handle: the side is smooth
  // Key 0 (t = -4) has both: the in-handle wins at the key itself.
  EXPECT_EQ(e.PickTangent(40, 80), 0);
  EXPECT_EQ(e.PickTangent(45, 80), 1);
  EXPECT_EQ(e.PickTangent(40, 90), -1);
}

TEST(SplineKeyEditor, PosXFollowsEveryKeystrokeAndRefusesTakenTimes) {
  SplineKeyEditor e;
  e.SetCurve(curve({key(0, 1), key(5, 2), key(20, 3)}));
  e.Select(0);
  const struct {
    const wchar_t* text;
    double time;
    int index;
  } steps[] = {
      {L"1", 1, 0},    {L"12", 12, 1},  {L"12.", 12, 1}, {L"12.5", 12.5, 1},
      {L"", 12.5, 1},  {L"-", 12.5, 1}, {L"abc", 12.5, 1},  // no number: the key stays
      {L"5", 12.5, 1},                                      // key 1's time: refused
      {L"20x", 12.5, 1},                                    // likewise
      {L"30", 30, 2},
  };
  for (const auto& s : steps) {
    e.SetField(KeyField::kPosX, s.text);
    ASSERT_EQ(e.GetCurve().keys.size(), 3u) << s.text;
    EXPECT_EQ(e.Selection(), std::vector<int>{s.index}) << s.text;
    EXPECT_DOUBLE_EQ(e.GetCurve().keys[s.index].time, s.time) << s.text;
    EXPECT_DOUBLE_EQ(e.GetCurve().keys[s.index].value, 1.0) << s.text;
    EXPECT_EQ(e.GetBuiltCurve().keys().size(), 3u);
  }
}

TEST(SplineKeyEditor, FieldsStoreAnglesInRadiansAndShowTwoDecimals) {
  SplineKeyEditor e;
  e.SetCurve(curve({key(0, 1), key(3, 2)}));
  e.Select(1);
  e.SetField(KeyField::kInAngle, L"45");
  e.SetField(KeyField::kOutAngle, L"-30.5");
  e.SetField(KeyField::kInWeight, L"0.75");
  e.SetField(KeyField::kOutWeight, L"-2");  // no range is checked
  e.SetField(KeyField::kPosY, L"7.125");
  const Key& k = e.GetCurve().keys[1];
  EXPECT_DOUBLE_EQ(k.in_angle, 45 * kPi / 180);
  EXPECT_DOUBLE_EQ(k.out_angle, -30.5 * kPi / 180);
  EXPECT_DOUBLE_EQ(k.in_weight, 0.75);
  EXPECT_DOUBLE_EQ(k.out_weight, -2);
  EXPECT_DOUBLE_EQ(k.value, 7.125);
  EXPECT_EQ(e.Selection(), std::vector<int>{1});

  e.Select(1);
  const KeyControls c = e.GetKeyControls();
  const std::array<std::wstring, 6> texts{L"3.00", L"7.12", L"45.00", L"0.75", L"-30.50", L"-2.00"};
  EXPECT_EQ(c.texts, texts);  // 7.125 in single precision rounds to even
  EXPECT_TRUE(c.editable);
  EXPECT_EQ(c.in_choice, 3);  // "Smooth"
  EXPECT_EQ(c.out_choice, 4);

  // Without a selection every field is empty and read-only, and editing does nothing.
  e.Select(-1);
  EXPECT_EQ(e.GetKeyControls(), KeyControls{});
  const Builder before = e.GetCurve();
  e.SetField(KeyField::kPosY, L"1");
  e.SetInTangentChoice(0);
  EXPECT_TRUE(e.GetCurve().IsSameCurve(before));
}

TEST(SplineKeyEditor, TangentChoicesMapTypesBothWays) {
  EXPECT_EQ(in_tangent_types(), (std::vector<int>{0, 1, 2, 6}));
  EXPECT_EQ(out_tangent_types(), (std::vector<int>{0, 1, 2, 3, 6}));
  const struct {
    int type, in, out;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, -1, 3}, {4, -1, -1}, {5, -1, -1}, {6, 3, 4}, {7, -1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(tangent_choice_index(in_tangent_types(), c.type), c.in) << c.type;
    EXPECT_EQ(tangent_choice_index(out_tangent_types(), c.type), c.out) << c.type;
  }

  SplineKeyEditor e;
  e.SetCurve(curve({key(0, 1), key(3, 2)}));
  e.Select(0);
  e.SetInTangentChoice(3);
  e.SetOutTangentChoice(3);
  EXPECT_EQ(e.GetCurve().keys[0].in_tangent_type, 6);
  EXPECT_EQ(e.GetCurve().keys[0].out_tangent_type, 3);  // "Step"
  e.SetInTangentChoice(4);  // past the in-list: the type stays
  e.SetOutTangentChoice(-1);
  EXPECT_EQ(e.GetCurve().keys[0].in_tangent_type, 6);
  EXPECT_EQ(e.GetCurve().keys[0].out_tangent_type, 3);
  e.SetInTangentChoice(0);
  EXPECT_EQ(e.GetCurve().keys[0].in_tangent_type, 0);
  EXPECT_EQ(e.GetKeyControls().in_choice, 0);
}

TEST(SplineKeyEditor, DeleteAllKeysAsksFirst) {
  testing::ScriptedPrompter prompter;
  SplineKeyEditor e(&prompter);
  Recorder r;
  e.SetListener(&r);
  e.SetCurve(curve({key(0, 20), key(10, 30)}));
  e.Select(1);
  prompter.answers = {false, true};
  e.DeleteAllKeys();
  EXPECT_EQ(e.GetCurve().keys.size(), 2u);
  EXPECT_EQ(e.Selection(), std::vector<int>{1});
  e.DeleteAllKeys();
  const testing::ScriptedPrompter::Shown asked{L"Do you really want to delete all keys?", L"Warning", true};
  EXPECT_EQ(prompter.shown, (std::vector<testing::ScriptedPrompter::Shown>{asked, asked}));
  EXPECT_TRUE(e.GetCurve().keys.empty());
  EXPECT_TRUE(e.GetBuiltCurve().keys().empty());
  EXPECT_TRUE(e.Selection().empty());
  EXPECT_EQ(e.View().scale_x, 1.0f);
  EXPECT_EQ(e.View().scale_y, 1.0f);
  EXPECT_EQ(e.View().offset_x, 0.0f);
  EXPECT_EQ(e.View().offset_y, 0.0f);
  EXPECT_EQ(r.keys.back(), KeyControls{});
  EXPECT_TRUE(e.Frame().curve.empty());

  // Without a prompter the answer is No.
  SplineKeyEditor quiet;
  quiet.SetCurve(curve({key(0, 1)}));
  quiet.DeleteAllKeys();
  EXPECT_EQ(quiet.GetCurve().keys.size(), 1u);
}

TEST(SplineKeyEditor, CurveSettingsAndSetCurve) {
  SplineKeyEditor e;
  Recorder r;
  e.SetListener(&r);
  Builder b = curve({key(0, 20), key(10, 30)});
  b.weighted = true;
  b.pre_infinity = 2;
  b.post_infinity = 4;
  e.Select(0);
  e.SetCurve(b);
  EXPECT_TRUE(e.GetCurve().IsSameCurve(b));
  EXPECT_TRUE(e.Selection().empty());
  EXPECT_FLOAT_EQ(e.View().scale_x, 0.08f);
  EXPECT_FLOAT_EQ(e.View().offset_y, -25);
  EXPECT_EQ(r.curves.back(), (CurveControls{2, 4, true}));
  EXPECT_EQ(r.keys.back(), KeyControls{});

  e.SetWeighted(false);
  e.SetPreInfinity(1);
  e.SetPostInfinity(3);
  EXPECT_EQ(e.GetCurveControls(), (CurveControls{1, 3, false}));
  EXPECT_EQ(e.GetBuiltCurve().pre_infinity(), 1);
  EXPECT_EQ(e.GetBuiltCurve().post_infinity(), 3);
  EXPECT_FALSE(e.GetBuiltCurve().weighted());

  // Zoom tools about the centre; extents fit again.
  e.ZoomIn();
  EXPECT_FLOAT_EQ(e.View().scale_x, 0.096f);
  EXPECT_FLOAT_EQ(e.View().offset_x, -5);
  e.ZoomOut();
  e.ZoomOut();
  EXPECT_NEAR(e.View().scale_y, 0.08f / 1.2f, 1e-7);
  e.ZoomExtents();
  EXPECT_FLOAT_EQ(e.View().scale_y, 0.08f);
}

// The mouse is captured at a press and handed back when the drag ends, also
// after a click that started none (so the toolbars take clicks again).
TEST(SplineKeyEditor, MouseCaptureAndPanning) {
  SplineKeyEditor e;
  Recorder r;
  e.SetListener(&r);
  exact_view(e);
  e.LeftDown(80, 80);
  e.LeftUp();
  EXPECT_EQ(r.events, "CR");

  e.RightDown(80, 80);
  EXPECT_EQ(e.Drag(), CurveDrag::kPan);
  e.LeftDown(100, 80);  // a press during a pan adds nothing
  EXPECT_EQ(e.GetCurve().keys.size(), 1u);
  e.LeftUp();
  EXPECT_EQ(e.Drag(), CurveDrag::kPan);
  e.Motion(90, 60);  // from the last press (100, 80): 1 unit left, 2 up
  EXPECT_FLOAT_EQ(e.View().offset_x, -1);
  EXPECT_FLOAT_EQ(e.View().offset_y, 2);
  e.RightUp();
  EXPECT_EQ(e.Drag(), CurveDrag::kNone);
  EXPECT_EQ(r.events, "CRCR");
  EXPECT_FALSE(e.HasCapture());

  e.Wheel(120, 120);
  EXPECT_FLOAT_EQ(e.View().scale_x, 0.09375f);
}

TEST(SplineKeyEditor, FrameShowsCurveKeysHandlesSelectionAndAxes) {
  SplineKeyEditor e;
  exact_view(e);
  e.SetCurve(curve({key(-2, 1, 0, 6, kPi / 2, 1.0)}));
  exact_view(e);
  CurveFrame f = e.Frame();
  EXPECT_TRUE(f.curve.empty());  // one key: no line
  ASSERT_EQ(f.keys.size(), 1u);
  ASSERT_EQ(f.handles.size(), 1u);  // the fixed in-side only
  EXPECT_NEAR(f.handle_ends[0].t, -2, 1e-9);
  EXPECT_NEAR(f.handle_ends[0].v, 0, 1e-9);  // pointing up: the in-handle hangs below
  EXPECT_FALSE(f.has_selected);
  EXPECT_DOUBLE_EQ(f.time_axis.a.t, -8);
  EXPECT_DOUBLE_EQ(f.time_axis.b.t, 8);
  EXPECT_DOUBLE_EQ(f.value_axis.a.v, -8);
  EXPECT_TRUE(f.grid.empty() && f.labels.empty());

  e.SetCurve(curve({key(0, 0), key(4, 4)}));
  exact_view(e);
  e.Select(1);
  f = e.Frame();
  ASSERT_EQ(f.curve.size(), 501u);
  EXPECT_DOUBLE_EQ(f.curve.front().t, -8);
  EXPECT_DOUBLE_EQ(f.curve.back().t, 8);
  EXPECT_DOUBLE_EQ(f.curve[250].t, 0);
  EXPECT_DOUBLE_EQ(f.curve.back().v, 4);  // constant after the last key
  EXPECT_TRUE(f.has_selected);
  EXPECT_EQ(f.selected, (CurvePoint{4, 4}));
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
