/*
 * Runs a chain of simulation tasks as one stage of a validator graph and keeps the last task's
 * output as the stage's results. Validate first brings the inputs up to date, then passes each
 * task's map and descriptors to the next, and finally turns dynamic-lag maps in the results into
 * objects. Cancel may arrive from another thread meanwhile: it shares an atomic flag with
 * Validate, which clears it at the start and reads it between steps, and with OnTaskProgress,
 * which passes the refusal on to the running task. The Boost export lines make the class loadable
 * from archives through a base pointer.
 */
#include "engine/core/archive/portable_archives.h"  // first: export code is made for these
#include "engine/heat_conduction_2d/simulator_validator.h"

#include <set>
#include <utility>

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <boost/serialization/shared_ptr_132.hpp>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/stop_request.h"
#include "engine/heat_conduction_2d/dynamic_lag_results.h"
#include "engine/heat_conduction_2d/interfaces.h"

BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::SimulatorValidator)

namespace ci::heat_conduction_2d {

namespace {

using simulator_validator_twin =
    boost_132::detail::sp_counted_base_impl<SimulatorValidator*, boost::checked_deleter<SimulatorValidator>>;

void read_double(const ParameterMap& map, const std::string& key, double& field) {
  get_parameter(key, map, field);  // a missing key keeps the constructor's value
}

// The four sample lists of one quantity, copied only when all four are
// present and every entry is a number; otherwise the series stay as they
// were.
void read_samples(const ParameterMap& map, const std::string& prefix, DynamicLagSubResults& sub) {
  // Keys and targets pair up by index, so both arrays must keep the same order.
  const char* keys[] = {"in_t_samples", "ex_t_samples", "in_qr_samples", "ex_qr_samples"};
  std::vector<double>* targets[] = {&sub.in_t_samples, &sub.ex_t_samples, &sub.in_qr_samples, &sub.ex_qr_samples};
  std::vector<double> values[4];
  for (int k = 0; k < 4; ++k) {
    const std::vector<boost::any>* list = find_any_vector((prefix + keys[k]).c_str(), map);
    if (!list) return;
    values[k].assign(list->size(), 0.0);
    for (std::size_t i = 0; i < list->size(); ++i)
      if (!any_to_number((*list)[i], values[k][i])) return;
  }
  // Reached only after all four lists converted, so an early return above never leaves a
  // half-filled set.
  for (int k = 0; k < 4; ++k) *targets[k] = std::move(values[k]);
}

boost::shared_ptr<DynamicLagResults> make_dynamic_lag_results(const ParameterMap& map) {
  auto results = boost::make_shared<DynamicLagResults>();
  results->sub_results.resize(4);
  read_double(map, "dynamic_u_modulus", results->dynamic_u_modulus);
  read_double(map, "dynamic_u_time_shift", results->dynamic_u_time_shift);
  read_double(map, "u_attenuation", results->dynamic_u_attenuation);
  read_double(map, "y_11_mod", results->y_11_modulus);
  read_double(map, "y_11_arg", results->y_11_argument);
  read_double(map, "y_22_mod", results->y_22_modulus);
  read_double(map, "y_22_arg", results->y_22_argument);
  read_double(map, "k_1", results->k_1);
  read_double(map, "k_2", results->k_2);
  read_double(map, "period_length", results->period_length);

  // The order fixes each quantity's place in sub_results: "z_21_arg" is read at i = 2 and lands in
  // sub_results[2].z_argument.
  const char* prefixes[] = {"z_11_", "z_12_", "z_21_", "z_22_"};
  for (int i = 0; i < 4; ++i) {
    const std::string p = prefixes[i];
    DynamicLagSubResults& sub = results->sub_results[i];
    read_double(map, p + "mod", sub.z_modulus);
    read_double(map, p + "arg", sub.z_argument);
    read_double(map, p + "in_t_max", sub.in_t_max);
    read_double(map, p + "in_t_max_time", sub.in_t_max_time);
    read_double(map, p + "in_qr_max", sub.in_qr_max);
    read_double(map, p + "in_qr_max_time", sub.in_qr_max_time);
    read_double(map, p + "ex_t_max", sub.ex_t_max);
    read_double(map, p + "ex_t_max_time", sub.ex_t_max_time);
    read_double(map, p + "ex_qr_min", sub.ex_qr_min);
    read_double(map, p + "ex_qr_min_time", sub.ex_qr_min_time);
    read_samples(map, p, sub);
  }
  return results;
}

}  // namespace

// Loading through a pointer default-constructs the stage; its name then comes from the archive.
SimulatorValidator::SimulatorValidator() : SimulatorValidator(std::string()) {}

SimulatorValidator::SimulatorValidator(const std::string& name_) : ci::ParameterMapAlgorithmValidator(name_, {}) {}

SimulatorValidator::~SimulatorValidator() = default;

// Leaves the valid flag alone: a stage that is already valid does not run the new tasks until
// something invalidates it.
void SimulatorValidator::SetInputData(task_list_t tasks_, context_ptr_t context_) {
  tasks = std::move(tasks_);
  context = std::move(context_);
}

ci::AlgorithmValidatorPtr SimulatorValidator::GetGlobalParameters() { return GetInput("global_parameters").lock(); }

bool SimulatorValidator::OnTaskProgress(int first, int second, const std::wstring& text) {
  if (stop.load(std::memory_order_relaxed)) return false;
  if (progressFunction) {
    // A phase announced as (250, 0, text) goes on as -250, a step report (-1, 5, text) as 5; the
    // sign tells the receiver a total from a step count.
    if (first == -1)
      progressFunction(second, text);
    else
      progressFunction(-first, text);
  }
  return true;
}

void SimulatorValidator::Cancel() {
  stop.store(true, std::memory_order_relaxed);
  CancelUpstream();
}

void SimulatorValidator::CancelUpstream() {
  // Every stage once, however many paths lead to it.
  std::set<const ci::AlgorithmValidator*> seen;
  // Depth-first walk with an explicit stack; the shared pointers in it keep a stage alive while it
  // is visited, and expired inputs are skipped.
  std::vector<ci::AlgorithmValidatorPtr> pending;
  for (const auto& input : inValidators)
    if (auto v = input.lock()) pending.push_back(v);
  while (!pending.empty()) {
    ci::AlgorithmValidatorPtr v = std::move(pending.back());
    pending.pop_back();
    if (!seen.insert(v.get()).second) continue;
    // A stage that cannot be cancelled is still walked through, since cancellable ones may lie
    // behind it.
    if (v->IsCancellable()) v->Cancel();
    for (const auto& input : v->GetInValidators())
      if (auto u = input.lock()) pending.push_back(u);
  }
}

// A stop that ended the task before or around the simulator's own run: the
// simulator's outcome (what the window and scripts read) says so, rather
// than what the run before left there.
void SimulatorValidator::SayStopped() {
  boost::shared_ptr<i_simulator_t> simulator;
  if (context && context->query_interface(i_simulator_t::iid, &simulator) && simulator) simulator->RecordStop();
}

bool SimulatorValidator::Validate() {
  // Cleared before the inputs run, so that a Stop pressed while the
  // geometry stages work is not forgotten when they finish.
  stop.store(false, std::memory_order_relaxed);
  // The long loops of the run look at the flag themselves (stop_request.h).
  const ci::StopScope scope(stop);
  const ci::StopTraceStage stage("drawing stages");
  PrepareRun();
  // A copy, so that an input changing the connections while it validates cannot disturb the loop.
  const std::vector<ci::AlgorithmValidatorWeakPtr> inputs = inValidators;
  for (const auto& input : inputs) {
    if (!ci::AlgorithmValidatorPtr(input)->Validate()) {  // expired: boost::bad_weak_ptr
      // An input answers false both for a failure and for a stop; only a stop may overwrite the
      // simulator's outcome.
      if (stop.load(std::memory_order_relaxed)) SayStopped();
      return false;
    }
  }
  // Inputs can all succeed although Cancel came. Tested ahead of the valid flag, so a stopped call
  // answers false even when the old results still hold.
  if (stop.load(std::memory_order_relaxed)) {
    SayStopped();
    return false;
  }
  if (valid) return true;
  ++computedRuns;

  ParameterMap input;
  ParameterMap globals;  // empty when the input is missing
  if (auto g = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetGlobalParameters()))
    globals = g->GetParameterMap();
  set_parameter("global_parameters", input, globals);
  std::vector<ParameterMap> inputDescriptors;

