#include "engine/heat_conduction_2d/validator_graph_simulator.h"

#include <system_error>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <climits>
#include <cwchar>
#include <optional>
#include <stdexcept>
#include <utility>

#include <boost/pointer_cast.hpp>

#include "engine/core/heap_reuse.h"
#include "engine/core/program_log.h"
#include "engine/core/stop_request.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/boundary/zone_edges.h"
#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/drawing_tolerance.h"
#include "engine/geometry/graph_of.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/conductivity_checks.h"
#include "engine/heat_conduction_2d/result_sampling.h"
#include "engine/heat_conduction_2d/section_element_application.h"
#include "engine/heat_conduction_2d/section_sides.h"
#include "engine/heat_conduction_2d/section_zone_sides.h"
#include "engine/heat_conduction_2d/advanced_results_descriptors.h"
#include "engine/heat_conduction_2d/simulation_outcome.h"
#include "engine/heat_conduction_2d/simulation_outputs.h"
#include "engine/heat_conduction_2d/step_simulator/corner_grading.h"
#include "engine/heat_conduction_2d/step_simulator/field_transfer.h"
#include "engine/heat_conduction_2d/step_simulator/first_mesh_size.h"
#include "engine/heat_conduction_2d/step_simulator/mesh_parts.h"
#include "engine/heat_conduction_2d/step_simulator/pass_budget.h"
#include "engine/heat_conduction_2d/step_simulator/separate_parts.h"
#include "engine/heat_conduction_2d/step_simulator/step_simulator.h"
#include "engine/heat_conduction_2d/step_simulator/thermal_wave_run.h"
#include "engine/heat_conduction_2d/stored_values.h"
#include "engine/heat_conduction_2d/validator_graph.h"

namespace ci::heat_conduction_2d {

namespace {

using PMV = ci::ParameterMapAlgorithmValidator;
using data_t = SimulationData<boundary_graph_t>;
using result_t = SimulationResult<double>;
using analysis_t = SimulationAnalysis<boundary_graph_t>;

using clock_t_ = std::chrono::steady_clock;
double seconds_since(clock_t_::time_point start) {
  return std::chrono::duration<double>(clock_t_::now() - start).count();
}

std::string text_of(const char* untranslated) { return ci::wide_to_utf8(ci::translate(untranslated)); }

// Why the sections the run would mesh lie too far apart for each to be
// meshed as alone (a file drawn or merged so); empty when they do not.
std::string spread_refusal(const boundary_graph_t& boundary) {
  // By its areas' outlines (the arches a file's graph holds need not
  // share node records: their ends weld), but for the adiabatic ones,
  // which are not meshed: the generated strips reach a tenth of the way to
  // the next section.
  std::vector<ci::math::vec2<double>> points;
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  for (const auto* c : boundary.cycles) {
    if (!c || c->path.empty() || c->type == kMaterialAdiabatic) continue;
    for (const auto* arch : c->path) {
      if (!arch) continue;
      points.push_back(arch->v1);
      points.push_back(arch->v2);
      lines.emplace_back(points.size() - 2, points.size() - 1);
    }
  }
  const ci::geometry::DrawingSpread spread = ci::geometry::drawing_spread(points, lines);
  return spread.TooWide() ? ci::geometry::drawing_spread_text(spread, false) : std::string();
}

// The stage a run is at, for the progress line: the translated text with
// its "{pass}", "{passes}", "{triangles}", "{part}" and "{parts}" filled in.
std::wstring stage_text(const char* text, int pass, int passes, std::size_t triangles, std::size_t part = 0,
                        std::size_t parts = 0) {
  std::wstring out = ci::translate(text);
  const std::pair<const wchar_t*, std::wstring> fields[] = {
      {L"{pass}", std::to_wstring(pass)},           {L"{passes}", std::to_wstring(passes)},
      {L"{triangles}", std::to_wstring(triangles)}, {L"{part}", std::to_wstring(part)},
      {L"{parts}", std::to_wstring(parts)}};
  for (const auto& [key, value] : fields)
    for (std::size_t at = out.find(key); at != std::wstring::npos; at = out.find(key, at + value.size()))
      out.replace(at, std::wcslen(key), value);
  return out;
}

using ci::geometry::graph_of;

ParameterMap own_parameters(const ci::AlgorithmValidatorPtr& v) {
  auto holder = boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(v);
  const auto graph = holder ? holder->GetGraph() : boost::shared_ptr<ci::geometry::Graph2DBase>();
  return graph && graph->parameterMap ? *graph->parameterMap : ParameterMap();
}

boost::shared_ptr<PMV> case_setting(const ci::AlgorithmValidatorPtr& dictionary, const char* name) {
  auto d = boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(dictionary);
  return d ? boost::dynamic_pointer_cast<PMV>(d->Get("algorithm_parameters", name).lock()) : boost::shared_ptr<PMV>();
}

// The direction and axes of the separate section each area lies in, by
// area index, where its faces give one: none (hint -1) in a drawing of one
// section, where the run's serve every area, or for an area of no
// section's box.
std::vector<ci::geometry::HeatFlowDirection> area_flows(const boundary_graph_t& graph,
                                                        const ci::geometry::SectionFlows& sections) {
  std::vector<ci::geometry::HeatFlowDirection> flows;
  if (sections.sections.size() < 2) return flows;
  flows.resize(graph.cycles.size());
  const ci::geometry::SectionLocator locate(sections, ci::geometry::kSectionJoinDistance);
  for (std::size_t i = 0; i < graph.cycles.size(); ++i) {
    const auto* cycle = graph.cycles[i];
    if (!cycle || cycle->path.empty() || !cycle->path.front()) continue;
    const int k = locate.At(cycle->path.front()->v1);
    if (k >= 0 && sections.sections[static_cast<std::size_t>(k)].direction.found)
      flows[i] = sections.sections[static_cast<std::size_t>(k)].direction;
  }
  return flows;
}

}  // namespace

// The state of one Simulate call; only its final objects outlive it.
template <typename T>
struct ValidatorGraphSimulator<T>::Run {
  int construction = 0, branch = 0, boundaryCase = 0;
  const std::vector<int>* modes = nullptr;
  const parameter_list_t* boundaries = nullptr;
  // The conditions with the zone's the run makes itself, where it needs one.
  parameter_list_t ownBoundaries;
  const ParameterMap* parameters = nullptr;

  boost::shared_ptr<graph_t> graph;
  ci::AlgorithmValidatorPtr dictionary;
  ci::AlgorithmValidatorPtr output;
  RunSettings settings;
  step_simulator_t* simulator = nullptr;
  boundary_graph_ptr_t boundaryGraph;
  solver_ptr_t solver;

