// Guards the overlay that finds where two filled areas overlap: areas laid
// against each other (sharing whole edges or parts of them, drawn either
// way, in pieces, far from the origin) give no piece, and overlapping ones
// give the pieces of known area and perimeter, holes attached to the piece
// around them and pieces that meet at a point kept apart, against the
// areas and perimeters counted cell by cell and clipped convex polygons.
#include "engine/geometry/area_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ci::geometry {
namespace area_overlay_test {

using P = ci::math::vec2<double>;
using Path = std::vector<P>;

FilledArea area(Path outline, std::vector<Path> holes = {}) { return {std::move(outline), std::move(holes)}; }
Path box(P lo, P hi) { return {lo, P(hi.x, lo.y), hi, P(lo.x, hi.y)}; }

FilledArea moved(FilledArea a, P by) {
  for (P& p : a.outline) p = p + by;
  for (Path& h : a.holes)
    for (P& p : h) p = p + by;
  return a;
}
FilledArea reversed(FilledArea a) {
  std::reverse(a.outline.begin(), a.outline.end());
  std::rotate(a.outline.begin(), a.outline.begin() + 1, a.outline.end());
  for (Path& h : a.holes) std::reverse(h.begin(), h.end());
  return a;
}

// The pieces' (area, perimeter), smallest first.
std::vector<std::pair<double, double>> measured(const FilledArea& one, const FilledArea& other) {
  std::vector<std::pair<double, double>> m;
  for (const OverlayPiece& p : overlay_pieces(OverlayArea(one), OverlayArea(other)))
    m.emplace_back(p.area, p.perimeter);
  std::sort(m.begin(), m.end());
  return m;
}

// Each case read both ways round, with either area drawn the other way
// round, and far from the origin: the same pieces every time, each with a
// point inside both areas.
TEST(AreaOverlay, PiecesOfKnownAreaAndPerimeter) {
  const FilledArea unit = area(box(P(0, 0), P(1, 1)));
  const FilledArea frame = area(box(P(0, 0), P(3, 3)), {box(P(1, 1), P(2, 2))});
  const double e = 4e-9;
  struct Case {
    const char* what;
    FilledArea one, other;
    std::vector<std::pair<double, double>> pieces;
  } cases[] = {
      {"apart", unit, area(box(P(2, 0), P(3, 1))), {}},
      {"against a side", unit, area(box(P(1, 0), P(2, 1))), {}},
      {"against part of a side", unit, area(box(P(1, 0.5), P(2, 3))), {}},
      {"at a corner", unit, area(box(P(1, 1), P(2, 2))), {}},
      {"against a side drawn in pieces", unit, area({P(1, 0), P(2, 0), P(2, 1), P(1, 1), P(1, 0.75), P(1, 0.3)}), {}},
      {"against a sharp corner's side, its tip within a nanometre of both sides but three from the corner",
       area({P(0, 0), P(1, 0), P(1, 0.1)}),
       area({P(3e-9, 1e-10), P(1, -0.1), P(1, 0)}),
       {}},
      {"against the hypotenuse", area({P(0, 0), P(1, 0), P(0, 1)}), area({P(1, 0), P(1, 1), P(0, 1)}), {}},
      {"on itself", unit, unit, {{1, 4}}},
      {"on itself, its sides in pieces",
       unit,
       area({P(0, 0.5), P(0, 0), P(0.25, 0), P(1, 0), P(1, 1), P(0.5, 1), P(0, 1)}),
       {{1, 4}}},
      {"half over", unit, area(box(P(0.5, 0), P(1.5, 1))), {{0.5, 3}}},
      {"inside, against part of a side", unit, area(box(P(0, 0.25), P(0.5, 0.75))), {{0.25, 2}}},
      {"bars crossing", area(box(P(0, 1), P(3, 2))), area(box(P(1, 0), P(2, 3))), {{1, 4}}},
      {"a U over a bar",
       area({P(0, 0), P(3, 0), P(3, 3), P(2, 3), P(2, 1), P(1, 1), P(1, 3), P(0, 3)}),
       area(box(P(-1, 2), P(4, 2.5))),
       {{0.5, 3}, {0.5, 3}}},
      {"two squares meeting at a point over a larger one",
       area(box(P(0, 0), P(2, 2))),
       area({P(0, 0), P(1, 0), P(1, 1), P(2, 1), P(2, 2), P(1, 2), P(1, 1), P(0, 1)}),
       {{1, 4}, {1, 4}}},
      {"a frame over a block: a piece with a hole", frame, area(box(P(0.5, 0.5), P(2.5, 2.5))), {{3, 12}}},
      {"a block filling a frame's opening, a few nanometres larger: a ring",
       frame,
       area(box(P(1 - e, 1 - e), P(2 + e, 2 + e))),
       {{4 * e + 4 * e * e, 8 + 8 * e}}},
      {"a line ending inside, over half of it",
       area({P(0, 0), P(1, 0), P(1, 1), P(0.5, 1), P(0.5, 0.6), P(0.5, 1), P(0, 1)}),
       area(box(P(-1, 0.5), P(2, 1.5))),
       {{0.5, 3}}},
      {"a triangle over half its height",
       area({P(0, 0), P(1, 0), P(0, 1)}),
       area(box(P(-1, 0), P(2, 0.5))),
       {{0.375, 2 + std::sqrt(0.5)}}},
  };
  for (const Case& c : cases) {
    for (const P far : {P(0, 0), P(1234.5, -678.9)})
      for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(std::string(c.what) + (variant & 1 ? ", swapped" : "") + (variant & 2 ? ", reversed" : "") +
                     (far.x != 0 ? ", far from the origin" : ""));
        FilledArea one = moved(c.one, far), other = moved(c.other, far);
        if (variant & 2) one = reversed(one);
        if (variant & 1) std::swap(one, other);
        const auto m = measured(one, other);
        ASSERT_EQ(m.size(), c.pieces.size());
        for (std::size_t k = 0; k < m.size(); ++k) {
          EXPECT_NEAR(m[k].first, c.pieces[k].first, 1e-12 + 1e-9 * c.pieces[k].first);
          EXPECT_NEAR(m[k].second, c.pieces[k].second, 1e-11);
        }
        for (const OverlayPiece& p : overlay_pieces(OverlayArea(one), OverlayArea(other))) {
          if (p.area < 1e-6) continue;
          EXPECT_EQ(OverlayArea(one).Locate(p.inside), 1) << p.inside.x << ", " << p.inside.y;
          EXPECT_EQ(OverlayArea(other).Locate(p.inside), 1) << p.inside.x << ", " << p.inside.y;
        }
      }
  }
}

