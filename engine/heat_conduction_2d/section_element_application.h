// How an elements group's element changes the section a steady run solves:
// the EN ISO 10077-2 insulation panel gives the areas inside the group's
// element outlines the standard panel material, bridge areas make areas
// adiabatic inside or outside the outlines. The changes go to a private
// copy of the boundary graph that replaces the run's reference; the
// project's graph is never written.
#pragma once

#include <boost/shared_ptr.hpp>

#include "engine/geometry/graph_types.h"
#include "engine/geometry/model/material.h"

namespace ci::heat_conduction_2d {

// Type 4 (insulation panel), grey.
Material make_insulation_panel_material();
// Type 2 (adiabatic), dark green.
Material make_bridge_area_material();

// Gives `material` to every area of `graph` that lies inside some outline
// of the group (inside = true), or outside at least one (inside = false);
// an area lies inside when all its outline nodes do, within 0.0001.
void replace_area_materials(boundary_graph_t& graph, const elements_graph_t& group, const Material& material,
                            bool inside);

// Applies the group's element with the run's mode: panel kind with mode 1,
// or bridge areas with any mode (1 inside, 2 outside, other modes only copy
// the graph); a group without outlines changes nothing. `graph` is replaced
// by the private copy when one is made. Throws std::runtime_error (the
// translated text, UTF-8) for a panel group in mode 1 with neither outline
// nor section element.
void apply_section_element(boost::shared_ptr<boundary_graph_t>& graph,
                           const boost::shared_ptr<elements_graph_t>& group, int mode);

}  // namespace ci::heat_conduction_2d
