// Guards the analysis of a solve: merging and averaging of records, where
// segment records go (boundary, adiabatic, nowhere), the section's overall
// flux direction, recomputation after the detail is freed, the sign of a
// segment's heat flow on both element orders, the result-table keys, the
// mould and dew walk along boundary segments, and the stored form.
#include "engine/heat_conduction_2d/simulation_analysis.h"

#include <gtest/gtest.h>

#include <boost/serialization/version.hpp>

#include <cfloat>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/archive/portable_archives.h"
#include "engine/heat_conduction_2d/testing/archive_reading.h"
#include "engine/heat_conduction_2d/testing/hand_mesh.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using Field = std::function<double(P)>;

Analysis Analyse(const boost::shared_ptr<Mesh>& mesh, int degree, const Field& field) {
  auto result = boost::make_shared<Result>(degree, 0.0, Nodal(*mesh, degree, field));
  result->FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
  return Analysis(mesh, result);
}

// Merging a 1 m record at 10 degrees and a 3 m one at 20 sums the lengths,
// flows and condensation lengths and weights the averages; dividing by the
// length gives 17.5. The extremes keep their positions.
TEST(PrimitiveAnalysis, MergeWeightsByLength) {
  PrimitiveAnalysis a, b, m;
  a.dimension = 1.0, a.av_t = 10.0, a.min_t = 9.0, a.min_t_position = P(1, 2), a.q = 2.0, a.positive_q = 2.0;
  a.av_flow = 4.0, a.v_av_flow = P(1, 0), a.dew_length = 0.1, a.min_flow = -3.0;
  b.dimension = 3.0, b.av_t = 20.0, b.max_t = 25.0, b.max_t_position = P(3, 4), b.q = -1.0, b.negative_q = -1.0;
  b.av_flow = 8.0, b.v_av_flow = P(0, 1), b.mold_length = 0.2, b.max_flow = 5.0;
  m.Merge(a);
  m.Merge(b);
  EXPECT_EQ(m.dimension, 4.0);
  EXPECT_EQ(m.av_t / m.dimension, 17.5);
  EXPECT_EQ(m.av_flow / m.dimension, 7.0);
  EXPECT_EQ(m.v_av_flow.x, 1.0);
  EXPECT_EQ(m.v_av_flow.y, 3.0);
  EXPECT_EQ(m.q, 1.0);
  EXPECT_EQ(m.positive_q, 2.0);
  EXPECT_EQ(m.negative_q, -1.0);
  EXPECT_EQ(m.min_t, 9.0);
  EXPECT_EQ(m.min_t_position.x, 1.0);
  EXPECT_EQ(m.max_t, 25.0);
  EXPECT_EQ(m.max_t_position.y, 4.0);
  EXPECT_EQ(m.min_flow, -3.0);
  EXPECT_EQ(m.max_flow, 5.0);
  EXPECT_DOUBLE_EQ(m.dew_length, 0.1);
  EXPECT_DOUBLE_EQ(m.mold_length, 0.2);
}

