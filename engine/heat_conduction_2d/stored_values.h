// What a project file may hold that the window and the scripts never make,
// checked before a run: a file changed outside the program, or written by
// another build, may hold any number in a condition or a material, and
// drawings laid over one another, and the run would take them as they
// stand (a surface resistance of -1e308 ran as zero; two walls laid 1 mm
// over each other ran to one wall's figure).
#pragma once

#include <string>
#include <vector>

#include "engine/core/parameter_map.h"
#include "engine/geometry/graph_types.h"

namespace ci::heat_conduction_2d {

// Why the run is refused: the first number of a condition's variants
// (boundary_physical_descriptors' ranges) or of a material of the drawing's
// areas and segments (material_value_range) that lies outside its range or
// is not finite, naming the condition or the material, the field as the
// window shows it and its key, the value and the range. Translated
// (UTF-8); empty where every value lies within. A material's number the
// run does not read (the conductivity of a cavity or of an adiabatic area,
// the emissivity of a cavity) is left as it is.
std::string stored_value_refusal(const std::vector<ParameterMap>& conditions, const boundary_graph_t& graph);

// Why the run is refused for drawn areas that lie over one another with
// the overlap left empty (ci::geometry::drawn_overlap, on the drawn lines
// and the region fill as it last ran): translated (UTF-8), with the
// overlap's area, place and width; empty where none do.
std::string drawn_overlap_refusal(const lines_graph_t& lines, const areas_graph_t& areas);

}  // namespace ci::heat_conduction_2d
