/*
 * Turns a stage number into a task kind, a translated caption and a validator, then hands them to
 * the task manager. The table decides which stages exist and the switch picks the validator, so a
 * new stage needs a change in both.
 */
#include "app/tasks/processing_stages.h"

#include <utility>

#include "engine/core/translate.h"

namespace Ombrelquasite {
namespace {

constexpr StageInfo kStages[] = {
    {1, kTaskConstructionLines, "Preparing construction lines"},
    {2, kTaskRegionFill, "Performing PSLG Fill algorithm"},
    {3, kTaskBoundary, "Performing PSLG Boundary algorithm"},
    {4, kTaskSimulation, "Performing simulation algorithm"},
};

}  // namespace

// The pointer refers to the static table, so callers never free it; 0 or 5 gives null.
const StageInfo* find_stage(int stage) {
  for (const StageInfo& s : kStages) {
    if (s.stage == stage) return &s;
  }
  return nullptr;
}

bool run_stage(TaskManager& tasks, StageValidatorSource& graph, int stage,
               const StageIndices& indices) {
  const StageInfo* info = find_stage(stage);
  if (!info) return false;
  const std::wstring caption = ci::translate(info->caption);
  ci::AlgorithmValidatorPtr validator;
  switch (stage) {
    case 1:
      validator = graph.GetConstructionLinesValidator(indices.construction);
      break;
    case 2:
      validator = graph.GetConstructionBranch(indices.construction, indices.branch);
      break;
    case 3:
      validator = graph.GetBranchOutput(indices.construction, indices.branch, indices.boundaryCase);
      break;
    // Only stage 4 gets here, as find_stage has already turned away numbers outside the table.
    default:
      validator = graph.GetSimulatorValidator();
      break;
  }
  return tasks.Run(std::move(validator), info->taskKind, caption, kTaskWaitFirst);
}

bool submit_project_merge(TaskManager& tasks, ci::AlgorithmValidatorPtr merger, bool hold) {
  // The flags combine as bits: hold adds kTaskHold and never drops kTaskWaitFirst.
  return tasks.Run(std::move(merger), kTaskMergeProject, ci::translate("Merging project"),
                   hold ? kTaskWaitFirst | kTaskHold : kTaskWaitFirst);
}

}  // namespace Ombrelquasite
