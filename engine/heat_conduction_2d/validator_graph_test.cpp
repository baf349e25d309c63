// Guards the project's validator graph: the stages, link positions, bind
// names and dictionary entries a build makes (the navigation relies on
// every position), the navigation itself, elements groups, resets, a whole
// validation through the geometry chain, and a Stop pressed while the
// region fill runs.
#include "engine/heat_conduction_2d/validator_graph.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <future>
#include <sstream>
#include <thread>

#include "engine/core/validator/dictionary_validator.h"
#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/algorithms/chain_stages.h"
#include "engine/heat_conduction_2d/rendering_settings_validator.h"
#include "engine/heat_conduction_2d/simulation_outcome.h"
#include "engine/heat_conduction_2d/simulation_settings_validator.h"
#include "engine/heat_conduction_2d/used_tables_validators.h"
#include "engine/heat_conduction_2d/testing/validator_graph_support.h"

namespace {

using namespace ci::heat_conduction_2d::testing;
using ci::AlgorithmValidatorPtr;
using ci::ParameterMap;
using ci::heat_conduction_2d::lines_graph_t;
using P = ci::math::vec2<double>;

// Every stage's inputs and outputs, by name, in list order.
const StageLinks kBuiltLinks = {
    {"global_parameters", {}, {"merge", "auto_adiabatic", "used_materials", "increased_resistance", "simulation"}},
    {"construction_lines", {}, {"merge"}},
    {"elements_group", {}, {"merge"}},
    {"merge", {"construction_lines", "elements_group", "global_parameters"}, {"merged_construction_lines"}},
    {"merged_construction_lines", {"merge"}, {"auto_adiabatic"}},
    {"auto_adiabatic", {"merged_construction_lines", "global_parameters"},
     {"auto_adiabatic_construction_lines", "results"}},
    {"auto_adiabatic_construction_lines", {"auto_adiabatic"}, {"pslg"}},
    {"results", {"auto_adiabatic"}, {"pslg_fill"}},
    {"pslg", {"auto_adiabatic_construction_lines"}, {"pslg_construction_lines", "pslg_residual"}},
    {"pslg_construction_lines", {"pslg"}, {"pslg_fill"}},
    {"pslg_residual", {"pslg"}, {}},
    {"pslg_fill", {"pslg_construction_lines", "results"}, {"areas"}},
    {"areas", {"pslg_fill"}, {"pslg_boundary", "used_materials"}},
    {"used_materials", {"areas", "global_parameters"}, {}},
    {"dictionary", {},
     {"pslg_boundary_parameters", "increased_resistance_parameters", "boundary_coupling", "boundary_grouping",
      "boundary_timing", "simulation_parameters", "rendering_settings"}},
    {"pslg_boundary_parameters", {"dictionary"}, {"pslg_boundary"}},
    {"pslg_boundary", {"pslg_boundary_parameters", "areas"}, {"boundary", "increased_resistance"}},
    {"boundary", {"pslg_boundary"}, {"increased_resistance"}},
    {"increased_resistance_parameters", {"dictionary"}, {"increased_resistance"}},
    {"increased_resistance",
     {"increased_resistance_parameters", "global_parameters", "boundary", "pslg_boundary"},
     {"increased_resistance_boundary"}},
    {"increased_resistance_boundary", {"increased_resistance"}, {"simulation"}},
    {"boundary_coupling", {"dictionary"}, {"simulation"}},
    {"boundary_grouping", {"dictionary"}, {"simulation"}},
    {"boundary_timing", {"dictionary"}, {"simulation"}},
    {"simulation",
     {"boundary_coupling", "boundary_grouping", "boundary_timing", "increased_resistance_boundary",
      "global_parameters"},
     {}},
    {"simulation_parameters", {"dictionary"}, {}},
    {"rendering_settings", {"dictionary"}, {}},
};

// The named links: (upstream, downstream, input name, output name).
const NamedLinks kNamedLinks = {
    {"global_parameters", "merge", "parameters", "merge"},
    {"merged_construction_lines", "auto_adiabatic", "graph", "auto_adiabatic"},
    {"global_parameters", "auto_adiabatic", "parameters", "auto_adiabatic"},
    {"auto_adiabatic", "results", "auto_adiabatic", "results"},
    {"pslg", "pslg_construction_lines", "pslg_validator", "pslg_graph"},
    {"pslg", "pslg_residual", "pslg_validator", "pslg_residual"},
    {"results", "pslg_fill", "additional_fill_parameters", "pslg_fill"},
    {"pslg_boundary_parameters", "pslg_boundary", "parameters", "pslg_boundary"},
    {"areas", "used_materials", "areas", "used_materials"},
    {"global_parameters", "used_materials", "global_parameters", "used_materials"},
    {"increased_resistance_parameters", "increased_resistance", "parameters", "increased_resistance"},
    {"global_parameters", "increased_resistance", "global_parameters", "increased_resistance"},
    {"boundary", "increased_resistance", "boundary", "increased_resistance_validator"},
    {"pslg_boundary", "increased_resistance", "pslg_boundary", "increased_resistance"},
};

// Checks a graph before its first Reset(true): it has no construction stages, yet the simulation
// validator already exists with its one task and no inputs. Queries for construction 0 answer null
// or 0 here instead of failing, so callers may ask before a build.
TEST(ValidatorGraph, ConstructedGraphHasOnlyTheSimulationValidator) {
  Graph g = make_graph();
  EXPECT_TRUE(g->GetConstructionLinesValidators().empty());
  ASSERT_TRUE(g->GetSimulatorValidator());
  EXPECT_EQ(g->GetSimulatorValidator()->GetName(), "simulation");
  EXPECT_EQ(g->GetSimulatorValidator()->GetInputCount(), 0);
  EXPECT_EQ(g->GetSimulatorValidator()->GetTasks().size(), 1u);
  EXPECT_FALSE(g->GetConstructionChainNode(0));
  EXPECT_EQ(g->CountConstructionBranches(0), 0);
}

// The build as one table: every stage, the order of its inputs and
// outputs, every bind name, and the seven dictionary entries.
TEST(ValidatorGraph, BuildMakesTheTableNetwork) {
  // The validator present before the build is kept for comparison, because Reset(true) must put a
  // new simulation validator in its place, not link the stages to the old one.
  Graph g = make_graph();
  const auto oldSimulation = g->GetSimulatorValidator();
  g->Reset(true);
  EXPECT_NE(g->GetSimulatorValidator(), oldSimulation);
  const Stages stages = collect_stages(*g);
  // The size is asserted before the tables are compared, as the lookups by name further down need
  // the stages to be there. kBuiltLinks has 27 rows, one for each stage including "simulation", so
  // a new stage in the build needs a new row there and a new count here.
  ASSERT_EQ(stages.size(), 27u) << "26 stages and the simulation validator";
  expect_links(stages, kBuiltLinks);
  expect_named_links(stages, kNamedLinks);

  const auto dictionary = boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(stages.at("dictionary"));
  ASSERT_TRUE(dictionary);
  // Group, entry name and stage name. The entry name is not always the stage's own:
  // "boundary_increased_resistance" leads to "increased_resistance_parameters", and "simulation"
  // to "simulation_parameters", not to the simulation validator.
  const std::vector<std::tuple<const char*, const char*, const char*>> entries = {
      {"algorithm_parameters", "pslg_boundary", "pslg_boundary_parameters"},
      {"algorithm_parameters", "boundary_increased_resistance", "increased_resistance_parameters"},
      {"algorithm_parameters", "boundary_coupling", "boundary_coupling"},
      {"algorithm_parameters", "boundary_grouping", "boundary_grouping"},
      {"algorithm_parameters", "boundary_timing", "boundary_timing"},
      {"algorithm_parameters", "simulation", "simulation_parameters"},
      {"settings", "rendering", "rendering_settings"}};
  // Entries are summed over the groups, six under "algorithm_parameters" and one under "settings".
  // The loop after this looks up only the names it knows, so this total is what catches an entry
  // too many.
  std::size_t count = 0;
  for (const auto& [group, name] : dictionary->GetDictionary()) count += name.size();
  EXPECT_EQ(count, entries.size());
  // The dictionary hands out weak pointers. Locking one and comparing it with the collected stage
  // proves that the entry is the very object linked in the network, not a second validator of the
  // same name.
  for (const auto& [group, name, stage] : entries)
    EXPECT_EQ(dictionary->Get(group, name).lock(), stages.at(stage)) << group << "/" << name;

  // Names and links do not show a stage's concrete class, so the casts from here on check it: a
  // plain validator in this place would give a null pointer and stop the test.
  auto settings = boost::dynamic_pointer_cast<ci::heat_conduction_2d::SimulationSettingsValidator>(
      stages.at("simulation_parameters"));
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->GetDescriptors().size(), 1u) << "trimmed";
  auto rendering = boost::dynamic_pointer_cast<ci::heat_conduction_2d::RenderingSettingsValidator>(
      stages.at("rendering_settings"));
  ASSERT_TRUE(rendering);
  EXPECT_TRUE(rendering->InstallsIsothermDefaults()) << "refreshed";
  auto used = boost::dynamic_pointer_cast<ci::heat_conduction_2d::UsedMaterialsAlgorithmValidator>(
      stages.at("used_materials"));
  ASSERT_TRUE(used);
  // Compares the pointers: the stage has to share the image library the test graph was made with,
  // not hold one of its own.
  EXPECT_EQ(used->GetImageLibrary(), g.images);
  EXPECT_TRUE(boost::dynamic_pointer_cast<ci::geometry::graph2d_auto_adiabatic_validator_t>(stages.at("auto_adiabatic")));
  EXPECT_TRUE(boost::dynamic_pointer_cast<ci::geometry::pslg_fill_validator_t>(stages.at("pslg_fill")));

