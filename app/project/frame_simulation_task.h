// The frame procedure of EN ISO 10077-2, the task every project carries:
// the section simulated through the project's simulator, first (when the
// first elements group has outlines) with the areas inside them given the
// standard insulation panel (simulation 2), then as drawn, every group's
// section lines computed (simulation 1); from their
// boundary heat flows the coupling coefficients L2D, the frame
// transmittance Uf over the project's measuring boxes, the glazing
// transmittances Ug and the linear transmittance psi, with the result
// panel's descriptors. The frame figures belong to frames only (an
// insulation panel or glazing outlined or drawn, or frame boxes of the
// user's own), measured across the heat-flow direction that the faces of
// the conditions give; where they give none, or the solved section's heat
// flows another way, the figures are refused with the reason beside L2D.
//
// Owned through boost::shared_ptr by the project's task list; shares the
// project's box generator. Run on the task thread; ComputeUf also on the
// GUI thread after a box was edited (never during a run).
#pragma once

#include <string>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/heat_conduction_2d/interfaces.h"

namespace Ombrelquasite {

class BoxDimensionGenerator;

class KastrelbindornSimulationTask : public ci::i_task_t,
                                     public boost::enable_shared_from_this<KastrelbindornSimulationTask> {
 public:
  using List = std::vector<ci::ParameterMap>;

  KastrelbindornSimulationTask() = default;
  ~KastrelbindornSimulationTask() override;

  // Serves i_task_t (result variable boost::shared_ptr<i_task_t>).
  bool query_interface(const ci::interface_id_t& id, void* result) override;
  bool Prepare(const boost::shared_ptr<ci::i_unknown_t>& context) override;
  // Both simulations of case (0, 0, 0) and the frame values. False when the
  // context serves no simulator, when the run was stopped or when
  // simulation 1 fails; the simulator's outcome says why, and the outputs
  // are left empty. Where the edges' conditions give no interior and
  // exterior side, L2D and the frame figures are None and "lf2d_check"
  // says why.
  bool Run(const boost::shared_ptr<ci::i_unknown_t>& context, const ci::ParameterMap& input, const List& inputDescriptors,
           ci::ParameterMap& output, List& outputDescriptors, ci::heat_conduction_2d::task_progress_t progress) override;

  void SetBoxDimensionGenerator(const boost::shared_ptr<BoxDimensionGenerator>& generator) { boxes = generator; }
  // "bf", "uf" and the panel boxes' "bp"/"dp"/"up" (Up: the panel's
  // transmittance with the surface resistances) from the project's boxes and
  // the map's "lf2d_for_uf" and surface resistances, and the note row
  // "frame_check" where the boxes fail a precondition of the procedure (no
  // frame width, a panel box without visible width or thickness, a visible
  // panel narrower than EN ISO 10077-2's 190 mm). Without a frame width Uf
  // and bf are left out (None in scripts). A map without "lf2d_for_uf" (no
  // frame figures) is left as it is. Panel rows and values of an earlier
  // call are replaced, never added to: the window calls this again on the
  // shown list after every box edit.
  void ComputeUf(ci::ParameterMap& results, List& descriptors) const;

  double GetInternalSurfaceResistance() const { return internalResistance; }
  double GetExternalSurfaceResistance() const { return externalResistance; }

 private:
  // Run's work; Run empties the outputs when this fails.
  bool RunSimulations(const boost::shared_ptr<ci::i_unknown_t>& context, const ci::ParameterMap& input,
                      const List& inputDescriptors, ci::ParameterMap& output, List& outputDescriptors,
                      ci::heat_conduction_2d::task_progress_t progress);
  // "increased_r_length": the length of the edges whose condition is of the
  // interior side with more than the side's resistance (the increased
  // interior resistance), from the simulation's results and its sides; no
  // row without any.
  void SetIncreasedResistanceLength(const ci::ParameterMap& simulation, ci::ParameterMap& results,
                                    List& descriptors) const;

  // The interior and exterior sides of a simulation's results into the
  // task's results ("internal_t" ... "in_ex_dt", None where the edges give
  // no two sides; the sides the results name, see the sides' "labels"), and
  // the surface resistances of the sides the frame figures follow; their
  // temperature difference, 0 without two sides.
  double WriteSides(const ci::ParameterMap& simulation, ci::ParameterMap& results);

  boost::shared_ptr<BoxDimensionGenerator> boxes;
  double internalResistance = 0.13;
  double increasedInternalResistance = 0.2;
  double externalResistance = 0.04;
};

// L2D of one simulation's results map, between the interior and exterior
// sides its run found from the conditions the edges carry ("sides"): the
// half difference of the flows into the interior side and out of the
// exterior one over the difference of their temperatures. NaN where the
// sides give none (no_l2d_text says why) or the map holds no flows.
double ComputeL2D(const ci::ParameterMap& simulation);

// The suffix of the n-th panel box's keys: empty for the first, " n" after.
std::string panel_suffix(int n);

}  // namespace Ombrelquasite
