// Guards the layer list of a section element's cut, as one table of small
// boundary graphs whose lists are worked out by hand: surface entries with
// the surface resistances of "environment_air" conditions only, layers with
// d/λ along the cut (λ turned into the cut's direction), the boundary
// indices at both ends, crossings closer than half the tolerance merged, and
// the regions a cut really crosses where the graph offers the same region at
// several arches (a cut through nodes, a region crossed twice, holes filled
// or not). Degenerate cuts give empty lists.
#include "engine/heat_conduction_2d/section_layers.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/geometry/boundary/boundary_test_sections.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/section_element.h"

// Named apart: these test files are compiled together.
namespace section_layers_test {

using namespace ci::heat_conduction_2d;
using ci::ParameterMap;
using ci::geometry::testing::arch_from_to;
using ci::geometry::testing::rect;
using P = ci::math::vec2<double>;
using Graph = boundary_graph_t;

constexpr int kInterior = 0, kExterior = 1, kCavityAir = 2, kHeatedFloor = 3;

// Conditions as the run resolves them: 0 interior (Rsi 0.13), 1 exterior
// (Rse 0.04), 2 cavity air (0.17), 3 a fixed temperature whose surface
// resistance must not count.
BoundarySolver solver() {
  const auto condition = [](const wchar_t* name, const char* type, double r) {
    return ParameterMap{{"name", std::wstring(name)}, {"type", std::string(type)}, {"surface_resistance", r}};
  };
  BoundarySolver s;
  s.conditions = {condition(L"Interior", "environment_air", 0.13), condition(L"Exterior", "environment_air", 0.04),
                  condition(L"Cavity air", "environment_air", 0.17),
                  condition(L"Heated floor", "fixed_temperature", 0.25)};
  return s;
}

Material layer_material(const wchar_t* name, double lx, double ly = -1) {
  Material m;
  m.name = name;
  m.conductivity = P(lx, ly < 0 ? lx : ly);
  m.isotropic = ly < 0;
  m.vapourDiffusion = 10;
  return m;
}

Graph::Cycle* region(Graph& g, const std::vector<P>& outline, const Material& m) {
  Graph::Cycle* c = g.AddCycle(outline);
  g.SetCycleData(c, m);
  return c;
}

void set_boundary(Graph& g, P from, P to, int id) { arch_from_to(g, from, to)->boundaryID = id; }

// An element whose cut runs from a (its upper edge centre) to b.
SectionElement across(P a, P b) {
  const double w = std::hypot(b.x - a.x, b.y - a.y);
  const P n = w > 0 ? P((a.x - b.x) / w, (a.y - b.y) / w) : P(0, 0);
  const P d(n.y, -n.x);  // so that n is the line's left normal
  const P m((a.x + b.x) / 2, (a.y + b.y) / 2);
  SectionElement e;
  e.v1 = m - d * 0.5;
  e.v2 = m + d * 0.5;
  e.width = w;
  return e;
}

// The wall of the first case: M1 (λ 0.5) from y 0.1 to 0.3 under interior
// air, M2 (λ 2) from 0 to 0.1 over exterior air, x from 0 to 1.
void wall(Graph& g) {
  region(g, rect(0, 0.1, 1, 0.3), layer_material(L"M1", 0.5));
  region(g, rect(0, 0, 1, 0.1), layer_material(L"M2", 2.0));
  set_boundary(g, P(1, 0.3), P(0, 0.3), kInterior);
  set_boundary(g, P(0, 0), P(1, 0), kExterior);
}

struct Entry {
  std::wstring name;
  double thickness, begin, end, r;
};

struct Case {
  const char* name;
  std::function<void(Graph&)> build;
  SectionElement element;
  std::vector<Entry> entries;
  int start, end;
  double tolerance = 1e-12;  // of positions and thicknesses
};

const double kSqrt2 = std::sqrt(2.0);

std::vector<Case> cases() {
  const SectionElement down = across(P(0.5, 0.4), P(0.5, -0.1));  // 0.5 long, τ = 5e-5
  const double tau = 0.5 / 10000;
  return {
      {"two-material wall between interior and exterior air",
       wall,
       down,
       {{L"Interior", 0, 0.1, 0.1, 0.13},
        {L"M1", 0.2, 0.1, 0.3, 0.2 / 0.5},
        {L"M2", 0.1, 0.3, 0.4, 0.1 / 2.0},
        {L"Exterior", 0, 0.4, 0.4, 0.04}},
       kInterior,
       kExterior},
      // A cut drawn inside the section is measured out to the conditions its
      // line meets, through the regions next to each other; the positions run
      // from the measured cut's start.
      {"cut starting inside a region",
       wall,
       across(P(0.5, 0.2), P(0.5, -0.1)),
       {{L"Interior", 0, 0, 0, 0.13},
        {L"M1", 0.2, 0, 0.2, 0.4},
        {L"M2", 0.1, 0.2, 0.3, 0.05},
        {L"Exterior", 0, 0.3, 0.3, 0.04}},
       kInterior,
       kExterior},
      {"cut inside the layers, both ends measured out",
       wall,
       across(P(0.5, 0.25), P(0.5, 0.05)),
       {{L"Interior", 0, 0, 0, 0.13},
        {L"M1", 0.2, 0, 0.2, 0.4},
        {L"M2", 0.1, 0.2, 0.3, 0.05},
        {L"Exterior", 0, 0.3, 0.3, 0.04}},
       kInterior,
       kExterior},
      // Beyond the lower end lies an edge without a condition: that end
      // stays at the last whole region of the drawn cut.
      {"an end that meets an edge without condition stays",
       [](Graph& g) {
         region(g, rect(0, 0.1, 1, 0.3), layer_material(L"M1", 0.5));
         region(g, rect(0, 0, 1, 0.1), layer_material(L"M2", 2.0));
         set_boundary(g, P(1, 0.3), P(0, 0.3), kInterior);
       },
       across(P(0.5, 0.25), P(0.5, 0.05)),
       {{L"Interior", 0, 0, 0, 0.13}, {L"M1", 0.2, 0, 0.2, 0.4}},
       kInterior,
       -1},
      {"a cut inside a region without conditions stays as drawn",
       [](Graph& g) { region(g, rect(0, 0, 0.2, 0.2), layer_material(L"A", 1, 4)); },
       across(P(0.1, 0.15), P(0.1, 0.05)),
       {},
       -1,
       -1},
      {"a condition other than environment air sets the index only",
       [](Graph& g) {
         wall(g);
         set_boundary(g, P(1, 0.3), P(0, 0.3), kHeatedFloor);
       },
       down,
       {{L"Heated floor", 0, 0.1, 0.1, 0},
        {L"M1", 0.2, 0.1, 0.3, 0.4},
        {L"M2", 0.1, 0.3, 0.4, 0.05},
        {L"Exterior", 0, 0.4, 0.4, 0.04}},
       kHeatedFloor,
       kExterior},
      // A coating on both sides of the inner edge is listed after M1 and
      // before M2; on the interior face it takes the name, not the Rsi.
      {"surface materials add thickness, not resistance",
       [](Graph& g) {
         wall(g);
         auto paint = boost::make_shared<Material>(layer_material(L"Paint", 0.01));
         paint->layer_thickness = 0.002;
         arch_from_to(g, P(1, 0.3), P(0, 0.3))->material = paint;
         arch_from_to(g, P(0, 0.1), P(1, 0.1))->material = paint;
         arch_from_to(g, P(1, 0.1), P(0, 0.1))->material = paint;
       },
       down,
       {{L"Paint", 0.002, 0.1, 0.1, 0.13},
        {L"M1", 0.2, 0.1, 0.3, 0.4},
        {L"Paint", 0.002, 0.3, 0.3, 0},
        {L"Paint", 0.002, 0.3, 0.3, 0},
        {L"M2", 0.1, 0.3, 0.4, 0.05},
        {L"Exterior", 0, 0.4, 0.4, 0.04}},
       kInterior,
       kExterior},
      // A 0.4τ sliver between M1 and M2: its two faces are one crossing, so
      // it vanishes and M2 reaches up to M1 (at whichever face the graph
      // gave first).
      {"crossings 0.4 tolerance apart merge",
       [tau](Graph& g) {
         const double y = 0.1 - 0.4 * tau;
         region(g, rect(0, 0.1, 1, 0.3), layer_material(L"M1", 0.5));
         region(g, rect(0, y, 1, 0.1), layer_material(L"Sliver", 1e-3));
         region(g, rect(0, 0, 1, y), layer_material(L"M2", 2.0));
       },
       down,
       {{L"M1", 0.2, 0.1, 0.3, 0.4}, {L"M2", 0.1, 0.3, 0.4, 0.05}},
       -1,
       -1,
       tau},
      {"crossings 0.6 tolerance apart stay apart",
       [tau](Graph& g) {
         const double y = 0.1 - 0.6 * tau;
         region(g, rect(0, 0.1, 1, 0.3), layer_material(L"M1", 0.5));
         region(g, rect(0, y, 1, 0.1), layer_material(L"Sliver", 1e-3));
         region(g, rect(0, 0, 1, y), layer_material(L"M2", 2.0));
       },
       down,
       {{L"M1", 0.2, 0.1, 0.3, 0.4},
        {L"Sliver", 0.6 * tau, 0.3, 0.3 + 0.6 * tau, 0.6 * tau / 1e-3},
        {L"M2", 0.1 - 0.6 * tau, 0.3 + 0.6 * tau, 0.4, (0.1 - 0.6 * tau) / 2.0}},
       -1,
       -1},
      // λx 1, λy 4: along y λy, along x λx, at 45° the mean. The diagonal
      // runs through two corners, where both arches of the square meet.
      {"conductivity along y",
       [](Graph& g) { region(g, rect(0, 0, 0.2, 0.2), layer_material(L"A", 1, 4)); },
       across(P(0.1, 0.3), P(0.1, -0.1)),
       {{L"A", 0.2, 0.1, 0.3, 0.05}},
       -1,
       -1},
      {"conductivity along x",
       [](Graph& g) { region(g, rect(0, 0, 0.2, 0.2), layer_material(L"A", 1, 4)); },
       across(P(-0.1, 0.1), P(0.3, 0.1)),
       {{L"A", 0.2, 0.1, 0.3, 0.2}},
       -1,
       -1},
      {"conductivity at 45 degrees",
       [](Graph& g) { region(g, rect(0, 0, 0.2, 0.2), layer_material(L"A", 1, 4)); },
       across(P(-0.1, -0.1), P(0.3, 0.3)),
       {{L"A", 0.2 * kSqrt2, 0.1 * kSqrt2, 0.3 * kSqrt2, 0.2 * kSqrt2 / 2.5}},
       -1,
       -1},
      // A U-shaped M around X: M is offered at both faces of X but the cut
      // is in X there.
      {"a region crossed twice",
       [](Graph& g) {
         region(g, {P(0, 0), P(1, 0), P(1, 1), P(0.6, 1), P(0.6, 0.4), P(0.4, 0.4), P(0.4, 1), P(0, 1)},
                layer_material(L"M", 0.25));
         region(g, rect(0.4, 0.4, 0.6, 1), layer_material(L"X", 0.05));
       },
       across(P(-0.2, 0.7), P(1.2, 0.7)),
       {{L"M", 0.4, 0.2, 0.6, 1.6}, {L"X", 0.2, 0.6, 0.8, 4.0}, {L"M", 0.4, 0.8, 1.2, 1.6}},
       -1,
       -1},
      {"a filled hole",
       [](Graph& g) {
         Graph::Cycle* m = region(g, rect(0, 0, 1, 1), layer_material(L"M", 0.25));
         ci::geometry::testing::add_hole(g, m, rect(0.4, 0.4, 0.6, 0.6));
         region(g, rect(0.4, 0.4, 0.6, 0.6), layer_material(L"X", 0.05));
       },
       across(P(0.5, 1.2), P(0.5, -0.2)),
       {{L"M", 0.4, 0.2, 0.6, 1.6}, {L"X", 0.2, 0.6, 0.8, 4.0}, {L"M", 0.4, 0.8, 1.2, 1.6}},
       -1,
       -1},
      // An unfilled hole is a void with air on its faces: no layer across it.
      {"an unfilled hole",
       [](Graph& g) {
         Graph::Cycle* m = region(g, rect(0, 0, 1, 1), layer_material(L"M", 0.25));
         Graph::Cycle* h = ci::geometry::testing::add_hole(g, m, rect(0.4, 0.4, 0.6, 0.6));
         for (auto* a : h->path) a->boundaryID = kCavityAir;
       },
       across(P(0.5, 1.2), P(0.5, -0.2)),
       {{L"M", 0.4, 0.2, 0.6, 1.6},
        {L"Cavity air", 0, 0.6, 0.6, 0.17},
        {L"Cavity air", 0, 0.8, 0.8, 0.17},
        {L"M", 0.4, 0.8, 1.2, 1.6}},
       -1,
       -1},
      {"zero-length line",
       wall,
       [] {
         SectionElement e;
         e.v1 = e.v2 = P(0.5, 0.15);
         e.width = 0.5;
         return e;
       }(),
       {},
       -1,
       -1},
      {"zero width", wall, across(P(0.5, 0.15), P(0.5, 0.15)), {}, -1, -1},
      {"cut outside every region", wall, across(P(2, 0.4), P(2, -0.1)), {}, -1, -1},
  };
}

TEST(SectionLayers, LayerListsOfSmallSections) {
  const BoundarySolver s = solver();
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Graph g(P(4, 4), false);
    c.build(g);
    SectionLayers layers;
    layers.r = 99;  // stale values must go
    layers.names.push_back(L"stale");
    compute_section_layers(c.element, &s, g, layers);
    const std::size_t n = c.entries.size();
    if (layers.Size() != n || layers.thicknesses.size() != n || layers.positions.size() != n ||
        layers.resistances.size() != n || layers.vapour_diffusions.size() != n || layers.materials.size() != n) {
      ADD_FAILURE() << layers.Size() << " entries, " << n << " expected";
      continue;
    }
    double r = 0;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      const Entry& x = c.entries[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(layers.names[i], x.name);
      EXPECT_NEAR(layers.thicknesses[i], x.thickness, c.tolerance);
      EXPECT_NEAR(layers.positions[i].first, x.begin, c.tolerance);
      EXPECT_NEAR(layers.positions[i].second, x.end, c.tolerance);
      EXPECT_NEAR(layers.resistances[i], x.r, 1e-9 + 10 * c.tolerance);
      r += x.r;
    }
    EXPECT_NEAR(layers.r, r, 1e-9 + 10 * c.tolerance);
    EXPECT_EQ(layers.start_index, c.start);
    EXPECT_EQ(layers.end_index, c.end);
  }
}

