/*
 * Turns a simulator's result map into pictures for the views and values for the pointer. The typed
 * update methods go through UpdateRendering and BuildRendering to a record in a grid of
 * simulations by steps, which PrepareRecord binds and sets up on first use. What the builds take
 * is added to a running memory total, and TrimMemory releases other records once it passes the
 * high-water mark. Isotherms are sampled through a separate evaluator, whose source has to be set
 * to the right step first. When the results are replaced, InvalidateRendering has to run so that
 * the grid matches them again.
 */
#include "app/results_view/simulation_result_manager.h"

#include <new>

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "app/editors/snapping.h"
#include "engine/heat_conduction_2d/result_sampling.h"
#include "engine/core/translate.h"
#include "engine/core/stop_request.h"

namespace ci::heat_conduction_2d {

namespace {

// Takes the prefix with one to three characters after it: "simulation_12" passes, "simulation_"
// and "simulation_1234" do not.
bool is_simulation_key(const std::string& key) {
  static const std::string prefix = "simulation_";
  return key.size() > prefix.size() && key.size() <= prefix.size() + 3 && key.compare(0, prefix.size(), prefix) == 0;
}

// The rendering managers hold std pointers; the simulation keeps the graph
// alive through its boost pointer, which the deleter holds.
std::shared_ptr<boundary_graph_t> std_graph(const boost::shared_ptr<boundary_graph_t>& g) {
  if (!g) return nullptr;
  // The deleter's body is empty because the boost owners free the graph; a delete here would free
  // it twice. Each call starts a use count of its own.
  return std::shared_ptr<boundary_graph_t>(g.get(), [keep = g](boundary_graph_t*) {});
}

bool graph_box(const boost::shared_ptr<boundary_graph_t>& g, double& width, double& height) {
  if (!g) return false;
  ci::math::vec2<double> mn(DBL_MAX, DBL_MAX), mx(-DBL_MAX, -DBL_MAX);
  g->GetBounds(mn, mx, true);
  // The box starts inverted, so bounds left untouched are refused here. Writing the test as a
  // negation refuses NaN as well, for which both comparisons are false.
  if (!(mx.x >= mn.x && mx.y >= mn.y)) return false;
  width = mx.x - mn.x;
  height = mx.y - mn.y;
  return true;
}

}  // namespace

SimulationResultGUIManager::SimulationResultGUIManager(std::shared_ptr<ci::UnitsManager> units_,
                                                       boost::shared_ptr<SimulatorValidator> simulator_,
                                                       boost::shared_ptr<ci::DictionaryAlgorithmValidator> dict)
    : Base(std::move(units_)), simulator(std::move(simulator_)), dictionary(std::move(dict)) {
  // No slot remembers a triangle yet, so the first evaluation in each one searches the mesh.
  triangleCache.fill(kNoTriangle);
}

// ---- canvas operations --------------------------------------------------------

void SimulationResultGUIManager::Reset() {
  Base::Reset();
  for (auto& simulation : records)
    for (auto& r : simulation) r.Release();
  records.clear();
  // No step counts as the last one updated, so the next ApplyFitForUpdate sees a change of step.
  lastSimulation = lastStep = -1;
  memoryTotal = 0;
  areaRendering.clear();
  boundaryRendering.clear();
  preview.clear();
}

void SimulationResultGUIManager::CancelOperation() {
  ClearOverlayTexts();
  tool = NoTool;
  toolState = 0;
  preview.clear();
}

// Rebuilds the grid from the simulator's present map. Row i has GetStepCount(i) + 1 records: index
// 0 for the simulation's own map (s = -1) and index s + 1 for step s, so 24 steps make 25 records.
// It also lifts the out-of-memory stop. References and pointers into the old records are dead
// afterwards.
void SimulationResultGUIManager::InvalidateRendering() {
  outOfMemory = false;
  const int count = GetSimulationCount();
  for (auto& simulation : records)
    for (auto& r : simulation) r.Release();
  memoryTotal = 0;
  records.clear();
  records.resize(static_cast<std::size_t>(count));
  areaRendering.clear();
  boundaryRendering.clear();
  for (int i = 0; i < count; ++i) {
    records[i].resize(static_cast<std::size_t>(GetStepCount(i)) + 1);
    const auto graph = std_graph(GetBoundaryGraph(i));
    areaRendering.emplace_back(graph);
    boundaryRendering.emplace_back(graph, dictionary);
    // The run's list: the zone's condition it made itself has its colour.
    if (const ParameterMap* m = GetSimulationMap(i, -1)) {
      // Each lookup searches the map found by the one before, and the chain stops at the first
      // that fails, so no null pointer is followed.
      const ParameterMap* tree = nullptr;
      const ParameterMap* boundary = nullptr;
      const std::vector<ParameterMap>* rows = nullptr;
      if (get_parameter_ptr("advanced_results", *m, tree) && get_parameter_ptr("boundary", *tree, boundary) &&
          get_parameter_ptr("boundaries", *boundary, rows))
        boundaryRendering.back().runConditions = *rows;
    }
    areaRendering.back().MarkDirty();
    boundaryRendering.back().MarkDirty();
  }
}

bool SimulationResultGUIManager::Snap(const point& cursor, const point& reference, point& snapped, point& feature,
                                      double tolerance, double angleLimit,
                                      const ci::geometry::SnapSwitches& switches, bool& perpendicularFound) {
  const auto graph = GetCurrentBoundaryGraph();
  // Without a graph the output parameters keep the values they came with.
  if (!graph) return false;
  return ci::geometry::snap_point(*graph, cursor, cursor, reference, point(), 0.0, snapped, tolerance, angleLimit,
                                  switches, false, &perpendicularFound, &feature);
}

bool SimulationResultGUIManager::OnMouseMove(const point3& p, bool, bool, double) {
  if (tool != TemperatureTool && tool != FluxTool) return false;
  std::wstring text;
  const point at(p.x, p.y);
  bool found = false;
  if (tool == TemperatureTool)
    FormatSampleTemperature(at, 2, text, &found);
  else
    FormatSampleFlux(at, 2, text, &found);
  // Outside the section the pointer carries no value.
  if (found)
    overlayTexts.assign(1, ci::geometry::OverlayText{p.x, p.y, p.z, text});
  else
    overlayTexts.clear();
  // True outside the section too, where the overlay text has just been taken away.
  return true;
}

// ---- simulations and steps ----------------------------------------------------

int SimulationResultGUIManager::GetSimulationCount() const {
  if (!simulator) return 0;
  int count = 0;
  // These are the tests GetSimulationMap makes, on the key and on the value's type. They have to
  // stay alike, or the count would include a simulation that no index reaches.
  for (const auto& [key, value] : simulator->GetParameterMap())
    if (is_simulation_key(key) && boost::any_cast<ParameterMap>(&value)) ++count;
  return count;
}

// Here n counts the simulations in the order of the simulator's map; it is not read from the key.
// A negative s gives the simulation's own map, otherwise the map of that step, and null when
// either index finds nothing. The pointer leads into the simulator's map, so it must not be kept
// across a change of the results.
const ParameterMap* SimulationResultGUIManager::GetSimulationMap(int n, int s) const {
  if (!simulator || n < 0) return nullptr;
  const ParameterMap* simulation = nullptr;
  int i = 0;
  for (const auto& [key, value] : simulator->GetParameterMap()) {
    const ParameterMap* m = is_simulation_key(key) ? boost::any_cast<ParameterMap>(&value) : nullptr;
    // The counter moves only on an entry that is a simulation, because the && stops before it on
    // the others.
    if (m && i++ == n) {
      simulation = m;
      break;
    }
  }
  if (!simulation || s < 0) return simulation;
  const std::vector<boost::any>* steps = find_any_vector("dynamic_steps", *simulation);
  if (!steps || static_cast<std::size_t>(s) >= steps->size()) return nullptr;
  return boost::any_cast<ParameterMap>(&(*steps)[static_cast<std::size_t>(s)]);
}

// Gives 0 both for a simulation that is not there and for one without steps.
int SimulationResultGUIManager::GetStepCount(int n) const {
  const ParameterMap* m = GetSimulationMap(n, -1);
  const std::vector<boost::any>* steps = m ? find_any_vector("dynamic_steps", *m) : nullptr;
  return steps ? static_cast<int>(steps->size()) : 0;
}

boost::shared_ptr<boundary_graph_t> SimulationResultGUIManager::GetBoundaryGraph(int n) const {
  boost::shared_ptr<boundary_graph_t> g;
  if (const ParameterMap* m = GetSimulationMap(n, -1)) get_parameter("boundary_graph", *m, g);
  return g;
}

// Limits both indexes at the top only, so -1 passes through and still means the simulation itself.
// With 3 simulations n = 5 becomes 2; without steps s = 0 becomes -1. The simulation is settled
// first because the limit of the step depends on it.
void SimulationResultGUIManager::SetCurrent(int n, int s) {
  const int count = GetSimulationCount();
  currentSimulation = n >= count ? count - 1 : n;
  const int steps = GetSimulationMap(currentSimulation, -1) ? GetStepCount(currentSimulation) : 0;
  currentStep = s >= steps ? steps - 1 : s;
}

double SimulationResultGUIManager::GetCurrentStepTime() const {
  const ParameterMap* m = GetSimulationMap(currentSimulation, -1);
  double start = 0.0, end = 0.0;
  if (!m || !get_parameter("dynamic_start_time", *m, start) || !get_parameter("dynamic_end_time", *m, end))
    return 0.0;
  const int steps = GetStepCount(currentSimulation);
  if (steps == 0) return 0.0;
  // Step s of N lies s / N along the span: from 0 to 100 in 4 steps, step 1 is at 25 and the last,
  // step 3, at 75.
  return start + double(currentStep) / double(steps) * (end - start);
}

void SimulationResultGUIManager::GetSimulationKey(int n, std::string& key) const {
  // Keys count from 1 and indexes from 0, so n = 0 gives "simulation_1".
  key = "simulation_" + std::to_string(n + 1);
}

void SimulationResultGUIManager::GetSimulationName(int n, std::wstring& name) const {
  if (!simulator) return;
  std::string key;
  GetSimulationKey(n, key);
  // The name is taken from the descriptor bound to the simulation's key. When none is, the
  // caller's text stays as it was.
  for (const ParameterMap& d : simulator->GetDescriptors()) {
    std::string bind;
    if (get_parameter("bind", d, bind) && bind == key) {
      get_parameter("name", d, name);
      return;
    }
  }
}

// Null without a dictionary, and also when the entry is gone or of another type; PrepareRecord
// then reads its state from an empty map.
boost::shared_ptr<ci::ParameterMapAlgorithmValidator> SimulationResultGUIManager::GetRenderingSettings(int) const {
  if (!dictionary) return nullptr;
  return boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
      dictionary->Get("settings", "rendering").lock());
}

