// Guards the gradient recovery: exact fits of fields the basis holds (also
// far from the origin), whole-batch failure that leaves the coefficients
// alone, both components fitted at once as each alone, a team of threads
// fitting as one thread does, the error integrals, the refinement-factor
// floors, and the error estimate's patches, area ratios, caps, budget
// scaling and its handling of a failed fit (every triangle patchless, never
// stale coefficients).
#include "engine/fem/adaptive/patch_fit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <thread>

#include "engine/core/math/vec.h"
#include "engine/fem/adaptive/error_estimate.h"
#include "engine/fem/step_simulator_solver.h"
#include "engine/fem/testing/structured_mesh.h"

namespace {

using sim::fem::position_t;
using Lin = ci::heat_conduction_2d::LinearStepSimulatorSolver<double>;
using Quad = ci::heat_conduction_2d::QuadraticStepSimulatorSolver<double>;

TEST(PatchFit, ThreeNonCollinearSamplesGiveTheExactPlane) {
  const std::vector<position_t> p{{0.1, 0.2}, {1.3, 0.4}, {0.5, 1.7}};
  auto plane = [](const position_t& q) { return 2.0 - 3.0 * q[0] + 0.5 * q[1]; };
  const std::vector<double> v{plane(p[0]), plane(p[1]), plane(p[2])};
  std::vector<double> c;
  ASSERT_TRUE(sim::fem::fit_patches_degree1(p, v, {3}, c));
  ASSERT_EQ(c.size(), 3u);
  EXPECT_NEAR(c[0], 2.0, 1e-12);
  EXPECT_NEAR(c[1], -3.0, 1e-12);
  EXPECT_NEAR(c[2], 0.5, 1e-12);
}

TEST(PatchFit, QuadraticFieldFarFromTheOriginOnATinyPatch) {
  // A millimetre patch a kilometre away: normal equations in global
  // coordinates would be singular in double precision.
  std::vector<position_t> p;
  std::vector<double> v;
  auto f = [](double x, double y) { return 1.0 + 2.0 * x - y + 0.5 * x * x - 0.25 * x * y + 3.0 * y * y; };
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) {
      const double x = 1000.0 + 1e-3 * i / 3.0, y = 1000.0 + 1e-3 * j * 0.4 + 1e-4 * i;
      p.emplace_back(x, y);
      v.push_back(f(x, y));
    }
  std::vector<double> c;
  ASSERT_TRUE(sim::fem::fit_patches_degree2(p, v, {12}, c));
  for (std::size_t s = 0; s < p.size(); ++s) {
    const double x = p[s][0], y = p[s][1];
    const double fit = c[0] + c[1] * x + c[2] * y + c[3] * x * x + c[4] * x * y + c[5] * y * y;
    EXPECT_NEAR(fit, v[s], 1e-6 * std::fabs(v[s]));
  }
}

TEST(PatchFit, OneSingularPatchFailsTheWholeBatchAndKeepsTheCoefficients) {
  const std::vector<position_t> p{{0, 0}, {1, 0}, {0, 1}, {0, 0}, {1, 1}, {2, 2}};  // second patch collinear
  const std::vector<double> v{1, 2, 3, 4, 5, 6};
  std::vector<double> c{7.0};
  EXPECT_FALSE(sim::fem::fit_patches_degree1(p, v, {3, 3}, c));
  EXPECT_EQ(c, std::vector<double>{7.0});
  EXPECT_FALSE(sim::fem::fit_patches_degree2(p, v, {6}, c));  // six samples, rank below six
  EXPECT_EQ(c, std::vector<double>{7.0});
  EXPECT_TRUE(sim::fem::fit_patches_degree1(p, v, {3}, c));  // the first patch alone is fine
  EXPECT_EQ(c.size(), 3u);
}

