/*
 * Turns mouse, wheel and key input into a target view, and views into the matrices that draw and
 * pick the canvas. Zooming, fitting and dragging edit the view target_ points at, an entry of
 * views_; BeginFrame then moves current_ from start_ towards it and rebuilds the model matrix.
 * Conversions between pixels and world read current_, so they follow the shown view and not the
 * target. Matrices act on row vectors: in a product the left factor applies first. The viewport
 * size has to be set before pixel conversions mean anything. Without a sink_ nothing is drawn and
 * no depth is read.
 */
#include "app/canvas/view_camera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/core/math/quat.h"
#include "engine/core/math/scalar.h"

namespace Ombrelquasite {
namespace {

using ci::math::mat4;
using Point3 = Camera2DGUIManager::Point3;
using Point2 = Camera2DGUIManager::Point2;

constexpr double kEps = DBL_EPSILON;
// 2 pi in single precision, the period of the rotation angles.
constexpr double kTwoPi = static_cast<double>(6.2831854820251465f);
// Depth of the scale bar and the axes, just in front of the drawing.
constexpr double kOverlayDepth = -0.0001;

CameraView default_view(double zoom) { return CameraView(0, 0, 0, zoom, 0, 0, 0, 0, false); }

mat4 rotation_of(const CameraView& view) {
  mat4 r;
  view.GetRotationMatrix(r);
  return r;
}

}  // namespace

Camera2DGUIManager::Camera2DGUIManager(double defaultZoom, double zoomFactor, double minimumZoom,
                                       double maximumZoom, double rotationSpeed)
    : defaultZoom_(defaultZoom),
      zoomFactor_(zoomFactor),
      minimumZoom_(minimumZoom),
      maximumZoom_(maximumZoom),
      rotationSpeed_(rotationSpeed) {
  // Gives target_ a view from the start: the zoom, fit and motion methods dereference it without a
  // check.
  ResetDefaultView();
}

// --- Named views -----------------------------------------------------------

void Camera2DGUIManager::ResetDefaultView() {
  target_ = &StoreView(L"default", default_view(defaultZoom_));
}

CameraView& Camera2DGUIManager::StoreView(const std::wstring& name, const CameraView& view) {
  // An existing entry is overwritten in place, so storing under the name of the present target
  // changes the target too.
  CameraView& entry = views_[name];
  entry = view;
  return entry;
}

bool Camera2DGUIManager::FindView(const std::wstring& name, CameraView& out) const {
  auto it = views_.find(name);
  if (it == views_.end()) return false;
  out = it->second;
  return true;
}

void Camera2DGUIManager::RestoreView(const std::wstring& name) {
  // The animation starts from what is shown now, even in the middle of an earlier one. An unknown
  // name gets a default view, so target_ never becomes null here.
  start_ = current_;
  auto it = views_.find(name);
  if (it == views_.end()) it = views_.emplace(name, default_view(defaultZoom_)).first;
  // Points at the stored entry and not at a copy: later zooms and drags are kept in the named
  // view.
  target_ = &it->second;
}

void Camera2DGUIManager::SetTargetView(const CameraView& view) {
  if (target_) *target_ = view;
}

// --- Window and frame --------------------------------------------------------

void Camera2DGUIManager::SetViewportSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  const double aspect = static_cast<double>(height) / static_cast<double>(width);
  // The window is one unit wide whatever its size, and the height follows the aspect: 800 x 600
  // gives y from -0.375 to 0.375. A zoom is therefore the fraction of the window width that one
  // world unit takes.
  projection_.set_ortho(-0.5, 0.5, -0.5 * aspect, 0.5 * aspect, -10.0, 10.0);
  projectionInverse_ = projection_.inverse_affine();
  // Makes the next DrawGrid with a nonzero step rebuild its lattice, whose rows and columns depend
  // on the window size. Until then DrawScaleBar has a length of 0 and draws nothing.
  latticeStep_ = 0.0;
}

