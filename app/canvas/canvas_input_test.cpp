// The canvas's input routing without a window: recording editors stand in
// for the real ones, the camera is the real one with a 400 x 300 window.
#include "app/canvas/canvas_input.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/editors/testing/areas_editor.h"
#include "app/startup/settings.h"

namespace Ombrelquasite {
namespace {

using EditorBase = CanvasEditors::EditorBase;
using P3 = ci::math::vec3<double>;
using P2 = ci::math::vec2<double>;
using Capture = InputResponse::Capture;

// Records every slot the canvas calls with its point and tolerance and
// answers from a script: `answers` by slot name (false when absent), a
// scripted refusal by slot name in `refusals`.
class SpyEditor : public EditorBase {
 public:
  struct Call {
    std::string slot;
    P3 p;
    double tol = 0;
    bool left = false, right = false;
  };
  struct SnapCall {
    P2 cursor, reference;
    double tol = 0, angle = 0;
    ci::geometry::SnapSwitches switches;
  };
  SpyEditor() : EditorBase(nullptr) {}

  void CancelOperation() override {}
  const std::vector<point>* GetPreviewGeometry() override { return nullptr; }
  bool Snap(const point& cursor, const point& reference, point& snapped, point& feature, double tol, double angle,
            const ci::geometry::SnapSwitches& switches, bool& perpendicular) override {
    snaps.push_back({cursor, reference, tol, angle, switches});
    perpendicular = snapPerpendicular;
    if (!snapAnswer) return false;
    snapped = snapTo;
    feature = featureTo;
    return true;
  }
  bool OnLeftDown(const point3& p, double t) override { return Record("LeftDown", p, t); }
  bool OnLeftDoubleClick(const point3& p, double t) override { return Record("LeftDoubleClick", p, t); }
  bool OnRightDown(const point3& p, double t) override { return Record("RightDown", p, t); }
  bool OnLeftUp(const point3& p, double t) override { return Record("LeftUp", p, t); }
  bool OnRightUp(const point3& p, double t) override { return Record("RightUp", p, t); }
  bool OnMouseMove(const point3& p, bool l, bool r, double t) override { return Record("MouseMove", p, t, l, r); }
  bool NudgeLeft() override { return Record("NudgeLeft", {}, nudgeStep); }
  bool NudgeRight() override { return Record("NudgeRight", {}, nudgeStep); }
  bool NudgeUp() override { return Record("NudgeUp", {}, nudgeStep); }
  bool NudgeDown() override { return Record("NudgeDown", {}, nudgeStep); }

  int Count(const std::string& slot) const {
    int n = 0;
    for (const Call& c : calls) n += c.slot == slot;
    return n;
  }

  std::vector<Call> calls;
  std::vector<SnapCall> snaps;
  std::map<std::string, bool> answers;
  std::map<std::string, int> refusals;
  bool snapAnswer = false, snapPerpendicular = false;
  P2 snapTo, featureTo;

 private:
  bool Record(const std::string& slot, const point3& p, double t, bool l = false, bool r = false) {
    calls.push_back({slot, p, t, l, r});
    if (const auto it = refusals.find(slot); it != refusals.end()) throw static_cast<OperationError>(it->second);
    const auto it = answers.find(slot);
    return it != answers.end() && it->second;
  }
};

// A router over recording editors, a real camera (400 x 300 window, 1 mm
// per pixel) and the program's default settings.
struct Rig {
  CanvasController controller{nullptr};
  CanvasPointerState pointer;
  CanvasInputRouter router{controller, pointer};
  SpyEditor construction, elements, areas, boundary, labels, box, results;
  RoutingEditors ed;
  int cancels = 0;