// Cells of a grid, by column and row.
using Cells = std::set<std::pair<int, int>>;

// A skyline of random heights over `columns` cells: the polygon and its cells.
std::pair<Path, Cells> skyline(std::mt19937& random, int columns) {
  std::uniform_int_distribution<int> height(1, 6);
  Path path = {P(0, 0), P(columns, 0)};
  Cells cells;
  std::vector<int> h(columns);
  for (int& v : h) v = height(random);
  for (int x = columns - 1; x >= 0; --x) {
    path.push_back(P(x + 1, h[x]));
    path.push_back(P(x, h[x]));
    for (int y = 0; y < h[x]; ++y) cells.insert({x, y});
  }
  // Points along a line where neighbours are as high are kept: sides in pieces.
  return {path, cells};
}

// The pieces of a set of cells (cells meeting at a corner are apart): their
// areas and perimeters in cells.
std::vector<std::pair<double, double>> cell_pieces(const Cells& cells) {
  std::vector<std::pair<double, double>> pieces;
  Cells left = cells;
  while (!left.empty()) {
    std::vector<std::pair<int, int>> stack = {*left.begin()};
    left.erase(left.begin());
    double count = 0, sides = 0;
    while (!stack.empty()) {
      const auto [x, y] = stack.back();
      stack.pop_back();
      ++count;
      for (const auto& [dx, dy] : {std::pair(1, 0), std::pair(-1, 0), std::pair(0, 1), std::pair(0, -1)}) {
        const std::pair<int, int> n(x + dx, y + dy);
        if (!cells.count(n)) ++sides;
        if (left.erase(n)) stack.push_back(n);
      }
    }
    pieces.emplace_back(count, sides);
  }
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

// Skylines laid over skylines turned a quarter or half round, mirrored and
// moved by whole cells: their sides lie on the same lines everywhere, in
// pieces that end at different points, and touch along many of them. The
// pieces are the cells that both hold, counted.
TEST(AreaOverlay, SkylinesAgainstTheirCellsCounted) {
  std::mt19937 random(129);
  const double cell = 0.05;
  const P far(812.25, -4096.5);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto [a, cellsA] = skyline(random, 2 + round % 7);
    auto [b, cellsB] = skyline(random, 2 + round % 5);
    const int turn = std::uniform_int_distribution<int>(0, 7)(random);
    // Turned about the origin by quarters and mirrored, point and cell alike
    // (a cell by its lowest corner after the turn), then moved by whole
    // cells to lie from 3 cells before the first column on.
    const auto turned = [&](int x, int y) {
      for (int k = 0; k < turn % 4; ++k) std::tie(x, y) = std::pair(-y, x);
      return std::pair(turn >= 4 ? -x : x, y);
    };
    Cells turnedB;
    for (const auto& [x, y] : cellsB) {
      int lx = INT32_MAX, ly = INT32_MAX;
      for (const auto& [cx, cy] :
           {std::pair(x, y), std::pair(x + 1, y), std::pair(x, y + 1), std::pair(x + 1, y + 1)}) {
        const auto [px, py] = turned(cx, cy);
        lx = std::min(lx, px);
        ly = std::min(ly, py);
      }
      turnedB.insert({lx, ly});
    }
    int mx = INT32_MAX, my = INT32_MAX;
    for (const auto& [x, y] : turnedB) mx = std::min(mx, x), my = std::min(my, y);
    const int dx = std::uniform_int_distribution<int>(-3, 7)(random) - mx;
    const int dy = std::uniform_int_distribution<int>(-3, 5)(random) - my;
    Cells placedB;
    for (const auto& [x, y] : turnedB) placedB.insert({x + dx, y + dy});
    for (P& p : b) {
      const auto [x, y] = turned(static_cast<int>(p.x), static_cast<int>(p.y));
      p = P(x + dx, y + dy);
    }
    Cells both;
    for (const auto& c : cellsA)
      if (placedB.count(c)) both.insert(c);
    const auto expected = cell_pieces(both);
    const auto scaled = [&](Path path) {
      for (P& p : path) p = P(far.x + p.x * cell, far.y + p.y * cell);
      return area(path);
    };
    const auto m = measured(scaled(a), scaled(b));
    ASSERT_EQ(m.size(), expected.size());
    for (std::size_t k = 0; k < m.size(); ++k) {
      EXPECT_NEAR(m[k].first, expected[k].first * cell * cell, 1e-9);
      EXPECT_NEAR(m[k].second, expected[k].second * cell, 1e-9);
    }
  }
}