  std::vector<simulation_data_ptr_t> data;
  std::vector<simulation_result_ptr_t> results;
  std::vector<simulation_analysis_ptr_t> analyses;
  std::vector<double> areas;  // the last solve's triangle areas for the next mesh
  double time = 0.0;
  double timeStep = 0.0;
  double storedTimeStep = 0.0;
  int subSteps = 1;
  int multiplier = 1;
  bool failed = false;
  SectionSides sides;
  // The separate sections of the case, each with its own axes and
  // direction, and that of each area of the boundary graph (by index; no
  // direction, hint -1, where the run's serves).
  ci::geometry::SectionFlows sections;
  std::vector<ci::geometry::HeatFlowDirection> areaFlows;
  // The separate parts of the first mesh (mesh_parts.h): a steady run of
  // several takes them one at a time (separate_parts.h). The part running
  // and the size of those joined before it, for the progress line and the
  // sentence of a run out of memory.
  MeshParts parts;
  std::size_t part = 0;
  std::size_t joinedTriangles = 0, joinedNodes = 0;
};

template <typename T>
ValidatorGraphSimulator<T>::ValidatorGraphSimulator(std::vector<ClimaticCountry> climatic)
    : climaticData(std::move(climatic)),
      linearSimulator(new LinearStepSimulator<boundary_graph_t>()),
      quadraticSimulator(new QuadraticStepSimulator<boundary_graph_t>()) {}

template <typename T>
ValidatorGraphSimulator<T>::~ValidatorGraphSimulator() = default;

template <typename T>
bool ValidatorGraphSimulator<T>::query_interface(const interface_id_t& id, void* result) {
  if (id != i_simulator_t::iid) return false;
  *static_cast<boost::shared_ptr<i_simulator_t>*>(result) =
      boost::shared_ptr<i_simulator_t>(this->shared_from_this());
  return true;
}

template <typename T>
void ValidatorGraphSimulator<T>::RecordStop() {
  outcome.Clear();
  outcome.Fail(kSimulationStopped);
}

// ---- case structure ----------------------------------------------------------------

template <typename T>
void ValidatorGraphSimulator<T>::GetConstructionParameters(parameter_list_t& out) {
  out.clear();
  const auto graph = LockGraph();
  if (!graph) return;
  for (int a = 0; a < graph->CountConstructions(); ++a)
    out.push_back(own_parameters(graph->GetConstructionLinesValidator(a)));
}

template <typename T>
void ValidatorGraphSimulator<T>::GetElementsGroupParameters(int construction, parameter_list_t& out) {
  out.clear();
  const auto graph = LockGraph();
  if (!graph) return;
  for (int n = 0; n < graph->CountElementsGroups(construction); ++n)
    out.push_back(own_parameters(graph->GetElementsGroup(construction, n)));
}

template <typename T>
void ValidatorGraphSimulator<T>::GetBranchParameters(int construction, parameter_list_t& out) {
  out.clear();
  const auto graph = LockGraph();
  if (!graph) return;
  for (int b = 0; b < graph->CountConstructionBranches(construction); ++b)
    out.push_back(own_parameters(graph->GetBranchHead(construction, b)));
}

template <typename T>
void ValidatorGraphSimulator<T>::GetBranchOutputParameters(int construction, int branch, parameter_list_t& out) {
  out.clear();
  const auto graph = LockGraph();
  if (!graph) return;
  for (int c = 0; c < graph->CountBranchOutputs(construction, branch); ++c)
    out.push_back(own_parameters(graph->GetBranchOutputHead(construction, branch, c)));
}

template <typename T>
void ValidatorGraphSimulator<T>::GetBoundaries(int construction, int branch, int boundaryCase,
                                               parameter_list_t& out) {
  out.clear();
  const auto graph = LockGraph();
  auto d = graph ? boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(
                       graph->GetDictionaryValidator(construction, branch, boundaryCase))
                 : boost::shared_ptr<ci::DictionaryAlgorithmValidator>();
  if (!d) return;
  const ci::DictionaryAlgorithmValidator::Group group = d->GetGroup("boundaries");
  out.assign(group.size(), ParameterMap());
  std::vector<bool> taken(group.size(), false);
  for (const auto& [name, weak] : group) {
    auto member = boost::dynamic_pointer_cast<PMV>(weak.lock());
    if (!member) continue;
    int id = -1;
    if (!get_parameter_int("id", member->GetParameterMap(), id)) continue;
    // Such ids do not arise from the graph's own editing; a damaged file must
    // not write out of range or replace another condition.
    if (id < 0 || static_cast<std::size_t>(id) >= out.size() || taken[id]) continue;
    taken[id] = true;
    out[id] = member->GetParameterMap();
  }
}

template <typename T>
void ValidatorGraphSimulator<T>::GetSimulationParameters(int construction, int branch, int boundaryCase,
                                                         ParameterMap& out) {
  const auto graph = LockGraph();
  const auto v = graph ? case_setting(graph->GetDictionaryValidator(construction, branch, boundaryCase), "simulation")
                       : boost::shared_ptr<PMV>();
  if (!v || &out == &v->GetParameterMap()) return;
  out = v->GetParameterMap();
}

template <typename T>
void ValidatorGraphSimulator<T>::GetBoundaryTiming(int construction, int branch, int boundaryCase,
                                                   ParameterMap& out) {
  const auto graph = LockGraph();
  const auto v = graph ? case_setting(graph->GetDictionaryValidator(construction, branch, boundaryCase),
                                      "boundary_timing")
                       : boost::shared_ptr<PMV>();
  if (!v || &out == &v->GetParameterMap()) return;
  out = v->GetParameterMap();
}

// ---- sampling ----------------------------------------------------------------------

template <typename T>
double ValidatorGraphSimulator<T>::TemperatureAt(double x, double y) {
  if (!lastGraph || !lastData || !lastResult) return DBL_MAX;
  bool found = false;
  const double t = sample_temperature_at(ci::math::vec2<double>(x, y), lastData, lastResult, lastGraph, &found);
  return found ? t : DBL_MAX;
}

template <typename T>
double ValidatorGraphSimulator<T>::FluxAt(double x, double y) {
  if (!lastGraph || !lastData || !lastResult) return DBL_MAX;
  bool found = false;
  const double q = sample_flux_at(ci::math::vec2<double>(x, y), lastData, lastResult, lastGraph, &found);
  return found ? q : DBL_MAX;
}

// ---- boundary questions and progress ----------------------------------------------------

template <typename T>
void ValidatorGraphSimulator<T>::ResolveSettings(const ParameterMap& parameters,
                                                 const ci::AlgorithmValidatorPtr& dictionary,
                                                 const ci::AlgorithmValidatorPtr& output, RunSettings& settings) {
  resolve_run_settings(parameters, dictionary, output, settings);
}

template <typename T>
bool ValidatorGraphSimulator<T>::IsBoundaryUsed(const boundary_graph_ptr_t& graph, int i) {
  if (usedBoundaries.empty()) {
    if (graph)
      for (const auto* a : graph->arches) usedBoundaries.insert(a->boundaryID);
    usedBoundaries.insert(-1);
  }
  return usedBoundaries.count(i) > 0;
}

template <typename T>
bool ValidatorGraphSimulator<T>::AreBoundariesConnected(const boundary_graph_ptr_t& graph, int i, int j) {
  if (adjacency.empty() && graph) build_boundary_adjacency(*graph, adjacency);
  return boundaries_adjacent(adjacency, i, j);
}

template <typename T>
void ValidatorGraphSimulator<T>::MakeBoundaryQuestions(const boundary_graph_ptr_t& graph,
                                                       boost::function<bool(int)>& used,
                                                       boost::function<bool(int, int)>& connected) {
  // The solver outlives a run in result maps: its questions hold the
  // simulator weakly and answer from the graph alone once it is gone.
  boost::weak_ptr<ValidatorGraphSimulator> self = this->weak_from_this();
  used = [self, graph](int i) {
    if (auto s = self.lock()) return s->IsBoundaryUsed(graph, i);
    if (i == -1) return true;
    if (graph)
      for (const auto* a : graph->arches)
        if (a->boundaryID == i) return true;
    return false;
  };
  connected = [self, graph](int i, int j) {
    if (auto s = self.lock()) return s->AreBoundariesConnected(graph, i, j);
    boundary_adjacency_t table;
    if (graph) build_boundary_adjacency(*graph, table);
    return boundaries_adjacent(table, i, j);
  };
  if (!self.lock()) {
    // Not owned by a shared pointer (a simulator on the stack): ask it directly.
    used = [this, graph](int i) { return IsBoundaryUsed(graph, i); };
    connected = [this, graph](int i, int j) { return AreBoundariesConnected(graph, i, j); };
  }
}

template <typename T>
void ValidatorGraphSimulator<T>::RelinkBoundarySolver(BoundarySolver& solver, const boundary_graph_ptr_t& graph,
                                                      const ParameterMap* sides) {
  solver.climatic_data = climaticData;
  MakeBoundaryQuestions(graph, solver.used, solver.connected);
  solver.Precompute();
  if (sides) check_mould_on_label_interior(sides_from_parameter_map(*sides), solver);
}

template <typename T>
void ValidatorGraphSimulator<T>::SetValidatorGraph(const boost::shared_ptr<graph_t>& graph) {
  validatorGraph = graph;
  if (!graph) return;
  boost::weak_ptr<ValidatorGraphSimulator> self = this->weak_from_this();
  graph->SetSidesSource([self, raw = self.lock() ? nullptr : this](int a, int b, int c, const std::set<int>& carried)
                            -> std::optional<ci::geometry::ConditionSides> {
    const auto owner = self.lock();
    ValidatorGraphSimulator* simulator = owner ? owner.get() : raw;
    if (!simulator) return std::nullopt;
    const SectionSides sides = simulator->CaseSides(a, b, c, carried);
    ci::geometry::ConditionSides found;
    // No two sides: no faces tell the direction, the setting does.
    if (sides.kind == SidesKind::kTwo) {
      found.interior = sides.interior;
      found.exterior = sides.exterior;
    }
    found.interiorZoneFaces = sides.interiorZoneFaces;
    found.exteriorZoneFaces = sides.exteriorZoneFaces;
    found.interiorZoneDrawn = sides.interiorZoneDrawn;
    found.interiorZoneId = sides.interiorZoneId;
    found.exteriorZoneId = sides.exteriorZoneId;
    found.zoneFacesGiven = sides.zoneFacesGiven;
    return found;
  });
}

template <typename T>
SectionSides ValidatorGraphSimulator<T>::CaseSides(int a, int b, int c, const std::set<int>& carried) {
  const auto graph = LockGraph();
  const ci::AlgorithmValidatorPtr dictionary = graph ? graph->GetDictionaryValidator(a, b, c) : nullptr;
  ParameterMap maps[3];
  const char* names[3] = {"boundary_coupling", "boundary_grouping", "boundary_timing"};
  for (int k = 0; k < 3; ++k) {
    const auto v = case_setting(dictionary, names[k]);
    if (!v) return SectionSides();
    maps[k] = v->GetParameterMap();
  }
  parameter_list_t boundaries;
  GetBoundaries(a, b, c, boundaries);
  BoundarySolver::used_predicate_t used = [&carried](int i) { return i == -1 || carried.count(i) > 0; };
  BoundarySolver::connected_predicate_t connected = [&carried](int i, int j) {
    return carried.count(i) > 0 && carried.count(j) > 0;
  };
  try {
    // The variant of a steady run, whose sides these are.
    BoundarySolver solver(boundaries, maps[0], maps[1], maps[2], climaticData, connected, used, RunSettings().variant,
                          std::wstring(), frame_analysis_mode.load());
    solver.StoreBoundariesAtSimulationTime(false);
    const auto increased = case_setting(dictionary, "boundary_increased_resistance");
    const ParameterMap settings = increased ? increased->GetParameterMap() : ParameterMap();
    SectionSides sides = find_section_sides(side_conditions(carried, solver), side_roles(solver, settings));
    if (increased) find_zone_faces(sides, carried, solver, settings);
    return sides;
  } catch (const std::runtime_error&) {
    // The run says why when it resolves them itself.
    return SectionSides();
  }
}

template <typename T>
bool ValidatorGraphSimulator<T>::CreateBoundarySolver(const ci::AlgorithmValidatorPtr& dictionary,
                                                      const boundary_graph_ptr_t& graph,
                                                      const parameter_list_t& boundaries, const std::string& variant,
                                                      solver_ptr_t& out) {
  ParameterMap maps[3];
  const char* names[3] = {"boundary_coupling", "boundary_grouping", "boundary_timing"};
  for (int k = 0; k < 3; ++k) {
    const auto v = case_setting(dictionary, names[k]);
    if (!v)
      return outcome.Fail(kSimulationBoundaryError,
                          text_of("The simulation case misses its boundary settings:") + " " + names[k]);
    maps[k] = v->GetParameterMap();
  }
  BoundarySolver::used_predicate_t used;
  BoundarySolver::connected_predicate_t connected;
  MakeBoundaryQuestions(graph, used, connected);
  try {
    out.reset(new BoundarySolver(boundaries, maps[0], maps[1], maps[2], climaticData, connected, used, variant,
                                 std::wstring(), frame_analysis_mode.load()));
  } catch (const std::runtime_error& e) {
    return outcome.Fail(kSimulationBoundaryError, e.what());
  }
  return true;
}

template <typename T>
void ValidatorGraphSimulator<T>::ApplySectionElement(boundary_graph_ptr_t& graph,
                                                     const boost::shared_ptr<elements_graph_t>& group, int mode) {
  apply_section_element(graph, group, mode);
}

template <typename T>
void ValidatorGraphSimulator<T>::SetProgress(task_progress_t p) {
  progress = std::move(p);
  lastSolverCount = -1;
  reportedUnits = 0;
}

template <typename T>
bool ValidatorGraphSimulator<T>::Report(int first, int second, const std::wstring& text) {
  if (first == -1 && second > 0) reportedUnits += second;
  return progress.empty() || progress(first, second, text);
}

template <typename T>
bool ValidatorGraphSimulator<T>::OnSolverProgress(int count) {
  // The figure may hold still for many iterations late in a large solve; a
  // stop asked meanwhile is still seen at the next one.
  if (count <= lastSolverCount) return Report(-1, 0, std::wstring());
  const int done = count - lastSolverCount;
  lastSolverCount = count;
  return Report(-1, done, std::wstring());
}

// ---- the run ------------------------------------------------------------------------

template <typename T>
bool ValidatorGraphSimulator<T>::Simulate(int construction, int branch, int boundaryCase,
                                          const std::vector<int>& elementModes, const parameter_list_t& boundaries,
                                          const ParameterMap& parameters, ParameterMap& results,
                                          parameter_list_t& descriptors, task_progress_t progressFunction) {
  meshTriangles = meshNodes = 0;
  try {
    return SimulateCase(construction, branch, boundaryCase, elementModes, boundaries, parameters, results,
                        descriptors, std::move(progressFunction));
  } catch (const std::bad_alloc&) {
    // Everything the run held is freed by now: the outcome says how large
    // the mesh had grown, so that the user knows what to lower.
    return outcome.Fail(kSimulationOutOfMemory, out_of_memory_text(meshTriangles, meshNodes));
  } catch (const std::system_error& e) {
    // A thread that could not be started (the system's threads, or the
    // memory for one's stack, are spent): the same want of resources.
    if (e.code() != std::errc::resource_unavailable_try_again && e.code() != std::errc::not_enough_memory) throw;
    return outcome.Fail(kSimulationOutOfMemory, out_of_memory_text(meshTriangles, meshNodes));
  }
}

template <typename T>
bool ValidatorGraphSimulator<T>::SimulateCase(int construction, int branch, int boundaryCase,
                                              const std::vector<int>& elementModes,
                                              const parameter_list_t& boundaries, const ParameterMap& parameters,
                                              ParameterMap& results, parameter_list_t& descriptors,
                                              task_progress_t progressFunction) {
  outcome.Clear();
  adjacency.clear();
  usedBoundaries.clear();
  Run run;
  run.construction = construction;
  run.branch = branch;
  run.boundaryCase = boundaryCase;
  run.modes = &elementModes;
  run.boundaries = &boundaries;
  run.parameters = &parameters;
  SetProgress(std::move(progressFunction));
  runReport = SimulationRunReport();

  // The passes free and build again what the next one needs: freed pages
  // stay with the allocator for the run.
  const ci::heap_hold hold;

  bool goOn = false;
  try {
    goOn = RunSteps(run, parameters);
  } catch (const ci::WorkStopped&) {
    // Seen inside a long phase (a mesh, an assembly, a fit): the run ends
    // at once, as one stopped between its phases (its objects go out
    // emptied, once it has any). The step simulator may keep elements of
    // the mesh it left half done, so nothing goes on in time from this run
    // or the one before.
    run.failed = true;
    if (run.simulator) run.simulator->Reset();
    lastData.reset();
    lastResult.reset();
    lastAnalysis.reset();
    outcome.Fail(kSimulationStopped);
    goOn = !run.data.empty() && !run.results.empty() && run.boundaryGraph;
  }
  if (!goOn) return false;

  if (!run.failed) Report(-1, 0, ci::translate("Writing the results"));
  auto phase = clock_t_::now();
  const ci::StopTraceStage outputs_stage("outputs");
  SimulationOutputSource out;
  out.variant = run.settings.variant;
  out.dynamic = run.settings.dynamic;
  out.failed = run.failed;
  out.element_modes = elementModes;
  for (int n = 0; n < run.graph->CountElementsGroups(construction); ++n)
    out.element_groups.push_back(graph_of<elements_graph_t>(run.graph->GetElementsGroup(construction, n)));
  out.boundary_graph = run.boundaryGraph;
  out.dictionary = boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(run.dictionary);
  out.solver = run.solver;
  out.images = imageLibrary;
  out.cavity_flow_direction = run.settings.cavity_flow_direction;
  out.quality = run.settings.quality;
  out.data = run.data.back();
  out.result = run.results.back();
  out.analysis = run.analyses.empty() ? simulation_analysis_ptr_t(new analysis_t()) : run.analyses.back();
  out.time_step = run.storedTimeStep;
  out.boundary_used = [this, graph = run.boundaryGraph](int i) { return IsBoundaryUsed(graph, i); };
  out.sides = sides_parameter_map(run.sides);
  // A stopped run's outputs (its mesh, no figures) are written to their
  // end: the stop would be seen again inside.
  std::atomic<bool> neverStopped{false};
  std::optional<ci::StopScope> afterStop;
  if (run.failed) afterStop.emplace(neverStopped);
  bool written = false;
  try {
    written = write_simulation_outputs(out, results, descriptors);
    // A stop asked after the writing's last look is still honoured: the
    // results are not handed over yet.
    if (written) ci::stop_point();
  } catch (const ci::WorkStopped&) {
    // Stopped while the figures were worked out: none of them is kept, and
    // nothing goes on in time from this run's half-kept state.
    results.clear();
    if (run.simulator) run.simulator->Reset();
    lastData.reset();
    lastResult.reset();
    lastAnalysis.reset();
    return outcome.Fail(kSimulationStopped);
  }
  if (!written) {
    if (outcome.GetMessage().empty())
      outcome.Fail(kSimulationOk, text_of("The section elements of a group could not be evaluated."));
    return false;
  }
  if (!outcome.GetWarning().empty()) {
    results[run.settings.dynamic ? "time_step_warning" : "passes_warning"] = outcome.GetWarning();
    if (!run.settings.dynamic) add_passes_warning_descriptor(descriptors, ci::utf8_to_wide(outcome.GetWarning()));
    ci::log_line(outcome.GetWarning());
  }
  // A zone the settings ask for and the run did not make changes the
  // figures: said beside them (the window and scripts say it too).
  if (!run.sides.zoneNote.empty()) {
    results["zone_note"] = run.sides.zoneNote;
    add_zone_note_descriptor(descriptors, run.sides.zoneNote);
    ci::log_line(ci::wide_to_utf8(run.sides.zoneNote));
  }
  lastGraph = run.boundaryGraph;
  lastAnalysis = out.analysis;
  lastData = out.data;
  lastResult = out.result;
  lastSolver = run.solver;
  runReport.outputs_seconds = seconds_since(phase);
  return !run.failed;
}

// The zones' conditions the run makes itself (the list holds none of the
// faces' air at a larger surface resistance): the stage gave the zones'
// edges the ids after the list's last, the interior's first, and the run's
// list gets those conditions there. The interior's comes along, on no
// edge, where only the exterior's is carried after it: the ids have no gap.
template <typename T>
void ValidatorGraphSimulator<T>::AddMadeZoneCondition(Run& run) {
  const auto stage = boost::dynamic_pointer_cast<ci::geometry::BoundaryIncreasedResistanceValidator>(
      run.graph->GetIncreasedResistanceValidator(run.construction, run.branch, run.boundaryCase));
  if (!stage || !stage->AppliedSides()) return;
  const ci::geometry::ConditionSides& sides = *stage->AppliedSides();
  const parameter_list_t& list = *run.boundaries;
  const int size = static_cast<int>(list.size());
  const auto carried = [&run](int id) {
    return std::any_of(run.boundaryGraph->arches.begin(), run.boundaryGraph->arches.end(),
                       [id](const auto* a) { return a->boundaryID == id; });
  };
  // The faces' condition of a zone the run made, -1 for none.
  const auto made_on = [size](const std::vector<int>& faces, int zone, int first) {
    const int f = faces.empty() ? -1 : faces.front();
    return zone >= first && zone <= size + 1 && f >= 0 && f < size ? f : -1;
  };
  const int inner = made_on(sides.interiorZoneFaces, sides.interiorZoneId, size);
  const int outer = made_on(sides.exteriorZoneFaces, sides.exteriorZoneId, size);
  const bool innerCarried = inner >= 0 && carried(sides.interiorZoneId);
  const bool outerCarried = outer >= 0 && carried(sides.exteriorZoneId);
  if (!innerCarried && !outerCarried) return;
  run.ownBoundaries = list;
  if (inner >= 0 && sides.interiorZoneId == size && (innerCarried || sides.exteriorZoneId == size + 1))
    run.ownBoundaries.push_back(made_zone_condition(list[static_cast<std::size_t>(inner)], size));
  if (outerCarried && sides.exteriorZoneId == static_cast<int>(run.ownBoundaries.size()))
    run.ownBoundaries.push_back(made_zone_condition(list[static_cast<std::size_t>(outer)], sides.exteriorZoneId, true));
  run.boundaries = &run.ownBoundaries;
}

// Steps 9 to 13 of a run: false when Simulate ends there, without
// outputs.
template <typename T>
bool ValidatorGraphSimulator<T>::RunSteps(Run& run, const ParameterMap& parameters) {
  auto phase = clock_t_::now();
  const ci::StopTraceStage prepare_stage("prepare");
  if (!PrepareRun(run)) return false;
  runReport.prepare_seconds = seconds_since(phase);
  if (StopRequested(run)) return false;
  phase = clock_t_::now();
  const ci::StopTraceStage first_mesh_stage("first mesh");
  if (!run.settings.dynamic && !MeshFirstStep(run)) return false;
  runReport.first_mesh_seconds = seconds_since(phase);
  if (StopRequested(run)) return false;
  if (run.settings.dynamic) {
    run.data.push_back(lastData);
    run.results.push_back(lastResult);
    lastData->SetBoundarySolver(run.solver);
  }

  if (has_parameter("time", parameters)) run.solver->SetSimulationTime(parameter_value<double>("time", parameters));
  run.time = parameter_value<double>("time", parameters);
  run.solver->StoreBoundariesAtSimulationTime(run.settings.dynamic);
  // A step in time goes on from a field that already differs; a steady run
  // needs its edges to drive heat, or every figure of it is 0/0.
  const ci::StopTraceStage sides_stage("sides");
  FindSides(run);
  // Edges of a condition no run can solve are said before anything else:
  // the sides the others give would advise the wrong thing.
  if (!run.sides.unknownType.empty()) {
    run.failed = true;
    return outcome.Fail(kSimulationBoundaryError, unknown_type_text(run.sides));
  }
  // A zone of the room's resistance made on the cold face (or the
  // outside's on the warm one) would give a figure of another section.
  {
    // Only zones the stage made: a user may well draw a condition on a face
    // of the other side. The zones are chosen by the sides' own values, so
    // this holds unless the stage's graph is not of these sides.
    ZoneConditions zones;
    if (!run.sides.interiorZoneFaces.empty() && run.sides.interiorZoneId >= 0)
      zones.zones.emplace_back(run.sides.interiorZoneFaces.front(), run.sides.interiorZoneId);
    if (!run.sides.exteriorZoneFaces.empty() && run.sides.exteriorZoneId >= 0)
      zones.zones.emplace_back(run.sides.exteriorZoneFaces.front(), run.sides.exteriorZoneId);
    std::set<int> drawn;
    if (const auto stage = run.graph->GetBranchOutputHead(run.construction, run.branch, run.boundaryCase))
      if (const auto graph = graph_of<boundary_graph_t>(stage))
        for (const auto* a : graph->arches)
          if (a->boundaryID >= 0) drawn.insert(a->boundaryID);
    zones.zones.erase(std::remove_if(zones.zones.begin(), zones.zones.end(),
                                     [&](const auto& z) { return drawn.count(z.second) > 0; }),
                      zones.zones.end());
    const std::string zone = zone_side_text(run.sides, zones);
    if (!zone.empty()) {
      run.failed = true;
      return outcome.Fail(kSimulationBoundaryError, zone);
    }
  }
  if (!run.settings.dynamic && !run.sides.DrivesHeat()) {
    run.failed = true;
    std::wstring month;
    const int m = parameter_value<int>("simulation_month", run.solver->results);
    if (m >= 0 && static_cast<std::size_t>(m) < run.solver->month_names.size()) month = run.solver->month_names[m];
    return outcome.Fail(kSimulationNoHeatFlow, no_heat_flow_text(run.sides, month));
  }
  // Sides that no material joins: every figure would be 0, none the
  // section's.
  if (!run.settings.dynamic && run.sides.kind == SidesKind::kTwo && !run.data.empty() && run.data.back()) {
    std::vector<int> in = run.sides.interior, out = run.sides.exterior;
    if (run.sides.interiorZoneId >= 0) in.push_back(run.sides.interiorZoneId);
    if (run.sides.exteriorZoneId >= 0) out.push_back(run.sides.exteriorZoneId);
    if (!mesh_joins_conditions(*run.data.back(), in, out)) {
      run.failed = true;
      return outcome.Fail(kSimulationNoHeatFlow, no_joining_material_text(run.sides));
    }
  }
  get_parameter("dynamic_time_step", parameters, run.timeStep);
  get_parameter_int("dynamic_sub_steps", parameters, run.subSteps);
  get_parameter_int("progress_bar_multiplier", parameters, run.multiplier);
  run.storedTimeStep = run.timeStep;
  const std::wstring caption = ci::translate("Performing simulation...");
  if (run.multiplier != 0) Report(125 * run.multiplier, 0, caption);

  if (run.settings.dynamic) {
    DynamicStep(run);
  } else {
    // A drawing of separate parts runs the steps of each.
    const int parts = std::max<int>(1, static_cast<int>(run.parts.triangles.size()));
    if (run.multiplier != 0) Report(125 * run.multiplier * run.settings.steps * parts, 0, caption);
    if (!run.failed) RefinementSteps(run);
  }

  return true;
}

// The interior and exterior sides from the conditions the run's edges
// carry, at the run's time.
template <typename T>
void ValidatorGraphSimulator<T>::FindSides(Run& run) {
  IsBoundaryUsed(run.boundaryGraph, -1);
  const auto increased = case_setting(run.dictionary, "boundary_increased_resistance");
  const ParameterMap settings = increased ? increased->GetParameterMap() : ParameterMap();
  run.sides = find_section_sides(side_conditions(usedBoundaries, *run.solver), side_roles(*run.solver, settings));
  // The Sides row names the zones the stage made, not those a condition
  // drawn by the user or a setting only names.
  std::set<int> zonesMade;
  const auto stage = boost::dynamic_pointer_cast<ci::geometry::BoundaryIncreasedResistanceValidator>(
      run.graph->GetIncreasedResistanceValidator(run.construction, run.branch, run.boundaryCase));
  if (stage) zonesMade = ci::geometry::zone_ids_made(*stage);
  if (increased) find_zone_faces(run.sides, usedBoundaries, *run.solver, settings, stage ? &zonesMade : nullptr);
  // Whether a couple was stored or not, the exterior the results name is
  // not checked for mould.
  check_mould_on_label_interior(run.sides, *run.solver);
}

// Steps 1 to 8: the case, its settings, the step simulator, the boundary
// solver and, for a steady run, the section elements on the run's graph.
template <typename T>
bool ValidatorGraphSimulator<T>::PrepareRun(Run& run) {
  run.graph = LockGraph();
  if (!run.graph) return outcome.Fail(kSimulationOk, text_of("The project has no validator graph."));
  run.dictionary = run.graph->GetDictionaryValidator(run.construction, run.branch, run.boundaryCase);
  run.output = run.graph->GetBranchOutput(run.construction, run.branch, run.boundaryCase);
  if (!boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(run.dictionary))
    return outcome.Fail(kSimulationOk, text_of("The project has no such simulation case."));
  ResolveSettings(*run.parameters, run.dictionary, run.output, run.settings);
  // The cavities' heat-flow direction before the first solve, and the axes
  // they are measured along, are the section's, as the increased
  // resistances follow them.
  const ci::geometry::HeatFlowDirection direction =
      run.graph->FindHeatFlowDirection(run.construction, run.branch, run.boundaryCase);
  if (direction.hint >= 0) {
    run.settings.flow_direction = direction.Vector();
    run.settings.axes = direction.axes;
  }
  run.sections = run.graph->FindSectionFlows(run.construction, run.branch, run.boundaryCase);
  const RunSettings& s = run.settings;

  if (s.element_order == "linear")
    run.simulator = linearSimulator.get();
  else if (s.element_order == "quadratic")
    run.simulator = quadraticSimulator.get();
  else
    return outcome.Fail(kSimulationOk, text_of("Unknown element order:") + " " + s.element_order);

  run.boundaryGraph = graph_of<boundary_graph_t>(
      run.graph->GetCaseGraphValidator(run.construction, run.branch, run.boundaryCase));
  if (!run.boundaryGraph) return outcome.Fail(kSimulationOk, text_of("The simulation case has no boundary graph."));
  // Lines the drawing holds and the section lost on its way in: the
  // figures would be another section's.
  if (const std::string refusal = run.graph->DrawingRefusal(run.construction); !refusal.empty())
    return outcome.Fail(kSimulationOk, refusal);
  // Drawn areas the lines no longer resolve are kept as drawn; the section
  // is not what the drawing shows.
  if (const std::string refusal = run.graph->LostAreaRefusal(run.construction, run.branch); !refusal.empty())
    return outcome.Fail(kSimulationOk, refusal);
  // A new project, or lines that close no area yet: not a fault of the
  // section, so it is told apart from the failures of one.
  if (run.boundaryGraph->cycles.empty())
    return outcome.Fail(kSimulationNothingToSimulate,
                        text_of("Nothing to simulate yet: the drawing has no closed area."));
  if (const std::string refusal = spread_refusal(*run.boundaryGraph); !refusal.empty())
    return outcome.Fail(kSimulationOk, refusal);
  // Sections a fraction of a millimetre apart were meant to touch or to
  // stand apart: run either way, the figures would be a guess.
  if (const std::string refusal = run.graph->SectionGapRefusal(run.construction); !refusal.empty())
    return outcome.Fail(kSimulationOk, refusal);
  // Areas laid over one another (by a merge or a move of an earlier
  // build, or an edit of the file) with the overlap left empty: the fill
  // made a hole or a cavity of material either drew there.
  if (const auto lines = graph_of<lines_graph_t>(run.graph->GetConstructionLinesValidator(run.construction)))
    if (const auto areas = graph_of<areas_graph_t>(run.graph->GetBranchHead(run.construction, run.branch)))
      if (const std::string refusal = drawn_overlap_refusal(*lines, *areas); !refusal.empty())
        return outcome.Fail(kSimulationOk, refusal);
  // Adiabatic areas asked for and not drawn (refused, or one not made)
  // leave cut ends open to take another condition: the figures would not
  // be the section's.
  if (const std::string refusal = run.graph->GeneratedAreasRefusal(run.construction, run.branch); !refusal.empty())
    return outcome.Fail(kSimulationOk, refusal);
  if (s.dynamic && (!lastData || !lastResult || lastData->triangles.empty()))
    return outcome.Fail(kSimulationOk, text_of("A dynamic simulation needs a previous simulation to continue."));
  // Numbers the window and the scripts would not take (a file changed
  // outside the program): the run would take them as they stand.
  if (const std::string refusal = stored_value_refusal(*run.boundaries, *run.boundaryGraph); !refusal.empty())
    return outcome.Fail(kSimulationOk, refusal);

  AddMadeZoneCondition(run);

  bool newConditions = true;
  get_parameter_bool("new_boundary_conditions", *run.parameters, newConditions);
  if (s.dynamic && !newConditions) {
    run.solver = lastSolver;
    if (!run.solver) return outcome.Fail(kSimulationOk, text_of("A dynamic simulation needs a previous simulation to continue."));
  } else if (!CreateBoundarySolver(run.dictionary, run.boundaryGraph, *run.boundaries, s.variant, run.solver)) {
    return false;
  }
  if (s.dynamic) return true;

  const int groups = run.graph->CountElementsGroups(run.construction);
  for (std::size_t n = 0; n < run.modes->size(); ++n) {
    if (static_cast<int>(n) >= groups)
      return outcome.Fail(kSimulationOk, text_of("More element modes than elements groups."));
    try {
      ApplySectionElement(run.boundaryGraph,
                          graph_of<elements_graph_t>(run.graph->GetElementsGroup(run.construction, static_cast<int>(n))),
                          (*run.modes)[n]);
    } catch (const std::runtime_error& e) {
      return outcome.Fail(kSimulationElementError, e.what());
    }
  }
  return true;
}

// Step 9 of a steady run: the first mesh (refined to its size bound),
// empty result and analysis, the cavities' conductivities before any solve
// and the conductivity checks.
template <typename T>
bool ValidatorGraphSimulator<T>::MeshFirstStep(Run& run) {
  const RunSettings& s = run.settings;
  simulation_data_ptr_t data(new data_t(*run.boundaryGraph, run.solver, s.cavity_flow_direction,
                                        s.default_heat_transfer, false));
  if (data->Failed()) return outcome.Fail(kSimulationOk, data->error_message);
  if (!bound_first_mesh(*data, run.simulator->Degree())) return outcome.Fail(kSimulationOk, data->error_message);
  simulation_result_ptr_t result(new result_t());
  simulation_analysis_ptr_t analysis(new analysis_t());
  run.areaFlows = area_flows(*run.boundaryGraph, run.sections);
  analysis->UpdateCavityConductivities(s.flow_direction, s.emissivity, *data, *run.boundaryGraph, s.axes,
                                       &run.areaFlows);
  run.data.push_back(data);
  run.results.push_back(result);
  run.analyses.push_back(analysis);
  run.parts = mesh_parts(*data);
  if (!CheckConductivities(run, *data)) run.failed = true;
  return true;
}

template <typename T>
bool ValidatorGraphSimulator<T>::CheckConductivities(Run& run, const data_t& mesh) {
  std::set<int> areas;
  find_zero_conductivity_areas(run.boundaryGraph->cycles, areas);
  find_unconducting_cavity_areas(mesh, false, areas);
  if (areas.empty()) return true;
  return outcome.Fail(kSimulationZeroConductivity, {}, std::move(areas));
}

template <typename T>
bool ValidatorGraphSimulator<T>::Solve(Run& run, int step, const simulation_result_ptr_t& previous,
                                       double maxTriangleError, double flowError, int target) {
  const std::size_t triangles = run.data.back()->triangles.size();
  if (StopRequested(run, run.settings.dynamic
                             ? stage_text("Step in time: solving, {triangles} triangles", 0, 0, triangles)
                             : PassStage(run, true, step, triangles)))
    return false;
  // With the parts joined before this one: what the run holds.
  meshTriangles = run.joinedTriangles + triangles;
  meshNodes = run.joinedNodes + run.data.back()->positions.size();
  const RunSettings& s = run.settings;
  simulation_result_ptr_t result;
  simulation_analysis_ptr_t analysis;
  run.areas.clear();
  lastSolverCount = -1;
  const bool ok = run.simulator->Run(run.data.back(), &result, previous, &analysis, &run.areas, step, run.time,
                                     &run.timeStep, run.subSteps, s.max_iterations, s.max_error, maxTriangleError,
                                     flowError, target, [this](int count) { return OnSolverProgress(count); }, false);
  if (result) run.results.push_back(result);
  if (analysis) run.analyses.push_back(analysis);
  const StepSimulatorReport& report = run.simulator->GetReport();
  SimulationRunReport::Pass pass;
  pass.triangles = report.triangles;
  pass.nodes = report.nodes;
  pass.solves = report.solves;
  pass.iterations = report.iterations;
  pass.factorisations = report.factorisations;
  pass.setup_seconds = report.setup_seconds;
  pass.solve_seconds = report.solve_seconds;
  pass.factor_seconds = report.factor_seconds;
  pass.analysis_seconds = report.analysis_seconds;
  pass.result_seconds = report.result_seconds;
  pass.estimate_seconds = report.estimate_seconds;
  runReport.passes.push_back(pass);
  if (report.cancelled) {
    // A solve stopped half way leaves a field to trust no more than a stop
    // between steps.
    run.failed = true;
    return outcome.Fail(kSimulationStopped);
  }
  if (!ok || !result || !analysis) {
    run.failed = true;
    return outcome.Fail(kSimulationOk, report.failure.empty() ? text_of("The solver failed.") : report.failure);
  }
  return true;
}

// Step 12: the passes, on the whole section, or on each separate part of
// the drawing alone.
template <typename T>
bool ValidatorGraphSimulator<T>::RefinementSteps(Run& run) {
  if (run.parts.triangles.size() > 1) return SeparateParts(run);
  if (!Passes(run)) return false;
  // Every pass ran: figures above the quality's target are told, not shown
  // as if they met it.
  if (!runReport.ended_early) outcome.Warn(passes_shortfall_text(runReport.last_estimate, run.settings.target));
  return true;
}

// Solve, then (but after the last, or once the figures are within the
// quality's target) update the cavities on a copy of the mesh, check, and
// refine it for the next step. Only the last mesh, field and analysis stay
// in the run's lists, and the mesh before it while the next is made.
template <typename T>
bool ValidatorGraphSimulator<T>::Passes(Run& run) {
  const RunSettings& s = run.settings;
  double flowError = 1.0;
  int target = 0;
  PassHistory history(run.simulator->grade_corners);
  worstStep = TimeStepShortfall();  // the steps in time that follow start a new series
  for (int i = 0; i < s.steps; ++i) {
    const simulation_data_ptr_t data = run.data.back();
    target = adaptive_pass_budget(i, mesh_parts(*data).triangles, target, run.simulator->Degree());
    // The part of the next refinement that the areas do not change runs
    // beside the solve; a stop or a failure abandons it.
    const ci::StopTraceStage pass_stage("pass: start");
    std::optional<RefinementPreparation> preparation;
    if (i + 1 < s.steps) preparation.emplace(*data);
    if (!Solve(run, i, simulation_result_ptr_t(), s.max_triangle_error, flowError, target)) return false;
    run.storedTimeStep = run.timeStep;
    const simulation_analysis_ptr_t analysis = run.analyses.back();
    flowError = analysis->FlowBalanceError();
    SimulationRunReport::Pass& pass = runReport.passes.back();
    pass.flow_error = flowError;
    const bool last = EndsEarly(run, i, history) || i + 1 == s.steps;
    if (!last) {
      auto phase = clock_t_::now();
      if (StopRequested(run, PassStage(run, false, i, 0))) return false;
      const ci::StopTraceStage cavity_stage("next mesh: copy and cavities");
      simulation_data_ptr_t next(new data_t(*data, false));
      ci::stop_point();
      analysis->UpdateCavityConductivities(s.flow_direction, s.emissivity, *next, *run.boundaryGraph, s.axes,
                                           &run.areaFlows);
      const bool conducting = CheckConductivities(run, *next);
      pass.cavity_seconds = seconds_since(phase);
      if (!conducting) {
        run.failed = true;
        return false;
      }
      phase = clock_t_::now();
      const ci::StopTraceStage mesh_stage("next mesh: refinement");
      std::vector<unsigned> sources;  // the triangle of this step's mesh under each new one
      const auto prepared = preparation->Take();
      const bool meshed = build_graded_simulation_mesh(*next, run.areas, *analysis,
                                                       CornerGradingStage{i, run.simulator->Degree()}, &sources,
                                                       prepared.get());
      pass.remesh_seconds = seconds_since(phase);
      if (!meshed) {
        run.failed = true;
        return outcome.Fail(kSimulationOk, next->error_message);
      }
      ci::stop_point();
      const ci::StopTraceStage transfer_stage("next mesh: field transfer");
      // The next step's solve starts from this step's field.
      run.simulator->steady_start =
          transfer_field(*data, *run.results.back(), *next, &run.simulator->next_midsides, &sources);
      // The passes before this one are done with: only the last is read.
      run.data.assign(1, next);
      run.results.erase(run.results.begin(), run.results.end() - 1);
      run.analyses.erase(run.analyses.begin(), run.analyses.end() - 1);
    }
    if (!Report(-1, 25, std::wstring())) {
      run.failed = true;
      return outcome.Fail(kSimulationStopped);
    }
    if (last) break;
  }
  return true;
}

// The freed memory the allocator may keep from one separate part of a
// drawing to the next: a frame's passes free about 10 MB, a small wall's
// far less, and giving back costs the system a pass over the pages.
constexpr std::size_t kFreedKeptBetweenParts = std::size_t(64) << 20;

// The parts of a drawing of separate sections, one after the other, each
// from its share of the first mesh through its own passes (the budget,
// estimate and early end of the section alone), its last mesh and field
// joined onto the parts' before it and its passes freed before the next
// starts; then the joined field's fit and analysis, read as a whole
// section's. A part that stops or fails ends the run with the first mesh,
// as a run stopped before its first solve.
template <typename T>
bool ValidatorGraphSimulator<T>::SeparateParts(Run& run) {
  const RunSettings& s = run.settings;
  const simulation_data_ptr_t whole = run.data.back();
  const simulation_result_ptr_t wholeResult = run.results.back();
  const simulation_analysis_ptr_t wholeAnalysis = run.analyses.back();
  // However the run leaves (a failure, a stop inside a phase), what it
  // shows is the first mesh until the joined one replaces it.
  struct Restore {
    Run& run;
    const simulation_data_ptr_t& data;
    const simulation_result_ptr_t& result;
    const simulation_analysis_ptr_t& analysis;
    bool joined = false;
    ~Restore() {
      if (joined) return;
      run.data.assign(1, data);
      run.results.assign(1, result);
      run.analyses.assign(1, analysis);
      run.joinedTriangles = run.joinedNodes = 0;
    }
  } restore{run, whole, wholeResult, wholeAnalysis};

  const std::size_t parts = run.parts.triangles.size();
  MeshPartSplit split(*whole, run.parts);
  JoinedParts joined(*whole);
  // Each part's last estimate, and whether its passes ended early.
  std::vector<std::pair<PassErrorEstimate, bool>> estimates;
  estimates.reserve(parts);
  for (std::size_t k = 0; k < parts; ++k) {
    run.part = k;
    const long long unitsBefore = reportedUnits;
    {
      const ci::StopTraceStage part_stage("part: taken out");
      simulation_data_ptr_t mesh(new data_t(false));
      // The segments of no part go with the first, as they went with the
      // whole.
      split.Extract(static_cast<unsigned>(k), k == 0, *mesh);
      run.data.assign(1, mesh);
      run.results.assign(1, simulation_result_ptr_t(new result_t()));
      run.analyses.clear();
    }
    runReport.ended_early = false;
    runReport.last_estimate = PassErrorEstimate();
    if (!Passes(run)) return false;
    estimates.emplace_back(runReport.last_estimate, runReport.ended_early);
    {
      const ci::StopTraceStage join_stage("part: joined");
      joined.Add(*run.data.back(), run.results.back()->temperatures, run.results.back()->errors);
      run.data.clear();
      run.results.clear();
      run.analyses.clear();
      run.joinedTriangles = joined.Triangles();
      run.joinedNodes = joined.Nodes();
      ci::heap_give_back_freed(kFreedKeptBetweenParts);
    }
    // A part that ended early leaves its passes' share of the progress
    // undone: the bar moves on by it.
    const long long due = 125LL * s.steps - (reportedUnits - unitsBefore);
    if (due > 0 && !Report(-1, static_cast<int>(std::min<long long>(due, INT_MAX)), std::wstring())) {
      run.failed = true;
      return outcome.Fail(kSimulationStopped);
    }
  }

  if (StopRequested(run, stage_text(catalog_text("Joining the fields of the {parts} separate sections"), 0, 0, 0, 0,
                                    parts)))
    return false;
  const ci::StopTraceStage join_stage("parts: joined field");
  const auto phase = clock_t_::now();
  simulation_data_ptr_t data(new data_t(false));
  std::vector<double> temperatures, errors;
  joined.Take(*data, temperatures, errors);
  ci::heap_give_back_freed();  // the parts' records, now joined
  meshTriangles = data->triangles.size();
  meshNodes = data->positions.size();
  simulation_result_ptr_t result(new result_t(run.simulator->Degree(), run.time, temperatures));
  temperatures = std::vector<double>();
  result->errors = std::move(errors);
  result->FitTriangleRange(*data, data->triangles, data->cycles);
  ci::stop_point();
  simulation_analysis_ptr_t analysis(new analysis_t(data, result));
  ci::stop_point();
  // A step in time that follows reads the conductivities at this field's
  // triangles, on this mesh.
  run.simulator->KeepTriangleTemperatures(*analysis);
  run.simulator->data = data;
  run.data.assign(1, data);
  run.results.assign(1, result);
  run.analyses.assign(1, analysis);
  restore.joined = true;
  runReport.join_seconds = seconds_since(phase);

  const auto [worst, allEnded] = joined_parts_estimate(estimates, s.target);
  runReport.ended_early = allEnded;
  runReport.last_estimate = worst;
  if (allEnded) {
    runReport.early_end_estimate = worst;
    runReport.early_end_target = s.target;
  } else {
    outcome.Warn(passes_shortfall_text(worst, s.target));
  }
  return true;
}

template <typename T>
std::wstring ValidatorGraphSimulator<T>::PassStage(const Run& run, bool solving, int pass,
                                                   std::size_t triangles) const {
  const int passes = run.settings.steps;
  const std::size_t parts = run.parts.triangles.size();
  if (parts <= 1)
    return solving ? stage_text("Pass {pass} of {passes}: solving, {triangles} triangles", pass + 1, passes, triangles)
                   : stage_text("Pass {pass} of {passes}: refining the mesh", pass + 1, passes, 0);
  return solving ? stage_text(catalog_text("Section {part} of {parts}, pass {pass} of {passes}: solving, "
                                           "{triangles} triangles"),
                              pass + 1, passes, triangles, run.part + 1, parts)
                 : stage_text(catalog_text("Section {part} of {parts}, pass {pass} of {passes}: refining the mesh"),
                              pass + 1, passes, 0, run.part + 1, parts);
}

// After pass i: whether its figures, against the pass before, are estimated
// within the quality's target, so that the steps left are not run; said in
// the run report and the program log.
template <typename T>
bool ValidatorGraphSimulator<T>::EndsEarly(Run& run, int i, PassHistory& history) {
  const RunSettings& s = run.settings;
  const StepSimulatorReport& report = run.simulator->GetReport();
  const PassErrorEstimate estimate = history.Add(
      pass_figures(run.analyses.back()->boundary_analysis, report.nodes - report.fixed_nodes,
                   unbounded_flow_boundaries(*run.data.back())),
      run.data.back().get(), &run.results.back()->temperatures);
  runReport.last_estimate = estimate;
  if (i + 1 >= s.steps || !pass_target_met(estimate, s.target)) return false;
  runReport.ended_early = true;
  runReport.early_end_estimate = estimate;
  runReport.early_end_target = s.target;
  ci::log_line(early_end_log_line(i + 1, s.steps, estimate, s.target));
  return true;
}

// Between the phases of a run (mesh, each pass, each solve): a stop asked
// meanwhile ends the run as stopped.
template <typename T>
bool ValidatorGraphSimulator<T>::StopRequested(Run& run, const std::wstring& stage) {
  if (Report(-1, 0, stage)) return false;
  run.failed = true;
  outcome.Fail(kSimulationStopped);
  return true;
}

// Step 13: one time step from the previous run's result on its mesh, which
// the first step in time refines to the thermal wave of the run's period
// ("dynamic_period", one day when absent). The step is divided into as many
// sub-steps as its error asks (transient_step_control.h), at most
// "dynamic_max_sub_steps" (4096 when absent), or taken once in
// "dynamic_sub_steps" when "dynamic_error_control" is false; the program log
// says how many it took. Steps that stay above their tolerance are told in
// the outcome's warning and the results ("time_step_warning"), the worst
// since the last steady run named.
template <typename T>
bool ValidatorGraphSimulator<T>::DynamicStep(Run& run) {
  double period = kDailyPeriod;
  get_parameter("dynamic_period", *run.parameters, period);
  meshTriangles = run.data.back()->triangles.size();  // should the refinement below run out of memory
  meshNodes = run.data.back()->positions.size();
  simulation_result_ptr_t previous = lastResult;
  std::string failure;
  if (!refine_for_thermal_wave(*run.simulator, run.data.back(), previous, period, &failure)) {
    run.failed = true;
    return outcome.Fail(kSimulationOk, failure);
  }
  run.results.back() = previous;  // the field on the run's mesh, should the step fail
  // The steps' errors are held to the largest change of a step over the
  // last period.
  run.simulator->step_control.memory = period;
  bool controlled = true;
  get_parameter_bool("dynamic_error_control", *run.parameters, controlled);
  run.simulator->step_control.controlled = controlled;
  int most = sim::fem::solver::step_control().max_sub_steps;
  get_parameter_int("dynamic_max_sub_steps", *run.parameters, most);
  run.simulator->step_control.max_sub_steps = std::max(most, 2);
  if (!Solve(run, 0, previous, 0.0, 0.0, 0)) return false;
  const StepSimulatorReport& report = run.simulator->GetReport();
  ci::log_line(time_step_log_line(report, run.timeStep));
  if (report.step_estimated && !report.step_within) {
    const TimeStepShortfall step{run.time, report.step_error, report.step_tolerance};
    if (step.Ratio() > worstStep.Ratio()) worstStep = step;
  }
  if (worstStep.Ratio() > 0.0) outcome.Warn(time_step_shortfall_text(worstStep));
  run.storedTimeStep = parameter_value<double>("dynamic_time_step", *run.parameters);
  if (!Report(-1, 25, std::wstring())) {
    run.failed = true;
    return outcome.Fail(kSimulationStopped);
  }
  return true;
}

std::string time_step_shortfall_text(const TimeStepShortfall& worst) {
  std::string text = text_of(
      "Steps in time stayed above their accuracy at the most sub-steps allowed, so their figures are less accurate "
      "than asked: the worst, ending at {time} h, has an estimated error of {error} K where {tolerance} K was "
      "allowed. Shorter time steps help.");
  auto put = [&text](const char* name, const char* format, double value) {
    char figure[32];
    std::snprintf(figure, sizeof figure, format, value);
    if (const auto at = text.find(name); at != std::string::npos) text.replace(at, std::strlen(name), figure);
  };
  put("{time}", "%.4g", worst.time / 3600.0);
  put("{error}", "%.3g", worst.error);
  put("{tolerance}", "%.3g", worst.tolerance);
  return text;
}

std::string passes_shortfall_text(const PassErrorEstimate& e, const PassTarget& t) {
  if (!t.Active() || pass_target_met(e, t)) return {};
  // A last pass that grew the mesh too little leaves the accuracy untold:
  // not taken as met.
  // The per cents are no formats: xgettext:no-c-format
  std::string text =
      e.known ? text_of("The passes ran out before the accuracy asked: the heat flows' estimated error is {flow} % "
                        "(target {flow_target} %) and the surface temperatures' {temperature} K (target "
                        "{temperature_target} K).")
              // xgettext:no-c-format
              : text_of("The passes ran out before the accuracy asked could be told: the last pass refined the mesh "
                        "too little to estimate its error (target {flow_target} % of the heat flows and "
                        "{temperature_target} K on the surface temperatures).");
  auto put = [&text](const char* name, double value) {
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.3g", value);
    if (const auto at = text.find(name); at != std::string::npos) text.replace(at, std::strlen(name), figure);
  };
  put("{flow}", 100.0 * e.flow);
  put("{flow_target}", 100.0 * t.flow);
  put("{temperature}", e.temperature);
  put("{temperature_target}", t.temperature);
  return text;
}

template class ValidatorGraphSimulator<double>;

}  // namespace ci::heat_conduction_2d