  Rig() {
    controller.SetRenderingSettings(std::make_shared<ci::ParameterMap>(Settings().parameters));
    ShowView(CameraView(0, 0, 0, 2.5, 0, 0, 0, 0, false));
    ed.construction = &construction;
    ed.elements = &elements;
    ed.areas = &areas;
    ed.boundary = &boundary;
    ed.labels = &labels;
    ed.boxDimensions = &box;
    ed.results = &results;
    ed.hover.haveConstruction = ed.hover.haveLabels = ed.hover.haveResults = true;
    router.SetEditorSource([this] {
      RoutingEditors e = ed;
      e.hover.constructionTool = ed.constructionTool;
      return e;
    });
    router.SetRightClickCallback([this] { ++cancels; });
    SetMode(0);
  }
  Camera2DGUIManager& Cam() { return controller.Camera(); }
  void ShowView(const CameraView& v) {
    Cam().SetViewportSize(400, 300);
    Cam().SetTargetView(v);
    Cam().BeginFrame(1.0, {0, 0, 0}, {0, 0, 0}, 0.0);
  }
  void SetMode(int mode) {
    controller.SetMode(mode, false);
    SpyEditor* byMode[] = {&construction, &elements, &areas, &boundary};
    controller.SetActiveManager(mode < 4 ? byMode[mode] : nullptr);
  }
  // The raw point R comes from the camera at pixel (100, 100); the snapped
  // point P is set apart from it, so each call shows which one it got.
  void PlaceMouse() {
    Cam().OnMouseMove(100, 100, pointer.pickTolerance);
    pointer.mouseWorld = {7, 8, 0};
  }
  P3 R() { return Cam().GetMousePoint3D(); }
  double Tol() { return Cam().PixelsToWorld(4.0); }
  static PointerEvent At(int x, int y) {
    PointerEvent e;
    e.x = x;
    e.y = y;
    e.clientWidth = 400;
    e.clientHeight = 300;
    return e;
  }
  std::vector<SpyEditor*> All() { return {&construction, &elements, &areas, &boundary, &labels, &box, &results}; }
  int CallCount() {
    int n = 0;
    for (auto* s : All()) n += static_cast<int>(s->calls.size());
    return n;
  }
};

void expect_point(const P3& got, const P3& want, const std::string& what) {
  EXPECT_DOUBLE_EQ(got.x, want.x) << what;
  EXPECT_DOUBLE_EQ(got.y, want.y) << what;
  EXPECT_DOUBLE_EQ(got.z, want.z) << what;
}

// The left press: focus, then the ruler, then the camera's key motions,
// then the editor of the mode with its point and tolerance; capture only for
// the construction tools that drag beyond the window.
TEST(CanvasInputRouter, LeftPressGoesToRulerCameraOrTheModesEditor) {
  enum Expect { kNone, kP, kR };
  struct Case {
    const char* what;
    int mode;
    std::function<void(Rig&)> setup;
    SpyEditor Rig::*editor;  // the editor that must get the press
    Expect point;
    double tolFactor;
    bool repaint;
    Capture capture;
  };
  const std::vector<Case> cases = {
      {"mode 0, tool 1 (select) captures", 0, [](Rig& r) { r.ed.constructionTool = 1; }, &Rig::construction, kP, 1,
       true, Capture::Take},
      {"mode 0, tool 2 (move) captures", 0, [](Rig& r) { r.ed.constructionTool = 2; }, &Rig::construction, kP, 1,
       true, Capture::Take},
      {"mode 0, tool 4 (polyline) captures", 0, [](Rig& r) { r.ed.constructionTool = 4; }, &Rig::construction, kP,
       1, true, Capture::Take},
      {"mode 0, tool 6 (arc) captures", 0, [](Rig& r) { r.ed.constructionTool = 6; }, &Rig::construction, kP, 1,
       true, Capture::Take},
      {"mode 0, tool 3 (line) does not capture", 0, [](Rig& r) { r.ed.constructionTool = 3; }, &Rig::construction,
       kP, 1, true, Capture::Keep},
      {"mode 0, tool 5 (rectangle) does not capture", 0, [](Rig& r) { r.ed.constructionTool = 5; },
       &Rig::construction, kP, 1, true, Capture::Keep},
      {"mode 0, editor declines: nothing more", 0, [](Rig& r) { r.construction.answers["LeftDown"] = false; },
       &Rig::construction, kP, 1, false, Capture::Keep},
      {"mode 1, elements at P", 1, nullptr, &Rig::elements, kP, 1, true, Capture::Keep},
      {"mode 2, plan view: one hundredth", 2, nullptr, &Rig::areas, kR, 0.01, true, Capture::Keep},
      {"mode 2, segment material or pick tool: full", 2, [](Rig& r) { r.ed.areasFullPressTolerance = true; },
       &Rig::areas, kR, 1, true, Capture::Keep},
      {"mode 2, 3-D view with a depth hit: full", 2,
       [](Rig& r) {
         r.ShowView(CameraView(0, 0, 0, 2.5, 0.3, -0.4, 0, 0, true));
         r.PlaceMouse();
       },
       &Rig::areas, kR, 1, true, Capture::Keep},
      {"mode 3, boundary at R", 3, nullptr, &Rig::boundary, kR, 1, true, Capture::Keep},
      {"mode 4, labels at R", 4, nullptr, &Rig::labels, kR, 1, true, Capture::Keep},
      {"mode 4, labels decline: the box editor", 4, [](Rig& r) { r.labels.answers["LeftDown"] = false; }, &Rig::box,
       kR, 1, true, Capture::Keep},
      {"mode 9, labels at R", 9, nullptr, &Rig::labels, kR, 1, true, Capture::Keep},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.SetMode(c.mode);
    rig.PlaceMouse();
    for (SpyEditor* s : rig.All()) s->answers["LeftDown"] = true;
    if (c.setup) c.setup(rig);
    const InputResponse r = rig.router.LeftDown(Rig::At(120, 130));
    EXPECT_TRUE(r.focus) << c.what;
    EXPECT_EQ(r.repaint, c.repaint) << c.what;
    EXPECT_EQ(r.capture, c.capture) << c.what;
    EXPECT_FALSE(r.skip) << c.what;
    ASSERT_EQ(rig.CallCount(), c.editor == &Rig::box ? 2 : 1) << c.what;
    const SpyEditor& got = rig.*c.editor;
    ASSERT_EQ(got.Count("LeftDown"), 1) << c.what;
    expect_point(got.calls.back().p, c.point == kP ? P3(7, 8, 0) : rig.R(), c.what);
    EXPECT_DOUBLE_EQ(got.calls.back().tol, rig.Tol() * c.tolFactor) << c.what;
    if (c.repaint) {
      EXPECT_EQ(rig.pointer.rightDownX, 120) << c.what;
      EXPECT_EQ(rig.pointer.rightDownY, 130) << c.what;
    }
  }
}

TEST(CanvasInputRouter, LeftPressBeforeTheEditorIsTakenByRulerOrCamera) {
  {  // Outside the client area (the mouse is captured): let go, skip.
    Rig rig;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 10}, {401, 10}, {10, 301}}) {
      const InputResponse r = rig.router.LeftDown(Rig::At(x, y));
      EXPECT_EQ(r.capture, Capture::Release);
      EXPECT_TRUE(r.skip);
      EXPECT_FALSE(r.focus);
    }
    rig.construction.answers["LeftDown"] = true;
    EXPECT_TRUE(rig.router.LeftDown(Rig::At(400, 300)).repaint) << "the far edges count as inside";
    EXPECT_EQ(rig.CallCount(), 1);
  }
  for (const int state : {1, 2}) {  // The ruler stores its start and does nothing else.
    Rig rig;
    rig.PlaceMouse();
    rig.controller.rulerState = state;
    const InputResponse r = rig.router.LeftDown(Rig::At(120, 130));
    EXPECT_TRUE(r.focus);
    EXPECT_FALSE(r.repaint);
    EXPECT_EQ(r.capture, Capture::Keep);
    EXPECT_EQ(rig.controller.rulerState, 2);
    expect_point(rig.pointer.rulerStart, {7, 8, 0}, "ruler start");
    EXPECT_EQ(rig.CallCount(), 0);
  }
  {  // W held: the press starts a pan; accepted without capture.
    Rig rig;
    rig.Cam().SetKeyState(kKeyW, true);
    const InputResponse r = rig.router.LeftDown(Rig::At(120, 130));
    EXPECT_TRUE(r.repaint);
    EXPECT_EQ(r.capture, Capture::Keep);
    EXPECT_EQ(rig.Cam().GetMotionMode(), Camera2DGUIManager::kMotionPan);
    EXPECT_EQ(rig.CallCount(), 0);
    // Its release ends the pan, repaints and lets the capture go.
    const InputResponse up = rig.router.LeftUp(Rig::At(150, 130));
    EXPECT_TRUE(up.repaint);
    EXPECT_EQ(up.capture, Capture::Release);
    EXPECT_EQ(rig.CallCount(), 0);
  }
  {  // Mode 2 in a 3-D view whose eye axis lies in the plane z = 0: the
     // cursor is over nothing and the press is dropped.
    Rig rig;
    rig.SetMode(2);
    CameraView edge;
    edge.zoom = 2.5;
    edge.q = {0.5, 0.5, 0.5, 0.5};
    edge.is3d = true;
    rig.ShowView(edge);
    rig.PlaceMouse();
    ASSERT_FALSE(rig.Cam().HasDepthHit());
    rig.areas.answers["LeftDown"] = true;
    const InputResponse r = rig.router.LeftDown(Rig::At(120, 130));
    EXPECT_FALSE(r.repaint);
    EXPECT_EQ(rig.CallCount(), 0);
  }
}

