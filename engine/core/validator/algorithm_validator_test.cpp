// Guards the validity rules of the processing graph (what Validate runs and
// marks), the link bookkeeping with bind names, step counting, progress
// propagation and the archive form that must restore shared validators.
#include "engine/core/archive/portable_archives.h"
#include "engine/core/validator/algorithm_validator.h"
#include "engine/core/validator/up_to_date.h"

#include <gtest/gtest.h>

#include <functional>

#include <boost/make_shared.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>

namespace {

// The smallest concrete validator: it returns a fixed step count, opens the protected progress
// function to the tests, and archives one field of its own so that loading the derived part can be
// checked.
class StepValidator : public ci::AlgorithmValidator {
 public:
  StepValidator() = default;
  StepValidator(const std::string& n, int s) : AlgorithmValidator(n), steps(s) {}
  int GetOwnStepCount() override { return steps; }
  const ci::ProgressFunction& Progress() const { return progressFunction; }
  int steps = 0;

  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    // Going through base_object, rather than calling the base's serialize directly, also registers
    // the relation between the two classes, which Boost needs to load this type through a base
    // pointer. The base goes first; the version test below relies on that order in the text.
    ar& boost::serialization::make_nvp(
        "validator", boost::serialization::base_object<ci::AlgorithmValidator>(*this));
    ar& boost::serialization::make_nvp("steps", steps);
  }
};

using Ptr = boost::shared_ptr<StepValidator>;

Ptr make(const std::string& name, int steps = 0) { return boost::make_shared<StepValidator>(name, steps); }

// Linking marks both ends as invalid and changed, so tests call this after building a graph to
// start from a settled state.
void reset_all(std::initializer_list<Ptr> list) {
  for (const auto& v : list) v->Reset();
}

}  // namespace

// The graphs are saved through pointers to the base class, so the archive needs a key to know
// which derived type to create on loading.
BOOST_CLASS_EXPORT_GUID(StepValidator, "test_step_validator")

