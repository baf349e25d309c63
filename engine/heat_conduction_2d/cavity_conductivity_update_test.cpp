// Guards the air-cavity update and the checks before a solve: the measured
// width and thickness of a cavity per direction, one direction (isotropic)
// for the kinds measured along the heat flux, the default temperatures and
// direction before any solve, cavities joined through screws, the formula
// per cavity kind, and the areas that would leave the system singular.
#include "engine/heat_conduction_2d/simulation_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/heat_conduction_2d/conductivity_checks.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"

namespace {

using namespace ci::heat_conduction_2d;
using ci::heat_conduction_2d::testing::Section;
using P = ci::math::vec2<double>;
using Mesh = SimulationData<boundary_graph_t>;
using Analysis = SimulationAnalysis<boundary_graph_t>;
using Arches = std::vector<const boundary_graph_t::Arch*>;

Material Cavity(int kind, int transmission = 2) {
  Material m;
  m.type = kMaterialCavity;
  m.cavity_type = kind;
  m.cavity_heat_transmission = transmission;
  m.conductivity = P(0.5, 0.5);
  return m;
}

Material Solid(int type = kMaterialStandard) {
  Material m;
  m.type = type;
  m.conductivity = P(1.0, 1.0);
  return m;
}

std::vector<P> Box(double x0, double y0, double x1, double y1) { return {P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)}; }

Arches PathOf(const boundary_graph_t::Cycle& c) { return Arches(c.path.begin(), c.path.end()); }

// A 20 mm by 10 mm cavity is the rectangle of its own area: along (1, 0) it
// is 10 mm wide and 20 mm thick, along (0, 1) the other way round. The face
// across the flow takes the emissivity of what it looks at (here a solid
// beside the right edge, the cavity's own edges carrying no material), or
// the default where it borders nothing; a diamond has no face across either
// way. Nothing measurable fails and leaves the outputs alone.
TEST(CavityMeasure, WidthThicknessAndFacingEmissivity) {
  Section s;
  auto* c = s.AddArea(Box(0, 0, 0.02, 0.01), Cavity(kCavity6946Unventilated));
  Material solid = Solid();
  solid.emissivity = 0.3;
  s.AddArea(Box(0.02, 0, 0.03, 0.01), solid);
  for (auto* a : c->path) a->material.reset();
  auto* d = s.AddArea({P(1, 0), P(1.01, 0.01), P(1, 0.02), P(0.99, 0.01)}, Cavity(kCavity6946Unventilated));
  const auto mesh = s.MakeMesh();
  const Analysis fresh;
  const double diamond = std::sqrt(2e-4);
  struct Case {
    const boundary_graph_t::Cycle* area;
    P direction;
    double width, thickness, e1, e2;
  };
  const Case cases[] = {{c, P(1, 0), 0.01, 0.02, 0.3, 0.7},
                        {c, P(0, 1), 0.02, 0.01, 0.7, 0.7},
                        {d, P(1, 0), diamond, diamond, 0.7, 0.7}};
  for (const Case& k : cases) {
    double b = 0, t = 0, e1 = 0, e2 = 0, length = 0;
    const double size = fresh.GetAreaSize(*k.area, *mesh);
    ASSERT_TRUE(fresh.MeasureCavity(PathOf(*k.area), s.graph, *mesh, k.direction, size, 0.7, b, t, e1, e2, length));
    EXPECT_NEAR(b, k.width, 1e-12);
    EXPECT_NEAR(t, k.thickness, 1e-12);
    EXPECT_EQ(e1, k.e1);
    EXPECT_EQ(e2, k.e2);
  }
  double b = -1, t = -1, e1 = -1, e2 = -1, length = 0;
  EXPECT_FALSE(fresh.MeasureCavity(PathOf(*c), s.graph, *mesh, P(0, 0), 2e-4, 0.9, b, t, e1, e2, length));
  EXPECT_FALSE(fresh.MeasureCavity(PathOf(*c), s.graph, *mesh, P(1, 0), 0.0, 0.9, b, t, e1, e2, length));
  EXPECT_EQ(b, -1.0);
  EXPECT_NEAR(length, 0.06, 1e-15);
}

