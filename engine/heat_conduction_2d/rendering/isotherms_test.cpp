// Guards isotherm generation: the marching-squares cases (corners equal to
// the value, saddles), the cell plan and its density factors, clipping at
// the mesh boundary, analytic fields (a linear slab gives straight lines at
// exact positions, a quadratic bowl on six-node elements gives circles),
// results independent of the worker count, and the early exits with their
// console lines.
#include "engine/heat_conduction_2d/rendering/isotherms.h"
#include "engine/heat_conduction_2d/rendering/isotherm_grid.h"

#include <gtest/gtest.h>

#include "engine/core/testing/captured_log.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <numeric>

#include "engine/heat_conduction_2d/testing/mesh_evaluator.h"

namespace {

using namespace ci::heat_conduction_2d;
using ci::geometry::SegmentEnds;
using P = ci::math::vec2<double>;
namespace t = ci::heat_conduction_2d::testing;

constexpr double kPi = 3.14159265358979323846;

// One square of side 1 with the given corner values, contoured at t.
std::vector<SegmentEnds> square(double BL, double BR, double TR, double TL, double value) {
  auto f = [=](const P& p) {
    if (p.y == 0) return p.x == 0 ? BL : BR;
    return p.x == 0 ? TL : TR;
  };
  std::vector<std::vector<SegmentEnds>> out(1);
  march_cell(P(0, 0), P(1, 1), 2, 2, f, {value}, out);
  return out[0];
}

void expect_point(const P& p, double x, double y, const std::string& where) {
  EXPECT_NEAR(p.x, x, 1e-12) << where;
  EXPECT_NEAR(p.y, y, 1e-12) << where;
}

TEST(MarchCell, CasesOfOneSquare) {
  // A corner equal to the value is not below it; the saddles keep the
  // region below the value connected; crossing points interpolate
  // linearly along the square's edges.
  EXPECT_TRUE(square(10, 10, 20, 20, 10).empty()) << "equal corners are not below";
  auto s = square(10, 10, 20, 20, 15);
  ASSERT_EQ(s.size(), 1u);
  expect_point(s[0].p0, 0, 0.5, "left");
  expect_point(s[0].p1, 1, 0.5, "right");

  // Case 5: BR and TL below: left-bottom and right-top.
  s = square(20, 0, 20, 0, 10);
  ASSERT_EQ(s.size(), 2u);
  expect_point(s[0].p0, 0, 0.5, "5 left");
  expect_point(s[0].p1, 0.5, 0, "5 bottom");
  expect_point(s[1].p0, 1, 0.5, "5 right");
  expect_point(s[1].p1, 0.5, 1, "5 top");
  // Case 10: BL and TR below: left-top and right-bottom.
  s = square(0, 20, 0, 20, 10);
  ASSERT_EQ(s.size(), 2u);
  expect_point(s[0].p0, 0, 0.5, "10 left");
  expect_point(s[0].p1, 0.5, 1, "10 top");
  expect_point(s[1].p0, 1, 0.5, "10 right");
  expect_point(s[1].p1, 0.5, 0, "10 bottom");

  // One corner below, at a quarter of each edge.
  s = square(0, 40, 40, 40, 10);
  ASSERT_EQ(s.size(), 1u);
  expect_point(s[0].p0, 0, 0.25, "8 left");
  expect_point(s[0].p1, 0.25, 0, "8 bottom");

  // A corner outside the mesh skips the square; one column makes none.
  EXPECT_TRUE(square(DBL_MAX, 0, 0, 0, 10).empty());
  std::vector<std::vector<SegmentEnds>> out(1);
  march_cell(P(0, 0), P(1, 1), 1, 5, [](const P& p) { return p.x; }, {0.5}, out);
  EXPECT_TRUE(out[0].empty());
}

struct Field {
  boost::shared_ptr<t::Mesh> mesh;
  boost::shared_ptr<t::Result> result;
  std::unique_ptr<t::MeshEvaluator> eval;

