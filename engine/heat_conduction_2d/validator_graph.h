// A project's network of processing stages: for each construction, the
// chain from the drawn construction lines through merge with the elements
// groups, automatic adiabatic areas, planar graph, region fill, boundary
// extraction and increased resistances into the single "simulation"
// validator, and beside it the per-case parameter dictionaries (boundary
// extraction, increased resistance, boundary coupling, grouping and timing,
// simulation and rendering settings).
//
// Ownership: the graph holds the roots (global parameters, construction
// lines, elements groups, dictionaries) and the simulation validator; every
// stage owns its downstream neighbours through its output list. Stages are
// found by walking output and input lists by position, so the order in
// which Build links them is part of the contract (see validator_graph.cpp).
//
// A simulation case is addressed by (construction a, branch b, boundary
// case c): the chain node of construction a is the sixth stage along first
// outputs ("pslg_construction_lines"); branch b is its output b (a region
// fill), whose first output is the branch head ("areas"); case c is output
// c of the head (a boundary extraction); its dictionary sits at
// dictionaries[a][b][c].
//
// Threads: building, resetting, element groups and loading run on the GUI
// thread; a running task only validates stages and navigates. Nothing is
// locked: the main window stays disabled while a task runs.
//
// Archive form: class version 2 (validator_graph_archive.cpp).
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/image/image_library.h"
#include "engine/core/math/vec.h"
#include "engine/core/validator/algorithm_validator.h"
#include "engine/geometry/boundary/heat_flow_direction.h"
#include "engine/heat_conduction_2d/simulator_validator.h"

namespace ci::geometry {
class BoundaryIncreasedResistanceValidator;
}  // namespace ci::geometry

namespace ci::heat_conduction_2d {

// A groove of the section's surface that the cavity detection closed across
// its opening and meshed as a cavity: the groove's box and the two ends of
// its opening (m).
struct ClosedGroove {
  ci::math::vec2<double> low, high;
  ci::math::vec2<double> from, to;
};

template <typename T>
class ValidatorGraph {
 public:
  using validator_ptr_t = ci::AlgorithmValidatorPtr;
  using task_list_t = SimulatorValidator::task_list_t;
  using context_ptr_t = SimulatorValidator::context_ptr_t;
  using image_library_ptr_t = boost::shared_ptr<ci::image::ImageLibrary>;
  using point_t = ci::math::vec2<T>;
  using dictionary_grid_t = std::vector<std::vector<std::vector<validator_ptr_t>>>;

  static constexpr const char* kElementDescriptorName = "__10077-2_insulation_panel__";

  // Only the simulation validator, with the tasks and the context; no stage.
  ValidatorGraph(const point_t& startSize, task_list_t tasks, context_ptr_t context, image_library_ptr_t imageLibrary);
  // The form an archive creates before loading: start size (2, 2), no tasks.
  ValidatorGraph();
  ValidatorGraph(const ValidatorGraph&) = delete;
  ValidatorGraph& operator=(const ValidatorGraph&) = delete;
  virtual ~ValidatorGraph();

  // Appends one construction: 26 stages, 29 links, one dictionary with 7
  // entries.
  void Build();
  // Empties the roots, puts a fresh simulation validator (with the tasks and
  // the context) in place, and builds one construction when rebuild.
  void Reset(bool rebuild);
  // Clears the changed flag of every stage reachable from the roots.
  void ClearChangedFlags();
  // The repair after a load of a body of the given class version: current
  // descriptor lists, missing case settings recreated, legacy boundary
  // conditions converted, elements groups and used-materials stages
  // completed, tasks and context handed to the simulation validator.
  void UpdateDescriptors(unsigned version);

  boost::shared_ptr<SimulatorValidator> GetSimulatorValidator() const { return simulation; }
  const point_t& GetStartSize() const { return startSize; }
  // The archive error a load absorbed (the stages read before it are kept);
  // empty when the last load read the whole body. The project loader
  // reports it.
  const std::string& GetLoadError() const { return loadError; }