namespace {

// Follows a chain a -> b -> c through one change at a, then checks that a valid validator stays
// idle, that SetCallback replaces the whole list, and that a failing callback leaves the validator
// out of date.
TEST(AlgorithmValidator, ValidateRunsCallbacksOnceAndMarksOnlyDirectOutputs) {
  auto a = make("a"), b = make("b"), c = make("c");
  std::vector<int> calls;
  a->AddCallback([&] { calls.push_back(1); });
  a->AddCallback([&] { calls.push_back(2); });

  EXPECT_TRUE(a->IsValid());
  EXPECT_FALSE(a->IsChanged());
  EXPECT_TRUE(a->Validate());
  EXPECT_TRUE(calls.empty()) << "a new validator is valid and does no work";

  ci::connect_validators(a, b);
  ci::connect_validators(b, c);
  // Without this, b and c would still be invalid from the linking, and the checks on them would
  // say nothing about Validate().
  reset_all({a, b, c});
  a->Invalidate();
  EXPECT_TRUE(a->Validate());
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_TRUE(a->IsValid());
  EXPECT_FALSE(b->IsValid());
  EXPECT_TRUE(b->IsChanged());
  EXPECT_TRUE(c->IsValid()) << "outputs of outputs are marked when their input revalidates";

  // The validator is valid again, so this call must not run the two callbacks a second time.
  EXPECT_TRUE(a->Validate());
  EXPECT_EQ(calls.size(), 2u);

  a->SetCallback([&] { calls.push_back(3); });
  a->Invalidate();
  a->Validate();
  EXPECT_EQ(calls.back(), 3);
  EXPECT_EQ(calls.size(), 3u);

  // The list now holds the callback that adds 3 and then an empty function. The empty one throws
  // before Validate() reaches the line that sets the valid flag.
  a->AddCallback(boost::function<void()>());
  a->Invalidate();
  EXPECT_THROW(a->Validate(), boost::bad_function_call);
  EXPECT_FALSE(a->IsValid());
}

// Both ends must be invalid and changed after a new link, while linking the same pair again must
// leave flags, lists and bind names alone.
TEST(AlgorithmValidator, LinkingMarksBothEndsAndRelinkingChangesNothing) {
  auto a = make("a"), b = make("b");
  ci::connect_validators(a, b, "in_a", "out_b");
  EXPECT_FALSE(a->IsValid());
  EXPECT_FALSE(b->IsValid());
  EXPECT_TRUE(a->IsChanged());
  EXPECT_TRUE(b->IsChanged());
  EXPECT_TRUE(ci::are_validators_connected(a, b));
  EXPECT_TRUE(ci::are_validators_connected(b, a));

  reset_all({a, b});
  EXPECT_FALSE(ci::connect_validators(a, b));
  // The new names must not replace the old ones or be added beside them, since no link is made.
  ci::connect_validators(a, b, "other_in", "other_out");
  EXPECT_TRUE(a->IsValid());
  EXPECT_TRUE(b->IsValid());
  EXPECT_EQ(a->GetOutValidators().size(), 1u);
  EXPECT_EQ(b->GetInputCount(), 1);
  EXPECT_EQ(a->GetOutBindMap(), (std::map<std::string, int>{{"out_b", 0}}));
  EXPECT_EQ(b->GetInBindMap(), (std::map<std::string, int>{{"in_a", 0}}));
  EXPECT_EQ(a->GetOutput("out_b"), b);
  EXPECT_EQ(b->GetInput("in_a").lock(), a);
}

TEST(AlgorithmValidator, UnlinkingKeepsTheOtherBindNamesInStep) {
  // Both key orders of the two output names.
  for (const auto& [outV, outW] : {std::pair{"out_v", "out_w"}, std::pair{"z_out_v", "a_out_w"}}) {
    auto u = make("u"), v = make("v"), w = make("w");
    ci::connect_validators(u, v, "in_u", outV);
    ci::connect_validators(u, w, "in_u", outW);
    ci::disconnect_validators(u, v);
    ASSERT_EQ(u->GetOutValidators().size(), 1u);
    EXPECT_EQ(u->GetOutValidators()[0], w);
    EXPECT_EQ(u->GetOutBindMap(), (std::map<std::string, int>{{outW, 0}}));
    EXPECT_TRUE(v->GetInBindMap().empty());
    EXPECT_EQ(v->GetInputCount(), 0);
    EXPECT_EQ(w->GetInBindMap(), (std::map<std::string, int>{{"in_u", 0}}));
    EXPECT_FALSE(ci::are_validators_connected(u, v));
  }

  auto p = make("p"), q = make("q");
  // These two were never linked, so neither side finds an entry and neither may be invalidated.
  ci::disconnect_validators(p, q);
  EXPECT_TRUE(p->IsValid());
  EXPECT_TRUE(q->IsValid());
  EXPECT_FALSE(p->IsChanged());
  EXPECT_FALSE(q->IsChanged());
}

// Unlinking next to an input that has been destroyed must finish both sides.
TEST(AlgorithmValidator, UnlinkingSkipsExpiredInputs) {
  auto v = make("v"), u = make("u");
  {
    auto gone = make("gone");
    // The target holds its input only weakly, so `gone` is destroyed at the end of this block and
    // leaves an expired entry at position 0 of v's inputs.
    ci::connect_validators(gone, v, "in_gone", "out_v");
  }
  ci::connect_validators(u, v, "in_u", "out_v");
  // The search on the input side passes the expired entry at position 0 and removes u at position
  // 1, so "in_gone" keeps its position 0.
  EXPECT_NO_THROW(ci::disconnect_validators(u, v));
  EXPECT_TRUE(u->GetOutValidators().empty());
  ASSERT_EQ(v->GetInputCount(), 1);
  EXPECT_TRUE(v->GetInValidators()[0].expired());
  EXPECT_EQ(v->GetInBindMap(), (std::map<std::string, int>{{"in_gone", 0}}));
}

// The link is made without bind names, so both maps are empty and each lookup has to compare the
// validators' own names.
TEST(AlgorithmValidator, LookupFallsBackToValidatorNames) {
  auto a = make("pslg"), b = make("fill");
  ci::connect_validators(a, b);
  EXPECT_EQ(b->GetInput("pslg").lock(), a);
  EXPECT_TRUE(b->GetInput("nothing").expired());
  EXPECT_EQ(a->GetOutput("fill"), b);
  EXPECT_EQ(a->GetOutput("nothing"), nullptr);
  EXPECT_EQ(b->GetOutput("anything"), nullptr);
}

TEST(AlgorithmValidator, StepCountCountsASharedUpstreamOncePerPath) {
  auto top = make("top", 2), x = make("x", 3), y = make("y", 5);
  ci::connect_validators(x, top);
  ci::connect_validators(y, top);
  // The validator itself and its two inputs: 2 + 3 + 5 = 10.
  EXPECT_EQ(top->GetStepCount(), 10);

  auto common = make("common", 4);
  ci::connect_validators(common, x);
  ci::connect_validators(common, y);
  // The common input adds its 4 steps through x and again through y: 2 + (3 + 4) + (5 + 4) = 18.
  EXPECT_EQ(top->GetStepCount(), 18);
}

TEST(AlgorithmValidator, ProgressFunctionReachesEveryUpstreamValidator) {
  auto top = make("top"), x = make("x"), y = make("y"), root = make("root"), below = make("below");
  ci::connect_validators(x, top);
  ci::connect_validators(y, top);
  ci::connect_validators(root, x);
  ci::connect_validators(root, y);
  ci::connect_validators(top, below);
  int reports = 0;
  // The function is handed out once, to the validators linked at this moment, so the graph has to
  // be complete before this call.
  top->SetFunctionRecursive([&](int, const std::wstring&) { ++reports; });
  for (const auto& v : {top, x, y, root}) {
    ASSERT_TRUE(v->Progress()) << v->GetName();
    v->Progress()(1, L"");
  }
  // root receives the function twice, through x and through y, but keeps a single copy, so calling
  // each of the four validators once gives 4 reports.
  EXPECT_EQ(reports, 4);
  EXPECT_FALSE(below->Progress()) << "downstream validators are not reached";
}

TEST(AlgorithmValidator, AssignmentCopiesStateButNeverLinks) {
  auto a = make("a"), b = make("b"), c = make("c");
  int calls = 0;
  a->AddCallback([&] { ++calls; });
  ci::connect_validators(a, b);
  ci::connect_validators(c, a);
  StepValidator copy("other", 0);
  // The cast selects the base class assignment, so only the validator part is copied and `steps`
  // keeps its own value.
  static_cast<ci::AlgorithmValidator&>(copy) = *a;
  EXPECT_EQ(copy.GetName(), "a");
  // Linking left the source invalid and the flag is copied as it stands, which is why Validate()
  // below runs the copied callback and brings the count to 1.
  EXPECT_FALSE(copy.IsValid());
  EXPECT_TRUE(copy.IsChanged());
  EXPECT_EQ(copy.GetInputCount(), 0);
  EXPECT_TRUE(copy.GetOutValidators().empty());
  copy.Validate();
  EXPECT_EQ(calls, 1);
}

// Guards the one-step walks: a step that finds nothing must leave the node
// where it was (callers chain steps and keep the stage reached so far), and
// the two-step walks must move only when both indices exist.
TEST(AlgorithmValidator, NavigationStepsMoveOnlyWhenTheNeighbourExists) {
  // root -> {mid, side}; mid -> leaf; other -> leaf (leaf's inputs: mid, other)
  auto root = make("root"), mid = make("mid"), side = make("side"), leaf = make("leaf"), other = make("other");
  ci::connect_validators(root, mid);
  // Only this link and the last one have bind names; the other two can be found only by validator
  // name.
  ci::connect_validators(root, side, "from_root", "to_side");
  ci::connect_validators(mid, leaf);
  ci::connect_validators(other, leaf, "other_in", "other_out");
  using V = ci::AlgorithmValidator;
  using Walk = std::function<bool(ci::AlgorithmValidatorPtr&)>;
  struct Case {
    const char* what;
    ci::AlgorithmValidatorPtr start;
    Walk step;
    ci::AlgorithmValidatorPtr end;  // null: the step fails and the node stays
  };
  // Positions follow the order of linking: root's outputs are mid 0 and side 1, leaf's inputs are
  // mid 0 and other 1. So output 1 of mid's input 0 goes up to root and down to side, while leaf's
  // input 1 is `other`, whose only output is 0, and asking it for output 1 fails.
  const Case cases[] = {
      {"output 0", root, [](auto& n) { return V::GetTypedOutputAt(n, 0); }, mid},
      {"output past the list", root, [](auto& n) { return V::GetTypedOutputAt(n, 2); }, nullptr},
      {"output by bind name", root, [](auto& n) { return V::GetTypedOutput(n, "to_side"); }, side},
      {"output by validator name", root, [](auto& n) { return V::GetTypedOutput(n, "mid"); }, mid},
      {"output of an unknown name", root, [](auto& n) { return V::GetTypedOutput(n, "leaf"); }, nullptr},
      {"input by bind name", leaf, [](auto& n) { return V::GetTypedInput(n, "other_in"); }, other},
      {"input by validator name", leaf, [](auto& n) { return V::GetTypedInput(n, "mid"); }, mid},
      {"input of an unknown name", leaf, [](auto& n) { return V::GetTypedInput(n, "root"); }, nullptr},
      {"output 1 of input 0", mid, [](auto& n) { return V::GetTypedInputOutput(n, 0, 1); }, side},
      {"input without that output", leaf, [](auto& n) { return V::GetTypedInputOutput(n, 1, 1); }, nullptr},
      {"input past the list", leaf, [](auto& n) { return V::GetTypedInputOutput(n, 2, 0); }, nullptr},
      {"input 1 of output 0", mid, [](auto& n) { return V::GetTypedOutputInput(n, 0, 1); }, other},
      {"output without that input", mid, [](auto& n) { return V::GetTypedOutputInput(n, 0, 2); }, nullptr},
      {"two first outputs", root,
       [](auto& n) { return V::GetTypedOutputAt(n, 0) && V::GetTypedOutputAt(n, 0); }, leaf},
  };
  for (const Case& c : cases) {
    ci::AlgorithmValidatorPtr node = c.start;
    EXPECT_EQ(c.step(node), c.end != nullptr) << c.what;
    // On failure the node is compared with the start, which catches a step that returns false but
    // has already moved the pointer.
    EXPECT_EQ(node, c.end ? c.end : c.start) << c.what;
  }
}

// Guards the changed-flag sweep the project runs after a reset: it must
// reach every downstream stage, and no upstream one.
TEST(AlgorithmValidator, ChangedFlagSweepGoesDownstreamOnly) {
  auto up = make("up"), a = make("a"), b = make("b"), c = make("c");
  ci::connect_validators(up, a);
  ci::connect_validators(a, b);
  ci::connect_validators(a, c);
  // Linking has set the changed flag on all four validators, so the sweep has something to clear,
  // and up still being changed afterwards shows that it did not go upstream.
  a->SetChangedRecursive(false);
  EXPECT_TRUE(up->IsChanged());
  for (const auto& v : {a, b, c}) EXPECT_FALSE(v->IsChanged()) << v->GetName();
  a->SetChangedRecursive(true);
  for (const auto& v : {a, b, c}) EXPECT_TRUE(v->IsChanged()) << v->GetName();
}

// What a validator holds is current only while nothing upstream was
// changed: a change two stages up, on one branch of a diamond, is seen; a
// change beside or below is not.
TEST(AlgorithmValidator, UpToDateLooksAtEveryUpstreamValidator) {
  auto up = make("up"), left = make("left"), right = make("right"), sink = make("sink"), beside = make("beside"),
       below = make("below");
  ci::connect_validators(up, left);
  ci::connect_validators(up, right);
  ci::connect_validators(left, sink);
  ci::connect_validators(right, sink);
  ci::connect_validators(sink, below);
  struct Case {
    const char* name;
    Ptr changed;
    bool sinkUpToDate;
  };
  // Each case invalidates a single validator, or none for the null entry. sink is behind when the
  // change is at itself, at one of its inputs or at the top of the diamond, but not when it is at
  // the unlinked `beside` or at its own output.
  for (const Case& c : {Case{"nothing", nullptr, true}, Case{"up", up, false}, Case{"right", right, false},
                        Case{"sink", sink, false}, Case{"beside", beside, true}, Case{"below", below, true}}) {
    // Clears the mark left by the case before, which would otherwise decide the next result.
    reset_all({up, left, right, sink, beside, below});
    if (c.changed) c.changed->Invalidate();
    EXPECT_EQ(ci::is_up_to_date(sink), c.sinkUpToDate) << c.name;
  }
  // Validating the changed stage only moves the mark down: still behind.
  reset_all({up, left, right, sink});
  up->Invalidate();
  up->Validate();
  // up is valid again and sink's own flag was never cleared; only left and right are marked, so
  // the answer depends on looking at the inputs.
  EXPECT_FALSE(ci::is_up_to_date(sink));
  // There is nothing to look at for a null pointer, which counts as up to date.
  EXPECT_TRUE(ci::is_up_to_date(nullptr));
}

// ------------------------------------------------------------------ archive

template <class Pair>
class ValidatorArchive : public ::testing::Test {};
// Pairs a saving archive with the loading archive of the same format, so that each typed test runs
// once for text and once for binary.
template <class O, class I>
struct Kinds {
  using out = O;
  using in = I;
};
using AllKinds = ::testing::Types<Kinds<ci::archive::text_oarchive, ci::archive::text_iarchive>,
                                  Kinds<ci::archive::binary_oarchive, ci::archive::binary_iarchive>>;
TYPED_TEST_SUITE(ValidatorArchive, AllKinds);

// Saves a diamond from its top and checks that the loaded one has the same links, names and flags,
// with the shared sink restored as one object rather than one per branch.
TYPED_TEST(ValidatorArchive, GraphWithASharedUpstreamKeepsItsShape) {
  auto source = make("source", 1), left = make("left", 2), right = make("right", 3),
       sink = make("sink", 4);
  ci::connect_validators(source, left, "in_source", "out_left");
  ci::connect_validators(source, right, "in_source", "out_right");
  ci::connect_validators(left, sink, "in_left", "out_sink");
  ci::connect_validators(right, sink, "in_right", "out_sink");
  reset_all({source, left, sink});  // right stays not valid

  // Saved through the same base pointer type that is used for loading, since Boost expects the
  // pointer types on both sides to match.
  ci::AlgorithmValidatorPtr saved = source;
  const std::string data = ci::archive::save_to_string<typename TypeParam::out>(saved);
  EXPECT_FALSE(source->IsChanged());

  ci::AlgorithmValidatorPtr loaded;
  ci::archive::load_from_string<typename TypeParam::in>(data, loaded);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetName(), "source");
  const auto outs = loaded->GetOutValidators();
  ASSERT_EQ(outs.size(), 2u);
  auto l = boost::dynamic_pointer_cast<StepValidator>(outs[0]);
  auto r = boost::dynamic_pointer_cast<StepValidator>(outs[1]);
  ASSERT_TRUE(l && r);
  EXPECT_EQ(l->GetName(), "left");
  EXPECT_EQ(r->GetName(), "right");
  EXPECT_EQ(r->steps, 3);
  EXPECT_TRUE(l->IsValid());
  EXPECT_FALSE(r->IsValid());
  // right was changed before saving, but that flag is not an archive item and serialize clears it,
  // so a loaded validator starts unchanged even when it is invalid.
  EXPECT_FALSE(r->IsChanged());
  ASSERT_EQ(l->GetOutValidators().size(), 1u);
  ASSERT_EQ(r->GetOutValidators().size(), 1u);
  auto s = l->GetOutValidators()[0];
  EXPECT_EQ(s, r->GetOutValidators()[0]) << "the shared downstream validator is one object";
  // Weak entries point at the very objects that were loaded as outputs.
  EXPECT_EQ(l->GetInput("in_source").lock(), loaded);
  // Comparing pointers instead of names shows that the inputs refer to the loaded objects
  // themselves and not to equal copies.
  EXPECT_EQ(s->GetInput("in_left").lock(), l);
  EXPECT_EQ(s->GetInput("in_right").lock(), r);
  EXPECT_EQ(loaded->GetOutBindMap(),
            (std::map<std::string, int>{{"out_left", 0}, {"out_right", 1}}));
  EXPECT_EQ(s->GetInBindMap(), (std::map<std::string, int>{{"in_left", 0}, {"in_right", 1}}));
  // sink 4, left 2 with source 1, right 3 with source 1 again: 11 in all, which also shows that
  // the loaded inputs can be walked upstream.
  EXPECT_EQ(s->GetStepCount(), 4 + 2 + 1 + 3 + 1);
}