// Element 0 is stored under "elements_1". When a level is missing the shared empty map is
// returned, so the caller always gets a map to look in.
const ParameterMap& SimulationResultGUIManager::GetElementResults(int e) const {
  const ParameterMap* m = GetSimulationMap(currentSimulation, -1);
  const ParameterMap* advanced = nullptr;
  const ParameterMap* element = nullptr;
  if (m && get_parameter_ptr("advanced_results", *m, advanced) &&
      get_parameter_ptr("elements_" + std::to_string(e + 1), *advanced, element))
    return *element;
  return emptyMap;
}

SimulationResultGUIManager::AreaRendering& SimulationResultGUIManager::GetCurrentRenderState() {
  // Called for its side effect: when the grid is behind the results it is rebuilt, which also
  // fills areaRendering. Its answer is not needed, since the range is checked next.
  PrepareRecord(currentSimulation, -1);
  if (currentSimulation < 0 || static_cast<std::size_t>(currentSimulation) >= areaRendering.size())
    return emptyAreaRendering;
  return areaRendering[static_cast<std::size_t>(currentSimulation)];
}

// Works as GetCurrentRenderState does. The reference holds until Reset or InvalidateRendering
// clears the list.
SimulationResultGUIManager::BoundaryRendering& SimulationResultGUIManager::GetCurrentBoundaryRenderingData() {
  PrepareRecord(currentSimulation, -1);
  if (currentSimulation < 0 || static_cast<std::size_t>(currentSimulation) >= boundaryRendering.size())
    return emptyBoundaryRendering;
  return boundaryRendering[static_cast<std::size_t>(currentSimulation)];
}

