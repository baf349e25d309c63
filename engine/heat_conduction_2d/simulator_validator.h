// The "simulation" stage at the end of a project's validator graph.
// Validating it brings every stage it depends on up to date (the geometry
// chain, the boundary settings, the global parameters), then runs the
// project's tasks in order, each receiving the previous task's output; the
// last task's output becomes this validator's parameter map and descriptor
// list, which result views, reports and scripts read. Dynamic-lag result
// maps in that output are finally turned into DynamicLagResults objects.
//
// Owned through boost::shared_ptr by the validator graph (and by its
// upstream stages' output lists). The tasks and the context are shared with
// the project; neither is stored.
//
// Threads: Validate, the tasks and OnTaskProgress run on the task thread;
// Cancel comes from the GUI thread and only sets atomic flags (its own and
// those of the cancellable stages upstream).
//
// Archive form: class version 2: "validator" (the parameter-map validator
// part), then "decriptors" (the descriptor list; the spelling is the file
// format's). Bodies of versions 0 and 1 load as not valid, so they run again.
#pragma once

#include <atomic>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/function.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/core/validator/parameter_map_validator.h"
#include "engine/heat_conduction_2d/interfaces.h"

namespace ci::heat_conduction_2d {

class SimulatorValidator : public ci::ParameterMapAlgorithmValidator {
 public:
  using task_ptr_t = boost::shared_ptr<ci::i_task_t>;
  using task_list_t = std::vector<task_ptr_t>;
  using context_ptr_t = boost::shared_ptr<ci::i_unknown_t>;

  SimulatorValidator();
  explicit SimulatorValidator(const std::string& name);
  ~SimulatorValidator() override;

  // Validates the inputs in order (false at the first failure, no task run),
  // answers false when Cancel came meanwhile, true when already valid;
  // otherwise runs the tasks and answers whether all of them succeeded. A
  // failed or stopped run leaves the validator not valid. Exceptions of a
  // task pass, leaving it not valid.
  bool Validate() override;
  bool IsCancellable() override { return true; }
  // Asks the run in progress to stop: the task's next progress call answers
  // false, and the cancellable stages upstream (region fill, boundary
  // extraction) stop their own work.
  void Cancel() override;
  int GetOwnStepCount() override { return 0; }

  void SetInputData(task_list_t tasks, context_ptr_t context);
  // Called at the start of every Validate, before the inputs: what a run
  // settles first in the stages upstream (the project's graph moves the
  // generated adiabatic areas to the sides its conditions' flow wants).
  // Not stored.
  void SetRunPreparation(boost::function<void()> f) { runPreparation = std::move(f); }
  // What a run settles first, ahead of it: a caller that reads the stages
  // upstream before the run (the warning of edges left without a
  // condition) reads what the run will take.
  void PrepareRun() {
    if (runPreparation) runPreparation();
  }
  const task_list_t& GetTasks() const { return tasks; }
  const context_ptr_t& GetContext() const { return context; }
  // The input named "global_parameters", or null.
  ci::AlgorithmValidatorPtr GetGlobalParameters();
  // How many times Validate ran the tasks (not when it was already valid):
  // a caller tells a run that computed results from one that had nothing to
  // do. Not stored.
  unsigned GetComputedRuns() const { return computedRuns; }

  // The progress function handed to the tasks: false once Cancel came;
  // (total, 0, text) reaches the progress function as (-total, text) and
  // (-1, n, text) as (n, text).
  bool OnTaskProgress(int first, int second, const std::wstring& text);

  // Replaces every value described as "hc2d_dynamic_lag_result_dlg" that
  // still holds a parameter map (nested maps included) by a shared pointer
  // to the DynamicLagResults it describes.
  static void MakeDynamicLagResults(ParameterMap& map, std::vector<ParameterMap>& descriptors);

 private:
  void CancelUpstream();
  void SayStopped();

  task_list_t tasks;
  context_ptr_t context;
  boost::function<void()> runPreparation;
  std::atomic<bool> stop{false};
  unsigned computedRuns = 0;

  // Results: a figure a run could not give is NaN, an unattainable
  // requirement (an fRsi,min) infinite.
  ci::archive::non_finite_numbers StoredMapNumbers() const override {
    return ci::archive::non_finite_numbers::allowed;
  }

  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 2) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("validator",
                                       boost::serialization::base_object<ci::ParameterMapAlgorithmValidator>(*this));
    // The results' descriptors: their defaults are results as well.
    const ci::archive::non_finite_scope numbers(ar, ci::archive::non_finite_numbers::allowed);
    ar& boost::serialization::make_nvp("decriptors", descriptors);
    if (Archive::is_loading::value && version < 2) Invalidate();
  }
};

namespace detail {
void touch_simulator_validator_exports();
inline const bool simulator_validator_exports_linked = (touch_simulator_validator_exports(), true);
}  // namespace detail

}  // namespace ci::heat_conduction_2d

BOOST_CLASS_VERSION(ci::heat_conduction_2d::SimulatorValidator, 2)
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::SimulatorValidator, "ci_hc2d_simulator_validator")