void Camera2DGUIManager::BeginFrame(double t, const Point3& sceneMin, const Point3& sceneMax,
                                    double pivotDepth) {
  // At exactly 1 the target is copied, so the end of an animation carries no interpolation
  // rounding.
  if (t != 1.0) {
    current_.Interpolate(start_, *target_, ci::math::smoothstep(t));
  } else {
    current_ = *target_;
  }
  mat4 model;
  if (current_.is3d) model = GetRotationAboutPivot(current_, sceneMin, sceneMax, pivotDepth);
  // The rotation comes first, then the centre moves to the origin, then the zoom scales about it.
  // The centre is thus a point of the rotated drawing, which is how FitToBox computes it for a 3D
  // view.
  model *= mat4::translation(-current_.center.x, -current_.center.y, 0.0);
  model.apply_scale(current_.zoom, current_.zoom, 1.0);
  SetModelMatrix(model);
  if (sink_) sink_->BeginFrame(projection_, model_);
}

void Camera2DGUIManager::EndFrame() {
  if (sink_) sink_->EndFrame();
}

void Camera2DGUIManager::SetModelMatrix(const mat4& model) {
  model_ = model;
  modelInverse_ = model_.inverse_affine();
  // SetViewportSize replaces projection_ without touching combined_, so ProjectToScreen sees a new
  // projection from the next call of this method on.
  combined_ = model_ * projection_;
}

// --- Conversions -------------------------------------------------------------

double Camera2DGUIManager::PixelScale() const {
  // Pixels per world unit: 800 pixels at zoom 0.01 give 8. The negated test also turns a NaN zoom
  // into 0, which callers take as "no conversion possible" instead of dividing by it.
  if (width_ <= 0 || !(current_.zoom > kEps)) return 0.0;
  return width_ * current_.zoom;
}

double Camera2DGUIManager::PixelsToWorld(double pixels) const {
  const double s = PixelScale();
  return s > 0.0 ? pixels / s : 0.0;
}

double Camera2DGUIManager::WorldToPixels(double length) const {
  return width_ * current_.zoom * length;
}

Point2 Camera2DGUIManager::WorldToScreen(double x, double y) const {
  const double s = width_ * current_.zoom;
  // World y grows up and window y down, hence the opposite signs. With 800 x 600, zoom 0.01 and
  // centre (0, 0), the point (10, 10) lands at (480, 220).
  return {s * (x - current_.center.x) + width_ / 2.0,
          height_ / 2.0 - s * (y - current_.center.y)};
}

Point3 Camera2DGUIManager::ProjectToScreen(const Point3& p) const {
  const mat4& c = combined_;
  double v[4];
  // Row vector times matrix, so the translation is read from row 3. The z returned stays in
  // normalised device coordinates.
  for (int j = 0; j < 4; ++j) v[j] = p.x * c(0, j) + p.y * c(1, j) + p.z * c(2, j) + c(3, j);
  const double x = v[0] / v[3], y = v[1] / v[3], z = v[2] / v[3];
  return {(x / 2 + 0.5) * width_, height_ - height_ * (y / 2 + 0.5), z};
}

Point3 Camera2DGUIManager::ScreenToWorld2D(double px, double py, bool snap,
                                           double gridStep) const {
  Point3 out;
  const double s = PixelScale();
  if (s > 0.0) {
    out.x = (px - width_ / 2.0) / s + current_.center.x;
    out.y = (height_ - 1 - py - height_ / 2.0) / s + current_.center.y;
  }
  if (snap) SnapToGrid(out.x, out.y, gridStep);
  return out;
}

Point3 Camera2DGUIManager::Unproject(double wx, double wy, double depth) const {
  // Window -> normalised device coordinates -> eye -> world; both matrices
  // are affine, so no division by w is needed.
  const Point3 ndc{2.0 * wx / width_ - 1.0, 2.0 * wy / height_ - 1.0, 2.0 * depth - 1.0};
  return modelInverse_.transform_point(projectionInverse_.transform_point(ndc));
}

