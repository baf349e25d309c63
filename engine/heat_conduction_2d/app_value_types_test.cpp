// Guards the application's value kinds: the key set in all four registries,
// which key a file receives (never a misspelt twin) and that the twins still
// read, sharing of pointed-to objects across values, and the weak, vector
// and graph kinds.
#include "engine/heat_conduction_2d/app_value_types.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/registry/value_registry.h"

namespace {

using namespace ci::heat_conduction_2d;
using ci::ParameterMap;
using P = ci::math::vec2<double>;

// The registries must be filled before the first value is saved, and an environment's SetUp runs
// ahead of all tests, so no test has to register anything itself.
struct ValueTypesForAppKeys : ::testing::Environment {
  void SetUp() override { Ombrelquasite::register_value_types(); }
};
// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment, so it must not be deleted here.
const auto* const kValueTypesForAppKeys = ::testing::AddGlobalTestEnvironment(new ValueTypesForAppKeys);

// Twelve current keys followed by the four misspelt twins, 16 in all. A kind added to
// register_value_types needs a line here and a higher total in the test below.
const char* const kAppKeys[] = {
    "ci_boundary_graph_ptr_t",
    "dictionary_algorithm_validator_w_ptr",
    "hc2d_section_element_ptr_vec",
    "hc2d_section_element_results_input_ptr",
    "hc2d_section_element_results_input_glaser_13788_ptr",
    "hc2d_section_element_results_input_glaser_simulation_ptr",
    "hc2d_section_element_results_input_sample_ptr",
    "hc2d_dynamic_lag_results_ptr",
    "ci_hc2d_material_vector",
    "ci_hc2d_simulation_data_ptr_t",
    "ci_hc2d_simulation_analysis_ptr_t",
    "ci_hc2d_simulation_result_ptr_t",
    "hc2d_section_element_reults_input_ptr",
    "hc2d_section_element_reults_input_glaser_13788_ptr",
    "hc2d_section_element_reults_input_glaser_simulation_ptr",
    "hc2d_section_element_reults_input_sample_ptr",
};

// Reads the registry through its static instance, so it works only after registration. The keys
// come back in the container's own order, which lets two registries be compared as plain vectors.
template <class Archive>
std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (const auto& [k, s] : ci::SerializationTypesWrapper<Archive>::instance->types) keys.push_back(k);
  return keys;
}

TEST(AppValueTypes, EveryRegistryHoldsTheSameFiftyOneKeys) {
  const auto keys = Keys<ci::archive::binary_oarchive>();
  // The 16 application keys plus 35 that the framework brings.
  EXPECT_EQ(keys.size(), 51u);
  EXPECT_EQ(Keys<ci::archive::binary_iarchive>(), keys);
  EXPECT_EQ(Keys<ci::archive::text_oarchive>(), keys);
  EXPECT_EQ(Keys<ci::archive::text_iarchive>(), keys);
  // The total alone would not notice one key replaced by another, so each application key is also
  // looked up by name.
  for (const char* k : kAppKeys) EXPECT_EQ(std::count(keys.begin(), keys.end(), k), 1) << k;
  // Registering again changes nothing.
  Ombrelquasite::register_value_types();
  // A second run meets keys that are already there, and the total has to stay at 51.
  EXPECT_EQ(Keys<ci::archive::text_iarchive>().size(), 51u);
}

template <class O, class I>
ParameterMap RoundTrip(const ParameterMap& m) {
  ParameterMap out;
  ci::archive::load_from_string<I>(ci::archive::save_to_string<O>(m), out);
  return out;
}