// The part of a convex polygon (counter-clockwise) on the left of a-b.
Path clip(const Path& poly, P a, P b) {
  Path out;
  const auto side = [&](P p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
  for (std::size_t k = 0; k < poly.size(); ++k) {
    const P p = poly[k], q = poly[(k + 1) % poly.size()];
    const double sp = side(p), sq = side(q);
    if (sp >= 0) out.push_back(p);
    if ((sp > 0 && sq < 0) || (sp < 0 && sq > 0)) out.push_back(p + (q - p) * (sp / (sp - sq)));
  }
  return out;
}

// The convex hull of points, counter-clockwise (exact for whole numbers).
Path hull(std::vector<P> pts) {
  std::sort(pts.begin(), pts.end());
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  const auto turn = [](P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  Path h;
  for (int pass = 0; pass < 2; ++pass) {
    const std::size_t base = h.size();
    for (const P& p : pts) {
      while (h.size() >= base + 2 && turn(h[h.size() - 2], h.back(), p) <= 0) h.pop_back();
      h.push_back(p);
    }
    h.pop_back();
    std::reverse(pts.begin(), pts.end());
  }
  return h;
}

// Convex polygons on a grid of whole units laid over each other at whole
// offsets, often sharing slanted sides or parts of them: one piece, the
// clipped polygon's area and perimeter, or none where they only touch.
TEST(AreaOverlay, ConvexPolygonsAgainstTheirClippedOverlap) {
  std::mt19937 random(4129);
  std::uniform_int_distribution<int> coordinate(0, 6), offset(-5, 5), count(3, 7);
  const P far(-77777, 31415);
  int overlapping = 0, touching = 0;
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto polygon = [&] {
      std::vector<P> pts(count(random));
      for (P& p : pts) p = P(coordinate(random), coordinate(random));
      return hull(pts);
    };
    const Path a = polygon();
    Path b = polygon();
    if (a.size() < 3 || b.size() < 3) continue;
    const P by(offset(random), offset(random));
    for (P& p : b) p = p + by;
    Path clipped = a;
    for (std::size_t k = 0; k < b.size() && clipped.size() >= 3; ++k)
      clipped = clip(clipped, b[k], b[(k + 1) % b.size()]);
    double twice = 0, perimeter = 0;
    for (std::size_t k = 0; k < clipped.size(); ++k) {
      const P p = clipped[k], q = clipped[(k + 1) % clipped.size()];
      twice += p.x * q.y - q.x * p.y;
      perimeter += std::hypot(q.x - p.x, q.y - p.y);
    }
    const auto m = measured(moved(area(a), far), moved(area(b), far));
    if (!(twice > 1e-9)) {
      touching += !clipped.empty();
      EXPECT_TRUE(m.empty()) << m.front().first;
      continue;
    }
    ++overlapping;
    ASSERT_EQ(m.size(), 1u);
    EXPECT_NEAR(m[0].first, twice / 2, 1e-9);
    EXPECT_NEAR(m[0].second, perimeter, 1e-9);
  }
  EXPECT_GT(overlapping, 500);
  EXPECT_GT(touching, 50);
}

// A star-shaped polygon around c: its fan of triangles from c.
double fan_overlap(const Path& a, P ca, const Path& b, P cb) {
  const auto ccw = [](Path t) {
    if ((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[1].y - t[0].y) * (t[2].x - t[0].x) < 0) std::swap(t[1], t[2]);
    return t;
  };
  double twice = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) {
      Path t = ccw({ca, a[i], a[(i + 1) % a.size()]});
      const Path s = ccw({cb, b[j], b[(j + 1) % b.size()]});
      for (int k = 0; k < 3 && t.size() >= 3; ++k) t = clip(t, s[k], s[(k + 1) % 3]);
      for (std::size_t k = 1; k + 1 < t.size(); ++k)
        twice += (t[k].x - t[0].x) * (t[k + 1].y - t[0].y) - (t[k].y - t[0].y) * (t[k + 1].x - t[0].x);
    }
  return twice / 2;
}

