#include "engine/heat_conduction_2d/section_sides.h"
#include "engine/heat_conduction_2d/section_zone_sides.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <tuple>

#include "engine/core/math/vec.h"
#include "engine/core/number_format.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/boundary_curves.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/surface_identity.h"

namespace ci::heat_conduction_2d {

namespace {

// Temperatures closer than this, relative to their magnitude (°C, at least
// 1 K), are one temperature: per-month values are kept in single precision
// (a month equal to a fixed 19.6 °C differs from it by 4e-7 K), and the
// solver's figures are only as good as a few parts in 1e9 of the
// temperatures it carries; a difference of 1e-6 K at 20 °C gave L2D +12.7 %,
// 1e-8 K twelve times the wall's. 64 single-precision steps, 1.5e-4 K at
// 20 °C, stay far below any difference a section is computed for.
constexpr double kSameTemperatureRelative = 64.0 * std::numeric_limits<float>::epsilon();
constexpr double kNoFlow = 1e-12;

// Two sides' surface resistances tell the exterior where the smaller is
// below this share of the larger: EN ISO 6946 gives Rse 0.04 (0.02 to 0.08
// with the wind; 0.0985 at 0 °C and 0.5 m/s) against Rsi 0.10 to 0.17 by
// the direction of the flow (0.20 and 0.25 where radiation is reduced); a
// ventilated cladding's Rse equals the Rsi and tells nothing, nor do
// values a rounding apart.
constexpr double kClearlySmallerResistance = 0.85;

// Whether surface resistance `a` is clearly smaller than `b` (both set).
bool clearly_smaller_resistance(double a, double b) {
  return a > 0.0 && b > 0.0 && a < kClearlySmallerResistance * b;
}

bool contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The side's main condition: the one a couple names first, else the one
// of the lowest surface resistance (the plain face, not a
// corner's increased one), the lowest id among equals.
int main_condition(const SectionSides& s, const std::vector<int>& side, const std::vector<int>& preferred) {
  for (int id : preferred)
    if (contains(side, id)) return id;
  int best = -1;
  double lowest = std::numeric_limits<double>::infinity();
  for (int id : side) {
    const SideCondition* c = s.Find(id);
    if (c && c->resistance < lowest) {
      lowest = c->resistance;
      best = id;
    }
  }
  return best;
}

// "a", "a and b", "a, b and c".
std::wstring listed(const std::vector<std::wstring>& items) {
  std::wstring text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? L" " + translate("and") + L" " : L", ";
    text += items[i];
  }
  return text;
}

std::wstring quoted(const std::wstring& name) { return L"\u201C" + name + L"\u201D"; }

// A temperature as people write it: "20", "19.5", "-2.25".
std::wstring degrees(double t) {
  std::wstring text = format_number(std::fabs(t) < 0.005 ? 0.0 : t, L"%.2f");
  if (text.find(L'.') != std::wstring::npos) {
    while (!text.empty() && text.back() == L'0') text.pop_back();
    if (!text.empty() && text.back() == L'.') text.pop_back();
  }
  return text;
}

std::wstring temperature_list(const std::vector<double>& ts) {
  std::vector<std::wstring> items;
  for (double t : ts) items.push_back(degrees(t));
  return listed(items) + L" \u00B0C";
}

std::wstring names_of(const SectionSides& s, const std::vector<int>& ids) {
  std::vector<std::wstring> items;
  for (int id : ids)
    if (const SideCondition* c = s.Find(id)) items.push_back(quoted(c->name));
  return listed(items);
}

template <class T>
std::vector<boost::any> any_list(const std::vector<T>& values) {
  return std::vector<boost::any>(values.begin(), values.end());
}

std::vector<int> ints_of(const ParameterMap& m, const char* key) {
  std::vector<int> ids;
  const std::vector<boost::any>* list = nullptr;
  if (!get_parameter_ptr(key, m, list)) return ids;
  for (const boost::any& a : *list)
    if (const int* i = boost::any_cast<int>(&a)) ids.push_back(*i);
  return ids;
}

const char* kind_key(SidesKind kind) {
  switch (kind) {
    case SidesKind::kTwo: return "two";
    case SidesKind::kOneTemperature: return "one";
    case SidesKind::kSeveralTemperatures: return "several";
    default: return "none";
  }
}

// A side's temperature over the year: the mean of its conditions' means
// over the run's months (their temperature at the run's time where the run
// has no months of them).
double year_mean(const SectionSides& s, const std::vector<int>& side) {
  double sum = 0.0;
  int n = 0;
  for (int id : side)
    if (const SideCondition* c = s.Find(id)) {
      sum += std::isfinite(c->yearMean) ? c->yearMean : c->temperature;
      ++n;
    }
  return n > 0 ? sum / n : 0.0;
}

// What tells a temperature level's role without a couple.
SideValues side_values(const SectionSides& s, const std::vector<int>& side, double now) {
  SideValues v;
  v.yearMean = year_mean(s, side);
  v.now = now;
  for (int id : side)
    if (const SideCondition* c = s.Find(id))
      // A surface temperature has no surface resistance to tell by.
      if (c->setsTemperature && c->resistance > 0.0 && !(c->resistance >= v.resistance)) v.resistance = c->resistance;
  return v;
}

// Whether the warmer of two temperature levels is the interior, the couple
// that said so ((-1, -1) where none did) and the rule that decided: a
// couple of the run whose conditions lie one on each level (the user's
// first, then the run's own), else the levels' values
// (first_side_is_interior).
bool warmer_is_interior(const SectionSides& s, const std::vector<int>& warmer, const std::vector<int>& colder,
                        const SideRoles& roles, std::pair<int, int>& couple, SectionSides::LabelRule& rule) {
  using Rule = SectionSides::LabelRule;
  couple = {-1, -1};
  for (const auto* couples : {&roles.couples, &roles.runCouples})
    for (const auto& [i, e] : *couples) {
      rule = couples == &roles.couples ? Rule::kCoupled : Rule::kRunCoupled;
      if (contains(warmer, i) && contains(colder, e)) return couple = {i, e}, true;
      if (contains(colder, i) && contains(warmer, e)) return couple = {i, e}, false;
    }
  return first_side_is_interior(side_values(s, warmer, s.temperatures[0]), side_values(s, colder, s.temperatures[1]),
                                rule);
}

// The rules under the record's "rule" key, in the enumeration's order.
constexpr const char* kRuleKeys[] = {"", "coupled", "run_coupled", "warmer", "warmer_now", "surface_resistance"};

// Where the surface resistances tell the sides not apart, the warmer is
// the interior: how a user whose room is the colder side says so.
std::wstring colder_room_advice() {
  return translate("the faces' surface resistances do not tell the room: if the colder side is the room, add a couple "
                   "naming it the internal condition on the \"Coupling\" tab of the Boundary page");
}

// What the Sides row says decided the interior.
std::wstring rule_note(SectionSides::LabelRule rule) {
  switch (rule) {
    case SectionSides::LabelRule::kCoupled: return translate("interior: the room of the stored couple");
    case SectionSides::LabelRule::kRunCoupled:
      return translate("interior: the room whose humidity or heating follows the other side's air");
    case SectionSides::LabelRule::kSurfaceResistance:
      return translate("interior: the side of the interior surface resistance, the other at an exterior one");
    case SectionSides::LabelRule::kWarmer:
      return translate("interior: the side warmer over the year") + L"; " + colder_room_advice();
    case SectionSides::LabelRule::kWarmerNow:
      return translate("interior: the side warmer at the run's time") + L"; " + colder_room_advice();
    case SectionSides::LabelRule::kNone: break;
  }
  return {};
}

// The figures of a side pair under the result keys: the interior's
// temperature, resistance, increased resistance (the highest of its side,
// where above its own) and humidity, the exterior's temperature and
// resistance.
void write_side_figures(ParameterMap& m, const SectionSides& s, int interiorId, double interiorT,
                        const std::vector<int>& interior, int exteriorId, double exteriorT) {
  if (const SideCondition* c = s.Find(interiorId)) {
    m["internal_t"] = interiorT;
    m["internal_r"] = c->resistance;
    // A condition without humidity (a library one) has none to show.
    if (std::isfinite(c->humidity)) m["internal_hum"] = c->humidity;
    double increased = c->resistance;
    for (int id : interior)
      if (const SideCondition* other = s.Find(id)) increased = std::max(increased, other->resistance);
    if (increased > c->resistance) m["internal_inc_r"] = increased;
  }
  if (const SideCondition* c = s.Find(exteriorId)) {
    m["external_t"] = exteriorT;
    m["external_r"] = c->resistance;
  }
}

}  // namespace

