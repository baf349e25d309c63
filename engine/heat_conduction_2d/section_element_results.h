// Section-element results of one elements group after a steady run: for every
// section element of a group whose kind is a section-line kind, its layers
// (compute_section_layers), the common values (boundaries at both ends, the
// "section" table) and, by result kind, the thermal values (1 and 3: length,
// R, U, L2D, psi) or the hygrothermal analyses (2). Everything comes from the
// geometry, the materials and the boundary conditions; the solved field is not
// read here. Keeps no state; locks nothing.
#pragma once

#include <boost/shared_ptr.hpp>
#include <vector>

#include "engine/core/parameter_map.h"
#include "engine/geometry/graph_types.h"
#include "engine/heat_conduction_2d/section_element_analyses.h"

namespace ci::heat_conduction_2d {

// Writes under "elements_<i+1>" of `results` one map per element
// ("element_<j>") and appends the group's descriptor to `descriptors`;
// hygrothermal inputs a solved field must complete go onto `pending`. Groups
// of another kind, other result kinds and empty element lists build nothing.
// Always true.
bool build_section_element_results(const boost::shared_ptr<boundary_graph_t>& boundary_graph,
                                   const boost::shared_ptr<elements_graph_t>& elements_graph, int result_kind,
                                   int group_index, const boost::shared_ptr<BoundarySolver>& solver,
                                   const boost::shared_ptr<ci::image::ImageLibrary>& images, int default_flow_direction,
                                   ci::ParameterMap& results, std::vector<ci::ParameterMap>& descriptors,
                                   results_input_list_t& pending);

// U and L2D of one element from its total resistance R: 0 when it does not
// affect the heat flow, its own "u" when "auto_u" is off, else 1/R (0 for
// R <= DBL_EPSILON); L2D = length·U.
void compute_section_element_u(const SectionElement& element, double r, double& l2d, double& u);

}  // namespace ci::heat_conduction_2d
