// The interior and exterior sides of a section, found from the conditions
// its edges carry. A section between two environments (a room and the
// outside, two rooms) has two temperatures on its edges at the run's time:
// every condition at one of them belongs to that side, whatever its number
// or name, whether it is a library condition or the user's own, fixed or
// following the months. The coupling coefficient L2D is the heat the two
// temperatures drive through the section over their difference; the run
// refuses a section whose edges drive no heat, and the results show the
// two sides' temperatures, resistances and humidity.
//
// Which side is the interior is decided once, from values: the side a
// couple names so (the user's stored one, the selected one first, then
// those the run makes where a room's humidity or heating follows the
// outside's), else the other side than the one whose faces carry the
// clearly smaller surface resistance (a cold store, a cooled room beside a
// hotter outside are still the room), else the side warmer over the year
// (each side's mean over the run's twelve months), else the warmer at the
// run's time. Never from a condition's number, nor from which one is
// constant: a user who puts the outside on condition 0, or the room on a
// monthly curve, has not said the outside is the room. L2D does not depend
// on it (the flow and the difference change sign together); the strips,
// zones, frame figures, labels, mould and dew checks, direction row and
// design month all read this one record, and the coupling table the run
// makes without a couple (BoundarySolver::ImplicitCouple) the same rule.
#pragma once

#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/parameter_map.h"

namespace ci::heat_conduction_2d {

class BoundarySolver;

// One condition some edge carries, as the run sees it.
struct SideCondition {
  int id = -1;
  std::wstring name;
  bool setsTemperature = false;  // environment air, or a surface temperature
  double temperature = 0.0;      // °C at the run's time, where it sets one
  double resistance = 0.0;       // m²K/W; 0 for a surface temperature
  double humidity = 0.0;         // relative, 0 to 1
  double flowRate = 0.0;         // W/m² imposed on the edges
  bool varies = false;           // its temperature follows the months or a curve
  // °C, its mean over the run's twelve months; NaN where the run has no
  // months of it (then `temperature` stands for it).
  double yearMean = std::numeric_limits<double>::quiet_NaN();
  bool knownType = true;         // of a type the run can solve
};

// What the user said of the conditions' roles.
struct SideRoles {
  // (interior, exterior) pairs in the order they count: the selected
  // couple first, then the others in list order.
  std::vector<std::pair<int, int>> couples;
  // The conditions the increased-resistance settings name for each side,
  // the one whose resistance is increased first. They decide no side: they
  // only say, where the edges carry a single temperature, which side the
  // advice takes as missing.
  std::vector<int> interior, exterior;
  // The couples the run makes itself, after the user's: a room whose
  // humidity (a class) or temperature (heating) follows another
  // condition's.
  std::vector<std::pair<int, int>> runCouples;
};

enum class SidesKind {
  kTwo,                  // two temperatures: an interior and an exterior side
  kNoTemperature,        // no edge sets a temperature
  kOneTemperature,       // every temperature on the edges is one
  kSeveralTemperatures,  // three or more temperatures: no two sides
};

struct SectionSides {
  SidesKind kind = SidesKind::kNoTemperature;
  // The ids on each side, ascending. With one temperature, its conditions
  // stand in `interior` or `exterior` as the roles name them (`interior`
  // when they name none).
  std::vector<int> interior, exterior;
  // Each side's main condition (its resistance and humidity are the side's)
  // and temperature; -1 and 0 for a side that is not there.
  int interiorId = -1, exteriorId = -1;
  double interiorTemperature = 0.0, exteriorTemperature = 0.0;
  // Which side is the interior came from a couple (the user's or the
  // run's), not from the temperatures; with one temperature, the side its
  // conditions stand on came from the couples or the settings.
  bool byRoles = false;
  // Some condition setting a temperature on the edges is named for the
  // interior (the exterior) by a couple or the settings, and not for the
  // other side too: the advice where only one temperature is there. Not
  // kept in the results' record.
  bool namedInterior = false, namedExterior = false;
  // The temperatures the edges set, highest first, each once.
  std::vector<double> temperatures;
  // The conditions that impose a heat flow on their edges.
  std::vector<int> imposedFlow;
  // The conditions of no type the run knows (a type-less one from an old
  // library, say): a run cannot solve their edges.
  std::vector<int> unknownType;
  // Every condition the edges carry, in id order.
  std::vector<SideCondition> conditions;
  // The conditions whose faces get the increased-resistance zones (see
  // find_zone_faces), given once found.
  std::vector<int> interiorZoneFaces, exteriorZoneFaces;
  // The conditions that may stand for the interior zone where the user drew
  // them on its faces (see find_zone_faces).
  std::vector<int> interiorZoneDrawn;
  // The zones' own conditions (-1: none on that side). Where the settings'
  // conditions do not fit the sides, each is found by value, or made by the
  // run where the list holds none (`interiorZoneMade`: the room's air at the
  // standard's 0.20 m²K/W; `exteriorZoneMade`: the outside's air at the
  // rolling-shutter box's 0.13 m²K/W), under the ids after the list's last,
  // the interior's first.
  int interiorZoneId = -1, exteriorZoneId = -1;
  bool interiorZoneMade = false, exteriorZoneMade = false;
  bool zoneFacesGiven = false;
  // Why a zone the settings ask for was not made, where that changes the
  // figures (translated). The run now makes every such zone itself; results
  // of older runs may still carry one.
  std::wstring zoneNote;
  // Which conditions the zones were made with where the settings' do not
  // fit (translated; empty where the settings' were used, or no zone was
  // made on those faces).
  std::wstring zoneRule;

