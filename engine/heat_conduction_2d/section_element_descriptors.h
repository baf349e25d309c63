// Descriptors of section-element results and of an elements group's map: what
// the parameter panels, report tags and scripts need to show and name them.
// Texts are translated when a descriptor is built. The builders that take an
// output build afresh at every call; the elements-group list is process-wide.
#pragma once

#include <vector>

#include "engine/core/parameter_map.h"

namespace ci::heat_conduction_2d {

// The results of one section element (bind "element", "__element__", tabbed):
// "length", "r", "u", "l2d", "start_boundary_name", "end_boundary_name",
// "reason" (why R and U are missing) and the "section" grid ("name", "thickness", "r", "sd"). `out` is replaced.
void make_section_element_result_descriptor(ci::ParameterMap& out);

// Each appends one "in_place" descriptor of a hygrothermal analysis with its
// "show_results" entry (the monthly one also "result" and "summary_table").
void append_glaser_13788_result_descriptor(std::vector<ci::ParameterMap>& list);
void append_glaser_simulation_result_descriptor(std::vector<ci::ParameterMap>& list);
void append_temperature_analysis_result_descriptor(std::vector<ci::ParameterMap>& list);
void append_flow_analysis_result_descriptor(std::vector<ci::ParameterMap>& list);

// An elements group's map: three alternatives of "element" (bridge section
// elements, bridge areas, EN ISO 10077-2 insulation panel) and the hidden
// "section_elements" list, which no default fills. Built once per process
// (thread-safe; a project load may build it on the worker) and kept in the
// language of that first build.
const std::vector<ci::ParameterMap>& make_section_elements_descriptor();

// "__descriptor_name__" values of the element kinds of an elements group.
inline constexpr const char* kBridgeSectionElements = "__bridge_section_elements__";
inline constexpr const char* kBridgeAreas = "__bridge_areas__";
inline constexpr const char* kInsulationPanel10077 = "__10077-2_insulation_panel__";

}  // namespace ci::heat_conduction_2d
