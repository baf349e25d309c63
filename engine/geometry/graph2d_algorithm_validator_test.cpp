// Guards the graph validator: it validates like the parameter-map kind, holds
// its graph shared with its users, and its archive form writes the graph
// polymorphically and refuses newer class versions.
#include "engine/core/archive/portable_archives.h"
#include "engine/geometry/graph2d_algorithm_validator.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

namespace graph2d_algorithm_validator_test {

// A stand-in graph kind with its own export key, so that this module can
// check the polymorphic form without the geometry module's graphs.
class MarkedGraph : public ci::geometry::Graph2DBase {
 public:
  int mark = 0;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    // Going through base_object also registers the link between MarkedGraph and Graph2DBase, which
    // Boost needs to save and load the graph through a base pointer.
    ar& boost::serialization::make_nvp("graph2DBase", boost::serialization::base_object<Graph2DBase>(*this));
    ar& boost::serialization::make_nvp("mark", mark);
  }
};

}  // namespace graph2d_algorithm_validator_test

// The macro specializes templates in Boost's own namespace, so it must stand at global scope; that
// is why the test namespace closes before it and reopens after it.
BOOST_CLASS_EXPORT_GUID(graph2d_algorithm_validator_test::MarkedGraph, "test_marked_graph")

namespace graph2d_algorithm_validator_test {

using ci::geometry::Graph2DAlgorithmValidator;

// An input or output whose result is set by ok, which a test may flip between calls, and which
// counts how often it was asked to validate.
class Probe : public ci::AlgorithmValidator {
 public:
  explicit Probe(bool ok_) : AlgorithmValidator("probe"), ok(ok_) {}
  bool Validate() override {
    ++calls;
    return ok ? AlgorithmValidator::Validate() : false;
  }
  int GetOwnStepCount() override { return 0; }
  bool ok;
  int calls = 0;
};

TEST(GraphValidator, ValidatesItsInputsThenMarksItsOutputs) {
  auto graph = boost::make_shared<MarkedGraph>();
  auto v = boost::make_shared<Graph2DAlgorithmValidator>("areas", graph);
  EXPECT_EQ(v->GetGraph(), graph);
  EXPECT_EQ(v->GetOwnStepCount(), 0);
  EXPECT_FALSE(v->IsCancellable());

  auto bad = boost::make_shared<Probe>(false);
  auto good = boost::make_shared<Probe>(true);
  // The failing input is connected first, because the check that good->calls stays 0 depends on
  // the inputs being visited in this order.
  ci::connect_validators(bad, v);
  ci::connect_validators(good, v);
  int callbacks = 0;
  v->AddCallback([&] { ++callbacks; });
  // The loop over the inputs returns at bad, before the base class Validate is reached, so neither
  // good nor the callback runs.
  EXPECT_FALSE(v->Validate());
  EXPECT_EQ(good->calls, 0) << "inputs after a failing one are not validated";
  EXPECT_EQ(callbacks, 0);

  bad->ok = true;
  auto out = boost::make_shared<Probe>(true);
  ci::connect_validators(v, out);
  // Validates the output beforehand, so that the later IsValid check shows a flag being cleared by
  // v and not one that was never set.
  out->Validate();
  ASSERT_TRUE(v->Validate());
  EXPECT_GE(callbacks, 1);
  EXPECT_FALSE(out->IsValid()) << "outputs learn that the graph changed";

  graph->mark = 5;  // changing the graph in place leaves the flags alone
  EXPECT_TRUE(v->IsValid());
}

template <class O, class I>
void RoundTrip() {
  auto graph = boost::make_shared<MarkedGraph>();
  graph->mark = 17;
  (*graph->parameterMap)["k"] = 2.5;
  // Two validators share one graph and the third has none, which covers shared, repeated and null
  // pointers in a single archive.
  std::vector<ci::AlgorithmValidatorPtr> list = {boost::make_shared<Graph2DAlgorithmValidator>("a", graph),
                                                 boost::make_shared<Graph2DAlgorithmValidator>("b", graph),
                                                 boost::make_shared<Graph2DAlgorithmValidator>()};
  std::vector<ci::AlgorithmValidatorPtr> loaded;
  ci::archive::load_from_string<I>(ci::archive::save_to_string<O>(list), loaded);
  ASSERT_EQ(loaded.size(), 3u);
  auto a = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(loaded[0]);
  auto b = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(loaded[1]);
  auto c = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(loaded[2]);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->GetName(), "a");
  auto g = boost::dynamic_pointer_cast<MarkedGraph>(a->GetGraph());
  ASSERT_TRUE(g);
  EXPECT_EQ(g->mark, 17);
  EXPECT_EQ(boost::any_cast<double>(g->parameterMap->at("k")), 2.5);
  // Compares addresses, not contents: two equal copies of the graph would fail.
  EXPECT_EQ(b->GetGraph(), a->GetGraph()) << "one graph shared by two validators stays shared";
  EXPECT_FALSE(c->GetGraph());
}

TEST(GraphValidatorArchive, TextAndBinary) {
  RoundTrip<ci::archive::text_oarchive, ci::archive::text_iarchive>();
  RoundTrip<ci::archive::binary_oarchive, ci::archive::binary_iarchive>();
}

TEST(GraphValidatorArchive, KeysAndNewerVersion) {
  EXPECT_NE(boost::serialization::extended_type_info::find("ci_graph2D_algorithm_validator"), nullptr);
  EXPECT_NE(boost::serialization::extended_type_info::find("__shared_ptr_ci_graph2D_algorithm_validator"), nullptr);
  // Held by base pointer, so that the archive has to record the export key, which the search below
  // relies on.
  ci::AlgorithmValidatorPtr saved = boost::make_shared<Graph2DAlgorithmValidator>();
  std::string data = ci::archive::save_to_string<ci::archive::text_oarchive>(saved);
  const std::string info = "ci_graph2D_algorithm_validator 1 1";
  const auto pos = data.find(info);
  ASSERT_NE(pos, std::string::npos) << data;
  // Only the final digit changes, from class version 1 to 2, so serialize sees 2 > 1 and throws
  // before it reads a member.
  data.replace(pos, info.size(), "ci_graph2D_algorithm_validator 1 2");
  ci::AlgorithmValidatorPtr loaded;
  try {
    ci::archive::load_from_string<ci::archive::text_iarchive>(data, loaded);
    // Reached only if loading accepts the newer version; FAIL returns from the test, so the
    // handler below does not hide it.
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Obsolete software");
  }
}

}  // namespace graph2d_algorithm_validator_test