// The result-table form: the map is emptied first, the fourteen keys are
// written and a fresh record shows its sentinels.
TEST(PrimitiveAnalysis, WriteParameterMapKeysAndSentinels) {
  ci::ParameterMap map;
  map["stale"] = 1;
  PrimitiveAnalysis::WriteParameterMap(PrimitiveAnalysis(), map);
  std::vector<std::string> keys;
  for (const auto& [k, v] : map) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"Q", "Q+", "Q-", "av_flux", "av_t", "dew_length", "length", "max_flux",
                                            "max_t", "max_t_pos", "min_flux", "min_t", "min_t_pos", "mold_length"}));
  EXPECT_EQ(boost::any_cast<double>(map["min_t"]), DBL_MAX);
  EXPECT_EQ(boost::any_cast<double>(map["max_t"]), -DBL_MAX);
  EXPECT_EQ(boost::any_cast<double>(map["min_flux"]), DBL_MAX);
  // A record nothing reached has no places of extremes and no averages:
  // absent, not the placeholders (1e6, 1e6) and 0 it starts from.
  const P min_pos = boost::any_cast<P>(map["min_t_pos"]), max_pos = boost::any_cast<P>(map["max_t_pos"]);
  EXPECT_EQ(min_pos, P(DBL_MAX, DBL_MAX));
  EXPECT_EQ(max_pos, P(DBL_MAX, DBL_MAX));
  EXPECT_EQ(boost::any_cast<double>(map["av_t"]), DBL_MAX);
  EXPECT_EQ(boost::any_cast<double>(map["av_flux"]), DBL_MAX);
  PrimitiveAnalysis r;
  r.q = -3.5;
  r.dimension = 2.0;
  PrimitiveAnalysis::WriteParameterMap(r, map);
  EXPECT_EQ(boost::any_cast<double>(map["Q"]), -3.5);
  EXPECT_EQ(boost::any_cast<double>(map["length"]), 2.0);
}

// Two separate triangles at 10 and 20 degrees, each with a bottom edge on
// boundary 0 (1 m and 3 m); a third pair shares an interface and has an
// outer edge without condition and one on boundary 2.
boost::shared_ptr<Mesh> RoutingMesh() {
  HandMesh h;
  const unsigned a = h.Area(Conductor(1.0));
  const unsigned p0 = h.Point(0, 0), p1 = h.Point(1, 0), p2 = h.Point(0, 1);
  const unsigned q0 = h.Point(10, 0), q1 = h.Point(13, 0), q2 = h.Point(10, 1);
  const unsigned r0 = h.Point(20, 0), r1 = h.Point(21, 0), r2 = h.Point(21, 1), r3 = h.Point(20, 1);
  h.Triangle(p0, p1, p2, a);
  h.Triangle(q0, q1, q2, a);
  h.Triangle(r0, r1, r2, a);
  h.Triangle(r0, r2, r3, a);
  h.Segment(p0, p1, 0, {a});
  h.Segment(q0, q1, 0, {a});
  h.Segment(r0, r2, -1, {a});  // interface inside the area
  h.Segment(r1, r2, -1, {a});  // outer edge, no condition: adiabatic
  h.Segment(r3, r0, 2, {a});
  return h.Finish();
}

