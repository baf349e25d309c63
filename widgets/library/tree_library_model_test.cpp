// Covers the editing rules of a tree library without files: where new nodes
// go, what read-only nodes refuse, the messages and questions of update,
// remove and the Delete key, renaming, and drag-and-drop moves (including
// drops that would have lost the moved node).
#include "widgets/library/tree_library_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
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
using NodePtr = Model::NodePtr;
using Shown = testing::ScriptedPrompter::Shown;

// Two files that do not exist: an empty read-only "Defaults" and an empty
// editable "User".
class TreeLibraryEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.Init(L"Boundaries", {{L"Defaults", L"/nonexistent/ombrel/defaults.bin", true},
                                {L"User", L"/nonexistent/ombrel/user.bin", false}});
  }
  NodePtr Defaults() const { return model_.FileNodes()[0]; }
  NodePtr User() const { return model_.FileNodes()[1]; }
  NodePtr Add(const NodePtr& where, const std::wstring& name, bool subtree = false) {
    model_.Select(where);
    EXPECT_TRUE(model_.AddNode(boundary(name), subtree));
    return model_.GetSelectedNode();
  }
  // Puts a node into the read-only defaults, as a loaded file would.
  NodePtr AddDefault(const std::wstring& name, bool subtree = false) {
    Defaults()->ReadOnly = false;
    const NodePtr n = Add(Defaults(), name, subtree);
    Defaults()->SetReadOnly(true);
    return n;
  }
  NodePtr Child(const NodePtr& n, std::size_t i) const { return n->children.at(i); }

  testing::ScriptedPrompter prompter_;
  Model model_{false, &prompter_};
};

