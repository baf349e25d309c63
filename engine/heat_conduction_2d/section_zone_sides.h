// The increased-resistance zones checked against the section's sides: a
// zone belongs to the side of the faces it is made on.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/parameter_map.h"
#include "engine/heat_conduction_2d/section_sides.h"

namespace ci::heat_conduction_2d {

// The increased-resistance zones the settings ask for: each pair is the
// condition whose faces get a zone and the zone's own condition.
struct ZoneConditions {
  std::vector<std::pair<int, int>> zones;
};
// The zones of the increased-resistance settings ("active",
// "boundary_to_increase" with "increased_boundary", and
// "external_boundary_to_increase" with "rsb_increased_boundary"); none
// when they are not active.
ZoneConditions zone_conditions(const ParameterMap& increasedSettings);

// Why a run is refused where a zone lies on the other side than the faces
// it was made on: the faces of its condition at one side's temperature and
// the zone's condition at the other's (the values of the interior and the
// exterior condition swapped: the room's air on the cold face). Translated,
// UTF-8; empty where each zone whose conditions edges carry keeps to one
// side, or there are no two sides.
std::string zone_side_text(const SectionSides& sides, const ZoneConditions& zones);

}  // namespace ci::heat_conduction_2d