// Saves a value, checks the spelling of its key, then swaps in the twin key by editing the text
// and loads that. The text format is used because its keys can be found and replaced as plain
// characters.
TEST(AppValueTypes, ResultInputsAreWrittenUnderTheCorrectKeyAndTwinsStillRead) {
  ParameterMap m;
  m["sample"] = boost::make_shared<SectionElementResultsInputSample>();
  const std::string text = ci::archive::save_to_string<ci::archive::text_oarchive>(m);
  EXPECT_NE(text.find("hc2d_section_element_results_input_sample_ptr"), std::string::npos);
  EXPECT_EQ(text.find("reults"), std::string::npos);

  // The same value as another writer stored it, under the twin key.
  const std::string right = "45 hc2d_section_element_results_input_sample_ptr";
  // The text archive puts a string's length before its characters. The twin lacks one letter, so
  // the prefix has to drop from 45 to 44 along with it; with the old number the reader would take
  // one character too many.
  const std::string twin = "44 hc2d_section_element_reults_input_sample_ptr";
  std::string old = text;
  // Stops here if the key is not found, because replace with npos as its position would throw.
  ASSERT_NE(old.find(right), std::string::npos) << old;
  old.replace(old.find(right), right.size(), twin);
  ParameterMap loaded;
  ci::archive::load_from_string<ci::archive::text_iarchive>(old, loaded);
  // The pointer form of any_cast gives null when the held type differs, so this checks that the
  // twin key restores exactly the same pointer type. The next check then makes sure that it points
  // to an object.
  const auto* held = boost::any_cast<boost::shared_ptr<SectionElementResultsInputSample>>(&loaded["sample"]);
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(*held);

  // The base kind's twin as well.
  ParameterMap b;
  b["input"] = boost::make_shared<SectionElementResultsInput>();
  std::string baseText = ci::archive::save_to_string<ci::archive::text_oarchive>(b);
  // Same edit for the shorter key: 38 characters with the correct spelling, 37 without the "t".
  const std::string baseKey = "38 hc2d_section_element_results_input_ptr";
  ASSERT_NE(baseText.find(baseKey), std::string::npos) << baseText;
  baseText.replace(baseText.find(baseKey), baseKey.size(), "37 hc2d_section_element_reults_input_ptr");
  ParameterMap bl;
  ci::archive::load_from_string<ci::archive::text_iarchive>(baseText, bl);
  EXPECT_NE(boost::any_cast<boost::shared_ptr<SectionElementResultsInput>>(&bl["input"]), nullptr);
}

// Puts one object in several places, next to null pointers, and checks that identity and nulls
// survive. It is a template so that text and binary go through the same checks.
template <class O, class I>
void SharedAndNullValues() {
  auto shared = boost::make_shared<SectionElementResultsInputSample>();
  auto lag = boost::make_shared<DynamicLagResults>();
  ParameterMap m;
  m["a"] = shared;
  m["b"] = shared;
  // The third reference sits one map deeper, so object tracking has to span the whole archive and
  // not just one level of the map.
  m["nested"] = ParameterMap{{"c", shared}, {"lag", lag}};
  // This is a typed null: the entry holds a shared_ptr that points nowhere, so it still has a type
  // by which its key is found. An entry holding nothing at all would be a different case.
  m["none"] = boost::shared_ptr<SimulationData<boundary_graph_t>>();
  // The null comes second, so both the length of the list and the position of the gap can be
  // checked after loading.
  m["elements"] = section_element_ptr_vec_t{boost::make_shared<SectionElement>(), nullptr};
  m["glaser"] = boost::make_shared<SectionElementResultsInputGlaser13788>();
  const ParameterMap out = RoundTrip<O, I>(m);
  using sample_ptr = boost::shared_ptr<SectionElementResultsInputSample>;
  const auto a = boost::any_cast<sample_ptr>(out.at("a"));
  const auto c = boost::any_cast<sample_ptr>(boost::any_cast<const ParameterMap&>(out.at("nested")).at("c"));
  // Has to come before the comparisons, since two null pointers would also compare equal.
  ASSERT_TRUE(a);
  // Compares addresses, not contents: two equal copies would fail here.
  EXPECT_EQ(a, boost::any_cast<sample_ptr>(out.at("b"))) << "one object, shared again";
  EXPECT_EQ(a, c);
  EXPECT_FALSE(boost::any_cast<simulation_data_ptr_t>(out.at("none")));
  const auto elements = boost::any_cast<section_element_ptr_vec_t>(out.at("elements"));
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_TRUE(elements[0]);
  EXPECT_FALSE(elements[1]);
  const auto glaser = boost::any_cast<boost::shared_ptr<SectionElementResultsInputGlaser13788>>(out.at("glaser"));
  EXPECT_TRUE(glaser);
}

