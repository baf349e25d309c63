// Per-triangle geometry the element integrators read: vertices, area and the
// coordinate differences that give the gradients of the barycentric coordinates
// (dL_i/dx = b_i / (2A), dL_i/dy = c_i / (2A)).
#pragma once

#include <cmath>

#include "engine/fem/mat.h"

namespace sim::fem {

struct triangle_geometry_t {
  using point_t = sim::mat<double, 2, 1>;

  // Tag for the constructor that takes the absolute area (linear elements,
  // which must not depend on the vertex orientation).
  struct absolute_area_t {};
  static constexpr absolute_area_t absolute_area{};

  point_t vertices[3];
  double area = 0.0;            // A
  double inv_twice_area = 0.0;  // 1 / (2A)
  double diffs[6] = {};         // b0, c0, b1, c1, b2, c2

  triangle_geometry_t() = default;

  // Signed: A = det / 2 (counterclockwise triangles give A > 0).
  triangle_geometry_t(const point_t& p0, const point_t& p1, const point_t& p2) {
    set(p0, p1, p2, false);
  }
  // Absolute: A = |det| / 2.
  triangle_geometry_t(absolute_area_t, const point_t& p0, const point_t& p1, const point_t& p2) {
    set(p0, p1, p2, true);
  }

  double b(int i) const { return diffs[2 * i]; }
  double c(int i) const { return diffs[2 * i + 1]; }

 private:
  void set(const point_t& p0, const point_t& p1, const point_t& p2, bool absolute) {
    vertices[0] = p0;
    vertices[1] = p1;
    vertices[2] = p2;
    // From the sides, not the corners' products: a triangle far from the
    // origin keeps its area to the precision of its own size.
    const double ux = p1[0] - p0[0], uy = p1[1] - p0[1], vx = p2[0] - p0[0], vy = p2[1] - p0[1];
    double det = ux * vy - vx * uy;
    if (absolute) det = std::fabs(det);
    area = det / 2.0;
    inv_twice_area = 1.0 / det;
    for (int i = 0; i < 3; ++i) {
      const point_t& pj = vertices[(i + 1) % 3];
      const point_t& pk = vertices[(i + 2) % 3];
      diffs[2 * i] = pj[1] - pk[1];
      diffs[2 * i + 1] = pk[0] - pj[0];
    }
  }
};

}  // namespace sim::fem
