// The undo history and the result root: limit, redo tail, undo as invert /
// apply / invert, compounds, and the callbacks other parts hang on results.
#include "app/editors/operation_history.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ci::geometry::Graph2DOperationHistory;
using Root = ci::geometry::Graph2DOperationResultRoot;
using Kind = Root::OperationType;

// A result that logs each application as "name:kind".
class Logged : public Root {
 public:
  Logged(Kind k, std::string name_, std::vector<std::string>& log_) : Root(k), name(std::move(name_)), log(log_) {}
  std::string name;
  std::vector<std::string>& log;

 protected:
  void ApplyChange() override {
    if (kind == Compound) return Root::ApplyChange();
    log.push_back(name + ":" + std::to_string(kind));
  }
};

std::shared_ptr<Logged> logged(Kind k, const std::string& name, std::vector<std::string>& log) {
  return std::make_shared<Logged>(k, name, log);
}

// The 41st push drops the oldest; the list never exceeds the limit; a limit
// below 1 is taken as 1 (the drop loop would otherwise pop an empty list).
TEST(OperationHistory, LimitDropsTheOldest) {
  std::vector<std::string> log;
  Graph2DOperationHistory h(40);
  std::vector<std::shared_ptr<Logged>> pushed;
  for (int i = 0; i < 41; ++i) {
    pushed.push_back(logged(Root::ApplyNew, "r" + std::to_string(i), log));
    h.Push(pushed.back());
  }
  ASSERT_EQ(h.Results().size(), 40u);
  EXPECT_EQ(h.Results().front(), pushed[1]);
  EXPECT_EQ(h.Results().back(), pushed[40]);
  EXPECT_EQ(pushed[0].use_count(), 1) << "the dropped result is released";

  for (int limit : {0, -5, 1}) {
    Graph2DOperationHistory one(limit);
    EXPECT_EQ(one.Limit(), 1);
    one.Push(logged(Root::ApplyNew, "a", log));
    one.Push(logged(Root::ApplyNew, "b", log));
    ASSERT_EQ(one.Results().size(), 1u);
    one.Undo();
    EXPECT_EQ(log.back(), "b:3");
  }
}

// Undo applies the inverse and leaves the result as recorded; redo applies it
// again; a push after undo drops the redo tail; with nothing to do, nothing
// happens; discarding undo drops the undone result for good.
TEST(OperationHistory, UndoRedoAndTheRedoTail) {
  std::vector<std::string> log;
  Graph2DOperationHistory h;
  h.Undo();
  h.Redo();
  EXPECT_TRUE(log.empty());

  auto a = logged(Root::Insert, "a", log), b = logged(Root::SelectNew, "b", log);
  h.Push(a);
  h.Push(b);
  h.Undo();
  h.Undo();
  h.Undo();  // nothing left
  EXPECT_EQ(log, (std::vector<std::string>{"b:5", "a:1"}));
  EXPECT_EQ(a->kind, Root::Insert);
  EXPECT_EQ(b->kind, Root::SelectNew);
  h.Redo();
  EXPECT_EQ(log.back(), "a:0");
  EXPECT_TRUE(h.CanRedo());

  auto c = logged(Root::ApplyNew, "c", log);
  h.Push(c);
  EXPECT_FALSE(h.CanRedo());
  EXPECT_EQ(h.Results(), (std::vector<Root::Ptr>{a, c}));
  const auto before = log.size();
  h.Redo();
  EXPECT_EQ(log.size(), before);

  h.Undo(true);
  EXPECT_EQ(log.back(), "c:3");
  EXPECT_EQ(h.Results(), (std::vector<Root::Ptr>{a}));
  EXPECT_FALSE(h.CanRedo());
  h.Reset();
  EXPECT_TRUE(h.Results().empty());
  EXPECT_FALSE(h.CanUndo());
}

// A compound applies its entries in order and undoes them in reverse, each
// inverted, and is back in its recorded orientation after every cycle.
TEST(OperationHistory, CompoundReversesAndInvertsItsEntries) {
  std::vector<std::string> log;
  auto compound = logged(Root::Compound, "c", log);
  compound->subResults = {logged(Root::SelectNew, "s", log), logged(Root::Remove, "r", log),
                          logged(Root::ApplyOld, "m", log)};
  Graph2DOperationHistory h;
  h.Push(compound);
  for (int cycle = 0; cycle < 2; ++cycle) {
    log.clear();
    h.Undo();
    h.Redo();
    EXPECT_EQ(log, (std::vector<std::string>{"m:2", "r:0", "s:5", "s:4", "r:1", "m:3"}));
  }
  const auto* first = static_cast<Logged*>(compound->subResults.front().get());
  EXPECT_EQ(first->name, "s");
  EXPECT_EQ(first->kind, Root::SelectNew);
  Root empty(Root::Compound);
  empty.Invert();
  EXPECT_EQ(empty.kind, Root::Compound);
}

// A callback hears every application with the kind the result has at that
// moment: the inverse during undo.
TEST(OperationHistory, CallbackGetsTheCurrentKind) {
  std::vector<std::string> log;
  std::vector<Kind> heard;
  Graph2DOperationHistory h;
  auto r = logged(Root::Insert, "r", log);
  r->SetCallback([&](Kind k) { heard.push_back(k); });
  h.Push(r);
  h.Undo();
  h.Redo();
  h.Undo();
  EXPECT_EQ(heard, (std::vector<Kind>{Root::Remove, Root::Insert, Root::Remove}));
  r->SetCallback(nullptr);
  h.Redo();
  EXPECT_EQ(heard.size(), 3u);
}

// SetOperationCallback finds the newest result of a kind, looking at each
// entry and then its direct sub-results, newest entry first; the clear walks
// entries and direct sub-results.
TEST(OperationHistory, SetAndClearOperationCallbacks) {
  std::vector<std::string> log;
  Graph2DOperationHistory h;
  auto olderInsert = logged(Root::Insert, "old", log);
  auto compound = logged(Root::Compound, "c", log);
  auto innerInsert = logged(Root::Insert, "inner", log);
  compound->subResults = {logged(Root::SelectNew, "s", log), innerInsert};
  auto newest = logged(Root::ApplyNew, "m", log);
  h.Push(olderInsert);
  h.Push(compound);
  h.Push(newest);

  int calls = 0;
  h.SetOperationCallback([&](Kind) { ++calls; }, Root::Insert);
  EXPECT_TRUE(innerInsert->callback);
  EXPECT_FALSE(olderInsert->callback);
  h.SetOperationCallback([&](Kind) { ++calls; }, Root::Remove);  // none: nothing happens
  EXPECT_FALSE(olderInsert->callback);

  h.SetOperationCallback([&](Kind) { ++calls; }, Root::ApplyNew);
  EXPECT_TRUE(newest->callback);
  olderInsert->SetCallback([&](Kind) { ++calls; });
  compound->SetCallback([&](Kind) { ++calls; });
  h.ClearOperationCallbacks();
  for (const Root* r : {static_cast<Root*>(olderInsert.get()), static_cast<Root*>(compound.get()),
                        static_cast<Root*>(innerInsert.get()), static_cast<Root*>(newest.get())})
    EXPECT_FALSE(r->callback);
  EXPECT_EQ(calls, 0);
}

}  // namespace
