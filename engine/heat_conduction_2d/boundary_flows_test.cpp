// Guards the boundary heat flows taken from the balance of the discrete
// system: air boundaries give the exact integral of (T_air - T) / R over
// each segment's linear or quadratic trace plus their flow rate, flow-rate,
// adiabatic and radiative segments their own load, outer edges without
// condition nothing, interfaces are left to the gradient; fixed-temperature
// boundaries give the nodal reactions of the solved system, exact for a
// one-dimensional slab and shared between boundaries meeting at a node.
#include "engine/heat_conduction_2d/boundary_flows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/step_simulator/step_simulator.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"
#include "engine/heat_conduction_2d/testing/hand_mesh.h"

namespace {

using namespace ci::heat_conduction_2d;
using ci::heat_conduction_2d::testing::Conductor;
using ci::heat_conduction_2d::testing::HandMesh;
using ci::heat_conduction_2d::testing::Mesh;
using ci::heat_conduction_2d::testing::MakeMaterial;
using ci::heat_conduction_2d::testing::Nodal;
using ci::heat_conduction_2d::testing::P;
using ci::heat_conduction_2d::testing::Section;
using Result = SimulationResult<double>;
using Analysis = SimulationAnalysis<boundary_graph_t>;

// One triangle (0,0) (2,0) (0,1) with segments on its three edges: the
// bottom on boundary `bottom`, the hypotenuse on `slanted`, the left edge
// without condition; a second triangle shares the hypotenuse when asked.
struct Fixture {
  Section conditions;
  boost::shared_ptr<Mesh> mesh;
  void Build(int bottom, int slanted, bool second_triangle = false, double radiative = 0.0) {
    HandMesh h;
    const unsigned a = h.Area(Conductor(1.0));
    const unsigned p0 = h.Point(0, 0), p1 = h.Point(2, 0), p2 = h.Point(0, 1);
    h.Triangle(p0, p1, p2, a);
    if (second_triangle) h.Triangle(p1, h.Point(2, 1), p2, a);
    h.Segment(p0, p1, bottom, {a});
    h.Segment(p1, p2, slanted, {a});
    h.Segment(p2, p0, -1, {a});
    h.m.segments[2].rad_flow = radiative;
    mesh = h.Finish(conditions.MakeSolver());
  }
  boost::shared_ptr<Result> result;
  template <class F>
  Analysis Analyse(int degree, F field) {
    result = boost::make_shared<Result>(degree, 0.0, Nodal(*mesh, degree, field));
    result->FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
    return Analysis(mesh, result);
  }
};

// Air: L (T_air - mean T) / R plus the flow rate times L, exact for a
// linear and a quadratic trace. Along the bottom (L = 2) T = 3 + x (mean 4)
// and 3 + x + x^2 (mean 4 + 4/3); along the hypotenuse (L = sqrt 5) the
// quadratic's mean is found by Simpson's rule on the exact trace.
TEST(BoundaryFlows, AirIsTheExactIntegralOfItsTrace) {
  Fixture f;
  const int air = f.conditions.Air(20.0, 0.25, 3.0);  // 3 W/m2 flow rate into the section
  const int still = f.conditions.Air(-5.0, 0.5);
  f.Build(air, still);
  for (int degree : {1, 2}) {
    auto field = [degree](P p) { return 3.0 + p.x + (degree == 2 ? p.x * p.x + 2.0 * p.y * p.y : 0.0); };
    const Analysis an = f.Analyse(degree, field);
    const double mean_bottom = degree == 1 ? 4.0 : 4.0 + 4.0 / 3.0;
    EXPECT_NEAR(an.segment_analysis[0].q, 2.0 * (20.0 - mean_bottom) / 0.25 + 3.0 * 2.0, 1e-12) << degree;
    const double simpson = (field(P(2, 0)) + 4.0 * field(P(1, 0.5)) + field(P(0, 1))) / 6.0;
    EXPECT_NEAR(an.segment_analysis[1].q, std::sqrt(5.0) * (-5.0 - simpson) / 0.5, 1e-12) << degree;
    EXPECT_NEAR(an.boundary_analysis[air].q, an.segment_analysis[0].q, 1e-15);
    EXPECT_EQ(an.segment_analysis[1].negative_q, an.segment_analysis[1].q);
    EXPECT_EQ(an.segment_analysis[1].positive_q, 0.0);
  }
}

// Flow-rate, adiabatic and radiative segments carry their own load whatever
// the field; an outer edge without condition carries nothing; an interface
// between two triangles keeps its gradient's flow.
TEST(BoundaryFlows, LoadsOuterEdgesAndInterfaces) {
  Fixture f;
  const int rate = f.conditions.FlowRate(-4.0);  // 4 W/m2 leave
  const int none = f.conditions.Adiabatic();
  for (double radiative : {0.0, 1.5}) {
    f.Build(rate, none, false, radiative);
    const Analysis an = f.Analyse(2, [](P p) { return 10.0 + 7.0 * p.x - 3.0 * p.y * p.y; });
    EXPECT_NEAR(an.segment_analysis[0].q, -8.0, 1e-15);
    EXPECT_EQ(an.segment_analysis[1].q, 0.0);
    EXPECT_NEAR(an.segment_analysis[2].q, -radiative, 1e-15) << "a positive radiative flow takes heat out";
    EXPECT_NEAR(an.adiabatic_analysis.q, -radiative, 1e-15);
  }
  f.Build(rate, -1, true);
  const Analysis an = f.Analyse(1, [](P p) { return 2.0 * p.x; });
  // The hypotenuse, now between two triangles, is an interface: the balance
  // leaves it alone, and its record keeps the gradient's flow.
  const SegmentFlows flows = balance_segment_flows(*f.mesh, *f.result, 1);
  EXPECT_EQ(flows.known, (std::vector<char>{1, 0, 1}));
  PrimitiveAnalysis gradient;
  an.ComputeSegmentFlow(f.mesh->cycles[0].material, f.mesh->segments[1], *f.mesh, *f.result, gradient);
  EXPECT_EQ(an.segment_analysis[1].q, gradient.q);
  EXPECT_EQ(an.segment_analysis[1].av_flow, gradient.av_flow);
}

// A slab of conductivity 2 and unit height: 20 degC fixed on the left, air
// at 0 degC through R = 0.5 on the right. The exact flow, 20 / (1/2 + 0.5)
// = 20 W/m, enters through the fixed face (its nodal reactions) and leaves
// through the air (its trace), on both orders; with the fixed face split
// into two conditions at the same temperature, each half takes 10 W/m (the
// node they share gives each the part of its reaction of its length).
TEST(BoundaryFlows, FixedTemperatureReactionsOfASolvedSlab) {
  for (int degree : {1, 2}) {
    for (bool split : {false, true}) {
      Section s;
      s.AddArea({P(0, 0), P(1, 0), P(1, 1), P(0, 1), P(0, 0.5)}, MakeMaterial(2.0));
      const int hot = s.Fixed(20.0), out = s.Air(0.0, 0.5);
      const int lower = split ? s.Fixed(20.0) : hot;
      s.SetBoundary(P(0, 1), P(0, 0.5), hot);
      s.SetBoundary(P(0, 0.5), P(0, 0), lower);
      s.SetBoundary(P(1, 0), P(1, 1), out);
      auto mesh = s.MakeMesh();
      std::unique_ptr<StepSimulator<boundary_graph_t>> sim;
      if (degree == 1)
        sim.reset(new LinearStepSimulator<boundary_graph_t>);
      else
        sim.reset(new QuadraticStepSimulator<boundary_graph_t>);
      StepSimulator<boundary_graph_t>::result_ptr_t result;
      StepSimulator<boundary_graph_t>::analysis_ptr_t analysis;
      double duration = 0.0;
      ASSERT_TRUE(sim->Run(mesh, &result, {}, &analysis, nullptr, 0, 0.0, &duration, 0, 10000, 1e-12, 0.01, 0.0, 0,
                           {}, false));
      const auto& b = analysis->boundary_analysis;
      SCOPED_TRACE(std::to_string(degree) + (split ? " split" : ""));
      EXPECT_NEAR(b[out].q, -20.0, 1e-9);
      if (split) {
        EXPECT_NEAR(b[hot].q, 10.0, 1e-9);
        EXPECT_NEAR(b[lower].q, 10.0, 1e-9);
      } else {
        EXPECT_NEAR(b[hot].q, 20.0, 1e-9);
      }
      EXPECT_NEAR(analysis->global_analysis.q, 0.0, 1e-9);
      EXPECT_EQ(analysis->adiabatic_analysis.q, 0.0);
    }
  }
}

}  // namespace