bool Camera2DGUIManager::ScreenToWorld3D(double px, double py, Point3& out, double offset,
                                         bool snap, double gridStep) {
  if (width_ <= 0 || height_ <= 0) return false;
  const double wy = height_ - 1 - py;
  float block[4] = {1.f, 1.f, 1.f, 1.f};
  // Window y was flipped above because the depth buffer counts rows from the bottom. A failed read
  // is reset to 1 throughout, since the sink may have written part of the block.
  if (sink_ && !sink_->ReadDepth(static_cast<int>(px), static_cast<int>(wy), block)) {
    std::fill(block, block + 4, 1.f);
  }
  double d = 1.0;
  // The nearest of the four depths wins, so an edge or thin line that covers just one of them is
  // still picked. A depth of 1 means nothing was drawn there.
  for (float v : block) {
    if (v < 1.f && v < d) d = v;
  }
  Point3 p;
  if (d < 1.0) {
    p = Unproject(px, wy, d);
    // Away from the viewer along the eye's +z axis, in world units.
    const double s = PixelScale();
    const double shift = s > 0.0 ? offset / s : 0.0;
    // Row 2 of the inverse is the image of the eye's z axis. The zoom scales x and y alone, so
    // this vector keeps unit length and shift is a true world distance.
    const Point3 v{modelInverse_(2, 0), modelInverse_(2, 1), modelInverse_(2, 2)};
    p = p - v * shift;
  } else {
    // With nothing under the mouse, the line of sight is cut with the plane z = 0: end depths of z
    // = 10 and z = -10 give u = 0.5. A plane seen edge on has no such point; the negated test
    // refuses that case and NaN, and out stays untouched.
    const Point3 p0 = Unproject(px, wy, 0.0);
    const Point3 p1 = Unproject(px, wy, 1.0);
    if (!(std::fabs(p1.z - p0.z) >= kEps)) return false;
    const double u = -p0.z / (p1.z - p0.z);
    p = p0 + (p1 - p0) * u;
  }
  if (snap) SnapToGrid(p.x, p.y, gridStep);
  out = p;
  return true;
}

void Camera2DGUIManager::SnapToGrid(double& x, double& y, double step) {
  if (!(step > 0.0)) return;
  for (double* v : {&x, &y}) {
    // Snaps within 0.3 of a step on either side of a grid line and leaves the middle 0.4 free.
    // With step 10, 12 and 8 become 10 while 15 stays. floor keeps this right below zero: -2 has k
    // = -1 and snaps to 0.
    const double k = std::floor(*v / step);
    if (std::fabs(*v - k * step) < 0.3 * step) {
      *v = k * step;
    } else if (std::fabs(*v - (k + 1) * step) < 0.3 * step) {
      *v = (k + 1) * step;
    }
  }
}

mat4 Camera2DGUIManager::GetRotationAboutPivot(const CameraView& view, const Point3& boxMin,
                                               const Point3& boxMax, double pivotDepth) {
  const Point3 p{(boxMin.x + boxMax.x) / 2, (boxMin.y + boxMax.y) / 2, pivotDepth};
  // Moves the pivot to the origin, rotates, and moves it back, so the pivot itself stays where it
  // was.
  return mat4::translation(-p.x, -p.y, -p.z) * rotation_of(view) *
         mat4::translation(p.x, p.y, p.z);
}

// --- Grid, scale bar, axes ---------------------------------------------------

double Camera2DGUIManager::GetGridFactor() const {
  // Pixels between lattice points at factor 1. For example 800 pixels, step 1 and zoom 0.01 give
  // 8; with a spacing of 50 the doubling goes 16, 32, 64 and returns 8.
  const double unit = width_ * (latticeStep_ * current_.zoom);
  // Doubling a product of 0 or less never reaches the spacing.
  if (!(unit > 0.0)) return 0.0;
  double k = 1.0;
  while (unit * k < latticeSpacing_) k *= 2.0;
  // A product too small to reach the spacing before overflowing draws no grid.
  return std::isfinite(unit * k) ? k : 0.0;
}