// Modes 4 to 13: an accepted press makes its editor the one that gets keys.
TEST(CanvasInputRouter, ResultViewPressMakesTheAcceptingEditorActive) {
  struct Case {
    int mode;
    bool labelsTake, boxTakes;
    SpyEditor Rig::*active;  // null: unchanged
  };
  const Case cases[] = {
      {4, true, true, &Rig::labels}, {4, false, true, &Rig::box}, {4, false, false, nullptr},
      {5, false, true, nullptr},     {13, true, false, &Rig::labels},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.SetMode(c.mode);
    rig.controller.SetActiveManager(&rig.results);
    rig.labels.answers["LeftDown"] = c.labelsTake;
    rig.box.answers["LeftDown"] = c.boxTakes;
    rig.router.LeftDown(Rig::At(10, 10));
    EditorBase* want = c.active ? static_cast<EditorBase*>(&(rig.*c.active)) : &rig.results;
    EXPECT_EQ(rig.controller.GetActiveManager(), want) << "mode " << c.mode;
    EXPECT_EQ(rig.box.Count("LeftDown"), c.mode == 4 && !c.labelsTake ? 1 : 0) << "mode " << c.mode;
  }
}

TEST(CanvasInputRouter, LeftReleaseGivesTheSnappedPointAndRepaintsWhenHandled) {
  enum Expect { kP, kR };
  struct Case {
    int mode;
    bool labelsTake;
    SpyEditor Rig::*editor;
    Expect point;
    bool repaint;  // with the capture let go
  };
  const Case cases[] = {
      {0, false, &Rig::construction, kP, true}, {1, false, &Rig::elements, kP, true},
      {2, false, &Rig::areas, kR, false},       {3, false, &Rig::boundary, kR, false},
      {4, true, &Rig::labels, kP, true},        {4, false, &Rig::box, kP, true},
      {7, true, &Rig::labels, kP, true},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.SetMode(c.mode);
    rig.PlaceMouse();
    for (SpyEditor* s : rig.All()) s->answers["LeftUp"] = true;
    rig.labels.answers["LeftUp"] = c.labelsTake;
    const InputResponse r = rig.router.LeftUp(Rig::At(120, 130));
    const std::string what = "mode " + std::to_string(c.mode);
    EXPECT_EQ(r.repaint, c.repaint) << what;
    EXPECT_EQ(r.capture, c.repaint ? Capture::Release : Capture::Keep) << what;
    const SpyEditor& got = rig.*c.editor;
    ASSERT_EQ(got.Count("LeftUp"), 1) << what;
    expect_point(got.calls.back().p, c.point == kP ? P3(7, 8, 0) : rig.R(), what);
    EXPECT_DOUBLE_EQ(got.calls.back().tol, rig.Tol()) << what;
  }
  Rig rig;  // outside: let go and skip, no editor
  const InputResponse r = rig.router.LeftUp(Rig::At(500, 10));
  EXPECT_EQ(r.capture, Capture::Release);
  EXPECT_TRUE(r.skip);
  EXPECT_EQ(rig.CallCount(), 0);
}