// Both components fitted at once give each component's own fit bit for
// bit, and fail together when one patch is singular.
TEST(PatchFit, BothComponentsAtOnceFitAsEachAlone) {
  std::vector<position_t> p;
  std::vector<double> vx, vy;
  const std::vector<unsigned> counts{7, 9, 12};
  for (unsigned i = 0; i < 28; ++i) {
    p.emplace_back(0.3 * i + std::sin(1.7 * i), 1.0 + std::cos(0.9 * i) * i);
    vx.push_back(std::sin(0.37 * i));
    vy.push_back(std::cos(0.61 * i) + 0.1 * i);
  }
  for (int degree : {1, 2}) {
    auto alone = degree == 1 ? sim::fem::fit_patches_degree1 : sim::fem::fit_patches_degree2;
    auto both = degree == 1 ? sim::fem::fit_patches_xy_degree1 : sim::fem::fit_patches_xy_degree2;
    std::vector<double> ax, ay, bx, by;
    ASSERT_TRUE(alone(p, vx, counts, ax) && alone(p, vy, counts, ay));
    ASSERT_TRUE(both(p, vx, vy, counts, bx, by));
    EXPECT_EQ(ax, bx) << degree;
    EXPECT_EQ(ay, by) << degree;
    std::vector<position_t> flat = p;
    for (unsigned i = 7; i < 16; ++i) flat[i] = position_t(i, 2.0 * i);  // the second patch on a line
    std::vector<double> cx{7.0}, cy{8.0};
    EXPECT_FALSE(both(flat, vx, vy, counts, cx, cy)) << degree;
    EXPECT_EQ(cx, std::vector<double>{7.0});
    EXPECT_EQ(cy, std::vector<double>{8.0});
  }
}

// Domain group of a structured mesh with unit conductivity (2, 1).
template <class Kind>
std::vector<typename Kind::domain_group_t> Groups(const sim::fem::testing::structured_mesh& m) {
  std::vector<typename Kind::domain_group_t> g;
  g.emplace_back(sim::fem::testing::make_domain_group<Kind>(m, [](unsigned) {
    return sim::fem::conductivity_t(2.0, 1.0);
  }));
  return g;
}

// A team of threads fits and integrates the patches of a large mesh as one
// thread does, bit for bit, on both element orders; the conductivities are
// asked for on the calling thread only.
template <class Kind>
void check_team_fit() {
  const auto m = sim::fem::testing::make_structured_mesh(sim::fem::testing::uniform_lines(0.0, 1.0, 120),
                                                         sim::fem::testing::uniform_lines(0.0, 0.5, 120),
                                                         Kind::domain_element1_t::node_count == 6);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> elsewhere{false};
  auto group = sim::fem::testing::make_domain_group<Kind>(
      m, [](unsigned c) { return sim::fem::conductivity_t(c % 3 == 0 ? 2.0 : 0.5, 1.0); });
  for (auto& e : group.elements) {
    const sim::fem::conductivity_t value = e.conductivity_provider();
    e.conductivity_provider = [&elsewhere, caller, value] {
      if (std::this_thread::get_id() != caller) elsewhere = true;
      return value;
    };
  }
  std::vector<typename Kind::domain_group_t> groups;
  groups.emplace_back(std::move(group));
  constexpr unsigned R = sim::fem::raw_gradient_size<Kind::domain_element1_t::node_count>;
  std::vector<std::vector<double>> lists(1);
  for (std::size_t e = 0; e < m.triangles.size(); ++e)
    for (unsigned k = 0; k < R; ++k) lists[0].push_back(std::sin(0.37 * double(e) + k) + 0.1 * k);
  // Patches of six triangles of three neighbouring cells, several thousand.
  std::vector<sim::fem::patch_t> patches;
  for (unsigned e = 0; e + 5 < m.triangles.size(); e += 6) {
    sim::fem::patch_t patch;
    for (unsigned k = 0; k < 6; ++k) patch.elements.emplace_back(0, e + k);
    patches.push_back(patch);
  }
  ASSERT_GE(patches.size(), 4096u);
  std::vector<std::vector<sim::fem::error_triple_t>> alone, team;
  ASSERT_TRUE(sim::fem::fit_patch_gradients(groups, lists, patches, 0.0, alone, 1));
  ASSERT_TRUE(sim::fem::fit_patch_gradients(groups, lists, patches, 0.0, team, 4));
  EXPECT_EQ(alone, team);
  EXPECT_FALSE(elsewhere);
  // A patch whose samples all coincide, in the last run of patches, fails
  // the whole fit on the team too: every triple zero.
  patches.back().elements.assign(6, {0u, 0u});
  EXPECT_FALSE(sim::fem::fit_patch_gradients(groups, lists, patches, 0.0, team, 4));
  for (const auto& list : team)
    for (const auto& t : list) EXPECT_EQ(t, (sim::fem::error_triple_t{0.0, 0.0, 0.0}));
}
TEST(PatchFit, TeamFitsAsOneThreadLinear) { check_team_fit<Lin>(); }
TEST(PatchFit, TeamFitsAsOneThreadQuadratic) { check_team_fit<Quad>(); }

