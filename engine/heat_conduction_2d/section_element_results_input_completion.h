// Completing a section line's queued results inputs from a solved field,
// after the run's last solve: a sampling input receives its temperature or
// heat-flux profile along the line, a Glaser input at the simulation time its
// check of the simulated temperatures (the line refined to the sampling
// intervals, one Glaser step from a dry state with the boundary climates at
// the simulation time). The run owns the objects; the input is written in
// place. Point evaluation builds the mesh's search tree on first use, so one
// thread at a time per mesh.
#pragma once

#include <boost/shared_ptr.hpp>
#include <vector>

#include "engine/geometry/graph_types.h"
#include "engine/heat_conduction_2d/section_element_analyses.h"

namespace ci::heat_conduction_2d {

template <class Graph>
class SimulationData;
template <typename T>
class SimulationResult;
template <typename Graph>
class SimulationAnalysis;

using section_mesh_ptr_t = boost::shared_ptr<SimulationData<boundary_graph_t>>;
using section_field_ptr_t = boost::shared_ptr<SimulationResult<double>>;
using section_analysis_ptr_t = boost::shared_ptr<SimulationAnalysis<boundary_graph_t>>;

// Samples along a whole section line.
inline constexpr int kSectionLineSamples = 512;

// The quantity `sample_section_layers` evaluates.
enum SectionSampleQuantity : int {
  kSampleTemperature = 0,
  kSampleHeatFlux = 1,  // magnitude of the heat-flux density, W/m²
};

// One vector per layer of the input: with step = (sum of the thicknesses) /
// count, a layer of length L along the line gets k = trunc(L/step) intervals
// (at least 1, at most count) and k + 1 values at evenly spaced points, both
// ends included, so that neighbouring layers share their junction point.
// Layers thinner than DBL_EPSILON get none. Points outside the mesh take
// what the point evaluation gives there (0).
void sample_section_layers(const section_mesh_ptr_t& data, const section_field_ptr_t& result,
                           const boost::shared_ptr<boundary_graph_t>& graph, const SectionElementResultsInput& input,
                           int quantity, int count, std::vector<std::vector<double>>& out);

// Completes a queued input: a sampling gets its samples (temperature when its
// `result_type` is "temperature", heat flux otherwise), a Glaser input at the
// simulation time its check and verdict. An input whose line misses a
// boundary at either end, or whose layer list cannot be refined consistently,
// is left untouched. The analysis is accepted for the run's sake and not
// read. `count` is the number of samples along the whole line.
void compute_section_element_results_input(const section_mesh_ptr_t& data, const section_field_ptr_t& result,
                                           const section_analysis_ptr_t& analysis,
                                           const boost::shared_ptr<boundary_graph_t>& graph,
                                           const boost::shared_ptr<BoundarySolver>& solver,
                                           const boost::shared_ptr<SectionElementResultsInput>& input,
                                           int count = kSectionLineSamples);

// Completes the inputs the results builder queued, in list order: the run's
// last step for its section lines, once its final field is solved.
void complete_section_element_results_inputs(const section_mesh_ptr_t& data, const section_field_ptr_t& result,
                                             const section_analysis_ptr_t& analysis,
                                             const boost::shared_ptr<boundary_graph_t>& graph,
                                             const boost::shared_ptr<BoundarySolver>& solver,
                                             const results_input_list_t& pending);

}  // namespace ci::heat_conduction_2d
