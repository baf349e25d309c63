// The heat-conduction application's value kinds in the value registry: the
// boundary graph, a weak reference to a dictionary validator, section
// elements and their result inputs, dynamic-lag results, a list of
// materials and the results of a simulation. Four result-input kinds have a
// second, misspelt key ("reults") that older files hold; it is only read,
// since saving takes the first key in byte order that handles a type.
#pragma once

#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/validator/dictionary_validator.h"
#include "engine/geometry/graph_types.h"
#include "engine/geometry/model/material.h"
#include "engine/heat_conduction_2d/dynamic_lag_results.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"
#include "engine/heat_conduction_2d/simulation_results.h"

namespace ci::heat_conduction_2d {

// The exact value types of the keys: a value must hold precisely one of
// these for the registry to find its key.
using boundary_graph_ptr_t = boost::shared_ptr<boundary_graph_t>;
using dictionary_validator_weak_ptr_t = boost::weak_ptr<ci::DictionaryAlgorithmValidator>;
using section_element_ptr_vec_t = std::vector<boost::shared_ptr<SectionElement>>;
using material_vector_t = std::vector<Material>;
using simulation_data_ptr_t = boost::shared_ptr<SimulationData<boundary_graph_t>>;
using simulation_analysis_ptr_t = boost::shared_ptr<SimulationAnalysis<boundary_graph_t>>;
using simulation_result_ptr_t = boost::shared_ptr<SimulationResult<double>>;

}  // namespace ci::heat_conduction_2d

namespace Ombrelquasite {

// Fills the four value registries with the framework's keys and then adds
// the application's 16, in the file format's order. Called once, on the GUI
// thread, while the application object is constructed, before any settings,
// library or project file is read or written.
void register_value_types();

}  // namespace Ombrelquasite
