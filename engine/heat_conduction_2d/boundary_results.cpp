// What the boundary solver stores after its curves are built: the simulation
// time, the monthly internal/external coupling table (EN ISO 13788 monthly
// method), the groups, the climatic zone in use and every boundary's values
// at the simulation time.
#include "engine/heat_conduction_2d/boundary_results.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/boundary_curves.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/moisture.h"
#include "engine/heat_conduction_2d/section_sides.h"

namespace ci::heat_conduction_2d {

void BoundarySolver::StoreBoundariesAtSimulationTime(bool skip_tables) {
  UpdateResults(skip_tables);
  std::vector<ParameterMap> rows;
  rows.reserve(conditions.size());
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const double s = SimulationTime();
    BoundarySolverPrecomputation& pre = precomputations[i];
    ParameterMap row;
    row["temperature"] = pre.temperature_curve.Evaluate(s);
    row["flow_rate"] = pre.flow_rate_curve.Evaluate(s);
    row["humidity"] = pre.humidity_curve.Evaluate(s);
    row["tis_min_dew"] = GetDewPointTemperature(static_cast<int>(i), s);
    row["tis_min_mold"] = GetCriticalSurfaceTemperature(static_cast<int>(i), s);
    rows.push_back(std::move(row));
  }
  results["boundaries_at_simulation_time"] = std::move(rows);
  results["main_internal_boundary_id"] = GetIntExtInternalId();
  results["main_external_boundary_id"] = GetIntExtExternalId();
}

namespace {

struct ZoneReading {
  int country = 0, city = 0, town = 0;
  float altitude = 0.0f;
  bool operator==(const ZoneReading&) const = default;
};

// The leading decimal integer of a text (optional sign, digits); 0 without
// digits. Out-of-range values saturate, which no month index matches.
long long leading_integer(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (v < 1000000000000LL) v = v * 10 + (text[i] - '0');
  }
  return negative ? -v : v;
}

// The EN ISO 13788 requirement of one month on an internal surface: the
// lowest surface temperature at which the surface humidity stays at phi,
// and the temperature factor that keeps it there.
struct MouldLimit {
  double ti_min, frsi_min;
};

MouldLimit mould_limit(double ti, double te, double pi, double phi) {
  // Dry air needs no surface temperature: any surface, even one at the
  // colder air, will do.
  if (!(std::abs(pi) > kBoundaryEpsilon)) return {std::min(ti, te), 0.0};
  const double ti_min = saturation_temperature(pi / phi);
  if (ti - te > kBoundaryEpsilon) {
    // Above 1 when the room air itself is above phi: no envelope meets it.
    return {ti_min, std::max((ti_min - te) / (ti - te), 0.0)};
  }
  // No heat leaves: every surface is at least as warm as the room air, which
  // is enough unless the air itself is above phi; then no temperature
  // factor meets the requirement. Air capped at saturation comes back from
  // the dew point a rounding below its own temperature (19.999999999999996
  // for 20 °C): it is at phi, which no surface at the air's temperature meets.
  const bool atOrAbove = ti_min > ti - 1e-9 * std::max(1.0, std::abs(ti));
  return {ti_min, atOrAbove ? std::numeric_limits<double>::infinity() : 0.0};
}

