// Covers the library files of a tree library: the kind told by the ending,
// archive round trips with their export keys and class versions, damaged and
// newer files read as unreadable (never a crash), loading at start with the
// files' read-only flags, saving whole-or-nothing with the ".bak" of an
// unreadable user file, export and import with their messages and question,
// comma-separated rows in every encoding, owner hooks and the fallback reader.
#include "widgets/library/tree_library_model.h"

#include <gtest/gtest.h>

#include <boost/serialization/extended_type_info.hpp>

#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/math/vec.h"
#include "widgets/library/library_boundary.h"
#include "widgets/library/testing/library_test_support.h"
#include "widgets/testing/scripted_prompter.h"

namespace VexalmorinthapelWidgets {
namespace {

using testing::boundary;
using testing::render;
using Model = TreeLibraryModel<LibraryBoundary>;
using Node = TreeLibraryNode<LibraryBoundary>;
using NodePtr = Model::NodePtr;
using Shown = testing::ScriptedPrompter::Shown;
namespace fs = std::filesystem;

class TreeLibraryFiles : public testing::ScratchFolder {
 protected:
  // A user library: Walls[Internal °C, External m²K/W] and an item "Roof".
  void InitUser(Model& model) {
    model.Init(L"Boundaries", {{L"Defaults", Path("data/boundaries.bin"), true},
                               {L"User", Path("user/boundaries.bin"), false}});
    model.Select(model.FileNodes()[1]);
    model.AddNode(boundary(L"Roof", -5.0f, 0.04f), false);
    model.Select(model.FileNodes()[1]);
    model.AddNode(boundary(L"Walls"), true);
    const NodePtr walls = model.GetSelectedNode();
    model.AddNode(boundary(L"External m\u00b2K/W", 0.0f, 0.04f), false);
    model.Select(walls);
    LibraryBoundary internal = boundary(L"Internal \u00b0C \u2014 \u4e2d");
    ci::ParameterMap flows;
    ci::set_parameter<double>("air_temperature", flows, 20.0);
    ci::set_parameter<int>("base_boundary_id", flows, -1);
    ci::set_parameter("flows", internal.parameterMap, flows);
    ci::set_parameter("color", internal.parameterMap, ci::math::vec4<float>(0.25f, 0.5f, 1.0f, 1.0f));
    model.AddNode(internal, false);
  }

