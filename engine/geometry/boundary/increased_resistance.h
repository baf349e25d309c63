// Increased-resistance boundaries. On a copy of the boundary graph, still
// unlabelled outline arches first take an id from their neighbours; then
// stretches of a chosen boundary are relabelled with a second boundary: the
// narrow steps that the recess search finds, and the node-to-node ranges of
// the cut records handed over by the boundary extraction. Arches are split
// where a stretch ends part-way along them. An internal pass (recesses and
// cut kind 7) and an external pass (cut kind 8 only) run in turn.
#pragma once

#include <functional>
#include <list>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/function.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/library_version_type.hpp>  // before list.hpp, which uses it undeclared
#include <boost/serialization/list.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"
#include "engine/core/validator/algorithm_validator.h"
#include "engine/geometry/boundary/heat_flow_direction.h"
#include "engine/geometry/graph_types.h"

namespace ci::geometry {

// One cut record: the indices of its two nodes in the boundary graph's node
// list (equal for a record that covers a whole closed run), the cut kind,
// and the records of the cuts nested in it.
struct PathClosureSimple {
  int start_node = 0;
  int end_node = 0;
  int type = 0;
  std::list<PathClosureSimple> closures;

  PathClosureSimple() = default;
  PathClosureSimple(int start, int end, int kind) : start_node(start), end_node(end), type(kind) {}

  friend bool operator==(const PathClosureSimple& a, const PathClosureSimple& b) {
    return a.start_node == b.start_node && a.end_node == b.end_node && a.type == b.type &&
           a.closures == b.closures;
  }

  // Class version 1; newer versions are refused.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("start_node", start_node);
    ar& boost::serialization::make_nvp("end_node", end_node);
    ar& boost::serialization::make_nvp("type", type);
    ar& boost::serialization::make_nvp("closures", closures);
  }
};

// (cut kind, boundary id) pairs of a per-kind pass.
using CutKindIds = std::vector<std::pair<int, int>>;

// The settings list: "active", the five boundary ids and "tolerance". One
// process-wide list, built on the first call.
std::vector<ci::ParameterMap>& make_increased_resistance_descriptors();
// Start-up step: the "active" entry defaults to true from then on.
void adjust_increased_resistance_descriptors();
// The same step under the name the application's start-up uses.
void set_increased_resistance_active_default();

// A group of connected unlabelled outline arches and the id the rule gives
// it: the smallest id among the arches around it, or the default id when
// they have none.
struct UnsetBoundaryGroup {
  int id = -1;
  std::vector<boundary_graph_t::Arch*> arches;
};

// The groups assign_unset_boundary_ids labels, in the order it labels them;
// the ids of the graph stay as they are (the window tells the user before a
// run what the rule will do, and marks it afterwards).
std::vector<UnsetBoundaryGroup> plan_unset_boundary_ids(boundary_graph_t& graph, int defaultId,
                                                        const std::vector<int>& preferred = {});

// Gives every group of connected unlabelled outline arches the first id of
// `preferred` found among the arches around it, else the smallest id
// around it, or defaultId when they have none.
void assign_unset_boundary_ids(boundary_graph_t& graph, int defaultId, const std::vector<int>& preferred = {});

// The order in which a face left without a condition takes one of its
// neighbours': the interior's conditions, then the exterior's, each by
// id. A cut end between the room and the outside air then takes the
// room's air however the user numbered the conditions.
std::vector<int> unset_boundary_preference(const ConditionSides& sides);
// The id a group of such faces takes where none of its neighbours carries
// one: the interior's own condition (the zone's faces), else the first of
// the preference, else 0 (no condition on any edge).
int unset_boundary_default(const ConditionSides& sides);

// One pass: recess zones of boundary a get newId (when it is not -1), then
// the node ranges of the top-level cut records of each listed kind get that
// kind's id. Records naming nodes outside the graph's node list are ignored.
// A record's chain and first arch are looked up in a table of the chains;
// with `reference`, the chains are searched for each record (the plain form
// tests compare with). Arches of `unlabelled` (those that carried no
// condition before the unset ids were filled in) neither start nor end a
// recess.
void increase_boundary_resistance(boundary_graph_t& graph, int a, int newId, const ci::math::vec2<double>& flow,
                                  double threshold, int tolerance, const std::list<PathClosureSimple>& closures,
                                  const CutKindIds& kinds, bool reference = false,
                                  const std::unordered_set<const boundary_graph_t::Arch*>* unlabelled = nullptr);

// The processing-graph node "increased_resistance". Inputs by bind name:
// "boundary" (graph validator of the extracted boundary graph), optional
// "parameters" (its settings) and "global_parameters" (the flow direction
// hint); output 0 is the graph validator whose boundary graph it rewrites.
class BoundaryIncreasedResistanceValidator : public ci::AlgorithmValidator {
 public:
  BoundaryIncreasedResistanceValidator();
  explicit BoundaryIncreasedResistanceValidator(const std::string& name);
  ~BoundaryIncreasedResistanceValidator() override;

  // False when an input fails; throws Error (invalid links) when the
  // boundary input or output 0 is missing or holds no boundary graph.
  bool Validate() override;
  int GetOwnStepCount() override { return valid ? 0 : 100; }

