// Guards the isotherm records (kinds 2 and 6) and the condensation view
// (kind 5) of the render set: which values go to which record, heights from
// the temperature map, labels, the coarse and full build cycle with the
// bytes reported, and the condensation polylines with their colours, index
// lists and walls.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "engine/heat_conduction_2d/rendering/render_set.h"
#include "engine/heat_conduction_2d/testing/mesh_evaluator.h"

namespace {

using namespace ci::heat_conduction_2d;
using P = ci::math::vec2<double>;
using P3 = ci::math::vec3<double>;
namespace t = ci::heat_conduction_2d::testing;

IsothermLine line(double value, bool labels, rgba colour = rgba(0, 0, 1, 1), double width = 1.0, int style = 0) {
  IsothermLine l;
  l.value = value;
  l.labels = labels;
  l.colour = colour;
  l.width = width;
  l.style = style;
  return l;
}

// T = 20 x on the unit square, three-node elements.
struct Slab {
  boost::shared_ptr<t::Mesh> mesh = t::GridMesh(8, 8, 0, 0, 1, 1);
  boost::shared_ptr<t::Result> result = t::FieldResult(*mesh, 1, [](P p) { return 20 * p.x; });
  boost::shared_ptr<t::Analysis> analysis = boost::make_shared<t::Analysis>();
  t::MeshEvaluator eval{mesh, result, 1e-9};
  SimulationRenderingData set;

