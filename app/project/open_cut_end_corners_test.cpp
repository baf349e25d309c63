// L corners drawn from seeds whose metal layer (lambda 50 to 200) reaches
// the cut end drawn open, which the generated strips close: the interface
// of the metal and the insulation meets the cut end where the field bends
// hardest. Their L2D at "high" is
// held to the quality's promise against a converged reference of the same
// drawing and conditions, made without the error estimate: the run's own
// boundary graph meshed to quality triangles, each edge split into 8, 16
// and 32 pieces on six-node triangles, and extrapolated from the three
// (Richardson, at the rate the three show). A drawn one (an L corner whose
// lambda 50 layer reaches the open cut end, once reported 1.9 % above a
// reference) is held to its own converged figure.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "app/project/testing/generated_sections.h"
#include "app/project/testing/sample_project.h"
#include "app/project/testing/section_properties.h"
#include "engine/heat_conduction_2d/step_simulator/first_mesh_size.h"
#include "engine/heat_conduction_2d/step_simulator/step_simulator.h"
#include "engine/heat_conduction_2d/step_simulator/testing/uniform_refinement.h"

namespace Ombrelquasite {
namespace {

using namespace Ombrelquasite::testing;
namespace hc = ci::heat_conduction_2d;

// An L corner of two layers, one of them of a metal (lambda 50 to 200), the
// cut end of its first wall left to the automatic condition (the generated
// strips close the other), at a quarter turn and perhaps mirrored.
GeneratedSection metal_corner(std::uint64_t seed) {
  SeededNumbers r(seed ^ 0x5EEDC0121E4ull);
  GeneratedSection s;
  s.seed = seed;
  s.kind = SectionKind::kLJunction;
  s.openCutEnd = true;
  const GeneratedMaterial metal{L"Metal", static_cast<double>(r.Between(50, 200))};
  const GeneratedMaterial other = r.Pick(generated_wall_materials());
  const int metalMm = r.Pick(std::vector<int>{20, 50, 80, 150, 230}), otherMm = r.Pick(std::vector<int>{30, 80, 150, 250});
  if (r.Chance(0.5))
    s.layers = {{metalMm, metal}, {otherMm, other}};
  else
    s.layers = {{otherMm, other}, {metalMm, metal}};
  s.reachMm = r.Between(300, 900);
  s.otherReachMm = r.Between(300, 2000);
  s.quarterTurns = r.Between(0, 3);
  s.mirrored = r.Chance(0.3);
  return s;
}

// The heat flow into the section (the conditions that give heat, W/m).
template <class Analysis>
double flow_in(const Analysis& a) {
  double q = 0.0;
  for (const auto& b : a.boundary_analysis)
    if (b.q > 0.0) q += b.q;
  return q;
}

struct Reference {
  double flow = NAN;         // extrapolated
  double uncertainty = NAN;  // its distance from the finest mesh's
};

// The converged reference on the last run's boundary graph and conditions.
Reference converged_flow(const hc::ValidatorGraphSimulator<double>& simulator) {
  using Mesh = hc::SimulationData<hc::boundary_graph_t>;
  Mesh first(*simulator.GetLastBoundaryGraph(), simulator.GetLastBoundarySolver(), hc::kFlowHorizontal, 3, false);
  EXPECT_TRUE(hc::bound_first_mesh(first, 2, false)) << first.error_message;
  std::vector<double> flows;
  for (int k : {8, 16, 32}) {
    const auto mesh = hc::testing::refine_uniformly(first, k);
    hc::QuadraticStepSimulator<hc::boundary_graph_t> solver;
    hc::StepSimulator<hc::boundary_graph_t>::result_ptr_t result;
    hc::StepSimulator<hc::boundary_graph_t>::analysis_ptr_t analysis;
    double duration = 0.0;
    if (!solver.Run(mesh, &result, {}, &analysis, nullptr, 0, 0.0, &duration, 0, 100000, 1e-12, 0.0, 1.0, 0, {},
                    false)) {
      ADD_FAILURE() << solver.GetReport().failure;
      return {};
    }
    flows.push_back(flow_in(*analysis));
  }
  Reference r;
  const double d1 = flows[1] - flows[0], d2 = flows[2] - flows[1];
  // Changes of one sign that shrink give their rate; otherwise the finest
  // mesh is taken, as far off as its last change.
  const double ratio = d1 != 0.0 ? d2 / d1 : 0.0;
  r.flow = ratio > 0.0 && ratio < 0.9 ? flows[2] + d2 * ratio / (1.0 - ratio) : flows[2];
  r.uncertainty = std::fabs(r.flow - flows[2]) + (ratio > 0.0 && ratio < 0.9 ? 0.0 : std::fabs(d2));
  return r;
}

// Guards the figure of L corners whose metal layer reaches a cut end left
// to the automatic condition: at "high" the heat flow (and so L2D) lies
// within the quality's 0.1 % of the converged reference (and the
// reference's own uncertainty).
TEST(OpenCutEndCorners, MetalLayerAtTheAutomaticCutEndKeepsTheQualitysPromise) {
  for (std::uint64_t seed : {1, 2, 13, 25}) {
    const GeneratedSection s = metal_corner(seed);
    SCOPED_TRACE(s.Describe());
    GeneratedProject g(s, "high");
    const RunAnswer a = run_section(*g.project);
    ASSERT_TRUE(a.succeeded) << a.reason;
    const auto& simulator = g.drawing.Simulator();
    const double high = flow_in(*simulator.GetLastAnalysis());
    const Reference ref = converged_flow(simulator);
    ASSERT_FALSE(std::isnan(ref.flow));
    EXPECT_LT(ref.uncertainty, 3e-4 * ref.flow) << "the reference is not converged";
    EXPECT_NEAR(high, ref.flow, 1e-3 * ref.flow + ref.uncertainty)
        << "high " << high << " W/m, reference " << ref.flow << " W/m (" << (high / ref.flow - 1.0) * 100.0 << " %)";
  }
}

// Guards the figure of a drawn L corner (78 mm of lambda 2.3 outside,
// 230.6 mm of lambda 50, 27.4 mm of lambda 0.0808 inside; the cut end of
// its 757 mm wall drawn open): the generated strips close both cut ends,
// and at "high" it gives the converged L2D of the corner with both cut
// ends adiabatic, 4.291690 W/(m K) (second-order elements, converged). It
// was held to 5.97853, the figure of that cut end left to "Internal", which
// the strips then left open.
TEST(OpenCutEndCorners, DrawnMetalLayerCornerGivesItsConvergedFigure) {
  const Sample corner(std::filesystem::path(OMBREL_TEST_DATA) / "project/testdata/l_corner_metal_layer_open_cut_end.kdn");
  corner.Drawing().Quality("high");
  corner.Simulate();
  EXPECT_NEAR(corner.Figure("lf2d"), 4.291690, 1e-3 * 4.291690);
}

}  // namespace
}  // namespace Ombrelquasite

