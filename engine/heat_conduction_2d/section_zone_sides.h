// The increased-resistance zones checked against the section's sides: a
// zone belongs to the side of the faces it is made on.
#pragma once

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

// Fills the sides' zones: for each side, the faces and the zone's own
// condition. The settings' conditions where they fit the sides (the faces'
// condition the air of its side, and those of the same values; the zone's
// environment air at the same air temperatures month by month, drawn on
// the edges or at the side's increased value); where they do not, the
// side's own condition with the condition of its air at a larger surface
// resistance the user drew on the edges, else one of the list at the side's
// increased value (0.20 m²K/W inside, 0.13 on a rolling-shutter box's
// faces), or, where neither is there, that air at that value which the run
// makes itself: a condition no edge carries at another value never decides
// a zone
// (made_zone_condition, under the ids after the list's last, the
// interior's first). The zone rule says which where not the settings', once
// the edges carry the zone. Without two sides, only the settings' where they
// fit. Also the conditions that may stand for the interior zone drawn on
// its faces already. With `zonesMade` (the ids the stage wrote on edges for
// its zones), the zone rule names only zones among them.
void find_zone_faces(SectionSides& sides, const std::set<int>& carried, BoundarySolver& solver,
                     const ParameterMap& increasedSettings, const std::set<int>* zonesMade = nullptr);

// The condition a run makes for a zone where its list holds none of the
// faces' air at a larger surface resistance: the faces' condition with the
// standard's 0.20 m²K/W inside, or with `exterior` the rolling-shutter
// box's 0.13 m²K/W (each where its own is less), under `id`, named after
// it and marked as the run's own.
ParameterMap made_zone_condition(const ParameterMap& faces, int id, bool exterior = false);
// Whether a condition is one a run made for a zone (either side's).
bool is_made_zone_condition(const ParameterMap& condition);

// Why a run is refused where a zone lies on the other side than the faces
// it was made on: the faces of its condition at one side's temperature and
// the zone's condition at the other's (the values of the interior and the
// exterior condition swapped: the room's air on the cold face). Translated,
// UTF-8; empty where each zone whose conditions edges carry keeps to one
// side, or there are no two sides.
std::string zone_side_text(const SectionSides& sides, const ZoneConditions& zones);

}  // namespace ci::heat_conduction_2d