  bool result = true;
  // The loop works on its own copy, which keeps the tasks alive and the chain fixed if
  // SetInputData is called during the run.
  const task_list_t run = tasks;
  for (std::size_t i = 0; i < run.size(); ++i) {
    const bool last = i + 1 == run.size();
    ParameterMap scratchMap;
    std::vector<ParameterMap> scratchDescriptors;
    // With two tasks, the first writes to scratch and the second straight into the stage's own
    // map. A failure of the first therefore leaves the earlier results in place, while a failure
    // of the last leaves its partial output there.
    ParameterMap& targetMap = last ? parameterMap : scratchMap;
    std::vector<ParameterMap>& targetDescriptors = last ? descriptors : scratchDescriptors;
    targetMap.clear();
    targetDescriptors.clear();
    task_progress_t progress = boost::bind(&SimulatorValidator::OnTaskProgress, this, boost::placeholders::_1,
                                           boost::placeholders::_2, boost::placeholders::_3);
    // Stays false when WorkStopped is caught, so a stop ends the loop like a failed task. Other
    // exceptions leave Validate here, skipping the conversion and the base call below.
    bool ran = false;
    try {
      ran = run[i]->Run(context, input, inputDescriptors, targetMap, targetDescriptors, progress);
    } catch (const ci::WorkStopped&) {
      // A stop seen where no run of the simulator catches it: the task ends.
      SayStopped();
    }
    if (!ran) {
      result = false;
      break;
    }
    if (!last) {
      // Replaces the whole input: a later task sees "global_parameters" only if the task before it
      // put the entry in its output.
      input = std::move(scratchMap);
      inputDescriptors = std::move(scratchDescriptors);
    }
  }

