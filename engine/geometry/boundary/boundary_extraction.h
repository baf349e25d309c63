// The boundary-extraction stage: turns the filled areas graph of a section
// into the boundary graph on which boundary conditions are assigned and
// from which the mesh is built. On the way it finds the air cavities and the
// narrow grooves of the section (boundary paths and their cuts), gives each
// cut-off part and each remaining cavity a cavity material chosen by the
// "cavity_detection" setting, applies the screw rules, carries the boundary
// assignments of the previous boundary graph over, and hands the cut
// records to the increased-resistance stage.
//
// Wiring (bind names): input "areas", a graph validator of the areas graph;
// optional input "parameters", the settings; output 0, the graph validator
// whose boundary graph is replaced (the object stays, its content changes);
// output "increased_resistance", the stage that receives the cut records.
// Cancel() may come from another thread; the run polls it between steps.
//
// Archive form: class version 1; only the base part, under "validator".
#pragma once

#include <atomic>
#include <list>
#include <stdexcept>
#include <string>

#include <boost/function.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include "engine/core/parameter_map.h"
#include "engine/core/validator/algorithm_validator.h"
#include "engine/geometry/boundary/cavity_cuts.h"
#include "engine/geometry/boundary/cavity_regions.h"
#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/drawing_tolerance.h"
#include "engine/geometry/graph_types.h"

namespace ci::geometry {

// The cavity mode of a detection text: "uni_en_10077_2_2012" 3,
// "uni_en_10077_2_fs1" 2, "en_iso_10077_2" and "uni_en_10077_2" 1,
// "uni_en_10077_2_unventilated_2012" 5, any other text 4.
int cavity_mode_from_detection(const std::string& detection);

// The cavity materials of a detection text, from the nested
// "cavity_detection" settings (colours and thickness; missing entries take
// their descriptor defaults): index 0 unventilated, index 1 slightly
// ventilated where the mode has one. Type 5, the translated name
// "10077-2 Cavity", cavity kinds 3/4 (7/8 for the 2012 texts), cavity heat
// transmission 3 for "uni_en_10077_2_fs1".
CavityMaterials make_cavity_materials(const std::string& detection, const ci::ParameterMap& cavitySettings);

// Copies the boundary id of every assigned arch of `source` to the arches of
// `target` lying along it within the tolerance (both ends of the target arch
// within the tolerance of the source arch's line, their spans overlapping by
// more than the tolerance, or than half the target arch where that is
// shorter; the longest overlap wins, the first in the
// source's arch quadtree walk among equals), unless an arch of `source`
// without an id lies along it nearer still: that one is the same edge, and
// the assigned one a neighbour closer than the tolerance (layers thinner
// than it), so the target arch takes nothing. With onlyUnassigned, arches of
// `target` that already have an id keep it. The source arches near each
// target arch come from a grid built for the call; with `reference`, from
// the source's arch quadtree (the plain form tests compare with). An arch
// of `target` between two materials (`lies_between_two_materials`) takes no
// id, whatever `source` carried there; one beside a cavity, an adiabatic, a
// fixed-temperature or a transparent area takes it as before.
void transfer_boundary_ids(const boundary_graph_t& source, boundary_graph_t& target, double tolerance,
                           bool onlyUnassigned, bool reference = false);

// The cut records of a cut tree: node indices of the cuts' two nodes, the
// kind, and the records of the children. Cuts without nodes are left out.
void append_cut_records(const std::list<CavityCut>& tree, std::list<PathClosureSimple>& out);

template <typename AreasGraph, typename BoundaryGraph>
class PSLGBoundaryAlgorithmValidator : public ci::AlgorithmValidator {
 public:
  static constexpr int kSteps = 100;
  static constexpr double kMaxCutLength = 0.3;
  // Cuts and screw rules judge lengths within what the planar graph stage
  // may have moved.
  static constexpr double kTolerance = kWeldingReach;

  std::atomic<bool> cancelFlag{false};
  unsigned workers = 0;  // cut-search workers; 0: chosen by the amount of work
  // The plain forms of every search, which the faster ones are checked
  // against in tests; not stored.
  bool reference = false;

  PSLGBoundaryAlgorithmValidator() = default;
  explicit PSLGBoundaryAlgorithmValidator(const std::string& name) : ci::AlgorithmValidator(name) {}

  bool IsCancellable() override { return true; }
  void Cancel() override { cancelFlag = true; }
  int GetOwnStepCount() override { return valid ? 0 : kSteps; }

  // False when an input fails or the run is cancelled; throws Error (invalid
  // links) when "areas", output 0 or "increased_resistance" is missing or
  // of the wrong kind.
  bool Validate() override;

  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("validator", boost::serialization::base_object<ci::AlgorithmValidator>(*this));
  }

 private:
  bool Cancelled();
};

using pslg_boundary_validator_t = PSLGBoundaryAlgorithmValidator<areas_graph_t, boundary_graph_t>;

extern template class PSLGBoundaryAlgorithmValidator<areas_graph_t, boundary_graph_t>;

namespace detail {
// Defined beside the export registration; referring to it keeps that object
// in a static link.
void touch_boundary_extraction_exports();
inline const bool boundary_extraction_exports_linked = (touch_boundary_extraction_exports(), true);
}  // namespace detail

}  // namespace ci::geometry

BOOST_CLASS_VERSION(ci::geometry::pslg_boundary_validator_t, 1)
BOOST_CLASS_EXPORT_KEY2(ci::geometry::pslg_boundary_validator_t, "pslg_boundary_validator_t")
