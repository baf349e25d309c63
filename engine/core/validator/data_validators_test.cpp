// Guards the two data-holding validator kinds: defaults and change tracking of
// parameter-map validators, how they validate their inputs, the dictionary's
// double bookkeeping (entries and outputs), and their archive forms.
#include "engine/core/archive/portable_archives.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/serialization/extended_type_info.hpp>

namespace {

using ci::AlgorithmValidatorPtr;
using ci::DictionaryAlgorithmValidator;
using ci::ParameterMap;
using ci::ParameterMapAlgorithmValidator;
using PMV = ParameterMapAlgorithmValidator;

// The default is held in a boost::any, which gives a value back only under the exact type stored.
// A string default must therefore be passed as std::string: a bare literal would be stored as a
// character pointer and the later any_cast<std::string> would throw.
ParameterMap D(const std::string& bind, const std::string& type, const boost::any& def) {
  return ParameterMap{{"bind", bind}, {"type", type}, {"default", def}};
}

// Two descriptors, so a map filled from the defaults alone has size 2; the size checks below count
// from that.
std::vector<ParameterMap> descriptors() {
  return {D("count", "int", 3), D("title", "string", std::string("none"))};
}

// A validator whose Validate result and call count the test controls.
class Probe : public ci::AlgorithmValidator {
 public:
  explicit Probe(bool ok_) : AlgorithmValidator("probe"), ok(ok_) {}
  // Counts before choosing the result, so that failed calls show up too. Success goes through the
  // base class, as it does for a real validator.
  bool Validate() override {
    ++calls;
    return ok ? AlgorithmValidator::Validate() : false;
  }
  int GetOwnStepCount() override { return 0; }
  bool ok;
  int calls = 0;
};

TEST(ParameterMapValidator, DefaultsResetAndSetters) {
  auto v = boost::make_shared<PMV>("settings", descriptors());
  EXPECT_TRUE(v->IsValid());
  EXPECT_FALSE(v->IsChanged());
  EXPECT_EQ(boost::any_cast<int>(v->GetParameterMap().at("count")), 3);
  EXPECT_EQ(boost::any_cast<std::string>(v->GetParameterMap().at("title")), "none");

  // Each setter call invalidates, so v stays invalid until Reset.
  v->SetParameter("count", 9);
  v->SetParameter("undescribed", 1.5);  // stored although no descriptor names it
  EXPECT_FALSE(v->IsValid());
  EXPECT_EQ(boost::any_cast<double>(v->GetParameterMap().at("undescribed")), 1.5);
  // Reset clears the map before refilling it. Without the clearing, "undescribed" would survive
  // and the size would be 3 instead of 2.
  v->Reset();
  EXPECT_TRUE(v->IsValid());
  EXPECT_EQ(v->GetParameterMap().size(), 2u);
  EXPECT_EQ(boost::any_cast<int>(v->GetParameterMap().at("count")), 3);

  // A copy, because GetParameterMap returns a reference to the member itself; with a reference,
  // the calls below would compare the map with itself.
  const ParameterMap same = v->GetParameterMap();
  v->SetParameterMap(same, true);
  EXPECT_TRUE(v->IsValid()) << "an equal map changes nothing when compared";
  EXPECT_FALSE(v->IsChanged());
  v->SetParameterMap(same, false);
  EXPECT_FALSE(v->IsValid());

  v->Reset();
  // Source and target are one object here. SetParameterMap skips the assignment when the addresses
  // match, but still invalidates.
  v->SetParameterMap(v->GetParameterMap(), false);  // the map itself
  EXPECT_EQ(v->GetParameterMap().size(), 2u);
  EXPECT_FALSE(v->IsValid());
}

TEST(ParameterMapValidator, ValidateStopsAtTheFirstFailingInput) {
  auto v = boost::make_shared<PMV>("v", descriptors());
  auto bad = boost::make_shared<Probe>(false), good = boost::make_shared<Probe>(true);
  // The failing input is linked first on purpose: Validate walks the inputs in their stored order
  // and returns at the first false, before it reaches good or the callbacks of v.
  ci::connect_validators(bad, v);
  ci::connect_validators(good, v);
  int callbacks = 0;
  v->AddCallback([&] { ++callbacks; });
  EXPECT_FALSE(v->Validate());
  EXPECT_EQ(bad->calls, 1);
  EXPECT_EQ(good->calls, 0);
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(v->IsValid());
}

TEST(ParameterMapValidator, AValidValidatorRevalidatesAfterItsInput) {
  auto input = boost::make_shared<PMV>("in", descriptors());
  auto v = boost::make_shared<PMV>("v", descriptors());
  ci::connect_validators(input, v);
  // Makes v valid after the linking, so the one callback counted below can only come from the
  // input marking v. Validate must look at its own flag after the walk over the inputs; looked at
  // before, it would return true with nothing run.
  v->Reset();
  int callbacks = 0;
  v->AddCallback([&] { ++callbacks; });
  EXPECT_TRUE(v->Validate());  // input was not valid: it marks v, which then runs
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(v->IsValid());
  EXPECT_TRUE(input->IsValid());
}

TEST(DictionaryValidator, EntriesAndOutputsStayTogether) {
  auto dict = boost::make_shared<DictionaryAlgorithmValidator>("dict");
  auto a = boost::make_shared<PMV>("a", descriptors());
  auto b = boost::make_shared<PMV>("b", descriptors());
  dict->Add(a, "labels", "x");
  dict->Add(b, "labels", "x");  // replaces the entry; a stays an output
  EXPECT_EQ(dict->Get("labels", "x").lock(), b);
  EXPECT_EQ(dict->GetOutValidators().size(), 2u);
  // A missing name and a missing group both give an empty weak pointer, which reads as expired; a
  // lookup creates no entry.
  EXPECT_TRUE(dict->Get("labels", "y").expired());
  EXPECT_TRUE(dict->Get("nope", "x").expired());
  EXPECT_TRUE(dict->GetGroup("nope").empty());

  // Now b stands under "x" and "y" but has a single output link, so removing either entry takes
  // that link away.
  dict->Add(b, "labels", "y");
  EXPECT_EQ(dict->GetOutValidators().size(), 2u) << "an output is linked once";
  // The outputs drop from {a, b} to {a} here, although "y" still names b. That entry still locks
  // because the test itself owns b.
  dict->RemoveValidator("labels", b);  // the first entry in name order: "x"
  EXPECT_TRUE(dict->Get("labels", "x").expired());
  EXPECT_EQ(dict->Get("labels", "y").lock(), b);
  dict->Remove("labels", "y");
  EXPECT_TRUE(dict->GetGroup("labels").empty());
  EXPECT_EQ(dict->GetDictionary().count("labels"), 1u) << "an emptied group stays";
  // The output left is a, which has had no entry since b replaced it under "x".
  EXPECT_EQ(dict->GetOutValidators().size(), 1u);

  int callbacks = 0;
  dict->AddCallback([&] { ++callbacks; });
  // Makes a valid, so that any marking by the dictionary would show. The dictionary's Validate
  // runs its callbacks and sets its own flag without calling the base Validate.
  a->Reset();
  dict->Invalidate();
  EXPECT_TRUE(dict->Validate());
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(a->IsValid()) << "the dictionary does not mark the validators it holds";

  // An object on the stack has no owning shared pointer. Add asks for shared_from_this() first, so
  // it throws before an entry is stored.
  DictionaryAlgorithmValidator unowned;
  EXPECT_THROW(unowned.Add(a, "g", "n"), boost::bad_weak_ptr);
}

// An entry whose validator is gone can still be removed.
TEST(DictionaryValidator, ExpiredEntriesCanBeRemoved) {
  auto dict = boost::make_shared<DictionaryAlgorithmValidator>("dict");
  auto kept = boost::make_shared<PMV>("kept", descriptors());
  {
    auto gone = boost::make_shared<PMV>("gone", descriptors());
    dict->Add(gone, "g", "a");
    // The output link owns the validator. Left in place, it would keep gone alive past this scope
    // and the entry would never expire.
    ci::disconnect_validators(dict, gone);
  }
  dict->Add(kept, "g", "b");
  // The search meets the expired "a" first; its lock gives null, which does not match kept, so the
  // walk goes on to "b".
  EXPECT_NO_THROW(dict->RemoveValidator("g", kept));
  EXPECT_TRUE(dict->Get("g", "b").expired());
  EXPECT_NO_THROW(dict->Remove("g", "a"));
  EXPECT_TRUE(dict->GetGroup("g").empty());
}

template <class Pair>
class DataValidatorArchive : public ::testing::Test {};
template <class O, class I>
struct DataArchiveKinds {
  using out = O;
  using in = I;
};
using AllDataArchiveKinds = ::testing::Types<DataArchiveKinds<ci::archive::text_oarchive, ci::archive::text_iarchive>,
                                  DataArchiveKinds<ci::archive::binary_oarchive, ci::archive::binary_iarchive>>;
TYPED_TEST_SUITE(DataValidatorArchive, AllDataArchiveKinds);

TYPED_TEST(DataValidatorArchive, DictionaryAndMapsComeBackAsTheSameObjects) {
  auto dict = boost::make_shared<DictionaryAlgorithmValidator>("dict");
  auto a = boost::make_shared<PMV>("a", descriptors());
  // Adds a third key to the two defaults, and makes the archive carry a map within a map.
  a->SetParameter("nested", ParameterMap{{"k", std::string("v")}});
  dict->Add(a, "labels", "first");
  // Two entries for one object: after loading, both must lead to the same validator, not to two
  // equal copies.
  dict->Add(a, "labels", "again");
  // Only the dictionary's output link owns this validator once the statement ends.
  dict->Add(boost::make_shared<PMV>("b", descriptors()), "algorithm_parameters", "b");

  // Saved and loaded through the base pointer, so the reader has to find the derived class by its
  // export key.
  AlgorithmValidatorPtr saved = dict;
  AlgorithmValidatorPtr loaded;
  ci::archive::load_from_string<typename TypeParam::in>(
      ci::archive::save_to_string<typename TypeParam::out>(saved), loaded);
  auto d = boost::dynamic_pointer_cast<DictionaryAlgorithmValidator>(loaded);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->GetOutValidators().size(), 2u);
  auto la = boost::dynamic_pointer_cast<PMV>(d->GetOutValidators()[0]);
  ASSERT_TRUE(la);
  EXPECT_EQ(d->Get("labels", "first").lock(), la);
  EXPECT_EQ(d->Get("labels", "again").lock(), la);
  EXPECT_EQ(d->Get("algorithm_parameters", "b").lock(), d->GetOutValidators()[1]);
  EXPECT_TRUE(la->GetDescriptors().empty()) << "descriptors are given again by the owner";
  EXPECT_EQ(la->GetParameterMap().size(), 3u);
  EXPECT_EQ(boost::any_cast<int>(la->GetParameterMap().at("count")), 3);
  const auto& nested = boost::any_cast<const ParameterMap&>(la->GetParameterMap().at("nested"));
  EXPECT_EQ(boost::any_cast<std::string>(nested.at("k")), "v");
  // The link back from output to input is restored too, and leads to the loaded dictionary.
  EXPECT_EQ(la->GetInput("dict").lock(), d);
}