// The entry must survive as an empty one instead of being dropped, because the bind maps refer to
// inputs by position.
TYPED_TEST(ValidatorArchive, ExpiredInputIsWrittenAsNull) {
  auto v = make("v", 1);
  {
    auto gone = make("gone");
    ci::connect_validators(gone, v);
  }
  ci::AlgorithmValidatorPtr saved = v;
  const std::string data = ci::archive::save_to_string<typename TypeParam::out>(saved);
  ci::AlgorithmValidatorPtr loaded;
  ci::archive::load_from_string<typename TypeParam::in>(data, loaded);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->GetInputCount(), 1);
  EXPECT_TRUE(loaded->GetInValidators()[0].expired());
  // Counting steps turns each weak input into an owning pointer, which throws for the empty entry
  // just as it would have before saving.
  EXPECT_THROW(loaded->GetStepCount(), boost::bad_weak_ptr);
}

TEST(ValidatorArchiveVersion, NewerClassVersionIsObsoleteSoftware) {
  ci::AlgorithmValidatorPtr saved = make("v", 1);
  std::string data = ci::archive::save_to_string<ci::archive::text_oarchive>(saved);
  // The class information of the base part follows the derived object's
  // own (tracking 0, version 0): "... test_step_validator 0 0\n0 0 0 0 1 1 v".
  const std::string base_info = " 0 1 1 v";
  const auto pos = data.find(base_info);
  ASSERT_NE(pos, std::string::npos) << data;
  // Only the version digit changes, from 1 to 2, the lowest value that serialize refuses; the rest
  // of the text stays readable.
  data.replace(pos, base_info.size(), " 0 2 1 v");
  ci::AlgorithmValidatorPtr loaded;
  // A try block is used in place of EXPECT_THROW because the message is checked as well as the
  // type.
  try {
    ci::archive::load_from_string<ci::archive::text_iarchive>(data, loaded);
    FAIL() << "loaded a newer version";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Obsolete software");
  }
  // A refused load must leave the caller's pointer null, not holding a half-read validator.
  EXPECT_FALSE(loaded);
}

}  // namespace
