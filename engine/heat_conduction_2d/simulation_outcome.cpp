/*
 * Turns the end of a simulation run into what the user reads: a status code and message become a
 * report with text, severity and a notebook page, and an out-of-memory text is filled with the
 * last mesh's size. It also tells when stored results no longer match the project. Two
 * process-wide flags live here, both off at load; the start-up step switches one of them on after
 * adjusting the geometry descriptors.
 */
#include "engine/heat_conduction_2d/simulation_outcome.h"

#include <string>
#include <utility>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/validator/up_to_date.h"
#include "engine/geometry/model/material.h"
#include "engine/heat_conduction_2d/results_currency.h"
#include "engine/heat_conduction_2d/simulator_validator.h"

namespace ci::geometry {
// Start-up steps of the geometry stages.
void trim_pslg_boundary_descriptors();
void set_increased_resistance_active_default();
}  // namespace ci::geometry

namespace ci::heat_conduction_2d {

std::atomic<bool> iso_10077_mode{false};
std::atomic<bool> frame_analysis_mode{false};

std::string out_of_memory_text(std::size_t triangles, std::size_t nodes) {
  const auto text_of = [](const char* untranslated) { return ci::wide_to_utf8(ci::translate(untranslated)); };
  if (triangles == 0)
    return text_of("The simulation ran out of memory before its first mesh was solved. Close other programs and "
                   "simulate again.");
  std::string text = text_of(
      "The simulation ran out of memory; its last mesh had %1 triangles and %2 nodes. Choose a lower quality, or "
      "close other programs, and simulate again.");
  // Marks are found by name, so a translation may put them in either order or leave one out. With
  // 1200 triangles and 650 nodes, %1 becomes 1200 and %2 becomes 650; digits hold no percent sign,
  // so an inserted number cannot be taken for the second mark.
  for (const auto& [mark, value] : {std::pair<std::string, std::size_t>{"%1", triangles}, {"%2", nodes}})
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), std::to_string(value));
  return text;
}

SimulationFailureReport describe_simulation_failure(int status, const std::string& message) {
  // Starts as an untranslated error with no page to turn to, so each case sets only what differs.
  SimulationFailureReport r;
  switch (status) {
    case kSimulationZeroConductivity:
      r.text = catalog_text("There are areas with zero conductivity (shown in red); simulation cannot be performed.");
      r.translate = true;
      r.showZeroConductivityAreas = true;
      break;
    case kSimulationStopped:
      r.text = catalog_text("Simulation stopped by the user.");
      r.translate = true;
      // The user's own request: no fault to report in an "Error" box.
      r.error = false;
      break;
    case kSimulationNothingToSimulate:
      r.text = catalog_text("Nothing to simulate yet: the drawing has no closed area.");
      r.translate = true;
      r.error = false;
      break;
    case kSimulationNoHeatFlow:
      // The run says what its edges carry and what to do (already in the
      // user's language); the plain text where it did not.
      if (message.empty()) {
        r.text = catalog_text(
            "The simulation needs boundary conditions at two different temperatures on the section's edges: no "
            "heat flows through it now.");
        r.translate = true;
      } else {
        r.text = message;
      }
      r.notebookPage = 3;
      break;
    case kSimulationBoundaryError:
      r.text = message;
      r.notebookPage = 3;
      break;
    // Also takes element errors, out-of-memory and runs that failed with status 0; a message they
    // carry is shown untranslated.
    default:
      if (message.empty()) {
        r.text = catalog_text("Unknown error; simulation cannot be performed.");
        r.translate = true;
      } else {
        r.text = message;
      }
      break;
  }
  return r;
}

bool results_out_of_date(const boost::shared_ptr<SimulatorValidator>& simulator) {
  if (!simulator) return false;
  const ParameterMap& results = simulator->GetParameterMap();
  // Without a simulation_1 entry there is nothing to be outdated, and the up-to-date check is not
  // made.
  return results.find("simulation_1") != results.end() && !ci::is_up_to_date(simulator);
}

std::wstring results_out_of_date_note() {
  return ci::translate(
      "These results belong to an earlier state of the project: it has changed since they were computed. "
      "Simulate again for results of the project as it is.");
}

void trim_product_geometry_descriptors() {
  ci::geometry::trim_pslg_boundary_descriptors();
  ci::geometry::set_increased_resistance_active_default();
  iso_10077_mode = true;
}

// A free function, so that its address can serve as the area filter of a bounds computation.
bool is_adiabatic_or_transparent(const Material& material) {
  return material.type == kMaterialAdiabatic || material.type == kMaterialTransparent;
}

}  // namespace ci::heat_conduction_2d
