// The values of the display-only editors of the parameter panels: plots and
// the buttons that open the dynamic-lag and section-line result dialogs.
#pragma once

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"
#include "engine/heat_conduction_2d/dynamic_lag_results.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"

namespace VexalmorinthapelWidgets {

// The plot's size: "size" as a vec2 of int when it holds one, else 600 x 300.
// (The window layer looks for a toolkit size first.)
ci::math::vec2<int> plot_control_size(const ci::ParameterMap& descriptor);
inline constexpr int kPlotDefaultWidth = 600;
inline constexpr int kPlotDefaultHeight = 300;

// Whether a plot value replaces what a plot shows: `plot_seed_matches`.

// Any value that is not a results pointer becomes an empty one.
void ConformDynamicLagResultsValue(boost::any& value);
boost::shared_ptr<ci::heat_conduction_2d::DynamicLagResults> dynamic_lag_results_of(const boost::any& value);

// A pointer to the plain input or one of its three kinds stays; anything else
// becomes an empty plain pointer.
void ConformSectionLineResultsValue(boost::any& value);
// The button is off only for an empty plain pointer: an empty pointer of a
// derived kind still names the analysis the dialog is for.
bool section_line_button_enabled(const boost::any& value);
// The held pointer as the plain input (empty for other values).
boost::shared_ptr<ci::heat_conduction_2d::SectionElementResultsInput> section_line_input_of(const boost::any& value);

}  // namespace VexalmorinthapelWidgets