// ---- the rendering cache ------------------------------------------------------

bool SimulationResultGUIManager::PrepareRecord(int n, int s) {
  // An index past the grid means that the grid may be older than the results, so it is rebuilt
  // once. The check that follows refuses an index that is still out of range.
  if (n >= static_cast<int>(records.size())) InvalidateRendering();
  if (n < 0 || n >= static_cast<int>(records.size()) || s + 1 < 0 ||
      s + 1 >= static_cast<int>(records[n].size()))
    return false;
  SimulationStepRendering& r = records[n][static_cast<std::size_t>(s + 1)];
  // A prepared record is not read again, so a change of the settings or results does not reach it
  // through this method.
  if (r.Prepared()) return true;
  const ParameterMap* stepMap = GetSimulationMap(n, s);
  if (!stepMap) return false;
  // For s = -1 this is the same map as stepMap. For a step it differs, and the global analysis and
  // the boundary variant are read from here because they are kept once for the simulation.
  const ParameterMap* simulationMap = GetSimulationMap(n, -1);
  r.Bind(n, s, stepMap, simulationMap);
  if (!r.result) return false;
  const double time = r.result->time;
  r.rendering.Clear();
  ParameterMap global;
  std::string variant;
  if (const ParameterMap* advanced = nullptr; get_parameter_ptr("advanced_results", *simulationMap, advanced))
    get_parameter("static_and_dynamic_global_analysis", *advanced, global);
  get_parameter("boundary_variant", *simulationMap, variant);

  const auto settings = GetRenderingSettings(n);
  double width = 0.0, height = 0.0;
  const bool hasBounds = graph_box(GetBoundaryGraph(n), width, height);
  // Without an analysis the range stays 0 to 0 and the list of boundary humidities stays empty.
  double lo = 0.0, hi = 0.0;
  std::vector<BoundaryHumidity> boundaries;
  if (r.analysis) {
    lo = r.analysis->global_analysis.min_t;
    hi = r.analysis->global_analysis.max_t;
    if (r.data) boundaries = collect_boundary_humidity(*r.data, *r.analysis, time);
  }
  StepRenderingState state = read_step_rendering_state(
      settings ? settings->GetParameterMap() : empty_parameter_map(), hasBounds, width, height, lo, hi, boundaries,
      variant);
  state.global_analysis = std::move(global);
  // Read now because the state is moved away in the next statement. An isotherm step of 2 gives
  // 0.02.
  const double tolerance = state.isotherm_step * 0.01;
  // The two callbacks hold this, so the record may be used only while the manager exists at the
  // same address.
  r.rendering.SetState(
      r.data, r.result, r.analysis, std::move(state),
      [this](const point& p, int slot) { return EvaluateTemperature(p, slot); },
      [this](int slot) { ForgetSlot(slot); });
  // After the record's state: a stop in the sampling's set-up (a large
  // mesh) leaves a record prepared whole, whose isotherms set it up again.
  SetSamplingSource(tolerance, n, s);
  return true;
}