TEST(PatchFit, LinearGradientFromQuadraticElementsIsReproducedByBothDegrees) {
  const auto m = sim::fem::testing::make_structured_mesh({0, 0.4, 1.0}, {0, 0.5, 1.1}, true);
  const auto groups = Groups<Quad>(m);
  // Raw gradient g = (1 + 2x - y, -3 + x + 4y): linear, as six-node elements have.
  std::vector<std::vector<double>> lists(1);
  for (std::size_t e = 0; e < m.triangles.size(); ++e) lists[0].insert(lists[0].end(), {1, 2, -1, -3, 1, 4});
  sim::fem::patch_t patch;
  for (unsigned e = 0; e < m.triangles.size(); ++e) patch.elements.emplace_back(0, e);
  std::vector<std::vector<sim::fem::error_triple_t>> triples;
  ASSERT_TRUE(sim::fem::fit_patch_gradients(groups, lists, {patch}, 0.0, triples));
  for (const auto& t : triples[0]) {
    EXPECT_GT(t[0], 0.0);
    EXPECT_NEAR(t[1], t[0], 1e-10 * t[0]);
    EXPECT_NEAR(t[2], 0.0, 1e-18);
  }
  // The degree-1 fit of the same samples.
  std::vector<position_t> pos;
  std::vector<double> vx, vy;
  unsigned count = 0;
  for (unsigned e = 0; e < m.triangles.size(); ++e)
    std::visit([&](const auto& g) { sim::fem::sample_gradient(g.elements[e], lists[0].data() + 6 * e, pos, vx, vy, count); },
               groups[0]);
  EXPECT_EQ(count, 3 * m.triangles.size());
  std::vector<double> cx, cy;
  ASSERT_TRUE(sim::fem::fit_patches_degree1(pos, vx, {count}, cx));
  ASSERT_TRUE(sim::fem::fit_patches_degree1(pos, vy, {count}, cy));
  EXPECT_NEAR(cx[0], 1, 1e-12);
  EXPECT_NEAR(cx[1], 2, 1e-12);
  EXPECT_NEAR(cx[2], -1, 1e-12);
  EXPECT_NEAR(cy[1], 1, 1e-12);
  EXPECT_NEAR(cy[2], 4, 1e-12);
}

TEST(PatchFit, ErrorIntegralsOfALinearElement) {
  const auto m = sim::fem::testing::make_structured_mesh({0, 2}, {0, 1}, false);
  const auto groups = Groups<Lin>(m);
  const auto& e = std::get<0>(groups[0]).elements[0];  // area 1
  const double raw[2] = {1.0, 2.0};
  const double fx[3] = {3.0, 0.0, 0.0}, fy[3] = {2.0, 0.0, 0.0};
  const auto t = sim::fem::element_error_integrals(e, raw, fx, fy, 0.0);
  EXPECT_DOUBLE_EQ(t[0], 2.0 * 1 + 1.0 * 4);
  EXPECT_DOUBLE_EQ(t[1], 2.0 * 9 + 1.0 * 4);
  EXPECT_DOUBLE_EQ(t[2], 2.0 * 4 + 0.0);
}

