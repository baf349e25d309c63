// The results panel's rows as the side page shows them. A read-only text
// row (the accuracy the passes reached, the sides, a frame's notes, at any
// depth: a simulation's tab too) takes the panel's field width and wraps
// its text in as many lines as it needs, with the whole text as its tool
// tip; the side page keeps its width, and what stands beside and below the
// rows stays in view. Runs stored by earlier versions (the accuracy on one
// line 400 pixels wide) are shown the same way. Other rows and the
// "Advanced" window's pages are left as they are.
#pragma once

#include <vector>

#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

std::vector<ci::ParameterMap> fit_results_panel_rows(const std::vector<ci::ParameterMap>& descriptors,
                                                     const ci::ParameterMap& results);

}  // namespace Ombrelquasite