TEST_F(TreeLibraryEditing, InitBuildsReadOnlyRootAndFileNodesFromMissingFiles) {
  // Missing files give empty file nodes named by the files, carrying their flags, silently.
  EXPECT_EQ(render(model_.Root()), "Boundaries![Defaults![] User[]]");
  EXPECT_EQ(model_.Root()->children, model_.FileNodes());
  EXPECT_EQ(model_.GetParentNode(User()), model_.Root());
  EXPECT_EQ(model_.GetFileIndex(User()), 1);
  EXPECT_EQ(model_.GetFileIndex(model_.Root()), -1);
  EXPECT_FALSE(model_.GetSelectedNode());
  EXPECT_TRUE(model_.IsSelectedReadOnly());
  EXPECT_FALSE(model_.IsSelectedRoot());
  EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(TreeLibraryEditing, NewNodesGoFirstIntoTheSelectedSubtree) {
  // With an item selected the new node goes first in the item's subtree, not
  // next to the item, and becomes the selection.
  const NodePtr folder = Add(User(), L"Walls", true);
  const NodePtr a = Add(folder, L"a");
  Add(a, L"b");
  EXPECT_EQ(render(User()), "User[Walls[b a]]");
  EXPECT_EQ(model_.GetFileIndex(model_.GetSelectedNode()), 1);

  // An empty name, nothing selected, or a read-only place: nothing, silently.
  model_.Select(folder);
  EXPECT_FALSE(model_.AddNode(boundary(L""), false));
  model_.Select(NodePtr());
  EXPECT_FALSE(model_.AddNode(boundary(L"c"), false));
  const NodePtr x = AddDefault(L"x");
  model_.Select(x);
  EXPECT_FALSE(model_.AddNode(boundary(L"c"), false));
  model_.Select(model_.Root());
  EXPECT_FALSE(model_.AddNode(boundary(L"c"), false));
  EXPECT_EQ(render(model_.Root()), "Boundaries![Defaults![x!] User[Walls[b a]]]");
  EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(TreeLibraryEditing, UpdateReplacesOnlyAnItemsValue) {
  const NodePtr a = Add(User(), L"a");
  model_.Select(a);
  EXPECT_TRUE(model_.UpdateSelected(boundary(L"a2", 5.0f)));
  EXPECT_EQ(render(User()), "User[a2]");
  EXPECT_EQ(ci::parameter_value<float>("air_temperature", a->value.parameterMap), 5.0f);

  model_.Select(User());
  EXPECT_FALSE(model_.UpdateSelected(boundary(L"z")));
  EXPECT_EQ(prompter_.shown, (std::vector<Shown>{{L"Only items can be updated.", L"Error", false}}));

  model_.Select(NodePtr());
  EXPECT_FALSE(model_.UpdateSelected(boundary(L"z")));
  EXPECT_EQ(render(User()), "User[a2]");
}

TEST_F(TreeLibraryEditing, RemoveTakesDescendantsAndRefusesProtectedNodes) {
  const NodePtr folder = Add(User(), L"Walls", true);
  const NodePtr a = Add(folder, L"a");
  const NodePtr x = AddDefault(L"x");
  model_.Select(a);
  EXPECT_TRUE(model_.RemoveItem(folder));
  EXPECT_EQ(render(User()), "User[]");
  EXPECT_FALSE(model_.GetSelectedNode()) << "the selection went with the removed subtree";
  EXPECT_FALSE(model_.GetParentNode(folder));

  // Read-only nodes, the root, file nodes (even writable ones) and nothing.
  for (const NodePtr& n : {x, model_.Root(), User(), Defaults(), NodePtr()}) EXPECT_FALSE(model_.RemoveItem(n));
  EXPECT_EQ(prompter_.shown.size(), 5u);
  for (const Shown& s : prompter_.shown) EXPECT_EQ(s, (Shown{L"Can't remove this item.", L"Error", false}));
  EXPECT_EQ(render(model_.Root()), "Boundaries![Defaults![x!] User[]]");
}

TEST_F(TreeLibraryEditing, DeleteKeyAsksOnlyOnEditableNodesOtherThanFileNodes) {
  const NodePtr a = Add(User(), L"a");
  const NodePtr x = AddDefault(L"x");
  for (const NodePtr& n : {User(), model_.Root(), x, NodePtr()}) {
    model_.Select(n);
    EXPECT_FALSE(model_.DeleteSelectedAsking());
  }
  EXPECT_TRUE(prompter_.shown.empty());

  model_.Select(a);
  prompter_.answers = {false, true};
  EXPECT_FALSE(model_.DeleteSelectedAsking());
  EXPECT_EQ(render(User()), "User[a]");
  EXPECT_TRUE(model_.DeleteSelectedAsking());
  EXPECT_EQ(render(User()), "User[]");
  EXPECT_EQ(prompter_.shown[0], (Shown{L"Do you really want to delete selected items?", L"Warning", true}));
}

TEST_F(TreeLibraryEditing, RenamingRefusesEmptyLabelsFileNodesReadOnlyNodesAndLockedLabels) {
  const NodePtr a = Add(User(), L"a");
  const NodePtr x = AddDefault(L"x");
  model_.Select(a);
  EXPECT_FALSE(model_.RenameSelected(L""));
  EXPECT_TRUE(model_.RenameSelected(L"Wall \u00b0C"));
  EXPECT_EQ(TreeLibraryTraits<LibraryBoundary>::Name(a->value), L"Wall \u00b0C");
  for (const NodePtr& n : {User(), model_.Root(), x, NodePtr()}) {
    model_.Select(n);
    EXPECT_FALSE(model_.CanRenameSelected());
    EXPECT_FALSE(model_.RenameSelected(L"new"));
  }
  Model locked(true);
  locked.Init(L"R", {{L"User", L"/nonexistent/u.bin", false}});
  locked.Select(locked.FileNodes()[0]);
  locked.AddNode(boundary(L"a"), false);
  EXPECT_FALSE(locked.CanRenameSelected());
  EXPECT_EQ(render(model_.Root()), "Boundaries![Defaults![x!] User[Wall \u00b0C]]");
}

TEST_F(TreeLibraryEditing, DragStartsOnlyOnEditableSelections) {
  const NodePtr a = Add(User(), L"a");
  const NodePtr x = AddDefault(L"x");
  const struct {
    NodePtr node;
    bool canDrag;
  } cases[] = {{a, true}, {User(), true}, {x, false}, {Defaults(), false}, {model_.Root(), false}, {NodePtr(), false}};
  for (const auto& c : cases) {
    model_.Select(c.node);
    EXPECT_EQ(model_.CanDragSelected(), c.canDrag) << render(c.node);
  }
}

TEST_F(TreeLibraryEditing, MovesFollowTheDropRules) {
  // Tree: Defaults![x! D![y!]] User[S1[a b c] S2[d] e]; each case starts from it.
  struct Case {
    const char* what;
    std::wstring source, target;
    bool moved;
    std::string user;  // the user file afterwards
  } const cases[] = {
      {"down onto a later sibling: after it", L"a", L"c", true, "User[S1[b c a] S2[d] e]"},
      {"up onto an earlier sibling: before it", L"c", L"a", true, "User[S1[c a b] S2[d] e]"},
      {"onto a subtree: its first child", L"a", L"S2", true, "User[S1[b c] S2[a d] e]"},
      {"onto an item elsewhere: its index", L"a", L"e", true, "User[S1[b c] S2[d] a e]"},
      {"a subtree onto an item of another subtree", L"S2", L"b", true, "User[S1[a S2[d] b c] e]"},
      {"onto the file node", L"d", L"User", true, "User[d S1[a b c] S2[] e]"},
      {"onto its own descendant", L"S1", L"b", false, ""},
      {"onto itself", L"S1", L"S1", false, ""},
      {"onto a read-only item", L"a", L"x", false, ""},
      {"onto a read-only file node", L"a", L"Defaults", false, ""},
      {"onto a read-only subtree in a read-only file", L"a", L"D", false, ""},
      {"onto the root", L"a", L"Boundaries", false, ""},
      {"from a read-only file", L"x", L"S2", false, ""},
      {"a file node", L"User", L"S2", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model model(false, &prompter_);
    model.Init(L"Boundaries", {{L"Defaults", L"/nonexistent/d.bin", false}, {L"User", L"/nonexistent/u.bin", false}});
    std::map<std::wstring, NodePtr> n{{L"Boundaries", model.Root()}, {L"Defaults", model.FileNodes()[0]},
                                      {L"User", model.FileNodes()[1]}};
    const auto add = [&](const std::wstring& parent, const std::wstring& name, bool subtree) {
      model.Select(n.at(parent));
      // Appended at the end, so the names read in order.
      NodePtr node(new TreeLibraryNode<LibraryBoundary>(subtree));
      node->value = boundary(name);
      const NodePtr p = n.at(parent);
      ASSERT_TRUE(model.InsertNode(p, node, p->children.size()));
      n[name] = node;
    };
    add(L"Defaults", L"x", false);
    add(L"Defaults", L"D", true);
    add(L"D", L"y", false);
    add(L"User", L"S1", true);
    add(L"S1", L"a", false);
    add(L"S1", L"b", false);
    add(L"S1", L"c", false);
    add(L"User", L"S2", true);
    add(L"S2", L"d", false);
    add(L"User", L"e", false);
    n.at(L"Defaults")->SetReadOnly(true);
    const std::string before = render(model.Root());

    EXPECT_EQ(model.MoveNode(n.at(c.source), n.at(c.target)), c.moved);
    if (c.moved) {
      EXPECT_EQ(render(n.at(L"User")), c.user);
      EXPECT_EQ(model.GetSelectedNode(), n.at(c.source));
      NodePtr top = n.at(c.source);
      while (model.GetParentNode(top)) top = model.GetParentNode(top);
      EXPECT_EQ(top, model.Root()) << "parent links lead to the root";
    } else {
      EXPECT_EQ(render(model.Root()), before);
    }
  }
  EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(TreeLibraryEditing, DropOnReadOnlySubtreeGoesToItsEditableParent) {
  // A read-only subtree inside editable nodes (only made by hand): the drop
  // lands first in its parent; a node with an empty name is refused before
  // it leaves its place.
  const NodePtr s = Add(User(), L"S", true);
  const NodePtr a = Add(User(), L"a");
  s->ReadOnly = true;
  EXPECT_TRUE(model_.MoveNode(a, s));
  EXPECT_EQ(render(User()), "User[a S![]]");

  a->value.SetName(L"");
  const NodePtr t = Add(User(), L"T", true);
  EXPECT_FALSE(model_.MoveNode(a, t));
  EXPECT_EQ(model_.GetParentNode(a), User());
  EXPECT_EQ(User()->children.size(), 3u);
}

// Records what a window mirroring the model would be told.
class RecordingListener : public TreeLibraryListener<LibraryBoundary> {
 public:
  void TreeReset() override { events.push_back("reset"); }
  void NodeInserted(const NodePtr& parent, const NodePtr& node, std::size_t index) override {
    events.push_back("insert " + name(node) + " into " + name(parent) + " at " + std::to_string(index));
  }
  void NodeRemoved(const NodePtr& parent, const NodePtr& node) override {
    events.push_back("remove " + name(node) + " from " + name(parent));
  }
  void NodeReplaced(const NodePtr& parent, const NodePtr& old, const NodePtr& node) override {
    events.push_back("replace " + name(old) + " by " + name(node) + " in " + name(parent));
  }
  void NodeChanged(const NodePtr& node) override { events.push_back("change " + name(node)); }
  void NodeExpanded(const NodePtr& node) override { events.push_back("expand " + name(node)); }
  void SelectionChanged(const NodePtr& node) override { events.push_back("select " + name(node)); }
  static std::string name(const NodePtr& n) {
    return n ? ci::wide_to_utf8(TreeLibraryTraits<LibraryBoundary>::Name(n->value)) : "nothing";
  }
  std::vector<std::string> events;
};

TEST_F(TreeLibraryEditing, ListenerHearsEveryChangeInOrder) {
  // A window mirrors the model only through these events: a move is a
  // removal, then an insertion at the final index, then the selection.
  RecordingListener listener;
  model_.SetListener(&listener);
  const NodePtr a = Add(User(), L"a");
  const NodePtr b = Add(User(), L"b");
  model_.MoveNode(b, a);
  model_.RenameSelected(L"B");
  model_.RemoveSelected();
  model_.Init(L"R", {});
  model_.SetListener(nullptr);
  EXPECT_EQ(listener.events, (std::vector<std::string>{
                                 "select User", "insert a into User at 0", "expand User", "select a",
                                 "select User", "insert b into User at 0", "expand User", "select b",
                                 "remove b from User", "insert b into User at 1", "expand User", "select b",
                                 "change B", "remove B from User", "select nothing", "reset", "expand R"}));
}

// The owner writes a library file when it is told an edit changed it; an
// edit that no file hears of stays in memory only (the user library was
// written only when its window closed, and a crash lost what was added).
// Every kind of edit tells its file once, a move across files both, and a
// refused edit tells nothing.
TEST_F(TreeLibraryEditing, EditsTellTheFileTheyChanged) {
  model_.Init(L"Boundaries", {{L"Defaults", L"/nonexistent/ombrel/defaults.bin", true},
                              {L"User", L"/nonexistent/ombrel/user.bin", false},
                              {L"Shared", L"/nonexistent/ombrel/shared.bin", false}});
  std::vector<int> told;
  model_.SetEditedFunction([&told](int file) { told.push_back(file); });
  const NodePtr shared = model_.FileNodes()[2];
  const NodePtr a = Add(User(), L"a");
  const NodePtr walls = Add(User(), L"Walls", true);
  const NodePtr d = AddDefault(L"d");
  told.clear();
  struct Case {
    const char* edit;
    std::function<bool()> run;
    std::vector<int> files;
  };
  const Case cases[] = {
      {"add", [&] { model_.Select(walls); return model_.AddNode(boundary(L"b"), false); }, {1}},
      {"update", [&] { model_.Select(a); return model_.UpdateSelected(boundary(L"a2")); }, {1}},
      {"rename", [&] { model_.Select(a); return model_.RenameSelected(L"a3"); }, {1}},
      {"move within the file", [&] { return model_.MoveNode(a, walls); }, {1}},
      {"move to another file", [&] { return model_.MoveNode(a, shared); }, {2, 1}},
      {"remove", [&] { return model_.RemoveItem(a); }, {2}},
      {"update read-only", [&] { model_.Select(d); return model_.UpdateSelected(boundary(L"x")); }, {}},
      {"remove read-only", [&] { return model_.RemoveItem(d); }, {}},
      {"add empty name", [&] { model_.Select(walls); return model_.AddNode(boundary(L""), false); }, {}},
      {"move into itself", [&] { return model_.MoveNode(walls, walls); }, {}},
  };
  for (const Case& c : cases) {
    told.clear();
    EXPECT_EQ(c.run(), !c.files.empty()) << c.edit;
    EXPECT_EQ(told, c.files) << c.edit;
  }
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
