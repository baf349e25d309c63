// Guards the validator graph in project files: a round trip keeps the whole
// network (names, link order, bind names, maps, start size, dictionary
// keys, the shared lines graph); loading repairs what older files lack
// (case settings, the elements group's "element", the used-materials link,
// flat boundary conditions of version 1) and installs the current
// descriptor lists; a newer version is refused before anything changes; a
// truncated file loads what it holds and keeps the error for the loader.
#include "engine/core/archive/portable_archives.h"
#include "engine/heat_conduction_2d/validator_graph.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include <sstream>
#include <string>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/boundary/pslg_boundary_settings.h"
#include "engine/heat_conduction_2d/app_value_types.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "engine/heat_conduction_2d/boundary_settings_descriptors.h"
#include "engine/heat_conduction_2d/global_parameters.h"
#include "engine/heat_conduction_2d/testing/validator_graph_support.h"

namespace {

using namespace ci::heat_conduction_2d::testing;
using ci::AlgorithmValidatorPtr;
using ci::DictionaryAlgorithmValidator;
using ci::ParameterMap;
using PMV = ci::ParameterMapAlgorithmValidator;
using P = ci::math::vec2<double>;
using Text = std::pair<ci::archive::text_oarchive, ci::archive::text_iarchive>;
using Binary = std::pair<ci::archive::binary_oarchive, ci::archive::binary_iarchive>;

template <class O>
std::string save(const Graph& g) {
  std::ostringstream os(std::ios::out | std::ios::binary);
  {
    O ar(os);
    const ci::heat_conduction_2d::ValidatorGraph<double>& graph = *g;
    ar << graph;
  }
  return os.str();
}

// Loads into the graph in place, as the project document does.
template <class I>
void load(const std::string& data, Graph& g) {
  std::istringstream is(data, std::ios::in | std::ios::binary);
  I ar(is);
  ar >> *g;
}

// The class version of the graph object follows the archive header:
// "22 serialization::archive <library version> <tracking> <version> ...".
std::string with_graph_version(std::string data, char version) {
  std::istringstream is(data);
  std::string length, signature, library, tracking, stored;
  is >> length >> signature >> library >> tracking >> stored;
  EXPECT_EQ(stored, "2");
  data[static_cast<std::size_t>(is.tellg()) - 1] = version;
  return data;
}

boost::shared_ptr<DictionaryAlgorithmValidator> dictionary_of(const Graph& g) {
  return boost::dynamic_pointer_cast<DictionaryAlgorithmValidator>(g->GetDictionaryValidator(0, 0, 0));
}

boost::shared_ptr<PMV> entry(const Graph& g, const char* group, const char* name) {
  return boost::dynamic_pointer_cast<PMV>(dictionary_of(g)->Get(group, name).lock());
}

// A whole network as text: names, inputs, outputs and bind maps of every
// stage in name order.
std::string network(const Stages& stages) {
  std::ostringstream os;
  for (const auto& [name, v] : stages) {
    os << name << " <-";
    for (const auto& n : input_names(v)) os << ' ' << n;
    os << " ->";
    for (const auto& n : output_names(v)) os << ' ' << n;
    for (const auto& [bind, i] : v->GetInBindMap()) os << " in:" << bind << '=' << i;
    for (const auto& [bind, i] : v->GetOutBindMap()) os << " out:" << bind << '=' << i;
    os << '\n';
  }
  return os.str();
}

std::string network(const Graph& g) { return network(collect_stages(*g)); }

// The case dictionary's "group/name" keys with the names of their stages.
std::vector<std::string> dictionary_keys(const Graph& g) {
  std::vector<std::string> keys;
  for (const auto& [group, entries] : dictionary_of(g)->GetDictionary())
    for (const auto& [name, v] : entries) keys.push_back(group + "/" + name + "=" + v.lock()->GetName());
  return keys;
}

Graph edited_project() {
  Graph g = make_graph(P(3, 5));
  g->Reset(true);
  draw_grid(*g, 2, 0.5);
  set_autogeneration(*g, true);
  auto boundary = boost::make_shared<PMV>("inside", ci::heat_conduction_2d::boundary_condition_descriptors());
  dictionary_of(g)->Add(boundary, "boundaries", "inside");
  return g;
}

template <class Pair>
class ValidatorGraphArchive : public ::testing::Test {};
using Kinds = ::testing::Types<Text, Binary>;
TYPED_TEST_SUITE(ValidatorGraphArchive, Kinds);

TYPED_TEST(ValidatorGraphArchive, RoundTripKeepsTheNetwork) {
  using O = typename TypeParam::first_type;
  using I = typename TypeParam::second_type;
  Graph saved = edited_project();
  saved->AddElementsGroup(0);
  ASSERT_TRUE(saved->GetSimulatorValidator()->Validate());
  Graph loaded = make_graph();
  load<I>(save<O>(saved), loaded);
  EXPECT_EQ(loaded->GetLoadError(), "");
  EXPECT_EQ(network(loaded), network(saved));
  EXPECT_EQ(dictionary_keys(loaded), dictionary_keys(saved));
  EXPECT_EQ(dictionary_keys(loaded).size(), 8u);
  EXPECT_EQ(loaded->GetStartSize(), P(3, 5));
  EXPECT_EQ(loaded->CountElementsGroups(0), 2);

  auto lines = lines_of(loaded->GetConstructionLinesValidator(0));
  EXPECT_EQ(lines->arches.size(), lines_of(saved->GetConstructionLinesValidator(0))->arches.size());
  EXPECT_EQ(lines_of(loaded->GetMergedConstructionLines(0)),
            lines_of(collect_stages(*loaded).at("auto_adiabatic_construction_lines")))
      << "still one graph object";
  const ParameterMap& globals =
      boost::dynamic_pointer_cast<PMV>(loaded->GetGlobalParametersValidator(0))->GetParameterMap();
  EXPECT_EQ(globals.size(), 2u);
  EXPECT_TRUE(ci::parameter_value<bool>("adiabatic_areas_autogeneration", globals));
  EXPECT_TRUE(entry(loaded, "boundaries", "inside"));

  // The running program's lists, not stored ones.
  EXPECT_EQ(boost::dynamic_pointer_cast<PMV>(loaded->GetGlobalParametersValidator(0))->GetDescriptors().size(),
            ci::heat_conduction_2d::global_parameters_descriptors().size());
  EXPECT_EQ(entry(loaded, "algorithm_parameters", "pslg_boundary")->GetDescriptors().size(),
            ci::geometry::make_pslg_boundary_descriptors().size());
  EXPECT_EQ(entry(loaded, "algorithm_parameters", "boundary_timing")->GetDescriptors().size(),
            ci::heat_conduction_2d::boundary_timing_descriptors().size());
  EXPECT_EQ(entry(loaded, "boundaries", "inside")->GetDescriptors().size(),
            ci::heat_conduction_2d::boundary_condition_descriptors().size());
  EXPECT_EQ(entry(loaded, "algorithm_parameters", "simulation")->GetDescriptors().size(), 1u);

  // The group added before saving gains its "element"; the simulation
  // validator gets the program's tasks and keeps its stored valid flag.
  EXPECT_EQ(graph_of(loaded->GetElementsGroup(0, 1))->parameterMap->count("element"), 1u);
  auto sim = loaded->GetSimulatorValidator();
  EXPECT_EQ(sim->GetTasks(), loaded.tasks);
  EXPECT_TRUE(sim->IsValid());
  EXPECT_TRUE(sim->Validate());
  EXPECT_EQ(loaded.task->runs, 0) << "nothing to do after loading a validated project";
}

// The project document stores its graph through a shared pointer too.
TEST(ValidatorGraphArchive, SharedPointerForm) {
  Graph saved = edited_project();
  boost::shared_ptr<ci::heat_conduction_2d::ValidatorGraph<double>> loaded;
  ci::archive::load_from_string<ci::archive::text_iarchive>(
      ci::archive::save_to_string<ci::archive::text_oarchive>(saved.graph), loaded);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(network(saved), network(collect_stages(*loaded)));
}

// A file from before the boundary settings existed, with no link from the
// global parameters to the used materials: loading adds the three settings
// after the simulation's existing inputs, and the link once.
TEST(ValidatorGraphArchive, LoadRepairsWhatOlderFilesLack) {
  Graph saved = edited_project();
  auto sim = saved->GetSimulatorValidator();
  for (const char* name : {"boundary_coupling", "boundary_grouping", "boundary_timing"}) {
    ci::disconnect_validators(entry(saved, "algorithm_parameters", name), sim);
    dictionary_of(saved)->Remove("algorithm_parameters", name);
  }
  ci::disconnect_validators(saved->GetGlobalParametersValidator(0), saved->GetBranchUsedMaterials(0, 0));
  ASSERT_TRUE(sim->Validate());

  Graph loaded = make_graph();
  load<ci::archive::text_iarchive>(save<ci::archive::text_oarchive>(saved), loaded);
  auto loadedSim = loaded->GetSimulatorValidator();
  EXPECT_EQ(input_names(loadedSim),
            (std::vector<std::string>{"increased_resistance_boundary", "global_parameters", "boundary_coupling",
                                      "boundary_grouping", "boundary_timing"}));
  EXPECT_FALSE(loadedSim->IsValid());
  PMV defaults("x", ci::heat_conduction_2d::boundary_grouping_descriptors());
  auto grouping = entry(loaded, "algorithm_parameters", "boundary_grouping");
  EXPECT_TRUE(ci::parameter_maps_equal(grouping->GetParameterMap(), defaults.GetParameterMap(),
                                       ci::ParameterVectorRef(&grouping->GetDescriptors()), false));
  EXPECT_EQ(grouping->GetParameterMap().size(), defaults.GetParameterMap().size());
  const auto used = loaded->GetBranchUsedMaterials(0, 0);
  EXPECT_EQ(used->GetInput("global_parameters").lock(), loaded->GetGlobalParametersValidator(0));
  EXPECT_EQ(loaded->GetGlobalParametersValidator(0)->GetOutput("used_materials"), used);

  Graph again = make_graph();
  load<ci::archive::text_iarchive>(save<ci::archive::text_oarchive>(loaded), again);
  EXPECT_EQ(input_names(again->GetBranchUsedMaterials(0, 0)),
            (std::vector<std::string>{"areas", "global_parameters"}));
  EXPECT_EQ(input_names(again->GetSimulatorValidator()).size(), 5u);
}

// Boundary conditions of a version 1 graph are in the flat form and are
// converted; the same maps in a version 2 graph are kept as stored.
TEST(ValidatorGraphArchive, FlatBoundaryConditionsOfVersionOneAreConverted) {
  Graph saved = make_graph();
  saved->Reset(true);
  auto flat = boost::make_shared<PMV>("old", std::vector<ParameterMap>{});
  flat->GetParameterMap() = ParameterMap{{"id", 0}, {"name", std::wstring(L"old")},
                                         {"type", std::string("environment_air")}, {"air_temperature", 21.0}};
  dictionary_of(saved)->Add(flat, "boundaries", "old");
  ASSERT_TRUE(flat->Validate());
  const std::string data = save<ci::archive::text_oarchive>(saved);
  for (char version : {'1', '2'}) {
    Graph loaded = make_graph();
    load<ci::archive::text_iarchive>(with_graph_version(data, version), loaded);
    const auto condition = entry(loaded, "boundaries", "old");
    ASSERT_TRUE(condition);
    const ParameterMap& map = condition->GetParameterMap();
    EXPECT_EQ(map.count("flows"), version == '1' ? 1u : 0u) << version;
    EXPECT_EQ(map.count("air_temperature"), version == '1' ? 0u : 1u) << version;
    EXPECT_EQ(condition->IsValid(), version != '1') << "a converted condition is out of date";
  }
}

TEST(ValidatorGraphArchive, NewerVersionIsRefusedBeforeAnyChange) {
  Graph saved = edited_project();
  Graph target = make_graph();
  target->Reset(true);
  const std::string before = network(target);
  const auto roots = target->GetConstructionLinesValidators();
  try {
    load<ci::archive::text_iarchive>(with_graph_version(save<ci::archive::text_oarchive>(saved), '3'), target);
    ADD_FAILURE() << "loaded a newer version";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Obsolete software");
  }
  EXPECT_EQ(target->GetConstructionLinesValidators(), roots);
  EXPECT_EQ(network(target), before);
}

// A truncated body: what was read stays, the repair still runs (the
// simulation validator has the program's tasks), and the error is kept for
// the project loader instead of vanishing.
TYPED_TEST(ValidatorGraphArchive, TruncatedBodyKeepsTheError) {
  using O = typename TypeParam::first_type;
  using I = typename TypeParam::second_type;
  Graph saved = edited_project();
  const std::string data = save<O>(saved);
  for (double fraction : {0.05, 0.3, 0.6, 0.95}) {
    Graph loaded = make_graph();
    load<I>(data.substr(0, static_cast<std::size_t>(data.size() * fraction)), loaded);
    EXPECT_NE(loaded->GetLoadError(), "") << fraction;
    ASSERT_TRUE(loaded->GetSimulatorValidator()) << fraction;
    EXPECT_EQ(loaded->GetSimulatorValidator()->GetTasks(), loaded.tasks) << fraction;
  }
  Graph reused = make_graph();
  load<I>(data.substr(0, data.size() / 2), reused);
  ASSERT_NE(reused->GetLoadError(), "");
  load<I>(data, reused);
  EXPECT_EQ(reused->GetLoadError(), "") << "a full load clears the error";
  EXPECT_EQ(network(reused), network(saved));
}

}  // namespace