// Segment records go where their boundary id says: boundary 0 gets the two
// bottom edges (1 m at 10, 3 m at 20: average 17.5), an outer edge without
// condition the adiabatic record (carrying no heat: nothing crosses an edge
// without a condition), boundary 2 its edge, an interface nothing; the
// section's flow sums the boundaries; boundary 1, on no edge, has no
// temperatures. Without a boundary solver a boundary's flow is its
// gradient's. Computing again after the detail was freed gives the same
// records (the adiabatic one not counted twice).
TEST(SimulationAnalysis, SegmentRecordsGoWhereTheirBoundaryIdSays) {
  const auto mesh = RoutingMesh();
  auto result = boost::make_shared<Result>(
      1, 0.0, Nodal(*mesh, 1, [](P p) { return p.x < 5 ? 10.0 : (p.x < 15 ? 20.0 : 70.0 - 2.0 * p.x); }));
  result->FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
  Analysis an(mesh, result);
  ASSERT_TRUE(an.computed);
  ASSERT_EQ(an.boundary_analysis.size(), 3u);
  EXPECT_EQ(an.boundary_analysis[0].dimension, 4.0);
  EXPECT_DOUBLE_EQ(an.boundary_analysis[0].av_t, 17.5);
  EXPECT_EQ(an.boundary_analysis[1].dimension, 0.0);
  // On no edge: no temperatures at all (the tables print "-"), not 0 degrees.
  EXPECT_EQ(an.boundary_analysis[1].min_t, DBL_MAX);
  EXPECT_EQ(an.boundary_analysis[1].av_t, DBL_MAX);
  EXPECT_EQ(an.boundary_analysis[2].dimension, 1.0);
  EXPECT_DOUBLE_EQ(an.boundary_analysis[2].av_t, 30.0);
  EXPECT_NEAR(an.boundary_analysis[2].q, 2.0, 1e-12) << "2 W/m enter through the left edge";
  EXPECT_EQ(an.adiabatic_analysis.dimension, 1.0);
  EXPECT_DOUBLE_EQ(an.adiabatic_analysis.av_t, 28.0);
  EXPECT_EQ(an.adiabatic_analysis.q, 0.0);
  EXPECT_NEAR(an.segment_analysis[3].av_flow, -2.0, 1e-12) << "its flux density is still the gradient's";
  EXPECT_DOUBLE_EQ(an.global_analysis.q, an.boundary_analysis[2].q);
  EXPECT_EQ(an.global_analysis.dimension, 3.0);
  EXPECT_EQ(an.degree, 1);
  EXPECT_EQ(an.MemorySize(), 600 + 248 * (5 + 3 + 1) + 72 * 4);

  const PrimitiveAnalysis adiabatic = an.adiabatic_analysis, global = an.global_analysis;
  const PrimitiveAnalysis boundary = an.boundary_analysis[2];
  an.Compute(*mesh, Result());
  EXPECT_TRUE(an.computed) << "a computed analysis is left alone";
  an.ClearDetailedAnalyses();
  EXPECT_FALSE(an.computed);
  EXPECT_TRUE(an.triangle_analysis.empty() && an.segment_analysis.capacity() == 0);
  EXPECT_EQ(an.boundary_analysis[2].q, boundary.q) << "the compact records stay";
  an.Compute(*mesh, *result);
  EXPECT_EQ(an.adiabatic_analysis.dimension, adiabatic.dimension);
  EXPECT_EQ(an.adiabatic_analysis.q, adiabatic.q);
  EXPECT_EQ(an.global_analysis.q, global.q);
  EXPECT_EQ(an.boundary_analysis[2].dimension, boundary.dimension);
}

// The section's record averages over its area what it names: flux
// densities of 1 W/m² along x on one triangle and along y on another
// average to 1 W/m² (the unweighted sum of the vectors, sqrt(2) here, grew
// with the number of triangles), its direction the diagonal; the extremes
// of the temperature lie at real points (they were left at +-1e6), the
// first triangle's corners here.
TEST(SimulationAnalysis, SectionRecord) {
  HandMesh h;
  const unsigned a = h.Area(Conductor(1.0));
  h.Triangle(h.Point(0, 0), h.Point(1, 0), h.Point(0, 1), a);
  h.Triangle(h.Point(5, 0), h.Point(6, 0), h.Point(5, 1), a);
  h.Triangle(h.Point(5, 2), h.Point(7, 2), h.Point(5, 4), a);
  const auto mesh = h.Finish();
  const Analysis an = Analyse(mesh, 1, [](P p) { return p.x < 2 ? p.x : (p.y < 1.5 ? p.y : 0.5 * p.y - 1.0); });
  const PrimitiveAnalysis& g = an.global_analysis;
  EXPECT_EQ(g.dimension, 3.0);
  EXPECT_NEAR(g.av_flow, (0.5 * 1.0 + 0.5 * 1.0 + 2.0 * 0.5) / 3.0, 1e-12);
  EXPECT_NEAR(g.v_av_flow.x, 0.5 / std::hypot(0.5, 1.5), 1e-12);
  EXPECT_NEAR(g.v_av_flow.y, 1.5 / std::hypot(0.5, 1.5), 1e-12);
  EXPECT_DOUBLE_EQ(g.av_t, (0.5 / 3.0 + 0.5 / 3.0 + 2.0 * (2.0 / 3.0 * 0 + 1.0 / 3.0)) / 3.0);
  EXPECT_EQ(g.min_t, 0.0);
  EXPECT_EQ(g.min_t_position, P(0, 0));
  EXPECT_EQ(g.max_t, 1.0);
  EXPECT_EQ(g.max_t_position, P(1, 0));
}

