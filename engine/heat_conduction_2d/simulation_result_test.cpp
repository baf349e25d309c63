// Guards the temperature field of a solve: mid-side node numbering, exact
// interpolation of linear and quadratic fields, per-triangle fits that a
// degenerate triangle cannot spoil for the others, corner fluxes with the
// area's conductivity, the flux evaluation and point queries, the memory
// figure, and the stored form (versions 0 to 4, newer refused, truncated
// archives refused without change).
#include "engine/heat_conduction_2d/simulation_result.h"

#include <gtest/gtest.h>

#include <boost/serialization/version.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/archive/portable_archives.h"
#include "engine/heat_conduction_2d/result_sampling.h"
#include "engine/heat_conduction_2d/testing/archive_reading.h"
#include "engine/heat_conduction_2d/testing/hand_mesh.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using ci::archive::binary_iarchive;
using ci::archive::binary_oarchive;
using ci::archive::text_iarchive;
using ci::archive::text_oarchive;

struct QuadraticField {
  double a[6];
  double operator()(P p) const {
    return a[0] + a[1] * p.x + a[2] * p.y + a[3] * p.x * p.x + a[4] * p.x * p.y + a[5] * p.y * p.y;
  }
  P Gradient(P p) const { return P(a[1] + 2 * a[3] * p.x + a[4] * p.y, a[2] + a[4] * p.x + 2 * a[5] * p.y); }
};

// Four triangles of a skewed quadrilateral around a centre point, offset
// from the origin; one area of conductivity (2, 3).
boost::shared_ptr<Mesh> Fan(P offset) {
  HandMesh h;
  const unsigned area = h.Area(Conductor(2.0, 3.0));
  const unsigned c = h.Point(offset.x + 0.4, offset.y + 0.3);
  const unsigned q[4] = {h.Point(offset.x, offset.y), h.Point(offset.x + 1.0, offset.y + 0.1),
                         h.Point(offset.x + 0.9, offset.y + 0.8), h.Point(offset.x - 0.1, offset.y + 0.7)};
  for (int k = 0; k < 4; ++k) h.Triangle(c, q[k], q[(k + 1) % 4], area);
  return h.Finish();
}

// A shared edge gets one mid-side node whichever way the second triangle
// lists it: five in all, numbered in order of first use.
TEST(SimulationResultFit, SharedEdgeNumberedOnce) {
  struct Case {
    std::uint32_t second[3];
    std::uint32_t mids[3];
  };
  const Case cases[] = {{{1, 3, 2}, {7, 8, 5}}, {{1, 2, 3}, {5, 7, 8}}};
  for (const Case& c : cases) {
    std::vector<SimulationDataTriangle<double>> tris(2);
    tris[0].index_0 = 0, tris[0].index_1 = 1, tris[0].index_2 = 2;
    tris[1].index_0 = c.second[0], tris[1].index_1 = c.second[1], tris[1].index_2 = c.second[2];
    std::vector<P> pos = {P(0, 0), P(1, 0), P(0, 1), P(1, 1)};
    const auto mids = detail::number_midside_nodes(tris, pos);
    ASSERT_EQ(pos.size(), 9u);
    EXPECT_EQ(std::vector<std::uint32_t>(mids.begin(), mids.begin() + 3), (std::vector<std::uint32_t>{4, 5, 6}));
    EXPECT_EQ(std::vector<std::uint32_t>(mids.begin() + 3, mids.end()),
              std::vector<std::uint32_t>(c.mids, c.mids + 3));
    EXPECT_EQ(pos[5].x, 0.5);
    EXPECT_EQ(pos[5].y, 0.5);
  }
}

