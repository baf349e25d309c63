#include "engine/heat_conduction_2d/simulation_outcome.h"

#include "engine/core/translate.h"
#include "engine/geometry/model/material.h"

namespace ci::geometry {
// Start-up steps of the geometry stages.
void trim_pslg_boundary_descriptors();
void set_increased_resistance_active_default();
}  // namespace ci::geometry

namespace ci::heat_conduction_2d {

std::atomic<bool> iso_10077_mode{false};
std::atomic<bool> frame_analysis_mode{false};

SimulationFailureReport describe_simulation_failure(int status, const std::string& message) {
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

void trim_product_geometry_descriptors() {
  ci::geometry::trim_pslg_boundary_descriptors();
  ci::geometry::set_increased_resistance_active_default();
  iso_10077_mode = true;
}

bool is_adiabatic_or_transparent(const Material& material) {
  return material.type == kMaterialAdiabatic || material.type == kMaterialTransparent;
}

}  // namespace ci::heat_conduction_2d