// A 30 x 5 mm cavity is measured the same wherever it lies: moved up by
// 0.5 m its width came out a rounding short of 5 mm and took the formula of
// a narrower cavity (0.0987 W/(m K) instead of 0.1208 across a 10 K span).
TEST(CavityMeasure, SameWhereverTheCavityLies) {
  const double expected = cavity_conductivity_10077_unventilated(0.005, 0.03, 0.9, 0.9, 5, 15, 10);
  for (const P at : {P(0, 0), P(0, 0.5), P(0.3, 0.7), P(-12.34, 56.78), P(1234.5, -678.9)}) {
    SCOPED_TRACE(::testing::Message() << at.x << ", " << at.y);
    Section s;
    auto* c = s.AddArea(Box(at.x, at.y, at.x + 0.03, at.y + 0.005), Cavity(kCavity10077Unventilated));
    auto mesh = s.MakeMesh();
    Analysis().UpdateCavityConductivities(P(1, 0), 0.9, *mesh, s.graph);
    // The cavity's area is worked out from its corners: a kilometre away
    // their rounding reaches its eighth digit.
    EXPECT_NEAR(mesh->cycles[c->index].material.conductivity.x, expected, 1e-6 * expected);
  }
}

// A cavity of a section turned by 30 degrees is measured along the
// section's axes: the values of the upright cavity, holding along those
// axes (its tensor turned with them); measured along the drawing's axes it
// gave mixed values, and the turned window-frame sample's L2D 2.9 % high.
TEST(CavityUpdate, TurnedSectionMeasuresAlongItsAxes) {
  const P u(std::cos(M_PI / 6), std::sin(M_PI / 6));
  const ci::geometry::SectionAxes axes(u);
  Section upright, turned;
  auto* a = upright.AddArea(Box(0, 0, 0.02, 0.01), Cavity(kCavity10077Unventilated));
  std::vector<P> corners;
  for (const P& p : Box(0, 0, 0.02, 0.01)) corners.push_back(axes.ToWorld(p));
  auto* b = turned.AddArea(corners, Cavity(kCavity10077Unventilated));
  auto m0 = upright.MakeMesh(), m1 = turned.MakeMesh();
  Analysis().UpdateCavityConductivities(P(1, 0), 0.9, *m0, upright.graph);
  Analysis().UpdateCavityConductivities(u, 0.9, *m1, turned.graph, axes);
  const Material& straight = m0->cycles[a->index].material;
  const Material& slanted = m1->cycles[b->index].material;
  EXPECT_NEAR(slanted.conductivity.x, straight.conductivity.x, 1e-9 * straight.conductivity.x);
  EXPECT_NEAR(slanted.conductivity.y, straight.conductivity.y, 1e-9 * straight.conductivity.y);
  EXPECT_EQ(slanted.conductivity_axis, u);
  EXPECT_EQ(b->conductivity_axis, u);
  // The tensor in the drawing's axes: along u the first value, across it
  // the second, the cross term (kx - ky) cos sin.
  const auto k = slanted.GetConductivityMatrix(10.0);
  const P along = k.Apply(u);
  EXPECT_NEAR(along.x, straight.conductivity.x * u.x, 1e-12);
  EXPECT_NEAR(along.y, straight.conductivity.x * u.y, 1e-12);
  EXPECT_NEAR(k.xy, (straight.conductivity.x - straight.conductivity.y) * u.x * u.y, 1e-12);
  EXPECT_EQ(straight.GetConductivityMatrix(10.0).xy, 0.0) << "upright: no cross term";
}

