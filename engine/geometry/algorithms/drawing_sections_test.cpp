// Guards the one grouping of a drawing's lines into sections: pieces joined
// as the planar graph stage joins them (shared points, crossings, a line's
// end on another line, welding points), and a piece inside a closed outline
// of another (in a hole, in one cell of several) belongs to it, where one
// that only lies inside its box (in the open corner of an L, in the mouth
// of a U) stands alone. Boxes alone made one section of an L and a copy in
// its corner, which then got no cut ends of its own.
#include "engine/geometry/algorithms/drawing_sections.h"
#include "engine/geometry/drawing_tolerance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numeric>
#include <random>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

namespace drawing_sections_test {

using ci::geometry::DrawingSections;
using ci::geometry::find_drawing_sections;
using P = ci::math::vec2<double>;

struct Drawing {
  std::vector<P> points;
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  // A closed polygon; returns its first point's index.
  std::size_t Polygon(std::initializer_list<P> corners) {
    const std::size_t first = points.size();
    points.insert(points.end(), corners);
    for (std::size_t i = 0; i < corners.size(); ++i) lines.emplace_back(first + i, first + (i + 1) % corners.size());
    return first;
  }
  std::size_t Box(P low, P high) { return Polygon({low, P(high.x, low.y), high, P(low.x, high.y)}); }
  std::size_t Line(P a, P b) {
    points.push_back(a);
    points.push_back(b);
    lines.emplace_back(points.size() - 2, points.size() - 1);
    return points.size() - 2;
  }
  std::size_t Point(P p) {
    points.push_back(p);
    return points.size() - 1;
  }
};

// An L corner 0..1 x 0..1 with legs 0.2 thick, its open corner at (1, 1).
std::size_t draw_l(Drawing& d) {
  return d.Polygon({P(0, 0), P(1, 0), P(1, 0.2), P(0.2, 0.2), P(0.2, 1), P(0, 1)});
}

TEST(DrawingSections, ConnectivityAndEnclosure) {
  struct Case {
    const char* what;
    void (*draw)(Drawing&);
    // Per piece drawn (its first point), the section it must share with the
    // first piece, or stand apart from it.
    std::vector<std::size_t> sections;  // the number of sections, then nothing
    bool firstCloses;
  };
  const Case cases[] = {
      {"two boxes apart", [](Drawing& d) { d.Box(P(0, 0), P(1, 1)), d.Box(P(2, 0), P(3, 1)); }, {2}, true},
      {"a box in a box's hole", [](Drawing& d) { d.Box(P(0, 0), P(1, 1)), d.Box(P(0.4, 0.4), P(0.6, 0.6)); }, {1}, true},
      {"a box in the open corner of an L",
       [](Drawing& d) { draw_l(d), d.Box(P(0.5, 0.5), P(0.8, 0.8)); }, {2}, true},
      {"a box 1 mm from the L's inner face, inside its box",
       [](Drawing& d) { draw_l(d), d.Box(P(0.201, 0.201), P(0.5, 0.5)); }, {2}, true},
      {"a box in the mouth of a U",
       [](Drawing& d) {
         d.Polygon({P(0, 0), P(1, 0), P(1, 1), P(0.8, 1), P(0.8, 0.2), P(0.2, 0.2), P(0.2, 1), P(0, 1)});
         d.Box(P(0.4, 0.4), P(0.6, 0.6));
       },
       {2}, true},
      {"a box in the right one of two cells sharing a side (no parity of crossings tells)",
       [](Drawing& d) {
         d.Box(P(0, 0), P(1, 1));
         d.Box(P(1, 0), P(2, 1));
         d.Box(P(1.4, 0.4), P(1.6, 0.6));
       },
       {1}, true},
      {"four lines crossing past each other's ends close a square round a box",
       [](Drawing& d) {
         d.Line(P(-0.5, 0), P(1.5, 0));
         d.Line(P(1, -0.5), P(1, 1.5));
         d.Line(P(1.5, 1), P(-0.5, 1));
         d.Line(P(0, 1.5), P(0, -0.5));
         d.Box(P(0.4, 0.4), P(0.6, 0.6));
       },
       {1}, true},
      {"a line ending on another's middle, and a loose point on a third",
       [](Drawing& d) {
         d.Line(P(0, 0), P(1, 0));
         d.Line(P(0.5, 0.00005), P(0.5, 1));
         d.Line(P(2, 0), P(3, 0));
         d.Point(P(2.5, 0.00004));
         d.Line(P(1, 0.00004), P(2, 0.00001));
       },
       {1}, false},
      {"a box within the welding length of another, and one 0.1 mm off",
       [](Drawing& d) {
         d.Box(P(0, 0), P(1, 1));
         d.Box(P(1.00006, 0), P(2, 1));
         d.Box(P(0, 1.0001), P(1, 2));
       },
       {2}, true},
      // The corner a tenth of a micrometre off a cell of the welding grid:
      // found in the neighbouring cell all the same.
      {"two boxes touching at a corner, one 17 nm off the other's",
       [](Drawing& d) {
         d.Box(P(-1.46, -2.114), P(-0.46, -1.114));
         d.Box(P(-0.460000016689, -1.113999925613), P(0.5, 0));
       },
       {1}, true},
      {"a ring round a box in a box: nested three deep",
       [](Drawing& d) {
         d.Box(P(0, 0), P(10, 10));
         d.Box(P(2, 2), P(8, 8));
         d.Box(P(3, 3), P(7, 7));
         d.Box(P(4, 4), P(6, 6));
       },
       {1}, true},
      {"a loose line inside a box, and one in the L's corner",
       [](Drawing& d) {
         d.Box(P(0, 0), P(1, 1));
         d.Line(P(0.2, 0.5), P(0.8, 0.5));
         d.Polygon({P(2, 0), P(3, 0), P(3, 0.2), P(2.2, 0.2), P(2.2, 1), P(2, 1)});
         d.Line(P(2.5, 0.5), P(2.8, 0.8));
       },
       {3}, true},
      {"points inside and outside outlines, one level with a corner its ray passes",
       [](Drawing& d) {
         d.Box(P(0, 0), P(1, 1));
         d.Point(P(0.5, 1.0 - 1e-3));
         d.Polygon({P(2, 0), P(3, 0), P(3, 1), P(2.5, 0.5), P(2, 1)});
         d.Point(P(2.8, 0.5));
         d.Point(P(2.5, 0.7));
       },
       {3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing d;
    c.draw(d);
    const DrawingSections s = find_drawing_sections(d.points, d.lines);
    EXPECT_EQ(s.sections.size(), c.sections[0]);
    ASSERT_FALSE(s.sections.empty());
    EXPECT_EQ(s.sections[0].closes, c.firstCloses);
    for (std::size_t j = 0; j < d.lines.size(); ++j) {
      EXPECT_EQ(s.sectionOfLine[j], s.sectionOfPoint[d.lines[j].first]);
      EXPECT_EQ(s.sectionOfLine[j], s.sectionOfPoint[d.lines[j].second]);
    }
  }
}

// The sections name their lines, points and boxes, in the order of their
// first points; a line naming a point the drawing does not have, and a
// point that is not finite, belong to none.
TEST(DrawingSections, MembersBoxesAndOrder) {
  Drawing d;
  draw_l(d);                               // points 0-5, lines 0-5
  d.Box(P(0.5, 0.5), P(0.8, 0.8));         // points 6-9, lines 6-9
  d.Box(P(0.05, 0.05), P(0.1, 0.1));       // inside the L's leg: points 10-13, lines 10-13
  d.Point(P(NAN, 0));                      // 14
  d.lines.emplace_back(3, 99);             // line 14
  const DrawingSections s = find_drawing_sections(d.points, d.lines);
  ASSERT_EQ(s.sections.size(), 2u);
  EXPECT_EQ(s.sections[0].lines, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 10, 11, 12, 13}));
  EXPECT_EQ(s.sections[1].lines, (std::vector<std::size_t>{6, 7, 8, 9}));
  EXPECT_EQ(s.sections[1].points, (std::vector<std::size_t>{6, 7, 8, 9}));
  EXPECT_EQ(s.sections[0].mn, P(0, 0));
  EXPECT_EQ(s.sections[0].mx, P(1, 1));
  EXPECT_EQ(s.sections[1].mn, P(0.5, 0.5));
  EXPECT_EQ(s.sections[1].mx, P(0.8, 0.8));
  EXPECT_EQ(s.sectionOfPoint[14], DrawingSections::kNone);
  EXPECT_EQ(s.sectionOfLine[14], DrawingSections::kNone);
  EXPECT_TRUE(find_drawing_sections({}, {}).sections.empty());
}

// Turned, mirrored or moved far from the origin, a drawing is grouped alike:
// the decision hangs on the drawing, not on where its points lie.
TEST(DrawingSections, AlikeTurnedMirroredAndMoved) {
  Drawing d;
  draw_l(d);
  d.Box(P(0.5, 0.5), P(0.8, 0.8));
  d.Box(P(1.5, 0), P(2.5, 1));
  d.Box(P(1.9, 0.4), P(2.1, 0.6));
  d.Box(P(0.02, 0.02), P(0.05, 0.05));
  for (double degrees : {0.0, 30.0, 90.0, 200.0}) {
    for (double mirror : {1.0, -1.0})
      for (double far : {0.0, 1e5}) {
        SCOPED_TRACE(::testing::Message() << degrees << " degrees, mirror " << mirror << ", moved " << far);
        const double a = degrees * M_PI / 180;
        Drawing t = d;
        for (P& p : t.points) {
          const P q(mirror * p.x, p.y);
          p = P(q.x * std::cos(a) - q.y * std::sin(a) + far, q.x * std::sin(a) + q.y * std::cos(a) - far);
        }
        const DrawingSections s = find_drawing_sections(t.points, t.lines);
        ASSERT_EQ(s.sections.size(), 3u);
        EXPECT_EQ(s.sections[0].lines.size(), 10u) << "the L with the box in its leg";
        EXPECT_EQ(s.sections[1].lines.size(), 4u) << "the box in its corner";
        EXPECT_EQ(s.sections[2].lines.size(), 8u) << "the box with its island";
      }
  }
}

// Stubs crossing a long line cut it where they cross, in their order along
// it: the crossing met from a stub's side read the long line's ends after
// the new crossing point had moved the points, and put the first cut at a
// place read from freed memory, which tangled the outline and parted a
// turned frame from its own walls.
TEST(DrawingSections, CrossingsCutALongLineInTheirOrder) {
  Drawing d;
  d.Box(P(0.1, 0.3), P(0.9, 0.8));  // line 0, from point 0, is the long bottom
  // The first two stubs lie so near that a cut read from anywhere else
  // along the line puts them out of order.
  for (double x : {0.3, 0.31, 0.5, 0.7}) d.Line(P(x, 0.29), P(x, 0.31));
  const DrawingSections s = find_drawing_sections(d.points, d.lines, true);
  ASSERT_EQ(s.sections.size(), 1u);
  std::vector<P> bottom;
  for (const P& p : s.sections[0].outline)
    if (p.y == 0.3 && (bottom.empty() || !(bottom.back() == p))) bottom.push_back(p);
  ASSERT_FALSE(bottom.empty());
  // Clockwise from its leftmost corner: up, round and back along the bottom.
  std::vector<double> xs;
  for (const P& p : bottom) xs.push_back(p.x);
  EXPECT_EQ(xs, (std::vector<double>{0.1, 0.9, 0.7, 0.5, 0.31, 0.3}));
}

// A grouping kept for one drawing stands for that drawing alone: the gap
// check of a merge takes the spread's grouping only where its points and
// lines are the very same, so a point moved by a rounding, a zero of the
// other sign (which turns an edge's angle round its node), other lines or
// a grouping never made must each be found anew.
TEST(DrawingSections, AGroupingKeptHoldsOnlyItsOwnDrawing) {
  Drawing d;
  d.Box(P(0, 0), P(1, 1));
  d.Line(P(2, 0), P(3, 0));
  ci::geometry::GroupedDrawing kept;
  EXPECT_FALSE(kept.Holds(d.points, d.lines)) << "nothing grouped yet";
  kept.points = d.points;
  kept.lines = d.lines;
  kept.found = find_drawing_sections(d.points, d.lines);
  kept.grouped = true;
  EXPECT_TRUE(kept.Holds(d.points, d.lines));
  struct Case {
    const char* what;
    std::size_t point;
    P moved;
  };
  for (const Case& c : {Case{"a rounding off", 1, P(std::nextafter(1.0, 2.0), 0)}, Case{"a zero's sign", 0, P(-0.0, 0)},
                        Case{"another place", 5, P(3, 0.5)}}) {
    std::vector<P> other = d.points;
    other[c.point] = c.moved;
    EXPECT_FALSE(kept.Holds(other, d.lines)) << c.what;
  }
  std::vector<std::pair<std::size_t, std::size_t>> fewer(d.lines.begin(), d.lines.end() - 1);
  EXPECT_FALSE(kept.Holds(d.points, fewer)) << "a line less";
  std::vector<std::pair<std::size_t, std::size_t>> turned = d.lines;
  std::swap(turned.back().first, turned.back().second);
  EXPECT_FALSE(kept.Holds(d.points, turned)) << "a line drawn the other way";
}

// The weld of points by a hash map of welding-length cells, each point
// tried against the points of the nine cells round its own: the classes
// (each named by its first point) the sorted cells must make alike.
std::vector<std::size_t> welded_by_hashed_cells(const std::vector<P>& points) {
  const std::size_t none = DrawingSections::kNone;
  std::vector<std::size_t> parent(points.size());
  std::iota(parent.begin(), parent.end(), std::size_t{0});
  auto find = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  auto join = [&](std::size_t a, std::size_t b) {
    a = find(a);
    b = find(b);
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  };
  const double cell = ci::geometry::kWeldingLength;
  auto cell_of = [&](double v) {
    return static_cast<std::int64_t>(std::clamp(std::floor(v / cell), -4.0e15, 4.0e15));
  };
  auto key = [](std::int64_t x, std::int64_t y) {
    const std::uint64_t a = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    return a ^ (static_cast<std::uint64_t>(y) + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
  };
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> grid;
  std::vector<std::size_t> valid;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (std::isfinite(points[i].x) && std::isfinite(points[i].y)) {
      valid.push_back(i);
      grid[key(cell_of(points[i].x), cell_of(points[i].y))].push_back(i);
    }
  for (std::size_t i : valid)
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const auto it = grid.find(key(cell_of(points[i].x) + dx, cell_of(points[i].y) + dy));
        if (it == grid.end()) continue;
        for (std::size_t j : it->second)
          if (j > i && ci::geometry::points_weld(points[i], points[j])) join(i, j);
      }
  std::vector<std::size_t> first(points.size(), none);
  for (std::size_t i : valid) first[i] = find(i);
  return first;
}

// Points welded as the hashed cells weld them, on seeded clouds of points
// about a welding length apart (chains of welds, points on cell borders,
// equal points, points that are not finite), near the origin and far off.
TEST(DrawingSections, PointsWeldAsByHashedCells) {
  const double weld = ci::geometry::kWeldingLength;
  for (std::uint32_t seed = 1; seed <= 12; ++seed)
    for (double far : {0.0, -3.7, 1e5}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << ", far " << far);
      std::mt19937 random(seed);
      std::uniform_int_distribution<int> lattice(-40, 40), pick(0, 9);
      std::uniform_real_distribution<double> jitter(-0.6, 0.6);
      std::vector<P> points;
      for (int k = 0; k < 3000; ++k) {
        const int kind = pick(random);
        P p(far + lattice(random) * weld, far + lattice(random) * weld);  // on cell borders
        if (kind >= 4) p = p + P(jitter(random) * weld, jitter(random) * weld);
        if (kind == 9 && !points.empty()) p = points[random() % points.size()];  // equal to another
        if (kind == 8 && k % 50 == 0) p = P(NAN, far);
        if (kind == 7) p = P(far + lattice(random) * 1.0001 * weld, p.y);  // just past a weld apart
        points.push_back(p);
      }
      EXPECT_EQ(ci::geometry::detail::welded_points(points), welded_by_hashed_cells(points));
    }
}