void Camera2DGUIManager::DrawGrid(double step, int spacing, double* factor) {
  // The lattice is rebuilt just when its step or spacing changes; pan and zoom are left to the
  // matrix below. Both fields must be set before GetGridFactor, which reads them.
  if (step != latticeStep_ || spacing != latticeSpacing_) {
    latticeStep_ = step;
    latticeSpacing_ = spacing;
    lattice_.clear();
    if (spacing > 0 && width_ > 0 && height_ > 0) {
      int rows = (height_ + spacing - 1) / spacing;
      int columns = (width_ + spacing - 1) / spacing;
      // Odd counts put one point exactly at the lattice's origin: 600 pixels at spacing 50 give 12
      // rows, raised to 13, with i - 6 running from -6 to 6.
      if (rows % 2 == 0) ++rows;
      if (columns % 2 == 0) ++columns;
      lattice_.reserve(static_cast<std::size_t>(rows) * columns);
      for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
          lattice_.push_back({(j - (columns - 1) / 2) * step, (i - (rows - 1) / 2) * step, -1.0});
        }
      }
    }
  }
  const double k = GetGridFactor();
  if (!(k > 0.0) || lattice_.empty()) return;
  // Left unwritten when no grid can be drawn, so the caller's value stands in that case.
  if (factor) *factor = k;
  if (!sink_) return;
  // Shifts the lattice by the remainder alone, so it stays around the window while its points keep
  // to world multiples of k * step. With step 1, k = 8 and centre 20, 20 / 8 = 2.5 leaves 0.5, and
  // the middle point falls 4 units back, at 16.
  mat4 model = mat4::translation(-std::fmod(current_.center.x / k, step),
                                 -std::fmod(current_.center.y / k, step), 0.0);
  model.apply_scale(k * current_.zoom, k * current_.zoom, 1.0);
  sink_->DrawPoints(model, lattice_.data(), lattice_.size());
}

void Camera2DGUIManager::DrawScaleBar(double factor, Point2* origin) {
  const double s = PixelScale();
  const double unit = s > 0.0 ? 1.0 / s : 0.0;
  const Point3 corner = ScreenToWorld2D(0.0, height_);
  const Point2 o{corner.x + 8 * unit, corner.y + 8 * unit};
  // Handed out before the early return, so a caller can place a label even when no bar is drawn.
  if (origin) *origin = o;
  // One grid interval as DrawGrid last set it up; pass the factor that DrawGrid reported to make
  // the bar match the grid.
  const double length = latticeStep_ * factor;
  if (!sink_ || !(length > 0.0)) return;
  const Point3 bar[4] = {{o.x, o.y, kOverlayDepth},
                         {o.x, o.y + 2 * unit, kOverlayDepth},
                         {o.x + length, o.y + 2 * unit, kOverlayDepth},
                         {o.x + length, o.y, kOverlayDepth}};
  sink_->DrawLineStrip(bar, 4);
}

void Camera2DGUIManager::DrawAxes() {
  const Point3 topLeft = ScreenToWorld2D(0.0, 0.0);
  const Point3 bottomRight = ScreenToWorld2D(width_, height_);
  if (!sink_) return;
  const Point3 axes[4] = {{topLeft.x, 0.0, kOverlayDepth},
                          {bottomRight.x, 0.0, kOverlayDepth},
                          {0.0, topLeft.y, kOverlayDepth},
                          {0.0, bottomRight.y, kOverlayDepth}};
  sink_->DrawLines(axes, 4);
}

// --- Zoom ----------------------------------------------------------------------

void Camera2DGUIManager::ZoomIn() {
  target_->zoom = std::min(target_->zoom * zoomFactor_, maximumZoom_);
}

