// Small fixed-size vector values of one element type: the points, directions
// and colours that travel in parameter maps and archives. The fields are laid
// out x, y (z, w) and nothing else, so a vector is a plain aggregate.
#pragma once

#include <cmath>

namespace ci::math {

template <typename E>
struct vec2 {
  E x{}, y{};
  constexpr vec2() = default;
  constexpr vec2(E x_, E y_) : x(x_), y(y_) {}
  friend constexpr bool operator==(const vec2& a, const vec2& b) { return a.x == b.x && a.y == b.y; }
  friend constexpr bool operator!=(const vec2& a, const vec2& b) { return !(a == b); }
  // Lexicographic: first component, then second.
  friend constexpr bool operator<(const vec2& a, const vec2& b) {
    return a.x < b.x || (!(b.x < a.x) && a.y < b.y);
  }
  friend constexpr bool operator>(const vec2& a, const vec2& b) { return b < a; }
  constexpr vec2 operator+(const vec2& o) const { return {E(x + o.x), E(y + o.y)}; }
  constexpr vec2 operator-(const vec2& o) const { return {E(x - o.x), E(y - o.y)}; }
  constexpr vec2 operator*(E s) const { return {E(x * s), E(y * s)}; }
};

template <typename E>
struct vec3 {
  E x{}, y{}, z{};
  constexpr vec3() = default;
  constexpr vec3(E x_, E y_, E z_) : x(x_), y(y_), z(z_) {}
  friend constexpr bool operator==(const vec3& a, const vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }
  friend constexpr bool operator!=(const vec3& a, const vec3& b) { return !(a == b); }
  constexpr vec3 operator+(const vec3& o) const { return {E(x + o.x), E(y + o.y), E(z + o.z)}; }
  constexpr vec3 operator-(const vec3& o) const { return {E(x - o.x), E(y - o.y), E(z - o.z)}; }
  constexpr vec3 operator*(E s) const { return {E(x * s), E(y * s), E(z * s)}; }
  // Divides by the length and answers it; a vector of length 0 is left alone
  // and answers 0. The length is formed in E: for floats the sum of squares
  // is rounded to float before the square root.
  E Normalize() {
    const E sum = E(E(x * x) + E(y * y) + E(z * z));
    const E len = E(std::sqrt(sum));
    if (len == E(0)) return E(0);
    x = E(x / len);
    y = E(y / len);
    z = E(z / len);
    return len;
  }
};

template <typename E>
struct vec4 {
  E x{}, y{}, z{}, w{};
  constexpr vec4() = default;
  constexpr vec4(E x_, E y_, E z_, E w_) : x(x_), y(y_), z(z_), w(w_) {}
  friend constexpr bool operator==(const vec4& a, const vec4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
  friend constexpr bool operator!=(const vec4& a, const vec4& b) { return !(a == b); }
  // Lexicographic over the four components in order.
  friend constexpr bool operator<(const vec4& a, const vec4& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    if (a.z != b.z) return a.z < b.z;
    return a.w < b.w;
  }
  friend constexpr bool operator>(const vec4& a, const vec4& b) { return b < a; }
};

// out = a * b for 2x2 matrices stored row by row (m00, m01, m10, m11).
// out may alias a or b.
inline void mul_mat2(const double a[4], const double b[4], double out[4]) {
  const double r0 = a[0] * b[0] + a[1] * b[2];
  const double r1 = a[0] * b[1] + a[1] * b[3];
  const double r2 = a[2] * b[0] + a[3] * b[2];
  const double r3 = a[2] * b[1] + a[3] * b[3];
  out[0] = r0; out[1] = r1; out[2] = r2; out[3] = r3;
}

}  // namespace ci::math