double temperature_resolution(double magnitude) {
  return kSameTemperatureRelative * std::max(1.0, std::fabs(magnitude));
}

bool first_side_is_interior(const SideValues& a, const SideValues& b, SectionSides::LabelRule& rule) {
  using Rule = SectionSides::LabelRule;
  // NaN (no air face) tells nothing.
  if (clearly_smaller_resistance(a.resistance, b.resistance) || clearly_smaller_resistance(b.resistance, a.resistance)) {
    rule = Rule::kSurfaceResistance;
    return clearly_smaller_resistance(b.resistance, a.resistance);
  }
  const double resolution = temperature_resolution(std::max(std::fabs(a.yearMean), std::fabs(b.yearMean)));
  if (std::fabs(a.yearMean - b.yearMean) > resolution) {
    rule = Rule::kWarmer;
    return a.yearMean > b.yearMean;
  }
  rule = Rule::kWarmerNow;
  return !(b.now - a.now > temperature_resolution(std::max(std::fabs(a.now), std::fabs(b.now))));
}

bool SectionSides::DrivesHeat() const {
  return kind == SidesKind::kTwo || kind == SidesKind::kSeveralTemperatures ||
         (kind == SidesKind::kOneTemperature && !imposedFlow.empty());
}

const SideCondition* SectionSides::Find(int id) const {
  for (const SideCondition& c : conditions)
    if (c.id == id) return &c;
  return nullptr;
}