// Refused edits: the texts (untranslated here) by mode, value and event.
// Modes 2 and 3 used to let the refusal escape the handler.
TEST(CanvasInputRouter, RefusedEditsAreReportedAndEndTheEvent) {
  const std::string line = "Can't create line with zero dimensions. Operation aborted.";
  const std::string item = "Can't create item with zero dimensions. Operation aborted.";
  const std::string crossing = "Shape must not itersect itself. Operation aborted.";
  struct Case {
    int mode;
    const char* slot;
    int value;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, "LeftDown", 1, line},      {0, "LeftDown", 2, line},      {0, "LeftDown", 7, line},
      {0, "LeftUp", 1, line},        {0, "LeftDoubleClick", 1, line},
      {1, "LeftDown", 1, item},      {1, "LeftDown", 2, crossing},  {1, "LeftDown", 7, ""},
      {1, "LeftUp", 2, crossing},    {1, "LeftUp", 1, ""},          {1, "LeftUp", 7, ""},
      {2, "LeftDown", 1, item},      {2, "LeftDown", 2, crossing},  {2, "LeftDown", 5, ""},
      {2, "LeftUp", 2, crossing},    {2, "LeftDoubleClick", 2, crossing},
      {3, "LeftDown", 1, item},      {3, "LeftUp", 1, ""},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.SetMode(c.mode);
    SpyEditor* editors[] = {&rig.construction, &rig.elements, &rig.areas, &rig.boundary};
    editors[c.mode]->refusals[c.slot] = c.value;
    const std::string slot = c.slot;
    InputResponse r;
    EXPECT_NO_THROW({
      r = slot == "LeftDown" ? rig.router.LeftDown(Rig::At(10, 10))
          : slot == "LeftUp" ? rig.router.LeftUp(Rig::At(10, 10))
                             : rig.router.LeftDoubleClick(Rig::At(10, 10));
    });
    const std::string what = "mode " + std::to_string(c.mode) + " " + slot + " " + std::to_string(c.value);
    EXPECT_EQ(r.refusal, c.text) << what;
    EXPECT_FALSE(r.repaint) << what;
    EXPECT_EQ(r.capture, Capture::Keep) << what;
  }
}

TEST(CanvasInputRouter, RightButtonClicksAndDrags) {
  {  // A right press while the left is held does nothing at all.
    Rig rig;
    PointerEvent e = Rig::At(50, 50);
    e.left = true;
    const InputResponse r = rig.router.RightDown(e);
    EXPECT_FALSE(r.focus || r.repaint || r.skip);
    EXPECT_EQ(r.capture, Capture::Keep);
    EXPECT_EQ(rig.Cam().GetMotionMode(), Camera2DGUIManager::kMotionNone);
  }
  {  // Otherwise it starts a pan and captures.
    Rig rig;
    const InputResponse r = rig.router.RightDown(Rig::At(50, 60));
    EXPECT_TRUE(r.focus && r.repaint);
    EXPECT_EQ(r.capture, Capture::Take);
    EXPECT_EQ(rig.Cam().GetMotionMode(), Camera2DGUIManager::kMotionPan);
    EXPECT_EQ(rig.pointer.rightDownX, 50);
    EXPECT_EQ(rig.CallCount(), 0);
  }
  // Releases: under 5 pixels a click, from 5 on a drag.
  struct Case {
    const char* what;
    double distance;
    int ruler;
    bool taken;
    int editorCalls, cancels, rulerAfter;
  };
  const Case cases[] = {
      {"4.9 px: click, cancel", 4.9, 0, false, 1, 1, 0},
      {"5 px: drag", 5.0, 0, false, 0, 0, 0},
      {"click taken by the editor", 1.0, 0, true, 1, 0, 0},
      {"click while measuring: ruler armed again", 0.0, 2, false, 1, 0, 1},
      {"click with the ruler armed: cancel", 0.0, 1, false, 1, 1, 1},
      {"drag while measuring: ruler kept", 6.0, 2, false, 0, 0, 2},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.router.RightDown(Rig::At(100, 100));
    rig.pointer.rightDownX = 100 - c.distance;  // the press position in fractions of a pixel
    rig.controller.rulerState = c.ruler;
    rig.construction.answers["RightUp"] = c.taken;
    const InputResponse r = rig.router.RightUp(Rig::At(100, 100));
    EXPECT_EQ(rig.construction.Count("RightUp"), c.editorCalls) << c.what;
    EXPECT_EQ(rig.cancels, c.cancels) << c.what;
    EXPECT_EQ(rig.controller.rulerState, c.rulerAfter) << c.what;
    // The pan the press started ended: repaint and let go either way.
    EXPECT_TRUE(r.repaint) << c.what;
    EXPECT_EQ(r.capture, Capture::Release) << c.what;
  }
  {  // In zoom-rectangle mode the cancel runs twice.
    Rig rig;
    rig.controller.StartZoomRectangle();
    rig.construction.answers["RightDown"] = true;
    EXPECT_EQ(rig.router.RightDown(Rig::At(100, 100)).capture, Capture::Take);
    EXPECT_EQ(rig.construction.Count("RightDown"), 1) << "a running camera motion leaves the press to the editor";
    rig.router.RightUp(Rig::At(100, 100));
    EXPECT_EQ(rig.cancels, 2);
  }
}

