// The camera record of one view: what the window shows (centre, zoom,
// rotation, 2-D or 3-D) and how long the animated transition into it takes.
// A plain value; the project file stores it with its saved views.
#pragma once

#include "engine/core/math/mat4.h"
#include "engine/core/math/quat.h"
#include "engine/core/math/vec.h"

namespace Ombrelquasite {

// Length of a transition into a view unless the view carries another, ms.
inline constexpr double kDefaultInterpolationTime = 800.0;

struct CameraView {
  // The world point shown at the middle of the window.
  ci::math::vec3<double> center;
  // A world length L spans L * zoom * viewport width pixels.
  double zoom = 0.0;
  // Orientation of the drawing in 3-D; the identity for a 2-D view.
  ci::math::quat q;
  // The camera rotates the drawing and picks by depth.
  bool is3d = false;
  // Duration of the animated transition into this view, milliseconds.
  double interpolation_time = kDefaultInterpolationTime;

  CameraView() = default;
  // q from the four angles of ci::math::rotation_from_angles.
  CameraView(double x, double y, double z, double zoom, double a1, double a2, double a3, double a4,
             bool is3d);

  void GetRotationMatrix(ci::math::mat4& out) const { q.to_matrix(out); }

  // This view := `from` blended into `to` at s (centre and zoom linearly,
  // rotation along the shorter arc, normalised; 3-D when either is 3-D).
  // interpolation_time is left as it is.
  void Interpolate(const CameraView& from, const CameraView& to, double s);
};

}  // namespace Ombrelquasite
