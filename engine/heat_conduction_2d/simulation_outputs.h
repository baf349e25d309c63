// The finishing steps of a simulation run: the result panel's descriptors,
// the section-element results of a steady run with the inputs a solved
// field completes, and the results map ("triangles", "mesh_quality", "dew_length",
// "boundary_graph", "dictionary", "simulation_data", "dynamic_time_step",
// "advanced_results", "simulation_result", "simulation_analysis",
// "boundary_variant", "sides", and the boundary solver's "simulation_time_readable",
// "climatic_zone", "climatic_zone_alt", "monthly_couplings" and
// "groups_readable"). A failed run (stopped, areas without conductivity)
// still writes every key, from its final objects emptied.
#pragma once

#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/image/image_library.h"
#include "engine/core/parameter_map.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/geometry/graph_types.h"
#include "engine/heat_conduction_2d/app_value_types.h"

namespace ci::heat_conduction_2d {

class BoundarySolver;

// What a run hands to its outputs; the final objects are the last mesh,
// result and analysis of the run (never null).
struct SimulationOutputSource {
  std::string variant;
  bool dynamic = false;
  bool failed = false;
  std::vector<int> element_modes;
  // The construction's elements groups, in group order (null where a group
  // holds no elements graph).
  std::vector<boost::shared_ptr<elements_graph_t>> element_groups;
  boost::shared_ptr<boundary_graph_t> boundary_graph;
  boost::weak_ptr<ci::DictionaryAlgorithmValidator> dictionary;
  boost::shared_ptr<BoundarySolver> solver;
  boost::shared_ptr<ci::image::ImageLibrary> images;  // may be null
  int cavity_flow_direction = 1;
  simulation_data_ptr_t data;
  simulation_result_ptr_t result;
  simulation_analysis_ptr_t analysis;
  double time_step = 0.0;
  boost::function<bool(int)> boundary_used;  // the run's used-boundary question
  ParameterMap sides;  // the interior and exterior sides (section_sides.h), stored as "sides"
  std::string quality;  // the run's mesh quality (RunSettings), stored as "mesh_quality"
};

// Replaces `descriptors` with the result panel's list; then, unless the
// section-element results refuse (false: `results` untouched), empties and
// fills `results`. A failed run's final objects are emptied first; a dynamic
// run's result keeps only its nodal temperatures. Under a stop scope, a stop
// throws ci::WorkStopped between the parts (`results` then half written).
bool write_simulation_outputs(const SimulationOutputSource& in, ParameterMap& results,
                              std::vector<ParameterMap>& descriptors);

// What the section is made of, as a report's materials table lists it: one
// row per material of the areas that are no hole of another and of the
// arches (collect_used_materials_if), adiabatic, cavity and gas areas left
// out. A run lists these; a report of a section not yet run takes them from
// the drawing.
std::vector<ParameterMap> section_material_rows(const boundary_graph_t& graph, const ci::image::ImageLibrary& images,
                                               int flowDirectionCode);

// The "static_and_dynamic_global_analysis" map: the whole section's record
// (PrimitiveAnalysis::WriteParameterMap) with "area" (m², the meshed area
// its averages are taken over) and "length" (m, the section's outline).
ParameterMap global_analysis_map(const SimulationAnalysis<boundary_graph_t>& analysis);

// The rows of the "cavities" grid: for every cavity and gas area, one row
// per heat-flow direction its conductivity was measured for, with the
// area's number (as the areas list numbers them), its name, the direction,
// b and d of its equivalent rectangle, the temperature difference and mean
// temperature, the emissivities of the faces across it and the equivalent
// conductivity the mesh's last update gave it. DBL_MAX where a figure could
// not be measured.
std::vector<ParameterMap> cavity_rows(const boundary_graph_t& graph, const SimulationData<boundary_graph_t>& mesh);

// The rows of the "boundaries" grid: the conditions the section uses, each
// with its temperature, humidity and flow rate at the simulation time where
// they are fixed (DBL_MAX where not), and DBL_MAX as the surface resistance
// of a condition that is no environment air.
std::vector<ParameterMap> used_boundary_rows(BoundarySolver& solver, const std::string& variant,
                                             const boost::function<bool(int)>& used);

}  // namespace ci::heat_conduction_2d
