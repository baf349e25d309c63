// How the main window finishes a task (the end-of-task event, kind 8) and
// decides what turning to the "Simulation" page does: plain tables, so that
// the window only carries them out.
#pragma once

#include <string>

namespace Ombrelquasite {

class Settings;

enum class TaskEndReaction {
  kNothing,
  kRefreshAfterLoad,      // a project was loaded
  kLoadFailed,            // message, then an empty project
  kStageFinished,         // a drawing stage ended (see the page and mode)
  kShowSimulationResults,
  kMergeDone,             // redraw the editors, refresh the boundary panel and canvas
  kMergeFailed,           // message
};

struct TaskEnd {
  TaskEndReaction reaction = TaskEndReaction::kNothing;
  // Untranslated text of the "Error" box, or null.
  const char* message = nullptr;
  // kStageFinished: the page before the stage's own (to go back to when the
  // stage failed) and the canvas mode to show when it succeeded.
  int previousPage = -1;
  int canvasMode = -1;
};

// The reaction to the end of a task of `taskKind`.
TaskEnd task_end_for(int taskKind, bool success);

// After every end of a task the window is enabled again, unless another
// task has meanwhile been started or is waiting (a failed stage reruns the
// page before, a load may simulate): that one keeps it disabled until its
// own end.
inline bool enable_after_task_end(bool taskInProgress) { return !taskInProgress; }

// Turning to the "Simulation" page simulates when the settings lack the
// "simulation" group or its "auto_on_simulation_tab" entry, when that entry
// is true, or when a script asked for the simulation; otherwise the results
// already there are shown.
bool simulate_on_simulation_page(const Settings& settings, bool forced);

// The progress line beside the gauge: the task's stage with its share of
// the way while it runs ("Pass 2 of 4: solving, 8632 triangles (41 %)"),
// the text alone at the start and the end (0 and 100 and beyond).
std::wstring progress_label(const std::wstring& text, int percent);

}  // namespace Ombrelquasite
