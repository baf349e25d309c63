/*
 * Reads one transformation of the plane from a parameter map and applies it to points and
 * directions. The variant name in the map picks the case: the constructor tries the readers in
 * turn and stores the matching kind with its numbers, on which the mapping methods then switch.
 * Map works in double, MapSingle does rotation, scaling and mirroring in float, so the two can
 * differ in the last digits for the same point.
 */
#include "engine/geometry/algorithms/plane_transformation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/geometry/coordinate_grid.h"

namespace ci {

namespace {

std::string variant_of(const ParameterMap& t) { return parameter_value<std::string>("__descriptor_name__", t); }

}  // namespace

// True says only that the variant is a translation; the outcome of the parameter lookup is not
// passed on.
bool get_translation(ci::math::vec2<float>& out, const ParameterMap& t) {
  const std::string v = variant_of(t);
  if (v != "__traslation__" && v != "__center_to_selected_nodes__") return false;
  get_parameter("traslation", t, out);
  return true;
}

bool get_rotation(float& angle, ci::math::vec2<float>& centre, const ParameterMap& t) {
  if (variant_of(t) != "__rotation__") return false;
  float degrees = 0.0f;
  // When the lookup fails the caller's angle stays as it was. 90 degrees give 0.5 * 3.1415927,
  // about 1.5707964 radians.
  if (get_parameter_float("rotation", t, degrees)) angle = degrees / 180.0f * 3.1415927f;
  get_parameter("center", t, centre);
  return true;
}

bool get_scale(ci::math::vec2<float>& factors, ci::math::vec2<float>& centre, const ParameterMap& t) {
  if (variant_of(t) != "__scale__") return false;
  get_parameter("scale", t, factors);
  get_parameter("center", t, centre);
  return true;
}

bool is_h_mirror(const ParameterMap& t) { return variant_of(t) == "__h_mirror__"; }
bool is_v_mirror(const ParameterMap& t) { return variant_of(t) == "__v_mirror__"; }

}  // namespace ci

namespace ci::geometry {

PlaneTransformation::PlaneTransformation(const ParameterMap& t) {
  if (get_translation(translation, t)) {
    kind = kTranslation;
  } else if (get_rotation(angle, centre, t)) {
    kind = kRotation;
    // The angle was rounded to float, so a quarter turn has a cosine near -4.4e-8 here, not zero.
    cosA = std::cos(double(angle));
    sinA = std::sin(double(angle));
  } else if (get_scale(scale, centre, t)) {
    kind = kScale;
  } else if (is_h_mirror(t)) {
    kind = kHMirror;
  } else if (is_v_mirror(t)) {
    kind = kVMirror;
  }
}

PlaneTransformation::point PlaneTransformation::Map(const point& p) const {
  const point c(centre.x, centre.y);
  const auto largest = [](const point& a, const point& b) {
    return std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)});
  };
  switch (kind) {
    case kTranslation: {
      const point t(translation.x, translation.y);
      return back_on_coordinate_grid(p + t, largest(p, t));
    }
    case kRotation:
      return back_on_coordinate_grid(
          point(c.x + (p.x - c.x) * cosA - (p.y - c.y) * sinA, c.y + (p.y - c.y) * cosA + (p.x - c.x) * sinA),
          largest(p, c));
    case kScale: {
      // The scaled offset can outgrow both p and the centre: p (3, 0), centre (1, 0) and factors
      // (100, 1) give 200, against 3 from the inputs alone.
      const double factor = std::max(std::fabs(double(scale.x)), std::fabs(double(scale.y)));
      return back_on_coordinate_grid(point(c.x + double(scale.x) * (p.x - c.x), c.y + double(scale.y) * (p.y - c.y)),
                                     std::max(largest(p, c), factor * largest(p - c, point(0, 0))));
    }
    // Negation is exact, so mirrors need no return to the grid; they act about the axes through
    // the origin and ignore the centre.
    case kHMirror:
      return point(-p.x, p.y);
    case kVMirror:
      return point(p.x, -p.y);
    case kNone:
      break;
  }
  return p;
}

// A direction has no position, so translation and centre play no part. Scaling does not keep its
// length: (1, 1) under factors (2, 1) becomes (2, 1).
PlaneTransformation::point PlaneTransformation::MapDirection(const point& d) const {
  switch (kind) {
    case kRotation:
      return point(d.x * cosA - d.y * sinA, d.y * cosA + d.x * sinA);
    case kScale:
      return point(double(scale.x) * d.x, double(scale.y) * d.y);
    case kHMirror:
      return point(-d.x, d.y);
    case kVMirror:
      return point(d.x, -d.y);
    default:
      return d;
  }
}

PlaneTransformation::point PlaneTransformation::MapSingle(const point& p, bool meanScale) const {
  if (kind == kTranslation || kind == kNone) return Map(p);
  const float x = float(p.x), y = float(p.y);
  switch (kind) {
    case kRotation: {
      const float c = std::cos(angle), s = std::sin(angle);
      return point(centre.x + (x - centre.x) * c - (y - centre.y) * s, centre.y + (y - centre.y) * c + (x - centre.x) * s);
    }
    case kScale: {
      const float m = (scale.x + scale.y) / 2;
      // Factors of opposite sign are never averaged: (-1, 1) has mean 0 and would collapse every
      // point onto the centre, while (2, 4) becomes 3 on both axes. The product is taken in double
      // because two tiny floats could underflow to zero and lose the sign.
      const bool mean = meanScale && !(double(scale.x) * double(scale.y) < 0.0);
      const float sx = mean ? m : scale.x, sy = mean ? m : scale.y;
      return point(centre.x + sx * (x - centre.x), centre.y + sy * (y - centre.y));
    }
    case kHMirror:
      return point(-x, y);
    case kVMirror:
      return point(x, -y);
    default:
      return p;
  }
}

}  // namespace ci::geometry
