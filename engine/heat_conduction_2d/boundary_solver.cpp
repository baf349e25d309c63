/*
 * Resolves boundary conditions for one variant through their base chains and answers queries from
 * curves over time. The constructor resolves the input into `conditions`, fills the calendar and
 * runs Precompute, which checks the ids and then builds groups, curves and mould flags. Step
 * queries look their time up in month_times, and simulation-time queries take it from `results`.
 * Vapour pressure, dew point and critical temperature are not stored but derived from the
 * temperature and humidity curves on each call.
 */
#include "engine/heat_conduction_2d/boundary_solver.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/boundary_curves.h"
#include "engine/heat_conduction_2d/moisture.h"

namespace ci::heat_conduction_2d {

BoundarySolver::BoundarySolver() {
  month_start_times(month_times);
  // Qualified because the member of the same name hides the free function here.
  heat_conduction_2d::month_names(month_names);
}

BoundarySolver::BoundarySolver(const std::vector<ParameterMap>& input_conditions,
                               const ParameterMap& coupling_map, const ParameterMap& grouping_map,
                               const ParameterMap& timing_map, const std::vector<ClimaticCountry>& climatic,
                               connected_predicate_t connected_predicate, used_predicate_t used_predicate,
                               const std::string& variant_name, const std::wstring& caption_text,
                               bool humidity_in_flows_flag)
    : coupling(coupling_map),
      grouping(grouping_map),
      timing(timing_map),
      climatic_data(climatic),
      connected(std::move(connected_predicate)),
      used(std::move(used_predicate)),
      humidity_in_flows(humidity_in_flows_flag),
      variant(variant_name),
      t_grouping_variant("flows"),
      caption(caption_text) {
  conditions.assign(input_conditions.size(), ParameterMap());
  // Bases are looked up in the raw input, not in `conditions`, so a condition can build on one
  // further down the list.
  for (std::size_t i = 0; i < input_conditions.size(); ++i) ResolveCondition(input_conditions, i, conditions[i]);
  month_start_times(month_times);
  heat_conduction_2d::month_names(month_names);
  Precompute();
}

BoundarySolver::~BoundarySolver() = default;

// ---- ids -------------------------------------------------------------------------

int BoundarySolver::ConditionId(const ParameterMap& condition) const {
  // A missing "id" leaves -1, which is no position, so it is rejected just like an id past the
  // end.
  int id = -1;
  get_parameter("id", condition, id);
  if (!IsValidId(id)) CheckReferencedId(condition, id);
  return id;
}

void BoundarySolver::CheckReferencedId(const ParameterMap& referring, int id) const {
  if (IsValidId(id)) return;
  throw_boundary_error(translate("Boundary condition") + L" \"" + boundary_condition_name(referring) + L"\" " +
                       translate("refers to a boundary condition that does not exist") + L" (id " +
                       std::to_wstring(id) + L").");
}

// ---- resolution ----------------------------------------------------------------------

void BoundarySolver::ResolveCondition(const std::vector<ParameterMap>& input, std::size_t i,
                                      ParameterMap& out) const {
  const ParameterMap& condition = input[i];
  ParameterMap m;
  get_parameter(variant, condition, m);
  // The position stands in for a missing "id" during resolution only; Precompute still checks the
  // id of the resolved condition.
  int id = static_cast<int>(i);
  get_parameter("id", condition, id);
  variant_set_t in_progress;
  ResolveVariant(input, id, variant, m, in_progress);
  // Done after ResolveVariant so that the value from the condition's "dew" map, or 0 without one,
  // replaces any humidity the flows chain brought in.
  if (humidity_in_flows && variant == "flows") {
    ParameterMap dew;
    double humidity = 0.0;
    if (get_parameter("dew", condition, dew)) get_parameter("humidity", dew, humidity);
    m["humidity"] = humidity;
  }
  // The full copy keeps the nested variant maps, which GetCriticalHumidity reads later. The
  // resolved values are then lifted to the top level over keys of the same name, where
  // GetSurfaceResistance and others find them.
  out = condition;
  for (auto& [key, value] : m) out[key] = value;
}

// Resolves the base completely into r, then writes r over m, so a base value wins over the one m
// already had. With surface_resistance 0.25 in m and 0.13 in the base, "mold" ends at 0.13, while
// "dew" keeps 0.25 through the exception below.
void BoundarySolver::ResolveVariant(const std::vector<ParameterMap>& input, int condition_id,
                                    const std::string& name, ParameterMap& m,
                                    variant_set_t& in_progress) const {
  // Without "base_boundary_id" the base is another variant of the same condition, for example
  // "mold" built on its own "flows".
  int b = condition_id;
  get_parameter("base_boundary_id", m, b);
  std::string q = "none";
  get_parameter("base", m, q);
  if (q == "none") return;

  // A stale id in a project file must not index past the list.
  if (b < 0 || static_cast<std::size_t>(b) >= input.size()) {
    const ParameterMap& owner = (condition_id >= 0 && static_cast<std::size_t>(condition_id) < input.size())
                                    ? input[condition_id]
                                    : empty_parameter_map();
    throw_boundary_error(translate("Boundary condition") + L" \"" + boundary_condition_name(owner) + L"\" " +
                         translate("refers to a boundary condition that does not exist") + L" (id " +
                         std::to_wstring(b) + L").");
  }

  // The set holds the bases entered so far, not the starting pair, so a cycle through the start is
  // found one step later. If "flows" of 0 and 1 refer to each other, resolving 0 enters (1,
  // flows), then (0, flows), and stops on meeting (1, flows) again.
  if (in_progress.count({b, q})) {
    std::wstring text = translate("Found cyclic dependency computing boundary condition");
    bool first = true;
    for (const auto& [id, variant_name] : in_progress) {
      text += first ? L": " : L", ";
      first = false;
      const std::wstring n = (id >= 0 && static_cast<std::size_t>(id) < input.size())
                                 ? boundary_condition_name(input[id])
                                 : std::wstring();
      text += n + L" - " + utf8_to_wide(variant_name);
    }
    throw_boundary_error(text);
  }

  // Must come before the recursive call, which relies on this entry to end a cycle.
  in_progress.insert({b, q});
  ParameterMap r;
  get_parameter(q, input[b], r);
  ResolveVariant(input, b, q, r, in_progress);

  for (auto& [key, value] : r) {
    // These two keys stay each variant's own and are not inherited.
    if (key == "analysis_group" || key == "phi_sat") continue;
    if (name == "dew") {
      if (key == "surface_resistance") continue;
      if (q == "flows" && (key == "humidity_type" || key == "humidity")) continue;
    }
    m[key] = value;
  }
}

// ---- precomputation -------------------------------------------------------------------

void BoundarySolver::Precompute() {
  // Resizing keeps existing elements, so builders and flags read from an archive survive until
  // they are recomputed.
  precomputations.resize(conditions.size());
  // Couples from an earlier run must go first, as Precompute can be called again on the same
  // solver.
  auto_couples.clear();
  couples_by_internal.clear();
  // Every condition's own id indexes the per-boundary tables below.
  for (const ParameterMap& c : conditions) ConditionId(c);
  BuildGroups();
  ComputeTemperatures();
  ComputeFlowRates();
  ComputeHumidities();
  ComputeCanHaveMold();
}

void BoundarySolver::ComputeCanHaveMold() {
  // The flags are left as they are in this case: false by default in a fresh solver, or the value
  // read from an archive.
  if (variant == "flows" && !humidity_in_flows) return;
  const std::vector<ParameterMap> couples = GetCouples();
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    // A boundary is checked unless it has a fixed temperature or is the external side of a couple.
    // For the couple internal 0, external 1, boundary 0 can keep true while 1 becomes false.
    bool flag = parameter_value<std::string>("type", conditions[i]) != "fixed_temperature";
    for (const ParameterMap& row : couples) {
      int external = -1;
      if (get_parameter("external_id", row, external) && external == static_cast<int>(i)) flag = false;
    }
    precomputations[i].can_have_mold = flag;
  }
}