void Camera2DGUIManager::ZoomOut() {
  target_->zoom = std::max(target_->zoom / zoomFactor_, minimumZoom_);
}

bool Camera2DGUIManager::WheelZoom(int rotation, int delta) {
  // The toolkit's delta is one notch (120); without one there is no step.
  if (delta <= 0) return true;
  const double n = std::abs(static_cast<double>(rotation)) / delta;
  // Grows linearly with the notches: a zoom factor of 1.2 and two notches give 1.4, not 1.44.
  // Fractions of a notch from fine wheels work the same way.
  const double f = n * (zoomFactor_ - 1.0) + 1.0;
  if (rotation <= 0) {
    target_->zoom = std::max(target_->zoom / f, minimumZoom_);
    return true;
  }
  const Point3 a = mouse2D_;
  const Point2 p = WorldToScreen(a.x, a.y);
  target_->zoom = std::min(target_->zoom * f, maximumZoom_);
  // ScreenToWorld2D converts with current_, so the new zoom must be there before the mouse pixel
  // is converted again. In x, with 800 pixels and centre 0, world 10 sits at pixel 480 at zoom
  // 0.01; at 0.02 that pixel reads 5, so the centre moves by 5 and 10 is back under it.
  current_ = *target_;
  const Point3 b = ScreenToWorld2D(p.x, p.y);
  target_->center.x += a.x - b.x;
  target_->center.y += a.y - b.y;
  return true;
}

void Camera2DGUIManager::FitToBox(const Point3& boxMin, const Point3& boxMax, double margin) {
  CameraView& t = *target_;
  double dx, dy;
  if (t.is3d) {
    const double depth = (boxMin.z + boxMax.z) / 2;
    const mat4 m = GetRotationAboutPivot(t, boxMin, boxMax, depth);
    t.center = m.transform_point({(boxMin.x + boxMax.x) / 2, (boxMin.y + boxMax.y) / 2, depth});
    double lo[2] = {DBL_MAX, DBL_MAX}, hi[2] = {-DBL_MAX, -DBL_MAX};
    // The bits of i choose the corner: 5 is binary 101, so maximum x, minimum y, maximum z. All
    // eight are needed because any of them may be outermost after the rotation.
    for (int i = 0; i < 8; ++i) {
      const Point3 c = m.transform_point({(i & 1) ? boxMax.x : boxMin.x,
                                          (i & 2) ? boxMax.y : boxMin.y,
                                          (i & 4) ? boxMax.z : boxMin.z});
      lo[0] = std::min(lo[0], c.x);
      hi[0] = std::max(hi[0], c.x);
      lo[1] = std::min(lo[1], c.y);
      hi[1] = std::max(hi[1], c.y);
    }
    dx = hi[0] - lo[0];
    dy = hi[1] - lo[1];
  } else {
    t.center = {(boxMin.x + boxMax.x) / 2, (boxMin.y + boxMax.y) / 2, (boxMin.z + boxMax.z) / 2};
    // A box from +infinity to -infinity gives NaN here; its extents are then negative, and the
    // default zoom is taken below.
    if (std::isnan(t.center.x) || std::isnan(t.center.y)) t.center = {0.0, 0.0, 0.0};
    dx = boxMax.x - boxMin.x;
    dy = boxMax.y - boxMin.y;
  }
  double zoom;
  if (dx < kEps && dy < kEps) {
    zoom = defaultZoom_;
  } else {
    // (W/2)/(W dx/2) and (H/2)/(W dy/2); a window not yet sized counts as square.
    const double aspect =
        (width_ > 0 && height_ > 0) ? static_cast<double>(height_) / width_ : 1.0;
    // The smaller zoom fits both directions. In an 800 x 600 window a 100 x 50 box gives 1 / 100 =
    // 0.01 and 0.75 / 50 = 0.015, so 0.01 is used. A flat direction gets the largest double and
    // leaves the choice to the other.
    const double zx = dx > kEps ? 1.0 / dx : std::numeric_limits<double>::max();
    const double zy = dy > kEps ? aspect / dy : std::numeric_limits<double>::max();
    zoom = zx > zy ? zy : zx;
  }
  t.zoom = std::max(std::min(zoom * margin, maximumZoom_), minimumZoom_);
}