SectionSides find_section_sides(std::vector<SideCondition> conditions, const SideRoles& roles) {
  SectionSides s;
  std::sort(conditions.begin(), conditions.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  s.conditions = std::move(conditions);

  // The temperatures, highest first, and the conditions at each.
  std::vector<std::vector<int>> levels;
  std::vector<const SideCondition*> warmestFirst;
  for (const SideCondition& c : s.conditions) {
    if (!c.knownType) s.unknownType.push_back(c.id);
    if (std::fabs(c.flowRate) > kNoFlow) s.imposedFlow.push_back(c.id);
    if (c.setsTemperature && std::isfinite(c.temperature)) warmestFirst.push_back(&c);
  }
  std::stable_sort(warmestFirst.begin(), warmestFirst.end(),
                   [](const SideCondition* a, const SideCondition* b) { return a->temperature > b->temperature; });
  double magnitude = 0.0;
  for (const SideCondition* c : warmestFirst) magnitude = std::max(magnitude, std::fabs(c->temperature));
  const double resolution = temperature_resolution(magnitude);
  for (const SideCondition* c : warmestFirst) {
    if (levels.empty() || s.temperatures.back() - c->temperature > resolution) {
      levels.emplace_back();
      s.temperatures.push_back(c->temperature);
    }
    levels.back().push_back(c->id);
  }
  for (auto& level : levels) std::sort(level.begin(), level.end());
  for (const SideCondition& c : s.conditions) {
    if (!c.setsTemperature) continue;
    bool inside = contains(roles.interior, c.id), outside = contains(roles.exterior, c.id);
    for (const auto& [i, e] : roles.couples) {
      inside = inside || i == c.id;
      outside = outside || e == c.id;
    }
    // A condition named for both sides tells neither.
    if (inside != outside) (inside ? s.namedInterior : s.namedExterior) = true;
  }

  if (levels.empty()) {
    s.kind = SidesKind::kNoTemperature;
    return s;
  }
  if (levels.size() > 2) {
    s.kind = SidesKind::kSeveralTemperatures;
    return s;
  }
  if (levels.size() == 1) {
    // One temperature: on the side the roles name, so that the advice
    // knows which side is missing.
    s.kind = SidesKind::kOneTemperature;
    const std::vector<int>& level = levels.front();
    s.byRoles = s.namedInterior != s.namedExterior;
    if (s.namedExterior && !s.namedInterior) {
      s.exterior = level;
      s.exteriorId = main_condition(s, level, {});
      s.exteriorTemperature = s.temperatures.front();
    } else {
      s.interior = level;
      s.interiorId = main_condition(s, level, {});
      s.interiorTemperature = s.temperatures.front();
    }
    return s;
  }

  s.kind = SidesKind::kTwo;
  const std::vector<int>&warmer = levels[0], &colder = levels[1];
  std::pair<int, int> couple;
  SectionSides::LabelRule rule = SectionSides::LabelRule::kNone;
  const bool warmerInside = warmer_is_interior(s, warmer, colder, roles, couple, rule);
  s.byRoles = couple.first >= 0;
  s.interior = warmerInside ? warmer : colder;
  s.exterior = warmerInside ? colder : warmer;
  s.interiorTemperature = s.temperatures[warmerInside ? 0 : 1];
  s.exteriorTemperature = s.temperatures[warmerInside ? 1 : 0];
  s.interiorId = main_condition(s, s.interior, {couple.first});
  s.exteriorId = main_condition(s, s.exterior, {couple.second});
  // The results name these very sides.
  s.labelRule = rule;
  s.labelInteriorId = s.interiorId;
  s.labelExteriorId = s.exteriorId;
  s.labelInteriorTemperature = s.interiorTemperature;
  s.labelExteriorTemperature = s.exteriorTemperature;
  return s;
}

std::vector<SideCondition> side_conditions(const std::set<int>& ids, BoundarySolver& solver) {
  std::vector<SideCondition> list;
  for (const int id : ids) {
    if (!solver.IsValidId(id)) continue;
    SideCondition c;
    c.id = id;
    c.name = boundary_condition_name(solver.conditions[static_cast<std::size_t>(id)]);
    const std::string& type = solver.GetBoundaryType(id);
    const bool air = type == "environment_air", surface = type == "fixed_temperature";
    c.setsTemperature = air || surface;
    c.knownType = c.setsTemperature || type == "flow_rate" || type == "adiabatic";
    if (c.setsTemperature) {
      c.temperature = solver.GetTemperatureAtSimulationTime(id);
      const std::string kind =
          parameter_value<std::string>(air ? "air_temperature_type" : "temperature_type", solver.conditions[id]);
      c.varies = !kind.empty() && kind != "fixed";
      c.yearMean = solver.MeanTemperatureOverMonths(id);
    }
    if (air) c.resistance = solver.GetSurfaceResistance(id);
    if (air || type == "flow_rate") c.flowRate = solver.GetFlowRateAtSimulationTime(id);
    const ParameterMap& resolved = solver.conditions[static_cast<std::size_t>(id)];
    c.humidity = has_parameter("humidity", resolved) || has_parameter("humidity_type", resolved)
                     ? solver.GetRelativeHumidityAtSimulationTime(id)
                     : std::numeric_limits<double>::quiet_NaN();
    list.push_back(std::move(c));
  }
  return list;
}

SideRoles side_roles(BoundarySolver& solver, const ParameterMap& increasedSettings) {
  SideRoles roles;
  const std::vector<ParameterMap> couples = solver.GetCouples();
  int selected = -1;
  get_parameter_int("int_ext_couple", solver.coupling, selected);
  if (selected == -1 && couples.size() == 1) selected = 0;
  auto pair_of = [](const ParameterMap& row) {
    int i = -1, e = -1;
    get_parameter_int("internal_id", row, i);
    get_parameter_int("external_id", row, e);
    return std::make_pair(i, e);
  };
  if (selected >= 0 && static_cast<std::size_t>(selected) < couples.size())
    roles.couples.push_back(pair_of(couples[static_cast<std::size_t>(selected)]));
  for (std::size_t k = 0; k < couples.size(); ++k)
    if (static_cast<int>(k) != selected) roles.couples.push_back(pair_of(couples[k]));
  auto named = [&](const char* key, std::vector<int>& into) {
    int id = -1;
    if (get_parameter_int(key, increasedSettings, id) && id >= 0 && !contains(into, id)) into.push_back(id);
  };
  named("boundary_to_increase", roles.interior);
  named("increased_boundary", roles.interior);
  named("external_boundary_to_increase", roles.exterior);
  named("rsb_increased_boundary", roles.exterior);
  // The couples the coupling table adds to the user's: a room whose
  // humidity or heating follows the outside's. The table's couple without
  // any is no role: it is the sides' own rule over the months.
  for (const auto& pair : solver.auto_couples)
    if (std::find(roles.couples.begin(), roles.couples.end(), pair) == roles.couples.end())
      roles.runCouples.push_back(pair);
  return roles;
}

void check_mould_on_label_interior(const SectionSides& s, BoundarySolver& solver) {
  if (s.kind != SidesKind::kTwo || s.labelRule == SectionSides::LabelRule::kNone) return;
  if (solver.variant == "flows" && !solver.humidity_in_flows) return;
  const bool insideFirst = contains(s.interior, s.labelInteriorId);
  const std::vector<int>& in = insideFirst ? s.interior : s.exterior;
  const std::vector<int>& out = insideFirst ? s.exterior : s.interior;
  for (int id : out)
    if (solver.IsValidId(id)) solver.precomputations[static_cast<std::size_t>(id)].can_have_mold = false;
  for (int id : in)
    if (solver.IsValidId(id))
      solver.precomputations[static_cast<std::size_t>(id)].can_have_mold =
          solver.GetBoundaryType(id) != "fixed_temperature";
}

std::string no_heat_flow_text(const SectionSides& s, const std::wstring& when) {
  if (s.DrivesHeat()) return {};
  if (s.kind == SidesKind::kNoTemperature)
    return wide_to_utf8(translate(
        "No heat flows through the section: none of its edges carries a temperature. Assign the interior and "
        "exterior conditions to its faces."));
  const std::vector<int>& level = s.interior.empty() ? s.exterior : s.interior;
  bool varies = false;
  for (int id : level)
    if (const SideCondition* c = s.Find(id)) varies = varies || c->varies;
  const std::wstring t = temperature_list(s.temperatures) + (when.empty() || !varies ? std::wstring() : L", " + when);
  std::wstring text =
      level.size() == 1
          ? translate_filled("No heat flows through the section: the only condition on its edges that sets a "
                             "temperature is %s (%s).",
                             {names_of(s, level), t})
          : translate_filled("No heat flows through the section: the conditions that set temperatures on its "
                             "edges, %s, are all at %s.",
                             {names_of(s, level), t});
  text += L" ";
  if (s.namedInterior && s.namedExterior)
    text += translate("Give the interior and the exterior conditions different temperatures.");
  else if (s.namedInterior)
    text += translate("Assign the exterior condition to its outer edges.");
  else if (s.namedExterior)
    text += translate("Assign the interior condition to its inner edges.");
  else
    text += translate("Assign a condition at another temperature to its other face.");
  return wide_to_utf8(text);
}

std::string no_joining_material_text(const SectionSides& s) {
  return wide_to_utf8(translate_filled(
      "No heat flows through the section: no material joins the edges of %s to those of %s (adiabatic areas or "
      "undrawn space lie between them everywhere). Draw the material between them, or assign the interior and the "
      "exterior conditions to faces of the same section.",
      {names_of(s, s.interior), names_of(s, s.exterior)}));
}

std::string unknown_type_text(const SectionSides& s) {
  if (s.unknownType.empty()) return {};
  return wide_to_utf8(translate_filled("The section's edges carry %s, of no condition type the program knows: choose "
                                       "its type (environment air or boundary temperature) on the Boundary page.",
                                       {names_of(s, s.unknownType)}));
}

ZoneConditions zone_conditions(const ParameterMap& settings) {
  ZoneConditions z;
  bool active = true;
  get_parameter_bool("active", settings, active);
  if (!active) return z;
  for (const auto& [faces, zone] : {std::pair("boundary_to_increase", "increased_boundary"),
                                     std::pair("external_boundary_to_increase", "rsb_increased_boundary")}) {
    int f = -1, n = -1;
    if (get_parameter_int(faces, settings, f) && get_parameter_int(zone, settings, n) && f >= 0 && n >= 0 && f != n)
      z.zones.emplace_back(f, n);
  }
  return z;
}


std::vector<int> alike_conditions(int named, const std::set<int>& carried, BoundarySolver& solver) {
  std::vector<int> ids;
  if (!solver.IsValidId(named)) return ids;
  // The values as the run resolves them for its variant: one surface
  // whatever the conditions' names and numbers.
  const ParameterMap& a = solver.conditions[static_cast<std::size_t>(named)];
  auto alike = [&](int id) {
    if (id == named) return true;
    return solver.IsValidId(id) && same_surface_values(a, solver.conditions[static_cast<std::size_t>(id)]);
  };
  for (int id : carried)
    if (id >= 0 && alike(id)) ids.push_back(id);
  return ids;
}

namespace {

// The side the results name the interior (the run's couple, else the
// warmer): the one decision the zone follows; with `exterior`, the other
// side. Null without two sides.
const std::vector<int>* named_side(const SectionSides& s, bool exterior) {
  if (s.kind != SidesKind::kTwo || s.labelRule == SectionSides::LabelRule::kNone) return nullptr;
  return contains(s.interior, s.labelInteriorId) != exterior ? &s.interior : &s.exterior;
}

std::wstring condition_label(BoundarySolver& solver, int id) {
  return solver.IsValidId(id) ? quoted(boundary_condition_name(solver.conditions[static_cast<std::size_t>(id)]))
                              : L"#" + std::to_wstring(id);
}

bool is_air(BoundarySolver& solver, int id) {
  return solver.IsValidId(id) && solver.GetBoundaryType(id) == "environment_air";
}

// Whether the air of `zone` is that of `faces` in every month and at the
// run's time. The conditions no edge carries have no curves in the run's
// solver: a copy resolves the two.
bool same_air_over_months(BoundarySolver& solver, int faces, int zone) {
  BoundarySolver probe = solver;
  probe.used = [faces, zone](int i) { return i == faces || i == zone; };
  try {
    probe.Precompute();
    auto same = [&](double a, double b) {
      return std::fabs(a - b) <= temperature_resolution(std::max(std::fabs(a), std::fabs(b)));
    };
    for (int n = 0; n < 12; ++n)
      if (!same(probe.GetTemperatureAtStep(faces, n), probe.GetTemperatureAtStep(zone, n))) return false;
    return same(probe.GetTemperature(faces, probe.SimulationTime()), probe.GetTemperature(zone, probe.SimulationTime()));
  } catch (const std::runtime_error&) {
    return false;
  }
}

// The standard's interior surface resistance at a frame's steps and corners
// (EN ISO 10077-2), m²K/W: the zone's where the list has no condition of
// the room's air at a larger one.
constexpr double kStandardIncreasedResistance = 0.20;
// The exterior surface resistance of a rolling-shutter box's faces, m²K/W,
// that of the program's shipped "External increased resistance": the box
// zone's where the list has no condition of the outside's air at a larger
// one.
constexpr double kBoxIncreasedResistance = 0.13;
double increased_resistance(bool exterior) {
  return exterior ? kBoxIncreasedResistance : kStandardIncreasedResistance;
}
// Marks a condition a run makes for a zone itself; the second key, the
// exterior's (a box zone's).
constexpr const char* kMadeZoneKey = "run_made_zone";
constexpr const char* kMadeExteriorZoneKey = "run_made_exterior_zone";

bool made_by_run(const ParameterMap& condition) {
  bool made = false;
  return get_parameter_bool(kMadeZoneKey, condition, made) && made;
}

bool made_for_side(const ParameterMap& condition, bool exterior) {
  bool outside = false;
  get_parameter_bool(kMadeExteriorZoneKey, condition, outside);
  return made_by_run(condition) && outside == exterior;
}

// The id of a zone's condition the run makes: the one its list holds
// already for that side, else the next after the list's last. The
// exterior's comes after the interior's where the run makes both
// (`interiorMade`), the interior's not yet in the list (the stage numbers
// the zones before the run's list holds either).
int made_zone_id(BoundarySolver& solver, bool exterior, bool interiorMade) {
  bool interiorListed = false;
  for (std::size_t i = 0; i < solver.conditions.size(); ++i) {
    if (made_for_side(solver.conditions[i], exterior)) return static_cast<int>(i);
    interiorListed = interiorListed || made_for_side(solver.conditions[i], false);
  }
  const int next = static_cast<int>(solver.conditions.size());
  return exterior && interiorMade && !interiorListed ? next + 1 : next;
}

// Whether the carried conditions `faces` (one condition and those of its
// values) are the plain air of their side: of the side the results name the
// interior, or with `exterior` the other, at its main condition's surface
// resistance (not a corner's increased one); any air without two sides.
bool faces_fit(const SectionSides& s, BoundarySolver& solver, const std::vector<int>& faces, bool exterior) {
  if (faces.empty() || !is_air(solver, faces.front())) return false;
  if (made_by_run(solver.conditions[static_cast<std::size_t>(faces.front())])) return false;
  const std::vector<int>* side = named_side(s, exterior);
  if (!side) return true;
  const SideCondition* own = s.Find(exterior ? s.labelExteriorId : s.labelInteriorId);
  return contains(*side, faces.front()) && own &&
         !(solver.GetSurfaceResistance(faces.front()) > own->resistance + 1e-9);
}

// Whether condition `zone` may replace `faces` on a zone's edges: of the
// environment air, at the same air temperatures month by month, at a
// larger surface resistance. The run's own is never one of the list's.
bool zone_fits(BoundarySolver& solver, int faces, int zone) {
  if (zone < 0 || zone == faces || !solver.IsValidId(zone) || !is_air(solver, zone) || !is_air(solver, faces))
    return false;
  if (made_by_run(solver.conditions[static_cast<std::size_t>(zone)])) return false;
  if (!(solver.GetSurfaceResistance(zone) > solver.GetSurfaceResistance(faces) + 1e-9)) return false;
  return same_air_over_months(solver, faces, zone);
}

// Whether condition `zone` may decide the zone's figures: one the edges
// carry (the user drew it), or one at the side's standard value (the run
// would make that very air). A condition no edge carries at another value
// is a leftover of the list, never the zone's.
bool zone_stands(BoundarySolver& solver, const std::set<int>& carried, int zone, bool exterior) {
  return carried.count(zone) > 0 ||
         std::fabs(solver.GetSurfaceResistance(zone) - increased_resistance(exterior)) <= 1e-6;
}

// The condition that stands for the zone on the faces of `faces` by its
// values: their air at a larger surface resistance, one the edges carry
// first, then one at the side's increased value (the one the run would
// give them), then one of the faces' humidity, then the lowest id; a
// condition no edge carries only at that value. -1 for none.
int zone_by_value(BoundarySolver& solver, int faces, bool exterior, const std::set<int>& carried) {
  const double own = solver.GetSurfaceResistance(faces);
  const auto humidity = [&](int id) {
    const ParameterMap& c = solver.conditions[static_cast<std::size_t>(id)];
    const auto it = c.find("humidity");
    double h = std::numeric_limits<double>::quiet_NaN();
    if (it != c.end()) condition_number(it->second, h);
    return h;
  };
  int best = -1;
  std::tuple<bool, bool, bool> bestRank{true, true, true};
  for (int id = 0; id < static_cast<int>(solver.conditions.size()); ++id) {
    if (!is_air(solver, id) || !(solver.GetSurfaceResistance(id) > own + 1e-9) ||
        !zone_stands(solver, carried, id, exterior) || !zone_fits(solver, faces, id))
      continue;  // the cheap tests first: the months need a copy of the solver
    const std::tuple<bool, bool, bool> rank{
        carried.count(id) == 0, std::fabs(solver.GetSurfaceResistance(id) - increased_resistance(exterior)) > 1e-6,
        !(std::fabs(humidity(id) - humidity(faces)) <= 1e-6)};
    if (best < 0 || rank < bestRank) best = id, bestRank = rank;
  }
  return best;
}

std::wstring resistance_text(double r) { return format_number(r, L"%.2f") + L" m\u00B2K/W"; }

// The conditions the edges carry that may stand for the interior zone: of
// the interior's air month by month, with more surface resistance than the
// faces' (those the user drew on a step's faces himself).
std::vector<int> drawn_zone_conditions(const SectionSides& s, const std::set<int>& carried,
                                       BoundarySolver& solver) {
  std::vector<int> drawn;
  const SideCondition* faces = s.interiorZoneFaces.empty() ? nullptr : s.Find(s.interiorZoneFaces.front());
  const std::vector<int>* side = named_side(s, false);
  if (!faces || !side) return drawn;
  for (int id : carried) {
    const SideCondition* c = s.Find(id);
    if (!c || contains(s.interiorZoneFaces, id) || !contains(*side, id) || !(c->resistance > faces->resistance))
      continue;
    if (zone_fits(solver, faces->id, id)) drawn.push_back(id);
  }
  return drawn;
}

// A zone of the settings: the condition whose faces get it and its own.
struct ZonePair {
  bool exterior = false;
  int named = -1, zone = -1;
};

// The faces and the condition of one side's zone: the settings' where they
// fit the sides, else the side's own condition (and those of its values)
// with the condition of its air at a larger surface resistance the list
// holds, or the one the run makes. With two sides only, but for settings
// that fit. Says which, where not the settings'.
void choose_zone(SectionSides& s, const std::set<int>& carried, BoundarySolver& solver, const ZonePair& z,
                 const std::set<int>* zonesMade) {
  std::vector<int>& faces = z.exterior ? s.exteriorZoneFaces : s.interiorZoneFaces;
  int& zone = z.exterior ? s.exteriorZoneId : s.interiorZoneId;
  faces = alike_conditions(z.named, carried, solver);
  zone = -1;
  const bool namedFit = faces_fit(s, solver, faces, z.exterior);
  if (!namedFit) faces.clear();
  if (namedFit && zone_fits(solver, faces.front(), z.zone) && zone_stands(solver, carried, z.zone, z.exterior)) {
    zone = z.zone;
    return;
  }
  if (!named_side(s, z.exterior)) {
    faces.clear();
    return;
  }
  if (!namedFit) faces = alike_conditions(z.exterior ? s.labelExteriorId : s.labelInteriorId, carried, solver);
  if (faces.empty() || !is_air(solver, faces.front())) {
    faces.clear();
    return;
  }
  const int f = faces.front();
  zone = !namedFit && zone_fits(solver, f, z.zone) && zone_stands(solver, carried, z.zone, z.exterior)
             ? z.zone
             : zone_by_value(solver, f, z.exterior, carried);
  bool& made = z.exterior ? s.exteriorZoneMade : s.interiorZoneMade;
  if (zone < 0) {
    zone = made_zone_id(solver, z.exterior, s.interiorZoneMade);
    made = true;
  }
  // Said once the zone is there: on edges the stage gave it, where the run
  // knows them.
  if (!carried.count(zone) || (zonesMade && !zonesMade->count(zone))) return;
  const std::wstring facesName = condition_label(solver, f);
  std::wstring rule;
  if (made && !z.exterior)
    rule = translate_filled("increased resistance zone on %s: its air at %s, the standard's value, as no condition "
                            "on the edges is that air at a larger surface resistance and the list has none at that value",
                            {facesName, resistance_text(kStandardIncreasedResistance)});
  else if (made)
    rule = translate_filled("rolling-shutter box zone on %s: its air at %s, the program's value for the box's "
                            "faces, as no condition on the edges is that air at a larger surface resistance and the list has none at that value",
                            {facesName, resistance_text(kBoxIncreasedResistance)});
  else if (z.exterior)
    rule = translate_filled("rolling-shutter box zone on %s: %s, its air at %s",
                            {facesName, condition_label(solver, zone), resistance_text(solver.GetSurfaceResistance(zone))});
  else
    rule = translate_filled("increased resistance zone on %s: %s, its air at %s",
                            {facesName, condition_label(solver, zone), resistance_text(solver.GetSurfaceResistance(zone))});
  s.zoneRule += (s.zoneRule.empty() ? L"" : L"; ") + rule;
}

}  // namespace

ParameterMap made_zone_condition(const ParameterMap& faces, int id, bool exterior) {
  ParameterMap c = faces;
  c["id"] = id;
  c["name"] = translate_filled("%s, increased resistance", {boundary_condition_name(faces)});
  c[kMadeZoneKey] = true;
  if (exterior) c[kMadeExteriorZoneKey] = true;
  const double increased = increased_resistance(exterior);
  // The side's increased resistance where it is the larger, in every variant.
  for (const char* variant : {"flows", "dew", "mold"}) {
    const auto at = c.find(variant);
    ParameterMap* m = at == c.end() ? nullptr : boost::any_cast<ParameterMap>(&at->second);
    if (!m) continue;
    double r = 0.0;
    const auto it = m->find("surface_resistance");
    if (it == m->end() || !condition_number(it->second, r) || r < increased) (*m)["surface_resistance"] = increased;
  }
  // The colour of the shipped increased condition of that side.
  c["color"] = exterior ? ci::math::vec4<float>(0.0f, 0.6f, 1.0f, 1.0f) : ci::math::vec4<float>(1.0f, 0.0f, 1.0f, 1.0f);
  return c;
}

bool is_made_zone_condition(const ParameterMap& condition) { return made_by_run(condition); }

void find_zone_faces(SectionSides& s, const std::set<int>& carried, BoundarySolver& solver,
                     const ParameterMap& settings, const std::set<int>* zonesMade) {
  // Absent settings are the stage's defaults.
  ZonePair inner{false, 0, 1};
  ZonePair outer{true, 2, 3};
  get_parameter_int("boundary_to_increase", settings, inner.named);
  get_parameter_int("increased_boundary", settings, inner.zone);
  get_parameter_int("external_boundary_to_increase", settings, outer.named);
  get_parameter_int("rsb_increased_boundary", settings, outer.zone);
  s.interiorZoneFaces.clear();
  s.exteriorZoneFaces.clear();
  s.interiorZoneDrawn.clear();
  s.interiorZoneId = s.exteriorZoneId = -1;
  s.interiorZoneMade = s.exteriorZoneMade = false;
  s.zoneFacesGiven = true;
  s.zoneNote.clear();
  s.zoneRule.clear();
  bool active = true;
  get_parameter_bool("active", settings, active);
  if (!active) return;
  choose_zone(s, carried, solver, inner, zonesMade);
  if (!s.interiorZoneFaces.empty()) s.interiorZoneDrawn = drawn_zone_conditions(s, carried, solver);
  choose_zone(s, carried, solver, outer, zonesMade);
}

std::string zone_side_text(const SectionSides& s, const ZoneConditions& zones) {
  if (s.kind != SidesKind::kTwo) return {};
  auto side_of = [&](int id) { return contains(s.interior, id) ? 0 : contains(s.exterior, id) ? 1 : -1; };
  for (const auto& [faces, zone] : zones.zones) {
    const int f = side_of(faces), z = side_of(zone);
    if (f < 0 || z < 0 || f == z) continue;
    const SideCondition* fc = s.Find(faces);
    const SideCondition* zc = s.Find(zone);
    return wide_to_utf8(translate_filled(
        "The increased surface resistance %s is made on the faces of %s, but %s is at %s and %s at %s, the other "
        "side's temperature: the zone would put one side's air on the other side's face. Give the conditions their "
        "sides' values, or name in the increased-resistance settings the conditions of the side they belong to.",
        {quoted(zc->name), quoted(fc->name), quoted(fc->name), temperature_list({fc->temperature}), quoted(zc->name),
         temperature_list({zc->temperature})}));
  }
  return {};
}

std::wstring no_l2d_text(const SectionSides& s) {
  if (s.HasL2D()) return {};
  switch (s.kind) {
    case SidesKind::kNoTemperature:
      return translate("The section's edges carry no temperature: no L2D.");
    case SidesKind::kOneTemperature:
      if (!s.imposedFlow.empty())
        return translate_filled("The section's edges carry one temperature (%s); its heat comes from the flows "
                                "imposed by %s: no L2D.",
                                {temperature_list(s.temperatures), names_of(s, s.imposedFlow)});
      return translate_filled("The section's edges carry one temperature (%s): no L2D.",
                              {temperature_list(s.temperatures)});
    case SidesKind::kSeveralTemperatures:
      return translate_filled("The section's edges carry %s temperatures (%s), not an interior and an exterior "
                              "one: no L2D.",
                              {std::to_wstring(s.temperatures.size()), temperature_list(s.temperatures)});
    case SidesKind::kTwo:
      break;
  }
  return translate_filled("Besides the interior and exterior temperatures, %s impose a heat flow on the edges: no "
                          "L2D.",
                          {names_of(s, s.imposedFlow)});
}

double section_l2d(const SectionSides& s, const std::vector<ParameterMap>& flows) {
  const double dT = s.interiorTemperature - s.exteriorTemperature;
  const double magnitude = std::max(std::fabs(s.interiorTemperature), std::fabs(s.exteriorTemperature));
  if (!s.HasL2D() || !(std::fabs(dT) > temperature_resolution(magnitude))) return std::numeric_limits<double>::quiet_NaN();
  double in = 0.0, out = 0.0;
  for (const auto& [ids, sum] : {std::pair(&s.interior, &in), std::pair(&s.exterior, &out)})
    for (int id : *ids) {
      // A row missing for a condition the edges carry: the flows are not
      // this run's.
      if (id < 0 || static_cast<std::size_t>(id) >= flows.size()) return std::numeric_limits<double>::quiet_NaN();
      *sum += parameter_value<double>("Q", flows[static_cast<std::size_t>(id)]);
    }
  return (in - out) * 0.5 / dT;
}

ParameterMap sides_parameter_map(const SectionSides& s) {
  ParameterMap m;
  m["kind"] = std::string(kind_key(s.kind));
  m["interior_ids"] = any_list(s.interior);
  m["exterior_ids"] = any_list(s.exterior);
  m["internal_id"] = s.interiorId;
  m["external_id"] = s.exteriorId;
  m["by_roles"] = s.byRoles;
  m["temperatures"] = any_list(s.temperatures);
  m["imposed_flow_ids"] = any_list(s.imposedFlow);
  m["unknown_type_ids"] = any_list(s.unknownType);
  std::vector<ParameterMap> rows;
  for (const SideCondition& c : s.conditions) {
    ParameterMap row;
    row["id"] = c.id;
    row["name"] = c.name;
    row["sets_temperature"] = c.setsTemperature;
    row["temperature"] = c.temperature;
    row["surface_resistance"] = c.resistance;
    row["humidity"] = c.humidity;
    row["flow_rate"] = c.flowRate;
    row["varies"] = c.varies;
    row["known_type"] = c.knownType;
    rows.push_back(std::move(row));
  }
  m["conditions"] = std::move(rows);
  write_side_figures(m, s, s.interiorId, s.interiorTemperature, s.interior, s.exteriorId, s.exteriorTemperature);
  if (s.labelRule != SectionSides::LabelRule::kNone) {
    const std::vector<int>& in = contains(s.interior, s.labelInteriorId) ? s.interior : s.exterior;
    ParameterMap labels;
    labels["internal_id"] = s.labelInteriorId;
    labels["external_id"] = s.labelExteriorId;
    write_side_figures(labels, s, s.labelInteriorId, s.labelInteriorTemperature, in, s.labelExteriorId,
                       s.labelExteriorTemperature);
    labels["rule"] = std::string(kRuleKeys[static_cast<int>(s.labelRule)]);
    labels["note"] = rule_note(s.labelRule);
    m["labels"] = std::move(labels);
  }
  m["l2d_note"] = no_l2d_text(s);
  if (!s.zoneNote.empty()) m["zone_note"] = s.zoneNote;
  if (!s.zoneRule.empty()) m["zone_rule"] = s.zoneRule;
  return m;
}

SectionSides sides_from_parameter_map(const ParameterMap& m) {
  SectionSides s;
  const std::string kind = parameter_value<std::string>("kind", m);
  s.kind = kind == "two"       ? SidesKind::kTwo
           : kind == "one"     ? SidesKind::kOneTemperature
           : kind == "several" ? SidesKind::kSeveralTemperatures
                               : SidesKind::kNoTemperature;
  s.interior = ints_of(m, "interior_ids");
  s.exterior = ints_of(m, "exterior_ids");
  get_parameter_int("internal_id", m, s.interiorId);
  get_parameter_int("external_id", m, s.exteriorId);
  get_parameter_bool("by_roles", m, s.byRoles);
  get_parameter("internal_t", m, s.interiorTemperature);
  get_parameter("external_t", m, s.exteriorTemperature);
  ParameterMap labels;
  if (get_parameter("labels", m, labels)) {
    const std::string rule = parameter_value<std::string>("rule", labels);
    for (int k = 1; k < static_cast<int>(std::size(kRuleKeys)); ++k)
      if (rule == kRuleKeys[k]) s.labelRule = static_cast<SectionSides::LabelRule>(k);
    get_parameter_int("internal_id", labels, s.labelInteriorId);
    get_parameter_int("external_id", labels, s.labelExteriorId);
    get_parameter("internal_t", labels, s.labelInteriorTemperature);
    get_parameter("external_t", labels, s.labelExteriorTemperature);
  }
  get_parameter("zone_note", m, s.zoneNote);
  get_parameter("zone_rule", m, s.zoneRule);
  s.imposedFlow = ints_of(m, "imposed_flow_ids");
  s.unknownType = ints_of(m, "unknown_type_ids");
  const std::vector<boost::any>* ts = nullptr;
  if (get_parameter_ptr("temperatures", m, ts))
    for (const boost::any& a : *ts)
      if (const double* t = boost::any_cast<double>(&a)) s.temperatures.push_back(*t);
  const std::vector<ParameterMap>* rows = nullptr;
  if (get_parameter_ptr("conditions", m, rows))
    for (const ParameterMap& row : *rows) {
      SideCondition c;
      get_parameter_int("id", row, c.id);
      get_parameter("name", row, c.name);
      get_parameter_bool("sets_temperature", row, c.setsTemperature);
      get_parameter("temperature", row, c.temperature);
      get_parameter("surface_resistance", row, c.resistance);
      get_parameter("humidity", row, c.humidity);
      get_parameter("flow_rate", row, c.flowRate);
      get_parameter_bool("varies", row, c.varies);
      get_parameter_bool("known_type", row, c.knownType);
      s.conditions.push_back(std::move(c));
    }
  return s;
}

}  // namespace ci::heat_conduction_2d
