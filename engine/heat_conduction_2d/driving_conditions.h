// Whether the boundary conditions on a section's edges drive heat through
// it. A section whose edges all carry one temperature (every edge "Internal",
// no exterior) has no flow: its coupling coefficients and transmittances
// would be 0/0 shown as figures, so such a run is refused before it solves.
#pragma once

#include <set>

namespace ci::heat_conduction_2d {

class BoundarySolver;

// True when the conditions `ids` (the ones the section's edges carry; -1,
// an inner edge, and ids the solver does not hold are passed over) set two
// temperatures that differ at the solver's simulation time, or set one
// temperature and impose a heat flow somewhere (a flow-rate condition, an
// air condition with a flow rate). Adiabatic conditions drive nothing.
bool conditions_drive_heat(const std::set<int>& ids, BoundarySolver& solver);

}  // namespace ci::heat_conduction_2d
