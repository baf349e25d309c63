// What the task runner tells the main window, and what it asks of it. Worker
// threads report through a TaskEventSink, which the main window implements by
// posting SimulatorEvents into its own event queue; the window's GUI switch is
// the TaskOwner. Both are owned by the main window and outlive its runner.
#pragma once

#include <string>

namespace Ombrelquasite {

// Event kinds.
enum SimulatorEventKind : int {
  kEventStatusText = 3,    // text: status text; number: status-bar field
  kEventTaskStarted = 7,   // number: task kind
  kEventTaskFinished = 8,  // number: task kind; success: the validator's result; text: an error
  kEventRunScript = 9,     // text: script path
  kEventWarning = 10,      // text: message; key: the settings key that hides it
  kEventProgress = 11,     // number: percentage; text: progress message
  kEventEndFromOutside = 12,  // number: the signal (SIGTERM, SIGHUP, SIGINT)
  kEventResultsOutOfMemory = 13,  // a picture of the results did not fit in memory
  kEventRefusal = 14,      // text: why an edit of the canvas was refused, shown once the canvas let go
};

// A SimulatorEvent's contents, as the window's event carries them.
struct SimulatorEventData {
  int kind = 0;
  std::wstring text;
  std::wstring key;
  int number = 0;
  bool success = false;
};

// Task kinds, the number of task started and finished events.
enum TaskKind : int {
  kTaskLoadProject = 0,
  kTaskConstructionLines = 4,
  kTaskRegionFill = 5,
  kTaskBoundary = 6,
  kTaskSimulation = 7,
  kTaskMergeProject = 8,
};

// Bits of TaskManager::Run.
enum TaskFlags : int {
  kTaskWaitFirst = 1,  // wait for every thread still alive first
  kTaskHold = 2,       // prepare the task and hold it instead of starting it
};

// Bits of TaskOwner::EnableGui.
enum GuiSwitch : int {
  kGuiEnable = 1,  // clear: disable
  kGuiHold = 4,    // a disable with it holds until an enable with it
};

class TaskEventSink {
 public:
  virtual ~TaskEventSink() = default;
  // Called from worker threads and the GUI thread. Takes copies of the texts,
  // queues the event for the GUI thread and returns at once: it must never
  // wait for the GUI thread, which may be joining the caller.
  virtual void PostSimulatorEvent(int kind, std::wstring text, std::wstring key, int number,
                                  bool success) = 0;
};

class TaskOwner {
 public:
  virtual ~TaskOwner() = default;
  // GUI thread only. The runner calls it with 2 (disable) before it starts a
  // worker.
  virtual void EnableGui(int flags) = 0;
};

}  // namespace Ombrelquasite