  template <class F>
  Field(int nx, int ny, double w, double h, int degree, const F& f)
      : mesh(t::GridMesh(nx, ny, 0, 0, w, h)), result(t::FieldResult(*mesh, degree, f)) {
    eval = std::make_unique<t::MeshEvaluator>(mesh, result, 1e-9);
  }
  bool Run(double step, const std::vector<double>& values, IsothermLineSet& out, int workers = 0,
           const std::atomic<bool>* stop = nullptr) {
    const t::MeshEvaluator* e = eval.get();
    return generate_isotherm_lines(*mesh, *result, step, [e](const P& p, int slot) { return (*e)(p, slot); },
                                   {}, values, out, IsothermOptions{workers, stop});
  }
};

TEST(Isotherms, LinearSlabGivesStraightLinesAtExactPositions) {
  // T = 20 x over x in [0, 1]: the sequence of 9 lines between 0 and 20
  // degrees lies at x = 0.1 ... 0.9, on three- and six-node elements; each
  // line is one polyline across the whole height, also where the lines run
  // along cell borders and, with 10 columns of elements, along mesh edges.
  for (const auto& [degree, columns] : {std::pair{1, 7}, std::pair{2, 7}, std::pair{1, 10}, std::pair{2, 10}}) {
    SCOPED_TRACE("degree " + std::to_string(degree) + ", columns " + std::to_string(columns));
    Field f(columns, 5, 1.0, 0.5, degree, [](P p) { return 20 * p.x; });
    std::vector<double> values;
    for (int i = 1; i <= 9; ++i) values.push_back(0 + i / 10.0 * 20);
    IsothermLineSet out;
    ci::testing::capture_log();
    ASSERT_TRUE(f.Run(1.0 / 300, values, out));
    const std::string printed = ci::testing::captured_log();
    EXPECT_EQ(printed.rfind("Isotherms' segment generation algorithm started\n", 0), 0u) << printed;
    EXPECT_NE(printed.find("\ntotal time: "), std::string::npos);
    EXPECT_EQ(printed.substr(printed.size() - 2), "\n\n");
    ASSERT_EQ(out.size(), 9u);
    for (std::size_t v = 0; v < 9; ++v) {
      ASSERT_EQ(out[v].size(), 1u) << "degree " << degree << " line " << v;
      double lo = DBL_MAX, hi = -DBL_MAX;
      for (const P& p : out[v][0]) {
        EXPECT_NEAR(p.x, 0.1 * (v + 1), 1e-9) << "degree " << degree;
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
      }
      EXPECT_LT(lo, 0.01);
      EXPECT_GT(hi, 0.49);
    }
  }
}

double enclosed_area(const IsothermPolyline& poly) {
  double a = 0;
  for (std::size_t i = 0; i + 1 < poly.size(); ++i) a += poly[i].x * poly[i + 1].y - poly[i + 1].x * poly[i].y;
  return std::abs(a) / 2;
}

TEST(Isotherms, QuadraticBowlGivesClosedCircles) {
  // T = r^2 around the centre of the unit square is exact on six-node
  // elements: the lines T = R^2 are closed circles of radius R, joined
  // across cells and threads into one loop each.
  Field f(9, 9, 1.0, 1.0, 2, [](P p) { return (p.x - 0.5) * (p.x - 0.5) + (p.y - 0.5) * (p.y - 0.5); });
  const std::vector<double> radii = {0.12, 0.3, 0.45};
  std::vector<double> values;
  for (double r : radii) values.push_back(r * r);
  IsothermLineSet out;
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(f.Run(1.0 / 300, values, out));
  ::testing::internal::GetCapturedStdout();
  for (std::size_t v = 0; v < radii.size(); ++v) {
    ASSERT_EQ(out[v].size(), 1u) << radii[v];
    const IsothermPolyline& loop = out[v][0];
    ASSERT_GT(loop.size(), 20u);
    EXPECT_EQ(loop.front().x, loop.back().x);
    EXPECT_EQ(loop.front().y, loop.back().y);
    // Linear interpolation along grid edges of up to a tenth of the cell
    // side errs by less than 5e-4 in radius; the area of the polygon is
    // within half a percent of the disc's.
    for (const P& p : loop) EXPECT_NEAR(std::hypot(p.x - 0.5, p.y - 0.5), radii[v], 5e-4);
    EXPECT_NEAR(enclosed_area(loop), kPi * radii[v] * radii[v], 5e-3 * kPi * radii[v] * radii[v]);
  }
}

TEST(Isotherms, SameLinesWhateverTheWorkersAndWhenAWorkerCannotStart) {
  // The segment lists join in cell order, so 1, 2 and 8 workers give the
  // same polylines point for point, and so do workers left to the calling
  // thread because the system refused them.
  Field f(20, 13, 2.0, 1.3, 2, [](P p) { return std::sin(3 * p.x) * std::cos(4 * p.y) + p.x; });
  const std::vector<double> values = {-0.5, 0.0, 0.4, 0.8, 1.2, 1.9};
  IsothermLineSet one, other;
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(f.Run(2.0 / 600, values, one, 1));
  for (int workers : {2, 8}) {
    other.clear();
    ASSERT_TRUE(f.Run(2.0 / 600, values, other, workers));
    EXPECT_EQ(other, one) << workers << " workers";
  }
  detail::isotherm_worker_start_limit = 1;
  other.clear();
  const bool ran = f.Run(2.0 / 600, values, other, 4);
  detail::isotherm_worker_start_limit = -1;
  ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ran);
  EXPECT_EQ(other, one) << "three workers run on the calling thread";
  std::size_t polylines = 0;
  for (const auto& v : one) polylines += v.size();
  EXPECT_GT(polylines, 6u);
}

