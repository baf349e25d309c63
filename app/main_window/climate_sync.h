// Keeping a boundary condition's climate data consistent after the user
// edited it in the boundary panel or a script: the room's air temperature
// and humidity reach its increased-resistance condition (of ids 0 and 1,
// while they are one air, from the one at the smaller surface resistance
// to the other), and a climatic location
// given to one quantity of one simulation kind goes to every quantity of
// every kind of the boundary.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

// The boundary conditions by id, as the boundary editor keeps them.
struct BoundaryConditionAccess {
  std::function<ci::ParameterMap(int id)> get;
  std::function<void(int id, const ci::ParameterMap&)> set;
};

// The simulation kinds of a boundary map and the quantities that carry a
// climatic location, in their order.
inline constexpr const char* kClimateKinds[] = {"flows", "dew", "mold"};
inline constexpr const char* kClimateQuantities[] = {"air_temperature", "temperature", "humidity"};

// Applies the rules to the edited map `edited` (its "id" names the
// boundary) and writes the result back under that id; answers what was
// written, none for an empty map. Only values present in the edited map
// are copied to the increased-resistance condition: a missing kind or
// value leaves its own.
std::optional<ci::ParameterMap> synchronise_boundary_climate(const ci::ParameterMap& edited,
                                                            const BoundaryConditionAccess& boundaries);

}  // namespace Ombrelquasite
