// The yearly temperature, flow-rate and humidity curves of the boundaries,
// and the search for the exterior an interior is coupled to.
#include "engine/heat_conduction_2d/boundary_curves.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/moisture.h"

namespace ci::heat_conduction_2d {

using Builder = numeric::InterpolationCurveBuilder<double>;

// A condition without a name gives an empty string, so error texts can still be put together for
// incomplete conditions.
std::wstring boundary_condition_name(const ParameterMap& condition) {
  std::wstring name;
  get_parameter("name", condition, name);
  return name;
}

// The exception carries narrow text, so the translated wide string is converted to UTF-8 first.
void throw_boundary_error(const std::wstring& text) { throw std::runtime_error(wide_to_utf8(text)); }

void add_boundary_key(Builder& builder, double time, double value) {
  Builder::key_t key;
  key.time = time;
  key.value = value;
  builder.AddKey(key);
}

// The builder must be empty on entry, because the closing key repeats the value of its first key.
// With closed set, a thirteenth key at month_times[12] brings the curve back to its starting
// value, so month_times then needs thirteen entries.
void add_monthly_keys(Builder& builder, const std::vector<double>& month_times, const double (&values)[12],
                      bool closed) {
  for (int m = 0; m < 12; ++m) add_boundary_key(builder, month_times[m], values[m]);
  if (closed) add_boundary_key(builder, month_times[12], builder.keys.front().value);
}

namespace {

// The quoted-name texts; each translated fragment is a catalog entry.
std::wstring quoted(const ParameterMap& condition) {
  return L"\"" + boundary_condition_name(condition) + L"\"";
}

// The sentence is joined from separately translated pieces around the condition name, so what must
// be a text that the catalog knows.
[[noreturn]] void throw_cycle(const char* what, const ParameterMap& condition) {
  throw_boundary_error(translate(what) + L" " + quoted(condition) + L". " + translate("Please fix this issue."));
}

[[noreturn]] void throw_climatic(const ParameterMap& condition) {
  throw_boundary_error(translate("Can't load climatic data for boundary condition") + L" " +
                       boundary_condition_name(condition) + L"\"");
}

// Shared by the temperature and humidity passes; what supplies the opening words that tell the two
// apart.
[[noreturn]] void throw_must_be_coupled(const char* what, const ParameterMap& condition) {
  throw_boundary_error(translate(what) + L" " + quoted(condition) + L" " +
                       translate("must be coupled with another boundary condition. Please make sure to add this "
                                 "boundary condition to environment coupling settings."));
}

[[noreturn]] void throw_couple(const ParameterMap& condition) {
  throw_boundary_error(translate("Temperature of boundary condition") + L" " + quoted(condition) + L" " +
                       translate("depends on internal/external couple. Please make sure this has been correctly "
                                 "set."));
}

// Only builds the text. The caller stores it as a warning and the computation goes on, unlike the
// helpers above, which throw.
std::wstring heating_warning(const char* what, const ParameterMap& condition) {
  return translate("Boundary condition") + L" " + quoted(condition) + L" " + translate(what);
}

// The city a climatic-zone setting names, or null.
const ClimaticCity* find_city(const std::vector<ClimaticCountry>& data, int country, int city) {
  // The sign is tested before the cast to an unsigned type, where -1 would become a huge index.
  // The returned pointer refers into data and is valid only while that list stays unchanged.
  if (country < 0 || static_cast<std::size_t>(country) >= data.size()) return nullptr;
  const ClimaticCountry& c = data[country];
  if (city < 0 || static_cast<std::size_t>(city) >= c.cities.size()) return nullptr;
  return &c.cities[city];
}

template <class T>
std::vector<T> read_list(const std::string& key, const ParameterMap& condition) {
  // A missing key leaves the list empty, and its length is not checked here; callers read it
  // through month_value rather than by index.
  std::vector<T> list;
  get_parameter(key, condition, list);
  return list;
}

// Chooses the family of keys that the temperature pass reads. A "fixed_temperature" condition uses
// "temperature_type", "temperature_per_month" and so on; all other types use the same names with
// the "air_" prefix.
std::string temperature_prefix(const ParameterMap& condition) {
  return parameter_value<std::string>("type", condition) == "fixed_temperature" ? "temperature"
                                                                                  : "air_temperature";
}

// These kinds have no humidity of their own: ComputeHumidity derives it from the coupled exterior,
// so each of them needs a couple.
bool is_humidity_class(const std::string& type) {
  return type == "storages" || type == "stores_offices" || type == "low_populated_houses" ||
         type == "highly_populated_houses" || type == "special_buildings";
}

// Relative humidity from a vapour pressure over the saturation pressure at t.
double capped_relative_humidity(double pv, double t) {
  const double ps = saturation_pressure(t);
  // Written as a negated comparison so that a NaN pressure also returns 0 and never reaches the
  // division.
  if (!(std::abs(ps) > kBoundaryEpsilon)) return 0.0;
  // Air cannot hold more than saturation, so a vapour pressure of 1200 over a saturation pressure
  // of 1000 gives 1.0 and not 1.2.
  return std::min(pv / ps, 1.0);
}

}  // namespace

// ---- passes ------------------------------------------------------------------------------

void BoundarySolver::ComputeTemperatures() {
  // The flags are sized by position but read by condition id, and conditions are also looked up by
  // id, so the id of a condition must equal its index.
  std::vector<bool> done(conditions.size(), false);
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    // Conditions that are not in use are skipped here, but they are still computed when a used one
    // depends on them.
    if (!used_ids.count(ConditionId(conditions[i]))) continue;
    // The set follows one chain of dependencies, so each starting condition gets a new one, while
    // done is shared to avoid computing a condition twice.
    std::set<int> in_progress;
    ComputeTemperature(conditions[i], precomputations[i], done, in_progress);
  }
}