SimulationRenderingData* SimulationResultGUIManager::GetRenderingData(int n, int s) {
  if (!PrepareRecord(n, s)) return nullptr;
  // The pointer is good until the grid is rebuilt, so it should be fetched again rather than
  // stored.
  return &records[n][static_cast<std::size_t>(s + 1)].rendering;
}

// Only looks a record up, without preparing it or rebuilding the grid, so the record returned may
// still be unprepared.
const SimulationStepRendering* SimulationResultGUIManager::StepRecord(int n, int s) const {
  if (n < 0 || n >= static_cast<int>(records.size()) || s + 1 < 0 || s + 1 >= static_cast<int>(records[n].size()))
    return nullptr;
  return &records[n][static_cast<std::size_t>(s + 1)];
}

// On a change of step where a fit is wanted, the fit of the earlier holder is cleared before this
// step's is made. Both effects are measured as MemorySize after less before: a holder that shrinks
// from 500 to 200 takes a total of 1000 down to 700. The totals are held at 0 or above.
void SimulationResultGUIManager::ApplyFitForUpdate(SimulationStepRendering& r, int n, int s, bool fitWanted) {
  if (n != lastSimulation || s != lastStep) {
    if (fitWanted && fitHolder) {
      const int before = fitHolder->MemorySize();
      fitHolder->ClearFit();
      memoryTotal = std::max<std::int64_t>(0, memoryTotal + fitHolder->MemorySize() - before);
    }
    lastSimulation = n;
    lastStep = s;
  }
  if (fitWanted && r.result && r.data) {
    const int before = r.result->MemorySize();
    r.result->FitBatch(r.data->positions, r.data->triangles);
    // Only the growth is booked, so a result fitted earlier does not count twice.
    const int delta = r.result->MemorySize() - before;
    r.fit_memory = std::max(0, r.fit_memory + delta);
    memoryTotal = std::max<std::int64_t>(0, memoryTotal + delta);
    fitHolder = r.result;
  }
}