// A figure of a grouping: every member list, box, closing flag and outline
// point, to the bit.
std::uint64_t fingerprint(const DrawingSections& s) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  auto mix_point = [&](const P& p) {
    mix(std::bit_cast<std::uint64_t>(p.x));
    mix(std::bit_cast<std::uint64_t>(p.y));
  };
  for (std::size_t v : s.sectionOfPoint) mix(v);
  for (std::size_t v : s.sectionOfLine) mix(v);
  for (const auto& section : s.sections) {
    for (std::size_t v : section.lines) mix(v);
    for (std::size_t v : section.points) mix(v);
    mix_point(section.mn);
    mix_point(section.mx);
    mix(section.closes);
    mix(section.outline.size());
    for (const P& p : section.outline) mix_point(p);
  }
  return h;
}

// A seeded drawing of boxes (some inside others), strokes crossing them or
// ending on their sides a joining length off or not, strokes from near a
// point and loose points, within the unit square.
Drawing seeded_drawing(std::uint32_t seed, int count) {
  const double weld = ci::geometry::kWeldingLength;
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> where(0, 1), size(0.01, 0.2), unit(0, 1);
  Drawing d;
  for (int k = 0; k < count; ++k) {
    const P at(where(random), where(random));
    const double r = unit(random);
    if (r < 0.3) {
      d.Box(at, at + P(size(random), size(random)));
    } else if (r < 0.7) {
      d.Line(at, at + P(size(random) - 0.1, size(random) - 0.1));
    } else if (r < 0.85 && !d.lines.empty()) {
      const auto [a, b] = d.lines[random() % d.lines.size()];
      const double t = unit(random), off = (random() % 3) * 0.5 * weld;
      const P on = d.points[a] + (d.points[b] - d.points[a]) * t + P(off, -off);
      d.Line(on, on + P(size(random), size(random)));
    } else if (r < 0.95 && !d.points.empty()) {
      const P from = d.points[random() % d.points.size()] + P((random() % 3) * 0.7 * weld, 0);
      d.Line(from, from + P(-size(random), size(random)));
    } else {
      d.Point(at);
    }
  }
  return d;
}

