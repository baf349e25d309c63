// Guards the one set of lengths that decide whether two pieces of a drawing
// touch: the planar graph stage and the generated adiabatic areas must
// never disagree (a copy 70-99 µm above a wall was kept apart by the one
// and taken for the same section by the other, and the facing cut ends
// were heated), and a transformation that would bring points that are
// apart within the welding length is found before it is applied.
#include "engine/geometry/drawing_tolerance.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/testing/geometry_chain.h"

namespace drawing_tolerance_test {

using ci::geometry::add_line;
using ci::geometry::Graph2DAlgorithmValidator;
using ci::heat_conduction_2d::lines_graph_t;
using P = ci::math::vec2<double>;
using PMV = ci::ParameterMapAlgorithmValidator;

void draw_box(lines_graph_t& lines, P low, P high) {
  const P corner[] = {low, P(high.x, low.y), high, P(low.x, high.y)};
  for (int i = 0; i < 4; ++i) add_line(lines, corner[i], corner[(i + 1) % 4]);
}

// A wall 0.3 m thick and 1 m high (heat flowing across it, cut ends at its
// top and bottom), and a copy of it `gap` above, moved `shift` along it.
void draw_wall_and_copy(lines_graph_t& lines, double gap, double shift) {
  draw_box(lines, P(0, 0), P(0.3, 1));
  draw_box(lines, P(shift, 1 + gap), P(shift + 0.3, 2 + gap));
}

// Whether the planar graph stage makes one piece of the two walls.
bool planar_graph_joins(double gap, double shift) {
  ci::geometry::testing::GeometryChainWiring chain;
  draw_wall_and_copy(*chain.lines, gap, shift);
  EXPECT_TRUE(chain.pslg->Validate());
  // Apart, the two outlines keep their eight corners.
  return chain.planar->nodes.size() < 8 || chain.planar->arches.size() > 8;
}

enum class Strips { kOneSection, kTwoSections, kRefused };

// What the generated adiabatic areas make of the two walls, each carrying
// both sides' conditions.
Strips strips_verdict(double gap, double shift) {
  auto lines = boost::make_shared<lines_graph_t>(P(2, 2), true, true);
  auto in = boost::make_shared<Graph2DAlgorithmValidator>("merged_construction_lines", lines);
  auto out = boost::make_shared<Graph2DAlgorithmValidator>("auto_adiabatic_construction_lines", lines);
  auto parameters = boost::make_shared<PMV>("global_parameters", std::vector<ci::ParameterMap>{});
  auto results = boost::make_shared<PMV>("results", std::vector<ci::ParameterMap>{});
  auto stage = boost::make_shared<ci::geometry::graph2d_auto_adiabatic_validator_t>("auto_adiabatic");
  parameters->GetParameterMap() =
      ci::ParameterMap{{"adiabatic_areas_autogeneration", true}, {"flow_direction_hint", 2}};
  ci::connect_validators(in, stage, "graph", "auto_adiabatic");
  ci::connect_validators(parameters, stage, "parameters", "auto_adiabatic");
  ci::connect_validators(stage, out);
  ci::connect_validators(stage, results, "auto_adiabatic", "results");
  stage->SetFlowDirectionFinder([](const ci::geometry::FaceBox&) {
    ci::geometry::HeatFlowDirection d;
    d.hint = 2;
    d.found = true;
    return d;
  });
  draw_wall_and_copy(*lines, gap, shift);
  EXPECT_TRUE(stage->Validate());
  if (!stage->GetRefusal().empty()) return Strips::kRefused;
  const auto seeds = boost::any_cast<std::vector<P>>(results->GetParameterMap().at("fill_positions"));
  return seeds.size() == 2 ? Strips::kOneSection : Strips::kTwoSections;
}

// The plain wall and its copy above it, 0 to 3.5 mm apart: welded into one
// section by both stages, refused, or closed apart beyond the strips'
// clearance; never kept apart by the planar graph and taken for one
// section by the strips (the 70-99 µm fault). Shifted along the wall, the
// copy's corners face the other's line, where the joining length decides:
// as far as corners weld.
TEST(DrawingTolerance, PlanarGraphAndStripsAgreeOnTheGapsTable) {
  const double um = 1e-6;
  const struct {
    double gap, shift;
    Strips expected;
  } cases[] = {
      {0, 0, Strips::kOneSection},          {10 * um, 0, Strips::kOneSection},
      {50 * um, 0, Strips::kOneSection},    {60 * um, 0, Strips::kOneSection},
      {62 * um, 0, Strips::kOneSection},    {63 * um, 0, Strips::kRefused},
      {70 * um, 0, Strips::kRefused},       {85 * um, 0, Strips::kRefused},
      {99 * um, 0, Strips::kRefused},       {100 * um, 0, Strips::kRefused},
      {150 * um, 0, Strips::kRefused},      {500 * um, 0, Strips::kRefused},
      {2000 * um, 0, Strips::kRefused},     {2999 * um, 0, Strips::kRefused},
      {3010 * um, 0, Strips::kTwoSections}, {3500 * um, 0, Strips::kTwoSections},
      {40 * um, 0.1, Strips::kOneSection},  {49 * um, 0.1, Strips::kOneSection},
      {55 * um, 0.1, Strips::kOneSection},  {62 * um, 0.1, Strips::kOneSection},
      {64 * um, 0.1, Strips::kRefused},     {80 * um, 0.1, Strips::kRefused},
      {3500 * um, 0.1, Strips::kTwoSections},
  };
  for (const auto& c : cases) {
    char what[64];
    std::snprintf(what, sizeof what, "gap %.0f um, shifted %.1f m", c.gap / um, c.shift);
    SCOPED_TRACE(what);
    const bool joined = planar_graph_joins(c.gap, c.shift);
    const Strips strips = strips_verdict(c.gap, c.shift);
    EXPECT_EQ(static_cast<int>(strips), static_cast<int>(c.expected));
    if (strips != Strips::kRefused) EXPECT_EQ(joined, strips == Strips::kOneSection);
  }
}

// The same agreement for copies at random gaps (up to 4 mm) and shifts
// along the wall: where the strips are not refused, they see one section
// exactly where the planar graph stage makes one piece.
TEST(DrawingTolerance, PlanarGraphAndStripsAgreeOnRandomCopies) {
  std::mt19937 random(122);
  std::uniform_real_distribution<double> gap(0, 4e-3), shift(-0.35, 0.35);
  std::uniform_int_distribution<int> near(0, 2);
  for (int i = 0; i < 60; ++i) {
    // A third of them within a tenth of a millimetre, where the lengths lie.
    const double g = near(random) == 0 ? gap(random) / 40 : gap(random);
    const double s = near(random) == 0 ? 0.0 : shift(random);
    char what[64];
    std::snprintf(what, sizeof what, "gap %.9g m, shifted %.9g m", g, s);
    SCOPED_TRACE(what);
    const Strips strips = strips_verdict(g, s);
    if (strips != Strips::kRefused) EXPECT_EQ(planar_graph_joins(g, s), strips == Strips::kOneSection);
  }
}

// Scaling a drawing (a 10 mm layer on a 0.3 m wall) down brings its
// nearest points within the welding length at the factor where they would
// be one point, and a corner within the joining length of the line facing
// it; a move or a turn brings nothing together, and points drawn on top of
// each other do not count.
TEST(DrawingTolerance, FirstBroughtTogetherUnderScaling) {
  const std::vector<P> drawn = {P(0, 0), P(0.01, 0), P(0.3, 0), P(0.3, 1), P(0.01, 1), P(0, 1), P(0.3, 1)};
  const std::vector<std::pair<std::size_t, std::size_t>> lines = {{0, 1}, {1, 2}, {2, 3}, {3, 4},
                                                                  {4, 5}, {5, 0}, {1, 4}};
  auto scaled = [&](double sx, double sy) {
    std::vector<P> moved;
    for (const P& p : drawn) moved.emplace_back(p.x * sx, p.y * sy);
    return ci::geometry::first_brought_together(drawn, moved, lines);
  };
  EXPECT_FALSE(scaled(1, 1));
  EXPECT_FALSE(scaled(0.0063, 0.0063)) << "63 µm apart";
  const auto welded = scaled(0.006, 0.006);
  ASSERT_TRUE(welded);
  EXPECT_FALSE(welded->line);
  EXPECT_EQ(welded->point.y, welded->other.y);
  EXPECT_EQ(std::abs(welded->point.x - welded->other.x), 0.01);
  EXPECT_TRUE(scaled(4e-4, 4e-4));
  EXPECT_TRUE(scaled(1e-4, 1e-4));
  EXPECT_FALSE(scaled(1, 1e-4)) << "the wall 0.1 mm high: its 1 m lines stay 10 mm apart";
  EXPECT_FALSE(scaled(-1, 1)) << "a mirror";

  // A corner facing a line: only the joining length can bring them together.
  const std::vector<P> tee = {P(0, 0), P(1, 0), P(0.5, 0.01), P(0.5, 1)};
  const std::vector<std::pair<std::size_t, std::size_t>> tee_lines = {{0, 1}, {2, 3}};
  std::vector<P> squashed;
  for (const P& p : tee) squashed.emplace_back(p.x, p.y * 0.0045);
  const auto joined = ci::geometry::first_brought_together(tee, squashed, tee_lines);
  ASSERT_TRUE(joined);
  EXPECT_TRUE(joined->line);
  EXPECT_EQ(joined->point, P(0.5, 0.01));
  EXPECT_EQ(joined->other, P(0.5, 0));
}

// The grids that find what a change brings together give the answer of the
// sweeps along x, the first pair in their order, on seeded drawings of
// every kind a change meets: a grid drawn in pieces (its corners drawn
// twice or shared), two interleaved combs, separate strokes, and pieces
// touching and overlapping on a lattice as fine as the welding length.
// Each is scaled down, squashed, turned, mirrored and shaken point by
// point; and, so that the lines are tried too, taken as moved with the
// drawn points pulled apart by whole metres wherever they weld.
TEST(DrawingTolerance, FirstBroughtTogetherAsTheSweeps) {
  using ci::geometry::BringingSearch;
  using Lines = std::vector<std::pair<std::size_t, std::size_t>>;
  struct Drawing {
    std::vector<P> points;
    Lines lines;
    std::size_t Point(P p) {
      points.push_back(p);
      return points.size() - 1;
    }
    void Line(P a, P b) { lines.emplace_back(Point(a), Point(b)); }
  };
  const double unit = std::ldexp(1.0, -14);  // 61 µm, just within the welding length
  auto grid = [&](std::mt19937& rng) {
    Drawing d;
    const int n = 4 + static_cast<int>(rng() % 12), cell = 2 + static_cast<int>(rng() % 40);
    const bool shared = rng() % 2 == 0;
    std::vector<std::size_t> corner;
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) corner.push_back(d.Point(P(i * cell * unit, j * cell * unit)));
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j < n; ++j)
        for (int side = 0; side < 2; ++side) {
          // A cell's side in 1-3 pieces.
          auto at = [&](int t, int pieces) {
            const double along = (j * cell + cell * t / pieces) * unit, across = i * cell * unit;
            return side == 0 ? P(across, along) : P(along, across);
          };
          const int pieces = 1 + static_cast<int>(rng() % 3);
          for (int t = 0; t < pieces; ++t) {
            const auto end = [&](int u) {
              const std::size_t c = side == 0 ? corner[i * (n + 1) + j + u / pieces] : corner[(j + u / pieces) * (n + 1) + i];
              return shared && u % pieces == 0 ? c : d.Point(at(u, pieces));
            };
            const std::size_t a = end(t), b = end(t + 1);
            d.lines.emplace_back(a, b);
          }
        }
    return d;
  };
  auto combs = [&](std::mt19937& rng) {
    Drawing d;
    const int teeth = 3 + static_cast<int>(rng() % 20), pitch = 8 + static_cast<int>(rng() % 8) * 2;
    const int length = 20 + static_cast<int>(rng() % 60), width = 2 + static_cast<int>(rng() % 3);
    for (int side = 0; side < 2; ++side) {
      const int x0 = side == 0 ? 0 : pitch / 2, end = x0 + teeth * pitch, base = side == 0 ? 0 : length + 10;
      const int face = side == 0 ? 2 : base - 2, tip = side == 0 ? 2 + length : base - 2 - length;
      std::vector<P> corners = {P(x0, base), P(end, base), P(end, face)};
      for (int t = teeth - 1; t >= 0; --t) {
        const int l = x0 + t * pitch + (pitch - width) / 2, r = l + width;
        corners.insert(corners.end(), {P(r, face), P(r, tip), P(l, tip), P(l, face)});
      }
      corners.push_back(P(x0, face));
      const std::size_t first = d.points.size();
      for (const P& c : corners) d.Point(c * unit);
      for (std::size_t i = 0; i < corners.size(); ++i) d.lines.emplace_back(first + i, first + (i + 1) % corners.size());
    }
    return d;
  };
  auto strokes = [&](std::mt19937& rng) {
    Drawing d;
    const int n = 20 + static_cast<int>(rng() % 200), field = 50 + static_cast<int>(rng() % 400);
    for (int i = 0; i < n; ++i) {
      const P a(static_cast<double>(rng() % field), static_cast<double>(rng() % field));
      d.Line(a * unit, (a + P(1.0 + rng() % 6, static_cast<double>(rng() % 5))) * unit);
    }
    return d;
  };
  auto touching = [&](std::mt19937& rng) {
    // Ends on a coarse lattice: pieces meet at ends, cross, lie on each
    // other; some ends a lattice step apart.
    Drawing d;
    const int n = 20 + static_cast<int>(rng() % 150), field = 6 + static_cast<int>(rng() % 20);
    auto node = [&] { return P(4.0 * (rng() % field) + (rng() % 8 == 0), 4.0 * (rng() % field)) * unit; };
    for (int i = 0; i < n; ++i) {
      const P a = node();
      P b = node();
      if (rng() % 3 == 0) b = P(a.x, b.y);  // upright, on another's line
      if (!(a == b)) d.Line(a, b);
    }
    return d;
  };
  const std::function<Drawing(std::mt19937&)> kinds[] = {grid, combs, strokes, touching};

  auto same = [](const std::optional<ci::geometry::BroughtTogether>& a,
                 const std::optional<ci::geometry::BroughtTogether>& b) {
    return a.has_value() == b.has_value() && (!a || (a->point == b->point && a->other == b->other && a->line == b->line));
  };
  int pointHits = 0, lineHits = 0;
  // A figure of every answer, to the bit: which of the pairs tied along x
  // is met first is the order of the sweeps' sorts.
  std::uint64_t figure = 1469598103934665603ull;
  auto mix = [&](const std::optional<ci::geometry::BroughtTogether>& t) {
    auto add = [&](std::uint64_t v) { figure = (figure ^ v) * 1099511628211ull; };
    add(t.has_value());
    if (!t) return;
    for (const double v : {t->point.x, t->point.y, t->other.x, t->other.y}) add(std::bit_cast<std::uint64_t>(v));
    add(t->line);
  };
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    const Drawing d = kinds[seed % 4](rng);
    const double c = std::cos(0.5), s = std::sin(0.5);
    const std::function<P(const P&)> changes[] = {
        [](const P& p) { return p * 0.9; },
        [](const P& p) { return p * 0.5; },
        [](const P& p) { return p * 0.2; },
        [](const P& p) { return P(p.x, p.y * 0.3); },
        [](const P& p) { return P(-p.x * 0.7, p.y); },
        [&](const P& p) { return P(c * p.x - s * p.y + 0.25, s * p.x + c * p.y); },
        [&](const P& p) { return p + P(static_cast<double>(rng() % 3), static_cast<double>(rng() % 3)) * unit; },
    };
    for (const auto& change : changes) {
      std::vector<P> moved;
      for (const P& p : d.points) moved.push_back(change(p));
      const auto expected = ci::geometry::first_brought_together(d.points, moved, d.lines, BringingSearch::kSweep);
      ASSERT_TRUE(same(ci::geometry::first_brought_together(d.points, moved, d.lines, BringingSearch::kStrips), expected))
          << "seed " << seed;
      ASSERT_TRUE(same(ci::geometry::first_brought_together(d.points, moved, d.lines), expected)) << "seed " << seed;
      if (expected) ++(expected->line ? lineHits : pointHits);
      mix(expected);
    }
    // Drawn: the points as they lie, each group of points that weld pulled
    // apart from the others by whole metres (exact on the lattice).
    std::vector<std::size_t> group(d.points.size());
    std::iota(group.begin(), group.end(), std::size_t{0});
    const std::function<std::size_t(std::size_t)> root = [&](std::size_t i) {
      return group[i] == i ? i : group[i] = root(group[i]);
    };
    for (std::size_t i = 0; i < d.points.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (ci::geometry::points_weld(d.points[i], d.points[j])) group[root(i)] = root(j);
    std::vector<P> apart;
    for (std::size_t i = 0; i < d.points.size(); ++i) apart.push_back(d.points[i] + P(static_cast<double>(root(i) % 7), 0));
    const auto expected = ci::geometry::first_brought_together(apart, d.points, d.lines, BringingSearch::kSweep);
    ASSERT_TRUE(same(ci::geometry::first_brought_together(apart, d.points, d.lines, BringingSearch::kStrips), expected))
        << "seed " << seed;
    if (expected) ++(expected->line ? lineHits : pointHits);
    mix(expected);
  }
  // Both sweeps had their say.
  EXPECT_GT(pointHits, 20);
  EXPECT_GT(lineHits, 10);
  // As found when the sorts compared the points through their indices.
  EXPECT_EQ(figure, 7386785927977401961ull);
}