void BoundarySolver::ComputeFlowRates() {
  std::vector<bool> done(conditions.size(), false);
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    if (!used_ids.count(ConditionId(conditions[i]))) continue;
    std::set<int> in_progress;
    ComputeFlowRate(conditions[i], precomputations[i], done, in_progress);
  }
}

// Must run after ComputeTemperatures, because several humidity kinds evaluate the finished
// temperature curves.
void BoundarySolver::ComputeHumidities() {
  std::vector<bool> done(conditions.size(), false);
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    if (!used_ids.count(ConditionId(conditions[i]))) continue;
    std::set<int> in_progress;
    ComputeHumidity(conditions[i], precomputations[i], done, in_progress);
  }
}

// ---- temperature ----------------------------------------------------------------------------

void BoundarySolver::ComputeTemperature(const ParameterMap& condition, BoundarySolverPrecomputation& pre,
                                        std::vector<bool>& done, std::set<int>& in_progress) {
  const int k = ConditionId(condition);
  // This test comes before the cycle test, so a condition that two others depend on is built once
  // and simply reused.
  if (done[k]) return;
  // Meeting k again while it is still in progress means that the chain has come back to it, for
  // example 1 needs 2 and 2 needs 1. Without the throw the recursion would not end.
  if (in_progress.count(k))
    throw_cycle("Found cyclic dependency while computing boundary temperature of condition", condition);

  const std::string p = temperature_prefix(condition);
  // The initial values are the defaults for absent keys: a fixed temperature and a factor of 1.
  std::string type = "fixed";
  get_parameter(p + "_type", condition, type);
  float factor = 1.0f;
  get_parameter(p + "_factor", condition, factor);
  Builder& builder = pre.temperature_builder;

  // Computes another condition's temperature first, with k marked in progress.
  auto depend_on = [&](int id) {
    // The id is checked before it is used as an index. Since k is marked before the recursion, a
    // condition that refers to itself is reported as a cycle too.
    CheckReferencedId(condition, id);
    in_progress.insert(k);
    ComputeTemperature(conditions[id], precomputations[id], done, in_progress);
  };
  // Reads a finished curve, so depend_on must have been called for that id first.
  auto temperature_at = [&](int id, int m) { return precomputations[id].temperature_curve.Evaluate(month_times[m]); };

  if (type == "fixed") {
    add_boundary_key(builder, 0.0, parameter_value<double>(p, condition));
  } else if (type == "climatic_zone") {
    const ClimaticCity* city = find_city(climatic_data, parameter_value<int>(p + "_climatic_country", condition),
                                         parameter_value<int>(p + "_climatic_city", condition));
    if (!city) throw_climatic(condition);
    double site = parameter_value<float>(p + "_climatic_altitude", condition);
    // An altitude of 0 stands for the city's own altitude, which makes the height difference 0.
    // For a city at 200 and a site at 350 the correction is computed from -150.
    if (site == 0.0) site = city->altitude;
    const double correction = altitude_temperature_correction(city->altitude - site, city->region);
    double values[12];
    for (int m = 0; m < 12; ++m) values[m] = city->temperatures[m] + correction;
    add_monthly_keys(builder, month_times, values, true);
  } else if (type == "houses") {
    const int e = FindCoupledBoundary(condition, true);
    if (e == -1) throw_must_be_coupled("Temperature of boundary condition", condition);
    // The exterior curve has to exist before the loop below evaluates it month by month.
    depend_on(e);
    const std::vector<int> houses = read_list<int>(p + "_houses", condition);
    bool on_every_month = true, off_every_month = true;
    double values[12];
    for (int m = 0; m < 12; ++m) {
      // A heated month is 20 whatever the exterior. In the others the exterior temperature is used
      // with a floor of 18, so 5 gives 18 and 22 stays 22.
      const double te = temperature_at(e, m);
      if (month_value(houses, m) == 1.0) {
        values[m] = 20.0;
        off_every_month = false;
      } else if (te < 18.0) {
        values[m] = 18.0;
        on_every_month = false;
      } else {
        values[m] = te;
      }
    }
    add_monthly_keys(builder, month_times, values, false);
    if (on_every_month) warning = heating_warning("has heating turned on every month", condition);
    if (off_every_month) warning = heating_warning("has heating turned off every month", condition);
  } else if (type == "per_month") {
    const std::vector<float> list = read_list<float>(p + "_per_month", condition);
    double values[12];
    for (int m = 0; m < 12; ++m) values[m] = month_value(list, m);
    add_monthly_keys(builder, month_times, values, false);
  } else if (type == "int_ext_prop") {
    // The ids come from the couple chosen for the whole model and not from this condition's own
    // row. Both are tested for -1 before depend_on uses them as indices.
    const int e = GetIntExtExternalId();
    const int i = GetIntExtInternalId();
    if (e == -1 || i == -1) throw_couple(condition);
    depend_on(e);
    depend_on(i);
    double values[12];
    for (int m = 0; m < 12; ++m) {
      const double ti = temperature_at(i, m), te = temperature_at(e, m);
      // The factor moves the value from the interior towards the exterior: 0 gives ti, 1 gives te,
      // and 0.6 with 20 inside and 0 outside gives 20 - 0.6 * 20 = 8.
      values[m] = ti - factor * (ti - te);
    }
    add_monthly_keys(builder, month_times, values, false);
  } else if (type == "ext_prop") {
    int e = GetIntExtExternalId();
    // With no couple chosen for the model, the exterior coupled to this condition is used; only
    // when that fails too is the setting reported as an error.
    if (e == -1) e = FindCoupledBoundary(condition, true);
    if (e == -1) throw_couple(condition);
    depend_on(e);
    double values[12];
    // The exterior temperature is scaled directly, so a factor of 0.5 turns 10 into 5.
    for (int m = 0; m < 12; ++m) values[m] = factor * temperature_at(e, m);
    add_monthly_keys(builder, month_times, values, false);
  } else if (type == "curve") {
    // The stored curve is read straight into the builder, so its own keys replace the monthly
    // pattern.
    get_parameter(p + "_curve", condition, builder);
  } else {
    throw_boundary_error(translate("Unknown temperature type in boundary condition") + L" " +
                         boundary_condition_name(condition));
  }

  // The curve is built once all keys are in, and done is set only afterwards, so no other
  // condition can read an unfinished curve. Removing k from the set lets later branches of the
  // same chain refer to it.
  builder.Build(pre.temperature_curve);
  done[k] = true;
  in_progress.erase(k);
}