void BoundarySolver::SetSimulationTime(double t) {
  // A separate flag is needed because 0 s, the start of the year, is itself a valid time.
  fixed_time_set = true;
  fixed_time = t;
}

// ---- queries ----------------------------------------------------------------------------

const std::string& BoundarySolver::GetBoundaryType(int i) const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kNoType;
  const std::string* type = nullptr;
  if (get_parameter_ptr("type", conditions.at(i), type)) return *type;
  return kNoType;
}

double BoundarySolver::GetSurfaceResistance(int i) const {
  return parameter_value<double>("surface_resistance", conditions.at(i));
}

double BoundarySolver::GetTemperature(int i, double t) {
  return precomputations.at(i).temperature_curve.Evaluate(t);
}

double BoundarySolver::GetTemperatureAtStep(int i, int n) { return GetTemperature(i, month_times.at(n)); }

double BoundarySolver::GetFlowRate(int i, double t) { return precomputations.at(i).flow_rate_curve.Evaluate(t); }

double BoundarySolver::GetRelativeHumidity(int i, double t) {
  return precomputations.at(i).humidity_curve.Evaluate(t);
}

double BoundarySolver::GetRelativeHumidityAtStep(int i, int n) {
  return GetRelativeHumidity(i, month_times.at(n));
}

