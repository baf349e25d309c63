// Submission of the long operations of the main window to its task runner:
// the four processing stages of the drawing (construction lines, region fill,
// boundary extraction, simulation), loading and merging a project; and the
// window's reactions that depend on the runner ("Stop", closing). GUI thread.
#pragma once

#include <string>

#include "app/tasks/task_manager.h"
#include "engine/core/validator/algorithm_validator.h"

namespace Ombrelquasite {

// The validators of the stages, as the project's validator graph hands them
// out for the current construction, branch and boundary case.
class StageValidatorSource {
 public:
  virtual ~StageValidatorSource() = default;
  virtual ci::AlgorithmValidatorPtr GetConstructionLinesValidator(int construction) = 0;
  virtual ci::AlgorithmValidatorPtr GetConstructionBranch(int construction, int branch) = 0;
  virtual ci::AlgorithmValidatorPtr GetBranchOutput(int construction, int branch,
                                                    int boundaryCase) = 0;
  virtual ci::AlgorithmValidatorPtr GetSimulatorValidator() = 0;
};

// The main window's current indices, read when a stage is submitted.
struct StageIndices {
  int construction = 0;
  int branch = 0;
  int boundaryCase = 0;
};

struct StageInfo {
  int stage;
  int taskKind;
  const char* caption;  // untranslated
};

// Stages 1 to 4 (the notebook pages "Elements" to "Simulation"); null for any
// other number.
const StageInfo* find_stage(int stage);

// Hands the stage's validator, chosen with `indices` now, to the runner with
// its task kind and translated caption, after any running task (flag 1).
// Other stage numbers submit nothing (false).
bool run_stage(TaskManager& tasks, StageValidatorSource& graph, int stage,
               const StageIndices& indices);

// Merging a project: task kind 8, "Merging project", after any running task;
// held instead of started when `hold`.
bool submit_project_merge(TaskManager& tasks, ci::AlgorithmValidatorPtr merger, bool hold);

// "Stop" is enabled while a running task can be cancelled, whoever started
// it (a script waiting for its run answers that it was stopped).
inline bool stop_enabled(const TaskManager& tasks) { return tasks.CanStop(); }
// The window (and "Exit") closes only while no task thread is alive.
inline bool may_close_window(const TaskManager& tasks) { return !tasks.IsRunning(); }

}  // namespace Ombrelquasite
