/*
 * Turns the element of an elements group into material changes on whole areas of a run's boundary
 * graph. apply_section_element reads the kind name from the element map, then kind, mode and the
 * presence of outlines decide between leaving the graph shared, copying it, changing areas and
 * throwing. The copy must precede replace_area_materials, which writes into the graph it is given.
 */
#include "engine/heat_conduction_2d/section_element_application.h"

#include <stdexcept>
#include <vector>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/geometry/cycle_geometry.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_element_descriptors.h"

namespace ci::heat_conduction_2d {

namespace {

constexpr double kOutlineTolerance = 0.0001;

// The group's "element" map, or the descriptors' default element (the
// insulation panel) when the group has none.
ParameterMap element_of(const elements_graph_t* group) {
  ParameterMap element;
  // A null group, or one without a parameter map, also falls through to the default and is then
  // handled as a panel group.
  if (group && group->parameterMap && get_parameter("element", *group->parameterMap, element)) return element;
  ParameterMap defaults;
  fill_parameter_map_defaults(defaults, ParameterVectorRef(&make_section_elements_descriptor()), false, true);
  get_parameter("element", defaults, element);
  return element;
}

std::size_t section_element_count(const elements_graph_t& group) {
  const std::vector<boost::shared_ptr<SectionElement>>* list = nullptr;
  if (!group.parameterMap || !get_parameter_ptr("section_elements", *group.parameterMap, list)) return 0;
  return list->size();
}

bool has_outline(const elements_graph_t* group) {
  if (!group) return false;
  for (const auto* c : group->cycles)
    if (c) return true;
  return false;
}

void make_private(boost::shared_ptr<boundary_graph_t>& graph) {
  // Only the caller's pointer moves to the copy; other holders keep the old graph. The pointer
  // must not be null.
  graph = boost::shared_ptr<boundary_graph_t>(new boundary_graph_t(*graph));
}

}  // namespace

Material make_insulation_panel_material() {
  Material m;
  m.type = kMaterialInsulationPanel;
  m.color = ci::math::vec4<float>(0.4f, 0.4f, 0.4f, 1.0f);
  return m;
}

Material make_bridge_area_material() {
  Material m;
  m.type = kMaterialAdiabatic;
  m.color = ci::math::vec4<float>(0.0f, 0.4f, 0.0f, 1.0f);
  return m;
}

void replace_area_materials(boundary_graph_t& graph, const elements_graph_t& group, const Material& material,
                            bool inside) {
  std::vector<const elements_graph_t::Cycle*> outlines;
  std::vector<bool> orientation;
  for (const auto* c : group.cycles) {
    if (!c) continue;
    outlines.push_back(c);
    // True for a counter-clockwise outline, so that the inside test works for outlines drawn
    // either way round.
    orientation.push_back(ci::geometry::cycle_signed_area(c->path) > 0.0);
  }
  for (auto* area : graph.cycles) {
    if (!area) continue;
    // The first outline that matches settles an area. With inside = false and outlines around
    // squares 0 and 2, square 0 fails against the first but lies outside the second, so it
    // receives the material.
    for (std::size_t k = 0; k < outlines.size(); ++k) {
      const bool contained =
          ci::geometry::is_cycle_inside_cycle(*outlines[k], *area, kOutlineTolerance, false, orientation[k]);
      if (contained != inside) continue;
      graph.SetCycleData(area, material);
      break;
    }
  }
}

void apply_section_element(boost::shared_ptr<boundary_graph_t>& graph,
                           const boost::shared_ptr<elements_graph_t>& group, int mode) {
  const ParameterMap element = element_of(group.get());
  const std::string kind = parameter_value<std::string>("__descriptor_name__", element);
  const bool outlined = has_outline(group.get());
  if (kind == kInsulationPanel10077) {
    if (mode != 1) return;
    if (outlined) {
      make_private(graph);
      replace_area_materials(*graph, *group, make_insulation_panel_material(), true);
    } else if (!group || section_element_count(*group) == 0) {
      throw std::runtime_error(
          ci::wide_to_utf8(ci::translate("Using 10077-2 insulation panel as element, but no element has been defined.")));
    }
  } else if (kind == kBridgeAreas) {
    if (!outlined) return;
    // The copy comes before the mode check, so mode 3 still gives the run its own graph. Below,
    // mode == 1 doubles as the inside flag: mode 2 passes false.
    make_private(graph);
    if (mode == 1 || mode == 2) replace_area_materials(*graph, *group, make_bridge_area_material(), mode == 1);
  }
}

}  // namespace ci::heat_conduction_2d
