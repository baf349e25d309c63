// The view camera of the drawing canvas: what the user looks at (centre, zoom
// and in 3-D a rotation), the conversions between window pixels and world
// coordinates, the matrices of each frame, the user's pan, rotation, wheel
// zoom and zoom rectangle, a map of named views between which the canvas
// animates, and the background grid, scale bar and axes.
//
// The canvas owns one camera through a shared pointer; drawing passes, labels,
// the views window and report images use its conversions and named views. The
// graphics calls go to a CameraDrawSink (not owned); without one the camera
// computes everything and draws nothing, and depth picking finds nothing drawn.
//
// Window pixels have their origin at the top left with y downwards; world y
// grows upwards. Every conversion uses the current view; every user motion
// changes the target view; BeginFrame brings the two together. GUI thread only.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/canvas/camera_draw_sink.h"
#include "app/canvas/camera_view.h"
#include "engine/core/math/mat4.h"
#include "engine/core/math/vec.h"

namespace Ombrelquasite {

// The canvas's fit margin, kept in single precision (0.949999988079071).
inline constexpr double kFitMargin = static_cast<double>(0.95f);
// The lower zoom clamp the canvas passes, in single precision.
inline constexpr double kCanvasMinimumZoom = static_cast<double>(0.01f);
// Toolkit key codes of the motion keys.
inline constexpr int kKeyA = 65;
inline constexpr int kKeyQ = 81;
inline constexpr int kKeyW = 87;

class Camera2DGUIManager {
 public:
  using Point3 = ci::math::vec3<double>;
  using Point2 = ci::math::vec2<double>;
  using mat4 = ci::math::mat4;

  // Motion modes.
  enum { kMotionNone = 0, kMotionPan = 1, kMotionRotate = 2, kMotionZoomRectangle = 3 };

  // The canvas passes 2.0, 1.2, 0.01 (single precision), 170 and 0.005.
  Camera2DGUIManager(double defaultZoom = 2.0, double zoomFactor = 1.2,
                     double minimumZoom = kCanvasMinimumZoom, double maximumZoom = 170.0,
                     double rotationSpeed = 0.005);

  void SetDrawSink(CameraDrawSink* sink) { sink_ = sink; }

  // --- Named views. The target is the map entry itself, so pans, rotations
  // and zooms change the named view shown; entries are never erased.
  void ResetDefaultView();
  CameraView& StoreView(const std::wstring& name, const CameraView& view);
  bool FindView(const std::wstring& name, CameraView& out) const;
  // Starts a transition from the current view to the named one (created with
  // the default zoom when missing).
  void RestoreView(const std::wstring& name);
  void SetTargetView(const CameraView& view);
  const CameraView& GetTargetView() const { return *target_; }
  const CameraView& GetStartView() const { return start_; }
  const CameraView& GetCurrentView() const { return current_; }
  const std::map<std::wstring, CameraView>& GetViews() const { return views_; }
  bool Is3D() const { return current_.is3d; }

  // --- Window and frame.
  // A width or height of 0 or less is ignored: the last size stays.
  void SetViewportSize(int width, int height);
  int GetViewportWidth() const { return width_; }
  int GetViewportHeight() const { return height_; }
  // Moves the current view to the smoothstep blend at t of the transition
  // (the target itself at t = 1) and loads the frame's matrices.
  void BeginFrame(double t, const Point3& sceneMin, const Point3& sceneMax, double pivotDepth);
  void EndFrame();
  // Replaces the model matrix (and its inverse and product) without loading
  // it into the graphics layer.
  void SetModelMatrix(const mat4& model);
  const mat4& GetModelMatrix() const { return model_; }
  const mat4& GetModelInverse() const { return modelInverse_; }
  const mat4& GetProjection() const { return projection_; }
  const mat4& GetCombined() const { return combined_; }

