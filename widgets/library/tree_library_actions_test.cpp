// Covers what the buttons under a tree library do and when they are
// enabled: the enable rules, sending only items, storing only what the
// owner's get function gives, "Add every item" in reverse order, and owner
// functions that were never installed.
#include "widgets/library/tree_library_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/library/library_boundary.h"
#include "widgets/library/testing/library_test_support.h"
#include "widgets/testing/scripted_prompter.h"

namespace VexalmorinthapelWidgets {
namespace {

using testing::boundary;
using testing::render;
using Model = TreeLibraryModel<LibraryBoundary>;

// Checks the free functions alone, without a model: the default states, the enable rules as a
// table, then the exact wildcard strings.
TEST(TreeLibraryButtonRules, EnableStatesFollowTheSelection) {
  const TreeLibraryButtons none;  // before any selection
  EXPECT_TRUE(none.sendItem && none.exportFile);
  EXPECT_FALSE(none.addItem || none.updateItem || none.addSubtree || none.addEveryItem || none.removeItem ||
               none.importFile);

  // The "add" column also stands for updating, adding a subtree and importing, since those four
  // follow the editable flag alone.
  const struct {
    bool editable, fileNode, getAll;
    bool add, every, remove;
  } cases[] = {
      {false, false, true, false, false, false},  // read-only node or the root
      {false, true, true, false, false, false},   // a read-only file node
      {true, true, true, true, true, false},      // the writable file node
      {true, false, true, true, true, true},      // an editable node
      {true, false, false, true, false, true},    // no get-all function
  };
  for (const auto& c : cases) {
    const TreeLibraryButtons b = tree_library_buttons(c.editable, c.fileNode, c.getAll);
    EXPECT_TRUE(b.sendItem && b.exportFile);
    EXPECT_EQ(b.addItem, c.add);
    EXPECT_EQ(b.updateItem, c.add);
    EXPECT_EQ(b.addSubtree, c.add);
    EXPECT_EQ(b.importFile, c.add);
    EXPECT_EQ(b.addEveryItem, c.every);
    EXPECT_EQ(b.removeItem, c.remove);
  }
  // These are the untranslated texts, so the comparison holds only while translate returns its
  // argument unchanged.
  EXPECT_EQ(tree_library_export_wildcard(true),
            L"Binary files (*.bin)|*.bin|Comma separated files (*.csv)|*.csv|Portable binary files (*.bip)|*.bip");
  EXPECT_EQ(tree_library_export_wildcard(false), L"Binary files (*.bin)|*.bin|Portable binary files (*.bip)|*.bip");
  EXPECT_EQ(tree_library_import_wildcard(),
            L"Binary files (*.bin;*.bip)|*.bin;*.bip|Comma separated files (*.csv)|*.csv");
  EXPECT_EQ(tree_library_import_wildcard(false), L"Binary files (*.bin;*.bip)|*.bin;*.bip");
}

class TreeLibraryActionsTest : public ::testing::Test {
 protected:
  // Neither path exists, so both file nodes start as empty subtrees. FileNodes()[1], "User", is
  // the editable one that the tests select.
  void SetUp() override {
    model_.Init(L"Boundaries", {{L"Defaults", L"/nonexistent/d.bin", true}, {L"User", L"/nonexistent/u.bin", false}});
    actions_.SetFunctions(
        [this](const LibraryBoundary& b) {
          sent_.push_back(TreeLibraryTraits<LibraryBoundary>::Name(b));
          return true;
        },
        [this](LibraryBoundary& b) {
          // An empty toGive_ plays an owner with nothing to store; a test sets a name to make the
          // next get succeed.
          if (toGive_.empty()) return false;
          b = boundary(toGive_);
          return true;
        },
        [](std::vector<LibraryBoundary>& all) { all = {boundary(L"a"), boundary(L"b"), boundary(L"c")}; });
  }