// A drawing of an upright section beside a copy turned by 30 degrees: each
// cavity is measured along the axes of the section it lies in (given per
// area), the turned one with the upright one's values along its own axes;
// with the run's axes alone it was measured along the drawing's.
TEST(CavityUpdate, EachCavityAlongItsOwnSectionsAxes) {
  const P u(std::cos(M_PI / 6), std::sin(M_PI / 6));
  const ci::geometry::SectionAxes axes(u);
  Section s;
  auto* a = s.AddArea(Box(0, 0, 0.02, 0.01), Cavity(kCavity10077Unventilated));
  std::vector<P> corners;
  for (const P& p : Box(0, 0, 0.02, 0.01)) corners.push_back(P(1, 0) + axes.ToWorld(p));
  auto* b = s.AddArea(corners, Cavity(kCavity10077Unventilated));
  std::vector<ci::geometry::HeatFlowDirection> own(s.graph.cycles.size());
  own[b->index].axes = axes;
  own[b->index].hint = 2;
  own[b->index].found = true;
  for (bool perArea : {false, true}) {
    SCOPED_TRACE(perArea);
    auto mesh = s.MakeMesh();
    Analysis().UpdateCavityConductivities(P(-1, 0), 0.9, *mesh, s.graph, {}, perArea ? &own : nullptr);
    const Material& straight = mesh->cycles[a->index].material;
    const Material& slanted = mesh->cycles[b->index].material;
    EXPECT_EQ(straight.conductivity_axis, P(1, 0));
    EXPECT_EQ(slanted.conductivity_axis == u, perArea);
    EXPECT_EQ(std::abs(slanted.conductivity.x - straight.conductivity.x) <= 1e-9 * straight.conductivity.x, perArea);
    if (perArea) {
      EXPECT_NEAR(slanted.conductivity.y, straight.conductivity.y, 1e-9 * straight.conductivity.y);
    }
  }
}

// Before any solve every cavity is at 5 (lowest), 15 (highest) and 10
// (mean), the EN ISO 10077-2 ΔT 10 K about T_m 10 °C, measured both ways: the 20 x 10 mm cavity becomes anisotropic,
// in the graph and in the mesh alike. A kind measured along the flux (kind
// 3, variant 3) gets one isotropic value along the default direction; after
// a solve, along the flux of the field and with its temperatures.
TEST(CavityUpdate, DirectionsTemperaturesAndIsotropy) {
  Section s;
  auto* both = s.AddArea(Box(0, 0, 0.02, 0.01), Cavity(kCavity10077Unventilated, 2));
  auto* one = s.AddArea(Box(1, 0, 1.02, 0.01), Cavity(kCavity10077Unventilated, 3));
  auto mesh = s.MakeMesh();
  Analysis fresh;
  fresh.UpdateCavityConductivities(P(0, -1), 0.9, *mesh, s.graph);
  const Material& m = mesh->cycles[both->index].material;
  EXPECT_FALSE(m.isotropic);
  EXPECT_DOUBLE_EQ(m.conductivity.x, cavity_conductivity_10077_unventilated(0.01, 0.02, 0.9, 0.9, 5, 15, 10));
  EXPECT_DOUBLE_EQ(m.conductivity.y, cavity_conductivity_10077_unventilated(0.02, 0.01, 0.9, 0.9, 5, 15, 10));
  EXPECT_EQ(both->conductivity, m.conductivity);
  EXPECT_FALSE(both->isotropic);

  const Material& iso = mesh->cycles[one->index].material;
  EXPECT_TRUE(iso.isotropic);
  EXPECT_TRUE(one->isotropic);
  // Along (0, -1): 10 mm thick, 20 mm wide.
  const double along = cavity_conductivity_10077_unventilated(0.02, 0.01, 0.9, 0.9, 5, 15, 10);
  EXPECT_NEAR(iso.conductivity.x, along, 1e-12 * along);
  EXPECT_EQ(iso.conductivity.y, 0.5) << "the unused y value stays";

  // A solved field 10 + 100 x: the flux runs along x; the border spans 10
  // to 12 degrees (plus 100 in the second cavity, far along x).
  auto result = boost::make_shared<SimulationResult<double>>(1, 0.0, std::vector<double>());
  for (const P& p : mesh->positions) result->temperatures.push_back(10.0 + 100.0 * (p.x > 0.5 ? p.x - 1.0 : p.x));
  result->FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
  const Analysis solved(mesh, result);
  solved.UpdateCavityConductivities(P(0, -1), 0.9, *mesh, s.graph);
  const double expected = cavity_conductivity_10077_unventilated(0.01, 0.02, 0.9, 0.9, 10, 12, 11);
  EXPECT_NEAR(mesh->cycles[one->index].material.conductivity.x, expected, 1e-9 * expected);
}

