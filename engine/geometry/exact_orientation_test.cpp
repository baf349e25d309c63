// The orientation of three points answers as the exact predicate alone does
// wherever the quick test in doubles decides: points on a line and a hair
// off it, at nanometre grids and far from the origin, turned by angles whose
// sines round, and coordinates near underflow and overflow.
#include "engine/geometry/exact_orientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace exact_orientation_test {

using P = ci::math::vec2<double>;
using ci::geometry::exact_orientation;
using ci::geometry::detail::cgal_orientation;

TEST(ExactOrientation, AnswersAsTheExactPredicateAlone) {
  int turns[3] = {0, 0, 0};
  auto check = [&](const P& p, const P& q, const P& r) {
    const int expected = cgal_orientation(p, q, r);
    ASSERT_EQ(exact_orientation(p, q, r), expected)
        << "(" << p.x << ", " << p.y << ") (" << q.x << ", " << q.y << ") (" << r.x << ", " << r.y << ")";
    ++turns[expected + 1];
  };
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1, 1), angle(0, 6.283185307179586);
    const double scales[] = {1e-9, 1e-3, 1.0, 1e3, 4e6, 1e-150, 1e150};
    const double scale = scales[seed % 7];
    for (int k = 0; k < 2000; ++k) {
      const P p(unit(random) * scale, unit(random) * scale), q(unit(random) * scale, unit(random) * scale);
      const double t = unit(random);
      // On the line through p and q as rounded, then a few units of the
      // last place off it, or far off it.
      const P on = p + (q - p) * t;
      check(p, q, on);
      check(q, p, on);
      check(on, p, q);
      for (int ulps = 1; ulps <= 3; ++ulps) {
        check(p, q, P(std::nextafter(on.x, on.x + ulps), on.y));
        check(p, q, P(on.x, std::nextafter(on.y, -std::numeric_limits<double>::infinity())));
      }
      check(p, q, P(unit(random) * scale, unit(random) * scale));
      // A lattice turned: corners whose coordinates round.
      const double a = angle(random), c = std::cos(a), s = std::sin(a);
      auto turned = [&](double x, double y) { return P((c * x - s * y) * scale, (s * x + c * y) * scale); };
      check(turned(0, 0), turned(1, 0), turned(2, 0));
      check(turned(0, 0), turned(1, 1), turned(3, 3));
      check(turned(0, 0), turned(1, 0), turned(2, 1e-12));
    }
  }
  // Where the products underflow, overflow or are no numbers: the exact
  // predicate decides.
  const double tiny = std::numeric_limits<double>::denorm_min(), huge = 1e300;
  check(P(0, 0), P(tiny, 0), P(0, tiny));
  check(P(0, 0), P(1e-160, 1e-160), P(2e-160, 2e-160 + tiny));
  check(P(0, 0), P(huge, 0), P(0, huge));
  check(P(-huge, -huge), P(huge, huge), P(huge, -huge));
  check(P(0, 0), P(1, 1), P(2, 2));
  EXPECT_GT(turns[0], 1000);
  EXPECT_GT(turns[1], 1000);
  EXPECT_GT(turns[2], 1000);
}

}  // namespace exact_orientation_test