// Seeded drawings of boxes (some inside others), strokes crossing them or
// ending on their sides, points welding at the joining length and loose
// points, grouped with outlines: the figures of the grouping as made when
// each line's cuts were kept in a list of its own.
TEST(DrawingSections, SeededDrawingsGroupAsBefore) {
  const std::uint64_t expected[] = {12964024382666897619ull, 13685306153342503399ull, 4811361888181521796ull,
                                    4311138536590172361ull, 11220018888845638394ull, 1087561248567383949ull};
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    const Drawing d = seeded_drawing(seed, 300);
    const DrawingSections s = find_drawing_sections(d.points, d.lines, true);
    EXPECT_EQ(fingerprint(s), expected[seed - 1]) << "seed " << seed << ", " << s.sections.size() << " sections";
  }
}

// The second drawing laid beside the first as a merge lays it: far apart,
// just beyond what the grouping of two drawings takes for apart, just
// within it, a welding length off, touching, over the first, and two combs
// with their teeth between each other's; its lines in their order, turned
// round, or shuffled. The sections of the two are those of the one drawing
// they make, member for member and in the same order.
TEST(DrawingSections, TwoDrawingsGroupAsTheDrawingTheyMake) {
  const double weld = ci::geometry::kWeldingLength;
  const double margin = 2 * std::max({ci::geometry::kWeldingReach, weld, ci::geometry::kJoiningLength});
  auto comb = [](double x0, double base, double tip) {
    Drawing d;
    for (int t = 0; t < 40; ++t) d.Polygon({P(x0 + 0.02 * t, base), P(x0 + 0.02 * t + 0.005, base),
                                            P(x0 + 0.02 * t + 0.005, tip), P(x0 + 0.02 * t, tip)});
    d.Box(P(x0, base - 0.02), P(x0 + 0.8, base));
    return d;
  };
  std::size_t apart = 0;
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    const Drawing first = seeded_drawing(seed, 150), other = seeded_drawing(seed + 100, 150);
    // The first's box, along x (the other lies within 0..1.2 too).
    double right = -1e300, left = 1e300;
    for (const P& p : first.points) right = std::max(right, p.x), left = std::min(left, p.x);
    double otherLeft = 1e300;
    for (const P& p : other.points) otherLeft = std::min(otherLeft, p.x);
    const double beside = right - otherLeft;
    const std::pair<const char*, double> shifts[] = {
        {"far", beside + 1.0},          {"beyond the margin", beside + margin * 1.01},
        {"within the margin", beside + margin * 0.99}, {"a weld off", beside + 0.7 * weld},
        {"touching", beside},           {"over it", 0.3}};
    for (const auto& [name, shift] : shifts)
      for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", " << name << ", order " << order);
        Drawing second = other;
        for (P& p : second.points) p.x += shift;
        if (order == 1) std::reverse(second.lines.begin(), second.lines.end());
        if (order == 2) std::shuffle(second.lines.begin(), second.lines.end(), std::mt19937(seed));
        Drawing joined = first;
        const std::size_t offset = joined.points.size();
        joined.points.insert(joined.points.end(), second.points.begin(), second.points.end());
        for (const auto& [a, b] : second.lines) joined.lines.emplace_back(a + offset, b + offset);
        const DrawingSections two = find_drawing_sections(first.points, first.lines, second.points, second.lines);
        const DrawingSections one = find_drawing_sections(joined.points, joined.lines);
        EXPECT_EQ(two.sections.size(), one.sections.size());
        EXPECT_EQ(fingerprint(two), fingerprint(one));
        apart += ci::geometry::detail::drawings_apart(first.points, first.lines, second.points, second.lines, margin);
      }
  }
  // Combs with their teeth between each other's, or laid apart; a point
  // not finite and a line naming a point the drawing does not have.
  for (const double shift : {0.01, 0.8 + margin * 0.5, 0.8 + margin * 2}) {
    SCOPED_TRACE(::testing::Message() << "combs " << shift);
    Drawing first = comb(0, 0, 0.5);
    // Upside down, its spine on the first's tips; or beside it.
    Drawing second = shift < 0.5 ? comb(shift, 0.52, 0.02) : comb(shift, 0.0, 0.5);
    first.Point(P(std::nan(""), 0.5));
    for (int bad = 0; bad < 2; ++bad) {
      Drawing s2 = second;
      if (bad) s2.lines.emplace_back(0, s2.points.size() + 3);
      Drawing joined = first;
      const std::size_t offset = joined.points.size();
      joined.points.insert(joined.points.end(), s2.points.begin(), s2.points.end());
      for (const auto& [a, b] : s2.lines) joined.lines.emplace_back(a + offset, b + offset);
      EXPECT_EQ(fingerprint(find_drawing_sections(first.points, first.lines, s2.points, s2.lines)),
                fingerprint(find_drawing_sections(joined.points, joined.lines)));
    }
  }
  // The drawings laid far apart took the grouping each alone.
  EXPECT_GE(apart, 4u * 3u * 2u);
}

}  // namespace drawing_sections_test