  // Which conditions of those the edges carry (ids) stand on the interior
  // and the exterior side: the run's one decision, handed down by the
  // layer that knows the conditions' temperatures and couplings.
  using SidesFinder = boost::function<std::optional<ConditionSides>(const std::set<int>& carried)>;
  // Without a finder, or where it has no decision to give, the sides are
  // the conditions the settings name (the boundary to increase inside, the
  // external one outside).
  void SetSidesFinder(SidesFinder f) { sidesFinder = std::move(f); }
  // What the run derives on its copy of the boundary input, before the
  // zones: faces that lie in the plane of a cut (beside the end of a
  // generated strip) carry no condition there. The input keeps the
  // conditions the user assigned, whatever a run derived. Not stored.
  using CutPlanesHook = boost::function<void(boundary_graph_t&)>;
  void SetCutPlanesHook(CutPlanesHook hook) { cutPlanes = std::move(hook); }
  // The sides of the conditions the boundary input's edges carry.
  ConditionSides FindSides();
  // Before a run: the stage runs again where the sides it made its zones
  // and filled its unset faces with are no longer the conditions' (a
  // condition's values changed since). A stage read valid from a file
  // stands for the sides it first finds, unless it holds an interior zone
  // they refuse or lacks one the search would make there. Whether it will run again.
  bool FollowConditions();

  // The heat-flow direction the recess search follows
  // (decide_heat_flow_direction): the one the faces of the interior
  // conditions give towards those of the exterior ones (FindSides) on the
  // boundary input, in the section's axes (those of the boundary input);
  // the global "flow_direction_hint" where they give none. Reads the inputs
  // as they stand, so that a run of a loaded project, whose stage kept its
  // validity, follows the same direction as the stage did. With `within`,
  // from the faces inside that box only, in its axes.
  HeatFlowDirection FindHeatFlowDirection(const FaceBox* within = nullptr);
  // The separate sections of the boundary input, each with its own axes
  // and direction (find_section_flows), as the recess search follows them.
  SectionFlows FindSectionFlows();

  // Whether the stage, its settings as they stand, would relabel any edge
  // for a zone made on the faces of these conditions: the interior's
  // recesses and cut ranges, or with `exterior` the exterior's cut ranges.
  // Says whether settings that made no zone there kept one from being made.
  bool WouldMakeZone(const std::vector<int>& faces, bool exterior);

  // The conditions that mark a zone on the output's faces: those the stage
  // made, and the zones' own conditions of the sides it last applied (the
  // user's drawn on a zone's faces among them).
  std::set<int> ZoneIds();

  // The sides the stage last made its zones with (or, for a stage read
  // from a file, those FollowConditions found); none before either.
  const std::optional<ConditionSides>& AppliedSides() const { return appliedSides; }

  void SetClosures(const std::list<PathClosureSimple>& list);
  // The plain forms of every search, which the faster ones are checked
  // against in tests; not stored.
  bool reference = false;
  const std::list<PathClosureSimple>& GetClosures() const { return closures; }

 private:
  struct Settings;
  Settings ReadSettings();
  // One pass of zones: the faces' conditions, the id of their recess zones
  // (-1 for none), the cut kinds' ids, and the zone's conditions already
  // drawn on the faces.
  struct ZonePass {
    std::vector<int> faces;
    int recessId = -1;
    CutKindIds kinds;
    std::vector<int> drawn;
  };
  // The passes the settings and the sides ask for (none where the stage
  // is off); `sides` takes the settings' zones where it gives none.
  std::vector<ZonePass> Passes(const Settings& s, ConditionSides& sides) const;
  // The flow of each face as the stage follows it: its separate section's
  // where that stands alone, else the drawing's.
  std::function<ci::math::vec2<double>(const boundary_graph_t::Arch&)> StageFlow(
      const boundary_graph_t& graph, const boundary_graph_t& source, const Settings& s, const ConditionSides& sides);
  // Fills the unset ids of `target` (a copy of `source`) and makes the
  // passes' zones on it.
  void MakeZones(boundary_graph_t& target, const boundary_graph_t& source, const Settings& s,
                 const ConditionSides& sides, const std::vector<ZonePass>& passes);

  std::list<PathClosureSimple> closures;
  SidesFinder sidesFinder;
  CutPlanesHook cutPlanes;
  // The conditions the output carries and the input does not: those of
  // the zones the stage made.
  std::set<int> MadeZoneIds();
  // Whether the input's edges carry condition `id` (drawn by the user).
  bool Carries(int id);
  // The sides of the last Validate; none for a stage read from a file.
  std::optional<ConditionSides> appliedSides;

  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("validator", boost::serialization::base_object<ci::AlgorithmValidator>(*this));
    ar& boost::serialization::make_nvp("closures", closures);
  }
};

namespace detail {
// Defined beside the export registration; referring to it keeps that object
// in a static link.
void touch_increased_resistance_exports();
inline const bool increased_resistance_exports_linked = (touch_increased_resistance_exports(), true);
}  // namespace detail

}  // namespace ci::geometry

BOOST_CLASS_VERSION(ci::geometry::PathClosureSimple, 1)
BOOST_CLASS_VERSION(ci::geometry::BoundaryIncreasedResistanceValidator, 1)
BOOST_CLASS_EXPORT_KEY2(ci::geometry::BoundaryIncreasedResistanceValidator, "boundary_increased_resistance_validator_t")