  // The order of these members matters: the model takes the prompter's address and the actions
  // keep a reference to the model, so each must be constructed before, and destroyed after, the
  // one that uses it.
  testing::ScriptedPrompter prompter_;
  Model model_{false, &prompter_};
  TreeLibraryActions<LibraryBoundary> actions_{model_};
  std::vector<std::wstring> sent_;
  std::wstring toGive_;
};

// The new subtree becomes the selection, so the values land inside it. Each goes to the front:
// "a", then "b a", then "c b a".
TEST_F(TreeLibraryActionsTest, AddEveryItemEndsInReverseOrder) {
  model_.Select(model_.FileNodes()[1]);
  EXPECT_TRUE(actions_.AddSubtree());
  actions_.AddEveryItem();
  EXPECT_EQ(render(model_.FileNodes()[1]), "User[Subtree[c b a]]");
}

TEST_F(TreeLibraryActionsTest, AddAndUpdateStoreOnlyWhatTheOwnerGives) {
  const auto user = model_.FileNodes()[1];
  model_.Select(user);
  // toGive_ is still empty, so the action stops before it reaches the model, and no message is
  // shown; the count of one further down relies on that.
  EXPECT_FALSE(actions_.AddItem()) << "the get function refused";
  toGive_ = L"Wall";
  EXPECT_TRUE(actions_.AddItem());
  toGive_ = L"Wall 2";
  // Nothing is selected by hand here: AddItem leaves the new item selected, and that is the node
  // the update renames.
  EXPECT_TRUE(actions_.UpdateItem());
  EXPECT_EQ(render(user), "User[Wall 2]");
  model_.Select(user);
  // The get function succeeds, as toGive_ is still "Wall 2". The refusal comes from the model,
  // which accepts updates of items only and says so through the prompter.
  EXPECT_FALSE(actions_.UpdateItem());
  EXPECT_EQ(prompter_.shown.size(), 1u) << "a subtree: \"Only items can be updated.\"";
  // The refused update left the file node selected: it is editable and a get-all function is set,
  // so everything but "Remove item" is enabled.
  EXPECT_EQ(actions_.Buttons(), tree_library_buttons(true, true, true));
  model_.Select(user->children[0]);
  EXPECT_TRUE(actions_.RemoveItem());
  EXPECT_EQ(render(user), "User[]");
  EXPECT_EQ(prompter_.shown.size(), 1u) << "removing asks nothing";
}

// Goes through an item, a subtree and no selection at all; only the first may reach the send
// function.
TEST_F(TreeLibraryActionsTest, SendsOnlySelectedItems) {
  model_.Select(model_.FileNodes()[1]);
  toGive_ = L"Wall";
  actions_.AddItem();
  EXPECT_TRUE(actions_.SendItem());
  model_.Select(model_.FileNodes()[1]);
  EXPECT_FALSE(actions_.SendItem());
  model_.Select({});
  EXPECT_FALSE(actions_.SendItem());
  // With nothing selected the states equal the defaults, even though a get-all function is
  // installed. One-click sending is still off, so this call sends nothing.
  EXPECT_EQ(actions_.SelectionChanged(), TreeLibraryButtons{});
  EXPECT_EQ(sent_, std::vector<std::wstring>{L"Wall"});

  actions_.oneClickSend = true;
  model_.Select(model_.FileNodes()[1]->children[0]);
  // Selecting in the model does not send by itself; the owner has to report the change through
  // this call. The second "Wall" below comes from it, the first from the SendItem call above.
  actions_.SelectionChanged();
  EXPECT_EQ(sent_, (std::vector<std::wstring>{L"Wall", L"Wall"}));
}

// The second actions object shares the fixture's model but never gets SetFunctions, so its three
// functions are empty; calling an empty std::function would throw.
TEST_F(TreeLibraryActionsTest, MissingOwnerFunctionsAreSkipped) {
  TreeLibraryActions<LibraryBoundary> bare(model_);
  model_.Select(model_.FileNodes()[1]);
  EXPECT_FALSE(bare.AddItem());
  EXPECT_FALSE(bare.UpdateItem());
  bare.AddEveryItem();
  EXPECT_FALSE(bare.Buttons().addEveryItem);
  // Adding a subtree needs no owner function, because the action names the value itself.
  EXPECT_TRUE(bare.AddSubtree());
  EXPECT_FALSE(bare.SendItem());
  // The subtree is the only child and is empty, which shows that the skipped calls before it added
  // nothing.
  EXPECT_EQ(render(model_.FileNodes()[1]), "User[Subtree[]]");
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
