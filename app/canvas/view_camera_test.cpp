// The view camera without a window: conversions, frame matrices, zoom and fit,
// grid, scale bar and axes through a recording sink, pan, rotations, the zoom
// rectangle, depth picking on injected depth values, and the named views.
#include "app/canvas/view_camera.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/math/quat.h"

namespace Ombrelquasite {
namespace {

using ci::math::mat4;
using ci::math::quat;
using P2 = Camera2DGUIManager::Point2;
using P3 = Camera2DGUIManager::Point3;

// Records what the camera asks of the graphics layer and answers depth reads
// from `depth`.
class RecordingSink : public CameraDrawSink {
 public:
  struct Draw {
    enum Kind { kPoints, kLineStrip, kLines } kind;
    mat4 model;
    std::vector<P3> points;
  };
  void BeginFrame(const mat4& projection, const mat4& model) override {
    ++begins;
    lastProjection = projection;
    lastModel = model;
  }
  void EndFrame() override { ++ends; }
  void DrawPoints(const mat4& model, const P3* p, std::size_t n) override {
    draws.push_back({Draw::kPoints, model, {p, p + n}});
  }
  void DrawLineStrip(const P3* p, std::size_t n) override {
    draws.push_back({Draw::kLineStrip, mat4(), {p, p + n}});
  }
  void DrawLines(const P3* p, std::size_t n) override {
    draws.push_back({Draw::kLines, mat4(), {p, p + n}});
  }
  bool ReadDepth(int x, int y, float out[4]) override {
    readX = x;
    readY = y;
    for (int i = 0; i < 4; ++i) out[i] = depth[i];
    return true;
  }

