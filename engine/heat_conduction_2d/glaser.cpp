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
  accumulated.resize(n, 0.0);
  vapour.resize(n, 0.0);
  rates.resize(n, 0.0);
  const std::vector<char> over = over_saturation(p_start, p_end, p_sat, widths);
  const auto is_anchor = [&](std::size_t i) { return over[i] || accumulation[i] > 0.0; };

  for (std::size_t v = 1; v + 1 < n; ++v) {
    if (!is_anchor(v)) {
      vapour[v] = 0.0;
      continue;
    }
    std::size_t prev = v - 1;
    while (prev > 0 && !is_anchor(prev)) --prev;
    const double p_prev = prev > 0 ? p_sat[prev] : p_start;
    std::size_t next = v + 1;
    while (next + 1 < n && !is_anchor(next)) ++next;
    const double p_next = next + 1 < n ? p_sat[next] : p_end;

    const double d_next = widths[next] - widths[v];
    const double d_prev = widths[v] - widths[prev];
    double g = 0.0;
    if (d_next > DBL_EPSILON && d_prev > DBL_EPSILON)
      g = ((p_next - p_sat[v]) / d_next - (p_sat[v] - p_prev) / d_prev) * kStillAirPermeabilityPerMonth;
    accumulation[v] = std::max(accumulation[v] + g, 0.0);
    accumulated[v] = accumulation[v];
    if (accumulated[v] == 0.0 && g < 0.0) {  // dried out: no longer held at saturation
      vapour[v] = 0.0;
      rates[v] = 0.0;
    } else {
      vapour[v] = p_sat[v];
      rates[v] = g;
    }
  }
  vapour[0] = p_start;
  vapour[n - 1] = p_end;

  // Straight pieces between the anchors, over the equivalent air layers.
  double run = 0.0;
  std::size_t anchor = 0;
  for (std::size_t i = 1; i < n; ++i) {
    run += layer_widths[i];
    const bool last = i + 1 == n;
    if (!last && !(vapour[i] > 0.0)) continue;
    const double h = last ? p_end : vapour[i];
    const double slope = run > DBL_EPSILON ? (h - vapour[anchor]) / run : 0.0;
    for (std::size_t j = anchor + 1; j < i; ++j) vapour[j] = layer_widths[j] * slope + vapour[j - 1];
    run = 0.0;
    anchor = i;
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