TEST(AppValueTypes, SharedObjectsReloadSharedAndNullStaysNull) {
  SharedAndNullValues<ci::archive::text_oarchive, ci::archive::text_iarchive>();
  SharedAndNullValues<ci::archive::binary_oarchive, ci::archive::binary_iarchive>();
}

// A simulation's result, analysis and mesh travel under their keys and
// come back whole, text and binary; a mesh held twice is one object again.
TEST(AppValueTypes, SimulationRecordsRoundTrip) {
  // The smallest useful mesh: three nodes and one triangle. With corners (0,0), (1,0) and (0,1)
  // its area is 1 * 1 / 2 = 0.5, the value entered below.
  auto mesh = boost::make_shared<SimulationData<boundary_graph_t>>();
  mesh->positions = {P(0, 0), P(1, 0), P(0, 1)};
  mesh->cycles.resize(1);
  mesh->cycles[0].material.name = L"Brick";
  mesh->cycles[0].triangle_indices = {0};
  mesh->triangles.resize(1);
  mesh->triangles[0].index_1 = 1;
  mesh->triangles[0].index_2 = 2;
  mesh->triangles[0].area = 0.5;
  mesh->nodes.resize(3);
  for (auto& n : mesh->nodes) n.triangle_indices = {0};
  // Three temperatures, one for each node of the mesh.
  auto result = boost::make_shared<SimulationResult<double>>(1, 60.0, std::vector<double>{1.0, 2.0, 3.0});
  // Built last, from the finished mesh and result, so both must be filled in by now.
  auto analysis = boost::make_shared<SimulationAnalysis<boundary_graph_t>>(mesh, result);
  ParameterMap m;
  m["simulation_data"] = mesh;
  m["again"] = mesh;
  m["simulation_result"] = result;
  m["simulation_analysis"] = analysis;
  const std::string text = ci::archive::save_to_string<ci::archive::text_oarchive>(m);
  for (const char* key : {"ci_hc2d_simulation_data_ptr_t", "ci_hc2d_simulation_result_ptr_t",
                          "ci_hc2d_simulation_analysis_ptr_t"})
    EXPECT_NE(text.find(key), std::string::npos) << key;
  // Both round trips finish before the first pass of the loop, and the list keeps the two maps
  // alive until the loop ends.
  for (const ParameterMap& out : {RoundTrip<ci::archive::text_oarchive, ci::archive::text_iarchive>(m),
                                  RoundTrip<ci::archive::binary_oarchive, ci::archive::binary_iarchive>(m)}) {
    const auto d = boost::any_cast<simulation_data_ptr_t>(out.at("simulation_data"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d, boost::any_cast<simulation_data_ptr_t>(out.at("again")));
    EXPECT_EQ(d->cycles[0].material.name, L"Brick");
    // Floating-point values are compared exactly here and below, so the text archive has to write
    // enough digits to restore the same double.
    EXPECT_EQ(d->triangles[0].area, 0.5);
    const auto r = boost::any_cast<simulation_result_ptr_t>(out.at("simulation_result"));
    EXPECT_EQ(r->temperatures, result->temperatures);
    EXPECT_EQ(r->time, 60.0);
    const auto a = boost::any_cast<simulation_analysis_ptr_t>(out.at("simulation_analysis"));
    EXPECT_EQ(a->global_analysis.av_t, analysis->global_analysis.av_t);
  }
}

// Covers a list held by value, both empty and with two entries. The entries change different
// fields, so a field that is lost or swapped between them shows up in the comparison.
TEST(AppValueTypes, MaterialVectors) {
  ParameterMap m;
  m["empty"] = material_vector_t{};
  material_vector_t two(2);
  two[0].name = L"Wood";
  two[1].conductivity = P(0.13, 0.2);
  two[1].isotropic = false;
  m["two"] = two;
  const ParameterMap out = RoundTrip<ci::archive::binary_oarchive, ci::archive::binary_iarchive>(m);
  EXPECT_TRUE(boost::any_cast<material_vector_t>(out.at("empty")).empty());
  const auto back = boost::any_cast<material_vector_t>(out.at("two"));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0], two[0]);
  EXPECT_EQ(back[1], two[1]);
}