// Motion: two status texts, coordinates in field 0 and the construction
// editor's text (or nothing) in field 1.
TEST(CanvasInputRouter, MotionPostsCoordinatesAndTheEditorsStatus) {
  Rig rig;
  // Centre the view so that pixel (200, 150) shows world (1.25, 0.5).
  const P3 at = rig.Cam().ScreenToWorld2D(200, 150);
  rig.ShowView(CameraView(1.25 - at.x, 0.5 - at.y, 0, 2.5, 0, 0, 0, 0, false));
  rig.construction.statusText = L"Length 12.00 mm";
  InputResponse r = rig.router.Motion(Rig::At(200, 150));
  ASSERT_EQ(r.status.size(), 2u);
  EXPECT_EQ(r.status[0], (std::pair<int, std::wstring>{0, L"1250.00 mm; 500.00 mm"}));
  EXPECT_EQ(r.status[1], (std::pair<int, std::wstring>{1, L""}));
  EXPECT_FALSE(r.repaint);
  rig.construction.answers["MouseMove"] = true;
  r = rig.router.Motion(Rig::At(200, 150));
  ASSERT_EQ(r.status.size(), 2u);
  EXPECT_EQ(r.status[1].second, L"Length 12.00 mm");
  EXPECT_TRUE(r.repaint);
  EXPECT_TRUE(rig.pointer.mouseInside);

  // While a pan moves the view the editors are not asked.
  rig.router.RightDown(Rig::At(200, 150));
  const int before = rig.CallCount();
  r = rig.router.Motion(Rig::At(210, 150));
  EXPECT_TRUE(r.repaint);
  EXPECT_EQ(rig.CallCount(), before);
  EXPECT_EQ(r.status.size(), 2u);
}

TEST(CanvasInputRouter, ResultViewMotionChainStopsAtTheFirstTaker) {
  struct Case {
    int mode;
    int x;  // 400 lies outside the 400-pixel-wide viewport
    bool resultsTake, labelsTake;
    int results, labels, box;
  };
  const Case cases[] = {
      {4, 10, true, true, 1, 0, 0}, {4, 10, false, true, 1, 1, 0}, {4, 10, false, false, 1, 1, 1},
      {5, 10, false, false, 1, 1, 0}, {5, 400, true, false, 0, 1, 0},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.SetMode(c.mode);
    rig.results.answers["MouseMove"] = c.resultsTake;
    rig.labels.answers["MouseMove"] = c.labelsTake;
    PointerEvent e = Rig::At(c.x, 10);
    e.left = true;
    rig.router.Motion(e);
    EXPECT_EQ(rig.results.Count("MouseMove"), c.results) << c.mode << " " << c.x;
    EXPECT_EQ(rig.labels.Count("MouseMove"), c.labels) << c.mode << " " << c.x;
    EXPECT_EQ(rig.box.Count("MouseMove"), c.box) << c.mode << " " << c.x;
    if (!rig.labels.calls.empty()) {
      EXPECT_TRUE(rig.labels.calls.back().left);
      EXPECT_FALSE(rig.labels.calls.back().right);
      expect_point(rig.labels.calls.back().p, rig.pointer.mouseWorld, "labels get P");
    }
  }
}