// Interpolation is exact: a linear field on three-node and a quadratic field
// on six-node triangles come back as their own coefficients, far from the
// origin too, and the corner fluxes are the gradient times (2, 3).
TEST(SimulationResultFit, ReproducesLinearAndQuadraticFieldsExactly) {
  const QuadraticField fields[] = {{{3.0, -2.0, 5.0, 0.0, 0.0, 0.0}}, {{1.0, 2.0, -3.0, 4.0, -5.0, 6.0}}};
  for (const P offset : {P(0, 0), P(1000.0, -2000.0)}) {
    for (int degree : {1, 2}) {
      const QuadraticField& f = fields[degree - 1];
      const auto mesh = Fan(offset);
      Result r(degree, 0.0, Nodal(*mesh, degree, f));
      r.FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
      const std::size_t m = degree == 1 ? 3 : 6;
      ASSERT_EQ(r.coefficients.size(), m * 4);
      ASSERT_EQ(r.node_fluxes.size(), 12u);
      for (std::size_t t = 0; t < 4; ++t) {
        for (const P& p : {P(offset.x + 0.4, offset.y + 0.3), P(offset.x + 0.5, offset.y + 0.4)})
          EXPECT_NEAR(r.ValueAt(t, p), f(p), 1e-9 * (1.0 + std::fabs(f(p)))) << degree << " " << t;
        for (int k = 0; k < 3; ++k) {
          const P g = f.Gradient(mesh->positions[mesh->triangles[t].Index(k)]);
          const double scale = 1.0 + std::fabs(g.x) + std::fabs(g.y);
          EXPECT_NEAR(r.node_fluxes[3 * t + k].x, 2.0 * g.x, 1e-6 * scale);
          EXPECT_NEAR(r.node_fluxes[3 * t + k].y, 3.0 * g.y, 1e-6 * scale);
        }
      }
      if (offset.x == 0.0) {
        for (std::size_t t = 0; t < 4; ++t) {
          double global[6];
          r.GlobalCoefficients(t, global);
          for (std::size_t k = 0; k < m; ++k) EXPECT_NEAR(global[k], f.a[k], 1e-9);
        }
      }
    }
  }
}

// Triangles of 0.1 mm far from the origin keep their field: the fit is
// written relative to the mesh's centre, so a value comes back as at the
// origin (to the rounding of the mid-side nodes' places). Written in global
// coordinates, 1 km away, the quadratic terms were 10^14 times the field and
// its values 0.1 K off.
TEST(SimulationResultFit, SmallTrianglesFarFromTheOriginKeepTheirField) {
  const struct {
    P offset;
    double size;
  } cases[] = {{P(0, 0), 1e-4}, {P(10.0, 0.0), 1e-4}, {P(1000.0, -1000.0), 1e-4}, {P(-2e5, 3e5), 1e-2}};
  for (const auto& c : cases) {
    for (int degree : {1, 2}) {
      // 20 degrees with a variation of some kelvins over the triangles.
      const double s = c.size;
      const QuadraticField local{{20.0, 3.0 / s, -2.0 / s, degree == 2 ? 4.0 / (s * s) : 0.0,
                                  degree == 2 ? -1.0 / (s * s) : 0.0, degree == 2 ? 2.0 / (s * s) : 0.0}};
      const auto field = [&](P p) { return local(p - c.offset); };
      HandMesh h;
      const unsigned area = h.Area(Conductor(2.0, 3.0));
      const unsigned centre = h.Point(c.offset.x + 0.4 * s, c.offset.y + 0.3 * s);
      const unsigned q[4] = {h.Point(c.offset.x, c.offset.y), h.Point(c.offset.x + s, c.offset.y + 0.1 * s),
                             h.Point(c.offset.x + 0.9 * s, c.offset.y + 0.8 * s),
                             h.Point(c.offset.x - 0.1 * s, c.offset.y + 0.7 * s)};
      for (int k = 0; k < 4; ++k) h.Triangle(centre, q[k], q[(k + 1) % 4], area);
      const auto mesh = h.Finish();
      std::vector<double> nodal = Nodal(*mesh, degree, [&](P p) { return field(p); });
      Result r(degree, 0.0, nodal);
      r.FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
      for (std::size_t t = 0; t < 4; ++t) {
        const auto& tri = mesh->triangles[t];
        const P a = mesh->positions[tri.Index(0)], b = mesh->positions[tri.Index(1)], d = mesh->positions[tri.Index(2)];
        for (const P& p : {(a + b + d) * (1.0 / 3.0), (a + b) * 0.5, (a * 0.7 + d * 0.3)}) {
          EXPECT_NEAR(r.ValueAt(t, p), field(p), 1e-7) << c.offset.x << " degree " << degree;
          const P g = local.Gradient(p - c.offset), got = r.GradientAt(t, p);
          EXPECT_NEAR(got.x, g.x, 1e-6 / s) << c.offset.x << " degree " << degree;
          EXPECT_NEAR(got.y, g.y, 1e-6 / s) << c.offset.x << " degree " << degree;
        }
        for (int k = 0; k < 3; ++k) {
          const P g = local.Gradient(mesh->positions[tri.Index(k)] - c.offset);
          EXPECT_NEAR(r.node_fluxes[3 * t + k].x, 2.0 * g.x, 1e-6 / s);
          EXPECT_NEAR(r.node_fluxes[3 * t + k].y, 3.0 * g.y, 1e-6 / s);
        }
      }
    }
  }
}