// Surface entries carry the coating's μ and material, or a material of the
// surface type with no name; layers carry copies of the region's material.
TEST(SectionLayers, EntriesCarryTheirMaterials) {
  const BoundarySolver s = solver();
  Graph g(P(4, 4), false);
  wall(g);
  auto paint = boost::make_shared<Material>(layer_material(L"Paint", 0.01));
  paint->vapourDiffusion = 5000;
  arch_from_to(g, P(1, 0.3), P(0, 0.3))->material = paint;
  SectionLayers layers;
  compute_section_layers(across(P(0.5, 0.4), P(0.5, -0.1)), &s, g, layers);
  ASSERT_EQ(layers.Size(), 4u);
  EXPECT_EQ(layers.vapour_diffusions, (std::vector<double>{5000, 10, 10, 0}));
  EXPECT_TRUE(layers.materials[0] == *paint);
  EXPECT_EQ(layers.materials[1].name, L"M1");
  EXPECT_EQ(layers.materials[3].type, kMaterialSurfaceEntry);
  EXPECT_TRUE(layers.materials[3].name.empty());

  // Without a solver no condition is valid: only the coating is left.
  compute_section_layers(across(P(0.5, 0.4), P(0.5, -0.1)), nullptr, g, layers);
  ASSERT_EQ(layers.Size(), 3u);
  EXPECT_EQ(layers.names[0], L"Paint");
  EXPECT_EQ(layers.resistances[0], 0.0);
  EXPECT_EQ(layers.start_index, -1);
  EXPECT_EQ(layers.end_index, -1);
}

