#include "engine/heat_conduction_2d/glaser.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/equivalent_air_layers.h"
#include "engine/heat_conduction_2d/moisture.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"

namespace ci::heat_conduction_2d {

namespace {

constexpr int kMonths = 12;

// Height of the straight vapour-pressure line over saturation at interface i.
double excess_over_saturation(double p_start, double p_end, double total_width, const std::vector<double>& p_sat,
                              const std::vector<double>& widths, std::size_t i) {
  return p_start + (p_end - p_start) / total_width * widths[i] - p_sat[i];
}

// Inner interfaces where the straight line lies strictly above saturation.
std::vector<char> over_saturation(double p_start, double p_end, const std::vector<double>& p_sat,
                                  const std::vector<double>& widths) {
  const std::size_t n = std::min(p_sat.size(), widths.size());
  std::vector<char> over(n, 0);
  if (n < 3) return over;
  const double total = widths[n - 1];
  if (!(std::abs(total) > DBL_EPSILON)) return over;
  for (std::size_t i = 1; i + 1 < n; ++i)
    over[i] = excess_over_saturation(p_start, p_end, total, p_sat, widths, i) > 0.0;
  return over;
}

// Interfaces within this distance (Pa) of a straight piece lie on it: keeps
// rounding from turning an interface on the line into a plane.
constexpr double kTouchTolerance = 1e-9;

// The vapour-pressure line between two interfaces a and b held at pa and pb
// is the tightest convex line under saturation (the string pulled taut in
// the equivalent-air-layer coordinate): its corners, the interfaces where it
// touches saturation, are marked in `planes`. The interface deepest below
// the straight piece is always a corner; the pieces on either side of it
// are drawn the same way.
void mark_touching_interfaces(std::size_t a, double pa, std::size_t b, double pb, const std::vector<double>& p_sat,
                              const std::vector<double>& widths, std::vector<char>& planes) {
  const double span = widths[b] - widths[a];
  std::size_t deepest = a;
  double depth = kTouchTolerance;
  for (std::size_t i = a + 1; i < b; ++i) {
    // Interfaces without equivalent thickness between them share one pressure.
    const double line = span > DBL_EPSILON ? pa + (pb - pa) * (widths[i] - widths[a]) / span : std::min(pa, pb);
    if (line - p_sat[i] > depth) {
      depth = line - p_sat[i];
      deepest = i;
    }
  }
  if (deepest == a) return;
  planes[deepest] = 1;
  mark_touching_interfaces(a, pa, deepest, p_sat[deepest], p_sat, widths, planes);
  mark_touching_interfaces(deepest, p_sat[deepest], b, pb, p_sat, widths, planes);
}

// The anchors of a step after EN ISO 13788 clause 6: the inner interfaces
// that hold condensate at the start (they stay at saturation, drying or
// not) and, between them and the two boundaries, those where the tightest
// convex line under saturation touches it (condensation planes).
std::vector<char> condensation_planes(double p_start, double p_end, const std::vector<double>& p_sat,
                                      const std::vector<double>& widths, const std::vector<double>& held) {
  const std::size_t n = p_sat.size();
  std::vector<char> planes(n, 0);
  std::size_t from = 0;
  double p_from = p_start;
  for (std::size_t i = 1; i < n; ++i) {
    const bool last = i + 1 == n;
    if (!last && !(held[i] > 0.0)) continue;
    const double p_i = last ? p_end : p_sat[i];
    mark_touching_interfaces(from, p_from, i, p_i, p_sat, widths, planes);
    if (!last) planes[i] = 1;
    from = i;
    p_from = p_i;
  }
  return planes;
}

bool any_positive(const std::vector<double>& v) {
  return std::any_of(v.begin(), v.end(), [](double x) { return x > 0.0; });
}

// Clears the result fields before the twelve months (nothing is carried from
// an earlier assessment).
void reset_monthly_results(SectionElementResultsInputGlaser13788& in) {
  in.widths.clear();
  in.relative_widths.clear();
  for (auto* table : {&in.temperatures, &in.pressures, &in.intersected_pressures, &in.humidity_content,
                      &in.humidity_produced})
    table->assign(kMonths, {});
  in.per_month_humidity_content.assign(kMonths, 0.0);
  in.condensation_balance.clear();
  in.condensation_maximum.clear();
  in.condensation_maximum_month.clear();
  in.maximum_condensation = 0.0;
  in.total_condensation = 0.0;
  in.worst_month = 0;
  in.evaporation_month = -1;
}

// The month that opens the twelve-month accumulation: the first month at risk
// that follows a month without risk (the month before January counts as at
// risk, so January opens it only by default). Sets `no_risk` when no month is
// at risk up to the start found.
int find_start_month(BoundarySolver& solver, const SectionElementResultsInputGlaser13788& in, bool& no_risk) {
  no_risk = true;
  bool previous_at_risk = true;
  for (int m = 0; m < kMonths; ++m) {
    const double p_s = solver.GetVapourPressureAtStep(in.start_boundary, m);
    const double p_e = solver.GetVapourPressureAtStep(in.end_boundary, m);
    const bool at_risk = glaser_condensation_risk(p_s, p_e, in.pressures[m], in.widths);
    if (at_risk) {
      no_risk = false;
      if (!previous_at_risk) return m;
    }
    previous_at_risk = at_risk;
  }
  return 0;
}

void run_twelve_months(BoundarySolver& solver, SectionElementResultsInputGlaser13788& in) {
  bool evaporation_found = false;
  for (int k = 0; k < kMonths; ++k) {
    const int m = (in.start_month + k) % kMonths;
    const double p_s = solver.GetVapourPressureAtStep(in.start_boundary, m);
    const double p_e = solver.GetVapourPressureAtStep(in.end_boundary, m);
    glaser_step(p_s, p_e, in.pressures[m], in.widths, in.relative_widths, in.condensation_balance,
                in.humidity_content[m], in.intersected_pressures[m], in.humidity_produced[m]);
    for (std::size_t i = 0; i < in.condensation_balance.size(); ++i) {
      if (in.condensation_maximum[i] < in.condensation_balance[i]) {
        in.condensation_maximum[i] = in.condensation_balance[i];
        in.condensation_maximum_month[i] = m;
      }
    }
    const std::vector<double>& content = in.humidity_content[m];
    in.per_month_humidity_content[m] = std::accumulate(content.begin(), content.end(), 0.0);
    if (in.per_month_humidity_content[m] > in.maximum_condensation) {
      in.maximum_condensation = in.per_month_humidity_content[m];
      in.worst_month = m;
    }
    if (!evaporation_found && !any_positive(in.condensation_balance)) {
      in.evaporation_month = m;
      evaporation_found = true;
    }
  }
  if (any_positive(in.condensation_balance)) in.evaporation_month = -1;
  in.total_condensation = std::accumulate(in.condensation_balance.begin(), in.condensation_balance.end(), 0.0);
}

void set_monthly_verdict(SectionElementResultsInputGlaser13788& in, bool no_risk) {
  if (no_risk) {
    in.result_type = kGlaserNoCondensation;
    in.result = ci::translate("No condensation in any month; structure free of interstitial condensation");
  } else if (in.evaporation_month == -1) {
    in.result_type = kGlaserCondensation;
    in.result = ci::translate(
                    "Structure with residual interstitial condensation: test not passed. Condensation starts in") +
                L" " + glaser_month_name(in.start_month);
  } else {
    in.result_type = kGlaserEvaporatedCondensation;
    in.result = ci::translate("Condensation with complete evaporation") + L" (" + ci::translate("from") + L" " +
                glaser_month_name(in.start_month) + L" " + ci::translate("to") + L" " +
                glaser_month_name(in.evaporation_month) + L")";
  }
}

}  // namespace

bool resistance_temperature_profile(double t_start, double t_end, const std::vector<double>& resistances,
                                    std::vector<double>& temperatures) {
  temperatures.clear();
  if (resistances.empty()) return false;
  std::vector<double> cumulative(resistances.size() + 1, 0.0);
  std::partial_sum(resistances.begin(), resistances.end(), cumulative.begin() + 1);
  const double total = cumulative.back();
  if (!(std::abs(total) > DBL_EPSILON)) return false;
  temperatures.reserve(cumulative.size());
  for (double r : cumulative) temperatures.push_back(t_start + r / total * (t_end - t_start));
  return true;
}

void saturation_pressures(const std::vector<double>& temperatures, std::vector<double>& p_sat) {
  p_sat.resize(temperatures.size());
  std::transform(temperatures.begin(), temperatures.end(), p_sat.begin(),
                 [](double t) { return saturation_pressure(t); });
}

bool glaser_condensation_risk(double p_start, double p_end, const std::vector<double>& p_sat,
                              const std::vector<double>& widths) {
  const std::vector<char> over = over_saturation(p_start, p_end, p_sat, widths);
  return std::any_of(over.begin(), over.end(), [](char c) { return c != 0; });
}

bool glaser_step(double p_start, double p_end, const std::vector<double>& p_sat, const std::vector<double>& widths,
                 const std::vector<double>& layer_widths, std::vector<double>& accumulation,
                 std::vector<double>& accumulated, std::vector<double>& vapour, std::vector<double>& rates) {
  const std::size_t n = p_sat.size();
  const bool shared_accumulation = &accumulation == &accumulated || &accumulation == &rates;
  if (n < 2 || widths.size() != n || layer_widths.size() != n || (!shared_accumulation && accumulation.size() != n))
    return false;
  // Every rate follows from the state at the start of the step, whichever
  // interface comes first in the list: read it before anything is written
  // (a shared vector may still be empty).
  std::vector<double> held(n, 0.0);
  std::copy_n(accumulation.begin(), std::min(n, accumulation.size()), held.begin());

  const std::vector<char> anchor = condensation_planes(p_start, p_end, p_sat, widths, held);
  const auto pressure_at = [&](std::size_t i) { return i == 0 ? p_start : i + 1 == n ? p_end : p_sat[i]; };
  std::vector<double> g(n, 0.0), amount(n, 0.0);
  std::size_t prev = 0;
  for (std::size_t v = 1; v + 1 < n; ++v) {
    if (!anchor[v]) continue;
    std::size_t next = v + 1;
    while (next + 1 < n && !anchor[next]) ++next;
    const double d_next = widths[next] - widths[v];
    const double d_prev = widths[v] - widths[prev];
    if (d_next > DBL_EPSILON && d_prev > DBL_EPSILON)
      g[v] = ((pressure_at(next) - p_sat[v]) / d_next - (p_sat[v] - pressure_at(prev)) / d_prev) *
             kStillAirPermeabilityPerMonth;
    amount[v] = std::max(held[v] + g[v], 0.0);
    prev = v;
  }

  accumulated.resize(n, 0.0);
  vapour.resize(n, 0.0);
  rates.resize(n, 0.0);
  // Rates first, amounts last: a vector passed for both ends with the amounts.
  for (std::size_t i = 0; i < n; ++i) {
    const bool dried_out = anchor[i] && amount[i] == 0.0 && g[i] < 0.0;
    rates[i] = anchor[i] && !dried_out ? g[i] : 0.0;
    vapour[i] = anchor[i] && !dried_out ? p_sat[i] : 0.0;
  }
  for (std::size_t i = 0; i < n; ++i) accumulated[i] = amount[i];
  for (std::size_t i = 0; i < n; ++i) accumulation[i] = amount[i];
  vapour[0] = p_start;
  vapour[n - 1] = p_end;

  // Straight pieces between the anchors, over the equivalent air layers.
  double run = 0.0;
  std::size_t last_anchor = 0;
  for (std::size_t i = 1; i < n; ++i) {
    run += layer_widths[i];
    const bool last = i + 1 == n;
    if (!last && !(vapour[i] > 0.0)) continue;
    const double h = last ? p_end : vapour[i];
    const double slope = run > DBL_EPSILON ? (h - vapour[last_anchor]) / run : 0.0;
    for (std::size_t j = last_anchor + 1; j < i; ++j) vapour[j] = layer_widths[j] * slope + vapour[j - 1];
    run = 0.0;
    last_anchor = i;
  }
  return true;
}

void compute_glaser_13788(const boost::shared_ptr<BoundarySolver>& solver,
                          SectionElementResultsInputGlaser13788& in) {
  in.result_type = kGlaserInvalidInput;
  in.result = ci::translate("Invalid result; please check documentation");
  if (in.start_boundary == -1 || in.end_boundary == -1) return;
  // A boundary the solver does not know counts as missing rather than
  // reading past its tables.
  if (!has_boundary_curves(solver.get(), in.start_boundary) || !has_boundary_curves(solver.get(), in.end_boundary) ||
      solver->month_times.size() < static_cast<std::size_t>(kMonths))
    return;
  BoundarySolver& s = *solver;

  reset_monthly_results(in);
  const std::size_t n = in.resistances.size();
  if (in.thicknesses.size() != n || in.vapour_diffusions.size() != n || in.materials.size() != n) return;
  for (int m = 0; m < kMonths; ++m) {
    const double t_s = s.GetTemperatureAtStep(in.start_boundary, m);
    const double t_e = s.GetTemperatureAtStep(in.end_boundary, m);
    if (!resistance_temperature_profile(t_s, t_e, in.resistances, in.temperatures[m])) return;
    saturation_pressures(in.temperatures[m], in.pressures[m]);
  }
  equivalent_air_layer_widths(in.thicknesses, in.vapour_diffusions, in.materials, in.relative_widths, in.widths);
  in.condensation_balance.assign(n + 1, 0.0);
  in.condensation_maximum.assign(n + 1, 0.0);
  in.condensation_maximum_month.assign(n + 1, 0);

  bool no_risk = true;
  in.start_month = find_start_month(s, in, no_risk);
  run_twelve_months(s, in);
  set_monthly_verdict(in, no_risk);
}

bool has_boundary_curves(const BoundarySolver* solver, int index) {
  return solver && solver->IsValidId(index) && static_cast<std::size_t>(index) < solver->precomputations.size();
}

std::wstring glaser_month_name(int month) {
  if (month < 0 || month >= kMonths) return {};
  static constexpr const char* kNames[kMonths] = {"January", "February", "March",     "April",   "May",      "June",
                                                  "July",    "August",   "September", "October", "November", "December"};
  return ci::translate(kNames[month]);
}

}  // namespace ci::heat_conduction_2d
