// Guards the grading towards singular corners: the exponent of a two-wedge
// corner against its analytic limits and equation, which corners of a mesh
// are singular (re-entrant borders, poorer conductors wrapped round better
// ones, cavities the solver leaves out counting as outside), their scale,
// and the grading itself: fine at the corner, bounded in count, settled
// (grading again changes nothing), and taken by a pass's refinement areas.
#include "engine/heat_conduction_2d/step_simulator/corner_grading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/step_simulator/first_mesh_size.h"
#include "engine/heat_conduction_2d/step_simulator/step_simulator.h"
#include "engine/heat_conduction_2d/step_simulator/surface_extremes.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;

constexpr double kPi = 3.14159265358979323846;

const SingularCorner* CornerAt(const std::vector<SingularCorner>& corners, P p) {
  for (const auto& c : corners)
    if (std::hypot(c.position.x - p.x, c.position.y - p.y) < 1e-12) return &c;
  return nullptr;
}

// Two-wedge exponents: equal conductivities are no corner; a wedge of 270
// degrees against an insulating or an isothermal rest tends to pi / alpha =
// 2/3 (a 359 degree crack to 1/2); in between the root solves the
// transmission equation of its mode. The insulation wrapped round masonry
// (0.04 against 0.8) gives 0.70.
TEST(CornerGrading, WedgeExponent) {
  const struct {
    double alpha, k1, k2, beta, tolerance;
  } cases[] = {
      {1.5 * kPi, 1.0, 1.0, 1.0, 1e-3},      {1.5 * kPi, 1.0, 1e9, 2.0 / 3.0, 1e-4},
      {1.5 * kPi, 1e9, 1.0, 2.0 / 3.0, 1e-4}, {kPi * 359.0 / 180.0, 1.0, 1e9, 180.0 / 359.0, 1e-4},
      {1.5 * kPi, 0.04, 0.8, 0.7013, 5e-4},   {1.25 * kPi, 1.0, 1e9, 0.8, 1e-4},
  };
  for (const auto& c : cases) EXPECT_NEAR(wedge_exponent(c.alpha, c.k1, c.k2), c.beta, c.tolerance) << c.alpha << " " << c.k1;
  // The insulation's root satisfies the symmetric mode's equation.
  const double beta = wedge_exponent(1.5 * kPi, 0.04, 0.8);
  EXPECT_NEAR(0.04 * std::tan(beta * 0.75 * kPi) + 0.8 * std::tan(beta * 0.25 * kPi), 0.0, 1e-6);
}

