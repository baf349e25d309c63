// The outcome of the last simulation run, kept by the simulator front
// object (validator_graph_simulator.h), and the small start-up and geometry
// helpers that the simulation side rests on.
//
// A run writes the outcome on the task thread; the GUI thread reads it only
// after the task-finished event, so the fields need no lock. Every run
// starts by clearing them, so they always describe the latest run only.
#pragma once

#include <atomic>
#include <cstddef>
#include <set>
#include <string>
#include <utility>

namespace ci::heat_conduction_2d {

class Material;

// Status codes of a run.
enum SimulationStatus : int {
  kSimulationOk = 0,                // also a run that failed without a code of its own
  kSimulationZeroConductivity = 1,  // areas of a conducting kind with conductivity <= 1e-6
  kSimulationStopped = 2,           // the progress callback answered false
  kSimulationBoundaryError = 3,     // the boundary solver could not be built
  kSimulationElementError = 4,      // the section-element check failed
  kSimulationNothingToSimulate = 5, // the drawing has no closed area yet (a new project)
  kSimulationNoHeatFlow = 6,        // the edges' conditions set no two temperatures: no heat flows
  kSimulationOutOfMemory = 7,       // an allocation failed; the text gives the size of the last mesh
};

}  // namespace ci::heat_conduction_2d

namespace ci {

// Why the last run of a simulator failed: a status code, a text (for codes
// 3, 4 and 6, and for failures without a code of their own) and, for code 1,
// the offending area indices. Held by value in the simulator front object.
class TaskOutcome {
 public:
  int GetStatus() const { return status; }
  const std::string& GetMessage() const { return message; }
  const std::set<int>& GetDetails() const { return details; }
  // What a run that succeeded has to say about its figures (empty: nothing),
  // for the window's messages and the script that ran it.
  const std::string& GetWarning() const { return warning; }
  void Warn(std::string text) { warning = std::move(text); }

  // The first thing every run does.
  void Clear() {
    status = heat_conduction_2d::kSimulationOk;
    message.clear();
    details.clear();
    warning.clear();
  }
  // Records a failure; always false, so that a run can return it.
  bool Fail(int code, std::string text = {}, std::set<int> areas = {}) {
    status = code;
    message = std::move(text);
    details = std::move(areas);
    return false;
  }

 private:
  int status = heat_conduction_2d::kSimulationOk;
  std::string message;
  std::set<int> details;
  std::string warning;
};

}  // namespace ci

namespace ci::heat_conduction_2d {

// What the main window tells the user after a failed simulation task.
struct SimulationFailureReport {
  std::string text;           // shown in an "Error" box, or as a hint when !error
  bool error = true;          // false: not a fault of the section, a hint without a box
  bool translate = false;     // a fixed text of the program, looked up in the catalogs
  bool showZeroConductivityAreas = false;  // draw GetDetails() in red, even with message boxes off
  int notebookPage = -1;      // main notebook page to turn to (3: boundaries), -1 none
};

SimulationFailureReport describe_simulation_failure(int status, const std::string& message);

// Why a run that ran out of memory failed (translated, UTF-8), with the size
// of the last mesh it solved; 0 triangles: it failed before its first solve.
std::string out_of_memory_text(std::size_t triangles, std::size_t nodes);

// Set once by the start-up step; read by the validator-graph builder and the
// descriptor refresh after loading (section elements are then described by
// "__10077-2_insulation_panel__").
extern std::atomic<bool> iso_10077_mode;

// The frame program's analyses: false when the program loads; the
// application sets it once at start-up, before any project exists, and
// nothing resets it. The simulation's boundary solver reads it: with it,
// the "flows" variant also carries the "dew" humidity and the mould check
// (the frame program's result set).
extern std::atomic<bool> frame_analysis_mode;

// Start-up step of this program's variant: trims the boundary-extraction
// descriptors (no "en_iso_6946"), makes new increased-resistance settings
// start active, and sets iso_10077_mode. Called once on the GUI thread before
// any project exists.
void trim_product_geometry_descriptors();

// True for the adiabatic (2) and transparent (7) material kinds: the areas
// that the flow set-up leaves out of the box of the section.
bool is_adiabatic_or_transparent(const Material& material);

}  // namespace ci::heat_conduction_2d