// The EN ISO 13788 design month of the coupling table: the month with the
// largest fRsi,min among those where the requirement is defined, that is
// where heat leaves the room (θe < θi); ties keep the earliest month of the
// earliest couple. A month warmer outside sets no temperature factor, even
// when its room air is above the mould limit (a row of its own says so),
// and a month whose fRsi,min is 0 asks nothing of any surface (a dry room,
// or air so dry that the requirement lies below the exterior's
// temperature). A couple whose months are alike (one row) names no month.
// -1 without a design month.
long long design_month(const std::vector<boost::any>& couplings) {
  long long month = -1;
  double best = 0.0;
  for (const boost::any& entry : couplings) {
    const ParameterMap* e = boost::any_cast<ParameterMap>(&entry);
    const std::vector<ParameterMap>* rows = nullptr;
    if (!e || !get_parameter_ptr("value", *e, rows) || rows->size() < 2) continue;
    for (std::size_t j = 0; j < rows->size(); ++j) {
      double ti = 0.0, te = 0.0, f = 0.0;
      get_parameter("internal_t", (*rows)[j], ti);
      get_parameter("external_t", (*rows)[j], te);
      get_parameter("frsi_min", (*rows)[j], f);
      if (!(ti - te > kBoundaryEpsilon) || !(f > best)) continue;
      best = f;
      month = static_cast<long long>(j);
    }
  }
  return month;
}

// Whether heat leaves the room in no month of any couple: a cold store, or
// a cooled room beside a hotter outside all year.
bool no_month_colder_outside(const std::vector<boost::any>& couplings) {
  for (const boost::any& entry : couplings) {
    const ParameterMap* e = boost::any_cast<ParameterMap>(&entry);
    const std::vector<ParameterMap>* rows = nullptr;
    if (!e || !get_parameter_ptr("value", *e, rows)) continue;
    for (const ParameterMap& row : *rows) {
      double ti = 0.0, te = 0.0;
      get_parameter("internal_t", row, ti);
      get_parameter("external_t", row, te);
      if (ti - te > kBoundaryEpsilon) return false;
    }
  }
  return true;
}

}  // namespace

void BoundarySolver::UpdateResults(bool skip_tables) {
  results.clear();
  if (!skip_tables) StoreMonthlyCouplings();
  UpdateSimulationTime(skip_tables);
  if (skip_tables) return;
  StoreAllGroups();

  bool have = false, single = true;
  ZoneReading zone;
  for (const ParameterMap& c : conditions) {
    int id = -1;
    get_parameter("id", c, id);
    if (!used_ids.count(id)) continue;
    for (const char* prefix : {"air_temperature", "temperature", "humidity"}) {
      const std::string p = prefix;
      std::string type;
      if (!get_parameter(p + "_type", c, type) || type != "climatic_zone") continue;
      ZoneReading r;
      get_parameter(p + "_climatic_country", c, r.country);
      get_parameter(p + "_climatic_city", c, r.city);
      get_parameter(p + "_climatic_town", c, r.town);
      get_parameter(p + "_climatic_altitude", c, r.altitude);
      if (!have) {
        zone = r;
        have = true;
      } else if (!(r == zone)) {
        single = false;
      }
    }
  }

  std::wstring label = L"-";
  double altitude = 0.0;
  if (have && single && zone.country >= 0 && static_cast<std::size_t>(zone.country) < climatic_data.size()) {
    const ClimaticCountry& country = climatic_data[zone.country];
    if (zone.city >= 0 && static_cast<std::size_t>(zone.city) < country.cities.size()) {
      const ClimaticCity& city = country.cities[zone.city];
      altitude = zone.altitude == 0.0f ? city.altitude : zone.altitude;
      label = city.name + L", " + country.name;
      if (zone.town >= 0 && static_cast<std::size_t>(zone.town) < country.towns.size())
        label = country.towns[zone.town].name + L", " + label;
    }
  }
  results["climatic_zone"] = label;
  results["climatic_zone_alt"] = altitude;
}

