/*
 * Converts between quaternions and the upper-left 3x3 part of a row-vector matrix, in which row i
 * is the image of axis i. The way back divides by a root that belongs to one component:
 * from_matrix solves from w when the trace is positive and otherwise has try_branch solve from x,
 * y or z. to_matrix does not normalise, so it gives a pure rotation only for a quaternion of
 * length 1.
 */
#include "engine/core/math/quat.h"

#include <cfloat>
#include <cmath>

namespace ci::math {

void quat::to_matrix(mat4& out) const {
  out(0, 0) = 1.0 - 2.0 * (y * y + z * z);
  out(0, 1) = 2.0 * (x * y + w * z);
  out(0, 2) = 2.0 * (x * z - w * y);
  out(1, 0) = 2.0 * (x * y - w * z);
  out(1, 1) = 1.0 - 2.0 * (x * x + z * z);
  out(1, 2) = 2.0 * (y * z + w * x);
  out(2, 0) = 2.0 * (x * z + w * y);
  out(2, 1) = 2.0 * (y * z - w * x);
  out(2, 2) = 1.0 - 2.0 * (x * x + y * y);
}

namespace {

enum Branch { kX, kY, kZ };

// One of the three branches for a trace that is not positive; false when
// its root is too small to divide by.
bool try_branch(Branch b, const mat4& m, quat& q) {
  constexpr double kMinRoot = 1000.0 * DBL_EPSILON;
  double r;
  switch (b) {
    case kX:
      // For a rotation the root is 2|x|, so r / 2 is x up to sign, and a term such as m(1, 0) +
      // m(0, 1) = 4xy divided by 2r = 4x gives y. The other two cases permute the axes.
      r = std::sqrt(m(0, 0) - m(1, 1) - m(2, 2) + 1.0);
      // Negated so that a NaN root, from NaN entries or a negative sum, is refused too; q is
      // assigned only after this test.
      if (!(r > kMinRoot)) return false;
      q = {(m(1, 2) - m(2, 1)) / (2 * r), r / 2, (m(1, 0) + m(0, 1)) / (2 * r),
           (m(2, 0) + m(0, 2)) / (2 * r)};
      return true;
    case kY:
      r = std::sqrt(m(1, 1) - m(2, 2) - m(0, 0) + 1.0);
      if (!(r > kMinRoot)) return false;
      q = {(m(2, 0) - m(0, 2)) / (2 * r), (m(1, 0) + m(0, 1)) / (2 * r), r / 2,
           (m(2, 1) + m(1, 2)) / (2 * r)};
      return true;
    case kZ:
      r = std::sqrt(m(2, 2) - m(0, 0) - m(1, 1) + 1.0);
      if (!(r > kMinRoot)) return false;
      q = {(m(0, 1) - m(1, 0)) / (2 * r), (m(2, 0) + m(0, 2)) / (2 * r),
           (m(2, 1) + m(1, 2)) / (2 * r), r / 2};
      return true;
  }
  return false;
}

}  // namespace

bool quat::from_matrix(const mat4& m) {
  const double trace = m(0, 0) + m(1, 1) + m(2, 2);
  if (trace > 0.0) {
    const double r = std::sqrt(trace + 1.0);
    *this = {r / 2, (m(1, 2) - m(2, 1)) / (2 * r), (m(2, 0) - m(0, 2)) / (2 * r),
             (m(0, 1) - m(1, 0)) / (2 * r)};
    return true;
  }
  // The largest diagonal element first; the others in a fixed order after it.
  static constexpr Branch kOrder[3][3] = {{kX, kZ, kY}, {kY, kZ, kX}, {kZ, kX, kY}};
  int first;
  // A half turn about z has the diagonal -1, -1, 1: kZ goes first, its root is sqrt(4) = 2 and z
  // becomes 1.
  if (m(0, 0) > m(1, 1) && m(0, 0) >= m(2, 2)) {
    first = kX;
  } else if (m(1, 1) >= m(0, 0) && m(1, 1) >= m(2, 2)) {
    first = kY;
  } else {
    first = kZ;
  }
  for (Branch b : kOrder[first]) {
    if (try_branch(b, m, *this)) return true;
  }
  return false;
}

double quat::normalize() {
  const double len = std::sqrt(dot(*this));
  if (!(std::fabs(len) >= 10.0 * DBL_EPSILON)) return 0.0;
  w /= len;
  x /= len;
  y /= len;
  z /= len;
  return len;
}

quat quat::lerp_shortest(const quat& a, const quat& b, double t) {
  // When b is negated, t = 1 gives -b, which is the same rotation.
  const quat e = a.dot(b) >= 0.0 ? b : quat(-b.w, -b.x, -b.y, -b.z);
  return {a.w + (e.w - a.w) * t, a.x + (e.x - a.x) * t, a.y + (e.y - a.y) * t,
          a.z + (e.z - a.z) * t};
}

}  // namespace ci::math
