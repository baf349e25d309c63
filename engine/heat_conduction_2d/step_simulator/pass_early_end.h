// The early end of a steady run's refinement passes. A quality's steps are a
// maximum: once the figures a user reads (each boundary's heat flow, its
// lowest, highest and mean surface temperature) are estimated within the
// quality's target, a further pass only costs time. A small section is
// often there after two passes (an insulated wall corner at "high": 0.003 %
// and 0.0002 K after its second pass, whose third took three quarters of
// the run).
//
// The estimate compares a pass's figures with the pass before: on a mesh of
// N unknowns a figure's error falls as N^-r, so a change d from N0 to N1
// unknowns leaves about d / ((N1 / N0)^r - 1) on the finer mesh. Where
// every singular corner of the section is graded (corner_grading.h), the
// errors of both element orders fall at least as 1/N (three-node triangles
// about so, six-node ones faster); a corner left to the error estimate
// slows them to N^-beta at worst (beta its exponent: the error of a figure
// goes as h^(2 beta) there), and two passes are taken to fall at that rate
// (a balcony slab left ungraded fell as N^-0.74: taken as 1/N, "very high"
// stopped after 3 of 4 passes with 0.038 % estimated and 0.063 % real
// against its 0.05 %). A pass that did not at least double the unknowns (a
// first mesh made fine by thin layers, refined a little) tells too little
// and estimates nothing.
//
// From the third pass on, each figure's own rate shows in its last two
// changes: where it falls faster (a surface temperature on a plateau beside
// a concrete column: 0.035 K, then 0.002 K) the estimate takes that rate,
// up to 1/N^1.5; where it falls more slowly, that rate, down to N^-0.5 (a
// crack's); a figure whose changes switch sign keeps the rate its section's
// corners allow. The heat
// flow of a fixed temperature meeting another fixed temperature at a point
// has no limit (the flow density near the point goes as 1/r, its integral
// as the logarithm of the finest size: EN ISO 10211 case 1's flows change
// 9 to 12 % each pass however fine): it is left out of the estimate and of
// its scale, as no refinement brings it closer, and so are its surface
// temperatures (fixed, but for the node where the two meet).
//
// A section left without any bounded heat flow (EN ISO 10211 case 1:
// fixed temperatures only, what it reports is its field, the temperatures at
// the standard's points) would have nothing but an adiabatic edge's mean to
// watch; its field is watched instead, at the free vertices of its first
// pass's mesh, which every refinement keeps.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/geometry/mesh/simulation_mesh.h"
#include "engine/heat_conduction_2d/primitive_analysis.h"

namespace ci::heat_conduction_2d {

// What a quality asks of its figures: the heat flows relative to the
// largest boundary flow, the surface temperatures in kelvin. Zero: every
// step runs.
struct PassTarget {
  double flow = 0.0;
  double temperature = 0.0;
  bool Active() const { return flow > 0.0 && temperature > 0.0; }
};

// "high": 0.1 % and 0.01 K; "very_high" half of both; the others, and a
// run set step by step, run every step.
PassTarget quality_pass_target(const std::string& quality);

// The figures of one pass compared with the next.
struct PassFigures {
  std::size_t unknowns = 0;
  std::vector<double> flows;         // per boundary condition; NaN: a flow without limit, left out
  std::vector<double> temperatures;  // per boundary condition: its lowest, highest and mean surface temperature
  std::vector<double> field;         // temperatures at the watched vertices (PassHistory); NaN: not in the mesh
};

// Per boundary condition of `mesh`: whether its heat flow has no limit, a
// fixed temperature touching a fixed temperature of another value at a node.
std::vector<bool> unbounded_flow_boundaries(const SimulationDataBase& mesh);

PassFigures pass_figures(const std::vector<PrimitiveAnalysis>& boundaries, std::size_t unknowns,
                         const std::vector<bool>& unbounded = {});

struct PassErrorEstimate {
  bool known = false;       // false: the pass grew the mesh too little to tell
  double flow = 0.0;        // relative to the largest boundary flow
  double temperature = 0.0; // K
  double scale = 0.0;       // that largest boundary flow, W/m
};

// The error left in `current` from its change since `previous`; `before`,
// the pass before `previous` when there is one, gives each figure's rate;
// `slowest_rate` is the rate taken without one, or where a figure's changes
// tell none (slowest_convergence_rate of the section; at least 1/2, at most 1).
PassErrorEstimate estimate_pass_error(const PassFigures& previous, const PassFigures& current,
                                      const PassFigures* before = nullptr, double slowest_rate = 1.0);

// Whether `figures` leave the estimate no heat flow to watch: every flow
// without limit or zero.
bool without_bounded_flow(const PassFigures& figures);

// The vertices of `mesh` not on a fixed temperature: where the field of a
// section without bounded flow is watched.
std::vector<SimulationDataBase::point> free_vertices(const SimulationDataBase& mesh);

// The temperatures (one per node of `mesh`, vertices first) at `points`,
// each found as a vertex of the same position; NaN where there is none.
std::vector<double> temperatures_at_vertices(const SimulationDataBase& mesh, const std::vector<double>& temperatures,
                                             const std::vector<SimulationDataBase::point>& points);

// The figures of a run's passes so far: Add gives each pass its estimate.
// Given the first pass's mesh, the rate the figures are taken to fall at is
// the slowest its corners allow, `graded` telling whether the refinements
// grade them (the simulator's setting); without it, 1/N. Given the pass's
// mesh and node temperatures, a section without bounded flow has its field
// watched (at its first pass's free vertices).
class PassHistory {
 public:
  explicit PassHistory(bool graded = true) : graded_(graded) {}
  PassErrorEstimate Add(PassFigures figures, const SimulationDataBase* mesh = nullptr,
                        const std::vector<double>* temperatures = nullptr);
  // The rate taken where the passes tell none.
  double SlowestRate() const { return slowest_rate_; }

 private:
  bool graded_ = true;
  double slowest_rate_ = 1.0;
  std::vector<PassFigures> passes_;
  std::vector<SimulationDataBase::point> watched_;
};

inline bool pass_target_met(const PassErrorEstimate& e, const PassTarget& t) {
  return t.Active() && e.known && e.flow <= t.flow && e.temperature <= t.temperature;
}

// The estimate of a drawing of separate parts from each part's own: the
// run is as accurate as its worst part, each part's flow error read
// against the largest boundary flow of all the parts, as a drawing solved
// whole reads its own. A part through which next to no heat flows (a copy
// whose faces all take one condition) is off by a large share of its own
// rounding, which is no error of the drawing's figures. A part that used
// all its passes but is within the target so read counts as ended.
std::pair<PassErrorEstimate, bool> joined_parts_estimate(
    const std::vector<std::pair<PassErrorEstimate, bool>>& parts, const PassTarget& target);

// The program log's line for passes that ended early: after which pass (1
// the first) of how many, the estimate and the target.
std::string early_end_log_line(int passes_run, int passes_allowed, const PassErrorEstimate& e, const PassTarget& t);

}  // namespace ci::heat_conduction_2d
