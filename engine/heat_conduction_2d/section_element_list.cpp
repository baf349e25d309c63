/*
 * Hands out a graph's section lines by reference into its parameter map, creating both when
 * absent.
 */
#include "engine/heat_conduction_2d/section_element_list.h"

namespace ci::heat_conduction_2d {

section_element_ptr_vec_t& get_section_elements(ci::geometry::Graph2DBase& graph) {
  if (!graph.parameterMap) graph.parameterMap.reset(new ci::ParameterMap);
  ci::ParameterMap& map = *graph.parameterMap;
  section_element_ptr_vec_t* list = nullptr;
  if (!ci::get_parameter_ptr("section_elements", map, list)) {
    map["section_elements"] = section_element_ptr_vec_t();
    // Looked up again because the list now lives inside the map's entry.
    ci::get_parameter_ptr("section_elements", map, list);
  }
  return *list;
}

}  // namespace ci::heat_conduction_2d