TEST(DataValidatorArchiveVersion, NewerClassVersionIsObsoleteSoftware) {
  // "... 36 ci_parameter_map_algorithm_validator 1 1\n0 ..." : tracking 1, version 1.
  const std::vector<std::pair<std::string, AlgorithmValidatorPtr>> kinds = {
      {"ci_parameter_map_algorithm_validator", boost::make_shared<PMV>("v", std::vector<ParameterMap>{})},
      {"ci_dictionary_algorithm_validator", boost::make_shared<DictionaryAlgorithmValidator>("d")},
  };
  for (const auto& [key, saved] : kinds) {
    // The text form is used because the class version can be found and replaced in it as plain
    // characters.
    std::string data = ci::archive::save_to_string<ci::archive::text_oarchive>(saved);
    const std::string info = key + " 1 1";
    const auto pos = data.find(info);
    ASSERT_NE(pos, std::string::npos) << data;
    // Raises only the class version, from 1 to 2; serialize refuses anything above 1 before it
    // reads a member.
    data.replace(pos, info.size(), key + " 1 2");
    AlgorithmValidatorPtr loaded;
    try {
      ci::archive::load_from_string<ci::archive::text_iarchive>(data, loaded);
      // Reached only when the load did not throw.
      ADD_FAILURE() << key;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Obsolete software") << key;
    }
  }
}

// The export keys and their counted-pointer twins are part of the file
// format: a class missing from Boost's key table cannot be read back.
TEST(DataValidatorArchive, ExportKeysAndTheirTwinsAreRegistered) {
  for (const std::string key : {"ci_algorithm_validator", "ci_parameter_map_algorithm_validator",
                                "ci_dictionary_algorithm_validator"}) {
    EXPECT_NE(boost::serialization::extended_type_info::find(key.c_str()), nullptr) << key;
    const std::string twin = "__shared_ptr_" + key;
    EXPECT_NE(boost::serialization::extended_type_info::find(twin.c_str()), nullptr) << twin;
  }
}

}  // namespace
