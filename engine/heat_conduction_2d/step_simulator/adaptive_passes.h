// The refinement passes of one steady simulation: solve, estimate, refine a
// copy of the mesh, and solve again, with the triangle budget growing from
// pass to pass. Used where a whole adaptive solve is wanted without the
// simulation pipeline (benchmarks, validation against published cases).
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/heap_reuse.h"
#include "engine/heat_conduction_2d/step_simulator/corner_grading.h"
#include "engine/heat_conduction_2d/step_simulator/field_transfer.h"
#include "engine/heat_conduction_2d/step_simulator/first_mesh_size.h"
#include "engine/heat_conduction_2d/step_simulator/mesh_parts.h"
#include "engine/heat_conduction_2d/step_simulator/pass_early_end.h"
#include "engine/heat_conduction_2d/step_simulator/pass_budget.h"
#include "engine/heat_conduction_2d/step_simulator/step_simulator.h"

namespace ci::heat_conduction_2d {

struct AdaptivePassReport {
  int pass = 0;
  int budget = 0;
  double flow_balance_error = 0.0;  // of the previous pass, handed to this one
  StepSimulatorReport run;
  double refine_seconds = 0.0;  // meshing of the next pass
  PassErrorEstimate estimate;   // of this pass's figures, from the pass before (pass_early_end.h)
  bool ended_early = false;     // the estimate met the target: no further pass
};

struct AdaptiveSettings {
  int passes = 4;
  int max_iterations = 10000;
  double max_error = 1e-5;
  double max_triangle_error = 0.01;
  bool exclude_radiating_cavities = false;
  bool warm_start = true;        // each pass's iterative solve starts from the previous pass's field
  bool grade_corners = true;     // grade every refined mesh towards singular corners (corner_grading.h); set on the simulator
  bool bound_first_mesh = true;  // refine the given mesh to the first mesh's size bound first (first_mesh_size.h)
  PassTarget target;             // passes end once the figures are estimated within it; inactive: every pass runs
};

// Runs the passes on `data` (replaced by the last mesh). False, with the
// reason in `failure`, when a run or a refinement fails.
// Called after each pass's solve with the pass, its mesh, result and analysis.
template <class Graph>
using adaptive_pass_observer_t =
    std::function<void(int, const SimulationData<Graph>&, const SimulationResult<double>&,
                       const SimulationAnalysis<Graph>&)>;

template <class Graph>
bool run_adaptive_passes(StepSimulator<Graph>& simulator, boost::shared_ptr<SimulationData<Graph>>& data,
                         const AdaptiveSettings& settings, typename StepSimulator<Graph>::result_ptr_t& result,
                         typename StepSimulator<Graph>::analysis_ptr_t& analysis,
                         std::vector<AdaptivePassReport>* reports, std::string* failure,
                         const adaptive_pass_observer_t<Graph>& observe = {}) {
  const ci::heap_hold hold;  // what one pass frees, the next reuses
  int budget = 0;
  double balance = 0.0;
  PassHistory history(settings.grade_corners);
  simulator.grade_corners = settings.grade_corners;
  if (settings.bound_first_mesh) {
    boost::shared_ptr<SimulationData<Graph>> first(new SimulationData<Graph>(*data, false));
    if (!bound_first_mesh(*first, simulator.Degree(), settings.grade_corners)) {
      if (failure) *failure = first->error_message;
      return false;
    }
    data = first;
  }
  for (int p = 0; p < settings.passes; ++p) {
    budget = adaptive_pass_budget(p, mesh_parts(*data).triangles, budget, simulator.Degree());
    std::vector<double> areas;
    double duration = 0.0;
    AdaptivePassReport rep;
    rep.pass = p;
    rep.budget = budget;
    rep.flow_balance_error = balance;
    // The part of the next refinement that the areas do not change runs
    // beside the solve.
    std::optional<RefinementPreparation> preparation;
    if (p + 1 < settings.passes) preparation.emplace(*data);
    const bool ok = simulator.Run(data, &result, {}, &analysis, &areas, p, 0.0, &duration, 0,
                                  settings.max_iterations, settings.max_error, settings.max_triangle_error, balance,
                                  budget, {}, settings.exclude_radiating_cavities);
    rep.run = simulator.GetReport();
    if (!ok) {
      if (failure) *failure = rep.run.failure;
      if (reports) reports->push_back(rep);
      return false;
    }
    balance = analysis->FlowBalanceError();
    if (observe) observe(p, *data, *result, *analysis);
    rep.estimate = history.Add(pass_figures(analysis->boundary_analysis, rep.run.nodes - rep.run.fixed_nodes,
                                            unbounded_flow_boundaries(*data)),
                               data.get(), &result->temperatures);
    rep.ended_early = p + 1 < settings.passes && pass_target_met(rep.estimate, settings.target);
    if (p + 1 < settings.passes && !rep.ended_early) {
      const auto t0 = std::chrono::steady_clock::now();
      boost::shared_ptr<SimulationData<Graph>> next(new SimulationData<Graph>(*data, false));
      // The next pass makes its own analysis: this one's segment records need
      // not follow the refinement.
      struct {
        void SplitSegments(const SegmentSplitLists&) {}
      } unsplit;
      std::vector<unsigned> sources;  // the triangle of this mesh under each new one
      const auto prepared = preparation->Take();
      if (!(settings.grade_corners
                ? build_graded_simulation_mesh(*next, areas, unsplit, CornerGradingStage{p, simulator.Degree()},
                                               &sources, prepared.get())
                : build_simulation_mesh(*next, areas, unsplit, &sources, prepared.get()))) {
        if (failure) *failure = next->error_message;
        if (reports) reports->push_back(rep);
        return false;
      }
      // The next pass's iteration starts from this pass's field.
      if (settings.warm_start)
        simulator.steady_start = transfer_field(*data, *result, *next, &simulator.next_midsides, &sources);
      data = next;
      rep.refine_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (reports) reports->push_back(rep);
    if (rep.ended_early) break;
  }
  return true;
}

}  // namespace ci::heat_conduction_2d