  explicit Slab(std::vector<IsothermLine> iso, std::vector<IsothermLine> dew, double lo = 0.0, double hi = 20.0) {
    StepRenderingState s;
    s.global_analysis["min_t"] = lo;
    s.global_analysis["max_t"] = hi;
    s.graphs_height = 0.25;
    s.isotherm_step = 1.0 / 150;
    s.coarse_isotherm_step = 1.0 / 20;
    s.isotherm_lines = std::move(iso);
    s.condensation_lines = std::move(dew);
    const t::MeshEvaluator* e = &eval;
    set.SetState(mesh, result, analysis, s, [e](const P& p, int slot) { return (*e)(p, slot); });
  }
  const SimulationIsothermsSubRenderingData& Iso(int kind) {
    return static_cast<const SimulationIsothermsSubRenderingData&>(*set.Record(kind));
  }
  int Build(int kind, bool coarse) {
    int bytes = 0;
    ::testing::internal::CaptureStdout();
    set.GetOrBuild(kind, true, coarse, &bytes);
    ::testing::internal::GetCapturedStdout();
    return bytes;
  }
};

TEST(IsothermRecords, ValuesSplitBetweenTheTwoRecordsWithHeightsAndLabels) {
  // The isotherm lines fill kind 2 and the condensation lines kind 6, from
  // one run; every point is lifted to (v - min_t) x inverse span; a line
  // with labels gets two per polyline, at its ends; the indexes give each
  // point's position.
  Slab s({line(5, true, rgba(1, 0, 0, 1), 2.0, 1), line(15, false)}, {line(10, true, rgba(0, 1, 0, 1))});
  const int bytes = s.Build(kIsothermsKind, false);
  const auto& a = s.Iso(kIsothermsKind);
  const auto& b = s.Iso(kCondensationIsothermsKind);
  EXPECT_FALSE(a.needs_update);
  EXPECT_FALSE(b.needs_update);
  EXPECT_EQ(bytes, s.set.Record(kTemperatureKind)->MemorySize() + a.MemorySize() + b.MemorySize())
      << "the temperature map is built first and counted";
  ASSERT_EQ(a.points.size(), 2u);
  ASSERT_EQ(b.points.size(), 1u);
  EXPECT_EQ(a.widths, (std::vector<double>{2.0, 1.0}));
  EXPECT_EQ(a.styles, (std::vector<int>{1, 0}));
  EXPECT_DOUBLE_EQ(a.inverse_span, 1.0 / 20);
  EXPECT_DOUBLE_EQ(b.graphs_height, 0.25);

  struct Expect {
    const SimulationIsothermsSubRenderingData* r;
    std::size_t line;
    double x;
    bool labels;
    rgba colour;
  };
  for (const Expect& e : {Expect{&a, 0, 0.25, true, rgba(1, 0, 0, 1)}, Expect{&a, 1, 0.75, false, rgba(0, 0, 1, 1)},
                          Expect{&b, 0, 0.5, true, rgba(0, 1, 0, 1)}}) {
    const auto& polys = e.r->points[e.line];
    ASSERT_EQ(polys.size(), 1u) << e.x;
    const auto& pts = polys[0];
    ASSERT_GT(pts.size(), 10u);
    for (const P3& p : pts) {
      EXPECT_NEAR(p.x, e.x, 1e-9);
      EXPECT_DOUBLE_EQ(p.z, e.x) << "z = T / 20 = x";
    }
    EXPECT_EQ(e.r->colours[e.line][0], std::vector<rgba>(pts.size(), e.colour));
    const auto& labels = e.r->labels[e.line][0];
    ASSERT_EQ(labels.size(), e.labels ? 2u : 0u);
    if (e.labels) {
      EXPECT_EQ(labels[0].x, pts.front().x);
      EXPECT_EQ(labels[0].y, pts.front().y);
      EXPECT_EQ(labels[1].y, pts.back().y);
      EXPECT_DOUBLE_EQ(labels[1].value, 20 * e.x);
    }
    const std::size_t last = pts.size() - 1;
    EXPECT_EQ(e.r->index_by_x[e.line][0].at(pts[last].x).at(pts[last].y), static_cast<int>(last));
    EXPECT_EQ(e.r->index_by_y[e.line][0].at(pts[1].y).at(pts[1].x), 1);
  }
}

TEST(IsothermRecords, FindLabelPointSearchesXThenY) {
  // The second chance of an isotherm start label: a vertex at or right of
  // the window's left edge and at or above its bottom. The x index is tried
  // first, the y index when the first x column has nothing high enough.
  SimulationIsothermsSubRenderingData r;
  const std::vector<P3> pts{P3(0.2, 0.1, 0), P3(0.5, 0.3, 0), P3(0.5, 0.6, 0), P3(0.8, 0.9, 0), P3(0.1, 0.95, 0)};
  r.points = {{pts}};
  r.index_by_x.assign(1, std::vector<SimulationIsothermsSubRenderingData::index_map>(1));
  r.index_by_y.assign(1, std::vector<SimulationIsothermsSubRenderingData::index_map>(1));
  for (int i = 0; i < int(pts.size()); ++i) {
    r.index_by_x[0][0][pts[i].x][pts[i].y] = i;
    r.index_by_y[0][0][pts[i].y][pts[i].x] = i;
  }
  struct Case {
    P p;
    int vertex;  // -1: none
  };
  for (const Case& c : {Case{P(0, 0), 4}, Case{P(0.15, 0), 0}, Case{P(0.3, 0.4), 2}, Case{P(0.5, 0.3), 1}, Case{P(0.3, 0.7), 3},
                        Case{P(0.9, 0), -1}, Case{P(0.6, 0.92), -1}, Case{P(0.6, 0.99), -1}}) {
    P3 out(-1, -1, -1);
    const bool found = r.FindLabelPoint(0, 0, c.p, out);
    EXPECT_EQ(found, c.vertex >= 0) << c.p.x << ", " << c.p.y;
    EXPECT_EQ(out, c.vertex >= 0 ? pts[c.vertex] : P3(-1, -1, -1)) << c.p.x << ", " << c.p.y;
  }
  P3 out;
  EXPECT_FALSE(r.FindLabelPoint(1, 0, P(0, 0), out)) << "no such group";
  EXPECT_FALSE(r.FindLabelPoint(0, 1, P(0, 0), out)) << "no such polyline";
  r.index_by_x[0][0][0.0][0.0] = 99;
  EXPECT_FALSE(r.FindLabelPoint(0, 0, P(0, 0), out)) << "a vertex number beyond the polyline";
}

TEST(IsothermRecords, CoarseThenFullBuildCycle) {
  // A coarse build leaves both records needing an update and reports the
  // requested record only; the next full request rebuilds both at the fine
  // step; a full request after that builds nothing.
  Slab s({line(5, true)}, {line(10, true)});
  const int coarseBytes = s.Build(kCondensationIsothermsKind, true);
  const auto& a = s.Iso(kIsothermsKind);
  const auto& b = s.Iso(kCondensationIsothermsKind);
  EXPECT_TRUE(a.needs_update);
  EXPECT_TRUE(b.needs_update);
  EXPECT_EQ(coarseBytes, s.set.Record(kTemperatureKind)->MemorySize() + b.MemorySize());
  const std::size_t coarsePoints = a.points.at(0).at(0).size();

  const int fullBytes = s.Build(kIsothermsKind, false);
  EXPECT_FALSE(a.needs_update);
  EXPECT_FALSE(b.needs_update);
  EXPECT_EQ(fullBytes, a.MemorySize() + b.MemorySize()) << "the temperature map was up to date";
  EXPECT_GT(a.points.at(0).at(0).size(), 2 * coarsePoints);
  EXPECT_EQ(s.Build(kIsothermsKind, false), 0);
  EXPECT_EQ(s.Build(kCondensationIsothermsKind, false), 0);
}

TEST(IsothermRecords, FlatRangeAndMissingLines) {
  // A temperature map of no span gives inverse span 0 and every z 0; a set
  // without condensation lines leaves kind 6 without lines, and a value no
  // cell reaches leaves its line without polylines or labels.
  Slab s({line(5, true), line(50, true)}, {}, 10.0, 10.0);
  s.Build(kIsothermsKind, false);
  const auto& a = s.Iso(kIsothermsKind);
  ASSERT_EQ(a.points.size(), 2u);
  EXPECT_EQ(a.inverse_span, 0.0);
  for (const P3& p : a.points[0].at(0)) EXPECT_EQ(p.z, 0.0);
  EXPECT_TRUE(a.points[1].empty());
  EXPECT_TRUE(a.labels[1].empty());
  EXPECT_TRUE(s.Iso(kCondensationIsothermsKind).points.empty());
  EXPECT_FALSE(s.Iso(kCondensationIsothermsKind).needs_update);
}

TEST(CondensationView, PolylinesColoursIndicesAndWalls) {
  // Pieces whose shared ends meet on the 0.00005 grid join into one
  // polyline with the index list 0, 1, 5; a piece stored backwards swaps its
  // factors so that the colour runs on; factor 0.5 gives the mean colour;
  // each piece's wall is as high as its own area's material is thick
  // (none: 0).
  t::HandMesh h;
  auto thick = [](double d) {
    Material m = t::Conductor(1.0);
    m.thickness = d;
    return m;
  };
  const unsigned a0 = h.Area(thick(0.2)), a1 = h.Area(thick(0.3));
  const unsigned p = h.Point(0, 0), q = h.Point(2, 0), r = h.Point(2, 1), u = h.Point(0, 1);
  h.Triangle(p, q, r, a0);
  h.Triangle(p, r, u, a1);
  auto mesh = h.Finish();
  auto analysis = boost::make_shared<t::Analysis>();
  auto& g = analysis->global_analysis;
  g.condensation_segments = {{P(0, 0), P(1, 0)}, {P(2, 0), P(1, 0.00001)}, {P(5, 5), P(6, 5)}};
  g.condensation_factors = {{1.0, 0.5}, {0.0, 0.5}, {0.25, 0.25}};
  g.condensation_areas = {0, 1, -1};
  SimulationRenderingData set;
  StepRenderingState s;
  s.condensation.dew_colour = rgba(1, 0, 0, 1);
  s.condensation.mould_colour = rgba(0, 0, 1, 0);
  set.SetState(mesh, t::FieldResult(*mesh, 1, [](P) { return 0.0; }), analysis, s, {});
  int bytes = 0;
  const auto& c = static_cast<const SimulationCondensationSubRenderingData&>(
      *set.GetOrBuild(kCondensationKind, true, false, &bytes));
  EXPECT_FALSE(c.needs_update);
  ASSERT_EQ(c.polyline_vertices.size(), 2u);
  EXPECT_EQ(c.polyline_indices[0], (std::vector<std::uint32_t>{0, 1, 5}));
  const auto& v = c.polyline_vertices[0];
  const auto& col = c.polyline_colours[0];
  ASSERT_EQ(v.size(), 8u);
  const rgba dew(1, 0, 0, 1), mean(0.5f, 0, 0.5f, 0.5f), mould(0, 0, 1, 0);
  EXPECT_EQ(v[0], P3(0, 0, 0));
  EXPECT_EQ(v[2], P3(1, 0, 0.2));
  EXPECT_EQ(v[5], P3(2, 0, 0)) << "the reversed piece runs on from the joint";
  EXPECT_EQ(v[6], P3(2, 0, 0.3)) << "its own area's thickness";
  EXPECT_EQ(col, (std::vector<rgba>{dew, mean, mean, dew, mean, mould, mould, mean}));
  EXPECT_EQ(c.polyline_indices[1], (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(c.polyline_vertices[1][2].z, 0.0) << "no area: no wall";
  EXPECT_EQ(c.MemorySize(), 136 + (24 * 8 + 24) + (24 * 4 + 24) + (16 * 8 + 24) + (16 * 4 + 24));
  EXPECT_EQ(bytes, c.MemorySize());
}

}  // namespace