// Junctions of several wedges against their analytic exponents. At a
// border, one material of wedge alpha held alike at both ends (both
// heat-tight or both fixed) goes as pi / alpha, held differently as
// pi / (2 alpha). Round an inner node, four quadrants alternating k1 and k2
// (a cross of two interfaces) have the field antiperiodic over a half turn
// at sin(beta pi / 2) = 2 sqrt(r) / (1 + r), r = k1 / k2; six sectors of 60
// degrees alternating have a double root (the scan meets it as a maximum
// touching 0, not as a change of sign) at sin(beta pi / 3) = sqrt(3 r) /
// (1 + r). A slab's edge where it passes the interface of two layers
// (concrete 180, masonry 90 degrees, the third quadrant of a material that
// hardly conducts) tends to the border junction of the other two: 2.3
// tan(beta pi) + 0.8 tan(beta pi / 2) = 0. A steel sheet bent round
// insulation (steel wrapped 270 degrees round it) goes as 2/3.
TEST(CornerGrading, JunctionExponent) {
  using End = JunctionEnd;
  const double r = 4.0;
  const double cross = 2.0 / kPi * std::asin(2.0 * std::sqrt(r) / (1.0 + r));
  const double star = 3.0 / kPi * std::asin(std::sqrt(3.0 * r) / (1.0 + r));
  const std::vector<JunctionWedge> alternating4{{kPi / 2, r}, {kPi / 2, 1.0}, {kPi / 2, r}, {kPi / 2, 1.0}};
  std::vector<JunctionWedge> alternating6;
  for (int i = 0; i < 6; ++i) alternating6.push_back({kPi / 3, i % 2 ? 1.0 : r});
  const struct {
    const char* name;
    std::vector<JunctionWedge> wedges;
    bool closed;
    End first, last;
    double beta;
  } cases[] = {
      {"270 heat-tight", {{1.5 * kPi, 1.0}}, false, End::insulated, End::insulated, 2.0 / 3.0},
      {"270 fixed", {{1.5 * kPi, 1.0}}, false, End::fixed, End::fixed, 2.0 / 3.0},
      {"270 fixed and heat-tight", {{1.5 * kPi, 1.0}}, false, End::fixed, End::insulated, 1.0 / 3.0},
      {"straight, fixed and heat-tight", {{kPi, 1.0}}, false, End::insulated, End::fixed, 0.5},
      {"convex, fixed and heat-tight", {{kPi / 2, 1.0}}, false, End::insulated, End::fixed, 1.0},
      {"cross of interfaces", alternating4, true, End::insulated, End::insulated, cross},
      {"star of six sectors", alternating6, true, End::insulated, End::insulated, star},
      {"one material round", {{kPi, 3.0}, {kPi, 3.0}}, true, End::insulated, End::insulated, 1.0},
      {"steel round insulation", {{1.5 * kPi, 50.0}, {0.5 * kPi, 0.035}}, true, End::insulated, End::insulated, 0.6672},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(junction_exponent(c.wedges, c.closed, c.first, c.last), c.beta, 1e-4) << c.name;
  EXPECT_NEAR(star, 0.73090, 1e-5);
  const double slab = junction_exponent({{kPi, 2.3}, {kPi / 2, 0.8}, {kPi / 2, 1e-9}}, true);
  EXPECT_NEAR(2.3 * std::tan(slab * kPi) + 0.8 * std::tan(slab * kPi / 2), 0.0, 1e-5);
  EXPECT_NEAR(slab, 0.766, 1e-3);
}

// The wall corner has two singular corners: the masonry's inner corner at
// the room (a border wedge of 270 degrees, beta 2/3, scale the masonry's
// thickness) and the insulation's wedge round the masonry's outer edge
// (beta 0.70, scale the insulation's thickness); its convex outer corner is
// none. In EN ISO 10211 case 2 the insulation round the aluminium flange's
// end is one, and so is the aluminium's own inner corner, a better
// conductor wrapped round insulation (2/3: the aluminium is nearly
// isothermal, the insulation's 90 degrees see it as a fixed temperature).
TEST(CornerGrading, SingularCornersOfTheValidationSections) {
  const WallCorner wall;
  const auto corners = find_singular_corners(*wall.s.MakeMesh());
  ASSERT_EQ(corners.size(), 2u);
  const SingularCorner* inner = CornerAt(corners, WallCorner::InnerCorner());
  const SingularCorner* wrapped = CornerAt(corners, P(0.1, 0.1));
  ASSERT_TRUE(inner && wrapped);
  EXPECT_NEAR(inner->exponent, 2.0 / 3.0, 1e-9);
  EXPECT_NEAR(inner->angle, 1.5 * kPi, 1e-9);
  EXPECT_NEAR(inner->scale, 0.24, 1e-12);
  EXPECT_NEAR(wrapped->exponent, wedge_exponent(1.5 * kPi, 0.04, 0.8), 1e-9);
  EXPECT_NEAR(wrapped->scale, 0.1, 1e-12);

  const Iso10211Case2 case2;
  const auto metal = find_singular_corners(*case2.s.MakeMesh());
  EXPECT_TRUE(CornerAt(metal, P(0.015, 0.035)));
  const SingularCorner* aluminium = CornerAt(metal, P(0.0015, 0.0015));
  ASSERT_TRUE(aluminium);
  EXPECT_NEAR(aluminium->exponent, wedge_exponent(1.5 * kPi, 230.0, 0.029), 1e-9);
  EXPECT_NEAR(aluminium->exponent, 2.0 / 3.0, 1e-3);
}

// The corners of the sections where metal and concrete cross the
// insulation, each by its own exponent: a better conductor wrapped round a
// poorer one (the steel angle's inner corner, the sandwich panel's bent
// skin, 2/3), junctions of three materials (the slab's edges at the
// insulation's interface, 0.78; the angle's leg and the sheet's ends at the
// masonry, about 1/2), and border nodes where the insulation's face, held
// near the exterior air's temperature beyond k R = 1.4 mm, meets a metal's
// or the slab's end (1/2 or just above). The old rule (only a poorer
// conductor wrapped round a better one, and re-entrant borders) found none
// of the first three kinds.
TEST(CornerGrading, CornersWhereMetalAndConcreteCrossTheInsulation) {
  const BalconySlab slab;
  const WindowHead head;
  const BentSheet sheet;
  const struct {
    const char* name;
    const Section* section;
    P at;
    double beta, tolerance;
  } cases[] = {
      {"slab's edge at the insulation", &slab.s, P(0.12, 0.0), 0.7834, 1e-3},
      {"slab's upper edge at the insulation", &slab.s, P(0.12, 0.2), 0.7834, 1e-3},
      {"slab leaving the insulation's face", &slab.s, P(0.0, 0.0), 0.5048, 1e-3},
      {"room's corner under the slab", &slab.s, P(0.36, 0.0), 0.5, 1e-3},
      {"angle's inner corner", &head.s, P(0.134, 0.006), 2.0 / 3.0, 1e-3},
      {"angle's leg at the masonry", &head.s, P(0.14, 0.15), 0.5188, 1e-3},
      {"sheet's end at the masonry", &head.s, P(0.14, 0.3), 0.5151, 1e-3},
      {"sheet's end at the exterior face", &head.s, P(0.0, 0.3), 0.5, 1e-3},
      {"angle's heel", &head.s, P(0.14, 0.0), 0.5, 1e-3},
      {"bent skin's inner corner", &sheet.s, P(0.001, 0.001), 2.0 / 3.0, 1e-3},
      {"bent skin's upper inner corner", &sheet.s, P(0.001, 0.101), 2.0 / 3.0, 1e-3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto corners = find_singular_corners(*c.section->MakeMesh());
    const SingularCorner* corner = CornerAt(corners, c.at);
    ASSERT_TRUE(corner);
    EXPECT_NEAR(corner->exponent, c.beta, c.tolerance);
  }
  // The bent skin's outer corners are convex and of one material: none.
  const auto bent = find_singular_corners(*sheet.s.MakeMesh());
  EXPECT_EQ(bent.size(), 2u);
}

// A cavity the solver leaves out (radiation only) is outside: the material
// round it has re-entrant border corners at the cavity's four corners. A
// cavity that conducts (worse than the material round it) is wrapped 270
// degrees by the better conductor at its four corners: corners of that
// junction's exponent.
TEST(CornerGrading, CavitiesLeftOutCountAsOutside) {
  for (int transmission : {4, 2}) {
    Section s;
    auto* outer = s.AddArea({P(0, 0), P(1, 0), P(1, 1), P(0, 1)}, MakeMaterial(1.0));
    std::vector<boundary_graph_t::Cycle*> holes{s.AddArea({P(0.4, 0.4), P(0.4, 0.6), P(0.6, 0.6), P(0.6, 0.4)},
                                                          MakeMaterial(1.0))};
    s.graph.AddHoles(outer, holes);
    Material cavity = MakeMaterial(0.05, kMaterialCavity);
    cavity.cavity_type = kCavity10077Unventilated2012;
    cavity.cavity_heat_transmission = transmission;
    s.AddArea({P(0.4, 0.4), P(0.6, 0.4), P(0.6, 0.6), P(0.4, 0.6)}, cavity);
    s.SetBoundary(P(0, 1), P(0, 0), s.Air(20.0, 0.13));
    const auto corners = find_singular_corners(*s.MakeMesh());
    ASSERT_EQ(corners.size(), 4u);
    for (const auto& c : corners) {
      EXPECT_NEAR(c.exponent, transmission == 4 ? 2.0 / 3.0 : wedge_exponent(1.5 * kPi, 1.0, 0.05), 1e-9);
      EXPECT_NEAR(c.scale, 0.2, 1e-12) << "the cavity's opposite edge";
    }
  }
}

// Grading the wall's first mesh (8 triangles): the triangles at the inner
// corner shrink to the rule's finest size (3 % of the masonry's 0.24 m at
// the first refinement), every triangle keeps within twice the rule's area,
// the count stays in the hundreds, and grading the graded mesh again changes
// nothing. At later refinements the finest size shrinks by the element
// order's rate: at beta 2/3, by 2^(-3/4) per refinement on three-node and
// 2^(-3/2) on six-node triangles, so that the graded mesh reaches further in.
TEST(CornerGrading, GradingReachesTheCornerAndSettles) {
  const WallCorner wall;
  auto mesh = wall.s.MakeMesh();
  const auto corners = find_singular_corners(*mesh);
  ASSERT_TRUE(grade_mesh_towards_corners(*mesh)) << mesh->error_message;
  EXPECT_LT(mesh->triangles.size(), 1000u);
  const SingularCorner& inner = *CornerAt(corners, WallCorner::InnerCorner());
  double longest_at_corner = 0.0;
  for (unsigned t : mesh->nodes[inner.node].triangle_indices)
    for (int j = 0; j < 3; ++j) {
      const P a = mesh->positions[mesh->triangles[t].Index(j)], b = mesh->positions[mesh->triangles[t].Index((j + 1) % 3)];
      longest_at_corner = std::max(longest_at_corner, std::hypot(b.x - a.x, b.y - a.y));
    }
  EXPECT_LT(longest_at_corner, 3.0 * 0.03 * 0.24);
  EXPECT_NEAR(corner_edge_length(inner, 0.0), 0.03 * 0.24, 1e-15);
  EXPECT_EQ(corner_edge_length(inner, 0.24), DBL_MAX);
  // Between the finest size and the scale: one and a half times the
  // distance (below twice it, so that triangles at the corner shrink).
  EXPECT_DOUBLE_EQ(corner_edge_length(inner, 0.1), 0.15);
  const std::size_t graded = mesh->triangles.size();
  ASSERT_TRUE(grade_mesh_towards_corners(*mesh));
  EXPECT_EQ(mesh->triangles.size(), graded);

  const double finest = corner_edge_length(inner, 0.0);
  EXPECT_NEAR(corner_edge_length(inner, 0.0, {1, 1}) / finest, std::pow(2.0, -0.75), 1e-6);
  EXPECT_NEAR(corner_edge_length(inner, 0.0, {2, 1}) / finest, std::pow(2.0, -1.5), 1e-6);
  EXPECT_NEAR(corner_edge_length(inner, 0.0, {2, 2}) / finest, std::pow(2.0, -3.0), 1e-6);
  EXPECT_DOUBLE_EQ(corner_edge_length(inner, 0.1, {2, 2}), 0.15);
  const CornerGradingStage later{2, 2};
  ASSERT_TRUE(grade_mesh_towards_corners(*mesh, {}, later));
  EXPECT_GT(mesh->triangles.size(), graded);
  EXPECT_LT(mesh->triangles.size(), 2 * graded);
  double longest_later = 0.0;
  for (unsigned t : mesh->nodes[inner.node].triangle_indices)
    for (int j = 0; j < 3; ++j) {
      const P a = mesh->positions[mesh->triangles[t].Index(j)], b = mesh->positions[mesh->triangles[t].Index((j + 1) % 3)];
      longest_later = std::max(longest_later, std::hypot(b.x - a.x, b.y - a.y));
    }
  EXPECT_LT(longest_later, 3.0 * corner_edge_length(inner, 0.0, later));
}

// A pass's refinement areas near a corner are the smaller of the rule's and
// the estimate's: on the graded wall, triangles in the corners' zones take
// the rule's area where the estimate asks for more and the estimate's where
// it asks for less (the estimate sees the zones, and refines them further
// where it finds their error large), those far off keep the estimate's, a
// triangle the step simulator leaves unrefined (DBL_MAX) stays so, and areas
// that do not match the mesh are left for the refinement to refuse.
TEST(CornerGrading, RefinementAreasNearCornersFollowTheRule) {
  const WallCorner wall;
  auto mesh = wall.s.MakeMesh();
  ASSERT_TRUE(grade_mesh_towards_corners(*mesh));
  QuadraticStepSimulator<boundary_graph_t> sim;
  StepSimulator<boundary_graph_t>::result_ptr_t result;
  StepSimulator<boundary_graph_t>::analysis_ptr_t analysis;
  std::vector<double> estimated;
  double duration = 0.0;
  // A later pass with a balanced flow may coarsen: the estimate asks for
  // more than the rule where the field is smooth.
  ASSERT_TRUE(sim.Run(mesh, &result, {}, &analysis, &estimated, 2, 0.0, &duration, 0, 10000, 1e-10, 0.01, 0.0, 100000,
                      {}, false));
  const auto corners = find_singular_corners(*mesh);
  const auto limits = corner_area_limits(*mesh, corners);
  const auto kept = std::find_if(limits.begin(), limits.end(), [](double l) { return l < DBL_MAX; }) - limits.begin();
  ASSERT_LT(static_cast<std::size_t>(kept), estimated.size());
  estimated[kept] = DBL_MAX;
  std::vector<double> areas = estimated;
  apply_corner_areas(areas, *mesh, corners);
  std::size_t ruled = 0, estimated_finer = 0;
  for (std::size_t t = 0; t < areas.size(); ++t) {
    if (limits[t] == DBL_MAX || static_cast<std::ptrdiff_t>(t) == kept) {
      EXPECT_EQ(areas[t], estimated[t]) << t;
      continue;
    }
    EXPECT_EQ(areas[t], std::min(limits[t], estimated[t])) << t;
    (estimated[t] < limits[t] ? estimated_finer : ruled) += 1;
  }
  EXPECT_GT(ruled, 50u);
  EXPECT_GT(estimated_finer, 0u);
  EXPECT_LT(ruled + estimated_finer, areas.size());

  std::vector<double> short_list(estimated.begin(), estimated.end() - 1);
  const std::vector<double> before = short_list;
  apply_corner_areas(short_list, *mesh, corners);
  EXPECT_EQ(short_list, before);
}

// A drawing of many sections lists the corners of all: a triangle's limit
// comes from the corners within reach of it alone, so the corners of far
// copies, listed before or after, change nothing.
TEST(CornerGrading, CornersOutOfReachLeaveTheLimitsAsTheyAre) {
  const WallCorner wall;
  auto mesh = wall.s.MakeMesh();
  ASSERT_TRUE(grade_mesh_towards_corners(*mesh));
  const auto corners = find_singular_corners(*mesh);
  ASSERT_FALSE(corners.empty());
  const auto limits = corner_area_limits(*mesh, corners);
  ASSERT_TRUE(std::any_of(limits.begin(), limits.end(), [](double l) { return l < DBL_MAX; }));
  auto many = corners;
  for (double dx : {-100.0, 100.0, 0.0}) {
    for (auto c : corners) {
      c.position.x += dx;
      c.position.y += dx == 0.0 ? 50.0 : 0.0;
      many.push_back(c);
    }
  }
  EXPECT_EQ(corner_area_limits(*mesh, many), limits);
  many.erase(many.begin(), many.begin() + static_cast<std::ptrdiff_t>(corners.size()));
  many.insert(many.begin() + static_cast<std::ptrdiff_t>(corners.size()), corners.begin(), corners.end());
  EXPECT_EQ(corner_area_limits(*mesh, many), limits);
}

// A corner's scale is the distance to the nearest segment that neither ends
// at it nor lies on a line through it, over every segment of the mesh (the
// search reads only those within reach of it and must find the same).
TEST(CornerGrading, CornerScaleIsTheNearestFeatureOfTheWholeMesh) {
  const WallCorner wall;
  const BalconySlab slab;
  const BentSheet sheet;
  for (const Section* section : {&wall.s, &slab.s, &sheet.s}) {
    auto mesh = section->MakeMesh();
    ASSERT_TRUE(grade_mesh_towards_corners(*mesh));
    const auto corners = find_singular_corners(*mesh);
    ASSERT_FALSE(corners.empty());
    for (const SingularCorner& c : corners) {
      double nearest = DBL_MAX;
      for (const auto& s : mesh->segments) {
        if (s.index0 == c.node || s.index1 == c.node) continue;
        const P a = mesh->positions[s.index0], b = mesh->positions[s.index1];
        const P ab = b - a, ap = c.position - a;
        const double len = std::hypot(ab.x, ab.y);
        if (std::fabs(ab.x * ap.y - ab.y * ap.x) <= 1e-9 * len * (len + std::hypot(ap.x, ap.y))) continue;
        const double t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (len * len), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(ap.x - ab.x * t, ap.y - ab.y * t));
      }
      EXPECT_NEAR(c.scale, nearest, 1e-12 * nearest) << "corner at node " << c.node;
    }
  }
}

}  // namespace

