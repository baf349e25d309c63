// The check a loaded project passes before it is taken: every number its
// described settings hold (the global parameters, each case's algorithm
// and rendering settings, its labels and its boundary conditions with their
// three variants) is finite wherever its descriptor wants a finite value (a
// descriptor whose own default is finite, or which has none). A
// hand-edited text project can say "nan", "-inf" or "1e999" anywhere; such
// a number in place of a colour or a humidity must refuse the file, while
// results (whose maps have no descriptors) may hold what they hold.
#pragma once

#include <string>

#include "engine/heat_conduction_2d/validator_graph.h"

namespace Ombrelquasite {

// The key of the first such value, or empty when there is none.
std::string find_non_finite_setting(const ci::heat_conduction_2d::ValidatorGraph<double>& graph);

}  // namespace Ombrelquasite