SimulationResultGUIManager::record_ptr SimulationResultGUIManager::UpdateRendering(int kind,
                                                                                   const record_ptr& fallback, int n,
                                                                                   int s, bool fitWanted,
                                                                                   bool option) {
  // Once the pictures did not fit, none is tried again until the results
  // are replaced: every paint would fail the same way.
  if (outOfMemory) return fallback;
  try {
    // The hook runs inside the try, so a bad_alloc it throws takes the same path as one from the
    // build.
    if (buildHook) buildHook(kind);
    return BuildRendering(kind, fallback, n, s, fitWanted, option);
  } catch (const std::bad_alloc&) {
    // The pictures of results a run computed may need more memory than the
    // run had left: what the cache holds goes, the views draw nothing, and
    // the owner ends the run as one that ran out of memory. Thrown on, the
    // exception would end the program (it is met in a paint).
    for (auto& simulation : records)
      for (auto& r : simulation) {
        r.Release();
        r.rendering.Clear();
      }
    memoryTotal = 0;
    // Set before the owner is told, so an update asked for from within that callback gets its
    // fallback at once.
    outOfMemory = true;
    if (onOutOfMemory) onOutOfMemory();
    return fallback;
  }
}

// Asks for the record twice: first without building, to learn whether it is out of date, then for
// the build itself once the fit and the sampling source are in place. The fallback comes back when
// the step cannot be prepared or the kind has no record.
SimulationResultGUIManager::record_ptr SimulationResultGUIManager::BuildRendering(int kind,
                                                                                  const record_ptr& fallback, int n,
                                                                                  int s, bool fitWanted,
                                                                                  bool option) {
  SimulationRenderingData* data = GetRenderingData(n, s);
  if (!data) return fallback;
  // Taken only after GetRenderingData, which may rebuild the grid and would leave an earlier
  // reference dangling.
  SimulationStepRendering& r = records[n][static_cast<std::size_t>(s + 1)];
  record_ptr record = data->GetOrBuild(kind, false, option);
  if (!record) return fallback;
  if (record->needs_update) ApplyFitForUpdate(r, n, s, fitWanted);
  // Every isotherm build, a coarse one of an up-to-date record too, samples
  // this step: the source may have been set last for another one.
  if ((kind == kIsothermsKind || kind == kCondensationIsothermsKind) && (record->needs_update || option))
    SetSamplingSource(0.0, n, s);
  int bytes = 0;
  record = data->GetOrBuild(kind, true, option, &bytes);
  if (bytes > 0) {
    // The new memory is booked before the trim, so that the trim sees the whole total; it leaves
    // the record of (n, s) alone.
    r.record_memory += bytes;
    memoryTotal += bytes;
    TrimMemory(n, s);
  }
  return record;
}

