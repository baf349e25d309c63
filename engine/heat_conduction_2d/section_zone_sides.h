// The increased-resistance zones checked against the section's sides: a
// zone belongs to the side of the faces it is made on.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/parameter_map.h"
#include "engine/heat_conduction_2d/section_sides.h"

namespace ci::heat_conduction_2d {

class BoundarySolver;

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

// The conditions the edges carry (`carried`) that stand for condition
// `named`: itself when carried, and every other of the same resolved
// values (type, temperatures, surface resistance, humidity, flow rate; to
// single precision): a condition of the user's equal to the shipped one,
// or taken from the library. Ascending; empty without any.
std::vector<int> alike_conditions(int named, const std::set<int>& carried, BoundarySolver& solver);

// Whether the increased-resistance stage would make a zone on the faces of
// these conditions: the interior's, or with `exterior` the exterior's.
using ZoneProbe = std::function<bool(const std::vector<int>& faces, bool exterior)>;

// Fills the sides' zone faces from the increased-resistance settings: the
// conditions alike to those the settings name for the interior and the
// exterior zones, so that equal conditions get the same zones whatever
// their numbers, and the conditions that may stand for the interior zone
// drawn on its faces already. Each pair (faces and zone) is checked against
// the sides first: the faces' condition must be the air of its side, the
// zone's environment air at the same air temperatures month by month.
// Where a pair does not fit, its faces get no zone, and the note says why
// where that changes something: where `wouldMakeZone` says the stage would
// have made a zone on the faces of the side's own condition or on those the
// settings name (always without it).
void find_zone_faces(SectionSides& sides, const std::set<int>& carried, BoundarySolver& solver,
                     const ParameterMap& increasedSettings, const ZoneProbe& wouldMakeZone = {});

// Why a run is refused where a zone lies on the other side than the faces
// it was made on: the faces of its condition at one side's temperature and
// the zone's condition at the other's (the values of the interior and the
// exterior condition swapped: the room's air on the cold face). Translated,
// UTF-8; empty where each zone whose conditions edges carry keeps to one
// side, or there are no two sides.
std::string zone_side_text(const SectionSides& sides, const ZoneConditions& zones);

}  // namespace ci::heat_conduction_2d
