/*
 * Turns the end of a task and the turn to the simulation page into plain values for the window to
 * act on. A TaskEnd starts with no reaction, no message and -1 for page and mode; the branch for
 * the task's kind fills in what concerns it, and an unknown kind leaves it so.
 */
#include "app/main_window/task_end.h"

#include "app/startup/settings.h"
#include "app/tasks/task_events.h"

namespace Ombrelquasite {

TaskEnd task_end_for(int taskKind, bool success) {
  TaskEnd end;
  switch (taskKind) {
    case kTaskLoadProject:
      if (success) {
        end.reaction = TaskEndReaction::kRefreshAfterLoad;
      } else {
        end.reaction = TaskEndReaction::kLoadFailed;
        end.message = "Cannot open file; operation aborted.";
      }
      break;
    // The sum below needs these three kinds to be numbered in page order from the construction
    // lines: a kind one above them gives page 1 and mode 2. Success is not looked at, as both
    // values are handed over.
    case kTaskConstructionLines:
    case kTaskRegionFill:
    case kTaskBoundary:
      end.reaction = TaskEndReaction::kStageFinished;
      // Construction lines end on "Lines" (0) and show the elements mode (1), and so on.
      end.previousPage = taskKind - kTaskConstructionLines;
      end.canvasMode = end.previousPage + 1;
      break;
    case kTaskSimulation:
      end.reaction = TaskEndReaction::kShowSimulationResults;
      break;
    case kTaskMergeProject:
      if (success) {
        end.reaction = TaskEndReaction::kMergeDone;
      } else {
        end.reaction = TaskEndReaction::kMergeFailed;
        end.message = "Unable to merge. Operation aborted.";
      }
      break;
    default:
      break;
  }
  return end;
}

bool simulate_on_simulation_page(const Settings& settings, bool forced) {
  const ci::ParameterMap* group = settings.Group("simulation");
  if (!group) return true;
  bool automatic = true;
  ci::get_parameter("auto_on_simulation_tab", *group, automatic);
  return automatic || forced;
}

std::wstring progress_label(const std::wstring& text, int percent) {
  // An empty text stays empty instead of showing a percentage alone.
  if (percent <= 0 || percent >= 100 || text.empty()) return text;
  return text + L" (" + std::to_wstring(percent) + L" %)";
}

}  // namespace Ombrelquasite