// The spread of a drawing is taken against its largest section, whatever
// makes a section one: lines joined at their points, an outline lying
// inside another or beside it within the welding length (a frame in its
// wall, a copy welded on); only sections apart count as spread.
TEST(DrawingSpread, MeasuredAgainstTheLargestSection) {
  struct Drawing {
    std::vector<P> points;
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    void Box(P low, P high) {
      const std::size_t first = points.size();
      for (const P& p : {low, P(high.x, low.y), high, P(low.x, high.y)}) points.push_back(p);
      for (std::size_t i = 0; i < 4; ++i) lines.emplace_back(first + i, first + (i + 1) % 4);
    }
  };
  const double wall = std::hypot(0.3, 1.0), limit = ci::geometry::kWidestSpread;
  const struct {
    const char* what;
    std::vector<std::pair<P, P>> boxes;
    double drawing, largest;
  } cases[] = {
      {"one wall", {{P(0, 0), P(0.3, 1)}}, wall, wall},
      {"a wall and a frame inside it, far from it a small box",
       {{P(0, 0), P(0.3, 1)}, {P(0.1, 0.1), P(0.2, 0.2)}, {P(100, 0), P(100.1, 0.1)}},
       std::hypot(100.1, 1.0), wall},
      {"a copy 0.05 mm above (within the welding length) and a copy 100 m away",
       {{P(0, 0), P(0.3, 1)}, {P(0, 1.00005), P(0.3, 2.00005)}, {P(100, 0), P(100.3, 1)}},
       std::hypot(100.3, 2.00005), std::hypot(0.3, 2.00005)},
      {"a copy 0.1 mm above (past the welding length: the planar graph keeps it apart)",
       {{P(0, 0), P(0.3, 1)}, {P(0, 1.0001), P(0.3, 2.0001)}, {P(100, 0), P(100.3, 1)}},
       std::hypot(100.3, 2.0001), wall},
      {"a copy 1 mm above and one 100 m away",
       {{P(0, 0), P(0.3, 1)}, {P(0, 1.001), P(0.3, 2.001)}, {P(100, 0), P(100.3, 1)}},
       std::hypot(100.3, 2.001), wall},
      {"a copy 200 m away", {{P(0, 0), P(0.3, 1)}, {P(200, 0), P(200.3, 1)}}, std::hypot(200.3, 1.0), wall},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing d;
    for (const auto& [low, high] : c.boxes) d.Box(low, high);
    const ci::geometry::DrawingSpread spread = ci::geometry::drawing_spread(d.points, d.lines);
    EXPECT_NEAR(spread.drawing, c.drawing, 1e-9);
    EXPECT_NEAR(spread.largestSection, c.largest, 1e-9);
    EXPECT_EQ(spread.TooWide(), c.drawing > limit * c.largest);
  }
  EXPECT_TRUE(cases[5].drawing > limit * cases[5].largest) << "one case spread too wide";
  EXPECT_FALSE(ci::geometry::drawing_spread({}, {}).TooWide());
  EXPECT_FALSE(ci::geometry::drawing_spread({P(0, 0), P(1e3, 0)}, {}).TooWide()) << "points without extent";
}

}  // namespace drawing_tolerance_test