// Releases the other simulations first and then the other steps of this one. The two marks lie
// apart so that one trim makes room for several builds: with marks of 100 and 60 and a total of
// 110, freeing 30 leaves 80 and goes on, and freeing 30 more leaves 50 and stops.
void SimulationResultGUIManager::TrimMemory(int n, int s) {
  if (memoryTotal <= highWater) return;
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(records.size()); ++i)
    if (i != n) order.push_back(i);
  if (n >= 0 && n < static_cast<int>(records.size())) order.push_back(n);
  // Stops as soon as the total falls below the low-water mark.
  for (int i : order) {
    // Starts at 1, so a simulation's own record at index 0 is not released here, though its memory
    // counts in the total.
    for (std::size_t k = 1; k < records[i].size(); ++k) {
      if (i == n && static_cast<int>(k) == s + 1) continue;
      // The result is added, so Release has to give the freed size as a negative number.
      memoryTotal += records[i][k].Release();
      if (memoryTotal < 0) memoryTotal = 0;
      if (memoryTotal < lowWater) return;
    }
  }
}

// The cast is not checked at run time, so the kind, the record type and the fallback have to
// belong together, as they do in the methods below. The fallback must not be null, since it is
// dereferenced after a failed build. The reference returned lives on only because the cache or the
// fallback member still holds the record.
template <class Record>
const Record& SimulationResultGUIManager::Typed(int kind, const std::shared_ptr<Record>& fallback, int s,
                                                bool fitWanted, bool option) {
  const record_ptr r = UpdateRendering(kind, fallback, currentSimulation, s, fitWanted, option);
  return *std::static_pointer_cast<Record>(r);
}

// Uses the simulation's own record and not a step's, so a change of step needs no new build; no
// fit is asked for.
const SimulationSubRenderingData& SimulationResultGUIManager::UpdateKind0Rendering() {
  return Typed(kMeshKind, emptyRecord, -1, false, false);
}
const SimulationSubRenderingData& SimulationResultGUIManager::UpdateTemperatureRendering() {
  return Typed(kTemperatureKind, emptyRecord, currentStep, true, false);
}
// A coarse request is passed on as the option, which has the sampling source set again even when
// the record is up to date.
const SimulationIsothermsSubRenderingData& SimulationResultGUIManager::UpdateIsothermsRendering(bool coarse) {
  return Typed(kIsothermsKind, emptyIsotherms, currentStep, true, coarse);
}
const SimulationSubRenderingData& SimulationResultGUIManager::UpdateFluxFieldRendering() {
  return Typed(kFluxMagnitudeKind, emptyRecord, currentStep, true, false);
}
const SimulationSubRenderingData& SimulationResultGUIManager::UpdateFluxArrowsRendering() {
  return Typed(kFluxArrowsKind, emptyRecord, currentStep, true, false);
}
const SimulationCondensationSubRenderingData& SimulationResultGUIManager::UpdateKind5Rendering() {
  return Typed(kCondensationKind, emptyCondensation, currentStep, true, false);
}
const SimulationIsothermsSubRenderingData& SimulationResultGUIManager::UpdateCondensationIsothermsRendering(
    bool coarse) {
  return Typed(kCondensationIsothermsKind, emptyIsotherms, currentStep, true, coarse);
}
// Reads the simulation's own record as the mesh does, but asks for a fit.
const SimulationSubRenderingData& SimulationResultGUIManager::UpdateKind7Rendering() {
  return Typed(kFitErrorKind, emptyRecord, -1, true, false);
}

// ---- sampling -----------------------------------------------------------------

void SimulationResultGUIManager::SetTool(int t) {
  ClearOverlayTexts();
  tool = t;
  toolState = 0;
}