TEST(Isotherms, EarlyExitsLeaveTheOutputAlone) {
  // No value or no node: nothing printed. No cell reaching a value, a step
  // that is not above DBL_EPSILON or a stop request: the start line only,
  // the output as it was, and for the missed values no sample taken.
  Field f(4, 4, 1.0, 1.0, 1, [](P p) { return 10 * p.x; });
  const IsothermLineSet before = {{{P(7, 7), P(8, 8)}}};
  IsothermLineSet out = before;
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(f.Run(0.01, {}, out));
  t::Mesh empty;
  EXPECT_FALSE(generate_isotherm_lines(empty, *f.result, 0.01, [](const P&, int) { return 0.0; }, {}, {1.0}, out));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(out, before);

  std::atomic<int> samples{0};
  auto counting = [&](const P& p, int slot) {
    ++samples;
    return (*f.eval)(p, slot);
  };
  std::atomic<bool> stop{true};
  struct Case {
    double step;
    std::vector<double> values;
    const std::atomic<bool>* stop;
  };
  for (const Case& c : {Case{0.01, {25.0, 30.0}, nullptr}, Case{0.0, {5.0}, nullptr}, Case{1e-300, {5.0}, nullptr},
                        Case{0.01, {5.0}, &stop}}) {
    samples = 0;
    ci::testing::capture_log();
    EXPECT_FALSE(generate_isotherm_lines(*f.mesh, *f.result, c.step, counting, {}, c.values, out,
                                         IsothermOptions{2, c.stop}));
    EXPECT_EQ(ci::testing::captured_log(), "Isotherms' segment generation algorithm started\n");
    EXPECT_EQ(out, before) << c.step;
    if (c.stop == nullptr) EXPECT_EQ(samples, 0) << c.step;
  }
}

TEST(Isotherms, CellPlanAndDensityFactors) {
  // s = (active cells / 100) x step and the joining tolerance 0.2 s; a
  // cell's factor is R / r clamped to [0.1, 10], all scaled so that the
  // sample count equals a uniform grid's (for equal cells: sum 1/f^2 equals
  // the cell count).
  Field f(20, 20, 1.0, 1.0, 2, [](P p) { return p.x * p.x; });
  const auto plan = detail::plan_isotherm_cells(*f.mesh, *f.result, 0.01, 0.0, 1.0);
  ASSERT_EQ(plan.cells.size(), 100u);
  EXPECT_DOUBLE_EQ(plan.s, 0.01);
  EXPECT_DOUBLE_EQ(plan.tolerance, 0.002);
  double R = 0, reference = 0, sum = 0;
  for (const auto& c : plan.cells)
    if (c.range > R) R = c.range, reference = c.factor;
  bool clamped = false;
  for (const auto& c : plan.cells) {
    const double ratio = std::clamp(R / c.range, 0.1, 10.0);
    clamped = clamped || R / c.range > 10.0;
    EXPECT_NEAR(c.factor / reference, ratio, 1e-12);
    sum += 1.0 / (c.factor * c.factor);
  }
  EXPECT_TRUE(clamped) << "the coldest column's range is below a tenth of the largest";
  EXPECT_NEAR(sum, 100.0, 1e-9);

  // Only the cells whose range reaches [0.9, 0.95] take part: the columns
  // from x = 0.8 (whose triangles touch x = 0.9 too) to x = 1.
  const auto narrow = detail::plan_isotherm_cells(*f.mesh, *f.result, 0.01, 0.9, 0.95);
  EXPECT_EQ(narrow.cells.size(), 20u);
  EXPECT_DOUBLE_EQ(narrow.s, 0.002);
}

