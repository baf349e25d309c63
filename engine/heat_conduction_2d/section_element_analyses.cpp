#include "engine/heat_conduction_2d/section_element_analyses.h"

namespace ci::heat_conduction_2d {

// The analyses themselves are not built yet: kind-2 groups get their
// descriptors and common values, and no results inputs.
void build_section_element_analyses(const SectionElementAnalysisInputs&, ci::ParameterMap&, results_input_list_t&) {}

}  // namespace ci::heat_conduction_2d
