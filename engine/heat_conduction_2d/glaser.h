// The Glaser method of interstitial condensation on the one-dimensional layer
// list of a section line: interface temperatures from the layer resistances,
// saturation pressures, the vapour-pressure line over the equivalent air
// layer thicknesses and, where that line would cross saturation, the
// condensate formed or evaporated at the interfaces. `glaser_step` is one
// month (or one state) of the method; `compute_glaser_13788` is the monthly
// assessment after EN ISO 13788 with its verdict. Stateless; the results go
// into the caller's vectors and input.
#pragma once

#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

namespace ci::heat_conduction_2d {

class BoundarySolver;
class SectionElementResultsInputGlaser13788;

// Water-vapour permeability of still air, 2e-10 kg/(m·s·Pa), times one month.
// Every month counts 30 days (2 592 000 s), whatever its calendar length:
// against figures computed with calendar months the amounts here differ by
// 30/days (about -3 % for 31-day months, +7 % for February).
inline constexpr double kStillAirPermeabilityPerMonth = 2e-10 * 2592000.0;

// Verdict keys of the Glaser inputs.
inline constexpr const char* kGlaserInvalidInput = "invalid_input";
inline constexpr const char* kGlaserNoCondensation = "no_condensation";
inline constexpr const char* kGlaserCondensation = "condensation";
inline constexpr const char* kGlaserEvaporatedCondensation = "evaporated_condensation";

// T[i] = t_start + R(i)/R_tot·(t_end - t_start) at the n + 1 interfaces of n
// resistances, R(i) the resistance from the start. False, with `temperatures`
// empty, for no resistances or |R_tot| <= DBL_EPSILON.
bool resistance_temperature_profile(double t_start, double t_end, const std::vector<double>& resistances,
                                    std::vector<double>& temperatures);

// p_sat[i] = saturation_pressure(temperatures[i]); `p_sat` is replaced.
void saturation_pressures(const std::vector<double>& temperatures, std::vector<double>& p_sat);

// True when the straight vapour-pressure line from p_start to p_end over the
// cumulative equivalent air layers `widths` lies above saturation at some
// inner interface (neither the first nor the last). A line without any
// equivalent thickness has no slope to speak of and is never at risk.
bool glaser_condensation_risk(double p_start, double p_end, const std::vector<double>& p_sat,
                              const std::vector<double>& widths);

// One Glaser step over the N = p_sat.size() interfaces, after EN ISO 13788
// clause 6. `widths` are the cumulative, `layer_widths` the per-layer
// equivalent air layers (index j for the layer ending at interface j). The
// anchors, held at saturation, are the interfaces that hold condensate at
// the start of the step and, between them and the boundaries, the
// condensation planes: the corners of the tightest convex vapour-pressure
// line under saturation over the equivalent air layers (where that line
// touches saturation). At an anchor the condensate changes by
//   g = ((p_next - p_sat)/Δ_next - (p_sat - p_prev)/Δ_prev)·kStillAirPermeabilityPerMonth
// with the neighbouring anchors or boundaries (0 when either Δ <=
// DBL_EPSILON) and never drops below 0. Every g follows from the state at
// the start of the step, so a reversed layer list gives the mirrored step.
// `accumulation` is read and updated; `accumulated`, `vapour` and `rates`
// are resized to N and receive the condensate held, the vapour pressure
// (drawn without an interface that dried out) and g (0 for an interface
// that dried out). The same vector may be passed as `accumulation`,
// `accumulated` and `rates` (an empty one counts as no condensate); it ends
// with the condensate held.
// False, with nothing written, when `widths`, `layer_widths` or a separate
// `accumulation` do not have N entries.
bool glaser_step(double p_start, double p_end, const std::vector<double>& p_sat, const std::vector<double>& widths,
                 const std::vector<double>& layer_widths, std::vector<double>& accumulation,
                 std::vector<double>& accumulated, std::vector<double>& vapour, std::vector<double>& rates);

// The monthly assessment of the input's layer list with the climates of its
// start and end boundaries at the solver's steps 0..11 (January..December):
// twelve months of temperatures, pressures and condensate from the month in
// which condensation starts, then the verdict key and text. A missing
// boundary, no layers, layer lists of different lengths or a total
// resistance of 0 leave "invalid_input".
void compute_glaser_13788(const boost::shared_ptr<BoundarySolver>& solver,
                          SectionElementResultsInputGlaser13788& input);

// True when the solver has the curves of boundary `index` (a valid id of a
// resolved solver), so that its climates can be read.
bool has_boundary_curves(const BoundarySolver* solver, int index);

// The translated name of month m (0 = January); empty outside 0..11.
std::wstring glaser_month_name(int month);

}  // namespace ci::heat_conduction_2d
