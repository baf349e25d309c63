// The camera's matrix and quaternion maths: layout (row vectors, A*B applies A
// first), the rotation builders, the affine inverse and its refusals, the
// quaternion round trip through every branch, and the small scalar helpers.
#include "engine/core/math/mat4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/math/quat.h"
#include "engine/core/math/scalar.h"
#include "engine/core/math/vec.h"

using ci::math::mat4;
using ci::math::quat;
using ci::math::vec3;

namespace {

void expect_point(const vec3<double>& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-12);
  EXPECT_NEAR(p.y, y, 1e-12);
  EXPECT_NEAR(p.z, z, 1e-12);
}

mat4 rotation_of(const quat& q) {
  mat4 m;
  q.to_matrix(m);
  return m;
}

}  // namespace

// Guards the layout: translation in row 3, points as row vectors, and the
// product applying its left factor first.
TEST(Mat4, RowVectorLayoutAndProductOrder) {
  const mat4 t = mat4::translation(1, 2, 3);
  EXPECT_EQ(t.m[12], 1);
  EXPECT_EQ(t.m[13], 2);
  EXPECT_EQ(t.m[14], 3);
  mat4 s = mat4::scale(2, 2, 2);
  // Translate then scale: (0,0,0) -> (1,2,3) -> (2,4,6).
  expect_point((t * s).transform_point({0, 0, 0}), 2, 4, 6);
  // Scale then translate: (0,0,0) stays, then moves by (1,2,3).
  expect_point((s * t).transform_point({0, 0, 0}), 1, 2, 3);
  mat4 a = t;
  a.apply_scale(2, 2, 2);
  EXPECT_EQ(a, t * s);
  mat4 b = t;
  b *= s;
  EXPECT_EQ(b, t * s);
  vec3<double> in[2] = {{1, 0, 0}, {0, 1, 0}}, out[2];
  (t * s).transform_points(out, in, 2);
  expect_point(out[0], 4, 4, 6);
  expect_point(out[1], 2, 6, 6);
}

// The rotation builders and rotation_from_angles: a quarter turn about z
// takes x to y; all angles 0 give the identity.
TEST(Mat4, RotationsFromAngles) {
  const double h = std::numbers::pi / 2;
  expect_point(ci::math::rotation_from_angles(h, 0, 0, 0).transform_point({1, 0, 0}), 0, 1, 0);
  EXPECT_EQ(ci::math::rotation_from_angles(0, 0, 0, 0), mat4());
  mat4 r;
  r.set_rotation_x(h);
  expect_point(r.transform_point({0, 1, 0}), 0, 0, 1);
  r.set_rotation_y(h);
  expect_point(r.transform_point({0, 0, 1}), 1, 0, 0);
  // The order: Rz(a1) first, then Rx(a2): x -> y -> z.
  expect_point(ci::math::rotation_from_angles(h, h, 0, 0).transform_point({1, 0, 0}), 0, 0, 1);
  // Ry(a3) then Rz(a4) come last.
  expect_point(ci::math::rotation_from_angles(0, 0, h, h).transform_point({0, 0, 1}), 0, 1, 0);
}

// set_ortho is glOrtho's matrix: the box corners go to -1 and 1.
TEST(Mat4, OrthoMapsTheBoxToTheUnitCube) {
  mat4 o;
  o.set_ortho(-0.5, 0.5, -0.375, 0.375, -10, 10);
  expect_point(o.transform_point({-0.5, -0.375, -10}), -1, -1, 1);
  expect_point(o.transform_point({0.5, 0.375, 10}), 1, 1, -1);
  EXPECT_EQ(o(0, 3), 0);
  EXPECT_EQ(o(3, 3), 1);
}

// The affine inverse undoes rotation, scale and translation, and answers the
// identity for what it cannot invert.
TEST(Mat4, InverseAffine) {
  const mat4 t = mat4::translation(1, 2, 3);
  EXPECT_EQ(t.inverse_affine(), mat4::translation(-1, -2, -3));

  mat4 m = ci::math::rotation_from_angles(0.3, -1.1, 0.7, 2.0) * mat4::scale(2, 3, 0.5) *
           mat4::translation(4, -5, 6);
  const mat4 id = m * m.inverse_affine();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], mat4().m[i], 1e-12) << i;

  struct Case {
    const char* what;
    int index;
    double value;
  };
  const Case refused[] = {{"m33 = 2", 15, 2.0},
                          {"projective column m03", 3, 1e-5},
                          {"projective column m13", 7, 1e-4},
                          {"projective column m23", 11, 1e-4},
                          {"singular 3x3", 0, 0.0}};
  for (const Case& c : refused) {
    mat4 bad = mat4::translation(1, 2, 3);
    bad.m[c.index] = c.value;
    EXPECT_EQ(bad.inverse_affine(), mat4()) << c.what;
  }
  // A tiny 3x3 part falls below the determinant bound.
  EXPECT_EQ(mat4::scale(1e-3, 1e-3, 1e-2).inverse_affine(), mat4());
}