  // ---- navigation (null or 0 where an index leaves a root container) ----
  int CountConstructions() const { return static_cast<int>(constructionLinesValidators.size()); }
  validator_ptr_t GetGlobalParametersValidator(int i) const;
  validator_ptr_t GetConstructionLinesValidator(int a) const;
  validator_ptr_t GetMergedConstructionLines(int a) const;
  // The automatic adiabatic areas stage ("auto_adiabatic") of construction
  // a: the third stage along first outputs.
  validator_ptr_t GetAutoAdiabaticValidator(int a) const;
  validator_ptr_t GetPSLGValidator(int a) const;
  validator_ptr_t GetConstructionChainNode(int a) const;
  validator_ptr_t GetPSLGResidual(int a) const;
  validator_ptr_t GetConstructionBranch(int a, int b) const;
  int CountConstructionBranches(int a) const;
  validator_ptr_t GetBranchHead(int a, int b) const;
  validator_ptr_t GetBranchUsedMaterials(int a, int b) const;
  validator_ptr_t GetBranchOutput(int a, int b, int c) const;
  int CountBranchOutputs(int a, int b) const;
  validator_ptr_t GetBranchOutputHead(int a, int b, int c) const;
  validator_ptr_t GetCaseGraphValidator(int a, int b, int c) const;
  // The increased-resistance stage of the case, and the case's heat-flow
  // direction: the one its conditions' faces give, else the setting
  // (`ci::geometry::BoundaryIncreasedResistanceValidator::FindHeatFlowDirection`;
  // no direction, hint -1, when the case has no such stage).
  validator_ptr_t GetIncreasedResistanceValidator(int a, int b, int c) const;
  ci::geometry::HeatFlowDirection FindHeatFlowDirection(int a, int b, int c) const;
  // The case's separate sections, each with its own axes and heat-flow
  // direction (`ci::geometry::find_section_flows`); none without the stage.
  ci::geometry::SectionFlows FindSectionFlows(int a, int b, int c) const;
  // Generated adiabatic areas drawn before the conditions that now give the
  // heat-flow direction, on the sides that flow crosses, are drawn afresh
  // at the next validation (the automatic adiabatic areas stage's
  // FollowConditions); what every simulation does first. Whether any will.
  bool FollowConditionsFlow() const;
  // The increased-resistance stage of every boundary case.
  std::vector<boost::weak_ptr<ci::geometry::BoundaryIncreasedResistanceValidator>> IncreasedResistanceStages() const;
  // Why the generated adiabatic areas of construction a, branch b leave
  // the section's cut ends open, translated (UTF-8): the automatic
  // adiabatic areas stage refused them, or one of them was not made (its
  // seed lies in no closed region of the planar lines, or on no adiabatic
  // area after the fill). Empty when they are all there, or none is asked
  // for. Reads the stages as they last ran.
  std::string GeneratedAreasRefusal(int a, int b) const;
  // The air cavities the generated adiabatic areas close in space the user
  // left undrawn in construction a, branch b, case c (the air between
  // leaves framed together, a pocket at a cut end): the box of each, as the
  // stages last ran; none without generated areas.
  std::vector<std::pair<ci::math::vec2<double>, ci::math::vec2<double>>> UndrawnCavities(int a, int b, int c) const;
  // The grooves of the surface of construction a, branch b, case c that
  // the cavity detection closed across their opening into a cavity where
  // the user drew none (the edge across the opening is new: without a
  // condition of the user's it takes the automatic one), as the stages last
  // ran.
  std::vector<ClosedGroove> ClosedGrooves(int a, int b, int c) const;
  // What the merge of construction a's lines and element outlines left out
  // of the section (points it could not take, and their lines), translated
  // (UTF-8); empty when it took everything. Reads the stage as it last ran.
  std::string DrawingRefusal(int a) const;
  // Why construction a, branch b is not run while its drawn areas stay as
  // they were: the lines of a drawn area merged into points, the drawing
  // being smaller than the welding length. Translated (UTF-8), with the
  // area's material and place; empty when no area was lost so. Reads the
  // region fill as it last ran.
  std::string LostAreaRefusal(int a, int b) const;
  // Why construction a is not run for its drawn lines: two of its separate
  // sections lie nearer each other than the strips' clearance, neither one
  // section nor clearly two (nearest_section_gap). Translated (UTF-8), with
  // the gap and its place; empty where none do.
  std::string SectionGapRefusal(int a) const;
  validator_ptr_t GetDictionaryValidator(int a, int b, int c) const;
  // The run's one decision of a case's sides (section_sides.h) for the
  // conditions its edges carry, which the geometry stages (strips,
  // heat-flow direction, increased resistances) read; none where no
  // simulator has handed its decision over (the stages then read their
  // settings).
  using SidesSource =
      boost::function<std::optional<ci::geometry::ConditionSides>(int a, int b, int c, const std::set<int>& carried)>;
  void SetSidesSource(SidesSource f) { *sidesSource = std::move(f); }
  int CountElementsGroups(int a) const;
  validator_ptr_t GetElementsGroup(int a, int n) const;