TEST(Isotherms, GridPointsPerCellSideAreBounded) {
  // A tiny sampling distance used to overflow trunc(side / spacing) into an
  // int and ask for grids of any size; the count stays within 1..10,000.
  struct Case {
    double side, spacing;
    int points;
  };
  for (const Case& c : {Case{1.0, 0.1, 11}, Case{1.0, 0.3, 4}, Case{0.0, 0.1, 1}, Case{1.0, 1e-4, 10000},
                        Case{1.0, 1e-12, kMaxIsothermGridSide}, Case{1e300, 1e-300, kMaxIsothermGridSide},
                        Case{1.0, 0.0, kMaxIsothermGridSide}, Case{0.0, 0.0, 1}}) {
    EXPECT_EQ(detail::isotherm_grid_points(c.side, c.spacing), c.points) << c.side << " / " << c.spacing;
  }
}

TEST(Isotherms, ClippingAtTheMeshBoundary) {
  // Two triangles over the unit square (diagonal from (0,0) to (1,1)): a
  // segment with one end outside is cut where it leaves the mesh, also
  // after crossing the diagonal; both ends outside drop it even when it
  // crosses the mesh; an end lying exactly on the inner edge keeps the
  // segment whole, once.
  const auto mesh = t::GridMesh(1, 1, 0, 0, 1, 1);
  auto clip = [&](P a, P b) {
    std::vector<SegmentEnds> out;
    detail::clip_isotherm_segments(*mesh, {{a, b}}, out);
    return out;
  };
  auto inside = clip(P(0.6, 0.2), P(0.8, 0.3));
  ASSERT_EQ(inside.size(), 1u);
  expect_point(inside[0].p1, 0.8, 0.3, "unchanged");

  auto cut = clip(P(1.5, 0.5), P(0.3, 0.5));
  ASSERT_EQ(cut.size(), 2u);
  expect_point(cut[0].p0, 0.3, 0.5, "from the inside end");
  expect_point(cut[0].p1, 0.5, 0.5, "to the diagonal");
  expect_point(cut[1].p1, 1.0, 0.5, "to the boundary");

  EXPECT_TRUE(clip(P(-0.5, 0.5), P(1.5, 0.5)).empty());

  auto onEdge = clip(P(0.8, 0.2), P(0.5, 0.5));
  ASSERT_EQ(onEdge.size(), 1u);
  expect_point(onEdge[0].p0, 0.8, 0.2, "whole");
  expect_point(onEdge[0].p1, 0.5, 0.5, "whole");

  // Both ends on the inner edge: strictly in no triangle, but on the mesh
  // for the evaluator, which keeps the segment.
  const std::vector<SegmentEnds> along = {{P(0.2, 0.2), P(0.6, 0.6)}, {P(-1, 0.5), P(2, 0.5)}};
  std::vector<SegmentEnds> out;
  detail::clip_isotherm_segments(*mesh, along, out);
  EXPECT_TRUE(out.empty());
  auto onMesh = [](const P& p) { return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1 ? 1.0 : DBL_MAX; };
  detail::clip_isotherm_segments(*mesh, along, out, onMesh);
  ASSERT_EQ(out.size(), 1u);
  expect_point(out[0].p1, 0.6, 0.6, "kept");
}

}  // namespace