// The error estimate plans the triangles outside the corners' zones alone:
// on the graded wall, the zone is what the rule limits, the budget shrinks
// to the share of the others, and with a budget that binds, the triangles
// the estimate asks for outside the zones (the sum of area over required
// area) come to that share; without grading they come to the whole budget
// over all triangles (but the few at the surfaces' extremes, which every
// pass refines). A section without corners keeps its budget.
TEST(CornerGrading, CornerZonesTakeTheirShareOffTheBudget) {
  const WallCorner wall;
  auto mesh = wall.s.MakeMesh();
  ASSERT_TRUE(grade_mesh_towards_corners(*mesh));
  const auto limits = corner_area_limits(*mesh, find_singular_corners(*mesh));
  const std::size_t nt = mesh->triangles.size();
  const std::size_t outside = std::count(limits.begin(), limits.end(), DBL_MAX);
  ASSERT_GT(outside, 10u);
  ASSERT_LT(outside, nt);
  int budget = 40;
  const std::vector<char> zone = corner_zone_budget(*mesh, budget);
  ASSERT_EQ(zone.size(), nt);
  for (std::size_t t = 0; t < nt; ++t) EXPECT_EQ(zone[t] != 0, limits[t] < DBL_MAX) << t;
  EXPECT_EQ(budget, static_cast<int>(std::lround(40.0 * outside / nt)));

  for (bool graded : {true, false}) {
    SCOPED_TRACE(graded ? "graded" : "ungraded");
    QuadraticStepSimulator<boundary_graph_t> sim;
    sim.grade_corners = graded;
    StepSimulator<boundary_graph_t>::result_ptr_t result;
    StepSimulator<boundary_graph_t>::analysis_ptr_t analysis;
    std::vector<double> areas;
    double duration = 0.0;
    ASSERT_TRUE(sim.Run(mesh, &result, {}, &analysis, &areas, 1, 0.0, &duration, 0, 10000, 1e-10, 1e-6, 1.0, 40, {},
                        false));
    // The triangles at the surfaces' extremes are refined apart from the
    // plan (surface_extremes.h).
    const std::vector<unsigned> extremes = surface_extreme_triangles(*mesh, analysis->boundary_analysis);
    ASSERT_FALSE(extremes.empty());
    double planned = 0.0;
    for (std::size_t t = 0; t < nt; ++t)
      if ((!graded || !zone[t]) && !std::binary_search(extremes.begin(), extremes.end(), t))
        planned += mesh->triangles[t].area / areas[t];
    EXPECT_NEAR(planned, graded ? budget : 40, 0.05 * 40);
  }

  int kept = 40;
  EXPECT_TRUE(corner_zone_budget(*Iso10211Case1().MakeMesh(), kept).empty());
  EXPECT_EQ(kept, 40);
}