// from_matrix(to_matrix(q)) gives back q or -q, through the positive-trace
// path and each of the three branches, the half turns (trace -1) included.
TEST(Quat, MatrixRoundTrip) {
  const double s = std::sqrt(0.5);
  const quat cases[] = {
      {1, 0, 0, 0},   {0, 1, 0, 0},  {0, 0, 1, 0},       {0, 0, 0, 1},   {s, s, 0, 0},
      {s, 0, -s, 0},  {0, s, s, 0},  {0, 0, s, s},       {0, s, 0, s},   {0.5, 0.5, 0.5, 0.5},
      {0.1, 0.7, 0.1, 0.7},{-0.2, 0.3, 0.9, 0.1}, {0.05, -0.1, 0.2, 0.97},
  };
  for (quat q : cases) {
    q.normalize();
    quat back{9, 9, 9, 9};
    ASSERT_TRUE(back.from_matrix(rotation_of(q)));
    const double sign = back.dot(q) < 0 ? -1.0 : 1.0;
    EXPECT_NEAR(back.w, sign * q.w, 1e-12);
    EXPECT_NEAR(back.x, sign * q.x, 1e-12);
    EXPECT_NEAR(back.y, sign * q.y, 1e-12);
    EXPECT_NEAR(back.z, sign * q.z, 1e-12);
  }
}

// A matrix without any usable root (here NaN entries: for a finite matrix of
// trace <= 0 one of the three roots is always at least 1) leaves the
// quaternion as it was.
TEST(Quat, FromMatrixWithoutRootKeepsTheQuaternion) {
  mat4 m;
  m(0, 0) = m(1, 1) = m(2, 2) = std::nan("");
  quat q{0.5, 0.5, 0.5, 0.5};
  EXPECT_FALSE(q.from_matrix(m));
  EXPECT_EQ(q, quat(0.5, 0.5, 0.5, 0.5));
}

// lerp_shortest flips the second quaternion onto the near hemisphere, so the
// two forms of one rotation blend to it instead of to 0; normalize refuses a
// near-zero length.
TEST(Quat, LerpShortestAndNormalize) {
  EXPECT_EQ(quat::lerp_shortest({1, 0, 0, 0}, {-1, 0, 0, 0}, 0.5), quat(1, 0, 0, 0));
  EXPECT_EQ(quat::lerp_shortest({1, 0, 0, 0}, {0, 1, 0, 0}, 0.5), quat(0.5, 0.5, 0, 0));
  quat q{3, 0, 4, 0};
  EXPECT_DOUBLE_EQ(q.normalize(), 5.0);
  EXPECT_EQ(q, quat(0.6, 0, 0.8, 0));
  quat tiny{1e-16, 0, 0, 0};
  EXPECT_EQ(tiny.normalize(), 0.0);
  EXPECT_EQ(tiny, quat(1e-16, 0, 0, 0));
}

// The scalar helpers: rounding half up (towards +infinity at .5, also for
// negatives), smoothstep, and Normalize of a float vector.
TEST(Scalar, RoundHalfUpSmoothstepAndNormalize) {
  const std::pair<float, float> rounding[] = {
      {2.5f, 3.f}, {-2.5f, -2.f}, {-2.6f, -3.f}, {2.49f, 2.f}, {-0.5f, 0.f}, {7.f, 7.f}};
  for (auto [in, out] : rounding) EXPECT_EQ(ci::math::round_half_up(in), out) << in;
  EXPECT_EQ(ci::math::smoothstep(0.25), 0.15625);
  EXPECT_EQ(ci::math::smoothstep(0.5), 0.5);
  EXPECT_EQ(ci::math::smoothstep(1.0), 1.0);

  vec3<float> v{3.f, 0.f, 4.f};
  EXPECT_EQ(v.Normalize(), 5.f);
  EXPECT_EQ(v, vec3<float>(0.6f, 0.f, 0.8f));
  vec3<float> zero{0.f, 0.f, 0.f};
  EXPECT_EQ(zero.Normalize(), 0.f);
  EXPECT_EQ(zero, vec3<float>(0.f, 0.f, 0.f));
}