void BoundarySolver::UpdateSimulationTime(bool skip_tables) {
  ParameterMap t;
  get_parameter("timing", timing, t);
  std::string descriptor_name;
  get_parameter("__descriptor_name__", t, descriptor_name);

  results["simulation_time_readable"] = translate("unknown");
  results["simulation_time"] = 0.0;
  results["simulation_month"] = -1;

  if (fixed_time_set) {
    results["simulation_time"] = fixed_time;
    return;
  }
  if (descriptor_name != "__monthly__" || skip_tables) return;

  std::string text = "-1";
  get_parameter("month", t, text);
  long long m = leading_integer(text);
  std::wstring suffix;
  if (m == -1) {
    const std::vector<boost::any>* couplings = find_any_vector("monthly_couplings", results);
    if (!couplings) return;
    // Without a design month the run takes January's conditions and says
    // so, without calling it the worst; a run without a mould table names
    // no worst month either.
    const long long design = design_month(*couplings);
    m = design < 0 ? 0 : design;
    if (design >= 0 && HasMouldTable()) suffix = L" (" + translate("worst") + L")";
    // Months that differ and no couple to find the worst of them by: the
    // run says that the month it takes was not chosen.
    if (design < 0 && couplings->empty() && HasMouldTable() && MonthsDiffer())
      suffix = L" (" + translate("not chosen: no interior condition is coupled to an exterior one") + L")";
    else if (design < 0 && HasMouldTable() && MonthsDiffer() && no_month_colder_outside(*couplings))
      suffix = L" (" + translate("not chosen: no month is colder outside than in the room") + L")";
  }
  if (m >= 0 && m < 12) {
    results["simulation_time_readable"] = month_names[m] + suffix;
    results["simulation_time"] = month_times[m];
    results["simulation_month"] = static_cast<int>(m);
  }
}

bool BoundarySolver::MonthsDiffer() {
  for (const int id : used_ids) {
    if (!IsValidId(id) || precomputations[id].temperature_curve.keys().empty()) continue;
    const double first = precomputations[id].temperature_curve.Evaluate(month_times[0]);
    for (int m = 1; m < 12; ++m)
      if (precomputations[id].temperature_curve.Evaluate(month_times[m]) != first) return true;
  }
  return false;
}

double BoundarySolver::MeanTemperatureOverMonths(int id) {
  if (!IsValidId(id) || precomputations[id].temperature_curve.keys().empty() || month_times.size() < 12)
    return std::numeric_limits<double>::quiet_NaN();
  double sum = 0.0;
  for (int m = 0; m < 12; ++m) sum += precomputations[id].temperature_curve.Evaluate(month_times[m]);
  return sum / 12.0;
}

std::pair<int, int> BoundarySolver::ImplicitCouple() {
  // One side: the conditions whose months are alike (to the resolution the
  // sides read temperatures at), and its plain face's condition.
  struct Side {
    std::vector<double> months;
    int main = -1;
    double resistance = 0.0;
    SideValues values;  // its lowest surface resistance and its year's mean
  };
  auto monthly = [&](int id) {
    std::vector<double> v;
    for (int m = 0; m < 12; ++m) v.push_back(precomputations[id].temperature_curve.Evaluate(month_times[m]));
    return v;
  };
  auto alike = [](const std::vector<double>& a, const std::vector<double>& b) {
    for (std::size_t m = 0; m < a.size(); ++m)
      if (std::fabs(a[m] - b[m]) > temperature_resolution(std::max(std::fabs(a[m]), std::fabs(b[m])))) return false;
    return true;
  };
  auto constant = [&](const std::vector<double>& v) { return alike(v, std::vector<double>(v.size(), v[0])); };
  auto mean = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / v.size(); };
  if (month_times.size() < 12) return {-1, -1};
  std::vector<Side> sides;
  for (const int id : used_ids) {
    if (!IsValidId(id) || precomputations[id].temperature_curve.keys().empty()) continue;
    const std::string& type = GetBoundaryType(id);
    if (type != "environment_air" && type != "fixed_temperature") continue;
    const std::vector<double> v = monthly(id);
    auto side = std::find_if(sides.begin(), sides.end(), [&](const Side& s) { return alike(s.months, v); });
    if (side == sides.end()) {
      // Three temperatures: no one couple.
      if (sides.size() == 2) return {-1, -1};
      sides.push_back(Side{v});
      side = sides.end() - 1;
    }
    // The plain face's air condition, not a corner's increased one.
    if (type != "environment_air") continue;
    const double r = GetSurfaceResistance(id);
    if (side->main < 0 || r < side->resistance) side->main = id, side->resistance = r;
    if (r > 0.0 && !(r >= side->values.resistance)) side->values.resistance = r;
  }
  if (sides.size() != 2 || (constant(sides[0].months) && constant(sides[1].months))) return {-1, -1};
  // The room by the sides' own rule (first_side_is_interior), so that the
  // table, the design month and the results name one room; the year's
  // means stand for the run's time, which this table chooses.
  for (Side& side : sides) side.values.yearMean = side.values.now = mean(side.months);
  SectionSides::LabelRule rule = SectionSides::LabelRule::kNone;
  const bool firstInside = first_side_is_interior(sides[0].values, sides[1].values, rule);
  if (rule == SectionSides::LabelRule::kWarmerNow) return {-1, -1};  // nothing tells the two apart
  const Side& room = firstInside ? sides[0] : sides[1];
  const Side& outside = firstInside ? sides[1] : sides[0];
  if (room.main < 0) return {-1, -1};
  if (outside.main >= 0) return {room.main, outside.main};
  // A surface temperature outside: its lowest id.
  for (const int id : used_ids)
    if (IsValidId(id) && !precomputations[id].temperature_curve.keys().empty() &&
        GetBoundaryType(id) == "fixed_temperature" && alike(monthly(id), outside.months))
      return {room.main, id};
  return {-1, -1};
}