// The factors compare each member's error norm (the square root of its
// difference integral) with E: squared integrals against a norm made the
// threshold depend on the section's units and size.
TEST(PatchFit, RefinementFactorFloorsAndValues) {
  std::vector<sim::fem::patch_t> patches(1);
  patches[0].elements = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
  // Sums chosen so that E = 1 with eta 1: (sum a + sum c)/N = 1.
  std::vector<std::vector<sim::fem::error_triple_t>> triples{
      {{1, 1, 0.0}, {1, 1, 1e-4}, {1, 1, 2.5e-5}, {0.98, 1, 0.02 - 1e-4 - 2.5e-5}}};
  std::vector<std::vector<double>> f1, f2;
  sim::fem::refinement_factors_degree1(patches, 1.0, triples, f1);
  sim::fem::refinement_factors_degree2(patches, 1.0, triples, f2);
  EXPECT_DOUBLE_EQ(f1[0][0], 100.0);  // zero difference
  EXPECT_DOUBLE_EQ(f1[0][1], 100.0);  // a norm of exactly 0.01 E: same as smaller
  EXPECT_DOUBLE_EQ(f1[0][2], 100.0);
  EXPECT_NEAR(f1[0][3], 1.0 / std::sqrt(0.02 - 1e-4 - 2.5e-5), 1e-9);
  EXPECT_DOUBLE_EQ(f2[0][0], 10.0);
  EXPECT_DOUBLE_EQ(f2[0][1], 10.0);
  EXPECT_NEAR(f2[0][3], std::pow(std::sqrt(0.02 - 1e-4 - 2.5e-5), -0.5), 1e-9);
  triples[0][3][2] = 3.98;  // E = 2 sqrt((sum a + sum c)/4): xi = sqrt(c) / E
  sim::fem::refinement_factors_degree1(patches, 2.0, triples, f1);
  const double e = 2.0 * std::sqrt((3.98 + 0.0 + 1e-4 + 2.5e-5 + 3.98) / 4.0);
  EXPECT_NEAR(f1[0][3], e / std::sqrt(3.98), 1e-12);
  // All triples zero: 0/0 is not greater than 0.01.
  std::vector<std::vector<sim::fem::error_triple_t>> zero{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
  sim::fem::refinement_factors_degree1(patches, 1.0, zero, f1);
  sim::fem::refinement_factors_degree2(patches, 1.0, zero, f2);
  for (double x : f1[0]) EXPECT_EQ(x, 100.0);
  for (double x : f2[0]) EXPECT_EQ(x, 10.0);
}

// A mesh with the records the estimate reads, from a structured mesh or from
// loose triangles.
struct FakeMesh {
  struct Tri {
    std::uint32_t i[3];
    std::uint32_t Index(int j) const { return i[j]; }
  };
  struct Node {
    std::vector<unsigned> triangle_indices;
  };
  std::vector<ci::math::vec2<double>> positions;
  std::vector<Tri> triangles;
  std::vector<Node> nodes;
  std::set<unsigned> border;

  void Finish() {
    nodes.assign(positions.size(), {});
    std::map<std::pair<unsigned, unsigned>, int> edges;
    for (unsigned t = 0; t < triangles.size(); ++t)
      for (int j = 0; j < 3; ++j) {
        nodes[triangles[t].i[j]].triangle_indices.push_back(t);
        const unsigned a = triangles[t].i[j], b = triangles[t].i[(j + 1) % 3];
        ++edges[{std::min(a, b), std::max(a, b)}];
      }
    for (const auto& [e, n] : edges)
      if (n == 1) border.insert({e.first, e.second});
  }
  bool IsInteriorNode(unsigned v) const { return !border.count(v); }
};

FakeMesh FromStructured(const sim::fem::testing::structured_mesh& m) {
  FakeMesh f;
  for (std::size_t v = 0; v < (m.quadratic ? m.xs.size() * m.ys.size() : m.positions.size()); ++v)
    f.positions.emplace_back(m.positions[v][0], m.positions[v][1]);
  for (const auto& t : m.triangles) f.triangles.push_back({{t[0], t[1], t[2]}});
  f.Finish();
  return f;
}

std::vector<std::pair<unsigned, unsigned>> Identity(std::size_t n) {
  std::vector<std::pair<unsigned, unsigned>> map;
  for (unsigned t = 0; t < n; ++t) map.emplace_back(0, t);
  return map;
}

TEST(ErrorEstimate, LooseTrianglesArePatchlessAndTheBudgetScalesTheAreas) {
  FakeMesh f;
  for (int k = 0; k < 25; ++k) {
    const double x = 3.0 * k;
    f.positions.insert(f.positions.end(), {{x, 0}, {x + 2, 0}, {x, 1}});  // area 1 each
    f.triangles.push_back({{std::uint32_t(3 * k), std::uint32_t(3 * k + 1), std::uint32_t(3 * k + 2)}});
  }
  f.Finish();
  sim::fem::testing::structured_mesh dummy = sim::fem::testing::make_structured_mesh({0, 1}, {0, 1}, false);
  std::vector<Lin::domain_group_t> groups(1);
  auto& g = std::get<0>(groups[0]);
  for (const auto& t : f.triangles) {
    const std::uint32_t nodes[3] = {t.i[0], t.i[1], t.i[2]};
    auto pos = [&](int j) { return position_t(f.positions[t.i[j]].x, f.positions[t.i[j]].y); };
    g.elements.emplace_back(std::span<const std::uint32_t>(nodes, 3), pos(0), pos(1), pos(2),
                            [] { return sim::fem::conductivity_t(1, 1); }, 0.0);
  }
  const std::vector<double> gx(25, 1.0), gy(25, 0.0);
  std::vector<double> err, areas;
  auto info = ci::heat_conduction_2d::estimate_refinement_areas(f, gx, gy, groups, Identity(25), 0.0, err, areas, 0.1,
                                                                1000.0, 1000);
  EXPECT_EQ(info.patches, 0u);
  for (std::size_t t = 0; t < 25; ++t) {
    EXPECT_EQ(err[t], 0.0);
    EXPECT_DOUBLE_EQ(areas[t], 0.25);
  }
  // S = 100; budget 40: areas times 2.5. Budget 100 (S not above it): unchanged.
  ci::heat_conduction_2d::estimate_refinement_areas(f, gx, gy, groups, Identity(25), 0.0, err, areas, 0.1, 1000.0, 40);
  for (double a : areas) EXPECT_DOUBLE_EQ(a, 0.25 * 2.5);
  ci::heat_conduction_2d::estimate_refinement_areas(f, gx, gy, groups, Identity(25), 0.0, err, areas, 0.1, 1000.0, 100);
  for (double a : areas) EXPECT_DOUBLE_EQ(a, 0.25);
  (void)dummy;
}

template <class Kind>
void ExpectExactFieldRatios(bool quadratic, double cap, double expected) {
  const auto m = sim::fem::testing::make_structured_mesh(sim::fem::testing::uniform_lines(0, 1, 4),
                                                         sim::fem::testing::uniform_lines(0, 1, 4), quadratic);
  const FakeMesh f = FromStructured(m);
  const auto groups = Groups<Kind>(m);
  const std::size_t n = m.triangles.size();
  // A constant gradient: every patch fit is exact, every difference zero.
  std::vector<double> gx, gy;
  for (std::size_t t = 0; t < n; ++t) {
    if (quadratic) {
      gx.insert(gx.end(), {1.5, 0, 0});
      gy.insert(gy.end(), {-0.5, 0, 0});
    } else {
      gx.push_back(1.5);
      gy.push_back(-0.5);
    }
  }
  std::vector<double> err, areas;
  const auto info = ci::heat_conduction_2d::estimate_refinement_areas(f, gx, gy, groups, Identity(n), 0.0, err, areas,
                                                                      0.1, cap, 1 << 30);
  EXPECT_GT(info.patches, 0u);
  EXPECT_FALSE(info.fit_failed);
  for (std::size_t t = 0; t < n; ++t) {
    EXPECT_NEAR(err[t], 0.0, 1e-12);
    EXPECT_NEAR(areas[t] / (1.0 / 32.0), expected, 1e-9) << t;
  }
}

TEST(ErrorEstimate, ExactFieldGivesTheCapOrTheLargestFactor) {
  ExpectExactFieldRatios<Lin>(false, 0.5, 0.5);
  ExpectExactFieldRatios<Lin>(false, 1000.0, 1000.0);
  ExpectExactFieldRatios<Quad>(true, 0.5, 0.5);
  ExpectExactFieldRatios<Quad>(true, 1000.0, 100.0);
}

TEST(ErrorEstimate, FailedFitTreatsEveryTriangleAsPatchless) {
  const auto m = sim::fem::testing::make_structured_mesh(sim::fem::testing::uniform_lines(0, 1, 3),
                                                         sim::fem::testing::uniform_lines(0, 1, 3), false);
  const FakeMesh f = FromStructured(m);
  const auto groups = Groups<Lin>(m);
  const std::size_t n = m.triangles.size();
  std::vector<double> gx(n, 1.0), gy(n, 0.0);
  gx[7] = std::numeric_limits<double>::quiet_NaN();  // poisons its patch's fit
  std::vector<double> err(3, 42.0), areas(3, 42.0);   // stale content must not survive
  const auto info = ci::heat_conduction_2d::estimate_refinement_areas(f, gx, gy, groups, Identity(n), 0.0, err, areas,
                                                                      0.1, 1000.0, 1 << 30);
  EXPECT_TRUE(info.fit_failed);
  ASSERT_EQ(err.size(), n);
  for (std::size_t t = 0; t < n; ++t) {
    EXPECT_EQ(err[t], 0.0);
    EXPECT_NEAR(areas[t], 0.25 / 18.0, 1e-15);
  }
}

TEST(ErrorEstimate, GreedyCentresCoverDisjointInteriorPatchesFirst) {
  const auto m = sim::fem::testing::make_structured_mesh(sim::fem::testing::uniform_lines(0, 1, 4),
                                                         sim::fem::testing::uniform_lines(0, 1, 4), false);
  const FakeMesh f = FromStructured(m);
  const auto centres = ci::heat_conduction_2d::detail::choose_patch_centres(f);
  std::vector<int> covered(m.triangles.size(), 0);
  for (unsigned c : centres)
    for (unsigned t : f.nodes[c].triangle_indices) ++covered[t];
  // The first centre: the interior node with most triangles, highest index on ties.
  unsigned best = 0;
  for (unsigned v = 0; v < f.nodes.size(); ++v)
    if (f.IsInteriorNode(v) && f.nodes[v].triangle_indices.size() >= f.nodes[best].triangle_indices.size()) best = v;
  EXPECT_EQ(centres.front(), best);
  EXPECT_TRUE(f.IsInteriorNode(centres.front()));
  EXPECT_EQ(f.nodes[centres.front()].triangle_indices.size(), 6u);
  for (int c : covered) EXPECT_GE(c, 1);
}

// The centres in the order of the greedy rule written out with an ordered
// multimap (falling count, highest node first among equals, stop at the first
// node that is no interior one), on grids whose nodes meet 1 to 6 triangles.
TEST(ErrorEstimate, GreedyCentresFollowTheCountOrderOfTheRule) {
  auto by_rule = [](const FakeMesh& f) {
    std::vector<bool> covered(f.triangles.size(), false);
    std::vector<unsigned> centres;
    std::multimap<std::size_t, unsigned> by_count;
    for (unsigned v = 0; v < f.nodes.size(); ++v) by_count.emplace(f.nodes[v].triangle_indices.size(), v);
    while (!by_count.empty()) {
      auto last = std::prev(by_count.end());
      const unsigned v = last->second;
      if (last->first < 3 || !f.IsInteriorNode(v)) break;
      by_count.erase(last);
      bool any = false;
      for (unsigned t : f.nodes[v].triangle_indices) any = any || covered[t];
      if (any) continue;
      centres.push_back(v);
      for (unsigned t : f.nodes[v].triangle_indices) covered[t] = true;
    }
    for (std::size_t t = 0; t < f.triangles.size(); ++t) {
      if (covered[t]) continue;
      unsigned best = f.triangles[t].Index(0);
      for (int j = 1; j < 3; ++j) {
        const unsigned v = f.triangles[t].Index(j);
        if (f.nodes[v].triangle_indices.size() > f.nodes[best].triangle_indices.size()) best = v;
      }
      if (f.nodes[best].triangle_indices.size() < 3) continue;
      centres.push_back(best);
      for (unsigned u : f.nodes[best].triangle_indices) covered[u] = true;
    }
    return centres;
  };
  for (const auto& [nx, ny] : {std::pair{4, 4}, std::pair{7, 3}, std::pair{9, 6}, std::pair{1, 5}}) {
    const auto m = sim::fem::testing::make_structured_mesh(sim::fem::testing::uniform_lines(0, 1, nx),
                                                           sim::fem::testing::uniform_lines(0, 1, ny), false);
    const FakeMesh f = FromStructured(m);
    EXPECT_EQ(ci::heat_conduction_2d::detail::choose_patch_centres(f), by_rule(f)) << nx << " x " << ny;
  }
}

}  // namespace