  int begins = 0, ends = 0;
  mat4 lastProjection, lastModel;
  std::vector<Draw> draws;
  float depth[4] = {1.f, 1.f, 1.f, 1.f};
  int readX = -1, readY = -1;
};

// A camera showing `view` in a window of w x h, as after one frame.
Camera2DGUIManager camera_at(int w, int h, double zoom, double cx, double cy, bool is3d = false,
                             quat q = {}) {
  Camera2DGUIManager cam;
  cam.SetViewportSize(w, h);
  CameraView v;
  v.center = {cx, cy, 0.0};
  v.zoom = zoom;
  v.q = q;
  v.is3d = is3d;
  cam.SetTargetView(v);
  cam.BeginFrame(1.0, {0, 0, 0}, {0, 0, 0}, 0.0);
  return cam;
}

void expect_near(const P3& p, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
  EXPECT_NEAR(p.z, z, tol);
}

// World and screen agree on the 2-D formulas, with the one-pixel offset of
// the way back; the projected formula matches the 2-D one.
TEST(ViewCamera, Conversions) {
  Camera2DGUIManager cam = camera_at(800, 600, 0.5, 1, 2);
  const P2 s = cam.WorldToScreen(1, 2);
  EXPECT_EQ(s.x, 400);
  EXPECT_EQ(s.y, 300);
  const P3 w = cam.ScreenToWorld2D(400, 300);
  EXPECT_DOUBLE_EQ(w.x, 1);
  EXPECT_DOUBLE_EQ(w.y, 2 - 1.0 / 400);
  EXPECT_EQ(w.z, 0);
  const P3 proj = cam.ProjectToScreen({1.5, 1.25, 0});
  const P2 flat = cam.WorldToScreen(1.5, 1.25);
  EXPECT_NEAR(proj.x, flat.x, 1e-9);
  EXPECT_NEAR(proj.y, flat.y, 1e-9);
  // Snapping applies to the converted point.
  const P3 snapped = cam.ScreenToWorld2D(400, 300, true, 1.0);
  EXPECT_EQ(snapped.x, 1);
  EXPECT_EQ(snapped.y, 2);

  Camera2DGUIManager c2 = camera_at(500, 400, 2, 0, 0);
  EXPECT_DOUBLE_EQ(c2.PixelsToWorld(10), 0.01);
  EXPECT_DOUBLE_EQ(c2.WorldToPixels(0.01), 10);
}

// A window without size, or a zoom of at most DBL_EPSILON, must not divide by
// zero: conversions from pixels give 0, and a size of 0 or less is ignored.
TEST(ViewCamera, DegenerateWindowAndZoom) {
  Camera2DGUIManager fresh;  // no size, current zoom 0 until the first frame
  expect_near(fresh.ScreenToWorld2D(10, 10), 0, 0, 0);
  EXPECT_EQ(fresh.PixelsToWorld(10), 0);

  Camera2DGUIManager cam = camera_at(800, 600, 0.5, 1, 2);
  const mat4 projection = cam.GetProjection();
  const int sizes[][2] = {{0, 600}, {800, 0}, {-5, -5}};
  for (auto& sz : sizes) {
    cam.SetViewportSize(sz[0], sz[1]);
    EXPECT_EQ(cam.GetViewportWidth(), 800);
    EXPECT_EQ(cam.GetViewportHeight(), 600);
    EXPECT_EQ(cam.GetProjection(), projection);
  }
  Camera2DGUIManager flat = camera_at(800, 600, DBL_EPSILON, 1, 2);
  expect_near(flat.ScreenToWorld2D(10, 10), 0, 0, 0);
}

// BeginFrame loads the window's orthographic projection and the model matrix
// (centre, then zoom) into the sink; EndFrame pops them; t blends the
// transition with smoothstep and t = 1 shows the target exactly.
TEST(ViewCamera, FrameMatricesAndTransitionBlend) {
  RecordingSink sink;
  Camera2DGUIManager cam = camera_at(800, 600, 1.0, 0, 0);
  cam.SetDrawSink(&sink);
  CameraView other(4, 0, 0, 3.0, 0, 0, 0, 0, false);
  cam.StoreView(L"other", other);
  cam.RestoreView(L"other");
  struct Case {
    double t;
    double zoom;
  };
  for (const Case& c : {Case{0.25, 1 + 2 * 0.15625}, Case{0.5, 2.0}, Case{0.0, 1.0}}) {
    cam.BeginFrame(c.t, {0, 0, 0}, {0, 0, 0}, 0);
    EXPECT_DOUBLE_EQ(cam.GetCurrentView().zoom, c.zoom) << c.t;
  }
  cam.BeginFrame(0.5, {0, 0, 0}, {0, 0, 0}, 0);
  EXPECT_DOUBLE_EQ(cam.GetCurrentView().center.x, 2.0);
  cam.BeginFrame(1.0, {0, 0, 0}, {0, 0, 0}, 0);
  EXPECT_DOUBLE_EQ(cam.GetCurrentView().zoom, 3.0);
  EXPECT_EQ(cam.GetCurrentView().center, other.center);

  mat4 projection;
  projection.set_ortho(-0.5, 0.5, -0.375, 0.375, -10, 10);
  EXPECT_EQ(sink.lastProjection, projection);
  EXPECT_EQ(sink.lastModel, mat4::translation(-4, 0, 0) * mat4::scale(3, 3, 1));
  EXPECT_EQ(cam.GetCombined(), sink.lastModel * projection);
  cam.EndFrame();
  EXPECT_EQ(sink.begins, 5);
  EXPECT_EQ(sink.ends, 1);
}

// In 3-D the model matrix rotates about the pivot: the box centre at the
// pivot depth stays in place.
TEST(ViewCamera, ThreeDFrameRotatesAboutThePivot) {
  const quat q{std::sqrt(0.5), std::sqrt(0.5), 0, 0};
  Camera2DGUIManager cam = camera_at(800, 600, 1.0, 0, 0, true, q);
  cam.BeginFrame(1.0, {0, 0, 0}, {2, 4, 1}, 0.5);
  expect_near(cam.GetModelMatrix().transform_point({1, 2, 0.5}), 1, 2, 0.5);
  EXPECT_TRUE(cam.Is3D());
}

// Zoom steps clamp only on their own side; the wheel divides by
// n (factor - 1) + 1 and a zoom-in keeps the point under the mouse in its
// column, one pixel lower.
TEST(ViewCamera, ZoomCommandsAndWheel) {
  enum Op { kIn, kOut, kWheel };
  struct Case {
    const char* what;
    double zoom;
    Op op;
    int rotation;  // of the wheel, with a delta of 120
    double expected;
  };
  const Case cases[] = {
      {"ZoomIn at the top", 160, kIn, 0, 170},
      {"ZoomIn", 100, kIn, 0, 120},
      {"ZoomOut at the bottom", 0.011, kOut, 0, 0.009999999776482582},
      {"ZoomOut", 1.2, kOut, 0, 1.0},
      {"wheel two notches out", 2.8, kWheel, -240, 2.0},
      {"wheel still", 2.0, kWheel, 0, 2.0},
      {"wheel one notch in", 2.0, kWheel, 120, 2.4},
      {"wheel in at the top", 160, kWheel, 120, 170},
      {"wheel out at the bottom", 0.011, kWheel, -120, 0.009999999776482582},
  };
  for (const Case& c : cases) {
    Camera2DGUIManager cam = camera_at(800, 600, c.zoom, 0, 0);
    if (c.op == kIn) {
      cam.ZoomIn();
    } else if (c.op == kOut) {
      cam.ZoomOut();
    } else {
      EXPECT_TRUE(cam.WheelZoom(c.rotation, 120));
    }
    EXPECT_NEAR(cam.GetTargetView().zoom, c.expected, 1e-12) << c.what;
  }
  EXPECT_EQ(Camera2DGUIManager().GetTargetView().zoom, 2.0);

  Camera2DGUIManager cam = camera_at(800, 600, 0.5, 1, 2);
  cam.OnMouseMove(250, 120, 0);
  const P3 a = cam.GetMousePoint2D();
  const P2 before = cam.WorldToScreen(a.x, a.y);
  cam.WheelZoom(120, 120);
  cam.BeginFrame(1.0, {0, 0, 0}, {0, 0, 0}, 0);
  const P2 after = cam.WorldToScreen(a.x, a.y);
  EXPECT_NEAR(after.x, before.x, 1e-9);
  EXPECT_NEAR(after.y, before.y + 1, 1e-9);
}

// FitToBox centres on the box and fits the tighter direction; an empty box
// takes the default zoom, a NaN box the origin; the zoom limits hold; in 3-D
// the extents are those of the rotated box.
TEST(ViewCamera, FitToBox) {
  const double margin = kFitMargin;
  EXPECT_EQ(margin, 0.949999988079071);
  struct Case {
    const char* what;
    P3 lo, hi;
    P3 centre;
    double zoom;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"wide box", {0, 0, 0}, {2, 1, 0}, {1, 0.5, 0}, 0.5 * margin},
      {"tall box", {0, 0, 0}, {1, 4, 2}, {0.5, 2, 1}, 0.75 / 4 * margin},
      {"point", {3, 3, 0}, {3, 3, 0}, {3, 3, 0}, 2.0 * margin},
      {"NaN box", {nan, 0, 0}, {nan, 1, 0}, {0, 0, 0}, 0.75 * margin},
      {"tiny line", {0, 0, 0}, {1e-6, 0, 0}, {5e-7, 0, 0}, 170},
      {"huge box", {0, 0, 0}, {1e5, 0, 0}, {5e4, 0, 0}, kCanvasMinimumZoom},
  };
  for (const Case& c : cases) {
    Camera2DGUIManager cam = camera_at(800, 600, 1.0, 7, 7);
    cam.FitToBox(c.lo, c.hi, margin);
    expect_near(cam.GetTargetView().center, c.centre.x, c.centre.y, c.centre.z);
    EXPECT_NEAR(cam.GetTargetView().zoom, c.zoom, 1e-9) << c.what;
  }
  // A quarter turn about z swaps the extents of a 2 x 1 box; the centre is
  // the pivot itself.
  const quat q{std::sqrt(0.5), 0, 0, std::sqrt(0.5)};
  Camera2DGUIManager cam = camera_at(800, 600, 1.0, 0, 0, true, q);
  cam.FitToBox({0, 0, 0}, {2, 1, 0}, margin);
  expect_near(cam.GetTargetView().center, 1, 0.5, 0);
  EXPECT_NEAR(cam.GetTargetView().zoom, 0.75 / 2 * margin, 1e-9);
}

// Grid snapping moves a coordinate to a grid line within 0.3 step only.
TEST(ViewCamera, SnapToGrid) {
  const double cases[][2] = {{2.25, 2}, {2.75, 3}, {2.5, 2.5}, {-0.2, 0}, {-2.75, -3}, {7, 7}};
  for (auto& c : cases) {
    double x = c[0], y = c[0];
    Camera2DGUIManager::SnapToGrid(x, y, 1.0);
    EXPECT_EQ(x, c[1]) << c[0];
    EXPECT_EQ(y, c[1]) << c[0];
  }
  double x = 0.26, y = 0.1;
  Camera2DGUIManager::SnapToGrid(x, y, 0.5);
  EXPECT_EQ(x, 0.26);
  EXPECT_EQ(y, 0.0);
}

// The grid lattice is window-centred and odd-sized, drawn once per frame
// with the factor's matrix; the factor doubles until the dots are the spacing
// apart.
TEST(ViewCamera, GridLatticeAndFactor) {
  RecordingSink sink;
  Camera2DGUIManager cam = camera_at(800, 600, 0.5, 1, 2);
  cam.SetDrawSink(&sink);
  double factor = -1;
  cam.DrawGrid(0.01, 10, &factor);
  // 800 * 0.01 * 0.5 = 4 pixels per step: factor 4 reaches 16 >= 10.
  EXPECT_EQ(factor, 4);
  ASSERT_EQ(cam.GetGridLattice().size(), 61u * 81u);
  expect_near(cam.GetGridLattice().front(), -40 * 0.01, -30 * 0.01, -1);
  expect_near(cam.GetGridLattice()[30 * 81 + 40], 0, 0, -1);
  ASSERT_EQ(sink.draws.size(), 1u);
  EXPECT_EQ(sink.draws[0].kind, RecordingSink::Draw::kPoints);
  EXPECT_EQ(sink.draws[0].points.size(), 61u * 81u);
  mat4 expected = mat4::translation(-std::fmod(1.0 / 4, 0.01), -std::fmod(2.0 / 4, 0.01), 0);
  expected.apply_scale(2, 2, 1);
  EXPECT_EQ(sink.draws[0].model, expected);

  Camera2DGUIManager c2 = camera_at(400, 300, 2, 0, 0);
  c2.DrawGrid(0.01, 10);
  EXPECT_EQ(c2.GetGridFactor(), 2);
  // A resize rebuilds the lattice for the new window.
  c2.SetViewportSize(200, 100);
  c2.DrawGrid(0.01, 10);
  EXPECT_EQ(c2.GetGridLattice().size(), 11u * 21u);
}

// The grid factor used to double for ever when the step, the zoom or the
// width was not positive: no grid is drawn then, and the factor is left.
TEST(ViewCamera, GridWithoutPositiveScaleDrawsNothing) {
  struct Case {
    const char* what;
    double step;
    double zoom;
  };
  for (const Case& c : {Case{"step 0", 0.0, 1.0}, Case{"negative step", -0.5, 1.0},
                        Case{"zoom 0", 0.01, 0.0}, Case{"negative zoom", 0.01, -1.0}}) {
    RecordingSink sink;
    Camera2DGUIManager cam = camera_at(800, 600, c.zoom, 0, 0);
    cam.SetDrawSink(&sink);
    double factor = 1.0;
    cam.DrawGrid(c.step, 10, &factor);
    EXPECT_EQ(cam.GetGridFactor(), 0) << c.what;
    EXPECT_EQ(factor, 1.0) << c.what;
    EXPECT_TRUE(sink.draws.empty()) << c.what;
  }
  Camera2DGUIManager unsized;  // width 0 and current zoom 0
  unsized.DrawGrid(0.01, 10);
  EXPECT_EQ(unsized.GetGridFactor(), 0);
  Camera2DGUIManager cam = camera_at(800, 600, 1, 0, 0);
  cam.DrawGrid(0.01, 0);
  EXPECT_TRUE(cam.GetGridLattice().empty());
}

// The scale bar: a bracket two pixels high and one visible grid spacing long,
// eight pixels in from the lower left corner; the axes span the window.
TEST(ViewCamera, ScaleBarAndAxes) {
  RecordingSink sink;
  Camera2DGUIManager cam = camera_at(800, 600, 0.5, 1, 2);  // 400 px per unit
  cam.SetDrawSink(&sink);
  double factor = 0;
  cam.DrawGrid(0.01, 10, &factor);
  P2 origin;
  cam.DrawScaleBar(factor, &origin);
  cam.DrawAxes();
  ASSERT_EQ(sink.draws.size(), 3u);
  const double ox = 0 + 8.0 / 400, oy = (600 - 1 - 600 - 300) / 400.0 + 2 + 8.0 / 400;
  EXPECT_DOUBLE_EQ(origin.x, ox);
  EXPECT_DOUBLE_EQ(origin.y, oy);
  const auto& bar = sink.draws[1];
  EXPECT_EQ(bar.kind, RecordingSink::Draw::kLineStrip);
  const double len = 0.01 * 4, up = 2.0 / 400;
  ASSERT_EQ(bar.points.size(), 4u);
  expect_near(bar.points[0], ox, oy, -0.0001);
  expect_near(bar.points[1], ox, oy + up, -0.0001);
  expect_near(bar.points[2], ox + len, oy + up, -0.0001);
  expect_near(bar.points[3], ox + len, oy, -0.0001);
  const auto& axes = sink.draws[2];
  EXPECT_EQ(axes.kind, RecordingSink::Draw::kLines);
  ASSERT_EQ(axes.points.size(), 4u);
  expect_near(axes.points[0], 0, 0, -0.0001);
  expect_near(axes.points[1], 2, 0, -0.0001);
  expect_near(axes.points[2], 0, 2.7475, -0.0001);
  expect_near(axes.points[3], 0, 1.2475, -0.0001);
}

// Right-button pan follows the mouse and stops on release; a left press pans
// only with W held; Q and A mean nothing in 2-D.
TEST(ViewCamera, PanAndKeyMotionsIn2D) {
  Camera2DGUIManager cam = camera_at(800, 600, 0.5, 1, 2);  // 400 px per unit
  cam.OnMouseMove(100, 100, 0);
  EXPECT_FALSE(cam.StartKeyMotion());
  cam.SetKeyState(kKeyQ, true);
  EXPECT_FALSE(cam.StartKeyMotion());
  EXPECT_EQ(cam.GetMotionMode(), 0);

  ASSERT_TRUE(cam.StartMotion());
  EXPECT_EQ(cam.GetMotionMode(), Camera2DGUIManager::kMotionPan);
  EXPECT_FALSE(cam.StartMotion());
  EXPECT_TRUE(cam.OnMouseMove(140, 80, 0));
  EXPECT_DOUBLE_EQ(cam.GetTargetView().center.x, 1 - 40.0 / 400);
  EXPECT_DOUBLE_EQ(cam.GetTargetView().center.y, 2 - 20.0 / 400);
  // Shift in 2-D keeps the pan.
  cam.SetShiftDown(true);
  EXPECT_EQ(cam.GetMotionMode(), Camera2DGUIManager::kMotionPan);
  EXPECT_TRUE(cam.StopMotion());
  EXPECT_FALSE(cam.StopMotion());
  EXPECT_FALSE(cam.OnMouseMove(150, 80, 0));

  cam.SetKeyState(kKeyW, true);
  ASSERT_TRUE(cam.StartKeyMotion());
  EXPECT_EQ(cam.GetMotionMode(), Camera2DGUIManager::kMotionPan);
  EXPECT_TRUE(cam.FinishMotion());
  EXPECT_EQ(cam.GetMotionMode(), 0);
  EXPECT_FALSE(cam.FinishMotion());
  cam.SetKeyState(300, true);  // outside the key table: ignored
  EXPECT_FALSE(cam.IsKeyDown(300));
}

quat quat_of(const mat4& m) {
  quat q;
  q.from_matrix(m);
  return q;
}

void expect_same_rotation(const quat& a, const quat& b) {
  EXPECT_NEAR(std::fabs(a.dot(b)), 1.0, 1e-12);
}

// In 3-D: Q turns the drawing like a turntable (spin about its own z, tilt
// about the screen's x), A rotates freely (about the screen's y and x);
// Shift turns a right-button pan into a free rotation from the present mouse
// position and back; releasing Q ends the key rotation.
TEST(ViewCamera, RotationsIn3D) {
  const quat start = quat_of(ci::math::rotation_from_angles(0, -0.7, 0, 0));
  mat4 startRotation;
  start.to_matrix(startRotation);
  const double speed = 0.005;

  Camera2DGUIManager cam = camera_at(800, 600, 0.5, 0, 0, true, start);
  cam.OnMouseMove(100, 100, 0);
  cam.SetKeyState(kKeyQ, true);
  ASSERT_TRUE(cam.StartKeyMotion());
  EXPECT_EQ(cam.GetMotionMode(), Camera2DGUIManager::kMotionRotate);
  cam.OnMouseMove(160, 140, 0);
  mat4 rz, rx, ry;
  rz.set_rotation_z(60 * speed);
  rx.set_rotation_x(40 * speed);
  expect_same_rotation(cam.GetTargetView().q, quat_of(rz * startRotation * rx));
  cam.SetKeyState(kKeyQ, false);  // restarts as a key motion: none is held
  EXPECT_EQ(cam.GetMotionMode(), 0);

  Camera2DGUIManager free = camera_at(800, 600, 0.5, 0, 0, true, start);
  free.OnMouseMove(100, 100, 0);
  free.SetKeyState(kKeyA, true);
  ASSERT_TRUE(free.StartKeyMotion());
  free.OnMouseMove(160, 140, 0);
  ry.set_rotation_y(60 * speed);
  expect_same_rotation(free.GetTargetView().q, quat_of(startRotation * ry * rx));

  Camera2DGUIManager pan = camera_at(800, 600, 0.5, 0, 0, true, start);
  pan.OnMouseMove(100, 100, 0);
  ASSERT_TRUE(pan.StartMotion());
  EXPECT_EQ(pan.GetMotionMode(), Camera2DGUIManager::kMotionPan);
  pan.OnMouseMove(120, 100, 0);
  const double panned = pan.GetTargetView().center.x;
  pan.SetShiftDown(true);
  EXPECT_EQ(pan.GetMotionMode(), Camera2DGUIManager::kMotionRotate);
  pan.OnMouseMove(120, 100, 0);  // no travel since the restart: no turn
  expect_same_rotation(pan.GetTargetView().q, start);
  pan.OnMouseMove(130, 100, 0);
  ry.set_rotation_y(10 * speed);
  rx.set_rotation_x(0);
  expect_same_rotation(pan.GetTargetView().q, quat_of(startRotation * ry * rx));
  pan.SetShiftDown(false);
  EXPECT_EQ(pan.GetMotionMode(), Camera2DGUIManager::kMotionPan);
  pan.OnMouseMove(130, 100, 0);
  EXPECT_DOUBLE_EQ(pan.GetTargetView().center.x, panned);
  // Ctrl starts a rotation as well.
  pan.SetControlDown(true);
  EXPECT_EQ(pan.GetMotionMode(), Camera2DGUIManager::kMotionRotate);
}

// A zoom rectangle dragged from (1, 1) to (3, 2) fits that box with the
// canvas margin and stays in its mode for the next rectangle; one without
// size changes nothing.
TEST(ViewCamera, ZoomRectangle) {
  Camera2DGUIManager cam = camera_at(800, 600, 0.125, 0, 0);  // 100 px per unit
  cam.SetMotionMode(Camera2DGUIManager::kMotionZoomRectangle);
  cam.OnMouseMove(500, 199, 0);  // world (1, 1)
  ASSERT_TRUE(cam.StartKeyMotion());
  EXPECT_FALSE(cam.StartKeyMotion());
  EXPECT_FALSE(cam.StartMotion());
  ASSERT_TRUE(cam.OnMouseMove(700, 99, 0));  // world (3, 2)
  const std::vector<P2> outline = {{1, 1}, {3, 1}, {3, 1}, {3, 2}, {3, 2}, {1, 2}, {1, 2}, {1, 1}};
  ASSERT_EQ(cam.GetZoomRectangle().size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_NEAR(cam.GetZoomRectangle()[i].x, outline[i].x, 1e-12);
    EXPECT_NEAR(cam.GetZoomRectangle()[i].y, outline[i].y, 1e-12);
  }
  ASSERT_TRUE(cam.FinishMotion());
  expect_near(cam.GetTargetView().center, 2, 1.5, 0);
  EXPECT_NEAR(cam.GetTargetView().zoom, 0.5 * kFitMargin, 1e-12);
  EXPECT_EQ(cam.GetMotionMode(), Camera2DGUIManager::kMotionZoomRectangle);
  EXPECT_TRUE(cam.GetZoomRectangle().empty());

  cam.BeginFrame(1.0, {0, 0, 0}, {0, 0, 0}, 0);
  const CameraView before = cam.GetTargetView();
  ASSERT_TRUE(cam.StartKeyMotion());
  ASSERT_TRUE(cam.FinishMotion());  // released where it was pressed
  EXPECT_EQ(cam.GetTargetView().zoom, before.zoom);
  EXPECT_EQ(cam.GetTargetView().center, before.center);
  cam.SetMotionMode(0);
  EXPECT_FALSE(cam.StartKeyMotion());
}

// Depth picking reads the 2x2 block under the pixel (rows from the bottom),
// takes the nearest depth below 1 and unprojects it with the camera's own
// inverse matrices, moved away from the viewer by the offset; where nothing
// is drawn it takes the crossing of the view ray with z = 0.
TEST(ViewCamera, DepthPicking) {
  RecordingSink sink;
  Camera2DGUIManager cam = camera_at(800, 600, 0.5, 1, 2);  // 400 px per unit
  cam.SetDrawSink(&sink);
  struct Case {
    const char* what;
    float depth[4];
    double offset;
    double z;  // depth d maps to z = 10 - 20 d in this view
  };
  const Case cases[] = {
      {"nothing drawn", {1, 1, 1, 1}, 4, 0},
      {"mid depth", {1, 0.5f, 0.7f, 1}, 0, 0},
      {"nearest of the block", {0.9f, 0.25f, 1, 1}, 0, 5},
      {"moved away by 4 pixels", {0.25f, 1, 1, 1}, 4, 5 - 0.01},
  };
  for (const Case& c : cases) {
    std::copy(c.depth, c.depth + 4, sink.depth);
    P3 out{9, 9, 9};
    ASSERT_TRUE(cam.ScreenToWorld3D(400.7, 300.2, out, c.offset)) << c.what;
    EXPECT_EQ(sink.readX, 400);
    EXPECT_EQ(sink.readY, 298);  // 600 - 1 - 300.2, truncated
    expect_near(out, 1 + 0.7 / 400, 2 + (600 - 1 - 300.2 - 300) / 400, c.z, 1e-9);
  }
  // Snapping applies to the picked point.
  P3 snapped;
  ASSERT_TRUE(cam.ScreenToWorld3D(400, 300, snapped, 0, true, 1.0));
  expect_near(snapped, 1, 2, 5);

  // A 3-D view whose eye axis lies in the plane z = 0: the ray never meets
  // it, so nothing is found and the output stays.
  Camera2DGUIManager edge = camera_at(800, 600, 0.5, 0, 0, true, {0.5, 0.5, 0.5, 0.5});
  edge.SetDrawSink(&sink);
  std::fill(sink.depth, sink.depth + 4, 1.f);
  P3 out{9, 9, 9};
  EXPECT_FALSE(edge.ScreenToWorld3D(400, 300, out, 0));
  expect_near(out, 9, 9, 9);
  // The mouse's 3-D point falls back to the 2-D one then.
  edge.OnMouseMove(400, 300, 0);
  EXPECT_FALSE(edge.HasDepthHit());
  EXPECT_EQ(edge.GetMousePoint3D(), edge.GetMousePoint2D());

  // In 2-D the 3-D mouse point is the 2-D one even where depth is found.
  sink.depth[0] = 0.25f;
  cam.OnMouseMove(400, 300, 0);
  EXPECT_TRUE(cam.HasDepthHit());
  EXPECT_EQ(cam.GetMousePoint3D(), cam.GetMousePoint2D());
}

// Named views: the target is the map entry itself, so motions change the
// view shown, and it stays valid while views are added; restoring a missing
// name creates it with the default zoom and starts from the current view.
TEST(ViewCamera, NamedViews) {
  Camera2DGUIManager cam = camera_at(800, 600, 1.0, 0, 0);
  CameraView found;
  ASSERT_TRUE(cam.FindView(L"default", found));
  EXPECT_EQ(found.zoom, 1.0);  // set by the helper through SetTargetView
  cam.ResetDefaultView();
  ASSERT_TRUE(cam.FindView(L"default", found));
  EXPECT_EQ(found.zoom, 2.0);
  EXPECT_FALSE(cam.FindView(L"missing", found));

  for (int i = 0; i < 200; ++i) cam.StoreView(L"v" + std::to_wstring(i), CameraView());
  cam.ZoomIn();
  ASSERT_TRUE(cam.FindView(L"default", found));
  EXPECT_DOUBLE_EQ(found.zoom, 2.4);

  cam.BeginFrame(1.0, {0, 0, 0}, {0, 0, 0}, 0);
  cam.RestoreView(L"plan");
  EXPECT_DOUBLE_EQ(cam.GetStartView().zoom, 2.4);
  EXPECT_EQ(cam.GetTargetView().zoom, 2.0);
  ASSERT_TRUE(cam.FindView(L"plan", found));
  cam.ZoomOut();
  cam.RestoreView(L"default");
  EXPECT_DOUBLE_EQ(cam.GetTargetView().zoom, 2.4);
  cam.RestoreView(L"plan");
  EXPECT_DOUBLE_EQ(cam.GetTargetView().zoom, 2.0 / 1.2);
  CameraView v(1, 2, 3, 4, 0, 0, 0, 0, true);
  v.interpolation_time = 250;
  cam.SetTargetView(v);
  ASSERT_TRUE(cam.FindView(L"plan", found));
  EXPECT_EQ(found.interpolation_time, 250);
  EXPECT_TRUE(found.is3d);
}

}  // namespace
}  // namespace Ombrelquasite
