// Guards the whole chain from drawn lines to the heat flow on a small
// frame-like section (an outer profile with a glazing slot, two air
// cavities, a screw channel opening into one of them through a narrow slit):
// planar graph, region fill, boundary extraction with its cavity regions, a
// mesh that covers the section, cavities included, exactly once, and an
// adaptive solve whose heat flow agrees with that of a much finer mesh.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <sstream>
#include <vector>

#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/pslg.h"
#include "engine/geometry/algorithms/region_fill.h"
#include "engine/geometry/boundary/boundary_extraction.h"
#include "engine/geometry/boundary/pslg_boundary_settings.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/graph_types.h"
#include "engine/geometry/mesh/simulation_mesh.h"
#include "engine/geometry/testing/geometry_chain.h"
#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"
#include "engine/heat_conduction_2d/step_simulator/testing/uniform_refinement.h"

namespace {

using P = ci::math::vec2<double>;
using ci::geometry::Graph2DAlgorithmValidator;
using ci::heat_conduction_2d::areas_graph_t;
using ci::heat_conduction_2d::boundary_graph_t;
using ci::heat_conduction_2d::lines_graph_t;
using ci::heat_conduction_2d::Material;
using Mesh = ci::heat_conduction_2d::SimulationData<boundary_graph_t>;
using ci::heat_conduction_2d::testing::AirHeatFlow;

constexpr double kWidth = 0.07, kHeight = 0.09;
constexpr int kInterior = 0, kExterior = 1;  // boundary ids
constexpr double kInteriorAir = 20.0, kInteriorR = 0.13, kExteriorAir = 0.0, kExteriorR = 0.04;
// The cavities' equivalent conductivity, fixed here: updating it from the
// solution belongs to the simulation pipeline, not to this chain.
constexpr double kCavityConductivity = 0.06;

// The section's area: the profile less its glazing slot (24 x 20 mm).
constexpr double kSectionArea = kWidth * kHeight - 0.024 * 0.02;
// Cavity 1, cavity 2, its 1.5 mm slit (6 mm long) and the 6 mm channel.
constexpr double kCavityArea = 0.022 * 0.04 + 0.022 * 0.04 + 0.0015 * 0.006 + 0.006 * 0.006;

Material pvc() {
  Material m;
  m.name = L"PVC";
  m.conductivity = {0.17, 0.17};
  return m;
}

// Drawn as a user draws: polygons as separate lines, the bottom edge as two
// overlapping lines, one cavity wall drawn twice.
void draw_section(lines_graph_t& g) {
  auto line = [&](P a, P b) { g.AddArch(g.AddNode(a, true, 0.0), g.AddNode(b, true, 0.0)); };
  auto polygon = [&](const std::vector<P>& pts) {
    for (std::size_t i = 0; i < pts.size(); ++i) line(pts[i], pts[(i + 1) % pts.size()]);
  };
  line(P(0, 0), P(0.05, 0));
  line(P(0.03, 0), P(kWidth, 0));
  polygon({P(kWidth, 0), P(kWidth, kHeight), P(0.044, kHeight), P(0.044, 0.07), P(0.02, 0.07), P(0.02, kHeight),
           P(0, kHeight), P(0, 0)});
  polygon({P(0.008, 0.01), P(0.03, 0.01), P(0.03, 0.05), P(0.008, 0.05)});
  line(P(0.03, 0.05), P(0.03, 0.01));
  polygon({P(0.04, 0.01), P(0.062, 0.01), P(0.062, 0.05), P(0.05175, 0.05), P(0.05175, 0.056), P(0.054, 0.056),
           P(0.054, 0.062), P(0.048, 0.062), P(0.048, 0.056), P(0.05025, 0.056), P(0.05025, 0.05), P(0.04, 0.05)});
}

// Lines -> planar graph -> region fill -> boundary extraction, wired as the
// project's validator graph wires them.
struct GeometryChain : ci::geometry::testing::GeometryChainWiring {
  std::ostringstream log;

  GeometryChain() {
    ci::geometry::set_algorithm_log(&log);
    draw_section(*lines);
    fills->GetParameterMap()["fill_positions"] = std::vector<P>{P(0.004, 0.004)};
    fills->GetParameterMap()["fill_base_cycles"] = std::vector<Material>{pvc()};
  }
  ~GeometryChain() { ci::geometry::set_algorithm_log(nullptr); }