void BoundarySolver::StoreMonthlyCouplings() {
  std::vector<ParameterMap> couples = GetCouples();
  int selected = -1;
  get_parameter("int_ext_couple", coupling, selected);
  results["int_ext_couple"] = selected;

  auto row_ids = [](const ParameterMap& row) {
    int i = -1, e = -1;
    get_parameter("internal_id", row, i);
    get_parameter("external_id", row, e);
    return std::make_pair(i, e);
  };
  for (const auto& pair : auto_couples) {
    bool present = false;
    for (const ParameterMap& row : couples) present = present || row_ids(row) == pair;
    if (!present) {
      ParameterMap row;
      row["internal_id"] = pair.first;
      row["external_id"] = pair.second;
      couples.push_back(std::move(row));
    }
  }
  // Without a couple the table, and the design month, come from the room
  // the edges carry beside the months outside.
  if (couples.empty())
    if (const auto pair = ImplicitCouple(); pair.first >= 0) {
      ParameterMap row;
      row["internal_id"] = pair.first;
      row["external_id"] = pair.second;
      couples.push_back(std::move(row));
    }

  std::vector<boost::any> entries, ids;
  for (const ParameterMap& couple : couples) {
    const auto [i, e] = row_ids(couple);
    // A stale row of a project file must not index past the lists.
    if (!IsValidId(i) || !IsValidId(e)) {
      const ParameterMap& named = IsValidId(i) ? conditions[i] : IsValidId(e) ? conditions[e] : empty_parameter_map();
      if (&named != &empty_parameter_map()) CheckReferencedId(named, IsValidId(i) ? e : i);
      throw_boundary_error(translate("Boundary coupling refers to a boundary condition that does not exist") +
                           L" (id " + std::to_wstring(IsValidId(i) ? e : i) + L").");
    }
    // A condition no edge carries, and no other condition's values depend
    // on, has no values of this run: its couple would be a table of zeros.
    if (precomputations[i].temperature_curve.keys().empty() || precomputations[e].temperature_curve.keys().empty())
      continue;
    ParameterMap id_entry;
    id_entry["internal"] = i;
    id_entry["external"] = e;
    ids.emplace_back(std::move(id_entry));

    double phi = GetCriticalHumidity(i);
    if (phi < kBoundaryEpsilon) phi = 1.0;

    struct Values {
      double ti, te, pi, pe, hi, he;
      bool operator==(const Values&) const = default;
    };
    std::vector<ParameterMap> rows;
    std::vector<Values> values;
    for (int m = 0; m < 12; ++m) {
      const double t = month_times[m];
      Values v;
      v.ti = precomputations[i].temperature_curve.Evaluate(t);
      v.te = precomputations[e].temperature_curve.Evaluate(t);
      v.hi = precomputations[i].humidity_curve.Evaluate(t);
      v.he = precomputations[e].humidity_curve.Evaluate(t);
      v.pi = v.hi * saturation_pressure(v.ti);
      v.pe = v.he * saturation_pressure(v.te);

      const MouldLimit limit = mould_limit(v.ti, v.te, v.pi, phi);
      const double ti_min = limit.ti_min, frsi_min = limit.frsi_min;

      ParameterMap row;
      row["month_num"] = m + 1;
      row["month"] = month_names[m];
      row["internal_t"] = v.ti;
      row["external_t"] = v.te;
      row["internal_pv"] = v.pi;
      row["external_pv"] = v.pe;
      row["internal_h"] = v.hi;
      row["external_h"] = v.he;
      row["ti_min"] = ti_min;
      row["frsi_min"] = frsi_min;
      // No heat leaves and the room air itself is above the limit: no
      // surface helps, and the month is no design month.
      const bool humid_without_loss = !(v.ti - v.te > kBoundaryEpsilon) && std::isinf(frsi_min);
      row["note"] = humid_without_loss ? translate("Room air too humid: not a design month") : std::wstring();
      rows.push_back(std::move(row));
      values.push_back(v);
    }
    bool all_equal = true;
    for (int m = 1; m < 12; ++m) all_equal = all_equal && values[m] == values[m - 1];
    if (all_equal) {
      rows.resize(1);
      rows[0]["month"] = std::wstring(L"-");
    }

    ParameterMap entry;
    entry["name"] = boundary_condition_name(conditions[i]) + L" / " + boundary_condition_name(conditions[e]);
    entry["value"] = std::move(rows);
    entries.emplace_back(std::move(entry));
  }
  results["monthly_couplings"] = std::move(entries);
  results["monthly_couplings_ids"] = std::move(ids);
}