  MakeDynamicLagResults(parameterMap, descriptors);
  ci::AlgorithmValidator::Validate();
  // Set after the base call, so the tasks' result has the last word and a failed run is repeated
  // next time.
  valid = result;
  return result;
}

void SimulatorValidator::MakeDynamicLagResults(ParameterMap& map, std::vector<ParameterMap>& list) {
  visit_described_values(map, ParameterVectorRef(&list), [](boost::any& value, const ParameterMap& descriptor) {
    if (parameter_value<std::string>("type", descriptor) != "hc2d_dynamic_lag_result_dlg") return;
    const ParameterMap* source = boost::any_cast<ParameterMap>(&value);
    if (!source) return;  // already converted
    // The object is built before the swap because source points into value, whose map the swap
    // takes away.
    boost::any converted(make_dynamic_lag_results(*source));
    value.swap(converted);
  });
}

namespace detail {
// Empty on purpose: the header's inline variable calls it, which makes the linker keep this object
// file, and with it the export registrations, when it sits in a static library.
void touch_simulator_validator_exports() {}
}  // namespace detail

}  // namespace ci::heat_conduction_2d

// Registers the reference counter type of Boost's old shared_ptr archive layout. The string is
// part of the file format, so changing it would stop archives that carry it from loading.
BOOST_CLASS_EXPORT_GUID(ci::heat_conduction_2d::simulator_validator_twin, "__shared_ptr_ci_hc2d_simulator_validator")
