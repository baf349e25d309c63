// The label library's value type (names, archive form, rows) and the
// operations that move labels between the label editor and the library.
#include "app/labels/library_label.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/serialization/extended_type_info.hpp>

#include <filesystem>
#include <sstream>

#include "app/labels/label_descriptors.h"
#include "app/labels/label_kinds.h"
#include "app/labels/label_library.h"
#include "app/labels/testing/label_fakes.h"
#include "app/testing/temp_folder.h"
#include "engine/core/archive/portable_archives.h"
#include "engine/core/text_codec.h"
#include "widgets/testing/scripted_prompter.h"

namespace {

using namespace Ombrelquasite;
using Ombrelquasite::testing::read_file;
using Ombrelquasite::testing::TempFolder;
using Ombrelquasite::testing::write_file;
using VexalmorinthapelWidgets::kLibraryBinary;
using VexalmorinthapelWidgets::kLibraryCsv;
using VexalmorinthapelWidgets::kLibraryText;
using Shown = VexalmorinthapelWidgets::testing::ScriptedPrompter::Shown;
using NodePtr = LibraryLabelNode::Ptr;

LabelPtr make_label(const std::string& kind, const std::wstring& text, const std::wstring& name = L"") {
  LabelPtr label = make_label_of_kind(kind, L"label 0");
  reset_label_map_to_kind(*label, kind);
  ci::ParameterMap& m = *label->GetLabelMap();
  m["text"] = text;
  m["name"] = name;
  return label;
}

std::string kind_of(const LabelValidator& label) {
  return ci::parameter_value<std::string>("__descriptor_name__", *label.GetLabelMap());
}

std::wstring text_of(const LabelValidator& label) {
  return ci::parameter_value<std::wstring>("text", *label.GetLabelMap());
}

NodePtr item(LabelPtr label) {
  NodePtr node(new LibraryLabelNode(false));
  node->value.label = std::move(label);
  return node;
}

NodePtr subtree(const std::wstring& caption, std::vector<NodePtr> children) {
  NodePtr node(new LibraryLabelNode(true));
  node->value.name = caption;
  node->children = std::move(children);
  return node;
}

std::string path_of(const TempFolder& folder, const char* name) { return (folder.path() / name).string(); }
std::wstring wide_path(const TempFolder& folder, const char* name) {
  return ci::utf8_to_wide(path_of(folder, name));
}

// An entry is listed under its label's name, else its text cut after 15
// characters; renaming writes "name" into the label. A value without label
// keeps its own caption.
TEST(LibraryLabelName, FollowsTheLabel) {
  const struct {
    std::wstring text, name, shown;
  } cases[] = {
      {L"abcdefghijklmnopqrs", L"", L"abcdefghijklmno..."},  // 19 characters
      {L"abcdefghijklmnop", L"", L"abcdefghijklmno..."},     // 16: cut
      {L"abcdefghijklmno", L"", L"abcdefghijklmno"},         // 15: whole
      {L"T = <x>", L"Wall", L"Wall"},
      {L"", L"", L""},
  };
  for (const auto& c : cases) {
    const LibraryLabel value(make_label(kWorldLabelKind, c.text, c.name));
    EXPECT_EQ(VexalmorinthapelWidgets::TreeLibraryTraits<LibraryLabel>::Name(value), c.shown) << ci::wide_to_utf8(c.text);
  }

  LibraryLabel entry(make_label(kScreenLabelKind, L"a long text of a label"));
  VexalmorinthapelWidgets::TreeLibraryTraits<LibraryLabel>::SetName(entry, L"Renamed");
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", *entry.label->GetLabelMap()), L"Renamed");
  EXPECT_EQ(entry.GetName(), L"Renamed");
  EXPECT_TRUE(entry.name.empty());

  LibraryLabel folder;
  folder.SetName(L"Walls");
  EXPECT_EQ(folder.GetName(), L"Walls");
  const LibraryLabel copy = entry;
  EXPECT_EQ(copy.label, entry.label);  // copies share the label
}

TEST(LibraryLabelArchive, KeysTwinsAndVersions) {
  for (const char* key : {"ombrel_quasite_library_label", "vxm_vexal_tree_library_library_label_node"}) {
    EXPECT_NE(boost::serialization::extended_type_info::find(key), nullptr) << key;
    EXPECT_NE(boost::serialization::extended_type_info::find((std::string("__shared_ptr_") + key).c_str()), nullptr)
        << key;
  }
  EXPECT_EQ(+boost::serialization::version<LibraryLabel>::value, 1);
  EXPECT_EQ(+boost::serialization::version<LibraryLabelNode>::value, 1);
}

// Three labels of different kinds in a subtree come back from both archive
// kinds with their kinds, texts and names; the subtree's caption is not
// stored.
TEST(LibraryLabelArchive, LabelsOfThreeKindsRoundTripBothArchiveKinds) {
  TempFolder folder;
  LabelLibraryModel model;
  const NodePtr saved = subtree(L"Walls", {item(make_label(kScreenLabelKind, L"T = <t>", L"Screen")),
                                           item(make_label(kDirectedLabelKind, L"Leader \u00b0C \u4e2d")),
                                           item(make_label(kSampleLabelKind, L"", L"Probe"))});
  for (const char* file : {"labels.bin", "labels.bip"}) {
    SCOPED_TRACE(file);
    const std::wstring path = wide_path(folder, file);
    const int kind = LabelLibraryModel::GetFileType(path);
    ASSERT_TRUE(model.SaveNode(path, kind, saved));
    const NodePtr loaded = model.LoadNode(path, kind, 0, false);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->subtree);
    EXPECT_EQ(loaded->value.GetName(), L"");
    ASSERT_EQ(loaded->children.size(), 3u);
    const std::pair<const char*, const wchar_t*> expected[] = {
        {kScreenLabelKind, L"Screen"}, {kDirectedLabelKind, L"Leader \u00b0C \u4e2d"}, {kSampleLabelKind, L"Probe"}};
    for (std::size_t i = 0; i < 3; ++i) {
      const LabelPtr& label = loaded->children[i]->value.label;
      ASSERT_TRUE(label) << i;
      EXPECT_FALSE(loaded->children[i]->subtree);
      EXPECT_EQ(kind_of(*label), expected[i].first);
      EXPECT_EQ(loaded->children[i]->value.GetName(), expected[i].second);
      EXPECT_EQ(typeid(*label), typeid(*saved->children[i]->value.label));
      EXPECT_NE(label, saved->children[i]->value.label);
    }
  }
}