namespace {

// Where two conditions of different temperatures meet on a border, and one
// of them is air, the surface gives way from one temperature to the other
// within k R of the air face (the narrower of two): the node is a corner
// of that layer, on a straight face as at a convex corner (where no power
// of the distance makes it one). Conditions at one temperature, an
// adiabatic face beside air, two fixed temperatures (no air: a flow without
// limit, pass_early_end.h) and a layer as wide as the node's scale are
// none. A block of insulation (0.035 W/(m K)) 0.3 m thick, its left face
// split in the middle between two conditions.
TEST(CornerGrading, SurfaceLayersWhereConditionsOfDifferentTemperaturesMeet) {
  enum Kind { air, fixed, adiabatic };
  struct Condition {
    Kind kind;
    double t, r;
  };
  const struct {
    const char* name;
    Condition below, above;
    double layer;   // 0: no corner of a layer at the split
    bool corner;    // a corner at the split at all
    bool junction;  // has_condition_junctions
  } cases[] = {
      {"held beside exterior air", {fixed, 10.0, 0.0}, {air, 0.0, 0.04}, 0.035 * 0.04, true, true},
      {"interior air beside exterior air", {air, 20.0, 0.13}, {air, 0.0, 0.04}, 0.035 * 0.04, true, true},
      {"two air resistances at one temperature", {air, 0.0, 0.13}, {air, 0.0, 0.04}, 0.0, false, false},
      {"held at the air's temperature", {fixed, 0.0, 0.0}, {air, 0.0, 0.04}, 0.0, true, false},
      {"adiabatic beside air", {adiabatic, 0.0, 0.0}, {air, 0.0, 0.04}, 0.0, false, false},
      {"a layer wider than the block", {fixed, 10.0, 0.0}, {air, 0.0, 10.0}, 0.0, true, true},
      {"two held faces", {fixed, 10.0, 0.0}, {fixed, 0.0, 0.0}, 0.0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Section s;
    s.AddArea({P(0, 0), P(0.3, 0), P(0.3, 1), P(0, 1), P(0, 0.5)}, MakeMaterial(0.035));
    auto add = [&s](const Condition& k) {
      return k.kind == air ? s.Air(k.t, k.r) : k.kind == fixed ? s.Fixed(k.t) : s.Adiabatic();
    };
    s.SetBoundary(P(0, 0.5), P(0, 0), add(c.below));
    s.SetBoundary(P(0, 1), P(0, 0.5), add(c.above));
    const auto block = s.MakeMesh();
    EXPECT_EQ(has_condition_junctions(*block), c.junction);
    const auto corners = find_singular_corners(*block);
    const SingularCorner* split = CornerAt(corners, P(0, 0.5));
    ASSERT_EQ(split != nullptr, c.corner);
    if (!split) continue;
    EXPECT_NEAR(split->layer, c.layer, 1e-15);
    if (c.layer > 0) {
      EXPECT_NEAR(corner_edge_length(*split, 0.0, {0, 1}), 0.25 * c.layer, 1e-15);
      EXPECT_NEAR(corner_edge_length(*split, 0.0, {2, 2}), 0.25 * c.layer / 4.0, 1e-15);
    }
  }

  // The slab on the ground: the insulation's air face meets the ground's
  // held one at a convex corner (exponent 1), a layer of 1.4 mm within the
  // insulation's 0.1 m. The first mesh is graded into it (its edges at the
  // junction a fraction of the layer on both orders, 50 and 100 mm without),
  // the later refinements further.
  const SlabOnGround ground;
  auto mesh = ground.s.MakeMesh();
  const auto found = find_singular_corners(*mesh);
  const SingularCorner* junction = CornerAt(found, SlabOnGround::Junction());
  ASSERT_NE(junction, nullptr);
  EXPECT_NEAR(junction->layer, 0.035 * 0.04, 1e-15);
  EXPECT_NEAR(junction->scale, 0.1, 1e-12);
  for (int degree : {1, 2})
    for (bool graded : {false, true}) {
      SCOPED_TRACE(std::string(degree == 1 ? "P1" : "P2") + (graded ? " graded" : " ungraded"));
      SimulationData<boundary_graph_t> first(*mesh, false);
      ASSERT_TRUE(bound_first_mesh(first, degree, graded)) << first.error_message;
      double nearest = DBL_MAX;
      for (const auto& p : first.positions) {
        const double d = std::hypot(p.x - SlabOnGround::Junction().x, p.y - SlabOnGround::Junction().y);
        if (d > 0.0) nearest = std::min(nearest, d);
      }
      std::printf("P%d %s: nearest node %.3g mm from the junction\n", degree, graded ? "graded" : "ungraded",
                  nearest * 1e3);
      if (graded)
        EXPECT_LT(nearest, 0.5 * junction->layer);
      else
        EXPECT_GT(nearest, 10.0 * junction->layer);
    }
}

// A good conductor's free face beside a poor one's held at a fixed
// temperature: the field goes as r^beta with beta near 0 (concrete 0.078,
// steel 0.017, aluminium 0.0094), and the rule's finest size as
// 0.03^((2/3)/beta) of the scale, 1e-13 for the concrete, 1e-108 for the
// aluminium at the first refinement: the concrete's mesh placed nodes a
// few units of the last place apart from the junction, the aluminium's
// never ended. The rule and every refinement stop at what the coordinates
// resolve; the section meshes and solves at "high" on both orders, its
// flows add up and its temperatures lie between its conditions'.
TEST(CornerGrading, HeldFaceBesideAGoodConductorMeshesAndSolves) {
  const struct {
    const char* name;
    double conductivity, exponent;
  } cores[] = {{"concrete", 2.3, 0.078}, {"steel", 50.0, 0.017}, {"aluminium", 160.0, 0.0094}};
  for (const auto& core : cores) {
    for (int degree : {1, 2}) {
      SCOPED_TRACE(std::string(core.name) + (degree == 1 ? " P1" : " P2"));
      const HeldFootWall wall(core.conductivity);
      auto mesh = wall.s.MakeMesh();
      const auto corners = find_singular_corners(*mesh);
      const SingularCorner* junction = CornerAt(corners, HeldFootWall::Junction());
      ASSERT_NE(junction, nullptr);
      EXPECT_NEAR(junction->exponent, core.exponent, 0.001);
      const double resolved = resolved_length(*mesh);
      EXPECT_GT(resolved, 1e-6);
      EXPECT_LT(resolved, 1e-5);
      EXPECT_EQ(corner_edge_length(*junction, 0.0, {2, degree}), resolved);

      AdaptiveSettings settings;
      settings.passes = 3;
      settings.max_triangle_error = 0.001;
      if (degree == 2) settings.target = quality_pass_target("high");
      boost::shared_ptr<StepSimulator<boundary_graph_t>> sim;
      if (degree == 1)
        sim.reset(new LinearStepSimulator<boundary_graph_t>);
      else
        sim.reset(new QuadraticStepSimulator<boundary_graph_t>);
      StepSimulator<boundary_graph_t>::result_ptr_t result;
      StepSimulator<boundary_graph_t>::analysis_ptr_t analysis;
      std::string failure;
      ASSERT_TRUE(run_adaptive_passes<boundary_graph_t>(*sim, mesh, settings, result, analysis, nullptr, &failure))
          << failure;
      double nearest = DBL_MAX;
      for (const auto& p : mesh->positions) {
        const double d = std::hypot(p.x - HeldFootWall::Junction().x, p.y - HeldFootWall::Junction().y);
        if (d > 0.0) nearest = std::min(nearest, d);
      }
      EXPECT_GT(nearest, 0.25 * resolved);  // the mesher halves the junction's edges: one halving past it at most
      const auto& b = analysis->boundary_analysis;
      const double in = b[wall.interior].q, ground = b[wall.ground].q, out = b[wall.exterior].q;
      EXPECT_GT(in, 5.0);
      EXPECT_LT(ground, 0.0);
      EXPECT_LT(out, 0.0);
      EXPECT_NEAR(in + ground + out, 0.0, 1e-4 * in);
      for (double t : result->temperatures) {
        EXPECT_GE(t, -1e-6);
        EXPECT_LE(t, 20.0 + 1e-6);
      }
      std::printf("%s P%d: %zu triangles, nearest node %.3g m from the junction (resolved %.3g m), flows in %.4f, "
                  "ground %.4f, out %.4f W/m\n",
                  core.name, degree, mesh->triangles.size(), nearest, resolved, in, ground, out);
    }
  }
}

}  // namespace