double BoundarySolver::GetVapourPressureAtStep(int i, int n) {
  const double t = month_times.at(n);
  // Humidity is a fraction, so 0.5 gives half the saturation pressure at the boundary's
  // temperature at that same moment.
  return GetRelativeHumidity(i, t) * saturation_pressure(GetTemperature(i, t));
}

double BoundarySolver::GetCriticalHumidity(int i) const {
  const ParameterMap& c = conditions.at(i);
  // The dew check allows saturation; the mould check the surface humidity of
  // EN ISO 13788 (0.8) unless the condition sets its own. A "flows" solver
  // checks mould by the condition's "mold" values.
  const bool dew = variant == "dew";
  double phi = dew ? 1.0 : kMouldSurfaceHumidity;
  const ParameterMap* own = nullptr;
  // "phi_sat" is read from the condition's nested map, not from the resolved top level, in line
  // with ResolveVariant not inheriting it. If the map or the key is missing, the default above
  // stands.
  if (get_parameter_ptr(dew ? "dew" : "mold", c, own)) get_parameter("phi_sat", *own, phi);
  return phi;
}

double BoundarySolver::GetDewPointTemperature(int i, double t) {
  // With the lowest double, a test for a surface colder than the dew point cannot come out true
  // for an unchecked boundary.
  if (!precomputations.at(i).can_have_mold) return std::numeric_limits<double>::lowest();
  const double pv = GetRelativeHumidity(i, t) * saturation_pressure(GetTemperature(i, t));
  // Dry air condenses on no surface.
  if (!(std::abs(pv) > kBoundaryEpsilon)) return std::numeric_limits<double>::lowest();
  return saturation_temperature(pv);
}

double BoundarySolver::GetCriticalSurfaceTemperature(int i, double t) {
  if (!precomputations.at(i).can_have_mold) return std::numeric_limits<double>::lowest();
  const double pv = GetRelativeHumidity(i, t) * saturation_pressure(GetTemperature(i, t));
  // The negated comparison also catches a NaN pressure, for which a plain "less than" test would
  // be false.
  if (!(std::abs(pv) > kBoundaryEpsilon)) return std::numeric_limits<double>::lowest();
  double phi = GetCriticalHumidity(i);
  // Avoids dividing by a limit near zero; with 1 the result equals the dew point.
  if (phi < kBoundaryEpsilon) phi = 1.0;
  // The surface reaches humidity phi where saturation pressure equals pv / phi. Air at 20 °C and
  // 0.5 with a limit of 0.8 needs 0.625 of the saturation pressure at 20 °C, reached at roughly
  // 12.6 °C, above the dew point of about 9.3 °C.
  return saturation_temperature(pv / phi);
}

double BoundarySolver::SimulationTime() const {
  double s = 0.0;
  get_parameter("simulation_time", results, s);
  return s;
}

// The time comes from `results`, so until those are filled, this and the queries below answer for
// time 0.
double BoundarySolver::GetTemperatureAtSimulationTime(int i) { return GetTemperature(i, SimulationTime()); }
double BoundarySolver::GetFlowRateAtSimulationTime(int i) { return GetFlowRate(i, SimulationTime()); }
double BoundarySolver::GetRelativeHumidityAtSimulationTime(int i) {
  return GetRelativeHumidity(i, SimulationTime());
}
double BoundarySolver::GetVapourPressure(int i) {
  const double s = SimulationTime();
  return GetRelativeHumidity(i, s) * saturation_pressure(GetTemperature(i, s));
}
double BoundarySolver::GetDewPointAtSimulationTime(int i) { return GetDewPointTemperature(i, SimulationTime()); }
double BoundarySolver::GetCriticalSurfaceTemperatureAtSimulationTime(int i) {
  return GetCriticalSurfaceTemperature(i, SimulationTime());
}

// Calling an empty boost::function throws, so it is tested first; without a predicate every
// boundary counts as unused.
bool BoundarySolver::IsBoundaryUsed(int id) const { return !used.empty() && used(id); }

}  // namespace ci::heat_conduction_2d