// A stored value of class version 2 makes the file unreadable; an import
// of it says "Error loading file.".
TEST(LibraryLabelArchive, NewerVersionIsObsolete) {
  TempFolder folder;
  VexalmorinthapelWidgets::testing::ScriptedPrompter prompter;
  LabelLibraryModel model(false, &prompter);
  ASSERT_TRUE(model.SaveNode(wide_path(folder, "v1.bip"), kLibraryText,
                             subtree(L"S", {item(make_label(kWorldLabelKind, L"x"))})));
  const std::string text = read_file(path_of(folder, "v1.bip"));
  // The first line ends in the node's tracking and version; the next starts
  // with the node's object id, then the value's tracking and version.
  const std::size_t first_end = text.find('\n');
  ASSERT_EQ(text.substr(first_end + 1, 6), "0 1 1\n") << text.substr(0, 120);
  std::string v2 = text;
  v2[first_end + 5] = '2';
  write_file(path_of(folder, "v2.bip"), v2);
  try {
    std::istringstream in(v2);
    ci::archive::text_iarchive ar(in);
    NodePtr node;
    ar >> boost::serialization::make_nvp("node", node);
    ADD_FAILURE() << "a newer value was read";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Obsolete software");
  }
  EXPECT_FALSE(model.LoadNode(wide_path(folder, "v2.bip"), kLibraryText, 0, false));
  EXPECT_TRUE(model.LoadNode(wide_path(folder, "v1.bip"), kLibraryText, 0, false));

  model.Init(L"Labels", label_library_files(ci::utf8_to_wide(folder.str())));
  model.Select(model.FileNodes()[0]);
  EXPECT_FALSE(model.ImportIntoSelected(wide_path(folder, "v2.bip"), kLibraryText));
  EXPECT_EQ(prompter.shown.back(), (Shown{L"Error loading file.", L"Error", false}));
}

