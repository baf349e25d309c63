// Rotation quaternions (w, x, y, z; w is the scalar part) of the view camera,
// converted to and from the rotation part of a mat4.
#pragma once

#include "engine/core/math/mat4.h"

namespace ci::math {

struct quat {
  double w = 1.0, x = 0.0, y = 0.0, z = 0.0;

  constexpr quat() = default;
  constexpr quat(double w_, double x_, double y_, double z_) : w(w_), x(x_), y(y_), z(z_) {}

  // Writes the rotation into the upper-left 3x3 part of `out` only; the
  // caller supplies the rest (normally an identity).
  void to_matrix(mat4& out) const;
  // Takes the rotation of the upper-left 3x3 part of `m`. Leaves this
  // quaternion unchanged and answers false when no root of the four
  // branches exceeds 1000 DBL_EPSILON (a matrix that is no rotation).
  bool from_matrix(const mat4& m);
  // Divides by the length and answers the former length; a length below
  // 10 DBL_EPSILON leaves the quaternion unchanged and answers 0.
  double normalize();

  double dot(const quat& o) const { return w * o.w + x * o.x + y * o.y + z * o.z; }

  // a + (b - a) t along the shorter arc (b negated when a . b < 0); not
  // normalised.
  static quat lerp_shortest(const quat& a, const quat& b, double t);

  friend constexpr bool operator==(const quat& a, const quat& b) {
    return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
  }
};

}  // namespace ci::math