namespace {

// A thin conductor at 45 degrees: the squares on the diagonal of a
// structured mesh (two triangles each) carry a gradient that grows along
// them, the rest a constant one of another direction, as a steel bar in
// insulation does. Fitted through both, the estimate read errors of the
// jump in the bar and misplaced the refinement; fitted material by
// material (the bar's patches gathering their samples along it), a field
// each material's fit holds has no error anywhere, on both element orders.
template <class Kind>
void CheckMaterialPatches(bool quadratic) {
  const auto m = sim::fem::testing::make_structured_mesh(sim::fem::testing::uniform_lines(0, 1, 8),
                                                         sim::fem::testing::uniform_lines(0, 1, 8), quadratic);
  const FakeMesh f = FromStructured(m);
  const auto groups = Groups<Kind>(m);
  const std::size_t n = m.triangles.size();
  std::vector<unsigned> regions(n, 0);
  std::vector<double> gx, gy;
  for (std::size_t t = 0; t < n; ++t) {
    const auto& a = m.positions[m.triangles[t][0]];
    const auto& c = m.positions[m.triangles[t][2]];
    const bool bar = m.column[t] == (t / 2) / m.nx();  // squares (i, i)
    regions[t] = bar ? 1 : 0;
    if (quadratic) {
      gx.insert(gx.end(), bar ? std::initializer_list<double>{0, 1, 1} : std::initializer_list<double>{5, 0, 0});
      gy.insert(gy.end(), bar ? std::initializer_list<double>{0, 1, 1} : std::initializer_list<double>{-3, 0, 0});
    } else {
      const auto& b = m.positions[m.triangles[t][1]];
      const double s = (a[0] + b[0] + c[0] + a[1] + b[1] + c[1]) / 3.0;
      gx.push_back(bar ? s : 5.0);
      gy.push_back(bar ? s : -3.0);
    }
  }
  std::size_t in_bar = 0;
  for (unsigned r : regions) in_bar += r;
  ASSERT_EQ(in_bar, 16u);  // the eight diagonal squares
  std::vector<double> err, areas;
  ci::heat_conduction_2d::estimate_refinement_areas(f, gx, gy, groups, Identity(n), 0.0, err, areas, 0.1, 1000.0,
                                                    1 << 30, nullptr, &regions);
  double worst = 0.0;
  for (double e : err) worst = std::max(worst, e);
  EXPECT_LT(worst, 1e-12);
  ci::heat_conduction_2d::estimate_refinement_areas(f, gx, gy, groups, Identity(n), 0.0, err, areas, 0.1, 1000.0,
                                                    1 << 30);
  worst = 0.0;
  for (double e : err) worst = std::max(worst, e);
  EXPECT_GT(worst, 0.1);  // one fit through both materials
}

TEST(ErrorEstimate, ThinConductorAtAnAngleIsFittedMaterialByMaterial) {
  CheckMaterialPatches<Lin>(false);
  CheckMaterialPatches<Quad>(true);
}

// The budget takes from the triangles whose error is small: the largest
// errors keep the finest ratio, the others grow until the plan meets the
// budget (one scale over all areas spread the refinement evenly and left a
// thin conductor's ends coarse); a budget the ratios keep within, or none,
// scales nothing.
TEST(ErrorEstimate, BudgetLeavesTheLargestErrorsAtTheFinestRatio) {
  const double floor = 0.2;
  // Inverse ratios: two triangles asking for a tenth (floored at a fifth),
  // eight asking for nothing finer than their own size.
  const std::vector<double> inverse{10, 10, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(ci::heat_conduction_2d::detail::budget_scale(inverse, floor, 18), 1.0);  // 5 + 5 + 8
  EXPECT_EQ(ci::heat_conduction_2d::detail::budget_scale(inverse, floor, 0), 1.0);
  // Budget 14: the two stay at the floor while s <= 2 (10 / s >= 5), the
  // eight come to 4 triangles at s = 2.
  const double s = ci::heat_conduction_2d::detail::budget_scale(inverse, floor, 14);
  EXPECT_NEAR(s, 2.0, 1e-6);
  EXPECT_NEAR(std::min(1.0 / floor, 10.0 / s), 5.0, 1e-6);
  // Budget 6: s = 40 / 6, all ratios grown.
  EXPECT_NEAR(ci::heat_conduction_2d::detail::budget_scale(inverse, floor, 6), 28.0 / 6.0, 1e-6);
}

}  // namespace