// A mesh without triangles computes nothing.
TEST(SimulationAnalysis, MeshWithoutTrianglesComputesNothing) {
  HandMesh h;
  h.Area(Conductor(1.0));
  h.Point(0, 0);
  const auto mesh = h.Finish();
  Analysis an;
  an.Compute(*mesh, Result(1, 0.0, {1.0}));
  EXPECT_FALSE(an.computed);
  EXPECT_EQ(an.degree, 0);
  EXPECT_TRUE(an.triangle_analysis.empty());
}

// A segment's heat flow, its mean and its extreme flux densities have one
// sign, the sign of the heat entering the triangle, on linear and quadratic
// elements and whichever way the segment runs: here 5 W/m² entering through
// the bottom edge of the unit triangle.
TEST(SimulationAnalysis, SegmentFlowSignAgreesOnBothOrders) {
  for (int degree : {1, 2}) {
    for (bool reversed : {false, true}) {
      for (double sign : {1.0, -1.0}) {
        HandMesh h;
        const unsigned a = h.Area(Conductor(1.0));
        const unsigned p0 = h.Point(0, 0), p1 = h.Point(1, 0), p2 = h.Point(0, 1);
        h.Triangle(p0, p1, p2, a);
        reversed ? h.Segment(p1, p0, 0, {a}) : h.Segment(p0, p1, 0, {a});
        const auto mesh = h.Finish();
        const Analysis an = Analyse(mesh, degree, [&](P p) {
          return 10.0 - sign * 5.0 * p.y + (degree == 2 ? 2.0 * p.x * p.x - 3.0 * p.y * p.y : 0.0);
        });
        const PrimitiveAnalysis& s = an.segment_analysis[0];
        EXPECT_NEAR(s.q, sign * 5.0, 1e-9) << degree << reversed;
        EXPECT_NEAR(s.av_flow, sign * 5.0, 1e-9);
        EXPECT_GT(s.min_flow * sign, 0.0);
        EXPECT_GT(s.max_flow * sign, 0.0);
        EXPECT_EQ(sign > 0 ? s.positive_q : s.negative_q, s.q);
        EXPECT_NEAR(an.boundary_analysis[0].q, s.q, 1e-12);
      }
    }
  }
}

// Segment temperatures of a quadratic: the interior minimum along the edge
// counts, with its position, and the average is the exact integral.
TEST(SimulationAnalysis, QuadraticSegmentExtremeAndAverage) {
  HandMesh h;
  const unsigned a = h.Area(Conductor(1.0));
  const unsigned p0 = h.Point(0, 0), p1 = h.Point(1, 0), p2 = h.Point(0, 1);
  h.Triangle(p0, p1, p2, a);
  h.Segment(p0, p1, -1, {a});
  const auto mesh = h.Finish();
  const Analysis an = Analyse(mesh, 2, [](P p) { return 4.0 * (p.x - 0.25) * (p.x - 0.25) + p.y; });
  const PrimitiveAnalysis& s = an.segment_analysis[0];
  EXPECT_NEAR(s.min_t, 0.0, 1e-12);
  EXPECT_NEAR(s.min_t_position.x, 0.25, 1e-12);
  EXPECT_EQ(s.max_t, 4.0 * 0.75 * 0.75);
  EXPECT_NEAR(s.av_t, 4.0 * (std::pow(0.75, 3) + std::pow(0.25, 3)) / 3.0, 1e-12);
  // The triangle's minimum lies on its border, not inside: corners decide.
  EXPECT_NEAR(an.triangle_analysis[0].min_t, 0.25, 1e-12);
}

