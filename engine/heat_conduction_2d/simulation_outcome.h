// The outcome of the last simulation run, kept by the simulator front
// object, and the small start-up and geometry helpers that the simulation
// side rests on.
//
// A run writes the outcome on the task thread; the GUI thread reads it only
// after the task-finished event, so the fields need no lock. Every run
// starts by clearing them, so they always describe the latest run only.
#pragma once

#include <atomic>
#include <set>
#include <string>
#include <utility>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/heat_conduction_2d/interfaces.h"

namespace ci::heat_conduction_2d {

class Material;
template <typename T>
class ValidatorGraph;

// Status codes of a run.
enum SimulationStatus : int {
  kSimulationOk = 0,                // also a run that failed without a code of its own
  kSimulationZeroConductivity = 1,  // areas of a conducting kind with conductivity <= 1e-6
  kSimulationStopped = 2,           // the progress callback answered false
  kSimulationBoundaryError = 3,     // the boundary solver could not be built
  kSimulationElementError = 4,      // the section-element check failed
};

// The simulator front object: its link to the project's validator graph and
// the outcome of its last run. Steps, settings and results are added by the
// simulation pipeline. Owned through boost::shared_ptr (query_interface hands
// out a shared pointer to itself).
template <typename T>
class ValidatorGraphSimulator : public i_simulator_t,
                                public boost::enable_shared_from_this<ValidatorGraphSimulator<T>> {
 public:
  ValidatorGraphSimulator() = default;
  ~ValidatorGraphSimulator() override = default;

  // Serves i_simulator_t; result variable boost::shared_ptr<i_simulator_t>.
  bool query_interface(const interface_id_t& id, void* result) override {
    if (id != i_simulator_t::iid) return false;
    *static_cast<boost::shared_ptr<i_simulator_t>*>(result) =
        boost::shared_ptr<i_simulator_t>(this->shared_from_this());  // not owned: boost::bad_weak_ptr
    return true;
  }

  int GetStatus() const { return status; }
  const std::string& GetMessage() const { return message; }
  const std::set<int>& GetDetails() const { return details; }
  // Not owning: the project data owns the graph.
  void SetValidatorGraph(boost::weak_ptr<ValidatorGraph<T>> graph) { validatorGraph = std::move(graph); }

 protected:
  // The first thing every run does.
  void BeginRun() {
    status = kSimulationOk;
    message.clear();
    details.clear();
  }
  // Ends a run that found areas without conductivity (their area indices).
  bool FailZeroConductivity(const std::set<int>& areas) {
    status = kSimulationZeroConductivity;
    details = areas;
    return false;
  }
  bool FailStopped() {
    status = kSimulationStopped;
    return false;
  }
  // Codes 3 and 4 keep the exception's text.
  bool FailWithMessage(SimulationStatus code, const std::string& text) {
    status = code;
    message = text;
    return false;
  }

  boost::weak_ptr<ValidatorGraph<T>> validatorGraph;
  void* imageLibrary = nullptr;  // the project's image library, set by the pipeline; not owned
  int status = kSimulationOk;
  std::string message;
  std::set<int> details;
};

// What the main window tells the user after a failed simulation task.
struct SimulationFailureReport {
  std::string text;           // shown in an "Error" box
  bool translate = false;     // a fixed text of the program, looked up in the catalogs
  bool showZeroConductivityAreas = false;  // draw GetDetails() in red, even with message boxes off
  int notebookPage = -1;      // main notebook page to turn to (3: boundaries), -1 none
};

SimulationFailureReport describe_simulation_failure(int status, const std::string& message);

// Set once by the start-up step; read by the validator-graph builder and the
// descriptor refresh after loading (section elements are then described by
// "__10077-2_insulation_panel__").
extern std::atomic<bool> iso_10077_mode;

// Start-up step of this program's variant: trims the boundary-extraction
// descriptors (no "en_iso_6946"), makes new increased-resistance settings
// start active, and sets iso_10077_mode. Called once on the GUI thread before
// any project exists.
void trim_product_geometry_descriptors();

// True for the adiabatic (2) and transparent (7) material kinds: the areas
// that the flow set-up leaves out of the box of the section.
bool is_adiabatic_or_transparent(const Material& material);

}  // namespace ci::heat_conduction_2d