// Screws join the cavities of one kind that share at least 2.1 mm of border
// with them: 3 mm joins (the two cavities are measured with the screw and
// get one value), 2 mm does not, and two kinds around one screw make two
// groups.
TEST(CavityUpdate, ScrewsJoinCavitiesOfOneKind) {
  struct Case {
    double screw_height;
    int second_kind;
    std::size_t groups;
    double left_thickness;  // along x, as measured
  };
  const Case cases[] = {{0.003, kCavity10077Unventilated, 1, 0.023},
                        {0.002, kCavity10077Unventilated, 0, 0.01},
                        {0.003, kCavity10077SlightlyVentilated, 2, 0.013}};
  for (const Case& k : cases) {
    Section s;
    const double h = k.screw_height;
    // The screw's corner splits a cavity's side only where it falls inside.
    std::vector<P> lp = {P(0, 0), P(0.01, 0)}, rp = {P(0.013, 0), P(0.023, 0), P(0.023, 0.003), P(0.013, 0.003)};
    if (h < 0.003) {
      lp.push_back(P(0.01, h));
      rp.push_back(P(0.013, h));
    }
    lp.push_back(P(0.01, 0.003));
    lp.push_back(P(0, 0.003));
    auto* left = s.AddArea(lp, Cavity(kCavity10077Unventilated));
    auto* screw = s.AddArea(Box(0.01, 0, 0.013, h), Solid(kMaterialScrew));
    auto* right = s.AddArea(rp, Cavity(k.second_kind));
    std::vector<std::set<unsigned>> cavities, screws;
    group_cavities_by_screws(s.graph, 0.002, 0.0001, cavities, screws);
    ASSERT_EQ(cavities.size(), k.groups) << h;
    for (std::size_t g = 0; g < k.groups; ++g) EXPECT_EQ(screws[g], std::set<unsigned>{screw->index});
    if (k.groups == 1) {
      EXPECT_EQ(cavities[0], (std::set<unsigned>{left->index, right->index}));
    }
    if (k.groups == 2) {
      EXPECT_EQ(cavities[0], std::set<unsigned>{left->index});
      EXPECT_EQ(cavities[1], std::set<unsigned>{right->index});
    }

    auto mesh = s.MakeMesh();
    Analysis().UpdateCavityConductivities(P(0, -1), 0.9, *mesh, s.graph);
    const double l = mesh->cycles[left->index].material.conductivity.x;
    const double r = mesh->cycles[right->index].material.conductivity.x;
    // Measured along x as one region of the cavities' (and screws') area
    // and extent: 3 mm wide in every case.
    EXPECT_NEAR(l, cavity_conductivity_10077_unventilated(0.003, k.left_thickness, 0.9, 0.9, 5, 15, 10), 1e-12);
    if (k.groups == 1) {
      EXPECT_EQ(l, r);
    }
    EXPECT_EQ(mesh->cycles[screw->index].material.conductivity.x, 1.0) << "screws keep their material";
  }
}