// Degenerate input stays finite: a triangle with three corners on a line
// (its fit fails and gives zeros) and a boundary segment of no length
// produce no NaN, no condensation piece and no length.
TEST(SimulationAnalysis, DegenerateTriangleAndZeroLengthSegmentStayFinite) {
  for (int degree : {1, 2}) {
    HandMesh h;
    const unsigned a = h.Area(Conductor(1.0));
    const unsigned p0 = h.Point(0, 0), p1 = h.Point(1, 0), p2 = h.Point(0, 1), p3 = h.Point(2, 0), p4 = h.Point(1, 0);
    h.Triangle(p0, p1, p2, a);
    h.Triangle(p0, p3, p1, a);  // flat
    h.Triangle(p1, p4, p2, a);  // two corners at one place
    h.Segment(p0, p3, 0, {a});
    h.Segment(p1, p4, 0, {a});  // of no length
    const auto mesh = h.Finish(HumidAirSolver());
    const Analysis an = Analyse(mesh, degree, [](P) { return 0.0; });
    for (const PrimitiveAnalysis& r : {an.segment_analysis[0], an.segment_analysis[1], an.boundary_analysis[0],
                                       an.global_analysis}) {
      for (double v : {r.dimension, r.av_t, r.q, r.av_flow, r.v_av_flow.x, r.v_av_flow.y, r.dew_length})
        EXPECT_TRUE(std::isfinite(v)) << degree;
    }
    for (const TriangleAnalysis& r : {an.triangle_analysis[1], an.triangle_analysis[2]}) {
      for (double v : {r.dimension, r.av_t, r.av_flow, r.v_av_flow.x, r.v_av_flow.y})
        EXPECT_TRUE(std::isfinite(v)) << degree;
    }
    EXPECT_EQ(an.segment_analysis[1].dimension, 0.0);
    EXPECT_TRUE(an.segment_analysis[1].condensation_segments.empty()) << "nothing to be wet on";
    EXPECT_EQ(an.segment_analysis[1].q, 0.0);
    EXPECT_NEAR(an.segment_analysis[0].dew_length, 2.0, 1e-12) << "the flat triangle's edge, all below dew point";
  }
}

// ---- mould and dew walk ----

struct Walk {
  double dew = 0, critical = 0;
};

// One triangle whose bottom edge of length L carries the humid boundary
// (or none), with the temperature along the edge given by a field.
Analysis WalkAlong(double L, int degree, int boundary, const Field& field, Walk* limits) {
  auto solver = HumidAirSolver();
  HandMesh h;
  Material m = Conductor(1.0);
  m.thickness = 0.01;
  const unsigned a = h.Area(m);
  const unsigned p0 = h.Point(0, 0), p1 = h.Point(L, 0), p2 = h.Point(0, 0.001);
  h.Triangle(p0, p1, p2, a);
  h.Segment(p0, p1, boundary, {a});
  const auto mesh = h.Finish(solver);
  if (limits) {
    limits->dew = solver->GetDewPointAtSimulationTime(0);
    limits->critical = solver->GetCriticalSurfaceTemperatureAtSimulationTime(0);
  }
  return Analyse(mesh, degree, field);
}