// A mesh large enough for the fit to run on a team gives every triangle the
// bits it gets fitted on its own: the first and the last thousand triangles,
// fitted as meshes of their own (one thread), match the whole mesh's fit.
TEST(SimulationResultFit, TeamFitsEachTriangleAsAlone) {
  constexpr int cells = 170;  // 57800 triangles: above the team's threshold on either order
  std::vector<P> positions;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) positions.emplace_back(0.01 * i + 0.001 * ((i * j) % 7), 0.01 * j);
  std::vector<SimulationDataTriangle<double>> triangles;
  auto node = [](int i, int j) { return static_cast<std::uint32_t>(j * (cells + 1) + i); };
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      SimulationDataTriangle<double> a, b;
      a.index_0 = node(i, j), a.index_1 = node(i + 1, j), a.index_2 = node(i + 1, j + 1);
      b.index_0 = node(i, j), b.index_1 = node(i + 1, j + 1), b.index_2 = node(i, j + 1);
      triangles.push_back(a);
      triangles.push_back(b);
    }
  const auto table = detail::number_midside_table(triangles, positions.size());
  const std::size_t n = triangles.size();
  for (const int degree : {1, 2}) {
    const std::size_t m = degree == 1 ? 3 : 6;
    ASSERT_GE(n * m, Result::kFitTeamFrom);
    std::vector<double> temperatures(positions.size() + table.triangle_mids.size());
    for (std::size_t k = 0; k < temperatures.size(); ++k) temperatures[k] = std::sin(0.37 * k) * 20.0 + 0.001 * k;
    Result whole(degree, 0.0, temperatures);
    whole.FitBatch(positions, triangles, &table.triangle_mids);
    ASSERT_EQ(whole.coefficients.size(), m * n);
    for (const std::size_t first : {std::size_t(0), n - 1000}) {
      const std::vector<SimulationDataTriangle<double>> part(triangles.begin() + first,
                                                             triangles.begin() + first + 1000);
      const std::vector<std::uint32_t> part_mids(table.triangle_mids.begin() + 3 * first,
                                                 table.triangle_mids.begin() + 3 * (first + 1000));
      Result alone(degree, 0.0, temperatures);
      alone.FitBatch(positions, part, &part_mids);
      EXPECT_TRUE(std::equal(alone.coefficients.begin(), alone.coefficients.end(),
                             whole.coefficients.begin() + m * first))
          << "degree " << degree << " from triangle " << first;
    }
  }
}

// One six-node triangle fitted alone, its mid-sides at the midpoints (the
// shape functions' sum) and moved off them (the general solve), near the
// origin and far from it: both reproduce the quadratic through the six
// values.
TEST(SimulationResultFit, SixNodesOnAndOffTheMidpoints) {
  const QuadraticField q{{1.0, 2.0, -3.0, 4.0, -5.0, 6.0}};
  const struct {
    const char* name;
    P mids[3];
  } cases[] = {{"midpoints", {P(0.5, 0.0), P(0.5, 0.5), P(0.0, 0.5)}},
               {"moved", {P(0.5, 0.1), P(0.45, 0.55), P(0.05, 0.5)}}};
  for (const auto& c : cases) {
    for (const P offset : {P(0, 0), P(1000.0, -2000.0)}) {
      const P local[6] = {P(0, 0), P(1, 0), P(0, 1), c.mids[0], c.mids[1], c.mids[2]};
      P nodes[6];
      double values[6], out[6];
      for (int k = 0; k < 6; ++k) {
        nodes[k] = local[k] + offset;
        values[k] = q(nodes[k]);
      }
      ASSERT_TRUE(detail::fit_triangle<6>(nodes, values, out)) << c.name;
      for (const P& p : {nodes[0], nodes[4], offset + P(0.3, 0.25), offset + P(0.1, 0.6)}) {
        const double v = out[0] + out[1] * p.x + out[2] * p.y + out[3] * p.x * p.x + out[4] * p.x * p.y +
                         out[5] * p.y * p.y;
        EXPECT_NEAR(v, q(p), 1e-9 * (1.0 + std::fabs(q(p)))) << c.name << " " << offset.x;
      }
      if (offset.x == 0.0)
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(out[k], q.a[k], 1e-9) << c.name << " " << k;
    }
  }
}

