// The previous pass's field carried onto a refined mesh as the next solve's
// start: exact for the fields the elements represent exactly, numbered as
// the run numbers its nodes, and a start that shortens the iteration
// without changing the answer.
#include "engine/heat_conduction_2d/step_simulator/field_transfer.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <vector>

#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;

boost::shared_ptr<Mesh> Refined(const Mesh& mesh, double area, std::vector<unsigned>* sources = nullptr) {
  auto next = boost::make_shared<Mesh>(mesh, false);
  SegmentSplitLists splits;
  EXPECT_TRUE(refine_simulation_mesh(*next, std::vector<double>(next->triangles.size(), area), splits, {}, sources));
  return next;
}

// A field given at the nodes of `mesh` (vertices, then mid-sides for degree 2).
SimulationResult<double> FieldOn(const Mesh& mesh, int degree, double (*f)(double, double)) {
  auto points = mesh.positions;
  if (degree == 2) detail::number_midside_nodes(mesh.triangles, points);
  std::vector<double> t;
  for (const auto& p : points) t.push_back(f(p.x, p.y));
  SimulationResult<double> r(degree, 0.0, t);
  r.FitTriangleRange(mesh, mesh.triangles, mesh.cycles);
  return r;
}

double LinearField(double x, double y) { return 3.0 + 20.0 * x - 7.0 * y; }
double QuadraticField(double x, double y) { return 1.0 + 4.0 * x * x - 3.0 * x * y + 2.0 * y * y + x; }

// Every node of the refined wall corner takes the coarse field's value at
// its place, exact for a field of the elements' degree (the polynomials of
// coarse triangles reach a little past their edges); the vector has one
// value per node of the run.
TEST(FieldTransfer, CarriesTheFieldOntoEveryNodeOfTheRefinedMesh) {
  const WallCorner w;
  const auto coarse = w.s.MakeMesh();
  const auto fine = Refined(*coarse, 0.005);
  ASSERT_GT(fine->positions.size(), 2 * coarse->positions.size());
  struct row {
    int degree;
    double (*f)(double, double);
  };
  for (const row& c : {row{1, LinearField}, row{2, LinearField}, row{2, QuadraticField}}) {
    SCOPED_TRACE(c.degree);
    const SimulationResult<double> coarse_field = FieldOn(*coarse, c.degree, c.f);
    const std::vector<double> start = transfer_field(*coarse, coarse_field, *fine);
    auto points = fine->positions;
    if (c.degree == 2) detail::number_midside_nodes(fine->triangles, points);
    ASSERT_EQ(start.size(), points.size());
    for (std::size_t v = 0; v < points.size(); ++v) ASSERT_NEAR(start[v], c.f(points[v].x, points[v].y), 1e-9) << v;
  }
  // A result without a field for the mesh gives nothing.
  EXPECT_TRUE(transfer_field(*coarse, SimulationResult<double>(2, 0.0, {}), *fine).empty());
}

// The old triangle under each new one, as the refinement names it, carries
// the same field as a search of the old mesh; sources that do not match the
// refined mesh are not used.
TEST(FieldTransfer, TheRefinementsSourcesReplaceTheSearch) {
  const WallCorner w;
  const auto coarse = w.s.MakeMesh();
  std::vector<unsigned> sources;
  const auto fine = Refined(*coarse, 0.005, &sources);
  ASSERT_EQ(sources.size(), fine->triangles.size());
  const SimulationResult<double> field = FieldOn(*coarse, 2, QuadraticField);
  const std::vector<double> searched = transfer_field(*coarse, field, *fine);
  const std::vector<double> named = transfer_field(*coarse, field, *fine, nullptr, &sources);
  ASSERT_EQ(named.size(), searched.size());
  for (std::size_t v = 0; v < named.size(); ++v) EXPECT_NEAR(named[v], searched[v], 1e-12) << v;
  sources.pop_back();
  EXPECT_EQ(transfer_field(*coarse, field, *fine, nullptr, &sources), searched);
}

// A six-node field hands over the refined mesh's mid-side numbering, the
// one the run on it would make: a fit that takes it equals one that numbers
// the mesh itself, bit for bit.
TEST(FieldTransfer, HandsOverTheMidsideNumberingOfTheRefinedMesh) {
  const WallCorner w;
  const auto coarse = w.s.MakeMesh();
  const auto fine = Refined(*coarse, 0.005);
  detail::MidsideNumbering numbering;
  const std::vector<double> start = transfer_field(*coarse, FieldOn(*coarse, 2, QuadraticField), *fine, &numbering);
  ASSERT_TRUE(numbering.Fits(fine->triangles.size(), fine->positions.size()));
  auto points = fine->positions;
  EXPECT_EQ(numbering.triangle_mids, detail::number_midside_nodes(fine->triangles, points));
  EXPECT_EQ(numbering.edges.size() + fine->positions.size(), start.size());
  SimulationResult<double> shared(2, 0.0, start), own(2, 0.0, start);
  shared.FitTriangleRange(*fine, fine->triangles, fine->cycles, &numbering.triangle_mids);
  own.FitTriangleRange(*fine, fine->triangles, fine->cycles);
  EXPECT_EQ(shared.coefficients, own.coefficients);
  // Three-node fields have no mid-sides to hand over.
  detail::MidsideNumbering none;
  transfer_field(*coarse, FieldOn(*coarse, 1, LinearField), *fine, &none);
  EXPECT_TRUE(none.triangle_mids.empty());
}

// The adaptive passes start each solve from the previous pass's field: the
// later passes take fewer iterations than from zero and end on the same
// answer within what the residual tolerance allows.
TEST(FieldTransfer, StartsEachPassFromThePreviousField) {
  const WallCorner w;
  struct outcome {
    std::vector<int> iterations;
    double flow = 0.0;
  };
  auto run = [&](bool warm) {
    auto mesh = w.s.MakeMesh();
    QuadraticStepSimulator<boundary_graph_t> sim;
    // Conjugate gradients on every pass: the automatic choice hands a pass
    // whose previous one took many iterations to the factor, which counts none.
    sim.solver_options = sim::fem::solver::solve_method::parallel_jacobi;
    AdaptiveSettings settings;
    settings.passes = 3;
    settings.max_triangle_error = 0.001;
    settings.warm_start = warm;
    QuadraticStepSimulator<boundary_graph_t>::result_ptr_t result;
    QuadraticStepSimulator<boundary_graph_t>::analysis_ptr_t analysis;
    std::vector<AdaptivePassReport> reports;
    std::string failure;
    outcome o;
    const bool ok =
        run_adaptive_passes<boundary_graph_t>(sim, mesh, settings, result, analysis, &reports, &failure);
    EXPECT_TRUE(ok) << failure;
    for (const auto& r : reports) o.iterations.push_back(r.run.iterations);
    o.flow = analysis->boundary_analysis[w.interior].q;
    return o;
  };
  const outcome cold = run(false), warm = run(true);
  ASSERT_EQ(cold.iterations.size(), 3u);
  ASSERT_EQ(warm.iterations.size(), 3u);
  EXPECT_EQ(warm.iterations[0], cold.iterations[0]);
  EXPECT_LT(warm.iterations[2], 0.8 * cold.iterations[2]);
  EXPECT_NEAR(warm.flow, cold.flow, 1e-5 * std::fabs(cold.flow));
}

}  // namespace
