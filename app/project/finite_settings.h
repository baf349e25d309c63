// The check a loaded project passes before it is taken: every number its
// settings hold is finite wherever a descriptor wants a finite value (a
// descriptor whose own default is finite, or which has none). The settings
// are the global parameters, each case's algorithm and rendering settings,
// labels and boundary conditions with their three variants (read against
// the descriptors the file stores and, for the kinds the program describes
// itself, against the program's own, which also describe the entries a
// trimmed list leaves out), the project's copy of the application settings,
// the views' parameters and rendering settings and the views' playback
// parameters. (The descriptors a file stores give way to the program's when
// it is read: their own numbers are never used.) A hand-edited text project can say "nan", "-inf" or "1e999"
// anywhere; such a number in place of a colour or a width must refuse the
// file, while results (whose maps have no descriptors) may hold what they
// hold.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/project/view.h"
#include "engine/core/parameter_map.h"
#include "engine/heat_conduction_2d/validator_graph.h"

namespace Ombrelquasite {

// The first such number: `key` is its entry's key in the file (where the
// file's line is looked for), `name` how a message names it (quoted).
struct NonFiniteSetting {
  std::string key;
  std::string name;
};

std::optional<NonFiniteSetting> find_non_finite_setting(const ci::heat_conduction_2d::ValidatorGraph<double>& graph,
                                                        const ci::ParameterMap& applicationSettings = {},
                                                        const std::vector<View>& views = {},
                                                        const ci::ParameterMap& viewsParams = {});

}  // namespace Ombrelquasite
