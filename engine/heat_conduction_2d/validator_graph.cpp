/*
 * Wires the stages of a two-dimensional heat conduction calculation into a graph, finds them again
 * by position, and repairs a graph after loading. Drawing data runs from the construction lines
 * and elements groups through merge, adiabatic strips, PSLG, fill, areas, boundary extraction and
 * increased resistance to the simulation. Most stages have no member of their own: lists hold the
 * roots, and the getters walk the links by construction a, branch b and boundary case c. The link
 * order in Build and the steps of the getters must therefore change together. LinkConditionsFlow
 * adds hooks that carry later results back to the adiabatic stage, so it has to run once the links
 * exist.
 */
#include "engine/heat_conduction_2d/validator_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/algorithms/chain_stages.h"
#include "engine/geometry/algorithms/fill_region.h"
#include "engine/geometry/boundary/boundary_extraction.h"
#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/boundary/pslg_boundary_settings.h"
#include "engine/geometry/drawing_tolerance.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/graph_types.h"
#include "engine/geometry/label_room.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "engine/heat_conduction_2d/boundary_settings_descriptors.h"
#include "engine/heat_conduction_2d/global_parameters.h"
#include "engine/heat_conduction_2d/rendering_settings_validator.h"
#include "engine/heat_conduction_2d/simulation_settings_validator.h"
#include "engine/heat_conduction_2d/used_tables_validators.h"