// Labels have no rows: an export with an entry fails with "Error saving
// file." and writes nothing (an older file stays); an empty subtree writes an
// empty file silently; reading rows ends at the end of the input with no
// entry.
TEST(LibraryLabelRows, ExportOfEntriesFailsAndReadingGivesNothing) {
  TempFolder folder;
  VexalmorinthapelWidgets::testing::ScriptedPrompter prompter;
  LabelLibraryModel model(false, &prompter);
  model.Init(L"Labels", label_library_files(ci::utf8_to_wide(folder.str())));
  model.Select(model.FileNodes()[0]);
  ASSERT_TRUE(model.AddNode(LibraryLabel(make_label(kWorldLabelKind, L"x")), false));

  write_file(path_of(folder, "old.csv"), "kept\n");
  EXPECT_FALSE(model.SaveSelected(wide_path(folder, "old.csv"), kLibraryCsv));
  EXPECT_EQ(prompter.shown, (std::vector<Shown>{{L"Error saving file.", L"Error", false}}));
  EXPECT_EQ(read_file(path_of(folder, "old.csv")), "kept\n");
  EXPECT_FALSE(model.SaveSelected(wide_path(folder, "new.csv"), kLibraryCsv));
  EXPECT_FALSE(std::filesystem::exists(path_of(folder, "new.csv")));

  prompter.shown.clear();
  LibraryLabel empty;
  empty.SetName(L"Empty");
  model.Select(model.FileNodes()[0]);
  ASSERT_TRUE(model.AddNode(empty, true));
  EXPECT_TRUE(model.SaveSelected(wide_path(folder, "empty.csv"), kLibraryCsv));
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_TRUE(std::filesystem::exists(path_of(folder, "empty.csv")));
  EXPECT_EQ(read_file(path_of(folder, "empty.csv")), "");

  write_file(path_of(folder, "rows.csv"), "a,b,c\nd,e\nlast line without end");
  const NodePtr rows = model.LoadNode(wide_path(folder, "rows.csv"), kLibraryCsv, 0, true);
  ASSERT_TRUE(rows);
  EXPECT_TRUE(rows->children.empty());
}

