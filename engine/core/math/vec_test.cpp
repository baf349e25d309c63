// Ordering of the small vectors decides the order of materials and colours in
// sorted containers; the matrix product feeds the directional conductivity.
#include "engine/core/math/vec.h"

#include <gtest/gtest.h>

#include <cmath>

using ci::math::vec2;
using ci::math::vec4;

TEST(Vec, Vec2DoubleOrdersLexicographically) {
  EXPECT_TRUE(vec2<double>(1, 5) < vec2<double>(2, 0));
  EXPECT_TRUE(vec2<double>(1, 1) < vec2<double>(1, 2));
  EXPECT_FALSE(vec2<double>(1, 2) < vec2<double>(1, 2));
  EXPECT_TRUE(vec2<double>(1, 3) > vec2<double>(1, 2));
  EXPECT_EQ(vec2<double>(0.5, 0.5), vec2<double>(0.5, 0.5));
  EXPECT_NE(vec2<float>(NAN, 0.f), vec2<float>(NAN, 0.f));
}

TEST(Vec, Vec4FloatOrdersOverAllComponents) {
  EXPECT_TRUE(vec4<float>(1, 1, 1, 1) < vec4<float>(1, 1, 1, 2));
  EXPECT_TRUE(vec4<float>(0, 9, 9, 9) < vec4<float>(1, 0, 0, 0));
  EXPECT_FALSE(vec4<float>(1, 1, 1, 1) < vec4<float>(1, 1, 1, 1));
  EXPECT_TRUE(vec4<float>(1, 1, 2, 0) > vec4<float>(1, 1, 1, 5));
}

TEST(Vec, MulMat2) {
  const double a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};
  double out[4];
  ci::math::mul_mat2(a, b, out);
  EXPECT_DOUBLE_EQ(out[0], 19);
  EXPECT_DOUBLE_EQ(out[1], 22);
  EXPECT_DOUBLE_EQ(out[2], 43);
  EXPECT_DOUBLE_EQ(out[3], 50);
  double c[4] = {0, -1, 1, 0};  // 90 degree rotation, applied in place
  ci::math::mul_mat2(c, c, c);
  EXPECT_DOUBLE_EQ(c[0], -1);
  EXPECT_DOUBLE_EQ(c[3], -1);
}