bool SimulationResultGUIManager::GetCurrentSimulationObjects(simulation_data_ptr_t& data,
                                                             simulation_result_ptr_t& result,
                                                             boost::shared_ptr<graph_t>& graph) {
  // Called for what it does on the way: it prepares the record and may fit the result before the
  // sampling reads it. The rendering it returns is not used.
  UpdateTemperatureRendering();
  const ParameterMap* simulation = GetSimulationMap(currentSimulation, -1);
  const ParameterMap* step = GetSimulationMap(currentSimulation, currentStep);
  if (simulation) {
    get_parameter("simulation_data", *simulation, data);
    get_parameter("boundary_graph", *simulation, graph);
  }
  // The mesh data and the graph belong to the simulation, the result to the step. With a current
  // step of -1 both maps are the same one.
  if (step) get_parameter("simulation_result", *step, result);
  return data && result && graph;
}

double SimulationResultGUIManager::SampleTemperature(const point& p, bool* found) {
  simulation_data_ptr_t data;
  simulation_result_ptr_t result;
  boost::shared_ptr<graph_t> graph;
  // The answer is not used: what was not found stays null and is handed to the sampler like that.
  GetCurrentSimulationObjects(data, result, graph);
  return sample_temperature_at(p, data, result, graph, found);
}

double SimulationResultGUIManager::SampleFlux(const point& p, bool* found) {
  simulation_data_ptr_t data;
  simulation_result_ptr_t result;
  boost::shared_ptr<graph_t> graph;
  GetCurrentSimulationObjects(data, result, graph);
  return sample_flux_at(p, data, result, graph, found);
}

// The text carries the converted value, the return value stays in the unit asked for. With a
// factor of 1.8 and an offset of 32, a value of 20 is written as 68 and returned as 20.
double SimulationResultGUIManager::FormatSample(double value, bool found, const wchar_t* unit, int decimals,
                                                std::wstring& text) const {
  if (!found) {
    text = L"-";
    return value;
  }
  std::wstring label = ci::translate(unit);
  double shown = value;
  if (units) {
    shown = units->GetFactor(unit) * value + units->GetOffset(unit);
    label = units->GetLabel(unit);
  }
  char format[16];
  // Makes the format first: 2 decimals give "%.2f". The limit of 15 keeps it within its buffer,
  // and a number too long for the digits is cut at 63 characters.
  std::snprintf(format, sizeof format, "%%.%if", std::clamp(decimals, 0, 15));
  char digits[64];
  std::snprintf(digits, sizeof digits, format, shown);
  text = std::wstring(digits, digits + std::char_traits<char>::length(digits)) + L" " + label;
  return value;
}

double SimulationResultGUIManager::FormatSampleTemperature(const point& p, int decimals, std::wstring& text,
                                                           bool* found) {
  // A local flag, because the caller may pass no pointer while FormatSample still needs the
  // answer.
  bool inside = false;
  const double value = SampleTemperature(p, &inside);
  if (found) *found = inside;
  return FormatSample(value, inside, L"°C", decimals, text);
}

double SimulationResultGUIManager::FormatSampleFlux(const point& p, int decimals, std::wstring& text, bool* found) {
  bool inside = false;
  const double value = SampleFlux(p, &inside);
  if (found) *found = inside;
  return FormatSample(value, inside, L"W/m²", decimals, text);
}

// Depends on the current simulation but not on the step. The material is written only when the
// answer is true.
bool SimulationResultGUIManager::GetMaterialAt(const point& p, Material& material) {
  const ParameterMap* simulation = GetSimulationMap(currentSimulation, -1);
  simulation_data_ptr_t data;
  if (!simulation || !get_parameter("simulation_data", *simulation, data) || !data) return false;
  double width = 0.0, height = 0.0;
  // A ten-millionth of the mean of width and height, so the tolerance follows the size of the
  // section: a box of 3 by 1 gives 2e-7. Without bounds it is 0.
  const double tolerance =
      graph_box(GetBoundaryGraph(currentSimulation), width, height) ? (height + width) * 0.5 * 1e-7 : 0.0;
  const unsigned t = data->FindTriangle(p, tolerance);
  if (t == kNoTriangle || t >= data->triangles.size()) return false;
  // The triangle's area index comes from the mesh file: checked, not trusted.
  const unsigned cycle = data->triangles[t].cycle_id;
  if (cycle >= data->cycles.size()) return false;
  material = data->cycles[cycle].material;
  return true;
}