// The formula per cavity kind: the three standards' formulas; the kinds of
// the older detection (7, 9, 10) take the whole unventilated value when they
// transmit by convection and radiation (no radiation is solved between
// their faces), convection alone when set to it; nothing for the others.
TEST(CavityUpdate, FormulaPerKind) {
  const double b = 0.01, d = 0.02;
  Material m = Cavity(kCavity6946Unventilated);
  m.flow_direction = kFlowUpwards;
  EXPECT_EQ(cavity_equivalent_conductivity(m, b, d, 0.9, 0.8, 5, 15, 10),
            cavity_conductivity_6946(b, d, 0.9, 0.8, 5, 15, 10, kHeatFlowUpward));
  EXPECT_EQ(cavity_equivalent_conductivity(Cavity(kCavity10077SlightlyVentilated), b, d, 0.9, 0.8, 5, 15, 10),
            2.0 * cavity_conductivity_10077_unventilated(b, d, 0.9, 0.8, 5, 15, 10));
  for (int kind : {kCavity10077Unventilated2012, kCavity10077Unventilated9, kCavity10077RsbSlightlyVentilated}) {
    for (int variant : {2, 3})
      EXPECT_EQ(cavity_equivalent_conductivity(Cavity(kind, variant), b, d, 0.9, 0.8, 5, 15, 10),
                cavity_conductivity_10077_unventilated(b, d, 0.9, 0.8, 5, 15, 10))
          << kind << " " << variant;
    for (int variant : {5, 6})
      EXPECT_EQ(cavity_equivalent_conductivity(Cavity(kind, variant), b, d, 0.9, 0.8, 5, 15, 10),
                d * cavity_convection_coefficient(b, d, 5, 15))
          << kind << " " << variant;
  }
  EXPECT_EQ(cavity_equivalent_conductivity(Cavity(kCavity10077Unventilated9, 4), b, d, 0.9, 0.8, 5, 15, 10), d * 1e-4);
  for (int kind : {kCavity6946SlightlyVentilated, kCavity6946WellVentilated, kCavity10077WellVentilated, kCavityNone,
                   kCavity10077SlightlyVentilated8})
    EXPECT_EQ(cavity_equivalent_conductivity(Cavity(kind), b, d, 0.9, 0.8, 5, 15, 10), 0.0) << kind;
  EXPECT_EQ(flow_direction_class(kFlowDownwards), kHeatFlowDownward);
  EXPECT_EQ(flow_direction_class(kFlowHorizontal), kHeatFlowHorizontal);
  EXPECT_EQ(flow_direction_class(kFlowNotSet), kHeatFlowHorizontal);
}

// Areas without conductivity: the check before meshing tests the stored
// values of the conducting kinds (a standard area with (0, 0.5) is found, a
// segment material or a cavity with the same values is not); the check
// after the cavity update finds cavity and gas areas with elements that
// still conduct nothing (a kind without formula), not those the solver
// leaves out.
TEST(ConductivityChecks, AreasThatWouldLeaveTheSystemSingular) {
  Section s;
  Material zero = Solid();
  zero.conductivity = P(0.0, 0.5);
  zero.isotropic = false;
  Material segment_kind = zero, cavity_kind = zero;
  segment_kind.type = kMaterialStandardSegment;
  cavity_kind.type = kMaterialCavity;
  auto* a = s.AddArea(Box(0, 0, 1, 1), zero);
  s.AddArea(Box(2, 0, 3, 1), segment_kind);
  s.AddArea(Box(4, 0, 5, 1), cavity_kind);
  std::set<int> found;
  EXPECT_TRUE(find_zero_conductivity_areas(s.graph.cycles, found));
  EXPECT_EQ(found, std::set<int>{static_cast<int>(a->index)});

  Section t;
  t.AddArea(Box(0, 0, 0.02, 0.01), Cavity(kCavity10077Unventilated));
  auto* dead = t.AddArea(Box(1, 0, 1.02, 0.01), Cavity(kCavity6946WellVentilated));
  t.AddArea(Box(2, 0, 2.02, 0.01), Cavity(kCavity10077Unventilated9, 4));
  auto mesh = t.MakeMesh();
  Analysis().UpdateCavityConductivities(P(0, -1), 0.9, *mesh, t.graph);
  std::set<int> cavities;
  EXPECT_FALSE(find_zero_conductivity_areas(t.graph.cycles, cavities)) << "cavities are not its business";
  EXPECT_TRUE(find_unconducting_cavity_areas(*mesh, false, cavities));
  EXPECT_EQ(cavities, std::set<int>{static_cast<int>(dead->index)});
}

}  // namespace
