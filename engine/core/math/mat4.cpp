/*
 * Builds, multiplies, inverts and applies 4x4 matrices for row-vector points. The rotation setters
 * start from the identity and overwrite four elements, and the product of several matrices applies
 * its leftmost factor first. Inversion and point transformation rely on the last column being (0,
 * 0, 0, 1); inversion checks this, point transformation simply ignores that column.
 */
#include "engine/core/math/mat4.h"

#include <cmath>

namespace ci::math {

void mat4::set_identity() {
  // Indices 0, 5, 10 and 15 are the diagonal.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void mat4::set_rotation_x(double angle) {
  set_identity();
  // The positive sine sits in row 1 because points are rows: a quarter turn takes (0, 1, 0) to (0,
  // 0, 1).
  const double c = std::cos(angle), s = std::sin(angle);
  (*this)(1, 1) = c;
  (*this)(1, 2) = s;
  (*this)(2, 1) = -s;
  (*this)(2, 2) = c;
}

void mat4::set_rotation_y(double angle) {
  set_identity();
  const double c = std::cos(angle), s = std::sin(angle);
  (*this)(0, 0) = c;
  (*this)(0, 2) = -s;
  (*this)(2, 0) = s;
  (*this)(2, 2) = c;
}

void mat4::set_rotation_z(double angle) {
  set_identity();
  const double c = std::cos(angle), s = std::sin(angle);
  (*this)(0, 0) = c;
  (*this)(0, 1) = s;
  (*this)(1, 0) = -s;
  (*this)(1, 1) = c;
}

void mat4::set_ortho(double left, double right, double bottom, double top, double near_plane,
                     double far_plane) {
  // Each pair of bounds must differ, or the divisions below have a zero divisor. With left 0 and
  // right 800, x = 0 lands on -1 and x = 800 on 1.
  for (double& v : m) v = 0.0;
  (*this)(0, 0) = 2.0 / (right - left);
  (*this)(1, 1) = 2.0 / (top - bottom);
  (*this)(2, 2) = 2.0 / (near_plane - far_plane);
  (*this)(3, 0) = (left + right) / (left - right);
  (*this)(3, 1) = (bottom + top) / (bottom - top);
  (*this)(3, 2) = (near_plane + far_plane) / (near_plane - far_plane);
  (*this)(3, 3) = 1.0;
}

mat4 mat4::translation(double x, double y, double z) {
  mat4 t;
  t(3, 0) = x;
  t(3, 1) = y;
  t(3, 2) = z;
  return t;
}

mat4 mat4::scale(double sx, double sy, double sz) {
  mat4 t;
  t(0, 0) = sx;
  t(1, 1) = sy;
  t(2, 2) = sz;
  return t;
}

mat4 operator*(const mat4& a, const mat4& b) {
  mat4 out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += a(r, k) * b(k, c);
      out(r, c) = s;
    }
  }
  return out;
}

// The product is complete before the assignment, so b may be this same matrix.
mat4& mat4::operator*=(const mat4& b) {
  *this = *this * b;
  return *this;
}

void mat4::apply_scale(double sx, double sy, double sz) {
  // Row 3 is included, so the translation scales too: an x offset of 5 with sx = 2 becomes 10.
  for (int r = 0; r < 4; ++r) {
    (*this)(r, 0) *= sx;
    (*this)(r, 1) *= sy;
    (*this)(r, 2) *= sz;
  }
}

mat4 mat4::inverse_affine() const {
  const mat4& a = *this;
  mat4 out;
  if (std::fabs(a(3, 3) - 1.0) > 1e-5 || std::fabs(a(0, 3)) > 1e-6 || std::fabs(a(1, 3)) > 1e-5 ||
      std::fabs(a(2, 3)) > 1e-5) {
    return out;
  }
  // The limit is absolute, so small scales count as singular: a uniform 0.001 gives 1e-9 and
  // yields the identity, while 0.01 gives 1e-6 and is inverted.
  const double det = a(0, 0) * (a(1, 1) * a(2, 2) - a(2, 1) * a(1, 2)) -
                     a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
                     a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
  // Also refuses a NaN determinant.
  if (!(std::fabs(det) >= 1e-7)) return out;
  const double inv = 1.0 / det;
  out(0, 0) = (a(1, 1) * a(2, 2) - a(2, 1) * a(1, 2)) * inv;
  out(0, 1) = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) * inv;
  out(0, 2) = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) * inv;
  out(1, 0) = (a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2)) * inv;
  out(1, 1) = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) * inv;
  out(1, 2) = (a(1, 0) * a(0, 2) - a(0, 0) * a(1, 2)) * inv;
  out(2, 0) = (a(1, 0) * a(2, 1) - a(2, 0) * a(1, 1)) * inv;
  out(2, 1) = (a(2, 0) * a(0, 1) - a(0, 0) * a(2, 1)) * inv;
  out(2, 2) = (a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1)) * inv;
  for (int c = 0; c < 3; ++c) {
    // Needs the finished 3x3 inverse, as it sends the negated translation through it. A uniform
    // scale of 2 with x offset 6 gives 0.5 and -3.
    out(3, c) = -(a(3, 0) * out(0, c) + a(3, 1) * out(1, c) + a(3, 2) * out(2, c));
  }
  return out;
}

vec3<double> mat4::transform_point(const vec3<double>& p) const {
  const mat4& a = *this;
  return {p.x * a(0, 0) + p.y * a(1, 0) + p.z * a(2, 0) + a(3, 0),
          p.x * a(0, 1) + p.y * a(1, 1) + p.z * a(2, 1) + a(3, 1),
          p.x * a(0, 2) + p.y * a(1, 2) + p.z * a(2, 2) + a(3, 2)};
}

void mat4::transform_points(vec3<double>* out, const vec3<double>* in, std::size_t count) const {
  // Each result is complete before it is stored, so out may equal in.
  for (std::size_t i = 0; i < count; ++i) out[i] = transform_point(in[i]);
}

bool operator==(const mat4& a, const mat4& b) {
  for (int i = 0; i < 16; ++i) {
    // Exact comparison without tolerance; a matrix holding a NaN is unequal even to itself.
    if (a.m[i] != b.m[i]) return false;
  }
  return true;
}

mat4 rotation_from_angles(double a1, double a2, double a3, double a4) {
  mat4 rz1, rx, ry, rz2;
  rz1.set_rotation_z(a1);
  rx.set_rotation_x(a2);
  ry.set_rotation_y(a3);
  rz2.set_rotation_z(a4);
  // Order matters: with a1 and a2 both a quarter turn, (1, 0, 0) goes to y, then z.
  return rz1 * rx * ry * rz2;
}

}  // namespace ci::math