// ---- the temperature evaluator ------------------------------------------------

void SimulationResultGUIManager::SetSamplingSource(double tolerance, int n, int s) {
  // BuildRendering passes 0.0 to change the source alone, and the tolerance set before then stays
  // in force.
  if (tolerance > DBL_EPSILON) pointTolerance = tolerance;
  // The remembered triangles belong to the earlier source, so every slot starts over with a
  // search.
  triangleCache.fill(kNoTriangle);
  const ParameterMap* simulation = GetSimulationMap(n, -1);
  const ParameterMap* step = GetSimulationMap(n, s);
  simulation_data_ptr_t data;
  simulation_result_ptr_t result;
  if (simulation) get_parameter("simulation_data", *simulation, data);
  if (step) get_parameter("simulation_result", *step, result);
  // Mesh and result are replaced only as a pair, so that coefficients are not read with the
  // triangles of another mesh. If one is missing, the earlier pair stays.
  if (data && result) {
    samplingData = data;
    samplingResult = result;
  }
  // Isotherm workers call the evaluator at once: fill every triangle's
  // location cache for the point tolerance now, so that they only read it,
  // and build the search tree here rather than on a worker.
  if (samplingData) {
    if (!samplingData->search_tree) samplingData->BuildSearchTree();
    std::size_t done = 0;
    for (const auto& t : samplingData->triangles) {
      ci::stop_point(done++);  // stop_request.h
      // The answer is dropped, since the call is made for the cache it fills. The point does not
      // matter for that: the first corner serves, or a default point when the owner holds none.
      if (t.owner) t.Contains(t.owner->empty() ? point() : (*t.owner)[t.index_0], pointTolerance);
    }
  }
}

void SimulationResultGUIManager::ForgetSlot(int slot) {
  // A slot outside the range has no remembered triangle, so there is nothing to forget.
  if (slot >= 0 && slot < kEvaluatorSlots) triangleCache[static_cast<std::size_t>(slot)] = kNoTriangle;
}

// Gives DBL_MAX where there is no temperature, outside the mesh or without usable coefficients, so
// callers have to test for it before they calculate. Slots are written without a lock, so calls
// made at the same time need different slots.
double SimulationResultGUIManager::EvaluateTemperature(const point& p, int slot) {
  if (!samplingData || !samplingResult || samplingResult->coefficients.empty() || samplingData->triangles.empty())
    return DBL_MAX;
  const auto& triangles = samplingData->triangles;
  const bool cached = slot >= 0 && slot < kEvaluatorSlots;
  unsigned t = cached ? triangleCache[static_cast<std::size_t>(slot)] : kNoTriangle;
  // Tries the slot's last triangle first and searches only when the point has left it. The range
  // test has to stand before the indexing, because the remembered number may be kNoTriangle or too
  // large.
  if (t == kNoTriangle || t >= triangles.size() || !triangles[t].Contains(p, pointTolerance))
    t = samplingData->FindTriangle(p, pointTolerance);
  if (t == kNoTriangle || t >= triangles.size()) return DBL_MAX;
  if (cached) triangleCache[static_cast<std::size_t>(slot)] = t;
  const auto& c = samplingResult->coefficients;
  // The coefficients per triangle follow from the sizes: 600 values for 100 triangles give k = 6,
  // and those of triangle 7 begin at 42.
  const std::size_t k = c.size() / triangles.size();
  if (k < 3 || c.size() < k * (t + 1)) return DBL_MAX;
  // Evaluates six terms when the triangle has at least six coefficients, otherwise the first
  // three; the stride stays k in both cases.
  return samplingResult->PolynomialValue(c.data() + k * t, k >= 6 ? 6 : 3, samplingResult->Local(p));
}

}  // namespace ci::heat_conduction_2d