// The walk in steps of 0.5 mm, on both element orders: a 1 mm edge wholly
// below the dew point is one dew piece of 1 mm; a 1.2 mm edge between dew
// point and critical temperature is three mould pieces of 0.5, 0.5 and
// 0.2 mm (the last step counts its own length, not a whole step); an edge
// that starts below the dew point has one dew step; an edge above the
// critical temperature, or without a boundary condition, has none.
TEST(SimulationAnalysisCondensation, WalkAlongBoundarySegments) {
  Walk w;
  WalkAlong(0.001, 1, 0, [](P) { return 0.0; }, &w);
  ASSERT_LT(w.dew + 1.0, w.critical) << "the humid boundary separates the two temperatures";
  const double mid = 0.5 * (w.dew + w.critical);
  const double L = 0.0012;
  struct Case {
    const char* what;
    double length;
    int boundary;
    Field field;
    std::size_t pieces;
    double dew, mold;
  };
  const Case cases[] = {
      {"below the dew point", 0.001, 0, [&](P) { return w.dew - 1.0; }, 1, 0.001, 0.0},
      {"between", L, 0, [&](P) { return mid; }, 3, 0.0, 0.0012},
      {"from below the dew point", L, 0, [&](P p) { return w.dew - 0.1 + (mid - w.dew + 0.1) * p.x / L; }, 3,
       0.0005, 0.0007},
      {"above the critical temperature", L, 0, [&](P) { return w.critical + 0.5; }, 0, 0.0, 0.0},
      {"no boundary condition", L, -1, [&](P) { return w.dew - 1.0; }, 0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    for (int degree : {1, 2}) {
      const Analysis an = WalkAlong(c.length, degree, c.boundary, c.field, nullptr);
      const PrimitiveAnalysis& s = an.segment_analysis[0];
      const std::string what = std::string(c.what) + (degree == 1 ? " (linear)" : " (quadratic)");
      ASSERT_EQ(s.condensation_segments.size(), c.pieces) << what;
      EXPECT_EQ(s.condensation_factors.size(), c.pieces);
      EXPECT_EQ(s.condensation_areas.size(), c.pieces);
      EXPECT_NEAR(s.dew_length, c.dew, 1e-15) << what;
      EXPECT_NEAR(s.mold_length, c.mold, 1e-15) << what;
      EXPECT_NEAR(s.condensation_length, c.dew + c.mold, 1e-15) << what;
      EXPECT_LE(s.condensation_length, s.dimension + 1e-15) << "never longer than the edge";
      for (int area : s.condensation_areas) EXPECT_EQ(area, 0);
      if (c.pieces == 3) {
        EXPECT_NEAR(s.condensation_segments[2].first.x, 0.001, 1e-15);
        EXPECT_EQ(s.condensation_segments[2].second.x, L);
      }
      // The section's record gathers the pieces and the lengths.
      EXPECT_EQ(an.global_analysis.condensation_segments.size(), c.pieces);
      EXPECT_DOUBLE_EQ(an.global_analysis.dew_length, s.dew_length);
      EXPECT_DOUBLE_EQ(an.boundary_analysis[0].mold_length, c.boundary == 0 ? s.mold_length : 0.0);
    }
  }
  // Factors: 1 at or below the dew point, 0.5 half way, clamped to [0, 1].
  const Analysis between = WalkAlong(L, 1, 0, [&](P) { return mid; }, nullptr);
  EXPECT_NEAR(between.segment_analysis[0].condensation_factors[0].first, 0.5, 1e-12);
  const Analysis below = WalkAlong(0.001, 2, 0, [&](P) { return w.dew - 1.0; }, nullptr);
  EXPECT_EQ(below.segment_analysis[0].condensation_factors[0], std::make_pair(1.0, 1.0));
}

// ---- stored form ----

PrimitiveAnalysis Filled(double seed) {
  PrimitiveAnalysis r;
  r.dimension = seed;
  r.min_t = seed - 1, r.max_t = seed + 1, r.av_t = seed;
  r.min_t_position = P(seed, 1), r.max_t_position = P(2, seed);
  r.q = -seed, r.negative_q = -seed, r.min_flow = 0.1, r.max_flow = 0.3, r.av_flow = 0.2;
  r.v_av_flow = P(0.6, 0.8);
  r.radiative_flow = 1.5, r.radiative_positive_flow = 2, r.radiative_negative_flow = -0.5;
  r.condensation_segments = {{P(0, 0), P(0.0005, 0)}, {P(0.0005, 0), P(0.001, 0)}};
  r.condensation_factors = {{1, 1}, {0.25, 1.0 / 3.0}};
  r.condensation_areas = {4, -1};
  r.dew_length = 0.001, r.mold_length = 0.0002, r.condensation_length = 0.0012;
  return r;
}

void ExpectSame(const PrimitiveAnalysis& a, const PrimitiveAnalysis& b) {
  EXPECT_EQ(a.dimension, b.dimension);
  EXPECT_EQ(a.min_t, b.min_t);
  EXPECT_EQ(a.max_t, b.max_t);
  EXPECT_EQ(a.av_t, b.av_t);
  EXPECT_EQ(a.min_t_position, b.min_t_position);
  EXPECT_EQ(a.max_t_position, b.max_t_position);
  EXPECT_EQ(a.q, b.q);
  EXPECT_EQ(a.positive_q, b.positive_q);
  EXPECT_EQ(a.negative_q, b.negative_q);
  EXPECT_EQ(a.min_flow, b.min_flow);
  EXPECT_EQ(a.max_flow, b.max_flow);
  EXPECT_EQ(a.av_flow, b.av_flow);
  EXPECT_EQ(a.v_av_flow, b.v_av_flow);
  EXPECT_EQ(a.radiative_flow, b.radiative_flow);
  EXPECT_EQ(a.radiative_positive_flow, b.radiative_positive_flow);
  EXPECT_EQ(a.radiative_negative_flow, b.radiative_negative_flow);
  EXPECT_EQ(a.condensation_segments, b.condensation_segments);
  EXPECT_EQ(a.condensation_factors, b.condensation_factors);
  EXPECT_EQ(a.condensation_areas, b.condensation_areas);
  EXPECT_EQ(a.dew_length, b.dew_length);
  EXPECT_EQ(a.mold_length, b.mold_length);
  EXPECT_EQ(a.condensation_length, b.condensation_length);
}

// Only the global, boundary and adiabatic records are stored, every field
// of them exactly; a reloaded analysis is not computed and has no detail.
TEST(SimulationAnalysisArchive, RoundTripKeepsTheCompactRecords) {
  Analysis an;
  an.global_analysis = Filled(1.0);
  an.boundary_analysis = {Filled(2.0), PrimitiveAnalysis(), Filled(3.0)};
  an.adiabatic_analysis = Filled(4.0);
  an.triangle_analysis.assign(5, TriangleAnalysis{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, {8.0, 9.0}});
  an.degree = 2;
  an.computed = true;
  for (int kind = 0; kind < 2; ++kind) {
    Analysis back;
    Reread(kind, an, back);
    ExpectSame(back.global_analysis, an.global_analysis);
    ExpectSame(back.adiabatic_analysis, an.adiabatic_analysis);
    ASSERT_EQ(back.boundary_analysis.size(), 3u);
    for (int i = 0; i < 3; ++i) ExpectSame(back.boundary_analysis[i], an.boundary_analysis[i]);
    EXPECT_TRUE(back.triangle_analysis.empty());
    EXPECT_FALSE(back.computed);
    EXPECT_EQ(back.degree, 0);
  }
}

}  // namespace