// ---- flow rate --------------------------------------------------------------------------------

void BoundarySolver::ComputeFlowRate(const ParameterMap& condition, BoundarySolverPrecomputation& pre,
                                     std::vector<bool>& /*done*/, std::set<int>& /*in_progress*/) {
  // A flow rate comes from its own condition alone, so this pass needs no recursion and no cycle
  // check, and its place among the passes does not matter.
  std::string type = "fixed";
  get_parameter("flow_rate_type", condition, type);
  Builder& builder = pre.flow_rate_builder;
  if (type == "fixed") {
    add_boundary_key(builder, 0.0, parameter_value<double>("flow_rate", condition));
  } else if (type == "per_month") {
    const std::vector<float> list = read_list<float>("flow_rate_per_month", condition);
    double values[12];
    for (int m = 0; m < 12; ++m) values[m] = month_value(list, m);
    add_monthly_keys(builder, month_times, values, false);
  } else if (type == "curve") {
    get_parameter("flow_rate_curve", condition, builder);
  }
  builder.Build(pre.flow_rate_curve);
}

// ---- humidity -----------------------------------------------------------------------------------

void BoundarySolver::ComputeHumidity(const ParameterMap& condition, BoundarySolverPrecomputation& pre,
                                     std::vector<bool>& done, std::set<int>& in_progress) {
  const int k = ConditionId(condition);
  // The flags belong to the humidity pass alone; a finished temperature does not count as a
  // finished humidity.
  if (done[k]) return;
  if (in_progress.count(k))
    throw_cycle("Found cyclic dependency while computing boundary humidity of condition", condition);

  std::string type = "fixed";
  get_parameter("humidity_type", condition, type);
  Builder& builder = pre.humidity_builder;
  // Uses the temperature curve of this same condition, which the temperature pass must already
  // have built.
  auto own_temperature = [&](int m) { return pre.temperature_curve.Evaluate(month_times[m]); };

  if (type == "fixed") {
    add_boundary_key(builder, 0.0, parameter_value<double>("humidity", condition));
  } else if (type == "climatic_zone") {
    const ClimaticCity* city =
        find_city(climatic_data, parameter_value<int>("humidity_climatic_country", condition),
                  parameter_value<int>("humidity_climatic_city", condition));
    if (!city) throw_climatic(condition);
    double values[12];
    // The climate data give a vapour pressure, so the relative humidity follows from this
    // condition's own temperature: the same pressure gives a lower humidity in warmer air.
    for (int m = 0; m < 12; ++m) values[m] = capped_relative_humidity(city->vapour_pressures[m], own_temperature(m));
    add_monthly_keys(builder, month_times, values, true);
  } else if (type == "per_month") {
    const std::vector<float> list = read_list<float>("humidity_per_month", condition);
    double values[12];
    for (int m = 0; m < 12; ++m) values[m] = month_value(list, m);
    add_monthly_keys(builder, month_times, values, false);
  } else if (is_humidity_class(type)) {
    const int e = FindCoupledBoundary(condition, true);
    if (e == -1) throw_must_be_coupled("Humidity of boundary condition", condition);
    CheckReferencedId(condition, e);
    // k is marked before the exterior is computed, so a couple that leads back here ends in the
    // cycle error. The exterior must be finished before its vapour pressure is read below.
    in_progress.insert(k);
    ComputeHumidity(conditions[e], precomputations[e], done, in_progress);
    double values[12];
    for (int m = 0; m < 12; ++m) {
      const double pe = GetVapourPressureAtStep(e, m);
      const double te = GetTemperatureAtStep(e, m);
      double dv = 0.0, dp = 0.0;
      humidity_class_excess(type, te, dv, dp);
      // The interior pressure is the exterior one plus the excess raised by a tenth. With pe 800
      // and dp 400 that is 1240, and over a saturation pressure of 2000 the humidity is 0.62.
      values[m] = capped_relative_humidity(pe + 1.1 * dp, own_temperature(m));
    }
    add_monthly_keys(builder, month_times, values, false);
  } else if (type == "curve") {
    get_parameter("humidity_curve", condition, builder);
  } else {
    throw_boundary_error(translate("Unknown humidity type in boundary condition") + L" " +
                         boundary_condition_name(condition));
  }

  builder.Build(pre.humidity_curve);
  done[k] = true;
  in_progress.erase(k);
}