// ---- descriptor list of the results ----------------------------------------------------

namespace {

ParameterMap entry(const char* bind, const char* type, std::wstring name) {
  ParameterMap d;
  d["bind"] = std::string(bind);
  d["type"] = std::string(type);
  d["name"] = std::move(name);
  return d;
}

ParameterMap double_column(const char* bind, std::wstring name, std::wstring unit, const wchar_t* format) {
  ParameterMap d = entry(bind, "double", std::move(name));
  d["default"] = 0.0;
  d["unit"] = std::move(unit);
  d["format"] = std::wstring(format);
  return d;
}

std::vector<ParameterMap> build_full_list() {
  std::vector<ParameterMap> list;
  // The run's month and climate are figures of the run, read only, so that
  // a month with its note ("not chosen: ...") wraps in the panel's width.
  {
    ParameterMap d = entry("simulation_time_readable", "string", translate("Simulation time") + L":");
    d["default"] = std::wstring();
    d["read_only"] = true;
    d["__tag__"] = std::wstring(L"simulation_time");
    d["size"] = math::vec2<int>(200, -1);
    list.push_back(std::move(d));
  }
  {
    ParameterMap d = entry("climatic_zone", "string", translate("Climatic zone") + L":");
    d["default"] = std::wstring();
    d["read_only"] = true;
    d["__tag__"] = std::wstring(L"clz");
    d["size"] = math::vec2<int>(200, -1);
    list.push_back(std::move(d));
  }
  {
    ParameterMap d = entry("climatic_zone_alt", "double", translate("Climatic zone altitude") + L":");
    d["default"] = 0.0;
    d["read_only"] = true;
    d["__tag__"] = std::wstring(L"clz_alt");
    d["unit"] = std::wstring(L"m");
    d["format"] = std::wstring(L"%.0f");
    list.push_back(std::move(d));
  }
  {
    std::vector<ParameterMap> cols;
    ParameterMap num = entry("month_num", "int", translate("Period") + L" #");
    num["default"] = 0;
    cols.push_back(std::move(num));
    ParameterMap month = entry("month", "string", translate("Period"));
    month["default"] = std::wstring();
    cols.push_back(std::move(month));
    const std::wstring celsius = translate("°C");
    cols.push_back(double_column("internal_t", translate("In. T"), celsius, L"%.3f"));
    cols.push_back(double_column("external_t", translate("Ex. T"), celsius, L"%.3f"));
    cols.push_back(double_column("internal_pv", translate("In. Pv"), L"Pa", L"%.2f"));
    cols.push_back(double_column("external_pv", translate("Ex. Pv"), L"Pa", L"%.2f"));
    cols.push_back(double_column("internal_h", translate("In. H"), L"%", L"%.1f"));
    cols.push_back(double_column("external_h", translate("Ex. H"), L"%", L"%.1f"));
    cols.push_back(double_column("ti_min", L"Ti,min", celsius, L"%.2f"));
    ParameterMap frsi = entry("frsi_min", "double", L"fRsi,min");
    frsi["default"] = 0.0;
    frsi["format"] = std::wstring(L"%.3f");
    cols.push_back(std::move(frsi));
    ParameterMap note = entry("note", "string", translate("Note"));
    note["default"] = std::wstring();
    cols.push_back(std::move(note));

    ParameterMap grid = entry("monthly_couplings", "grid", translate("Monthly coupling"));
    grid["sorting_col"] = std::string("frsi_min");
    grid["sorting_ascending"] = false;
    grid["grid_cols"] = std::move(cols);

    ParameterMap d = entry("monthly_couplings", "parameter_vector", translate("Monthly couplings"));
    d["__tag__"] = std::wstring(L"monthly_couplings");
    // The run makes the table only for couples of an interior and an
    // exterior condition: those of the project and those found because a
    // condition takes its values from the other side (a humidity class
    // follows the exterior's climate). Without any, the panel and the
    // report say so instead of showing an empty box.
    d["empty_text"] = translate("None: no interior condition of the run is coupled to an exterior one.");
    d["parameter_map"] = std::move(grid);
    list.push_back(std::move(d));
  }
  {
    ParameterMap group = entry("group", "string", translate("Group"));
    group["default"] = std::string();
    group["size"] = math::vec2<int>(300, 60);
    ParameterMap d = entry("groups_readable", "parameter_vector", translate("Boundary groups"));
    d["__tag__"] = std::wstring(L"boundary_groups");
    d["size"] = math::vec2<int>(500, -1);
    d["parameter_map"] = std::move(group);
    list.push_back(std::move(d));
  }
  return list;
}

struct MonthlyCouplingsLists {
  std::vector<ParameterMap> full;
  std::vector<ParameterMap> flows;

  MonthlyCouplingsLists() : full(build_full_list()), flows(full) {
    const std::size_t at = find_descriptor_by_bind("monthly_couplings", flows);
    ParameterMap* grid = boost::any_cast<ParameterMap>(&flows[at]["parameter_map"]);
    auto* cols = boost::any_cast<std::vector<ParameterMap>>(&(*grid)["grid_cols"]);
    const ParameterVectorRef view(cols);
    erase_descriptor("ti_min", view, "");
    erase_descriptor("frsi_min", view, "");
    erase_descriptor("note", view, "");
  }
};

}  // namespace

const std::vector<ParameterMap>& make_monthly_couplings_descriptors(const std::string& variant) {
  static const MonthlyCouplingsLists lists;
  return variant == "flows" ? lists.flows : lists.full;
}

}  // namespace ci::heat_conduction_2d