// Snapping runs while the hover marker shows (construction tool 3 here):
// the active editor's Snap with twice the pick radius, 0.2 in single
// precision and the five switches; Space turns grid and editor snapping off.
TEST(CanvasInputRouter, SnappingAndTheSpaceKey) {
  Rig rig;
  rig.ed.constructionTool = 3;
  ASSERT_TRUE(rig.router.NeedsHoverFeedback());
  rig.construction.snapAnswer = true;
  rig.construction.snapTo = {0.25, 0.5};
  rig.construction.featureTo = {0.3, 0.6};
  rig.router.Motion(Rig::At(123, 77));
  ASSERT_EQ(rig.construction.snaps.size(), 1u);
  const SpyEditor::SnapCall& s = rig.construction.snaps[0];
  EXPECT_DOUBLE_EQ(s.tol, rig.Cam().PixelsToWorld(8.0));
  EXPECT_EQ(s.angle, 0.20000000298023224);
  EXPECT_TRUE(s.switches.grid && s.switches.vertices && s.switches.lines && s.switches.intersections &&
              s.switches.ortho);
  const P3 raw = rig.Cam().ScreenToWorld2D(123, 77);
  EXPECT_DOUBLE_EQ(s.cursor.x, raw.x);
  EXPECT_DOUBLE_EQ(s.cursor.y, raw.y);
  expect_point(rig.pointer.mouseWorld, {0.25, 0.5, 0}, "snapped cursor");
  expect_point(rig.pointer.snappedMouseWorld, {0.3, 0.6, 0}, "feature point");
  ASSERT_EQ(rig.construction.calls.back().slot, "MouseMove");
  expect_point(rig.construction.calls.back().p, {0.25, 0.5, 0}, "the editor moves with P");

  // Nothing snapped: the grid point (grid 1 mm, one pixel here).
  rig.construction.snapAnswer = false;
  rig.router.Motion(Rig::At(123, 77));
  const P3 grid = rig.Cam().ScreenToWorld2D(123, 77, true, 0.001 * rig.Cam().GetGridFactor());
  EXPECT_DOUBLE_EQ(rig.pointer.mouseWorld.x, grid.x);
  EXPECT_DOUBLE_EQ(rig.pointer.mouseWorld.y, grid.y);

  // Space held: no editor snap, the cursor unsnapped; one repaint each way.
  EXPECT_TRUE(rig.router.KeyDown(kKeySpace).repaint);
  EXPECT_FALSE(rig.router.KeyDown(kKeySpace).repaint) << "auto-repeat";
  const InputResponse r = rig.router.Motion(Rig::At(123, 77));
  EXPECT_EQ(rig.construction.snaps.size(), 2u);
  EXPECT_DOUBLE_EQ(rig.pointer.mouseWorld.x, raw.x);
  EXPECT_DOUBLE_EQ(rig.pointer.mouseWorld.y, raw.y);
  EXPECT_EQ(r.status[0].second, ci::format_length(raw.x, nullptr) + L"; " + ci::format_length(raw.y, nullptr));
  EXPECT_TRUE(rig.router.KeyUp(kKeySpace).repaint);
  EXPECT_FALSE(rig.router.KeyUp(kKeySpace).repaint);

  // The idle and select tools show no marker: no snapping at all.
  rig.ed.constructionTool = 1;
  rig.router.Motion(Rig::At(123, 77));
  EXPECT_EQ(rig.construction.snaps.size(), 2u);
}

TEST(CanvasInputRouter, KeysSetConstraintsAndModifiersOfTheActiveEditor) {
  struct Step {
    bool down;
    int code;
    int axis, modifier;
    bool skip, propagate;
  };
  const Step steps[] = {
      {true, kKeyX, 1, 0, true, true},          {true, kKeyY, 2, 0, true, true},
      {false, kKeyX, 2, 0, true, false},        // releasing X keeps Y's constraint
      {false, kKeyY, 0, 0, true, false},        {true, kKeyShift, 3, 0, true, true},
      {true, kKeyX, 1, 0, true, true},          {false, kKeyShift, 1, 0, true, false},
      {false, kKeyX, 0, 0, true, false},        {true, kKeyControl, 0, 1, true, true},
      {false, kKeyControl, 0, 0, true, false},  {true, kKeyAlt, 0, 2, true, true},
      {false, kKeyAlt, 0, 0, true, false},      {true, kKeyQ, 0, 0, false, false},
      {true, kKeyA, 0, 0, false, false},        {true, kKeyW, 0, 0, false, false},
      {true, 'E', 0, 0, true, true},            {true, kKeyEscape, 0, 0, true, true},
      {true, 400, 0, 0, true, true},
  };
  Rig rig;
  for (const Step& s : steps) {
    const InputResponse r = s.down ? rig.router.KeyDown(s.code) : rig.router.KeyUp(s.code);
    const std::string what = (s.down ? "down " : "up ") + std::to_string(s.code);
    EXPECT_EQ(rig.construction.axisConstraint, s.axis) << what;
    EXPECT_EQ(rig.construction.modifierState, s.modifier) << what;
    EXPECT_EQ(r.skip, s.skip) << what;
    EXPECT_EQ(r.propagateToTop, s.propagate) << what;
  }
  // The camera follows Shift, Ctrl and the letter keys.
  EXPECT_TRUE(rig.Cam().IsKeyDown(kKeyW) && rig.Cam().IsKeyDown('E'));
  rig.router.KeyUp(kKeyW);
  EXPECT_FALSE(rig.Cam().IsKeyDown(kKeyW));

  // Without an active editor only the camera hears the keys.
  rig.controller.SetActiveManager(nullptr);
  EXPECT_TRUE(rig.router.KeyDown(kKeyX).skip);
  EXPECT_EQ(rig.construction.axisConstraint, 0);

  // Losing the focus lets every held key go.
  rig.controller.SetActiveManager(&rig.construction);
  for (const int code : {kKeyY, kKeyControl, kKeySpace, kKeyQ}) rig.router.KeyDown(code);
  rig.router.FocusLost();
  EXPECT_EQ(rig.construction.axisConstraint, 0);
  EXPECT_EQ(rig.construction.modifierState, 0);
  EXPECT_TRUE(rig.pointer.gridSnapEnabled);
  EXPECT_FALSE(rig.Cam().IsKeyDown(kKeyQ));
}

