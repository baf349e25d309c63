// The size of the sampling grid of one isotherm cell.
#pragma once

#include "engine/heat_conduction_2d/rendering/isotherms.h"

namespace ci::heat_conduction_2d::detail {

// Grid points along one side of a cell: trunc(side / spacing) + 1, at
// least 1 and at most kMaxIsothermGridSide, so that a tiny spacing can
// neither overflow the count nor make a grid without bound.
int isotherm_grid_points(double side, double spacing);

}  // namespace ci::heat_conduction_2d::detail
