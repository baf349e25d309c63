// Guards the cancel of the two stages that run worker threads, the region
// fill and the cavity cut search, when it comes from another thread at any
// moment of a run (before the workers start, while they work, after they
// finish): the run ends, every worker is joined, and what it leaves is the
// whole result or nothing of it; a stage cancelled midway gives the whole
// result on its next run. scripts/sanitize runs it under ThreadSanitizer.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <list>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/region_fill.h"
#include "engine/geometry/algorithms/test_graphs.h"
#include "engine/geometry/boundary/boundary_paths.h"
#include "engine/geometry/boundary/cavity_cuts.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/graph_types.h"

namespace cancel_from_another_thread_test {

using namespace ci::geometry;
using Clock = std::chrono::steady_clock;
using ci::heat_conduction_2d::areas_graph_t;
using ci::heat_conduction_2d::boundary_graph_t;
using ci::heat_conduction_2d::Material;

// Runs `run` on a second thread and cancels it from this one `delay` after
// the start.
template <class Run, class Cancel>
void run_and_cancel(Clock::duration delay, Run run, Cancel cancel) {
  const auto start = Clock::now();
  std::thread worker(run);
  while (Clock::now() - start < delay) std::this_thread::yield();
  cancel();
  worker.join();
}

// Delays spread over a whole run and a little past its end.
std::vector<Clock::duration> delays(Clock::duration run_time) {
  std::vector<Clock::duration> out;
  for (int k = 0; k <= 24; ++k) out.push_back(run_time * k / 20);
  return out;
}

template <class F>
Clock::duration time_of(F f) {
  const auto start = Clock::now();
  f();
  return Clock::now() - start;
}

class CancelFromAnotherThread : public ::testing::Test {
 protected:
  void SetUp() override { set_algorithm_log(&log_); }
  void TearDown() override { set_algorithm_log(nullptr); }
  std::ostringstream log_;
};

// ---- Cavity cuts on a comb of grooves.

using Cuts = std::vector<std::tuple<int, int, int>>;

std::vector<boundary_graph_t::Arch*> comb_path(boundary_graph_t& g, int grooves) {
  using V2 = ci::math::vec2<double>;
  std::vector<V2> pts{V2(0, 0), V2(0.025 * grooves + 0.02, 0), V2(0.025 * grooves + 0.02, 0.05)};
  double x = 0.025 * grooves + 0.01;
  for (int i = 0; i < grooves; ++i) {
    const double w = 0.0015 + 0.0005 * (i % 10), d = 0.01 + 0.002 * (i % 7);
    pts.insert(pts.end(), {V2(x, 0.05), V2(x, 0.05 - d), V2(x - w, 0.05 - d), V2(x - w, 0.05)});
    x -= 0.025;
  }
  pts.push_back(V2(0, 0.05));
  g.SetCycleData(g.AddCycle(pts), Material());
  std::list<BoundaryPath<boundary_graph_t>> paths;
  find_boundary_paths(g, paths);
  return {paths.front().arches.begin(), paths.front().arches.end()};
}

void flatten(const std::list<CavityCut>& tree, Cuts& out) {
  for (const auto& c : tree) {
    out.emplace_back(c.firstArch, c.secondArch, c.kind);
    flatten(c.children, out);
  }
}

TEST_F(CancelFromAnotherThread, CavityCutSearchEndsWithAllCutsOrNone) {
  boundary_graph_t g;
  const auto arches = comb_path(g, 60);
  const auto search = [&](std::list<CavityCut>& tree, const std::atomic<bool>* cancel) {
    find_cavity_cuts(g, arches, false, tree, 0.3, 1, 0.0001, cancel, 4);
  };
  std::list<CavityCut> whole;
  const auto run_time = time_of([&] { search(whole, nullptr); });
  Cuts reference;
  flatten(whole, reference);
  ASSERT_FALSE(reference.empty());

  for (const auto delay : delays(run_time)) {
    std::atomic<bool> cancel{false};
    std::list<CavityCut> tree;
    run_and_cancel(delay, [&] { search(tree, &cancel); }, [&] { cancel = true; });
    Cuts got;
    flatten(tree, got);
    if (!got.empty()) {
      EXPECT_EQ(got, reference) << "cancelled after " << std::chrono::duration<double>(delay).count() << " s";
    }
  }
}

// ---- Region fill of a grid of cells, with extra fills.

struct FillRun {
  using Fill = PSLGFillAlgorithmValidator<ci::geometry::testing::LinesGraph, areas_graph_t>;
  boost::shared_ptr<ci::geometry::testing::LinesGraph> lines = boost::make_shared<ci::geometry::testing::LinesGraph>(ci::math::vec2<double>(64, 64), false, true);
  boost::shared_ptr<areas_graph_t> areas = boost::make_shared<areas_graph_t>(ci::math::vec2<double>(64, 64), true);
  // The stage holds its inputs weakly: they live as long as the run.
  ci::AlgorithmValidatorPtr in = boost::make_shared<Graph2DAlgorithmValidator>("pslg_graph", lines);
  boost::shared_ptr<ci::ParameterMapAlgorithmValidator> extra = boost::make_shared<ci::ParameterMapAlgorithmValidator>();
  boost::shared_ptr<Fill> fill = boost::make_shared<Fill>("pslg_fill");

