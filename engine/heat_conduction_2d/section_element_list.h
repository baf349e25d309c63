// The section lines of an element group: the list of shared section elements
// that the elements graph keeps in its parameter map under
// "section_elements". The editor, its undo records and the simulations all
// reach the list through here.
#pragma once

#include "engine/geometry/graph2d_base.h"
#include "engine/heat_conduction_2d/app_value_types.h"

namespace ci::heat_conduction_2d {

// The graph's list, created empty on first access (also over a value of
// another type, which cannot be a list of section lines).
section_element_ptr_vec_t& get_section_elements(ci::geometry::Graph2DBase& graph);

}  // namespace ci::heat_conduction_2d