// --- Motions -------------------------------------------------------------------

void Camera2DGUIManager::SetMotionMode(int mode) {
  // Samples of an earlier motion are dropped with every change of mode, so RecordMotionStart has
  // to come after this call, not before.
  motionMode_ = mode;
  rectangleStarted_ = false;
  pixelSamples_.clear();
  worldSamples_.clear();
  rectangleOutline_.clear();
}

void Camera2DGUIManager::StartRotation() {
  SetMotionMode(kMotionRotate);
  // Drag angles count from zero because startRotation_ already holds the orientation the drag
  // began with.
  motionStart_ = {0.0, 0.0, 0.0};
  startRotation_ = rotation_of(*target_);
}

void Camera2DGUIManager::StartPan() {
  SetMotionMode(kMotionPan);
  motionStart_ = {target_->center.x, target_->center.y, 0.0};
}

void Camera2DGUIManager::RecordMotionStart() {
  pixelSamples_.assign(1, {mouseX_, mouseY_});
  worldSamples_.assign(1, mouse2D_);
}

bool Camera2DGUIManager::StartKeyMotion() {
  // In rectangle mode a key press sets the first corner at the mouse; the mode itself must have
  // been chosen earlier through SetMotionMode.
  if (motionMode_ == kMotionZoomRectangle && !rectangleStarted_) {
    pixelSamples_.clear();
    worldSamples_.assign(1, mouse2D_);
    rectangleOutline_.clear();
    rectangleStarted_ = true;
    return true;
  }
  if (motionMode_ != kMotionNone) return false;
  if (current_.is3d && (keys_[kKeyQ] || keys_[kKeyA])) {
    StartRotation();
  } else if (keys_[kKeyW]) {
    StartPan();
  } else {
    return false;
  }
  RecordMotionStart();
  return true;
}

bool Camera2DGUIManager::StartMotion() {
  if (motionMode_ != kMotionNone) return false;
  if ((controlDown_ || shiftDown_) && current_.is3d) {
    StartRotation();
  } else {
    StartPan();
  }
  RecordMotionStart();
  return true;
}

bool Camera2DGUIManager::OnMouseMove(int px, int py, double offset) {
  mouseX_ = px;
  mouseY_ = py;
  mouse2D_ = ScreenToWorld2D(px, py);
  depthHit_ = ScreenToWorld3D(px, py, mouse3D_, offset);
  // mouse3D_ thus holds a usable point in flat views and when the 3D lookup fails.
  if (!current_.is3d || !depthHit_) mouse3D_ = mouse2D_;

  if (motionMode_ == kMotionPan && !pixelSamples_.empty()) {
    // The drag is measured in pixels from its start and added to the centre saved then, so
    // rounding does not build up and the moving view does not feed back. At 8 pixels per unit, 80
    // pixels to the right move the centre 10 units left.
    const auto& p0 = pixelSamples_[0];
    const double s = PixelScale();
    if (s > 0.0) {
      target_->center.x = (p0[0] - px) / s + motionStart_.x;
      target_->center.y = motionStart_.y - (p0[1] - py) / s;
    }
    return true;
  }
  if (motionMode_ == kMotionRotate && !pixelSamples_.empty()) {
    const auto& p0 = pixelSamples_[0];
    const double a1 = std::fmod((px - p0[0]) * rotationSpeed_ + motionStart_.x, kTwoPi);
    const double a2 = std::fmod((py - p0[1]) * rotationSpeed_ + motionStart_.y, kTwoPi);
    mat4 r1, rx;
    rx.set_rotation_x(a2);
    mat4 m;
    if (shiftDown_ || keys_[kKeyA]) {
      // Free rotation about the screen's vertical and horizontal axes.
      r1.set_rotation_y(a1);
      m = startRotation_ * r1 * rx;
    } else {
      // Turntable: spin about the drawing's own z axis, tilt about the
      // screen's horizontal axis.
      r1.set_rotation_z(a1);
      m = r1 * startRotation_ * rx;
    }
    target_->q.from_matrix(m);
    return true;
  }
  if (motionMode_ == kMotionZoomRectangle && rectangleStarted_ && !worldSamples_.empty()) {
    const Point3& a = worldSamples_[0];
    const Point3& b = mouse2D_;
    // Four sides as pairs of end points, so inner corners appear twice.
    rectangleOutline_ = {{a.x, a.y}, {b.x, a.y}, {b.x, a.y}, {b.x, b.y},
                         {b.x, b.y}, {a.x, b.y}, {a.x, b.y}, {a.x, a.y}};
    return true;
  }
  return false;
}