  // Interior surface along the bottom, exterior along the top (the slot's
  // walls and bottom included), as the boundary editor would assign them.
  void AssignBoundaries() {
    for (auto* a : boundary->arches) {
      if (a->v1.y == 0 && a->v2.y == 0) a->boundaryID = kInterior;
      if (a->v1.y >= 0.07 && a->v2.y >= 0.07 && a->v1.x >= 0.02 - 1e-12 && a->v2.x <= 0.044 + 1e-12 &&
          a->v1.x <= 0.044 + 1e-12 && a->v2.x >= 0.02 - 1e-12)
        a->boundaryID = kExterior;
      if (a->v1.y == kHeight && a->v2.y == kHeight) a->boundaryID = kExterior;
    }
  }
};

double mesh_area(const Mesh& m) {
  double a = 0;
  for (const auto& t : m.triangles) a += t.area;
  return a;
}

TEST(EndToEnd, DrawnSectionToMesh) {
  GeometryChain chain;
  ASSERT_TRUE(chain.extraction->Validate());
  EXPECT_TRUE(chain.residual->arches.empty()) << "every drawn line lies on a closed path";
  ASSERT_EQ(chain.areas->cycles.size(), 3u) << "the profile and its two cavity holes";

  // Cavities: the two air cavities, with the screw channel cut off cavity 2
  // through its slit; together they fill the holes exactly.
  double cavityArea = 0;
  int cavities = 0;
  for (const auto* c : chain.boundary->cycles) {
    if (c->type != ci::heat_conduction_2d::kMaterialCavity) continue;
    ++cavities;
    cavityArea += ci::geometry::cycle_net_area(*c);
    EXPECT_EQ(c->parent, nullptr);
  }
  EXPECT_GE(cavities, 3);
  EXPECT_NEAR(cavityArea, kCavityArea, 1e-12);
  EXPECT_FALSE(chain.increased->GetClosures().empty());

  chain.AssignBoundaries();
  Mesh mesh(*chain.boundary, nullptr, ci::heat_conduction_2d::kFlowHorizontal, 3, false);
  ASSERT_FALSE(mesh.Failed()) << mesh.error_message;
  EXPECT_NEAR(mesh_area(mesh), kSectionArea, 1e-12) << "cavities meshed, the slot left open, nothing twice";
  int interior = 0, exterior = 0;
  for (const auto& s : mesh.segments) {
    interior += s.boundary_id == kInterior;
    exterior += s.boundary_id == kExterior;
  }
  EXPECT_GT(interior, 0);
  EXPECT_GT(exterior, 0);
  for (std::size_t i = 0; i < chain.boundary->cycles.size(); ++i) {
    const auto* c = chain.boundary->cycles[i];
    if (!c->parent) {
      EXPECT_FALSE(mesh.cycles[i].triangle_indices.empty()) << i;
    }
  }

  // A second extraction keeps the assigned boundaries.
  chain.extraction->Invalidate();
  ASSERT_TRUE(chain.extraction->Validate());
  int kept = 0;
  for (const auto* a : chain.boundary->arches) kept += a->boundaryID == kInterior;
  EXPECT_GT(kept, 0);
}

// The mesh of the extracted section with its boundary conditions, the
// cavities at their fixed equivalent conductivity.
boost::shared_ptr<Mesh> make_mesh(GeometryChain& chain) {
  ci::heat_conduction_2d::testing::Section conditions;
  EXPECT_EQ(conditions.Air(kInteriorAir, kInteriorR), kInterior);
  EXPECT_EQ(conditions.Air(kExteriorAir, kExteriorR), kExterior);
  chain.AssignBoundaries();
  auto mesh = boost::make_shared<Mesh>(*chain.boundary, conditions.MakeSolver(), ci::heat_conduction_2d::kFlowHorizontal,
                                       3, false);
  for (unsigned i = 0; i < mesh->cycles.size(); ++i) {
    Material m = mesh->cycles[i].material;
    if (m.type != ci::heat_conduction_2d::kMaterialCavity) continue;
    m.conductivity = {kCavityConductivity, kCavityConductivity};
    mesh->SetCycleMaterial(i, m);
  }
  return mesh;
}

template <class Simulator>
double interior_heat_flow(boost::shared_ptr<Mesh>& mesh, int passes, double* exterior) {
  Simulator sim;
  typename Simulator::result_ptr_t result;
  typename Simulator::analysis_ptr_t analysis;
  ci::heat_conduction_2d::AdaptiveSettings settings;
  settings.passes = passes;
  settings.max_error = 1e-10;
  std::string failure;
  EXPECT_TRUE(ci::heat_conduction_2d::run_adaptive_passes(sim, mesh, settings, result, analysis, nullptr, &failure))
      << failure;
  if (!result) return std::nan("");
  if (exterior) *exterior = -AirHeatFlow(*mesh, *result, kExterior, kExteriorAir, kExteriorR);
  return AirHeatFlow(*mesh, *result, kInterior, kInteriorAir, kInteriorR);
}

TEST(EndToEnd, HeatFlowAgreesWithAMuchFinerMesh) {
  GeometryChain chain;
  ASSERT_TRUE(chain.extraction->Validate());

  // The section as a simulation solves it: quadratic elements, adaptive passes.
  auto mesh = make_mesh(chain);
  ASSERT_FALSE(mesh->Failed()) << mesh->error_message;
  double outflow = 0;
  const double q = interior_heat_flow<ci::heat_conduction_2d::QuadraticStepSimulator<boundary_graph_t>>(mesh, 3, &outflow);

  // Reference: the adaptive run's last mesh (graded into its corners)
  // refined uniformly, every triangle split into nine, solved once.
  auto fine = ci::heat_conduction_2d::testing::refine_uniformly(*mesh, 3);
  ASSERT_EQ(fine->triangles.size(), 9 * mesh->triangles.size());
  const double reference =
      interior_heat_flow<ci::heat_conduction_2d::QuadraticStepSimulator<boundary_graph_t>>(fine, 1, nullptr);

  EXPECT_GT(q, 0);
  EXPECT_NEAR(q, reference, 1e-3 * reference) << "adaptive " << q << " W/m, fine mesh " << reference << " W/m";
  EXPECT_NEAR(outflow, q, 1e-6 * q) << "what enters leaves";
}

}  // namespace