// Guards drawing with Shift or Ctrl held before the canvas has the
// keyboard (pressed over the side panel, then the drag begun on the
// canvas): the key's own event never reached the canvas, and a section
// element drawn as its cut with Shift became a line along the drag. The
// pointer's events carry the keys: the active editor takes them, lets go
// of those it took when an event has them up, and leaves alone those the
// keyboard gave it.
TEST(CanvasInputRouter, KeysHeldBeforeTheCanvasHadTheKeyboardComeWithThePointer) {
  Rig rig;
  PointerEvent e = Rig::At(120, 80);
  e.modifiersKnown = true;
  e.shift = true;
  rig.router.Motion(e);
  EXPECT_EQ(rig.construction.axisConstraint, 3) << "Shift's rule";
  e.control = true;
  rig.router.LeftDown(e);
  EXPECT_EQ(rig.construction.modifierState, 1);
  e.shift = e.control = false;
  rig.router.LeftUp(e);
  EXPECT_EQ(rig.construction.axisConstraint, 0);
  EXPECT_EQ(rig.construction.modifierState, 0);

  // A key the keyboard pressed stays until the keyboard lets it go, and
  // events that do not say are no word on the keys.
  rig.router.KeyDown(kKeyShift);
  rig.router.Motion(e);
  EXPECT_EQ(rig.construction.axisConstraint, 3);
  PointerEvent unknown = Rig::At(121, 80);
  rig.router.KeyUp(kKeyShift);
  unknown.shift = true;
  rig.router.Motion(unknown);
  EXPECT_EQ(rig.construction.axisConstraint, 0);
}

// Arrows move the selection by one pixel at any zoom.
TEST(CanvasInputRouter, ArrowsNudgeByOnePixel) {
  const std::pair<int, const char*> arrows[] = {
      {kKeyLeft, "NudgeLeft"}, {kKeyUp, "NudgeUp"}, {kKeyRight, "NudgeRight"}, {kKeyDown, "NudgeDown"}};
  for (const double zoom : {0.05, 2.5, 170.0}) {
    Rig rig;
    rig.ShowView(CameraView(0, 0, 0, zoom, 0, 0, 0, 0, false));
    const double pixel = 1.0 / (zoom * 400);
    for (const auto& [code, slot] : arrows) {
      rig.construction.answers[slot] = code != kKeyDown;
      const InputResponse r = rig.router.KeyDown(code);
      ASSERT_EQ(rig.construction.calls.back().slot, slot);
      EXPECT_NEAR(rig.construction.calls.back().tol, pixel, pixel * 1e-12) << slot;
      EXPECT_EQ(r.repaint, code != kKeyDown) << slot;
      EXPECT_TRUE(r.skip);
    }
  }
}

TEST(CanvasInputRouter, WheelAtTheZoomLimitStillUpdatesTheCursor) {
  Rig rig;
  rig.ShowView(CameraView(0, 0, 0, 170.0, 0, 0, 0, 0, false));
  PointerEvent e = Rig::At(300, 100);
  e.wheelRotation = 120;
  const InputResponse r = rig.router.Wheel(e);
  rig.Cam().BeginFrame(1.0, {0, 0, 0}, {0, 0, 0}, 0.0);
  EXPECT_EQ(rig.Cam().GetCurrentView().zoom, 170.0);
  EXPECT_TRUE(r.repaint);
  ASSERT_EQ(r.status.size(), 2u);
  EXPECT_EQ(rig.construction.Count("MouseMove"), 1);
  const P3 p = rig.Cam().ScreenToWorld2D(300, 100);
  EXPECT_DOUBLE_EQ(rig.pointer.mouseWorld.x, p.x);
}

TEST(CanvasInputRouter, CaptureLostStopsTheCameraAndClearsTheEditingConstraints) {
  Rig rig;
  rig.controller.StartZoomRectangle();
  for (SpyEditor* s : {&rig.construction, &rig.elements, &rig.areas}) s->PressAxisKey(EditorBase::VerticalOnly);
  EXPECT_TRUE(rig.router.CaptureLost().repaint);
  EXPECT_EQ(rig.Cam().GetMotionMode(), Camera2DGUIManager::kMotionNone);
  EXPECT_EQ(rig.construction.axisConstraint, 0);
  EXPECT_EQ(rig.elements.axisConstraint, 0);
  EXPECT_EQ(rig.areas.axisConstraint, EditorBase::VerticalOnly);
}

