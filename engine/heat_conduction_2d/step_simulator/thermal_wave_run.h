// The start of a run in time on a mesh made by a steady run: the mesh
// refined to the size bound of the thermal wave (thermal_wave_size.h) and
// the steady field carried onto it, so that the steps resolve the wave that
// the steady estimate could not see.
#pragma once

#include <boost/shared_ptr.hpp>

#include <string>

#include "engine/heat_conduction_2d/step_simulator/field_transfer.h"
#include "engine/heat_conduction_2d/step_simulator/step_simulator.h"
#include "engine/heat_conduction_2d/step_simulator/thermal_wave_size.h"

namespace ci::heat_conduction_2d {

// When a triangle of `mesh` is coarser than the wave of `period` allows on
// the simulator's elements: `mesh` becomes a refined copy (cavity
// materials, boundaries and solver kept), `field` the old field carried
// onto it, and the simulator moves onto both (its next run in time builds
// its solver anew). Nothing changes when the mesh resolves the wave
// already, as it does on every step after the first. False, with the reason
// in `failure` and nothing changed, when the refinement fails.
template <class Graph>
bool refine_for_thermal_wave(StepSimulator<Graph>& simulator, boost::shared_ptr<SimulationData<Graph>>& mesh,
                             boost::shared_ptr<SimulationResult<double>>& field, double period,
                             std::string* failure = nullptr) {
  boost::shared_ptr<SimulationData<Graph>> refined(new SimulationData<Graph>(*mesh, mesh->build_search_tree));
  SegmentSplitLists splits;
  if (!resolve_thermal_wave(*refined, period, simulator.Degree(), splits)) {
    if (failure) *failure = refined->error_message;
    return false;
  }
  if (splits.empty()) return true;  // nothing refined
  boost::shared_ptr<SimulationResult<double>> carried(
      new SimulationResult<double>(field->degree, field->time, transfer_field(*mesh, *field, *refined)));
  simulator.MoveOnto(refined, carried);
  mesh = refined;
  field = carried;
  return true;
}

}  // namespace ci::heat_conduction_2d