// The one file: "User Labels" at the user folder's "labels.bin". Missing,
// empty or damaged: an empty editable "User Labels", no message; a save
// creates the file and the next load shows the entries.
TEST(LabelLibraryFile, MissingOrDamagedFileStartsEmptyAndSavingCreatesIt) {
  TempFolder folder;
  const std::wstring user = ci::utf8_to_wide((folder.path() / "user").string());
  const auto files = label_library_files(user);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, L"User Labels");
  EXPECT_EQ(files[0].path, user + L"/labels.bin");
  EXPECT_FALSE(files[0].readOnly);

  for (const char* bytes : {static_cast<const char*>(""), "not an archive", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(bytes ? bytes : "missing");
    std::filesystem::remove_all(folder.path() / "user");
    if (bytes) write_file(ci::wide_to_utf8(files[0].path), bytes);
    VexalmorinthapelWidgets::testing::ScriptedPrompter prompter;
    LabelLibraryModel model(false, &prompter);
    model.Init(L"Labels", files);
    ASSERT_EQ(model.FileNodes().size(), 1u);
    EXPECT_EQ(model.FileNodes()[0]->value.GetName(), L"User Labels");
    EXPECT_TRUE(model.FileNodes()[0]->children.empty());
    EXPECT_FALSE(model.FileNodes()[0]->ReadOnly);
    EXPECT_TRUE(prompter.shown.empty());
  }

  LabelLibraryModel model;
  model.Init(L"Labels", files);
  model.Select(model.FileNodes()[0]);
  ASSERT_TRUE(model.AddNode(LibraryLabel(make_label(kWorldLabelKind, L"kept")), false));
  model.Select(model.FileNodes()[0]);
  LibraryLabel folderValue;
  folderValue.SetName(L"Subtree");
  ASSERT_TRUE(model.AddNode(folderValue, true));
  ASSERT_TRUE(model.SaveLibrary(0, L""));
  LabelLibraryModel reloaded;
  reloaded.Init(L"Labels", files);
  const NodePtr user_node = reloaded.FileNodes()[0];
  ASSERT_EQ(user_node->children.size(), 2u);
  EXPECT_EQ(user_node->value.GetName(), L"User Labels");
  EXPECT_EQ(user_node->children[0]->value.GetName(), L"");  // the subtree's caption is not stored
  EXPECT_TRUE(user_node->children[0]->subtree);
  EXPECT_EQ(user_node->children[1]->value.GetName(), L"kept");
}

// ---- between the label editor and the library

struct EditorFixture {
  boost::shared_ptr<label_fakes::FakeEditorHost> host = boost::make_shared<label_fakes::FakeEditorHost>();
  boost::shared_ptr<LabelGUIManager> editor =
      boost::make_shared<LabelGUIManager>(nullptr, boost::weak_ptr<const LabelTagSource>(), host);
  VexalmorinthapelWidgets::testing::ScriptedPrompter prompter;

  LabelPtr Create(const char* kind, const std::wstring& text) {
    LabelPtr label = editor->CreateLabel(kind);
    (*label->GetLabelMap())["text"] = text;
    return label;
  }
};

// "Add item" takes a clone of the one selected label; none or two selected
// give the message and leave the value alone.
// A change of the user folder takes the user's label library along: the
// file moves whole; a new folder that has a library of its own keeps it and
// the old one stays; nothing to move, or the same folder, moves nothing.
TEST(LabelLibraryFile, MovesWithTheUserFolder) {
  TempFolder root;
  const std::wstring from = ci::utf8_to_wide((root.path() / "old").string());
  const std::wstring to = ci::utf8_to_wide((root.path() / "new" / "Data").string());
  Ombrelquasite::testing::write_file(root.path() / "old" / "labels.bin", "stored labels");
  EXPECT_TRUE(move_label_library(from, to));
  EXPECT_FALSE(std::filesystem::exists(root.path() / "old" / "labels.bin"));
  EXPECT_EQ(Ombrelquasite::testing::read_file(root.path() / "new" / "Data" / "labels.bin"), "stored labels");
  EXPECT_FALSE(move_label_library(from, to)) << "nothing left to move";
  EXPECT_FALSE(move_label_library(to, to)) << "the same folder";
  Ombrelquasite::testing::write_file(root.path() / "old" / "labels.bin", "other labels");
  EXPECT_FALSE(move_label_library(from, to));
  EXPECT_EQ(Ombrelquasite::testing::read_file(root.path() / "new" / "Data" / "labels.bin"), "stored labels") << "kept";
  EXPECT_TRUE(std::filesystem::exists(root.path() / "old" / "labels.bin"));
}

