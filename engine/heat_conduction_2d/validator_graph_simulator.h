// The simulator front object of a project: the one object through which
// simulations of the project's cases run and through which the rest of the
// program reads what the last run left (its results objects, point samples,
// the outcome). Callers reach it through the simulation context as an
// i_simulator_t.
//
// Ownership: the simulation context owns the simulator (shared); the
// simulator owns its two step simulators (reused by every run), its caches,
// a copy of the climatic data and shared references to the last run's
// boundary graph, mesh, result, analysis and boundary solver. It does not
// own the validator graph (weak) and shares the image library.
//
// Threads: Simulate runs on the task thread, the queries on the GUI thread,
// never at the same time (the main window stays disabled during a run).
// Simulate is not re-entrant.
#pragma once

#include <set>
#include <string>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/image/image_library.h"
#include "engine/core/validator/algorithm_validator.h"
#include "engine/geometry/graph_types.h"
#include "engine/heat_conduction_2d/app_value_types.h"
#include "engine/heat_conduction_2d/boundary_adjacency.h"
#include "engine/heat_conduction_2d/climatic_data.h"
#include "engine/heat_conduction_2d/interfaces.h"
#include "engine/heat_conduction_2d/run_settings.h"
#include "engine/heat_conduction_2d/section_sides.h"
#include "engine/heat_conduction_2d/simulation_outcome.h"

