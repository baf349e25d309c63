/*
 * Emits both element families' run code for other units to link.
 */
#include "engine/heat_conduction_2d/step_simulator/step_simulator.h"

namespace ci::heat_conduction_2d {

// Arguments must match the header's extern declarations, or linking fails.
template class StepSimulatorOfFamily<boundary_graph_t, LinearStepSimulatorSolver<double>, 1>;
template class StepSimulatorOfFamily<boundary_graph_t, QuadraticStepSimulatorSolver<double>, 2>;

}  // namespace ci::heat_conduction_2d