// A cut measured out to the conditions says so, with the ends it was
// measured between (the field is read along them); one drawn from face to
// face is not.
TEST(SectionLayers, AMeasuredCutKeepsItsEnds) {
  const BoundarySolver s = solver();
  Graph g(P(4, 4), false);
  wall(g);
  SectionLayers layers;
  compute_section_layers(across(P(0.5, 0.25), P(0.5, 0.05)), &s, g, layers);
  EXPECT_TRUE(layers.measured);
  EXPECT_NEAR(layers.start.x, 0.5, 1e-12);
  EXPECT_NEAR(layers.start.y, 0.3, 1e-12);
  EXPECT_NEAR(layers.end.x, 0.5, 1e-12);
  EXPECT_NEAR(layers.end.y, 0.0, 1e-12);
  EXPECT_NEAR(layers.r, 0.13 + 0.4 + 0.05 + 0.04, 1e-12);

  compute_section_layers(across(P(0.5, 0.4), P(0.5, -0.1)), &s, g, layers);
  EXPECT_FALSE(layers.measured);
  EXPECT_NEAR(layers.r, 0.13 + 0.4 + 0.05 + 0.04, 1e-12);
}

// An adiabatic region conducts nothing: resistance 0, not infinity.
TEST(SectionLayers, AdiabaticRegionAddsNoResistance) {
  Graph g(P(4, 4), false);
  Material adiabatic = layer_material(L"Adiabatic", 0.5);
  adiabatic.type = kMaterialAdiabatic;
  region(g, rect(0, 0, 1, 1), adiabatic);
  SectionLayers layers;
  compute_section_layers(across(P(0.5, 1.5), P(0.5, -0.5)), nullptr, g, layers);
  ASSERT_EQ(layers.Size(), 1u);
  EXPECT_EQ(layers.thicknesses[0], 1.0);
  EXPECT_EQ(layers.resistances[0], 0.0);
  EXPECT_EQ(layers.r, 0.0);
}

}  // namespace section_layers_test