  // --- Conversions (current view).
  double PixelsToWorld(double pixels) const;
  double WorldToPixels(double length) const;
  Point2 WorldToScreen(double x, double y) const;
  // (x, y, depth) in window pixels.
  Point3 ProjectToScreen(const Point3& p) const;
  // The pixel row counts from the bottom as H - 1 - py, one less than in
  // WorldToScreen: a point taken to the screen and back moves one pixel down.
  // (0, 0) while the zoom is at most DBL_EPSILON or the window has no size.
  Point3 ScreenToWorld2D(double px, double py, bool snap = false, double gridStep = 0.0) const;
  // Depth picking: the drawn point under the pixel moved `offset` pixels away
  // from the viewer, or the crossing of the view ray with z = 0 where nothing
  // is drawn. False, output untouched, when that ray is parallel to z = 0.
  bool ScreenToWorld3D(double px, double py, Point3& out, double offset, bool snap = false,
                       double gridStep = 0.0);
  // Each coordinate moves to a neighbouring multiple of step when within
  // 0.3 step of it; a step of 0 or less snaps nothing.
  static void SnapToGrid(double& x, double& y, double step);
  // translation(-p) * R * translation(p), p the box centre at the given depth.
  static mat4 GetRotationAboutPivot(const CameraView& view, const Point3& boxMin,
                                    const Point3& boxMax, double pivotDepth);

  // --- Grid, scale bar, axes.
  // The power of two k that keeps the grid dots of the last DrawGrid at least
  // its spacing apart; 0 when the step, zoom or width is not positive (no
  // grid is drawn then).
  double GetGridFactor() const;
  // Draws the window-centred lattice scaled by the grid factor, which goes to
  // `factor` when one is given and a grid is drawn.
  void DrawGrid(double step, int spacing, double* factor = nullptr);
  // A bracket one visible grid spacing long, 8 pixels in from the lower left
  // corner; its world origin goes to `origin` when one is given.
  void DrawScaleBar(double factor, Point2* origin = nullptr);
  void DrawAxes();
  const std::vector<Point3>& GetGridLattice() const { return lattice_; }

  // --- Zoom.
  void ZoomIn();
  void ZoomOut();
  // Zoom-out keeps the centre; zoom-in keeps the world point under the mouse
  // in its pixel column. Always true.
  bool WheelZoom(int rotation, int delta);
  // Centres the target on the box and zooms so that it fills the window
  // times `margin`, clamped to the zoom limits.
  void FitToBox(const Point3& boxMin, const Point3& boxMax, double margin);

  // --- Motions (mouse and keys).
  void SetMotionMode(int mode);
  int GetMotionMode() const { return motionMode_; }
  bool StartKeyMotion();  // left press
  bool StartMotion();     // right press
  bool OnMouseMove(int px, int py, double offset);
  bool FinishMotion();  // left release
  bool StopMotion();    // right release
  void SetControlDown(bool down);
  void SetShiftDown(bool down);
  // Key codes outside 0..255 are ignored.
  void SetKeyState(int keyCode, bool down);
  bool IsKeyDown(int keyCode) const;

  // The 8 world points (4 segments) of the zoom rectangle being dragged.
  const std::vector<Point2>& GetZoomRectangle() const { return rectangleOutline_; }
  const Point3& GetMousePoint3D() const { return mouse3D_; }
  const Point3& GetMousePoint2D() const { return mouse2D_; }
  bool HasDepthHit() const { return depthHit_; }

 private:
  // Pixels per world unit, or 0 when conversions from pixels are undefined.
  double PixelScale() const;
  Point3 Unproject(double wx, double wy, double depth) const;
  void StartRotation();
  void StartPan();
  void RecordMotionStart();
  void SetModifier(bool& state, bool down);

  std::map<std::wstring, CameraView> views_;
  CameraView* target_ = nullptr;
  CameraView start_;
  CameraView current_;
  double defaultZoom_;
  double zoomFactor_;
  double minimumZoom_;
  double maximumZoom_;
  double rotationSpeed_;
  double latticeStep_ = 0.0;
  int latticeSpacing_ = 0;
  std::vector<Point3> lattice_;
  int width_ = 0;
  int height_ = 0;
  int mouseX_ = 0;
  int mouseY_ = 0;
  Point3 mouse3D_;
  Point3 mouse2D_;
  mat4 model_;
  mat4 modelInverse_;
  mat4 projection_;
  mat4 projectionInverse_;
  mat4 combined_;
  int motionMode_ = kMotionNone;
  bool rectangleStarted_ = false;
  std::vector<std::array<int, 2>> pixelSamples_;
  std::vector<Point3> worldSamples_;
  std::vector<Point2> rectangleOutline_;
  Point3 motionStart_;
  mat4 startRotation_;
  bool controlDown_ = false;
  bool shiftDown_ = false;
  std::array<bool, 256> keys_{};
  bool depthHit_ = false;
  CameraDrawSink* sink_ = nullptr;
};

}  // namespace Ombrelquasite
