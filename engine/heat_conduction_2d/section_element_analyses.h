// The hygrothermal analyses of one section element: the monthly Glaser
// assessment, the Glaser check at the simulation time and the temperature
// and heat-flow samplings that the element's options ask for, each with a
// "result" text: its verdict, or why it has nothing to show.
// The section-element results builder calls this once per element, after the
// element's layers and common values; what it adds goes into the element's
// result map, and the inputs a solved field must complete go onto `pending`.
#pragma once

#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "engine/core/parameter_map.h"

namespace ci::image {
class ImageLibrary;
}

namespace ci::heat_conduction_2d {

class BoundarySolver;
class SectionElement;
class SectionElementResultsInput;
class SectionElementResultsInputGlaserSimulation;
struct SectionLayers;

using results_input_list_t = std::vector<boost::shared_ptr<SectionElementResultsInput>>;

struct SectionElementAnalysisInputs {
  boost::shared_ptr<SectionElement> element;
  const SectionLayers* layers = nullptr;  // the element's cut; never null when called
  boost::shared_ptr<BoundarySolver> solver;
  boost::shared_ptr<ci::image::ImageLibrary> images;  // for the materials' parameter maps
  int default_flow_direction = 1;                     // the run's cavity default
};

void build_section_element_analyses(const SectionElementAnalysisInputs& in, ci::ParameterMap& element_results,
                                    results_input_list_t& pending);

// Why a cut from boundary condition `start` to `end` (-1: none) measures
// nothing across the section; empty when both ends have one.
std::wstring cut_without_boundary_text(int start, int end);

// The figures a simulated Glaser check's verdict comes from, as the rows of
// its layer table: the air at both ends of the cut, every place where one
// layer meets the next (the surfaces too) and any plane inside a layer
// where vapour condenses, with the temperature (°C), the saturation
// pressure and the vapour pressure (Pa) there and the condensate formed in
// a month (kg/m², "condensate"). None when the check has no values (not
// run, or a cut without conditions).
std::vector<ci::ParameterMap> glaser_simulation_rows(const SectionElementResultsInputGlaserSimulation& in);

// The month a simulated Glaser check is for, as the window and the report
// name it: the month's name, or why there is none (translated).
std::wstring glaser_simulation_month_text(int month);

// After the run has completed the pending inputs from its solved field: each
// analysis's "result" text in `results` (a run's groups of element results)
// becomes its input's, and a simulated Glaser check gets its layer table.
void update_section_element_analysis_texts(ci::ParameterMap& results);

}  // namespace ci::heat_conduction_2d
