#include "engine/heat_conduction_2d/driving_conditions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/heat_conduction_2d/boundary_solver.h"

namespace ci::heat_conduction_2d {

namespace {

// Temperatures closer than this are one temperature: far below any
// difference a section is computed for, far above rounding.
constexpr double kSameTemperature = 1e-9;
constexpr double kNoFlow = 1e-12;

}  // namespace

bool conditions_drive_heat(const std::set<int>& ids, BoundarySolver& solver) {
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -std::numeric_limits<double>::infinity();
  bool flow = false;
  for (const int id : ids) {
    if (!solver.IsValidId(id)) continue;
    const std::string& type = solver.GetBoundaryType(id);
    if (type == "flow_rate") {
      flow = flow || std::fabs(solver.GetFlowRateAtSimulationTime(id)) > kNoFlow;
      continue;
    }
    if (type != "environment_air" && type != "fixed_temperature") continue;
    const double t = solver.GetTemperatureAtSimulationTime(id);
    lowest = std::min(lowest, t);
    highest = std::max(highest, t);
    if (type == "environment_air") flow = flow || std::fabs(solver.GetFlowRateAtSimulationTime(id)) > kNoFlow;
  }
  if (!(lowest <= highest)) return false;  // no temperature at all
  return highest - lowest > kSameTemperature || flow;
}

}  // namespace ci::heat_conduction_2d