TEST(LabelLibraryTransfer, TakingNeedsExactlyOneSelectedLabel) {
  EditorFixture f;
  const LabelPtr a = f.Create(kWorldLabelKind, L"a");
  const LabelPtr b = f.Create(kScreenLabelKind, L"b");
  const Shown refused{L"Please select just one label. Operation aborted.", L"Error", false};
  for (const LabelGUIManager::LabelSet& selection : {LabelGUIManager::LabelSet{}, LabelGUIManager::LabelSet{a, b}}) {
    f.editor->Select(selection);
    LibraryLabel value;
    f.prompter.shown.clear();
    EXPECT_FALSE(take_library_label(*f.editor, value, f.prompter));
    EXPECT_FALSE(value.label);
    EXPECT_EQ(f.prompter.shown, std::vector<Shown>{refused});
  }
  f.editor->Select({b});
  LibraryLabel value;
  f.prompter.shown.clear();
  ASSERT_TRUE(take_library_label(*f.editor, value, f.prompter));
  EXPECT_TRUE(f.prompter.shown.empty());
  ASSERT_TRUE(value.label);
  EXPECT_NE(value.label, b);
  EXPECT_EQ(text_of(*value.label), L"b");
  (*b->GetLabelMap())["text"] = std::wstring(L"changed later");
  EXPECT_EQ(text_of(*value.label), L"b");
}

// "Add every item": nothing without a simulation or labels; otherwise one
// clone per label in the collection's order.
TEST(LabelLibraryTransfer, TakingEveryLabel) {
  EditorFixture f;
  std::vector<LibraryLabel> values;
  f.host->dictionary.reset();  // no simulation
  take_all_library_labels(*f.editor, values);
  EXPECT_TRUE(values.empty());

  EditorFixture g;
  take_all_library_labels(*g.editor, values);
  EXPECT_TRUE(values.empty());
  const LabelPtr a = g.Create(kWorldLabelKind, L"first");
  const LabelPtr b = g.Create(kDimensionLabelKind, L"");
  take_all_library_labels(*g.editor, values);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NE(values[0].label, a);
  EXPECT_EQ(text_of(*values[0].label), L"first");
  EXPECT_EQ(kind_of(*values[1].label), kDimensionLabelKind);
}

// Sending an entry twice gives two independent labels with the stored
// parameters; nothing without a simulation, a label or a known kind.
TEST(LabelLibraryTransfer, PlacingMakesIndependentLabels) {
  EditorFixture f;
  LabelPtr stored = make_label(kDirectedLabelKind, L"T = <t>", L"Kept");
  (*stored->GetLabelMap())["layer"] = 3;
  const LibraryLabel value(stored);

  const LabelPtr first = place_library_label(*f.editor, value);
  const LabelPtr second = place_library_label(*f.editor, value);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_NE(first, stored);
  EXPECT_EQ(f.editor->GetLabels().size(), 2u);
  EXPECT_EQ(f.editor->GetSelection(), LabelGUIManager::LabelSet{second});
  for (const LabelPtr& placed : {first, second}) {
    EXPECT_TRUE(boost::dynamic_pointer_cast<WorldDirectedLabelValidator>(placed));
    EXPECT_EQ(text_of(*placed), L"T = <t>");
    EXPECT_EQ(placed->GetLayer(), 3);
    EXPECT_EQ(placed->GetDisplayName(), L"Kept");
  }
  (*first->GetLabelMap())["text"] = std::wstring(L"edited");
  EXPECT_EQ(text_of(*second), L"T = <t>");
  EXPECT_EQ(text_of(*stored), L"T = <t>");

  EXPECT_FALSE(place_library_label(*f.editor, LibraryLabel()));
  LabelPtr unknown = make_label(kWorldLabelKind, L"?");
  (*unknown->GetLabelMap())["__descriptor_name__"] = std::string("__no_such_kind__");
  EXPECT_FALSE(place_library_label(*f.editor, LibraryLabel(unknown)));
  EXPECT_EQ(f.editor->GetLabels().size(), 2u);

  f.host->dictionary.reset();
  EXPECT_FALSE(place_library_label(*f.editor, value));
}

}  // namespace