bool Camera2DGUIManager::FinishMotion() {
  if (motionMode_ == kMotionPan || motionMode_ == kMotionRotate) {
    SetMotionMode(kMotionNone);
    return true;
  }
  if (motionMode_ == kMotionZoomRectangle && rectangleStarted_) {
    const Point3 a = worldSamples_.empty() ? mouse2D_ : worldSamples_[0];
    const Point3& b = mouse2D_;
    const Point3 lo{std::min(a.x, b.x), std::min(a.y, b.y), 0.0};
    const Point3 hi{std::max(a.x, b.x), std::max(a.y, b.y), 0.0};
    // A click without a drag spans no area and leaves the view as it is. The mode stays on
    // afterwards, so another rectangle can follow.
    if (std::hypot(hi.x - lo.x, hi.y - lo.y) > 1000.0 * kEps) FitToBox(lo, hi, kFitMargin);
    rectangleStarted_ = false;
    worldSamples_.clear();
    rectangleOutline_.clear();
    return true;
  }
  return false;
}

bool Camera2DGUIManager::StopMotion() {
  if (motionMode_ != kMotionPan && motionMode_ != kMotionRotate) return false;
  SetMotionMode(kMotionNone);
  return true;
}

void Camera2DGUIManager::SetModifier(bool& state, bool down) {
  // Repeated events for a key already held must not restart the drag, which would reset its start
  // point.
  if (state == down) return;
  state = down;
  // A pan may become a rotation and back, from the present mouse position.
  if (current_.is3d && (motionMode_ == kMotionPan || motionMode_ == kMotionRotate)) {
    // StartMotion refuses to run while a motion is active, so the mode is cleared first.
    SetMotionMode(kMotionNone);
    StartMotion();
  }
}

void Camera2DGUIManager::SetControlDown(bool down) { SetModifier(controlDown_, down); }

void Camera2DGUIManager::SetShiftDown(bool down) { SetModifier(shiftDown_, down); }

void Camera2DGUIManager::SetKeyState(int keyCode, bool down) {
  if (keyCode < 0 || keyCode >= static_cast<int>(keys_.size())) return;
  if (keys_[keyCode] == down) return;
  keys_[keyCode] = down;
  if ((keyCode == kKeyQ || keyCode == kKeyA) && current_.is3d &&
      (motionMode_ == kMotionPan || motionMode_ == kMotionRotate)) {
    SetMotionMode(kMotionNone);
    // Chooses again from the keys still held: with Q and A up but W down the rotation becomes a
    // pan, and with none of them held the motion ends.
    StartKeyMotion();
  }
}

bool Camera2DGUIManager::IsKeyDown(int keyCode) const {
  return keyCode >= 0 && keyCode < static_cast<int>(keys_.size()) && keys_[keyCode];
}

}  // namespace Ombrelquasite