// The unit corner triangle with temperatures 0, 1, 0: coefficients (0, 1, 0),
// gradient (1, 0), and with conductivity (2, 3) every corner flux is (2, 0);
// EvaluateAt gives the same and leaves its output alone for an unknown order.
TEST(SimulationResultFit, UnitTriangleFluxes) {
  HandMesh h;
  const unsigned a = h.Area(Conductor(2.0, 3.0));
  h.Triangle(h.Point(0, 0), h.Point(1, 0), h.Point(0, 1), a);
  const auto mesh = h.Finish();
  Result r(1, 0.0, {0.0, 1.0, 0.0});
  r.FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
  ASSERT_EQ(r.coefficients.size(), 3u);
  double global[3];
  r.GlobalCoefficients(0, global);
  EXPECT_NEAR(global[0], 0.0, 1e-15);
  EXPECT_NEAR(global[1], 1.0, 1e-15);
  EXPECT_NEAR(global[2], 0.0, 1e-15);
  EXPECT_EQ(r.dx_coefficients, std::vector<double>{r.coefficients[1]});
  for (const P& f : r.node_fluxes) {
    EXPECT_NEAR(f.x, 2.0, 1e-14);
    EXPECT_NEAR(f.y, 0.0, 1e-14);
  }
  double out[2] = {-7, -7};
  const Material::ConductivityMatrix k{2, 3, 0};
  r.EvaluateAt(r.coefficients.data(), k, P(0.2, 0.2), out);
  EXPECT_NEAR(out[0], 2.0, 1e-14);
  EXPECT_NEAR(out[1], 0.0, 1e-14);

  Result q(2, 0.0, {});
  const double c6[6] = {1, 2, 3, 4, 5, 6};
  q.EvaluateAt(c6, k, P(0.5, 0.25), out);
  EXPECT_DOUBLE_EQ(out[0], (2 + 2 * 4 * 0.5 + 5 * 0.25) * 2);
  EXPECT_DOUBLE_EQ(out[1], (3 + 5 * 0.5 + 2 * 6 * 0.25) * 3);
  Result unknown(3, 0.0, {});
  out[0] = out[1] = -7;
  unknown.EvaluateAt(c6, k, P(0.5, 0.25), out);
  EXPECT_EQ(out[0], -7);
  EXPECT_EQ(out[1], -7);
}

// One degenerate triangle (three corners on a line) gets zero coefficients
// and zero fluxes; the good triangle beside it keeps its exact fit. (A
// single failing system used to zero the whole mesh.)
TEST(SimulationResultFit, DegenerateTriangleZeroesOnlyItself) {
  for (int degree : {1, 2}) {
    HandMesh h;
    const unsigned a = h.Area(Conductor(1.0));
    const unsigned p0 = h.Point(0, 0), p1 = h.Point(1, 0), p2 = h.Point(0, 1), p3 = h.Point(2, 0);
    h.Triangle(p0, p1, p2, a);
    h.Triangle(p0, p3, p1, a);  // on the x axis
    const auto mesh = h.Finish();
    const QuadraticField f{{1, 2, 3, degree == 2 ? 0.5 : 0.0, 0, 0}};
    Result r(degree, 0.0, Nodal(*mesh, degree, f));
    r.FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
    const std::size_t m = degree == 1 ? 3 : 6;
    ASSERT_EQ(r.coefficients.size(), 2 * m);
    double global[6];
    r.GlobalCoefficients(0, global);
    for (std::size_t k = 0; k < m; ++k) {
      EXPECT_NEAR(global[k], f.a[k], 1e-12) << degree;
      EXPECT_EQ(r.coefficients[m + k], 0.0) << degree;
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(r.node_fluxes[3 + k].x, 0.0);
      EXPECT_NE(r.node_fluxes[k].x, 0.0);
    }
  }
}

