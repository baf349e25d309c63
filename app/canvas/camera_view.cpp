/*
 * Builds a view from four angles and blends two views field by field.
 */
#include "app/canvas/camera_view.h"

namespace Ombrelquasite {

CameraView::CameraView(double x, double y, double z, double zoom_, double a1, double a2, double a3,
                       double a4, bool is3d_)
    : center(x, y, z), zoom(zoom_), is3d(is3d_) {
  q.from_matrix(ci::math::rotation_from_angles(a1, a2, a3, a4));
}

void CameraView::Interpolate(const CameraView& from, const CameraView& to, double s) {
  const double r = 1.0 - s;
  // Each field is written only after its last read, so this view may itself be `from` or `to` in
  // the blend.
  center = {r * from.center.x + s * to.center.x, r * from.center.y + s * to.center.y,
            r * from.center.z + s * to.center.z};
  zoom = r * from.zoom + s * to.zoom;
  q = ci::math::quat::lerp_shortest(from.q, to.q, s);
  q.normalize();
  is3d = from.is3d || to.is3d;
}

}  // namespace Ombrelquasite
