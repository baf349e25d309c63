// What one mesh segment puts into the heat-conduction system K T + F = 0,
// read from its boundary condition at the simulation time. The step
// simulators build the segment's elements from it and the analysis measures
// the heat the segment carries from it, so both always read a condition the
// same way.
#pragma once

#include <cfloat>
#include <cmath>
#include <optional>
#include <string>

#include "engine/geometry/mesh/mesh_records.h"
#include "engine/heat_conduction_2d/boundary_solver.h"

namespace ci::heat_conduction_2d {

struct SegmentBoundaryRule {
  enum class Kind {
    none,          // no condition (an interface, or an outer edge without one)
    fixed,         // the nodes take `temperature`
    air,           // exchange with air at `temperature` through coefficient 1/R
    flux,          // a prescribed flux only (flow rate, adiabatic)
    invalid_id,    // the id names no condition of the solver
    unknown_type,  // a condition type the solver does not know
  };
  Kind kind = Kind::none;
  double temperature = 0.0;  // fixed and air
  double coefficient = 0.0;  // air: 1 / R
  // The flux element's value, the negated load (W/m2): -flow rate on air and
  // flow-rate conditions, 0 on adiabatic ones, the radiative flow of an
  // internal segment. A positive value takes heat out of the section.
  double flux = 0.0;
  bool has_flux = false;
  std::string type;  // the condition's type text, for messages

  // Heat per unit length entering the section through the flux element (W/m2).
  double FluxIntoSection() const { return has_flux ? -flux : 0.0; }
};

// The rule of segment `seg`: an internal segment (id -1) carries its
// radiative flow when there is one; "fixed_temperature" and "environment_air"
// with a surface resistance of at most DBL_EPSILON fix the nodes;
// "environment_air" adds a flux for a flow rate above DBL_EPSILON;
// "adiabatic" is a flux of zero. The temperatures and flow rates are the
// solver's at its simulation time, or at `time` (s) when given (a step in
// time reads its conditions between its ends).
inline SegmentBoundaryRule segment_boundary_rule(const SimulationDataSegment& seg, BoundarySolver* solver,
                                                 std::optional<double> time = std::nullopt) {
  using Kind = SegmentBoundaryRule::Kind;
  SegmentBoundaryRule r;
  if (seg.boundary_id == -1) {
    if (std::fabs(seg.rad_flow) > DBL_EPSILON) {
      r.flux = seg.rad_flow;
      r.has_flux = true;
    }
    return r;
  }
  if (!solver || !solver->IsValidId(seg.boundary_id)) {
    r.kind = Kind::invalid_id;
    return r;
  }
  const int id = seg.boundary_id;
  auto temperature = [&] { return time ? solver->GetTemperature(id, *time) : solver->GetTemperatureAtSimulationTime(id); };
  auto flow_rate = [&] { return time ? solver->GetFlowRate(id, *time) : solver->GetFlowRateAtSimulationTime(id); };
  r.type = solver->GetBoundaryType(seg.boundary_id);
  const double resistance = solver->GetSurfaceResistance(seg.boundary_id);
  if (r.type == "fixed_temperature" || (r.type == "environment_air" && resistance <= DBL_EPSILON)) {
    r.kind = Kind::fixed;
    r.temperature = temperature();
  } else if (r.type == "environment_air") {
    r.kind = Kind::air;
    r.temperature = temperature();
    r.coefficient = 1.0 / resistance;
    const double q = flow_rate();
    if (std::fabs(q) > DBL_EPSILON) {
      r.flux = -q;
      r.has_flux = true;
    }
  } else if (r.type == "adiabatic") {
    r.kind = Kind::flux;
    r.has_flux = true;
  } else if (r.type == "flow_rate") {
    r.kind = Kind::flux;
    r.flux = -flow_rate();
    r.has_flux = true;
  } else {
    r.kind = Kind::unknown_type;
  }
  return r;
}

}  // namespace ci::heat_conduction_2d