// Fitting twice does nothing; after ClearFit the gradients and fluxes are
// rebuilt from the coefficients as they stand, which are not fitted again.
// The error indicator survives ClearFit (no fit rebuilds it: a fit-error
// view made after a release would be empty); Clear frees it.
TEST(SimulationResultFit, RefitAfterClearFitKeepsTheCoefficients) {
  const auto mesh = Fan(P(0, 0));
  Result r(1, 0.0, Nodal(*mesh, 1, QuadraticField{{0, 1, 0, 0, 0, 0}}));
  r.FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
  r.coefficients[1] = 5.0;
  r.FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
  EXPECT_NEAR(r.dx_coefficients[0], 1.0, 1e-12) << "the second call changed nothing";
  r.errors = {1, 2, 3, 4};
  r.ClearFit();
  EXPECT_TRUE(r.node_fluxes.empty() && r.dx_coefficients.capacity() == 0);
  EXPECT_EQ(r.errors, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_TRUE(r.coefficients_fitted);
  r.FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
  EXPECT_EQ(r.dx_coefficients[0], 5.0);
  EXPECT_EQ(r.node_fluxes[0].x, 10.0);
  r.Clear();
  EXPECT_TRUE(r.errors.empty());
}

// The memory figure the result views budget with.
TEST(SimulationResultFit, MemorySize) {
  EXPECT_EQ(Result().MemorySize(), 168);
  const auto mesh = Fan(P(0, 0));
  Result r(2, 0.0, Nodal(*mesh, 2, QuadraticField{{1, 1, 1, 1, 1, 1}}));
  r.FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
  r.errors.assign(4, 0.0);
  // 13 nodes, 12 corner fluxes, 24 coefficients, 12 + 12 gradient terms, 4 errors.
  EXPECT_EQ(r.MemorySize(), 168 + 8 * (13 + 24 + 24 + 12 + 12 + 4));
}

// Point queries: inside, the value and flux magnitude of the triangle's
// polynomial (quadratic terms included); on a corner of a linear result the
// fitted corner value; outside the mesh, or without coefficients, 0 with the
// found flag cleared.
TEST(SimulationResultSampling, TemperatureAndFluxAtAPoint) {
  const boost::shared_ptr<boundary_graph_t> no_graph;
  for (int degree : {1, 2}) {
    const auto mesh = Fan(P(0, 0));
    const QuadraticField f{{1, 2, 3, degree == 2 ? 4.0 : 0.0, degree == 2 ? -1.0 : 0.0, 0}};
    auto r = boost::make_shared<Result>(degree, 0.0, Nodal(*mesh, degree, f));
    bool found = false;
    EXPECT_EQ(sample_temperature_at(P(0.5, 0.4), mesh, r, no_graph, &found), 0.0);
    EXPECT_FALSE(found) << "no coefficients yet";
    r->FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
    const P in(0.55, 0.42);
    EXPECT_NEAR(sample_temperature_at(in, mesh, r, no_graph, &found), f(in), 1e-12);
    EXPECT_TRUE(found);
    const P g = f.Gradient(in);
    EXPECT_NEAR(sample_flux_at(in, mesh, r, no_graph, &found), std::hypot(2.0 * g.x, 3.0 * g.y), 1e-10);
    EXPECT_TRUE(found);
    EXPECT_NEAR(sample_temperature_at(P(1.0, 0.1), mesh, r, no_graph, &found), f(P(1.0, 0.1)), 1e-12);
    EXPECT_TRUE(found) << "a corner lies within the tolerance";
    for (const P out : {P(5, 5), P(-0.2, 0.0), P(0.5, 0.8)}) {
      found = true;
      EXPECT_EQ(sample_temperature_at(out, mesh, r, no_graph, &found), 0.0);
      EXPECT_FALSE(found);
      found = true;
      EXPECT_EQ(sample_flux_at(out, mesh, r, no_graph, &found), 0.0);
      EXPECT_FALSE(found);
    }
  }
}

// ---- stored form ----

template <class T>
T RoundTrip(int kind, const T& value) {
  T out;
  Reread(kind, value, out);
  return out;
}

// A saved result comes back with its degree, time and error indicators and
// its temperatures at single precision; fits and fluxes are not stored.
TEST(SimulationResultArchive, RoundTripKeepsTemperaturesAtSinglePrecision) {
  const auto mesh = Fan(P(0, 0));
  Result r(2, 3600.0, Nodal(*mesh, 2, QuadraticField{{20.123456789, 1, 1, 0, 0, 0}}));
  r.FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
  r.errors = {0.5, 0.25, 0.125, 1e-300};
  for (int kind = 0; kind < 2; ++kind) {
    const Result back = RoundTrip(kind, r);
    EXPECT_EQ(back.degree, 2);
    EXPECT_EQ(back.time, 3600.0);
    EXPECT_EQ(back.errors, r.errors);
    ASSERT_EQ(back.temperatures.size(), r.temperatures.size());
    for (std::size_t i = 0; i < r.temperatures.size(); ++i)
      EXPECT_EQ(back.temperatures[i], double(float(r.temperatures[i])));
    EXPECT_NE(back.temperatures[0], r.temperatures[0]) << "single precision, as stored";
    EXPECT_TRUE(back.coefficients.empty() && back.node_fluxes.empty() && back.dx_coefficients.empty());
    EXPECT_FALSE(back.coefficients_fitted || back.gradients_computed);
  }
}

}  // namespace