namespace Ombrelquasite {
namespace {

// Guards the exterior face that an L corner puts on a side of its box
// across the flow (l_corner_open_cut_end.kdn: 225 mm of lambda 160 outside,
// 289 mm of lambda 0.04 inside, "Outside" on its top and right faces): no
// generated strip lies along it, and the face keeps its condition; the heat
// leaves through all 2748 mm of it and the top face.
TEST(OpenCutEndCorners, AnExteriorFaceUnderAGeneratedStripKeepsItsCondition) {
  const Sample corner(std::filesystem::path(OMBREL_TEST_DATA) / "project/testdata/l_corner_open_cut_end.kdn");
  corner.Simulate();
  const auto analysis = corner.Drawing().Simulator().GetLastAnalysis();
  ASSERT_TRUE(analysis);
  ASSERT_GT(analysis->boundary_analysis.size(), 2u);
  const auto& outside = analysis->boundary_analysis[2];
  EXPECT_NEAR(outside.dimension, 1.8 + 0.948, 1e-6);
  double in = 0.0;
  for (const auto& b : analysis->boundary_analysis)
    if (b.q > 0.0) in += b.q;
  EXPECT_NEAR(-outside.q, in, 1e-6 * in);
}

}  // namespace
}  // namespace Ombrelquasite