// A weak pointer cannot keep its target alive, so both outcomes are tested: the target travels in
// the same archive and is found again, or it was already gone when the map was saved.
TEST(AppValueTypes, DictionaryWeakPointerSharesItsHolderOrExpires) {
  auto dict = boost::make_shared<ci::DictionaryAlgorithmValidator>("dict");
  ParameterMap m;
  m["dictionary"] = dictionary_validator_weak_ptr_t(dict);
  m["holder"] = std::vector<ParameterMap>{};  // a framework kind beside it
  // The holder and the weak pointer travel in one archive.
  std::pair<ci::AlgorithmValidatorPtr, ParameterMap> both(dict, m);
  // Has to stay in scope until the check below: back.first is the strong reference that lets the
  // loaded weak pointer lock.
  std::pair<ci::AlgorithmValidatorPtr, ParameterMap> back;
  ci::archive::load_from_string<ci::archive::text_iarchive>(
      ci::archive::save_to_string<ci::archive::text_oarchive>(both), back);
  const auto weak = boost::any_cast<dictionary_validator_weak_ptr_t>(back.second.at("dictionary"));
  // Compares addresses, so the weak pointer must refer to the loaded holder itself and not to a
  // second copy of the dictionary.
  EXPECT_EQ(weak.lock(), back.first);

  ParameterMap expired;
  {
    // The one strong owner ends with this block, so the weak pointer has already expired when it
    // is saved.
    auto gone = boost::make_shared<ci::DictionaryAlgorithmValidator>("gone");
    expired["dictionary"] = dictionary_validator_weak_ptr_t(gone);
  }
  const ParameterMap out = RoundTrip<ci::archive::text_oarchive, ci::archive::text_iarchive>(expired);
  // The entry itself must survive with its exact type; at() and any_cast would throw otherwise.
  // Only its target is missing.
  EXPECT_TRUE(boost::any_cast<dictionary_validator_weak_ptr_t>(out.at("dictionary")).expired());
}

// A closed cycle through three points gives three arches and one cycle, which are the counts
// checked after loading.
TEST(AppValueTypes, BoundaryGraphValue) {
  auto g = boost::make_shared<boundary_graph_t>(P(16, 16), false);
  g->AddCycle(std::vector<P>{P(0, 0), P(2, 0), P(2, 1)});
  // Marks the middle arch, so the check after loading also notices a change in the order of the
  // arches.
  g->arches[1]->boundaryID = 3;
  ParameterMap m;
  m["boundary_graph"] = g;
  m["same"] = g;
  const ParameterMap out = RoundTrip<ci::archive::text_oarchive, ci::archive::text_iarchive>(m);
  const auto back = boost::any_cast<boundary_graph_ptr_t>(out.at("boundary_graph"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back, boost::any_cast<boundary_graph_ptr_t>(out.at("same")));
  ASSERT_EQ(back->arches.size(), 3u);
  EXPECT_EQ(back->arches[1]->boundaryID, 3);
  EXPECT_EQ(back->cycles.size(), 1u);
}

}  // namespace