// Older forms, written by stand-ins that carry the older class versions.
namespace ci::heat_conduction_2d::testing {

struct ResultV1 {
  std::vector<double> temperatures, coefficients, dx, dy, errors, required;
  std::vector<P> fluxes;
  template <class A>
  void serialize(A& ar, unsigned) {
    ar& temperatures& fluxes& coefficients& dx& dy& errors& required;
  }
};
struct ResultV2 {
  int degree = 2;
  std::vector<double> temperatures{1.0 / 3.0}, errors{7};
  template <class A>
  void serialize(A& ar, unsigned) {
    ar& degree& temperatures& errors;
  }
};
struct ResultV5 : ResultV2 {};

}  // namespace ci::heat_conduction_2d::testing

BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::ResultV1, 1)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::ResultV2, 2)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::ResultV5, 5)

namespace {

// Versions 0 and 1 carried the fits; the degree is inferred from the number
// of coefficients per temperature (3 linear, 6 quadratic, anything else
// keeps the degree). Version 2 has no time; version 5 is refused.
TEST(SimulationResultArchive, OlderVersionsReadAndNewerRefused) {
  struct Case {
    std::size_t coefficients;
    int start_degree, degree;
  };
  const Case cases[] = {{30, 2, 1}, {60, 1, 2}, {20, 1, 1}, {20, 2, 2}};
  for (const Case& c : cases) {
    ResultV1 v1;
    v1.temperatures.assign(10, 5.0);
    v1.coefficients.assign(c.coefficients, 1.0);
    v1.fluxes.assign(3, P(1, 2));
    v1.required = {1, 2};
    Result start(c.start_degree, 9.0, {});
    for (int kind = 0; kind < 2; ++kind) {
      Result r = start;
      Reread(kind, v1, r);
      EXPECT_EQ(r.degree, c.degree) << c.coefficients;
      EXPECT_EQ(r.coefficients.size(), c.coefficients);
      EXPECT_EQ(r.node_fluxes.size(), 3u);
      EXPECT_TRUE(r.coefficients_fitted && r.gradients_computed);
      EXPECT_EQ(r.time, 0.0) << "loading starts from a cleared result";
      // Those fits were written in global coordinates: they read back so.
      EXPECT_EQ(r.origin, P(0, 0));
      if (c.degree == 1 && c.coefficients == 30) EXPECT_DOUBLE_EQ(r.ValueAt(9, P(2, 3)), 1 + 2 + 3);
      if (c.degree == 2 && c.coefficients == 60) EXPECT_DOUBLE_EQ(r.ValueAt(9, P(2, 3)), 1 + 2 + 3 + 4 + 6 + 9);
    }
  }
  Result v2(1, 5.0, {});
  Reread(0, ResultV2(), v2);
  EXPECT_EQ(v2.degree, 2);
  EXPECT_EQ(v2.temperatures, std::vector<double>{1.0 / 3.0}) << "full precision before version 4";
  EXPECT_EQ(v2.time, 0.0);
  for (int kind = 0; kind < 2; ++kind) {
    Result untouched(1, 5.0, {4.0});
    EXPECT_EQ(ErrorOf([&] { Reread(kind, ResultV5(), untouched); }), "Obsolete software");
    EXPECT_EQ(untouched.temperatures, std::vector<double>{4.0});
  }
}

// A truncated archive is an error and leaves the target as it was.
TEST(SimulationResultArchive, TruncatedArchiveIsRefused) {
  Result r(1, 2.0, std::vector<double>(50, 21.5));
  for (int kind = 0; kind < 2; ++kind) {
    std::string bytes = kind == 0 ? ci::archive::save_to_string<text_oarchive>(r)
                                  : ci::archive::save_to_string<binary_oarchive>(r);
    bytes.resize(bytes.size() / 2);
    Result target(2, 7.0, {1.0});
    if (kind == 0)
      EXPECT_ANY_THROW(ReadInto<text_iarchive>(bytes, target));
    else
      EXPECT_ANY_THROW(ReadInto<binary_iarchive>(bytes, target));
    EXPECT_EQ(target.degree, 2);
    EXPECT_EQ(target.temperatures, std::vector<double>{1.0});
  }
}

}  // namespace
