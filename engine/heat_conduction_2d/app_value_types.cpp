/*
 * Enters the application's value kinds into four value registries, one for each pairing of binary
 * or text with output or input, so that values held in a parameter map can be saved and loaded.
 * One call fills the registries with the framework's kinds, then passes each application kind
 * through a helper that gives all four the same key and type. The call also gives the archive
 * readable names for some records. The registries are shared state, so the call has to come before
 * the first archive is read or written.
 */
#include "engine/core/archive/portable_archives.h"  // first: export code is made for these

#include "engine/heat_conduction_2d/app_value_types.h"

#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/weak_ptr.hpp>

#include "engine/core/registry/value_registry.h"
#include "engine/geometry/graph_archive.h"

namespace Ombrelquasite {

namespace {

using namespace ci::heat_conduction_2d;

// Writing and reading look a kind up in separate registries, so T goes into all four under one
// key. A kind entered for output alone would produce files that the matching input registry cannot
// resolve.
template <class T>
void register_everywhere(const char* key) {
  ci::SerializationTypesWrapper<ci::archive::binary_oarchive>::Register<T>(key);
  ci::SerializationTypesWrapper<ci::archive::binary_iarchive>::Register<T>(key);
  ci::SerializationTypesWrapper<ci::archive::text_oarchive>::Register<T>(key);
  ci::SerializationTypesWrapper<ci::archive::text_iarchive>::Register<T>(key);
}

}  // namespace

void register_value_types() {
  // The framework's kinds go in first, and the application's keys are then added to registries
  // that already exist.
  ci::SerializationTypesWrapper<ci::archive::binary_oarchive>::Init();
  ci::SerializationTypesWrapper<ci::archive::binary_iarchive>::Init();
  ci::SerializationTypesWrapper<ci::archive::text_oarchive>::Init();
  ci::SerializationTypesWrapper<ci::archive::text_iarchive>::Init();

  // The key text is stored in the file beside the value, so these strings are part of the file
  // format. Changing one letter makes files written earlier unreadable for that kind, while the
  // C++ alias can be renamed freely.
  register_everywhere<boundary_graph_ptr_t>("ci_boundary_graph_ptr_t");
  register_everywhere<dictionary_validator_weak_ptr_t>("dictionary_algorithm_validator_w_ptr");
  register_everywhere<section_element_ptr_vec_t>("hc2d_section_element_ptr_vec");
  register_everywhere<boost::shared_ptr<SectionElementResultsInput>>("hc2d_section_element_results_input_ptr");
  // Related classes need entries of their own: shared_ptr to a derived class and shared_ptr to its
  // base are distinct types, and the lookup goes by the exact type held.
  register_everywhere<boost::shared_ptr<SectionElementResultsInputGlaser13788>>(
      "hc2d_section_element_results_input_glaser_13788_ptr");
  register_everywhere<boost::shared_ptr<SectionElementResultsInputGlaserSimulation>>(
      "hc2d_section_element_results_input_glaser_simulation_ptr");
  register_everywhere<boost::shared_ptr<SectionElementResultsInputSample>>(
      "hc2d_section_element_results_input_sample_ptr");
  register_everywhere<boost::shared_ptr<DynamicLagResults>>("hc2d_dynamic_lag_results_ptr");
  register_everywhere<material_vector_t>("ci_hc2d_material_vector");
  register_everywhere<simulation_data_ptr_t>("ci_hc2d_simulation_data_ptr_t");
  register_everywhere<simulation_analysis_ptr_t>("ci_hc2d_simulation_analysis_ptr_t");
  register_everywhere<simulation_result_ptr_t>("ci_hc2d_simulation_result_ptr_t");
  // Names of the records that messages about a file's numbers name.
  ci::archive::name_record<simulation_data_ptr_t::element_type>("the simulation mesh");
  ci::archive::name_record<SimulationDataTriangle<double>>("a mesh triangle");
  ci::archive::name_record<SimulationDataSegment>("a mesh segment");
  ci::archive::name_record<simulation_result_ptr_t::element_type>("a temperature field");
  ci::archive::name_record<BoundarySolver>("the conditions of a run");
  ci::archive::name_record<ci::numeric::InterpolationCurveBuilder<double>>("a curve");
  ci::archive::name_record<ci::numeric::InterpolationCurveBuilder<double>::key_t>("a curve key");
  // Read-only twins of older files.
  register_everywhere<boost::shared_ptr<SectionElementResultsInput>>("hc2d_section_element_reults_input_ptr");
  // No flag marks a twin as read-only; the spelling does it. "results" and "reults" first differ
  // at the third letter, and 's' sorts before 'u', so a save meets the correct key first.
  register_everywhere<boost::shared_ptr<SectionElementResultsInputGlaser13788>>(
      "hc2d_section_element_reults_input_glaser_13788_ptr");
  register_everywhere<boost::shared_ptr<SectionElementResultsInputGlaserSimulation>>(
      "hc2d_section_element_reults_input_glaser_simulation_ptr");
  register_everywhere<boost::shared_ptr<SectionElementResultsInputSample>>(
      "hc2d_section_element_reults_input_sample_ptr");
}

}  // namespace Ombrelquasite