// Older forms, written by stand-ins that carry the older class versions.
namespace ci::heat_conduction_2d::testing {

struct AnalysisV1 {
  PrimitiveAnalysis global = Filled(1), adiabatic = Filled(2);
  std::vector<PrimitiveAnalysis> triangles{Filled(3)}, segments{Filled(4)}, boundaries{Filled(5), Filled(6)};
  template <class A>
  void serialize(A& ar, unsigned) {
    ar& global& triangles& segments& boundaries& adiabatic;
  }
};
struct AnalysisV2 {
  template <class A>
  void serialize(A&, unsigned) {}
};
struct AnalysisV4 : AnalysisV2 {};

// A record of class version 2: no areas of the pieces, no lengths.
struct RecordV2 {
  PrimitiveAnalysis r = Filled(7);
  template <class A>
  void serialize(A& ar, unsigned) {
    ar& r.dimension& r.min_t& r.max_t& r.av_t& r.min_t_position& r.max_t_position& r.q& r.positive_q& r.negative_q;
    ar& r.min_flow& r.max_flow& r.av_flow& r.v_av_flow& r.radiative_flow& r.radiative_positive_flow;
    ar& r.radiative_negative_flow& r.condensation_segments& r.condensation_factors;
  }
};
struct RecordV3Uneven : RecordV2 {
  std::vector<int> areas{1};
  double lengths[3] = {0, 0, 0};
  template <class A>
  void serialize(A& ar, unsigned v) {
    RecordV2::serialize(ar, v);
    ar& areas& lengths[0]& lengths[1]& lengths[2];
  }
};
struct RecordV4 : RecordV3Uneven {};

}  // namespace ci::heat_conduction_2d::testing

BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::AnalysisV1, 1)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::AnalysisV2, 2)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::AnalysisV4, 4)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::RecordV2, 2)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::RecordV3Uneven, 3)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::RecordV4, 4)

namespace {

// Older versions: a version 1 analysis keeps only its boundary records, a
// version 2 one holds nothing, a version 2 record gets areas -1 for its
// pieces and no lengths. Newer versions and uneven piece lists are refused.
TEST(SimulationAnalysisArchive, OlderVersionsNewerRefusedAndUnevenListsRefused) {
  for (int kind = 0; kind < 2; ++kind) {
    auto reread = [kind](const auto& from, auto& to) { Reread(kind, from, to); };
    Analysis an;
    an.computed = true;
    reread(AnalysisV1(), an);
    ASSERT_EQ(an.boundary_analysis.size(), 2u);
    ExpectSame(an.boundary_analysis[1], Filled(6));
    ExpectSame(an.global_analysis, PrimitiveAnalysis());
    ExpectSame(an.adiabatic_analysis, PrimitiveAnalysis());
    EXPECT_TRUE(an.triangle_analysis.empty() && an.segment_analysis.empty());
    EXPECT_FALSE(an.computed);

    Analysis empty;
    empty.global_analysis = Filled(9);
    reread(AnalysisV2(), empty);
    ExpectSame(empty.global_analysis, PrimitiveAnalysis());

    PrimitiveAnalysis r;
    reread(RecordV2(), r);
    EXPECT_EQ(r.condensation_segments.size(), 2u);
    EXPECT_EQ(r.condensation_areas, (std::vector<int>{-1, -1}));
    EXPECT_EQ(r.dew_length, 0.0);
    EXPECT_EQ(r.radiative_flow, 1.5);

    PrimitiveAnalysis kept = Filled(3);
    EXPECT_EQ(ErrorOf([&] { reread(RecordV4(), kept); }), "Obsolete software");
    EXPECT_EQ(ErrorOf([&] { reread(RecordV3Uneven(), kept); }),
              "Corrupt analysis archive: condensation lists of different lengths");
    ExpectSame(kept, Filled(3));
    Analysis newer;
    newer.boundary_analysis = {Filled(1)};
    EXPECT_EQ(ErrorOf([&] { reread(AnalysisV4(), newer); }), "Obsolete software");
    ASSERT_EQ(newer.boundary_analysis.size(), 1u);
  }
}

// The segment records follow a refinement: each old record is copied to
// its pieces with the piece's length; new segments without an old one start
// afresh.
TEST(SimulationAnalysis, RemapSegmentAnalyses) {
  Analysis an;
  an.segment_analysis = {Filled(1), Filled(2)};
  an.RemapSegmentAnalyses({{{0, 0.5}, {3, 0.25}}, {{1, 1.0}}});
  ASSERT_EQ(an.segment_analysis.size(), 4u);
  EXPECT_EQ(an.segment_analysis[0].dimension, 0.5);
  EXPECT_EQ(an.segment_analysis[3].dimension, 0.25);
  EXPECT_EQ(an.segment_analysis[0].av_t, 1.0);
  EXPECT_EQ(an.segment_analysis[3].av_t, 1.0);
  EXPECT_EQ(an.segment_analysis[1].dimension, 1.0);
  EXPECT_EQ(an.segment_analysis[1].av_t, 2.0);
  ExpectSame(an.segment_analysis[2], PrimitiveAnalysis());
}

}  // namespace