TEST(CanvasInputRouter, DoubleClicksByMode) {
  struct Case {
    int mode;
    bool labelsTake;
    SpyEditor Rig::*editor;
    bool snapped;  // else the point under the mouse
    bool repaint;
    Capture capture;
  };
  // The element editor's double click opens a section element's properties
  // (picked where the mouse is, not at a snapped grid point): the edited
  // element is drawn again, and no capture is taken or let go.
  const Case cases[] = {
      {0, false, &Rig::construction, true, true, Capture::Release},
      {1, false, &Rig::elements, false, true, Capture::Keep},
      {2, false, &Rig::areas, false, false, Capture::Keep},
      {3, false, &Rig::boundary, false, false, Capture::Keep},
      {4, false, &Rig::box, false, false, Capture::Keep},
      {6, true, &Rig::labels, false, false, Capture::Keep},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.SetMode(c.mode);
    rig.PlaceMouse();
    for (SpyEditor* s : rig.All()) s->answers["LeftDoubleClick"] = true;
    rig.labels.answers["LeftDoubleClick"] = c.labelsTake;
    const InputResponse r = rig.router.LeftDoubleClick(Rig::At(1, 1));
    EXPECT_EQ(r.repaint, c.repaint) << c.mode;
    EXPECT_EQ(r.capture, c.capture) << c.mode;
    const SpyEditor& got = rig.*c.editor;
    ASSERT_EQ(got.Count("LeftDoubleClick"), 1) << c.mode;
    expect_point(got.calls.back().p, c.snapped ? P3(7, 8, 0) : rig.R(), "mode " + std::to_string(c.mode));
    EXPECT_DOUBLE_EQ(got.calls.back().tol, rig.Tol()) << c.mode;
  }
  Rig rig;  // an element editor that finds nothing: no repaint
  rig.SetMode(1);
  EXPECT_FALSE(rig.router.LeftDoubleClick(Rig::At(1, 1)).repaint);
  EXPECT_EQ(rig.elements.Count("LeftDoubleClick"), 1);
}

// Events before the settings exist are left alone; a missing editor is
// skipped.
TEST(CanvasInputRouter, MissingSettingsOrEditorsAreHarmless) {
  Rig rig;
  rig.controller.SetRenderingSettings(nullptr);
  for (const InputResponse& r : {rig.router.LeftDown(Rig::At(5, 5)), rig.router.Motion(Rig::At(5, 5)),
                                 rig.router.RightUp(Rig::At(5, 5)), rig.router.Wheel(Rig::At(5, 5))}) {
    EXPECT_FALSE(r.routed);
    EXPECT_TRUE(r.skip);
    EXPECT_TRUE(r.status.empty());
  }
  EXPECT_EQ(rig.CallCount(), 0);

  Rig bare;
  bare.ed = RoutingEditors{};
  bare.controller.SetActiveManager(nullptr);
  for (int mode = 0; mode < kCanvasModeCount; ++mode) {
    bare.SetMode(mode);
    bare.controller.SetActiveManager(nullptr);
    for (const InputResponse& r : {bare.router.LeftDown(Rig::At(5, 5)), bare.router.LeftUp(Rig::At(5, 5)),
                                   bare.router.LeftDoubleClick(Rig::At(5, 5)), bare.router.Motion(Rig::At(5, 5)),
                                   bare.router.KeyDown(kKeyLeft)})
      EXPECT_FALSE(r.repaint) << mode;
  }
  EXPECT_EQ(bare.CallCount(), 0);
}

// The routing view of the real editor set: the areas editor picks at the
// full radius for segment materials (kinds 1 and 9) and with its pick and
// take-data tools (4 and 5), the construction tool steers the capture.
TEST(CanvasInputRouter, RoutingEditorsReadTheConcreteEditors) {
  using ci::geometry::AreasGUIManager;
  namespace t = ci::geometry::testing;
  t::ManualClock clock;
  CanvasEditors editors;
  EXPECT_EQ(routing_editors(editors).construction, nullptr);
  auto lines = t::make_project_lines_graph();
  editors.construction = t::make_lines_editor(lines, clock);
  editors.areas = t::make_cyclic_editor<AreasGUIManager>(lines, t::make_cyclic_graph<t::AreasGraphT>(), clock);
  editors.construction->SetTool(ci::geometry::LinesGUIManager::PolylineTool);
  struct Case {
    int materialKind;
    int tool;
    bool full;
  };
  const Case cases[] = {{0, 1, false}, {1, 1, true}, {9, 0, true}, {2, 0, false}, {7, 4, true}, {0, 5, true},
                        {0, 6, false}};
  for (const Case& c : cases) {
    editors.areas->currentData.type = c.materialKind;
    editors.areas->SetTool(c.tool);
    const RoutingEditors r = routing_editors(editors);
    EXPECT_EQ(r.areasFullPressTolerance, c.full) << "kind " << c.materialKind << " tool " << c.tool;
    EXPECT_EQ(r.areas, editors.areas.get());
    EXPECT_EQ(r.constructionTool, 4);
    EXPECT_TRUE(r.hover.haveConstruction);
    EXPECT_FALSE(r.hover.haveLabels);
  }
}

}  // namespace
}  // namespace Ombrelquasite
