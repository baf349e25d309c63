// The air spaces of a solved section whose faces carry airs of different
// temperatures. Each face is solved with its own condition, so one pocket
// or slot may hold the room's air on one wall and the outside's on the
// other (two copies merged so that they touch, a drawing whose faces were
// assigned before the pieces were laid together): the figures are those
// of that section, not of one air in the space. The spaces looked at are
// those a section holds itself: an undrawn region closed all round, or a
// groove open only to itself and the section's cut planes (the sides of
// its box across the heat flow), never the room and the outside beyond
// its faces.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"
#include "engine/geometry/boundary/heat_flow_direction.h"
#include "engine/geometry/graph_types.h"

namespace ci::heat_conduction_2d {

// One such space: its middle (drawing coordinates, m), its width and
// height along the section's axes (m), and the conditions its faces carry
// (ascending ids), at least two air temperatures among them.
struct MixedAirSpace {
  ci::math::vec2<double> middle;
  double width = 0.0, height = 0.0;
  std::vector<int> ids;
  std::vector<double> temperatures;  // each one's air temperature (°C)
};

// The air temperature a condition sets on its faces (°C), none for one that
// sets no air (adiabatic, a surface temperature, an imposed flow).
using AirTemperatureOf = std::function<std::optional<double>(int id)>;

// The spaces of `graph` (the run's boundary graph: its areas and the
// conditions of their outline edges) whose faces carry two air temperatures
// or more. `direction` gives the section's axes and the heat flow's axis:
// the sides of the section's box across the flow are its cut planes; with
// no flow axis (hint -1) only the spaces closed all round count. Spaces
// narrower than about a thousandth of the section's size are not seen.
std::vector<MixedAirSpace> mixed_air_spaces(const boundary_graph_t& graph,
                                            const ci::geometry::HeatFlowDirection& direction,
                                            const AirTemperatureOf& airTemperature);

// The same at the air temperatures of a run's sides: `results` the
// simulator's results, whose "simulation_1" holds the "sides" record; none
// without it.
std::vector<MixedAirSpace> run_mixed_air_spaces(const boundary_graph_t& graph,
                                                const ci::geometry::HeatFlowDirection& direction,
                                                const ci::ParameterMap& results);

}  // namespace ci::heat_conduction_2d
