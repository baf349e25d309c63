// Filling a section line's results input when the results are built: the
// element's ends, the layer lists of its cut with the materials' parameter
// maps, and the display options of the analysis map that asked for it. The
// caller owns the input; the lists are copied.
#pragma once

#include <boost/shared_ptr.hpp>
#include <utility>
#include <vector>

#include "engine/core/parameter_map.h"
#include "engine/geometry/model/material.h"

namespace ci::image {
class ImageLibrary;
}

namespace ci::heat_conduction_2d {

class SectionElement;
class SectionElementResultsInput;

// Copies the element's upper and lower edge centres (start, end), the
// boundary indices and the parallel layer lists into `input`, writes one
// parameter map per material (with `images`, an empty library when null, and
// the run's default cavity flow direction), takes "print_size" from
// `analysis` and, for the Glaser kinds, their display options ("print_month",
// "width_type", "label_type", "condensation_unit"; a missing unit counts as
// "g_m2", any other missing or unknown text leaves the field as it was).
// A null input is left alone.
void fill_section_element_results_input(const boost::shared_ptr<SectionElement>& element,
                                        const ci::ParameterMap& analysis, int start_boundary, int end_boundary,
                                        const std::vector<double>& thicknesses,
                                        const std::vector<std::pair<double, double>>& extremities,
                                        const std::vector<double>& resistances,
                                        const std::vector<double>& vapour_diffusions,
                                        const std::vector<Material>& materials,
                                        const boost::shared_ptr<ci::image::ImageLibrary>& images,
                                        int default_flow_direction,
                                        const boost::shared_ptr<SectionElementResultsInput>& input);

}  // namespace ci::heat_conduction_2d