  testing::ScriptedPrompter prompter_;
};

TEST(TreeLibraryFileType, EndingDecidesCaseSensitively) {
  const struct {
    const wchar_t* path;
    int kind;
  } cases[] = {{L"a.bin", 0}, {L"a.csv", 1}, {L"a.bip", 2}, {L"a.txt", 0}, {L"", 0}, {L"LIB.BIN", 0},
               {L"rows.CSV", 0}, {L"x.BIP", 0}, {L"dir.csv/file", 0}, {L".bip", 2}, {L"a.bin.csv", 1}};
  for (const auto& c : cases) EXPECT_EQ(Model::GetFileType(c.path), c.kind) << ci::wide_to_utf8(c.path);
}

TEST(TreeLibraryExports, KeysAndTheirSharedPointerTwinsAreRegistered) {
  for (const char* key : {"vxm_vexal_tree_library_library_boundary_node", "vxm_library_boundary"}) {
    EXPECT_NE(boost::serialization::extended_type_info::find(key), nullptr) << key;
    EXPECT_NE(boost::serialization::extended_type_info::find((std::string("__shared_ptr_") + key).c_str()), nullptr)
        << key;
  }
  EXPECT_EQ(+boost::serialization::version<Node>::value, 1);
  EXPECT_EQ(+boost::serialization::version<LibraryBoundary>::value, 1);
}

TEST_F(TreeLibraryFiles, BothArchiveKindsRoundTripNamesFlagsAndValues) {
  // Values keep their kinds (the colour
  // stays a float vector, nested maps stay maps), and read-only flags are
  // stored as written.
  Model model(false, &prompter_);
  InitUser(model);
  const NodePtr user = model.FileNodes()[1];
  user->children[0]->ReadOnly = true;
  for (const char* file : {"export.bin", "export.bip"}) {
    SCOPED_TRACE(file);
    const std::wstring path = Path(file);
    ASSERT_TRUE(model.SaveNode(path, Model::GetFileType(path), user));
    const NodePtr loaded = model.LoadNode(path, Model::GetFileType(path), 1, false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(render(loaded), render(user));
    EXPECT_EQ(render(loaded), "User[Walls![Internal \u00b0C \u2014 \u4e2d External m\u00b2K/W] Roof]");
    const LibraryBoundary& internal = loaded->children[0]->children[0]->value;
    EXPECT_EQ(internal.parameterMap.at("air_temperature").type(), typeid(float));
    EXPECT_EQ(ci::parameter_value<float>("air_temperature", internal.parameterMap), 20.0f);
    ci::math::vec4<float> colour;
    EXPECT_TRUE(ci::get_parameter_vec4f("color", internal.parameterMap, colour));
    EXPECT_EQ(colour, ci::math::vec4<float>(0.25f, 0.5f, 1.0f, 1.0f));
    const ci::ParameterMap* flows = ci::find_parameter_map("flows", internal.parameterMap);
    ASSERT_TRUE(flows);
    EXPECT_EQ(ci::parameter_value<int>("base_boundary_id", *flows), -1);
    EXPECT_EQ(ci::parameter_value<float>("surface_resistance", loaded->children[1]->value.parameterMap), 0.04f);
  }
}

TEST_F(TreeLibraryFiles, TextArchivesAreReadAsTextAndBinaryAsBinary) {
  // A ".bip" file is a text archive; reading it as binary (or the other way
  // round) is refused rather than misread.
  Model model(false, &prompter_);
  InitUser(model);
  ASSERT_TRUE(model.SaveNode(Path("a.bip"), kLibraryText, model.FileNodes()[1]));
  ASSERT_TRUE(model.SaveNode(Path("a.bin"), kLibraryBinary, model.FileNodes()[1]));
  EXPECT_EQ(Read(Path("a.bip")).rfind("22 serialization::archive ", 0), 0u);
  EXPECT_FALSE(model.LoadNode(Path("a.bip"), kLibraryBinary, 1, false));
  EXPECT_FALSE(model.LoadNode(Path("a.bin"), kLibraryText, 1, false));
}

TEST_F(TreeLibraryFiles, NewerClassVersionsAreUnreadable) {
  // A node or a boundary stored with class version 2 is "Obsolete software":
  // the file is unreadable, and an import of it says so.
  Model model(false, &prompter_);
  InitUser(model);
  ASSERT_TRUE(model.SaveNode(Path("v1.bip"), kLibraryText, model.FileNodes()[1]));
  const std::string text = Read(Path("v1.bip"));
  // The text starts "22 serialization::archive <library> 0 1 <class id> 1 1",
  // ending in the node's tracking and version, then "0 1 1": the node's
  // object id, then the boundary's tracking and version.
  const std::size_t first_end = text.find('\n');
  ASSERT_EQ(text.substr(first_end - 4, 4), " 1 1") << text.substr(0, 80);
  ASSERT_EQ(text.substr(first_end + 1, 6), "0 1 1\n") << text.substr(0, 80);
  std::string node_v2 = text;
  node_v2[first_end - 1] = '2';
  Write(Path("node_v2.bip"), node_v2);
  std::string boundary_v2 = text;
  boundary_v2[first_end + 5] = '2';
  Write(Path("boundary_v2.bip"), boundary_v2);
  for (const char* file : {"node_v2.bip", "boundary_v2.bip"}) EXPECT_FALSE(model.LoadNode(Path(file), kLibraryText, 1, false)) << file;
  std::string unchanged = text;
  Write(Path("v1_again.bip"), unchanged);
  EXPECT_TRUE(model.LoadNode(Path("v1_again.bip"), kLibraryText, 1, false));

  model.Select(model.FileNodes()[1]);
  EXPECT_FALSE(model.ImportIntoSelected(Path("boundary_v2.bip"), kLibraryText));
  EXPECT_EQ(prompter_.shown.back(), (Shown{L"Error loading file.", L"Error", false}));
}

TEST_F(TreeLibraryFiles, TruncatedAndDamagedArchivesAreUnreadableNeverACrash) {
  // Every cut of both kinds loads as nothing; a children count damaged into
  // billions ends with the data instead of allocating for it.
  Model model(false, &prompter_);
  InitUser(model);
  for (const char* file : {"t.bin", "t.bip"}) {
    SCOPED_TRACE(file);
    const std::wstring path = Path(file);
    const int kind = Model::GetFileType(path);
    ASSERT_TRUE(model.SaveNode(path, kind, model.FileNodes()[1]));
    const std::string bytes = Read(path);
    const auto load = [&](const std::string& data) {
      std::istringstream in(data, std::ios::in | std::ios::binary);
      return model.ReadNode(in, kind, 1, false);
    };
    EXPECT_EQ(render(load(bytes)), render(model.FileNodes()[1]));
    for (std::size_t cut = 0; cut + 2 < bytes.size(); ++cut)
      EXPECT_FALSE(load(bytes.substr(0, cut))) << "cut at " << cut;
  }

  // A subtree "S" holding a and b, whose count follows the name and the
  // vector's class information.
  NodePtr s(new Node(true));
  s->value.SetName(L"S");
  for (const wchar_t* name : {L"a", L"b"}) {
    NodePtr item(new Node(false));
    item->value.SetName(name);
    s->children.push_back(item);
  }
  ASSERT_TRUE(model.SaveNode(Path("s.bip"), kLibraryText, s));
  ASSERT_TRUE(model.SaveNode(Path("s.bin"), kLibraryBinary, s));
  std::string text = Read(Path("s.bip"));
  const std::string text_count = " 1 S 0 0 2 ";
  const std::size_t t = text.find(text_count);
  ASSERT_NE(t, std::string::npos) << text;
  text.replace(t, text_count.size(), " 1 S 0 0 4000000000 ");
  std::string binary = Read(Path("s.bin"));
  const std::string binary_count("\x01\x00\x00\x00S\x00\x00\x00\x00\x00\x02\x00\x00\x00", 14);
  const std::size_t b = binary.find(binary_count);
  ASSERT_NE(b, std::string::npos);
  binary.replace(b + 10, 4, "\x00\x28\x6B\xEE");  // 4,000,000,000
  for (const auto& [data, kind] : {std::pair{text, kLibraryText}, std::pair{binary, kLibraryBinary}}) {
    std::istringstream in(data, std::ios::in | std::ios::binary);
    EXPECT_FALSE(model.ReadNode(in, kind, 1, false));
  }
  Write(Path("garbage.bin"), "not a library at all");
  EXPECT_FALSE(model.LoadNode(Path("garbage.bin"), kLibraryBinary, 1, false));
  EXPECT_FALSE(model.LoadNode(Path("missing.bin"), kLibraryBinary, 1, false));
}

TEST_F(TreeLibraryFiles, ArchivesWhereANodeHoldsItsAncestorAreUnreadable) {
  // A file may make a node a child of itself or of a subtree above it; read
  // as such, the loop of shared pointers would never be freed (the sanitizer
  // build checks for the leak). Files of both kinds are written from real
  // loops, which the writer stores as references to the nodes above.
  Model model(false, &prompter_);
  for (const bool toItself : {true, false}) {
    NodePtr top(new Node(true));
    top->value.SetName(L"top");
    NodePtr inner(new Node(true));
    inner->value.SetName(L"inner");
    top->children.push_back(inner);
    inner->children.push_back(toItself ? inner : top);
    for (const char* file : {"loop.bin", "loop.bip"}) {
      SCOPED_TRACE(std::string(file) + (toItself ? " to itself" : " to its parent"));
      const std::wstring path = Path(file);
      const int kind = Model::GetFileType(path);
      ASSERT_TRUE(model.SaveNode(path, kind, top));
      EXPECT_FALSE(model.LoadNode(path, kind, 1, false));
    }
    inner->children.clear();
  }
}

TEST_F(TreeLibraryFiles, InitAppliesEachFilesReadOnlyFlagOverStoredFlags) {
  // A file written from an editable node and opened as the read-only
  // defaults becomes read-only throughout, and the other way round; a file
  // holding a single item gives a file node that is an item.
  Model writer(false, &prompter_);
  InitUser(writer);
  const NodePtr user = writer.FileNodes()[1];
  ASSERT_TRUE(writer.SaveNode(Path("data/boundaries.bin"), kLibraryBinary, user));
  user->SetReadOnly(true);
  ASSERT_TRUE(writer.SaveNode(Path("user/boundaries.bin"), kLibraryBinary, user));
  ASSERT_TRUE(writer.SaveNode(Path("item.bin"), kLibraryBinary, user->children[1]));

  Model model(false, &prompter_);
  model.Init(L"Boundaries", {{L"Defaults", Path("data/boundaries.bin"), true},
                             {L"User", Path("user/boundaries.bin"), false},
                             {L"One", Path("item.bin"), false}});
  EXPECT_EQ(render(model.Root()),
            "Boundaries![Defaults![Walls![Internal \u00b0C \u2014 \u4e2d! External m\u00b2K/W!] Roof!] "
            "User[Walls[Internal \u00b0C \u2014 \u4e2d External m\u00b2K/W] Roof] One]");
  EXPECT_FALSE(model.FileNodes()[2]->subtree);
  EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(TreeLibraryFiles, SavingWritesWholeFilesIntoCreatedFolders) {
  // The user folder does not exist yet; the file appears whole, and the
  // library reads back as saved. The read-only defaults are never written to
  // their own file, and a save that cannot happen answers false and keeps the
  // old file.
  Model model(false, &prompter_);
  InitUser(model);
  EXPECT_TRUE(model.SaveLibrary(1, L""));
  EXPECT_FALSE(model.SaveLibrary(0, L""));
  EXPECT_FALSE(fs::exists(dir_ / "data"));
  EXPECT_FALSE(model.SaveLibrary(2, L""));

  Model reread(false, &prompter_);
  reread.Init(L"Boundaries", model.Files());
  EXPECT_EQ(render(reread.FileNodes()[1]), render(model.FileNodes()[1]));

  const std::string before = Read(Path("user/boundaries.bin"));
  Write(Path("blocker"), "a file where a folder should be");
  EXPECT_FALSE(model.SaveNode(Path("blocker/sub/lib.bin"), kLibraryBinary, model.FileNodes()[1]));
  EXPECT_FALSE(model.SaveLibrary(-1, L""));
  EXPECT_TRUE(model.SaveLibrary(-1, Path("whole.bin")));
  EXPECT_EQ(render(model.LoadNode(Path("whole.bin"), kLibraryBinary, -1, false)), render(model.Root()));
  EXPECT_EQ(Read(Path("user/boundaries.bin")), before);
  EXPECT_TRUE(prompter_.shown.empty());
}

// An unreadable user file is left alone while nothing was added to its
// empty node (saves then write nothing), and kept aside as ".bak" before
// the first save that has something to write.
TEST_F(TreeLibraryFiles, UnreadableUserFileIsKeptAsBakBeforeItsFirstSave) {
  Write(Path("user/boundaries.bin"), "damaged by a newer program");
  Model model(false, &prompter_);
  model.Init(L"Boundaries", {{L"Defaults", Path("data/boundaries.bin"), true},
                             {L"User", Path("user/boundaries.bin"), false}});
  EXPECT_EQ(render(model.FileNodes()[1]), "User[]");
  EXPECT_TRUE(model.IsFileUnreadable(1));
  EXPECT_FALSE(model.IsFileUnreadable(0)) << "a missing file is no damaged one";
  EXPECT_TRUE(prompter_.shown.empty()) << "loading stays silent";

  EXPECT_TRUE(model.SaveLibrary(1, L""));
  EXPECT_EQ(Read(Path("user/boundaries.bin")), "damaged by a newer program");
  EXPECT_FALSE(fs::exists(ci::wide_to_utf8(Path("user/boundaries.bin.bak"))));
  EXPECT_TRUE(prompter_.shown.empty());

  model.Select(model.FileNodes()[1]);
  ASSERT_TRUE(model.AddNode(boundary(L"Roof", -5.0f, 0.04f), false));
  EXPECT_TRUE(model.SaveLibrary(1, L""));
  EXPECT_FALSE(model.IsFileUnreadable(1));
  EXPECT_EQ(Read(Path("user/boundaries.bin.bak")), "damaged by a newer program");
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0].caption, L"Warning");
  EXPECT_NE(prompter_.shown[0].text.find(Path("user/boundaries.bin.bak")), std::wstring::npos);

  EXPECT_TRUE(model.SaveLibrary(1, L""));
  EXPECT_EQ(prompter_.shown.size(), 1u) << "reported once";
  EXPECT_EQ(Read(Path("user/boundaries.bin.bak")), "damaged by a newer program");
  EXPECT_TRUE(model.LoadNode(Path("user/boundaries.bin"), kLibraryBinary, 1, false));
}

TEST_F(TreeLibraryFiles, ExportShowsErrorsAndBoundariesHaveNoRowWriter) {
  Model model(false, &prompter_);
  InitUser(model);
  model.Select(NodePtr());
  EXPECT_FALSE(model.SaveSelected(Path("none.bin"), kLibraryBinary));
  EXPECT_TRUE(prompter_.shown.empty());

  model.Select(model.FileNodes()[1]);
  EXPECT_FALSE(model.SaveSelected(Path("rows.csv"), kLibraryCsv));
  EXPECT_FALSE(fs::exists(dir_ / "rows.csv")) << "nothing half-written is left";
  EXPECT_EQ(prompter_.shown, (std::vector<Shown>{{L"Error saving file.", L"Error", false}}));

  // Subtrees alone write no rows: an empty file and success.
  model.Select(model.FileNodes()[1]);
  model.AddNode(boundary(L"Empty"), true);
  EXPECT_TRUE(model.SaveSelected(Path("empty.csv"), kLibraryCsv));
  EXPECT_EQ(Read(Path("empty.csv")), "");
  EXPECT_TRUE(model.SaveSelected(Path("sel.bip"), kLibraryText));
  EXPECT_EQ(prompter_.shown.size(), 1u);
}

TEST_F(TreeLibraryFiles, ImportAsksToReplaceSameKindsAndAppendsOtherwise) {
  Model model(false, &prompter_);
  InitUser(model);
  const NodePtr user = model.FileNodes()[1];
  const NodePtr walls = user->children[0];
  ASSERT_TRUE(model.SaveNode(Path("walls.bin"), kLibraryBinary, walls));
  ASSERT_TRUE(model.SaveNode(Path("roof.bip"), kLibraryText, user->children[1]));
  ASSERT_TRUE(model.SaveNode(Path("data/boundaries.bin"), kLibraryBinary, walls));

  // No: the loaded subtree goes last into the selected subtree; the selection stays.
  model.Select(walls);
  prompter_.answers = {false};
  EXPECT_TRUE(model.ImportIntoSelected(Path("walls.bin"), kLibraryBinary));
  EXPECT_EQ(prompter_.shown.back(),
            (Shown{L"Do you want to replace selected subtree with loaded library?", L"Library", true}));
  EXPECT_EQ(model.GetSelectedNode(), walls);
  EXPECT_EQ(render(walls), "Walls[Internal \u00b0C \u2014 \u4e2d External m\u00b2K/W Walls[Internal \u00b0C \u2014 "
                           "\u4e2d External m\u00b2K/W]]");

  // An item into an item, without a question only when the kinds differ:
  // here they are the same, Yes replaces it in place.
  const NodePtr roof = user->children[1];
  model.Select(roof);
  prompter_.answers = {true};
  EXPECT_TRUE(model.ImportIntoSelected(Path("roof.bip"), kLibraryText));
  EXPECT_NE(user->children[1], roof);
  EXPECT_EQ(model.GetSelectedNode(), user->children[1]);

  // An item file into a subtree: appended without a question.
  const std::size_t asked = prompter_.shown.size();
  model.Select(walls);
  EXPECT_TRUE(model.ImportIntoSelected(Path("roof.bip"), kLibraryText));
  EXPECT_EQ(prompter_.shown.size(), asked);
  EXPECT_EQ(render(walls->children.back()), "Roof");

  // Yes on a file node replaces it, in the file list too; a read-only
  // import becomes editable.
  Model withDefaults(false, &prompter_);
  withDefaults.Init(L"Boundaries", {{L"Defaults", Path("data/boundaries.bin"), true},
                                    {L"User", Path("user/none.bin"), false}});
  ASSERT_TRUE(withDefaults.SaveNode(Path("ro.bin"), kLibraryBinary, withDefaults.FileNodes()[0]));
  withDefaults.Select(withDefaults.FileNodes()[1]);
  prompter_.answers = {true};
  EXPECT_TRUE(withDefaults.ImportIntoSelected(Path("ro.bin"), kLibraryBinary));
  EXPECT_EQ(render(withDefaults.Root()),
            "Boundaries![Defaults![Internal \u00b0C \u2014 \u4e2d! External m\u00b2K/W!] "
            "Defaults[Internal \u00b0C \u2014 \u4e2d External m\u00b2K/W]]");
  EXPECT_EQ(withDefaults.FileNodes()[1], withDefaults.Root()->children[1]);
  EXPECT_EQ(withDefaults.GetFileIndex(withDefaults.FileNodes()[1]->children[0]), 1);
}

TEST_F(TreeLibraryFiles, ImportRefusesReadOnlyPlacesAndReportsUnreadableFiles) {
  Model model(false, &prompter_);
  InitUser(model);
  ASSERT_TRUE(model.SaveNode(Path("walls.bin"), kLibraryBinary, model.FileNodes()[1]->children[0]));
  const std::string before = render(model.Root());
  for (const NodePtr& n : {model.Root(), model.FileNodes()[0], NodePtr()}) {
    model.Select(n);
    prompter_.answers = {true};
    EXPECT_FALSE(model.ImportIntoSelected(Path("walls.bin"), kLibraryBinary));
  }
  EXPECT_TRUE(prompter_.shown.empty());

  model.Select(model.FileNodes()[1]);
  for (const char* file : {"missing.bin", "missing.csv"}) {
    EXPECT_FALSE(model.ImportIntoSelected(Path(file), Model::GetFileType(Path(file))));
    EXPECT_EQ(prompter_.shown.back(), (Shown{L"Error loading file.", L"Error", false}));
  }
  EXPECT_EQ(render(model.Root()), before);
}

TEST_F(TreeLibraryFiles, CsvRowsInEveryEncodingBecomeItems) {
  // The same rows as UTF-16 (both byte orders), UTF-8 with and without a
  // mark; a name-only line adds nothing; a header reads as zeros; a field a
  // row lacks keeps the last value given.
  const std::u16string text =
      u"Name, Temperature, Resistance\r\n\"Wall \u00b0C\" , 20, 0.13\r\nOnly a name\r\n, 5\r\nRoof,-5,0.04,extra\r\n";
  std::string utf8 = ci::wide_to_utf8(ci::utf16_to_wide(text));
  const auto utf16 = [&](bool le) {
    std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : text) {
      const char lo = char(u & 0xFF), hi = char(u >> 8);
      out += le ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
  };
  const std::string files[] = {utf16(true), utf16(false), "\xEF\xBB\xBF" + utf8, utf8};
  Model model(false, &prompter_);
  for (const std::string& bytes : files) {
    Write(Path("rows.csv"), bytes);
    const NodePtr s = model.LoadNode(Path("rows.csv"), kLibraryCsv, 1, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(render(s), "Subtree[Name Wall \u00b0C  Roof]");
    const struct {
      float t, r;
    } expected[] = {{0, 0}, {20, 0.13f}, {5, 0.13f}, {-5, 0.04f}};
    for (std::size_t i = 0; i < 4; ++i) {
      const ci::ParameterMap& m = s->children[i]->value.parameterMap;
      EXPECT_EQ(m.at("air_temperature").type(), typeid(float));
      EXPECT_EQ(ci::parameter_value<float>("air_temperature", m), expected[i].t);
      EXPECT_EQ(ci::parameter_value<float>("surface_resistance", m), expected[i].r);
      EXPECT_FALSE(s->children[i]->subtree || s->children[i]->ReadOnly);
    }
  }
  Write(Path("odd.csv"), std::string("\xFF\xFE" "a\0b", 5));
  EXPECT_FALSE(model.LoadNode(Path("odd.csv"), kLibraryCsv, 1, true));
  Write(Path("empty.csv"), "");
  EXPECT_EQ(render(model.LoadNode(Path("empty.csv"), kLibraryCsv, 1, true)), "Subtree[]");
  EXPECT_FALSE(model.LoadNode(Path("missing.csv"), kLibraryCsv, 1, true));
}

// A stream that fails (not at its end) after its first line.
class FailingBuffer : public std::streambuf {
 public:
  FailingBuffer() { setg(line_, line_, line_ + sizeof(line_) - 1); }

 protected:
  int_type underflow() override { throw std::ios_base::failure("device error"); }

 private:
  char line_[16] = "Wall, 20, 0.13\n";
};

TEST_F(TreeLibraryFiles, CsvReadingStopsWhenTheStreamFails) {
  FailingBuffer buffer;
  std::istream in(&buffer);
  Model model;
  NodePtr s(new Node(true));
  model.ReadCsv(in, s);
  EXPECT_EQ(render(s), "[Wall]");
  EXPECT_TRUE(in.bad());
}

TEST_F(TreeLibraryFiles, OwnerHooksAndFallbackSeeTheirArchives) {
  // Save hooks append data after the node, load hooks read it with the file
  // index and the importing flag; a file the archives refuse goes to the
  // fallback reader.
  Model model(false, &prompter_);
  InitUser(model);
  std::vector<std::string> calls;
  model.SetFunctions(
      [&](int file, bool importing, ci::archive::text_iarchive& ar) {
        int extra = 0;
        ar >> extra;
        calls.push_back("load text " + std::to_string(file) + (importing ? " importing " : " ") + std::to_string(extra));
      },
      [&](int file, bool importing, ci::archive::binary_iarchive& ar) {
        int extra = 0;
        ar >> extra;
        calls.push_back("load binary " + std::to_string(file) + (importing ? " importing " : " ") +
                        std::to_string(extra));
      },
      [&](int file, ci::archive::text_oarchive& ar) {
        const int extra = 42;
        ar << extra;
        calls.push_back("save text " + std::to_string(file));
      },
      [&](int file, ci::archive::binary_oarchive& ar) {
        const int extra = 7;
        ar << extra;
        calls.push_back("save binary " + std::to_string(file));
      },
      [&](const std::wstring& path, NodePtr& out) {
        calls.push_back("fallback " + fs::path(ci::wide_to_utf8(path)).filename().string());
        out.reset(new Node(true));
        out->value.SetName(L"Fallback");
        return true;
      });
  const NodePtr walls = model.FileNodes()[1]->children[0];
  ASSERT_TRUE(model.SaveNode(Path("w.bip"), kLibraryText, walls));
  ASSERT_TRUE(model.SaveLibrary(1, L""));
  EXPECT_EQ(render(model.LoadNode(Path("w.bip"), kLibraryText, 1, true)), render(walls));
  model.Init(L"Boundaries", model.Files());
  Write(Path("bad.bin"), "garbage");
  EXPECT_EQ(render(model.LoadNode(Path("bad.bin"), kLibraryBinary, 0, true)), "Fallback[]");
  EXPECT_EQ(calls, (std::vector<std::string>{"save text 1", "save binary 1", "load text 1 importing 42",
                                             "load binary 1 7", "fallback bad.bin"}));
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
