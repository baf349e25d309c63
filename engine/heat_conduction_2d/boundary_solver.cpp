#include "engine/heat_conduction_2d/boundary_solver.h"

#include "engine/heat_conduction_2d/moisture.h"

namespace ci::heat_conduction_2d {

BoundarySolver::BoundarySolver() {
  month_start_times(month_times);
  heat_conduction_2d::month_names(month_names);
}

BoundarySolver::~BoundarySolver() = default;

}  // namespace ci::heat_conduction_2d