// ---- couples ---------------------------------------------------------------------------------------

std::vector<ParameterMap> BoundarySolver::GetCouples() const {
  // Returns copies in stored order. The order matters because "int_ext_couple" picks a row by its
  // position.
  std::vector<ParameterMap> rows;
  const ParameterVectorRef view("couples", coupling);
  for (std::size_t i = 0; i < view.Size(); ++i) rows.push_back(view.At(i));
  return rows;
}

// Tries three sources in turn: the condition's own couple row, the couples of the other members of
// its group, and, when there are exactly two groups, the opposite group. Returns -1 when none
// applies. The call also records what it finds, so it changes the solver's state.
int BoundarySolver::FindCoupledBoundary(const ParameterMap& condition, bool search_group) {
  const int k = ConditionId(condition);
  int result = -1;
  bool found = false;

  for (const ParameterMap& row : GetCouples()) {
    int internal = -1;
    // Only the first row with this internal id counts. If that row names no exterior, the search
    // stops here and moves on to the other sources.
    if (!get_parameter("internal_id", row, internal) || internal != k) continue;
    int external = -1;
    get_parameter("external_id", row, external);
    if (external != -1) {
      CheckReferencedId(condition, external);
      result = external;
      found = true;
    }
    break;
  }

  const auto group = group_of.find(k);
  if (!found && search_group && group != group_of.end()) {
    const id_list_t members = groups[group->second];  // a copy: the recursion does not change groups
    for (int h : members) {
      if (h == k) continue;
      // Members are asked with the group search off; otherwise they would ask this condition in
      // return and the recursion would not end.
      const int r = FindCoupledBoundary(conditions[h], false);
      if (r != -1) {
        result = r;
        found = true;
        break;
      }
    }
  }

  // With two groups, the opposite one is taken as the exterior: a condition in group 1 gets the
  // first member of group 0. The pair is stored as the main couple, which GetIntExtExternalId and
  // GetIntExtInternalId fall back on.
  if (!found && groups.size() == 2 && group != group_of.end()) {
    result = groups[group->second == 0 ? 1 : 0].front();
    main_internal_id = k;
    main_external_id = result;
    found = true;
  }

  if (!found) return -1;
  // The insert succeeds only the first time a pair is seen, so auto_couples lists it once although
  // both the temperature and the humidity pass may ask for it.
  if (couples_by_internal[k].insert(result).second) auto_couples.emplace_back(k, result);
  return result;
}