namespace ci::heat_conduction_2d {

// Where the time of the last run went, pass by pass: what the main window's
// report and the benchmarks read. Times in seconds of wall clock.
struct SimulationRunReport {
  struct Pass {
    std::size_t triangles = 0;  // of the mesh solved
    std::size_t nodes = 0;      // unknowns before the fixed nodes are removed
    int solves = 0;
    int iterations = 0;  // conjugate-gradient iterations of the pass
    int factorisations = 0;
    double setup_seconds = 0.0;     // elements and boundary conditions
    double solve_seconds = 0.0;     // assembly and solve (factorisation included)
    double factor_seconds = 0.0;    // of which the factorisation
    double analysis_seconds = 0.0;  // of which the analysis before it (fill-reducing ordering)
    double result_seconds = 0.0;    // fit and analysis
    double estimate_seconds = 0.0;  // error estimate and required areas
    double cavity_seconds = 0.0;    // cavity update and conductivity check for the next pass
    double remesh_seconds = 0.0;    // refined mesh for the next pass
    double flow_error = 0.0;        // relative flow balance error after the pass
  };
  double prepare_seconds = 0.0;     // settings, boundary solver, section elements
  double first_mesh_seconds = 0.0;  // first mesh, cavities and conductivity check
  std::vector<Pass> passes;
  // Passes fewer than the steps asked: the last one's figures were estimated
  // within the quality's target (pass_early_end.h); the estimate and target.
  bool ended_early = false;
  PassErrorEstimate early_end_estimate;
  PassTarget early_end_target;
  // The last pass's estimate against the pass before (unknown after one
  // pass): a run whose passes all ran tells the user when it stayed above
  // the quality's target (passes_shortfall_text).
  PassErrorEstimate last_estimate;
  // Separate sections run one at a time: their last meshes and fields
  // joined into one, fitted and analysed.
  double join_seconds = 0.0;
  double outputs_seconds = 0.0;  // results map, section-element results
};

// A step in time whose error stayed above its tolerance at the most
// sub-steps allowed: the time at its end (s), its estimated error and
// tolerance (K).
struct TimeStepShortfall {
  double time = 0.0;
  double error = 0.0, tolerance = 0.0;
  double Ratio() const { return tolerance > 0.0 ? error / tolerance : 0.0; }
};

// What the user is told about such steps, the worst of them named: the
// results of the run carry it and the outcome holds it as its warning.
std::string time_step_shortfall_text(const TimeStepShortfall& worst);

// What the user is told of a steady run whose passes all ran while the last
// one's estimate `e` stayed above the quality's target `t`: the estimated
// errors and the targets; an unknown estimate (the last pass grew the mesh
// too little) is said as such. Empty where the target is met or inactive (a
// quality without one, advanced settings). The results carry it
// ("passes_warning") and the outcome holds it as its warning.
std::string passes_shortfall_text(const PassErrorEstimate& e, const PassTarget& t);

class BoundarySolver;
template <class Graph>
class StepSimulator;
template <typename T>
class ValidatorGraph;

template <typename T>
class ValidatorGraphSimulator : public i_simulator_t,
                                public boost::enable_shared_from_this<ValidatorGraphSimulator<T>> {
 public:
  using RunSettings = ci::heat_conduction_2d::RunSettings;
  using graph_t = ValidatorGraph<T>;
  using boundary_graph_ptr_t = boost::shared_ptr<boundary_graph_t>;
  using solver_ptr_t = boost::shared_ptr<BoundarySolver>;
  using step_simulator_t = StepSimulator<boundary_graph_t>;
  using image_library_ptr_t = boost::shared_ptr<ci::image::ImageLibrary>;

  explicit ValidatorGraphSimulator(std::vector<ClimaticCountry> climatic = {});
  ~ValidatorGraphSimulator() override;
  ValidatorGraphSimulator(const ValidatorGraphSimulator&) = delete;
  ValidatorGraphSimulator& operator=(const ValidatorGraphSimulator&) = delete;

  // Serves i_simulator_t; result variable boost::shared_ptr<i_simulator_t>.
  // Throws boost::bad_weak_ptr when no shared pointer owns the simulator.
  bool query_interface(const interface_id_t& id, void* result) override;

  // ---- i_simulator_t ----
  void GetConstructionParameters(parameter_list_t& out) override;
  void GetElementsGroupParameters(int construction, parameter_list_t& out) override;
  void GetBranchParameters(int construction, parameter_list_t& out) override;
  void GetBranchOutputParameters(int construction, int branch, parameter_list_t& out) override;
  // Members whose "id" is missing, outside 0..n-1 or taken already are
  // skipped; their positions stay empty maps.
  void GetBoundaries(int construction, int branch, int boundaryCase, parameter_list_t& out) override;
  void GetSimulationParameters(int construction, int branch, int boundaryCase, ParameterMap& out) override;
  void GetBoundaryTiming(int construction, int branch, int boundaryCase, ParameterMap& out) override;
  bool Simulate(int construction, int branch, int boundaryCase, const std::vector<int>& elementModes,
                const parameter_list_t& boundaries, const ParameterMap& parameters, ParameterMap& results,
                parameter_list_t& descriptors, task_progress_t progress) override;
  double TemperatureAt(double x, double y) override;
  double FluxAt(double x, double y) override;

  // ---- set-up by the project ----
  // Also hands the graph this simulator's decision of a case's sides
  // (CaseSides), which its geometry stages read.
  void SetValidatorGraph(const boost::shared_ptr<graph_t>& graph);
  // The sides of case (a, b, c) for the conditions `carried` (those its
  // edges carry), at the time a run of it takes them; what a run finds
  // again on its final edges. Kind kNoTemperature where the case or its
  // settings are missing or its conditions cannot be resolved.
  SectionSides CaseSides(int a, int b, int c, const std::set<int>& carried);
  void SetImageLibrary(image_library_ptr_t images) { imageLibrary = std::move(images); }
  const image_library_ptr_t& GetImageLibrary() const { return imageLibrary; }
  const std::vector<ClimaticCountry>& GetClimaticData() const { return climaticData; }

  // ---- what the last run left ----
  const ci::TaskOutcome& GetOutcome() const { return outcome; }
  // A failure found once the run had ended (its results did not fit in
  // memory to be shown): the outcome then tells it as the run's.
  void FailAfterRun(int code, std::string text) { outcome.Fail(code, std::move(text)); }
  int GetStatus() const { return outcome.GetStatus(); }
  const std::string& GetMessage() const { return outcome.GetMessage(); }
  const std::set<int>& GetDetails() const { return outcome.GetDetails(); }
  const std::string& GetWarning() const { return outcome.GetWarning(); }
  const boundary_graph_ptr_t& GetLastBoundaryGraph() const { return lastGraph; }
  const simulation_data_ptr_t& GetLastSimulationData() const { return lastData; }
  const simulation_result_ptr_t& GetLastResult() const { return lastResult; }
  const simulation_analysis_ptr_t& GetLastAnalysis() const { return lastAnalysis; }
  const solver_ptr_t& GetLastBoundarySolver() const { return lastSolver; }
  // A failure found by the caller of a run (a task that cannot use what the
  // run gave): status 0 with the text, for the main window to show.
  void RecordFailure(const std::string& text) { outcome.Fail(kSimulationOk, text); }
  void RecordStop() override;
  // Timings of the last run, however it ended.
  const SimulationRunReport& GetRunReport() const { return runReport; }

  // ---- pieces of a run ----
  // Fills the record from the run's parameters and the case's validators
  // (run_settings.h).
  static void ResolveSettings(const ParameterMap& parameters, const ci::AlgorithmValidatorPtr& dictionary,
                              const ci::AlgorithmValidatorPtr& output, RunSettings& settings);
  // The case's boundary solver, bound to this simulator's boundary questions
  // on `graph`. A condition set that cannot be resolved sets status 3 with
  // the solver's text, leaves `out` and answers false.
  bool CreateBoundarySolver(const ci::AlgorithmValidatorPtr& dictionary, const boundary_graph_ptr_t& graph,
                            const parameter_list_t& boundaries, const std::string& variant, solver_ptr_t& out);
  // A solver read back from a file: this simulator's climatic data and its
  // boundary questions on `graph` put back, derived tables rebuilt; with the
  // run's sides record ("sides" of its results), the faces checked for
  // mould are those of the interior it names, as in the run.
  void RelinkBoundarySolver(BoundarySolver& solver, const boundary_graph_ptr_t& graph,
                            const ParameterMap* sides = nullptr);
  // Whether a segment of the graph carries condition i (-1 always); the
  // answer is cached for the run, whatever graph later questions pass.
  bool IsBoundaryUsed(const boundary_graph_ptr_t& graph, int i);
  // Whether conditions i and j meet (boundary_adjacency.h); the table is
  // built on the first question of a run.
  bool AreBoundariesConnected(const boundary_graph_ptr_t& graph, int i, int j);
  // Applies an elements group's element to the run's graph
  // (section_element_application.h).
  static void ApplySectionElement(boundary_graph_ptr_t& graph, const boost::shared_ptr<elements_graph_t>& group,
                                  int mode);

  // The stop function of each solve: reports the growth of the solver's
  // count through the run's progress (never a count that did not grow).
  bool OnSolverProgress(int count);
  // Installs a run's progress callable and starts its solver count afresh.
  void SetProgress(task_progress_t progress);

 private:
  struct Run;
  // The run itself; Simulate turns its failing allocations into status 7.
  bool SimulateCase(int construction, int branch, int boundaryCase, const std::vector<int>& elementModes,
                    const parameter_list_t& boundaries, const ParameterMap& parameters, ParameterMap& results,
                    parameter_list_t& descriptors, task_progress_t progress);
  boost::shared_ptr<graph_t> LockGraph() const { return validatorGraph.lock(); }
  // Progress with the run's callable; an empty one reports nothing and
  // never stops.
  bool Report(int first, int second, const std::wstring& text);
  bool PrepareRun(Run& run);
  // Steps 9 to 13: false when Simulate ends there, without outputs.
  bool RunSteps(Run& run, const ParameterMap& parameters);
  void FindSides(Run& run);
  void AddMadeZoneCondition(Run& run);
  bool MeshFirstStep(Run& run);
  bool RefinementSteps(Run& run);
  // The passes on the run's last mesh (the whole section, or one separate
  // part of the drawing).
  bool Passes(Run& run);
  // Each separate part of the first mesh through its own passes, joined
  // into one mesh and field (separate_parts.h).
  bool SeparateParts(Run& run);
  bool EndsEarly(Run& run, int pass, PassHistory& history);
  // The progress line of a pass: solving or refining, with the part where
  // the drawing has several.
  std::wstring PassStage(const Run& run, bool solving, int pass, std::size_t triangles) const;
  // A stop asked meanwhile ends the run as stopped; `stage` (when given)
  // becomes the progress line's text.
  bool StopRequested(Run& run, const std::wstring& stage = {});
  bool DynamicStep(Run& run);
  // One solve on the run's last mesh; false (with the outcome set) when the
  // solver failed, stopped or was cancelled.
  bool Solve(Run& run, int step, const simulation_result_ptr_t& previous, double maxTriangleError, double flowError,
             int target);
  // Status 1 when areas or cavities of the run's graph and mesh conduct
  // nothing.
  bool CheckConductivities(Run& run, const SimulationData<boundary_graph_t>& mesh);
  // The solver's two boundary questions on `graph`, answered by this
  // simulator while it lives.
  void MakeBoundaryQuestions(const boundary_graph_ptr_t& graph, boost::function<bool(int)>& used,
                             boost::function<bool(int, int)>& connected);


  boost::weak_ptr<graph_t> validatorGraph;
  image_library_ptr_t imageLibrary;
  ci::TaskOutcome outcome;
  task_progress_t progress;
  int lastSolverCount = -1;
  // Units of progress reported done since the run started.
  long long reportedUnits = 0;
  // The mesh the run's latest solve started on (0 before the first).
  std::size_t meshTriangles = 0, meshNodes = 0;
  std::vector<ClimaticCountry> climaticData;
  boundary_adjacency_t adjacency;
  std::set<int> usedBoundaries;
  boost::shared_ptr<step_simulator_t> linearSimulator;
  boost::shared_ptr<step_simulator_t> quadraticSimulator;
  boundary_graph_ptr_t lastGraph;
  simulation_analysis_ptr_t lastAnalysis;
  simulation_data_ptr_t lastData;
  simulation_result_ptr_t lastResult;
  solver_ptr_t lastSolver;
  SimulationRunReport runReport;
  // The step in time above its tolerance whose error was the largest part
  // of it, since the last steady run (none: ratio 0).
  TimeStepShortfall worstStep;
};

extern template class ValidatorGraphSimulator<double>;

}  // namespace ci::heat_conduction_2d
