// Double-precision 4x4 matrices of the view camera. Points are row vectors
// multiplied on the left, (x, y, z, 1) * M, so element (r, c) sits at index
// 4r + c, the translation lies in row 3 and the array is exactly what
// glLoadMatrixd takes. A * B applies A first, then B.
#pragma once

#include <cstddef>

#include "engine/core/math/vec.h"

namespace ci::math {

struct mat4 {
  double m[16];

  // The identity.
  mat4() { set_identity(); }

  double& operator()(int r, int c) { return m[4 * r + c]; }
  double operator()(int r, int c) const { return m[4 * r + c]; }
  const double* data() const { return m; }

  void set_identity();
  // Rotations by `angle` radians about one axis, the rest identity.
  void set_rotation_x(double angle);
  void set_rotation_y(double angle);
  void set_rotation_z(double angle);
  // The matrix of glOrtho in this layout.
  void set_ortho(double left, double right, double bottom, double top, double near_plane,
                 double far_plane);

  static mat4 translation(double x, double y, double z);
  // diag(sx, sy, sz, 1)
  static mat4 scale(double sx, double sy, double sz);

  // this := this * b
  mat4& operator*=(const mat4& b);
  // this := this * diag(sx, sy, sz, 1)
  void apply_scale(double sx, double sy, double sz);

  // The inverse of an affine matrix; the identity when the matrix is not
  // affine (last column not (0, 0, 0, 1) within small tolerances) or when its
  // 3x3 part is singular (|det| < 1e-7).
  mat4 inverse_affine() const;

  // First three components of (p, 1) * M, without the division by w.
  vec3<double> transform_point(const vec3<double>& p) const;
  void transform_points(vec3<double>* out, const vec3<double>* in, std::size_t count) const;

  friend bool operator==(const mat4& a, const mat4& b);
};

// out = a * b: applies a first.
mat4 operator*(const mat4& a, const mat4& b);

// I * Rz(a1) * Rx(a2) * Ry(a3) * Rz(a4): the four angles of older stored
// camera views.
mat4 rotation_from_angles(double a1, double a2, double a3, double a4);

}  // namespace ci::math