// Star-shaped polygons laid over copies of themselves as moves and turns
// leave them: turned by a full turn or by next to nothing (every point off
// by rounding), mirrored across a side or turned half round about its
// middle on the nanometre grid (touching along that side, its points a
// rounding off it), moved along a side by a single-precision vector, and
// turned and moved anywhere. Where edges lie on each other up to rounding,
// the crossings' rounding once made pieces of garbage: the overlap's area
// is held to the sum of the fans' clipped triangles.
TEST(AreaOverlay, CopiesLeftByRoundingAgainstClippedFans) {
  std::mt19937 random(1291);
  std::uniform_real_distribution<double> unit(0, 1);
  const auto on_grid = [](P p) { return P(std::round(p.x * 1e9) / 1e9, std::round(p.y * 1e9) / 1e9); };
  for (int round = 0; round < 1200; ++round) {
    const int how = round % 6;
    SCOPED_TRACE("round " + std::to_string(round) + ", copy " + std::to_string(how));
    P c(unit(random) * 10 - 5, unit(random) * 10 - 5);
    if (round % 4 == 3) c = c + P(1234.5, -678.9);
    const int n = 3 + static_cast<int>(random() % 18);
    Path a;
    for (int k = 0; k < n; ++k) {
      const double angle = 6.283185307179586 * (k + unit(random) * 0.5) / n, r = 0.2 + unit(random);
      a.push_back(on_grid(P(c.x + r * std::cos(angle), c.y + r * std::sin(angle))));
    }
    const std::size_t side = random() % a.size();
    const P s0 = a[side], s1 = a[(side + 1) % a.size()], d = s1 - s0;
    const P pivot = c + P(unit(random), unit(random));
    const double turn[] = {6.283185307179586, 1e-13 * unit(random), 0, 0, 0, unit(random) * 6};
    const P by = how == 4 ? P(static_cast<float>(d.x), static_cast<float>(d.y))
                          : (how == 5 ? P(unit(random) - 0.5, unit(random) - 0.5) : P(0, 0));
    // A point of the copy.
    const auto copied = [&](P p) {
      if (how == 2) {
        const double t = ((p.x - s0.x) * d.x + (p.y - s0.y) * d.y) / (d.x * d.x + d.y * d.y);
        return on_grid((s0 + d * t) * 2.0 - p);
      }
      if (how == 3) return on_grid(s0 + s1 - p);
      const P r = p - pivot;
      const double cs = std::cos(turn[how]), sn = std::sin(turn[how]);
      return P(pivot.x + r.x * cs - r.y * sn, pivot.y + r.x * sn + r.y * cs) + by;
    };
    Path b;
    for (const P& p : a) b.push_back(copied(p));
    const double expected = fan_overlap(a, c, b, copied(c));
    double found = 0;
    for (const OverlayPiece& p : overlay_pieces(OverlayArea(area(a)), OverlayArea(area(b)))) found += p.area;
    EXPECT_NEAR(found, expected, 1e-9);
  }
}

}  // namespace area_overlay_test
}  // namespace ci::geometry