  // The sides the results name (two sides only): the sides above, with
  // the rule that named the interior: a couple the user stored, one the
  // run makes itself, the surface resistances (the exterior's faces at the
  // clearly smaller one), the side warmer over the year, or
  // (the year's means equal) the side warmer at the run's time. Ids -1
  // without two sides.
  enum class LabelRule { kNone, kCoupled, kRunCoupled, kWarmer, kWarmerNow, kSurfaceResistance };
  LabelRule labelRule = LabelRule::kNone;
  int labelInteriorId = -1, labelExteriorId = -1;
  double labelInteriorTemperature = 0.0, labelExteriorTemperature = 0.0;

  // Heat flows through the section: two temperatures or more, or one with
  // a flow imposed somewhere.
  bool DrivesHeat() const;
  // L2D is defined: two sides and no heat but theirs.
  bool HasL2D() const { return kind == SidesKind::kTwo && imposedFlow.empty(); }
  // The condition of that id among `conditions`; null when no edge carries it.
  const SideCondition* Find(int id) const;
};

// The least difference (K) between two temperatures of a section of that
// magnitude (°C) that drives a heat flow the run can figure: closer ones
// are one temperature (single-precision storage and the solver's accuracy
// leave no figure in the difference).
double temperature_resolution(double magnitude);

// What tells two temperature levels apart where no couple names the room:
// the lowest surface resistance of the side's air faces (NaN without one:
// surface temperatures alone), its temperature over the year and at the
// run's time (°C).
struct SideValues {
  double resistance = std::numeric_limits<double>::quiet_NaN();
  double yearMean = 0.0;
  double now = 0.0;
};

// Whether side `a` rather than `b` is the interior, by values alone: the
// exterior is the side whose faces carry the clearly smaller surface
// resistance (below 85 % of the other's); where neither's is, the warmer
// over the year is the interior, else the warmer now.
// `rule` says which decided (kSurfaceResistance, kWarmer or kWarmerNow).
bool first_side_is_interior(const SideValues& a, const SideValues& b, SectionSides::LabelRule& rule);

// The sides of the conditions the edges carry.
SectionSides find_section_sides(std::vector<SideCondition> conditions, const SideRoles& roles);

// The conditions `ids` (those the edges carry; ids the solver does not hold
// are passed over) as the solver has them at its simulation time.
std::vector<SideCondition> side_conditions(const std::set<int>& ids, BoundarySolver& solver);

// The roles from the solver's couples (the ones it makes itself for a
// humidity or a heating that follows another condition in `runCouples`)
// and the increased-resistance settings ("boundary_to_increase",
// "increased_boundary", "external_boundary_to_increase",
// "rsb_increased_boundary"). The couple the run's coupling table takes
// without any (BoundarySolver::ImplicitCouple) is no role: it follows the
// very rule the sides do.
SideRoles side_roles(BoundarySolver& solver, const ParameterMap& increasedSettings);

// The faces checked for mould and dew are those of the side the results
// name the interior (the labels): the conditions at the labels' exterior
// temperature are not checked, the others of the labels' interior side
// are (surface temperatures aside, as the solver has them), whether a
// couple was stored or the run named the sides itself. Without two sides
// the solver's own flags stay.
void check_mould_on_label_interior(const SectionSides& sides, BoundarySolver& solver);

// Why a steady run of these sides is refused, with the advice that fits
// (translated, UTF-8); `when` names the run's month, said where a
// temperature on the edges varies (empty: none). Empty when the sides
// drive heat.
std::string no_heat_flow_text(const SectionSides& sides, const std::wstring& when = {});
// Why a run of two sides gives no heat flow where no material joins the
// edges of the interior's conditions to those of the exterior's
// (translated, UTF-8): the figures would be 0, not the section's.
std::string no_joining_material_text(const SectionSides& sides);

// Why a run cannot solve the edges of conditions of no known type
// (translated, UTF-8); empty when there are none.
std::string unknown_type_text(const SectionSides& sides);

// Why the sides give no L2D (translated); empty when they give one.
std::wstring no_l2d_text(const SectionSides& sides);

// L2D (W/mK) of a solved section from its boundary flow rows ("Q", W/m,
// positive into the section, one row per condition id): the half
// difference of the flows into the interior side and out of the exterior
// one over the difference of their temperatures. NaN without L2D.
double section_l2d(const SectionSides& sides, const std::vector<ParameterMap>& flows);

// The record a run's results carry under "sides", and the sides read back
// from it (a map without one gives sides of kind kNoTemperature). Keys:
// "kind" ("two", "none", "one", "several"), "interior_ids",
// "exterior_ids" (lists of ints), "internal_id", "external_id",
// "internal_t", "external_t", "internal_r", "internal_inc_r" (absent
// without a second interior resistance), "external_r", "internal_hum",
// "by_roles", "temperatures", "imposed_flow_ids", "unknown_type_ids",
// "conditions" (one row per condition the edges carry), "l2d_note" (why
// there is no L2D, empty when there is one), "zone_note" (why no
// increased-resistance zone was made; absent where none is missing) and
// "zone_rule" (which conditions the zones were made with where not the
// increased-resistance settings'; absent where they were). The
// keys above are the sides' the strips, zones and frame figures follow;
// "labels" holds the figures the results show (with two sides only):
// "internal_id", "external_id", "internal_t", "external_t", "internal_r",
// "internal_inc_r", "external_r", "internal_hum" as above, "rule"
// ("coupled", "run_coupled", "surface_resistance", "warmer", "warmer_now")
// and "note" (which rule named the interior, translated).
ParameterMap sides_parameter_map(const SectionSides& sides);
SectionSides sides_from_parameter_map(const ParameterMap& map);

}  // namespace ci::heat_conduction_2d