  // ---- elements groups ----
  // A new empty group linked into construction a's merge stage; whether the
  // link was made.
  bool AddElementsGroup(int a);
  // Unlinks and forgets the n-th group of construction a (as
  // GetElementsGroup counts); nothing when there is none.
  void RemoveElementsGroup(int a, int n);

  // The roots as stored.
  const std::vector<validator_ptr_t>& GetGlobalParametersValidators() const { return globalParametersValidators; }
  const std::vector<validator_ptr_t>& GetConstructionLinesValidators() const { return constructionLinesValidators; }
  const std::set<validator_ptr_t>& GetElementsGroupsValidators() const { return elementsGroupsValidators; }
  const dictionary_grid_t& GetDictionaryValidators() const { return dictionaryValidators; }

  template <class Archive>
  void save(Archive& ar, const unsigned int version) const;
  template <class Archive>
  void load(Archive& ar, const unsigned int version);
  BOOST_SERIALIZATION_SPLIT_MEMBER()

 private:
  // The stage n steps along first outputs from construction a's lines.
  validator_ptr_t FirstOutputChain(int a, int steps) const;
  validator_ptr_t MergeStage(int a) const;
  std::vector<validator_ptr_t> ElementsGroupInputs(int a) const;
  // Hands every case's increased-resistance stage the finder of its sides
  // (SetSidesSource), every construction's automatic adiabatic areas stage
  // the finder of the heat-flow direction its first case's conditions give, and the
  // simulation validator FollowConditionsFlow as its run preparation (after
  // a build and after a load: neither is stored).
  void LinkConditionsFlow();
  void UpdateCaseDescriptors(const validator_ptr_t& dictionary, unsigned version);
  void EnsureCaseSettings(const validator_ptr_t& dictionary, const char* name,
                          const std::vector<ParameterMap>& descriptors);

  std::vector<validator_ptr_t> globalParametersValidators;
  std::vector<validator_ptr_t> constructionLinesValidators;
  std::set<validator_ptr_t> elementsGroupsValidators;
  dictionary_grid_t dictionaryValidators;
  point_t startSize;
  boost::shared_ptr<SimulatorValidator> simulation;
  task_list_t tasks;
  context_ptr_t context;
  image_library_ptr_t imageLibrary;
  std::string loadError;
  // Shared with the stages' finders, which may outlive a reset of the graph.
  std::shared_ptr<SidesSource> sidesSource = std::make_shared<SidesSource>();
};

extern template class ValidatorGraph<double>;

namespace detail {
void touch_validator_graph_exports();
inline const bool validator_graph_exports_linked = (touch_validator_graph_exports(), true);
}  // namespace detail

}  // namespace ci::heat_conduction_2d

BOOST_CLASS_VERSION(ci::heat_conduction_2d::ValidatorGraph<double>, 2)