namespace ci::heat_conduction_2d {

namespace {

using Step = ci::AlgorithmValidator;
using ci::connect_validators;
using ci::geometry::Graph2DAlgorithmValidator;
using PMV = ci::ParameterMapAlgorithmValidator;

// The chain node lies six first-output steps after the construction lines:
// merge, merged lines, auto adiabatic, auto-adiabatic lines, pslg, pslg lines.
constexpr int kMergeSteps = 1;
// Each constant is the position of a stage on the path of first outputs. A stage put into or taken
// out of that path in Build shifts the constants of the stages behind it.
constexpr int kMergedLinesSteps = 2;
constexpr int kAutoAdiabaticSteps = 3;
constexpr int kPslgSteps = 5;
constexpr int kChainNodeSteps = 6;

// Builds the graph from the forwarded arguments and wraps it at once, for stages whose graph
// nobody else needs to reach or share.
template <class G, class... Args>
ci::AlgorithmValidatorPtr graph_stage(const char* name, Args&&... args) {
  return boost::make_shared<Graph2DAlgorithmValidator>(name, boost::make_shared<G>(std::forward<Args>(args)...));
}

// Wraps a graph that exists already, so that two stages can share one graph or the caller can fill
// it first.
ci::AlgorithmValidatorPtr graph_stage_over(const char* name, const boost::shared_ptr<ci::geometry::Graph2DBase>& g) {
  return boost::make_shared<Graph2DAlgorithmValidator>(name, g);
}

// The result is null when the validator is null or of another type; callers have to test it before
// use.
boost::shared_ptr<ci::DictionaryAlgorithmValidator> as_dictionary(const ci::AlgorithmValidatorPtr& v) {
  return boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(v);
}

// Whether an area the user drew (not a generated strip) holds the inside of
// `cavity` (a top-level cycle of the boundary graph): the user's own cavity
// material, where the rest the boundary stage found in space left undrawn.
// The box of the cavity comes back in `low`, `high`.
bool drawn_by_the_user(const boundary_graph_t::Cycle& cavity, const areas_graph_t& areas,
                       const std::vector<ci::math::vec2<double>>& seeds, ci::math::vec2<double>& low,
                       ci::math::vec2<double>& high) {
  using P = ci::math::vec2<double>;
  // Ring 0 is the outline and the later rings are the holes, so a point found in the material
  // between them is not placed in a hole.
  std::vector<ci::geometry::room_ring_t> rings(1);
  // The box starts at the first vertex, so the path must not be empty; both callers skip cavities
  // with an empty path.
  low = high = cavity.path.front()->v1;
  for (const auto* arch : cavity.path) {
    rings[0].push_back(arch->v1);
    low = P(std::min(low.x, arch->v1.x), std::min(low.y, arch->v1.y));
    high = P(std::max(high.x, arch->v1.x), std::max(high.y, arch->v1.y));
  }
  for (const auto* hole : cavity.holes) {
    rings.emplace_back();
    for (const auto* arch : hole->path) rings.back().push_back(arch->v1);
  }
  // The search tolerance follows the longer side of the box: a cavity of 0.2 by 0.05 gives size
  // 0.2 and a tolerance of 0.0002.
  const double size = std::max(high.x - low.x, high.y - low.y);
  // The centre of the box would not do here, as it can fall outside a concave outline or into a
  // hole.
  const P inside = ci::geometry::pole_of_inaccessibility(rings, 1e-3 * size, 400).point;
  // Areas with a parent and generated strips are passed over; one remaining area around the point
  // is enough.
  for (const auto* area : areas.cycles)
    if (area && !area->parent && !ci::geometry::is_generated_strip(*area, seeds) &&
        ci::geometry::is_point_inside_cycle(*area, inside, 0.0, true, true))
      return true;
  return false;
}

// The dictionary hands out a weak pointer, which is locked here. A missing entry and an entry of
// another type both come back as null.
boost::shared_ptr<PMV> dictionary_entry(const ci::DictionaryAlgorithmValidator& d, const char* group,
                                        const char* name) {
  return boost::dynamic_pointer_cast<PMV>(d.Get(group, name).lock());
}

// Stores a nested map under "element" that holds just the descriptor name. The parameter map of
// the graph is created on demand, and other entries in an existing map stay.
void set_element_entry(ci::geometry::Graph2DBase& graph, const char* descriptorName) {
  if (!graph.parameterMap) graph.parameterMap.reset(new ci::ParameterMap);
  set_parameter("element", *graph.parameterMap,
                ParameterMap{{"__descriptor_name__", std::string(descriptorName)}});
}

// Index test for the getters, which take signed ints: -1 fails the first comparison, and 1 in a
// container of one element fails the second, since 1 < 1 is false.
template <class C>
bool in_range(int i, const C& container) {
  return i >= 0 && static_cast<std::size_t>(i) < container.size();
}

}  // namespace

// The tasks and the context are moved into the members first, so the body has to pass the members
// to the simulation: the parameters are already moved from at that point.
template <typename T>
ValidatorGraph<T>::ValidatorGraph(const point_t& startSize_, task_list_t tasks_, context_ptr_t context_,
                                  image_library_ptr_t imageLibrary_)
    : startSize(startSize_),
      simulation(boost::make_shared<SimulatorValidator>("simulation")),
      tasks(std::move(tasks_)),
      context(std::move(context_)),
      imageLibrary(std::move(imageLibrary_)) {
  simulation->SetInputData(tasks, context);
}

// Delegates with a 2 by 2 start size and empty tasks, context and image library. The stages are
// not built here; that takes a call of Build or Reset.
template <typename T>
ValidatorGraph<T>::ValidatorGraph() : ValidatorGraph(point_t(2, 2), {}, {}, {}) {}

template <typename T>
ValidatorGraph<T>::~ValidatorGraph() = default;

// Stages are created first and linked afterwards: only the order of the
// links decides the positions in the input and output lists, and that order
// is the table order below (with the dictionary entries where they belong).
template <typename T>
void ValidatorGraph<T>::Build() {
  using namespace ci::geometry;
  // One size serves the graphs made below, so the construction lines, elements and areas start
  // from the same extent.
  const point_t size = startSize;

  auto global = boost::make_shared<PMV>("global_parameters", global_parameters_descriptors());
  globalParametersValidators.push_back(global);
  auto constructionLines = graph_stage<lines_graph_t>("construction_lines", size, true, true);
  constructionLinesValidators.push_back(constructionLines);
  // Made apart from its stage because the "element" entry has to be written into the graph itself
  // before it is wrapped.
  auto elementsGraph = boost::make_shared<elements_graph_t>(size, false);
  set_element_entry(*elementsGraph, kElementDescriptorName);
  auto elementsGroup = graph_stage_over("elements_group", elementsGraph);
  elementsGroupsValidators.insert(elementsGroup);
  // Held in a variable because two stages wrap it: the merged lines before the adiabatic stage and
  // the lines after it. A change made through one of them is visible through the other.
  auto mergedGraph = boost::make_shared<lines_graph_t>(size, true, true);
  auto merged = graph_stage_over("merged_construction_lines", mergedGraph);
  auto autoLines = graph_stage_over("auto_adiabatic_construction_lines", mergedGraph);  // the same graph
  auto pslgLines = graph_stage<lines_graph_t>("pslg_construction_lines", false, false);  // filled by pslg
  auto residual = graph_stage<lines_graph_t>("pslg_residual", size, true, true);
  auto areas = graph_stage<areas_graph_t>("areas", size, false);
  // The image library is handed over separately, here and again in UpdateDescriptors, because it
  // does not come through a link.
  auto usedMaterials = boost::make_shared<UsedMaterialsAlgorithmValidator>("used_materials");
  usedMaterials->SetImageLibrary(imageLibrary);
  auto boundary = graph_stage<boundary_graph_t>("boundary", size, false);
  auto caseGraph = graph_stage<boundary_graph_t>("increased_resistance_boundary", size, false);
  auto dictionary = boost::make_shared<ci::DictionaryAlgorithmValidator>("dictionary");
  auto merge = boost::make_shared<graph2d_merge_validator_t>("merge");
  // Lies between the adiabatic stage and the fill: link 8 feeds it and link 13 passes it on as
  // additional fill parameters.
  auto results = boost::make_shared<PMV>("results", global_parameters_descriptors());
  auto autoAdiabatic = boost::make_shared<graph2d_auto_adiabatic_validator_t>("auto_adiabatic");
  auto pslg = boost::make_shared<pslg_validator_t>("pslg", ci::geometry::kDrawingTolerance, 1e-04);
  auto fill = boost::make_shared<pslg_fill_validator_t>("pslg_fill");
  auto extraction = boost::make_shared<pslg_boundary_validator_t>("pslg_boundary");
  auto extractionSettings = boost::make_shared<PMV>("pslg_boundary_parameters", make_pslg_boundary_descriptors());
  auto increased = boost::make_shared<BoundaryIncreasedResistanceValidator>("increased_resistance");
  auto increasedSettings =
      boost::make_shared<PMV>("increased_resistance_parameters", make_increased_resistance_descriptors());
  auto coupling = boost::make_shared<PMV>("boundary_coupling", boundary_coupling_descriptors());
  auto grouping = boost::make_shared<PMV>("boundary_grouping", boundary_grouping_descriptors());
  auto timing = boost::make_shared<PMV>("boundary_timing", boundary_timing_descriptors());

  // In the four-argument form the first name is the input slot at the receiver and the second the
  // output slot at the source. Link 22 shows both in use: GetInput("boundary") on the
  // increased-resistance stage finds the boundary graph, and GetTypedOutput with
  // "increased_resistance_validator" goes the other way.
  connect_validators(constructionLines, merge);                                          // 1
  connect_validators(elementsGroup, merge);                                              // 2
  connect_validators(merge, merged);                                                     // 3
  connect_validators(global, merge, "parameters", "merge");                              // 4
  connect_validators(merged, autoAdiabatic, "graph", "auto_adiabatic");                  // 5
  connect_validators(global, autoAdiabatic, "parameters", "auto_adiabatic");             // 6
  // Has to come before link 8: the walk along first outputs must go on to the lines, not turn off
  // to the results.
  connect_validators(autoAdiabatic, autoLines);                                          // 7
  connect_validators(autoAdiabatic, results, "auto_adiabatic", "results");               // 8
  connect_validators(autoLines, pslg);                                                   // 9
  // Has to come before link 11: the PSLG lines are output 0 of the PSLG stage, and GetPSLGResidual
  // fetches the residual as output 1.
  connect_validators(pslg, pslgLines, "pslg_validator", "pslg_graph");                   // 10
  connect_validators(pslg, residual, "pslg_validator", "pslg_residual");                 // 11
  connect_validators(pslgLines, fill);                                                   // 12
  connect_validators(results, fill, "additional_fill_parameters", "pslg_fill");          // 13
  connect_validators(fill, areas);                                                       // 14
  dictionary->Add(extractionSettings, "algorithm_parameters", "pslg_boundary");
  connect_validators(extractionSettings, extraction, "parameters", "pslg_boundary");     // 15
  // Has to come before link 18, so that boundary case 0 is output 0 of the areas. The used
  // materials are found by name instead, and CountBranchOutputs subtracts them.
  connect_validators(areas, extraction);                                                 // 16
  // Has to come before link 27: GetBranchOutputHead takes output 0 of the extraction and expects
  // the boundary graph there.
  connect_validators(extraction, boundary);                                              // 17
  connect_validators(areas, usedMaterials, "areas", "used_materials");                   // 18
  connect_validators(global, usedMaterials, "global_parameters", "used_materials");      // 19
  dictionary->Add(increasedSettings, "algorithm_parameters", "boundary_increased_resistance");
  connect_validators(increasedSettings, increased, "parameters", "increased_resistance");  // 20
  connect_validators(global, increased, "global_parameters", "increased_resistance");      // 21
  connect_validators(boundary, increased, "boundary", "increased_resistance_validator");   // 22
  connect_validators(increased, caseGraph);                                                // 23
  connect_validators(coupling, simulation);                                                // 24
  dictionary->Add(coupling, "algorithm_parameters", "boundary_coupling");
  connect_validators(grouping, simulation);                                                // 25
  dictionary->Add(grouping, "algorithm_parameters", "boundary_grouping");
  connect_validators(timing, simulation);                                                  // 26
  dictionary->Add(timing, "algorithm_parameters", "boundary_timing");
  connect_validators(extraction, increased, "pslg_boundary", "increased_resistance");      // 27
  connect_validators(caseGraph, simulation);                                               // 28
  connect_validators(global, simulation);                                                  // 29

  // The dictionaries are indexed by construction, branch and case. One construction with one
  // branch and one case puts this one at [0][0][0].
  dictionaryValidators.emplace_back();
  dictionaryValidators.back().emplace_back();
  dictionaryValidators.back().back().push_back(dictionary);

  // The simulation and rendering settings get no link to a stage here; UpdateCaseDescriptors finds
  // them through the dictionary by group and name.
  auto settings = boost::make_shared<SimulationSettingsValidator>("simulation_parameters");
  settings->TrimDescriptors();
  dictionary->Add(settings, "algorithm_parameters", "simulation");
  auto rendering = boost::make_shared<RenderingSettingsValidator>("rendering_settings");
  rendering->RefreshDescriptors();
  dictionary->Add(rendering, "settings", "rendering");
  // Comes last because it finds the stages by walking the links made above, starting from the list
  // of construction lines.
  LinkConditionsFlow();
}

// Drops the roots and starts a new simulation validator with the same tasks and context. The lists
// must be empty before Build, which appends to them and would otherwise add a second construction.
// With rebuild false the graph is left without stages.
template <typename T>
void ValidatorGraph<T>::Reset(bool rebuild) {
  globalParametersValidators.clear();
  constructionLinesValidators.clear();
  elementsGroupsValidators.clear();
  dictionaryValidators.clear();
  simulation = boost::make_shared<SimulatorValidator>("simulation");
  simulation->SetInputData(tasks, context);
  if (rebuild) Build();
}

// Starts at the four lists of roots and leaves the way down from each of them to
// SetChangedRecursive. Empty entries are skipped.
template <typename T>
void ValidatorGraph<T>::ClearChangedFlags() {
  for (const auto& v : constructionLinesValidators)
    if (v) v->SetChangedRecursive(false);
  for (const auto& v : globalParametersValidators)
    if (v) v->SetChangedRecursive(false);
  for (const auto& v : elementsGroupsValidators)
    if (v) v->SetChangedRecursive(false);
  for (const auto& row : dictionaryValidators)
    for (const auto& column : row)
      for (const auto& v : column)
        if (v) v->SetChangedRecursive(false);
}

// Collects one stage per boundary case over all constructions and branches, leaving out cases
// where the stage is not found. The pointers are weak because the simulation keeps this list in
// its run preparation: strong ones would close a ring from the stage through its outputs to the
// simulation and back.
template <typename T>
std::vector<boost::weak_ptr<ci::geometry::BoundaryIncreasedResistanceValidator>>
ValidatorGraph<T>::IncreasedResistanceStages() const {
  std::vector<boost::weak_ptr<ci::geometry::BoundaryIncreasedResistanceValidator>> list;
  for (int a = 0; a < CountConstructions(); ++a)
    for (int b = 0; b < CountConstructionBranches(a); ++b)
      for (int c = 0; c < CountBranchOutputs(a, b); ++c)
        if (auto stage = boost::dynamic_pointer_cast<ci::geometry::BoundaryIncreasedResistanceValidator>(
                GetIncreasedResistanceValidator(a, b, c)))
          list.push_back(stage);
  return list;
}

// Lets the adiabatic stages follow the conditions first and the increased-resistance stages after
// them, since those lie downstream. The result is true if at least one stage reported true. The
// call stands to the left of "||" on purpose: with "any" in front, the first true would keep the
// remaining stages from being called.
template <typename T>
bool ValidatorGraph<T>::FollowConditionsFlow() const {
  bool any = false;
  for (int a = 0; a < CountConstructions(); ++a)
    if (auto stage = boost::dynamic_pointer_cast<ci::geometry::graph2d_auto_adiabatic_validator_t>(
            GetAutoAdiabaticValidator(a)))
      any = stage->FollowConditions() || any;
  for (const auto& weak : IncreasedResistanceStages())
    if (const auto stage = weak.lock()) any = stage->FollowConditions() || any;
  return any;
}

// Installs the hooks through which stages ask each other for data outside the links. The hooks
// hold copies and weak pointers and do not capture this object, so they can outlive it. The
// indices are fixed at the moment of linking, which is why Build and UpdateDescriptors both call
// this after the stages are in place.
template <typename T>
void ValidatorGraph<T>::LinkConditionsFlow() {
  using ci::geometry::BoundaryIncreasedResistanceValidator;
  using Stage = ci::geometry::graph2d_auto_adiabatic_validator_t;
  // Weak references: the increased-resistance stage lies downstream of the
  // adiabatic stage, owned through its outputs, and a run may hold the
  // simulation validator after the graph let it go.
  std::vector<boost::weak_ptr<Stage>> stages;
  // Each case gets its own finder with its own a, b and c, because the sides are asked for per
  // boundary case.
  for (int a = 0; a < CountConstructions(); ++a)
    for (int b = 0; b < CountConstructionBranches(a); ++b)
      for (int c = 0; c < CountBranchOutputs(a, b); ++c)
        if (auto increased = boost::dynamic_pointer_cast<BoundaryIncreasedResistanceValidator>(
                GetIncreasedResistanceValidator(a, b, c)))
          increased->SetSidesFinder(
              [source = sidesSource, a, b, c](const std::set<int>& carried) -> std::optional<ci::geometry::ConditionSides> {
                // The holder is read at the time of the call, so a function put into it after
                // linking is still used. While it is empty, the stage gets nullopt instead of a
                // set of sides.
                if (!*source) return std::nullopt;
                return (*source)(a, b, c, carried);
              });
  for (int a = 0; a < CountConstructions(); ++a) {
    auto stage = boost::dynamic_pointer_cast<Stage>(GetAutoAdiabaticValidator(a));
    if (!stage) continue;
    stages.push_back(stage);
    // An adiabatic stage serves a whole construction, but the flow and the conditions are read
    // from one case: branch 0, case 0. If that stage is missing, the weak pointer is empty and the
    // finders below give their neutral answers.
    boost::weak_ptr<BoundaryIncreasedResistanceValidator> source =
        boost::dynamic_pointer_cast<BoundaryIncreasedResistanceValidator>(GetIncreasedResistanceValidator(a, 0, 0));
    stage->SetFlowDirectionFinder([source](const ci::geometry::FaceBox& box) {
      // The lock keeps the stage alive for the length of the call. A stage that is gone gives a
      // default direction.
      const auto increased = source.lock();
      return increased ? increased->FindHeatFlowDirection(&box) : ci::geometry::HeatFlowDirection();
    });
    // The conditions the user assigned, as the boundary stage carries them
    // over from run to run.
    stage->SetConditionsFinder([source](const std::vector<std::vector<ci::math::vec2<double>>>& paths) {
      // The boundary graph is fetched anew at each call by going back from the
      // increased-resistance stage to its "boundary" input, so a graph replaced since the linking
      // is not missed.
      const auto increased = source.lock();
      const auto holder = increased ? boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(
                                          increased->GetInput("boundary").lock())
                                    : boost::shared_ptr<ci::geometry::Graph2DAlgorithmValidator>();
      const auto faces = holder ? boost::dynamic_pointer_cast<boundary_graph_t>(holder->GetGraph()) : nullptr;
      // Without a boundary graph the answer still has one entry per path: three paths give three
      // times false, so the caller can index it as usual.
      return faces ? ci::geometry::faces_carry_conditions(*faces, paths) : std::vector<bool>(paths.size(), false);
    });
    // A plan read from a file holds while no rectangle lies against a face
    // the user gave a condition since.
    stage->SetStripsOnFacesFinder([source, weakStage = boost::weak_ptr<Stage>(stage)] {
      const auto increased = source.lock();
      // The stage stores this function itself, so a strong pointer to the stage in it would keep
      // the stage alive forever.
      const auto strips = weakStage.lock();
      const auto holder = increased ? boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(
                                          increased->GetInput("boundary").lock())
                                    : boost::shared_ptr<ci::geometry::Graph2DAlgorithmValidator>();
      const auto faces = holder ? boost::dynamic_pointer_cast<boundary_graph_t>(holder->GetGraph()) : nullptr;
      // If the faces or the stage are missing, the answer is false, the same as when no strip lies
      // on an assigned face.
      return faces && strips && ci::geometry::strips_lie_on_assigned_faces(*faces, strips->GetSeeds());
    });
    // Faces in the plane of a cut carry no condition in the run, in every
    // case of the construction; the boundary graph keeps the user's.
    const boost::weak_ptr<Stage> weakStage = stage;
    // Unlike the finders above, which read case (a, 0, 0), this hook goes to each case of the
    // construction.
    for (int b = 0; b < CountConstructionBranches(a); ++b)
      for (int c = 0; c < CountBranchOutputs(a, b); ++c)
        if (auto increased = boost::dynamic_pointer_cast<BoundaryIncreasedResistanceValidator>(
                GetIncreasedResistanceValidator(a, b, c)))
          increased->SetCutPlanesHook([weakStage](boundary_graph_t& derived) {
            if (const auto strips = weakStage.lock())
              ci::geometry::clear_cut_plane_faces(derived, strips->GetStripThicknessAxes());
          });
  }
  // Brings the stages up to date in the order of FollowConditionsFlow, adiabatic ones first, but
  // from stored lists: the graph object may be gone when a run starts.
  if (simulation)
    simulation->SetRunPreparation([stages, increased = IncreasedResistanceStages()] {
      for (const auto& weak : stages)
        if (const auto stage = weak.lock()) stage->FollowConditions();
      for (const auto& weak : increased)
        if (const auto stage = weak.lock()) stage->FollowConditions();
    });
}

// Passes on the text of the merge stage. An empty string means there is no refusal, or no merge
// stage behind construction a.
template <typename T>
std::string ValidatorGraph<T>::DrawingRefusal(int a) const {
  const auto merge = boost::dynamic_pointer_cast<ci::geometry::graph2d_merge_validator_t>(MergeStage(a));
  return merge ? merge->GetRefusal() : std::string();
}

// Turns the lost area recorded by the fill stage of branch b into a message for the user. The
// string is empty when nothing was lost or when the branch has no fill stage.
template <typename T>
std::string ValidatorGraph<T>::LostAreaRefusal(int a, int b) const {
  const auto fill = boost::dynamic_pointer_cast<ci::geometry::pslg_fill_validator_t>(GetConstructionBranch(a, b));
  if (!fill || !fill->GetLostArea().any) return {};
  const ci::geometry::LostArea& lost = fill->GetLostArea();
  // With six significant digits each coordinate takes at most 13 characters, so the text fits the
  // buffer well.
  char where[96];
  std::snprintf(where, sizeof where, "(%.6g m, %.6g m)", lost.at.x, lost.at.y);
  char reach[48];
  // The length is kept in metres and shown in millimetres: 0.0005 would read "0.5 mm".
  std::snprintf(reach, sizeof reach, "%.4g mm", ci::geometry::kWeldingLength * 1000.0);
  // The translation works on wide strings, so the two formatted numbers are converted, the
  // material name goes in as it is, and the result is turned back into UTF-8.
  return ci::wide_to_utf8(ci::translate_filled(
      "The drawing is smaller than the welding length: its points nearer than %s merge into one, and the drawn "
      "area \"%s\" around %s would be lost. Nothing was changed: scale the drawing back to its size, or draw it "
      "larger.",
      {ci::utf8_to_wide(reach), lost.material, ci::utf8_to_wide(where)}));
}

// Looks at the construction lines themselves, before the merge with the elements. The section
// lines are collected as points and index pairs in default axes, and the nearest gap among them is
// described. The string is empty when there is no gap or no lines graph.
template <typename T>
std::string ValidatorGraph<T>::SectionGapRefusal(int a) const {
  const auto holder = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(GetConstructionLinesValidator(a));
  const auto lines = holder ? boost::dynamic_pointer_cast<lines_graph_t>(holder->GetGraph()) : nullptr;
  if (!lines) return {};
  std::vector<ci::math::vec2<double>> points;
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  ci::geometry::section_lines_in_axes(*lines, ci::geometry::SectionAxes(), points, pairs);
  const auto gap = ci::geometry::nearest_section_gap(points, pairs);
  return gap ? ci::geometry::section_gap_text(*gap, false) : std::string();
}

// Returns the boxes of top-level cavities that touch a generated strip and that the user did not
// draw. The result is empty when the adiabatic stage, the boundary graph or the areas graph cannot
// be found.
template <typename T>
std::vector<std::pair<ci::math::vec2<double>, ci::math::vec2<double>>> ValidatorGraph<T>::UndrawnCavities(int a, int b,
                                                                                                         int c) const {
  using P = ci::math::vec2<double>;
  std::vector<std::pair<P, P>> found;
  const auto stage =
      boost::dynamic_pointer_cast<ci::geometry::graph2d_auto_adiabatic_validator_t>(GetAutoAdiabaticValidator(a));
  const auto boundaryHolder = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(GetBranchOutputHead(a, b, c));
  const auto boundary = boundaryHolder ? boost::dynamic_pointer_cast<boundary_graph_t>(boundaryHolder->GetGraph()) : nullptr;
  const auto areasHolder = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(GetBranchHead(a, b));
  const auto areas = areasHolder ? boost::dynamic_pointer_cast<areas_graph_t>(areasHolder->GetGraph()) : nullptr;
  if (!stage || !boundary || !areas) return found;
  const std::vector<P> seeds = stage->GetSeeds();
  // The set holds the strips as cycles of the boundary graph, not of the areas graph, because the
  // adjacency entries compared with it below point to boundary cycles.
  std::unordered_set<const boundary_graph_t::Cycle*> strips;
  for (const auto* cycle : boundary->cycles)
    if (cycle && !cycle->parent && ci::geometry::is_generated_strip(*cycle, seeds)) strips.insert(cycle);
  // Without strips no cavity can touch one, so the search through the edges is spared.
  if (strips.empty()) return found;
  for (const auto* cavity : boundary->cycles) {
    if (!cavity || cavity->parent || cavity->type != kMaterialCavity || cavity->path.empty()) continue;
    bool closed = false;
    // The adjacency map lists, by edge index, the cycles that run along that edge. One edge shared
    // with a strip is enough to count the cavity as closed.
    for (const auto* arch : cavity->path) {
      const auto it = boundary->archAdjacencyMap.find(arch->index);
      if (it == boundary->archAdjacencyMap.end() || !it->second) continue;
      for (const auto& [other, otherArch] : it->second->pairs) closed = closed || strips.count(other) > 0;
    }
    if (!closed) continue;
    P low, high;
    // The box is filled in even when the answer is false, and that is the case in which it is used
    // here.
    if (!drawn_by_the_user(*cavity, *areas, seeds, low, high)) found.emplace_back(low, high);
  }
  return found;
}

// Finds top-level cavities with an open side that the user did not draw, and returns for each its
// box and the two ends of its opening.
template <typename T>
std::vector<ClosedGroove> ValidatorGraph<T>::ClosedGrooves(int a, int b, int c) const {
  using P = ci::math::vec2<double>;
  std::vector<ClosedGroove> found;
  const auto boundaryHolder = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(GetBranchOutputHead(a, b, c));
  const auto boundary = boundaryHolder ? boost::dynamic_pointer_cast<boundary_graph_t>(boundaryHolder->GetGraph()) : nullptr;
  const auto areasHolder = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(GetBranchHead(a, b));
  const auto areas = areasHolder ? boost::dynamic_pointer_cast<areas_graph_t>(areasHolder->GetGraph()) : nullptr;
  if (!boundary || !areas) return found;
  // The adiabatic stage is optional here, unlike in UndrawnCavities: without it the list of seeds
  // stays empty and the search goes on.
  std::vector<P> seeds;
  if (const auto stage =
          boost::dynamic_pointer_cast<ci::geometry::graph2d_auto_adiabatic_validator_t>(GetAutoAdiabaticValidator(a)))
    seeds = stage->GetSeeds();
  for (const auto* cavity : boundary->cycles) {
    if (!cavity || cavity->parent || cavity->type != kMaterialCavity || cavity->path.empty()) continue;
    // The opening: the edges of the cavity that no other cycle runs along
    // (a hole of the area around it is a cycle too), open to the air outside
    // the section. A cavity inside the section has none.
    std::vector<P> ends;
    // An edge counts as open if the map has no entry for it, or if the entry names just the cavity
    // itself and its own holes. A neighbouring area on the same edge makes "alone" false.
    for (const auto* arch : cavity->path) {
      const auto it = boundary->archAdjacencyMap.find(arch->index);
      bool alone = true;
      if (it != boundary->archAdjacencyMap.end() && it->second)
        for (const auto& [other, otherArch] : it->second->pairs)
          alone = alone && (other == cavity || other->parent == cavity);
      if (!alone) continue;
      // Both ends of an open edge go in together, so a list that is not empty has at least two
      // points and the search below finds a pair.
      ends.push_back(arch->v1);
      ends.push_back(arch->v2);
    }
    if (ends.empty()) continue;
    ClosedGroove groove;
    // Writes the box straight into the groove, which is dropped if the cavity turns out to be the
    // user's own.
    if (drawn_by_the_user(*cavity, *areas, seeds, groove.low, groove.high)) continue;
    // Its two farthest ends: the opening's edges lie along one chord.
    double widest = -1.0;
    // Compares each pair of ends. Open edges from (0, 0) to (0.01, 0) and from (0.01, 0) to (0.03,
    // 0) give the opening (0, 0) to (0.03, 0). Starting from -1 lets even a pair at distance 0 be
    // taken, so both ends get set.
    for (std::size_t i = 0; i < ends.size(); ++i)
      for (std::size_t j = i + 1; j < ends.size(); ++j)
        if (const double d = std::hypot(ends[j].x - ends[i].x, ends[j].y - ends[i].y); d > widest) {
          widest = d;
          groove.from = ends[i];
          groove.to = ends[j];
        }
    found.push_back(groove);
  }
  return found;
}

// Checks in three steps: a refusal by the adiabatic stage itself, then the positions the fill
// stage could not fill, then the seeds against the areas. The first step that finds something
// decides the message; an empty string means that none did.
template <typename T>
std::string ValidatorGraph<T>::GeneratedAreasRefusal(int a, int b) const {
  using Stage = ci::geometry::graph2d_auto_adiabatic_validator_t;
  const auto stage = boost::dynamic_pointer_cast<Stage>(GetAutoAdiabaticValidator(a));
  if (!stage) return {};
  if (const std::string refusal = stage->GetRefusal(); !refusal.empty())
    return ci::geometry::strips_refusal_text(refusal, stage->GetRefusedCutEnd());
  std::vector<ci::math::vec2<double>> missing;
  if (const auto fill = boost::dynamic_pointer_cast<ci::geometry::pslg_fill_validator_t>(GetConstructionBranch(a, b)))
    missing = fill->GetUnfilledPositions();
  if (missing.empty()) {
    // Whatever the way the areas came to be (a fill, a stored drawing), a
    // seed stands on its adiabatic area.
    const auto holder = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(GetBranchHead(a, b));
    const auto areas = holder ? boost::dynamic_pointer_cast<areas_graph_t>(holder->GetGraph()) : nullptr;
    // Without an areas graph no seed can be covered, so each one counts as missing. The tolerance
    // lets a seed on the outline of its area pass.
    for (const auto& seed : stage->GetSeeds()) {
      bool covered = false;
      if (areas)
        for (const auto* c : areas->cycles)
          if (!c->parent && c->type == kMaterialAdiabatic && ci::geometry::is_point_inside_cycle(*c, seed, ci::geometry::kGeomEps)) {
            covered = true;
            break;
          }
      if (!covered) missing.push_back(seed);
    }
  }
  // Also the way out when the stage has no seeds at all, as there is then nothing to cover.
  if (missing.empty()) return {};
  // Just the first missing position is named, even if there are several. snprintf cuts the text at
  // the size of the buffer.
  char where[96];
  std::snprintf(where, sizeof where, "(%.4f m, %.4f m)", missing.front().x, missing.front().y);
  return ci::wide_to_utf8(ci::translate_filled(
      "A generated adiabatic area could not be made: its region around %s was not found in the drawing, and its "
      "cut end would take the condition of the edges next to it. Draw the adiabatic area yourself, or untick "
      "\"Automatically generate adiabatic areas\" and assign an adiabatic condition to the cut ends.",
      {ci::utf8_to_wide(where)}));
}

// ---- navigation ----------------------------------------------------------------

template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetGlobalParametersValidator(int i) const {
  return in_range(i, globalParametersValidators) ? globalParametersValidators[i] : validator_ptr_t();
}

template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetConstructionLinesValidator(int a) const {
  return in_range(a, constructionLinesValidators) ? constructionLinesValidators[a] : validator_ptr_t();
}

// Follows output 0 the given number of times from the construction lines of construction a. A walk
// that is cut short returns the node it reached rather than null, so a caller that needs a certain
// stage casts the result and tests it.
template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::FirstOutputChain(int a, int steps) const {
  validator_ptr_t node = GetConstructionLinesValidator(a);
  for (int i = 0; node && i < steps; ++i)
    if (!Step::GetTypedOutputAt(node, 0)) break;  // the walk ends where it got to
  return node;
}

template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetMergedConstructionLines(int a) const {
  return FirstOutputChain(a, kMergedLinesSteps);
}

// Three steps on from the lines: merge, merged lines, adiabatic stage.
template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetAutoAdiabaticValidator(int a) const {
  return FirstOutputChain(a, kAutoAdiabaticSteps);
}

template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetPSLGValidator(int a) const {
  return FirstOutputChain(a, kPslgSteps);
}

template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetConstructionChainNode(int a) const {
  return FirstOutputChain(a, kChainNodeSteps);
}

// The residual is off the path of first outputs. From the PSLG lines the walk goes back through
// input 0 to the PSLG stage and forward to its output 1.
template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetPSLGResidual(int a) const {
  validator_ptr_t node = GetConstructionChainNode(a);
  Step::GetTypedInputOutput(node, 0, 1);
  return node;
}

// The branches are the outputs of the PSLG lines, one fill stage each. A negative b gives the PSLG
// lines node itself.
template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetConstructionBranch(int a, int b) const {
  validator_ptr_t node = GetConstructionChainNode(a);
  if (b >= 0) Step::GetTypedOutputAt(node, static_cast<std::size_t>(b));
  return node;
}

template <typename T>
int ValidatorGraph<T>::CountConstructionBranches(int a) const {
  const validator_ptr_t node = GetConstructionChainNode(a);
  return node ? static_cast<int>(node->GetOutValidators().size()) : 0;
}

// The first output of the fill stage, which is the areas graph of the branch.
template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetBranchHead(int a, int b) const {
  validator_ptr_t node = GetConstructionBranch(a, b);
  Step::GetTypedOutputAt(node, 0);
  return node;
}

template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetBranchUsedMaterials(int a, int b) const {
  validator_ptr_t node = GetBranchHead(a, b);
  Step::GetTypedOutput(node, "used_materials");
  return node;
}

// Output c of the areas is the boundary extraction of case c. A negative c gives the areas node
// itself.
template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetBranchOutput(int a, int b, int c) const {
  validator_ptr_t node = GetBranchHead(a, b);
  if (c >= 0) Step::GetTypedOutputAt(node, static_cast<std::size_t>(c));
  return node;
}

template <typename T>
int ValidatorGraph<T>::CountBranchOutputs(int a, int b) const {
  // The used-materials output is no boundary case.
  const validator_ptr_t node = GetBranchHead(a, b);
  // After Build the areas have two outputs, the extraction and the used materials, so the count is
  // 2 - 1 = 1.
  return node ? static_cast<int>(node->GetOutValidators().size()) - 1 : 0;
}

// The first output of the extraction, which is the boundary graph with the conditions the user
// assigned.
template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetBranchOutputHead(int a, int b, int c) const {
  validator_ptr_t node = GetBranchOutput(a, b, c);
  Step::GetTypedOutputAt(node, 0);
  return node;
}

// Goes from the boundary graph to the increased-resistance stage by name, then to its first
// output: the graph that is linked to the simulation.
template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetCaseGraphValidator(int a, int b, int c) const {
  validator_ptr_t node = GetBranchOutputHead(a, b, c);
  Step::GetTypedOutput(node, "increased_resistance_validator");
  Step::GetTypedOutputAt(node, 0);
  return node;
}

template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetIncreasedResistanceValidator(int a, int b,
                                                                                               int c) const {
  validator_ptr_t node = GetBranchOutputHead(a, b, c);
  // Returns null if the step fails, so that the boundary node is not handed out in place of the
  // stage.
  if (!Step::GetTypedOutput(node, "increased_resistance_validator")) return {};
  return node;
}

// Asks without a box, for the section as a whole; the finder in LinkConditionsFlow passes the box
// of a face instead. If the stage is missing, the result is a default direction.
template <typename T>
ci::geometry::HeatFlowDirection ValidatorGraph<T>::FindHeatFlowDirection(int a, int b, int c) const {
  auto stage = boost::dynamic_pointer_cast<ci::geometry::BoundaryIncreasedResistanceValidator>(
      GetIncreasedResistanceValidator(a, b, c));
  return stage ? stage->FindHeatFlowDirection() : ci::geometry::HeatFlowDirection();
}

template <typename T>
ci::geometry::SectionFlows ValidatorGraph<T>::FindSectionFlows(int a, int b, int c) const {
  auto stage = boost::dynamic_pointer_cast<ci::geometry::BoundaryIncreasedResistanceValidator>(
      GetIncreasedResistanceValidator(a, b, c));
  return stage ? stage->FindSectionFlows() : ci::geometry::SectionFlows();
}

template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetDictionaryValidator(int a, int b, int c) const {
  // The order of the tests matters: an inner list is indexed only after the index of the outer one
  // has passed.
  if (!in_range(a, dictionaryValidators) || !in_range(b, dictionaryValidators[a]) ||
      !in_range(c, dictionaryValidators[a][b]))
    return {};
  return dictionaryValidators[a][b][c];
}

// Returns null if the step fails, where FirstOutputChain would give the construction lines.
// AddElementsGroup depends on that, as it links the new group to whatever comes back.
template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::MergeStage(int a) const {
  validator_ptr_t node = GetConstructionLinesValidator(a);
  if (!node || !Step::GetTypedOutputAt(node, 0)) return {};
  return node;
}

// Finds the groups by name among the inputs of the merge stage, in the order of the links, so n
// counts groups and not inputs. After Build the inputs are lines, group and global parameters, and
// group 0 is the second of them.
template <typename T>
std::vector<typename ValidatorGraph<T>::validator_ptr_t> ValidatorGraph<T>::ElementsGroupInputs(int a) const {
  std::vector<validator_ptr_t> groups;
  const validator_ptr_t merge = MergeStage(a);
  if (!merge) return groups;
  for (const auto& input : merge->GetInValidators()) {
    validator_ptr_t v = input.lock();
    if (v && v->GetName() == "elements_group") groups.push_back(v);
  }
  return groups;
}

template <typename T>
int ValidatorGraph<T>::CountElementsGroups(int a) const {
  return static_cast<int>(ElementsGroupInputs(a).size());
}

template <typename T>
typename ValidatorGraph<T>::validator_ptr_t ValidatorGraph<T>::GetElementsGroup(int a, int n) const {
  const std::vector<validator_ptr_t> groups = ElementsGroupInputs(a);
  return in_range(n, groups) ? groups[n] : validator_ptr_t();
}

// ---- elements groups -------------------------------------------------------------

template <typename T>
bool ValidatorGraph<T>::AddElementsGroup(int a) {
  const validator_ptr_t merge = MergeStage(a);
  if (!merge) return false;
  // The "element" entry is added by the next load's repair, as files expect.
  auto group = graph_stage<elements_graph_t>("elements_group", startSize, false);
  // The merge stage refers to its inputs weakly, so this entry is what keeps the group alive after
  // the return.
  elementsGroupsValidators.insert(group);
  return connect_validators(group, merge);
}

// Does nothing if construction a has no group n. Later groups of that construction move down by
// one, since the index counts the links that remain.
template <typename T>
void ValidatorGraph<T>::RemoveElementsGroup(int a, int n) {
  const validator_ptr_t group = GetElementsGroup(a, n);
  if (!group) return;
  // The local pointer still holds the group, so it can be disconnected after it has left the set.
  elementsGroupsValidators.erase(group);
  ci::disconnect_validators(group, MergeStage(a));
}

// ---- repair after loading --------------------------------------------------------

template <typename T>
void ValidatorGraph<T>::EnsureCaseSettings(const validator_ptr_t& dictionary, const char* name,
                                           const std::vector<ParameterMap>& descriptors) {
  auto d = as_dictionary(dictionary);
  boost::shared_ptr<PMV> entry = dictionary_entry(*d, "algorithm_parameters", name);
  if (!entry) {
    entry = boost::make_shared<PMV>(name, descriptors);
    d->Add(entry, "algorithm_parameters", name);
    // Only a newly made entry is linked; an entry found in the dictionary keeps the links it has.
    if (simulation) connect_validators(entry, simulation);
  }
  entry->SetDescriptors(descriptors);
}

// Renews the descriptors of one boundary case and adds settings that an older file does not have.
// Version is the version of the loaded data and decides whether its conditions are converted.
template <typename T>
void ValidatorGraph<T>::UpdateCaseDescriptors(const validator_ptr_t& dictionary, unsigned version) {
  auto d = as_dictionary(dictionary);
  if (!d) return;  // files written by the builder always have one
  if (auto e = dictionary_entry(*d, "algorithm_parameters", "pslg_boundary"))
    e->SetDescriptors(ci::geometry::make_pslg_boundary_descriptors());
  if (auto e = dictionary_entry(*d, "algorithm_parameters", "boundary_increased_resistance"))
    e->SetDescriptors(ci::geometry::make_increased_resistance_descriptors());
  // The group holds weak pointers to the conditions; entries that are gone or of another type are
  // skipped.
  for (const auto& [key, weak] : d->GetGroup("boundaries")) {
    auto condition = boost::dynamic_pointer_cast<PMV>(weak.lock());
    if (!condition) continue;
    condition->SetDescriptors(boundary_condition_descriptors());
    // Version 1 is converted, version 2 is left alone. The map is a copy, so the converted values
    // have to be set back.
    if (version < 2) {
      ParameterMap map = condition->GetParameterMap();
      convert_legacy_boundary_condition(map);
      condition->SetParameterMap(map, false);
    }
  }
  EnsureCaseSettings(dictionary, "boundary_coupling", boundary_coupling_descriptors());
  EnsureCaseSettings(dictionary, "boundary_grouping", boundary_grouping_descriptors());
  EnsureCaseSettings(dictionary, "boundary_timing", boundary_timing_descriptors());
  if (auto s = boost::dynamic_pointer_cast<SimulationSettingsValidator>(
          d->Get("algorithm_parameters", "simulation").lock()))
    s->TrimDescriptors();
  if (auto r = boost::dynamic_pointer_cast<RenderingSettingsValidator>(d->Get("settings", "rendering").lock()))
    r->RefreshDescriptors();
}

// Repairs the whole graph after loading: descriptors, missing "element" entries, the simulation,
// the hooks and the links to the used materials.
template <typename T>
void ValidatorGraph<T>::UpdateDescriptors(unsigned version) {
  for (const auto& v : globalParametersValidators)
    if (auto g = boost::dynamic_pointer_cast<PMV>(v)) g->SetDescriptors(global_parameters_descriptors());

  for (int a = 0; a < CountConstructions(); ++a) {
    for (int b = 0; b < CountConstructionBranches(a); ++b)
      for (int c = 0; c < CountBranchOutputs(a, b); ++c) UpdateCaseDescriptors(GetDictionaryValidator(a, b, c), version);
    for (int n = 0; n < CountElementsGroups(a); ++n) {
      auto holder = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(GetElementsGroup(a, n));
      const auto graph = holder ? holder->GetGraph() : boost::shared_ptr<ci::geometry::Graph2DBase>();
      if (!graph) continue;
      const ParameterMap* element = nullptr;
      // Written only if the entry is missing, so an "element" entry that came with the graph is
      // not overwritten.
      if (!graph->parameterMap || !get_parameter_ptr("element", *graph->parameterMap, element))
        set_element_entry(*graph, kElementDescriptorName);
    }
  }

  // The simulation has to exist before LinkConditionsFlow, which otherwise leaves out the run
  // preparation.
  if (!simulation) simulation = boost::make_shared<SimulatorValidator>("simulation");
  simulation->SetInputData(tasks, context);
  LinkConditionsFlow();

  // Global parameters and constructions are paired by index: construction i takes the global
  // parameters i.
  for (int i = 0; i < CountConstructions(); ++i) {
    for (int j = 0; j < CountConstructionBranches(i); ++j) {
      auto used = boost::dynamic_pointer_cast<UsedMaterialsAlgorithmValidator>(GetBranchUsedMaterials(i, j));
      if (!used) continue;
      used->SetImageLibrary(imageLibrary);
      // The link is made only where it is missing, so a second call does not add it twice. The
      // slot names are those of link 19 in Build.
      const validator_ptr_t global = GetGlobalParametersValidator(i);
      if (global && !ci::are_validators_connected(global, used))
        connect_validators(global, used, "global_parameters", "used_materials");
    }
  }
}

// The member definitions stand in this source file, so other sources can link against them only
// for a type instantiated here.
template class ValidatorGraph<double>;

}  // namespace ci::heat_conduction_2d