  FillRun() {
    using P = ci::math::vec2<double>;
    const int n = 12;
    // A planar drawing: unit segments meeting at the grid's nodes.
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j < n; ++j) {
        ci::geometry::testing::add_line(*lines, P(i, j), P(i, j + 1));
        ci::geometry::testing::add_line(*lines, P(j, i), P(j + 1, i));
      }
    // One stale area over the whole grid, to be split into the cells.
    Material brick;
    brick.name = L"brick";
    auto* c = areas->AddCycle(std::vector<P>{P(0, 0), P(n, 0), P(n, n), P(0, n)});
    areas->SetCycleData(c, brick);
    for (int i = 0; i < n; ++i) c->containedPoints.push_back(P(i + 0.5, i + 0.5));
    // Extra fills: every cell off the diagonal, one after another.
    std::vector<P> positions;
    std::vector<Material> materials;
    Material wood;
    wood.name = L"wood";
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (i != j) {
          positions.push_back(P(i + 0.5, j + 0.5));
          materials.push_back(wood);
        }
    extra->GetParameterMap()["fill_positions"] = positions;
    extra->GetParameterMap()["fill_base_cycles"] = materials;
    fill->workers = 4;
    ci::connect_validators(in, fill);
    ci::connect_validators(extra, fill, "additional_fill_parameters", "pslg_fill");
    ci::connect_validators(fill, boost::make_shared<Graph2DAlgorithmValidator>("areas", areas));
  }

  // Each area as (twice its area, material name), independent of order.
  std::multiset<std::pair<long, std::wstring>> Summary() const {
    std::multiset<std::pair<long, std::wstring>> out;
    for (auto* c : areas->cycles) {
      double a = 0;
      for (auto* x : c->path) a += x->v1.x * x->v2.y - x->v2.x * x->v1.y;
      out.insert({std::lround(a), c->name});
    }
    return out;
  }
};

TEST_F(CancelFromAnotherThread, RegionFillEndsCancelledOrCompleteAndRecovers) {
  FillRun whole;
  const auto run_time = time_of([&] { ASSERT_TRUE(whole.fill->Validate()); });
  const auto reference = whole.Summary();
  ASSERT_EQ(reference.size(), 144u);

  for (const auto delay : delays(run_time)) {
    FillRun r;
    bool result = false;
    run_and_cancel(delay, [&] { result = r.fill->Validate(); }, [&] { r.fill->Cancel(); });
    if (result) {
      EXPECT_TRUE(r.fill->IsValid());
      EXPECT_EQ(r.Summary(), reference);
    } else {
      EXPECT_FALSE(r.fill->IsValid());
      ASSERT_TRUE(r.fill->Validate()) << "the run after a cancel";
      EXPECT_EQ(r.Summary(), reference);
    }
  }
}

}  // namespace cancel_from_another_thread_test