  // Two stages over one lines graph: what one adds the other sees.
  auto merged = lines_of(stages.at("merged_construction_lines"));
  // Asserted first because two null graphs would compare equal and let the sharing check below
  // pass for nothing.
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged, lines_of(stages.at("auto_adiabatic_construction_lines")));
  EXPECT_FALSE(lines_of(stages.at("pslg_construction_lines"))->initialised) << "the pslg stage fills it";

  // The built group already carries an element, unlike the groups AddElementsGroup makes. The at()
  // throws when the entry is missing and the any_cast throws when it is not a ParameterMap, so
  // either case fails the test.
  const ParameterMap& element = boost::any_cast<const ParameterMap&>(
      graph_of(stages.at("elements_group"))->parameterMap->at("element"));
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", element), "__10077-2_insulation_panel__");

  // At least one stage must be marked changed after a build. Without this check the loop after
  // ClearChangedFlags would also pass if that call did nothing.
  bool anyChanged = false;
  for (const auto& [name, v] : stages) anyChanged = anyChanged || v->IsChanged();
  EXPECT_TRUE(anyChanged);
  g->ClearChangedFlags();
  for (const auto& [name, v] : stages) EXPECT_FALSE(v->IsChanged()) << name;
}

// Each getter walks the links by list position, so a stage linked in another order makes it return
// a neighbour. The expected stages are therefore compared by identity, on a graph fresh from the
// build.
TEST(ValidatorGraph, NavigationReachesTheNamedStages) {
  Graph g = make_graph();
  g->Reset(true);
  const Stages stages = collect_stages(*g);
  // The getters run while the table is being filled, so `found` holds their answers before the
  // first comparison is made.
  struct Case {
    const char* what;
    AlgorithmValidatorPtr found;
    const char* stage;  // null: nothing there
  };
  const Case cases[] = {
      {"global parameters", g->GetGlobalParametersValidator(0), "global_parameters"},
      {"construction lines", g->GetConstructionLinesValidator(0), "construction_lines"},
      {"merged lines", g->GetMergedConstructionLines(0), "merged_construction_lines"},
      {"pslg", g->GetPSLGValidator(0), "pslg"},
      {"chain node", g->GetConstructionChainNode(0), "pslg_construction_lines"},
      {"residual", g->GetPSLGResidual(0), "pslg_residual"},
      {"branch", g->GetConstructionBranch(0, 0), "pslg_fill"},
      {"branch head", g->GetBranchHead(0, 0), "areas"},
      {"used materials", g->GetBranchUsedMaterials(0, 0), "used_materials"},
      {"branch output", g->GetBranchOutput(0, 0, 0), "pslg_boundary"},
      {"output head", g->GetBranchOutputHead(0, 0, 0), "boundary"},
      {"case graph", g->GetCaseGraphValidator(0, 0, 0), "increased_resistance_boundary"},
      {"dictionary", g->GetDictionaryValidator(0, 0, 0), "dictionary"},
      {"elements group", g->GetElementsGroup(0, 0), "elements_group"},
      {"no second construction", g->GetConstructionLinesValidator(1), nullptr},
      {"no second global set", g->GetGlobalParametersValidator(-1), nullptr},
      {"no second case", g->GetDictionaryValidator(0, 0, 1), nullptr},
      {"no second group", g->GetElementsGroup(0, 1), nullptr},
      // A step past the lists stops the walk where it got to.
      {"branch past the list", g->GetConstructionBranch(0, 1), "pslg_construction_lines"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.found, c.stage ? stages.at(c.stage) : nullptr) << c.what;
  // A branch index past the list gives a stage that is not null, as the last row above shows, so a
  // null test cannot tell whether a branch exists. The counts can: 1 for construction 0 and 0 for
  // construction 1, which does not exist.
  EXPECT_EQ(g->CountConstructionBranches(0), 1);
  EXPECT_EQ(g->CountBranchOutputs(0, 0), 1);
  EXPECT_EQ(g->CountElementsGroups(0), 1);
  EXPECT_EQ(g->CountConstructionBranches(1), 0);
  EXPECT_EQ(g->CountElementsGroups(1), 0);
}

// A group's index counts only the elements groups among the merge stage's inputs, not the input
// positions. After two additions the inputs are construction_lines, group 0, global_parameters,
// group 1, group 2, so group 1 sits at input position 3.
TEST(ValidatorGraph, ElementsGroupsAreAddedAndRemovedInInputOrder) {
  Graph g = make_graph();
  g->Reset(true);
  EXPECT_FALSE(g->AddElementsGroup(1)) << "no such construction";
  ASSERT_TRUE(g->AddElementsGroup(0));
  ASSERT_TRUE(g->AddElementsGroup(0));
  EXPECT_EQ(g->CountElementsGroups(0), 3);
  // Both pointers are taken before the removal, so that the later checks can tell which group left
  // and which one moved up an index.
  const AlgorithmValidatorPtr second = g->GetElementsGroup(0, 1), third = g->GetElementsGroup(0, 2);
  // The merge stage is the first output of the construction lines and takes the groups as inputs,
  // so the order of the groups is read from its input list.
  const AlgorithmValidatorPtr merge = g->GetConstructionLinesValidator(0)->GetOutValidators().at(0);
  EXPECT_EQ(merge->GetInValidators().back().lock(), third) << "the last one added";
  EXPECT_FALSE(g->GetElementsGroup(0, 3));
  EXPECT_EQ(graph_of(third)->parameterMap->count("element"), 0u) << "added by the next load";
  EXPECT_EQ(g->GetElementsGroupsValidators().size(), 3u);

  // Removing the middle group shows that the later one closes the gap: the third group, until now
  // at index 2, answers to index 1 afterwards.
  g->RemoveElementsGroup(0, 1);
  EXPECT_EQ(g->CountElementsGroups(0), 2);
  EXPECT_EQ(g->GetElementsGroup(0, 1), third);
  // The test still holds `second`, so its absence here comes from the removal itself and not from
  // the object having expired.
  EXPECT_EQ(g->GetElementsGroupsValidators().count(second), 0u);
  EXPECT_EQ(input_names(merge), (std::vector<std::string>{"construction_lines", "elements_group",
                                                           "global_parameters", "elements_group"}));
  // The link has to be cut on both sides: the merge stage no longer lists the group as an input,
  // and the group no longer lists an output.
  EXPECT_TRUE(second->GetOutValidators().empty());
  g->RemoveElementsGroup(0, 5);  // none: nothing changes
  EXPECT_EQ(g->CountElementsGroups(0), 2);
}

// The extra group added between the two builds brings the count to 2, so a count of 1 after the
// second Reset(true) shows that the old stages were dropped and not added to.
TEST(ValidatorGraph, ResetReplacesEverything) {
  Graph g = make_graph();
  g->Reset(true);
  g->AddElementsGroup(0);
  const auto before = g->GetSimulatorValidator();
  g->Reset(true);
  EXPECT_EQ(g->GetConstructionLinesValidators().size(), 1u);
  EXPECT_EQ(g->GetGlobalParametersValidators().size(), 1u);
  EXPECT_EQ(g->GetElementsGroupsValidators().size(), 1u);
  ASSERT_EQ(g->GetDictionaryValidators().size(), 1u);
  EXPECT_NE(g->GetSimulatorValidator(), before);
  // The new simulation validator must take over the same tasks and context as the one it replaces;
  // otherwise a validation after a reset would not reach them.
  EXPECT_EQ(g->GetSimulatorValidator()->GetTasks(), g.tasks);
  EXPECT_EQ(g->GetSimulatorValidator()->GetContext(), g.context);
  // Reset(false) clears without building, which leaves the state of a newly constructed graph: no
  // stages and a simulation validator without inputs.
  g->Reset(false);
  EXPECT_TRUE(g->GetConstructionLinesValidators().empty());
  EXPECT_TRUE(g->GetDictionaryValidators().empty());
  EXPECT_EQ(g->GetSimulatorValidator()->GetInputCount(), 0);
}

// A drawing validated end to end: the chain runs, the adiabatic strips
// become areas, the task runs once and sees the global parameters.
TEST(ValidatorGraph, SimulationValidatesTheWholeChain) {
  Graph g = make_graph();
  g->Reset(true);
  draw_grid(*g, 2, 1.0);
  set_autogeneration(*g, true);
  auto sim = g->GetSimulatorValidator();
  ASSERT_TRUE(sim->Validate());
  EXPECT_EQ(g.task->runs, 1);
  EXPECT_TRUE(ci::parameter_value<bool>(
      "adiabatic_areas_autogeneration",
      boost::any_cast<const ParameterMap&>(g.task->seenInput.at("global_parameters"))));
  // The areas are read only after Validate, since it is the fill stage, run by that call, that
  // puts them into the branch head's graph.
  const auto areas = boost::dynamic_pointer_cast<ci::heat_conduction_2d::areas_graph_t>(
      graph_of(g->GetBranchHead(0, 0)));
  ASSERT_TRUE(areas);
  int adiabatic = 0;
  // Each comparison adds 1 or 0, so areas of other types do not affect the count.
  for (const auto* c : areas->cycles) adiabatic += c->type == ci::heat_conduction_2d::kMaterialAdiabatic;
  EXPECT_EQ(adiabatic, 2);
  EXPECT_FALSE(graph_of(g->GetCaseGraphValidator(0, 0, 0)) == nullptr);
  // A second validation with no edit in between still answers true, but from the valid state of
  // the stages: the run count stays at 1.
  ASSERT_TRUE(sim->Validate());
  EXPECT_EQ(g.task->runs, 1) << "nothing changed";
}

// Stop pressed on another thread while the region fill finds the areas of
// a redrawn grid again: the fill gives up, no task runs, and the next
// validation runs the whole way again.
TEST(ValidatorGraph, StopDuringTheFillIsNotLost) {
  Graph g = make_graph();
  g->Reset(true);
  const int n = 12;
  const double cell = 0.5;
  draw_grid(*g, n, cell);
  auto sim = g->GetSimulatorValidator();
  // This first full validation builds the planar graph and the areas graph that the test fills by
  // hand below, and sets the run count to 1 for the later checks.
  ASSERT_TRUE(sim->Validate());
  ASSERT_EQ(g.task->runs, 1);

  // Every cell filled as the user fills it: an area remembering its point.
  auto planar = lines_of(g->GetConstructionChainNode(0));
  auto areas = boost::dynamic_pointer_cast<ci::heat_conduction_2d::areas_graph_t>(graph_of(g->GetBranchHead(0, 0)));
  ASSERT_TRUE(planar && areas);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // With 12 cells of side 0.5 the grid spans 0 to 6: cell (0, 0) has its centre at (0.25,
      // 0.25) and cell (11, 11) at (5.75, 5.75), 144 cells in all.
      const P centre((i + 0.5) * cell, (j + 0.5) * cell);
      auto* area = ci::geometry::fill_region_at_point(*planar, *areas, centre,
                                                      ci::heat_conduction_2d::Material(), nullptr);
      ASSERT_TRUE(area);
      area->containedPoints.push_back(centre);
    }
  // A diagonal through the grid splits cells: their areas must be found again.
  ci::geometry::add_line(*lines_of(g->GetConstructionLinesValidator(0)), P(0, 0), P(n * cell, n * cell));
  // The line was added straight to the graph, behind the stage's back. Without this call the
  // stages would still count as valid and the next Validate would return without reaching the
  // fill.
  g->GetConstructionLinesValidator(0)->Invalidate();

  auto fill = boost::dynamic_pointer_cast<ci::geometry::pslg_fill_validator_t>(g->GetConstructionBranch(0, 0));
  ASSERT_TRUE(fill);
  // Two signals fix the order between the threads: the fill reports that it has begun, the other
  // thread cancels, and only then does the fill go on. The stop thus lands in the middle of the
  // fill, whatever the scheduling.
  std::promise<void> inFill, stopped;
  std::future<void> inFillSeen = inFill.get_future(), stopSeen = stopped.get_future();
  bool first = true;
  // Only the first call signals and waits, as setting a promise twice throws. The callback stays
  // installed for the last validation too, where it returns at once because `first` is already
  // false.
  fill->areaCallback = [&](ci::heat_conduction_2d::areas_graph_t::Cycle*) {
    if (!first) return;
    first = false;
    inFill.set_value();
    // The wait is bounded, so a cancel that does not come makes the test fail instead of hang.
    stopSeen.wait_for(std::chrono::seconds(20));
  };
  // Started before Validate, which occupies the calling thread until the run ends. `stopped` is
  // set even when the fill was not seen in time, so a late callback is not left waiting.
  std::thread gui([&] {
    if (inFillSeen.wait_for(std::chrono::seconds(20)) == std::future_status::ready) sim->Cancel();
    stopped.set_value();
  });
  const bool result = sim->Validate();
  // Joined before the checks and before the next validation: no late Cancel can hit that one, and
  // a std::thread destroyed while joinable would end the program.
  gui.join();
  EXPECT_FALSE(first) << "the fill found areas to redo";
  EXPECT_FALSE(result);
  EXPECT_EQ(g.task->runs, 1);
  // The interrupted fill must stay invalid. If it were marked valid, the next validation would
  // skip it and simulate on half-updated areas.
  EXPECT_FALSE(fill->IsValid());

  // Nothing is edited or invalidated before this call, so it runs the task again only if the stop
  // left the chain invalid, and it succeeds only if the earlier cancel does not carry over.
  EXPECT_TRUE(sim->Validate());
  EXPECT_EQ(g.task->runs, 2);
  EXPECT_TRUE(fill->IsValid());
}

}  // namespace