namespace {

// The row "int_ext_couple" selects (-1 with a single row selects it), or -1.
int selected_couple_row(const ParameterMap& coupling, std::size_t row_count) {
  // With x at -1, a single row is chosen as row 0, while two rows leave the choice open and give
  // -1. An index past the end, such as 5 with two rows, also gives -1.
  int x = -1;
  get_parameter("int_ext_couple", coupling, x);
  if (x == -1 && row_count == 1) x = 0;
  return (x >= 0 && static_cast<std::size_t>(x) < row_count) ? x : -1;
}

}  // namespace

int BoundarySolver::GetIntExtExternalId() const {
  const std::vector<ParameterMap> rows = GetCouples();
  const int x = selected_couple_row(coupling, rows.size());
  // A selected row decides alone: if it has no "external_id", the result is -1 and the main couple
  // is not consulted.
  if (x != -1) {
    int id = -1;
    get_parameter("external_id", rows[x], id);
    return id;
  }
  // The main id is set by FindCoupledBoundary, so what this returns depends on whether such a
  // search has already run.
  return groups.size() == 2 ? main_external_id : -1;
}

int BoundarySolver::GetIntExtInternalId() const {
  // Selects the row by the same rule as GetIntExtExternalId, so the two ids come from the same
  // couple.
  const std::vector<ParameterMap> rows = GetCouples();
  const int x = selected_couple_row(coupling, rows.size());
  if (x != -1) {
    int id = -1;
    get_parameter("internal_id", rows[x], id);
    return id;
  }
  return groups.size() == 2 ? main_internal_id : -1;
}

}  // namespace ci::heat_conduction_2d
