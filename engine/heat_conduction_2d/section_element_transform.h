// The section lines of an element group following a plane transformation of
// their construction (see engine/geometry/algorithms/plane_transformation.h).
#pragma once

#include "engine/core/parameter_map.h"
#include "engine/geometry/graph2d_base.h"

namespace ci::heat_conduction_2d {

// Every section element of the graph's list: ends moved (rotations, mirrors
// and scalings in single precision, as the drawing stores them), and under
// a scaling the band width and both offsets multiplied by the mean of the
// two factors' magnitudes, so that a band stays a band; a mirror (or a
// negative factor along one axis) keeps the band on the side it was drawn.
void transform_section_elements(ci::geometry::Graph2DBase& elements, const ci::ParameterMap& transformation);

}  // namespace ci::heat_conduction_2d
