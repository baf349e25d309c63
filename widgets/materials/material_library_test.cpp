// Covers the materials library files: the node's export key and the pictures
// that follow it in every archive, the picture libraries taken over at start
// (textured materials re-pointed to their file's library), pictures carried
// along by imports and exports (each added once), comma-separated rows (every
// row from a default material, quoted names, any byte-order mark, pre-order
// export), the string-table import of last resort, and the shipped default
// materials checked against the standard tables.
#include "widgets/materials/material_library.h"

#include <gtest/gtest.h>

#include <boost/serialization/extended_type_info.hpp>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/text_codec.h"
#include "widgets/library/testing/library_test_support.h"
#include "widgets/materials/standard_tables.h"
#include "widgets/materials/string_table.h"
#include "widgets/testing/scripted_prompter.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::heat_conduction_2d::Material;
using ci::image::ImageLibrary;
using MaterialNodePtr = MaterialLibrary::NodePtr;
using Shown = testing::ScriptedPrompter::Shown;

// The one pixel's red byte is the only thing that varies, so pictures can be made distinct
// cheaply; the tests recognise them by the name in their ImageID.
ci::image::bmp_image red_picture(std::uint8_t red) {
  const std::uint8_t rgb[3] = {red, 0, 0};
  ci::image::bmp_image image;
  image.set(ci::image::kPixelFormatRGB, ci::image::kImageTypeRaw, 1, 1, rgb);
  return image;
}

// The first two members are the same for every picture, so two ids differ only by name, the member
// the tests read back through GetImage(slot).second.name.
ci::image::ImageID id(const std::string& name) { return {0, 3, name}; }

// Without the last two arguments the material is untextured: -1 in both fields is the same state
// remap_texture leaves behind when it finds no picture.
Material material(const std::wstring& name, int texture = -1, int library = -1) {
  Material m;
  m.name = name;
  m.textureID = texture;
  m.textureLibraryID = library;
  return m;
}

// False makes the node a leaf, which is what names() tests through `subtree` to decide whether to
// print brackets.
MaterialNodePtr item(const Material& m) {
  MaterialNodePtr n(new MaterialLibraryNode(false));
  n->value = m;
  return n;
}

// A subtree keeps its name in a material value as a leaf does, so names() can read both kinds of
// node the same way.
MaterialNodePtr subtree(const std::wstring& name, std::vector<MaterialNodePtr> children) {
  MaterialNodePtr n(new MaterialLibraryNode(true));
  n->value.name = name;
  n->children = std::move(children);
  return n;
}

// Flattens a tree into one string by recursion, so a single comparison checks names, nesting and
// order. A leaf gives "Brick", a subtree "Walls[Brick]" and an empty one "Subtree[]". Names are
// not escaped: "Subtree[Brick, red Short]" has two children, "Brick, red" and "Short".
std::string names(const MaterialNodePtr& n) {
  std::string s = ci::wide_to_utf8(n->value.name);
  if (!n->subtree) return s;
  s += "[";
  for (std::size_t i = 0; i < n->children.size(); ++i) s += (i ? " " : "") + names(n->children[i]);
  return s + "]";
}

// The order is a rule, as a library file's pictures are found at its file index + 1. The middle
// one is built read-only to match the default library. Each call makes new objects, so a writer
// and a reader in one test share no pictures except through the file.
MaterialLibrary::ImageLibraries fresh_images() {
  return {std::make_shared<ImageLibrary>(), std::make_shared<ImageLibrary>(true), std::make_shared<ImageLibrary>()};
}

class MaterialLibraryFiles : public testing::ScratchFolder {
 protected:
  // The libraries keep using this prompter, so it must outlive them. Those declared in a test body
  // are gone before the fixture is destroyed.
  testing::ScriptedPrompter prompter_;
};

// The first key is the literal given to BOOST_CLASS_EXPORT_KEY2 in the header, the second the same
// text behind a "__shared_ptr_" prefix. Both are looked up by string, so a change to the key in
// the header has to be made here too.
TEST(MaterialLibraryExports, NodeKeyAndTwinAreRegistered) {
  EXPECT_NE(boost::serialization::extended_type_info::find("vxm_vexal_tree_library_material_node"), nullptr);
  EXPECT_NE(boost::serialization::extended_type_info::find("__shared_ptr_vxm_vexal_tree_library_material_node"), nullptr);
  // The positions matter as much as the paths: index 0 and 1 are the file indexes that the library
  // uses to choose a picture library and that SaveUserLibrary relies on.
  const std::vector<TreeLibraryFile> files = material_library_files(L"/d", L"/u");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, L"Default materials");
  EXPECT_EQ(files[0].path, L"/d/customMaterials.bin");
  EXPECT_TRUE(files[0].readOnly);
  EXPECT_EQ(files[1].name, L"User materials");
  EXPECT_EQ(files[1].path, L"/u/customMaterials.bin");
  EXPECT_FALSE(files[1].readOnly);
}

TEST_F(MaterialLibraryFiles, ArchivesCarryTheFilesPicturesAfterTheNode) {
  // A loose node belongs to no file, so it carries the project's pictures.
  auto images = fresh_images();
  // The first picture added takes slot 0, which is the slot the "Brick" material below refers to.
  images[0]->Add(red_picture(10), id("brick.png"), true);
  MaterialLibrary library(images, &prompter_);
  const MaterialNodePtr node = subtree(L"Walls", {item(material(L"Brick", 0, 0))});
  // The extension alone chooses the format through GetFileType: ".bip" gives the text archive,
  // ".bin" the binary one.
  for (const char* file : {"walls.bip", "walls.bin"}) {
    const std::wstring path = Path(file);
    const int kind = MaterialLibraryModel::GetFileType(path);
    ASSERT_TRUE(library.Model().SaveNode(path, kind, node));
    std::ifstream in(ci::wide_to_utf8(path), std::ios::binary);
    MaterialNodePtr read;
    ImageLibrary pictures;
    // The archive is read directly, without the model, to pin the layout itself. The node has to
    // come out first and the pictures second, in the order they were written; the two archive
    // types need a branch each.
    if (kind == kLibraryText) {
      ci::archive::text_iarchive ar(in);
      ar >> read >> pictures;
    } else {
      ci::archive::binary_iarchive ar(in);
      ar >> read >> pictures;
    }
    EXPECT_EQ(names(read), "Walls[Brick]");
    ASSERT_EQ(pictures.GetEntries().size(), 1u);
    EXPECT_EQ(pictures.GetImage(0).second.name, "brick.png");
  }
}

TEST_F(MaterialLibraryFiles, StartTakesOverEachFilesPicturesAndRepointsItsMaterials) {
  // File 0's textured materials get library 1, file 1's library 2; the
  // default library stays read-only with the file's pictures.
  auto writerImages = fresh_images();
  writerImages[0]->Add(red_picture(1), id("one.png"), true);
  writerImages[0]->Add(red_picture(2), id("two.png"), true);
  MaterialLibrary writer(writerImages, &prompter_);
  // Slot 1 is used rather than 0, so a slot that was reset on loading would show. The library
  // position 0 is what the file stores; loading must replace it with the position of the file's
  // own pictures.
  const MaterialNodePtr content = subtree(L"x", {item(material(L"Textured", 1, 0)), item(material(L"Plain"))});
  // The same content goes to both places, so any difference after loading comes from the file's
  // position alone. The node hangs in no tree, hence its pictures are taken from writerImages[0].
  ASSERT_TRUE(writer.Model().SaveNode(Path("data/customMaterials.bin"), kLibraryBinary, content));
  ASSERT_TRUE(writer.Model().SaveNode(Path("user/customMaterials.bin"), kLibraryBinary, content));

  auto images = fresh_images();
  MaterialLibrary library(images, &prompter_);
  library.Load(Path("data"), Path("user"));
  MaterialLibraryModel& model = library.Model();
  EXPECT_EQ(names(model.Root()), "Materials[Default materials[Textured Plain] User materials[Textured Plain]]");
  // For file 0 the textured item must point to library 1, for file 1 to library 2, each still at
  // slot 1, "two.png". The untextured item keeps -1, as re-pointing it would give it a texture it
  // never had.
  for (int file : {0, 1}) {
    const auto& items = model.FileNodes()[file]->children;
    EXPECT_EQ(items[0]->value.textureLibraryID, file + 1);
    EXPECT_EQ(items[0]->value.textureID, 1);
    EXPECT_EQ(items[1]->value.textureLibraryID, -1);
    EXPECT_EQ(images[file + 1]->GetImage(1).second.name, "two.png");
    EXPECT_EQ(model.GetFileIndex(items[1]), file);
  }
  EXPECT_TRUE(images[1]->IsReadOnly());
  EXPECT_FALSE(images[2]->IsReadOnly());
  // The pictures were saved from a project library, yet loading library files must put nothing
  // into the reader's project library.
  EXPECT_TRUE(images[0]->GetEntries().empty());
  EXPECT_EQ(model.GetFileIndex(model.Root()), -1);

  // The user file goes back with its pictures (library 2).
  images[2]->Add(red_picture(3), id("three.png"), true);
  // The loaded file filled slots 0 and 1, so "three.png" sits in slot 2 and is looked for there
  // after rereading.
  ASSERT_TRUE(library.SaveUserLibrary());
  // A second set of picture libraries and a second MaterialLibrary make sure that the result comes
  // from the saved file and not from objects still in memory.
  auto again = fresh_images();
  MaterialLibrary reread(again, &prompter_);
  reread.Load(Path("data"), Path("user"));
  EXPECT_EQ(again[2]->GetImage(2).second.name, "three.png");
}

TEST_F(MaterialLibraryFiles, ImportAddsEachPictureOnceAndRepointsEveryItem) {
  // The imported file's items use slots 3 and 5 (three items share slot 3).
  auto writerImages = fresh_images();
  // Each picture is named after its slot, so after the import a name tells which slot of the file
  // the picture came from.
  for (int i = 0; i < 6; ++i) writerImages[0]->Add(red_picture(static_cast<std::uint8_t>(i)), id(std::to_string(i)), true);
  MaterialLibrary writer(writerImages, &prompter_);
  const MaterialNodePtr imported =
      subtree(L"Imported", {item(material(L"a", 3, 0)), item(material(L"b", 5, 0)), item(material(L"c", 3, 0)),
                            subtree(L"deeper", {item(material(L"d", 3, 0)), item(material(L"plain"))})});
  ASSERT_TRUE(writer.Model().SaveNode(Path("import.bip"), kLibraryText, imported));

  auto images = fresh_images();
  images[2]->Add(red_picture(99), id("own.png"), true);  // the user library already holds a picture
  MaterialLibrary library(images, &prompter_);
  // This test has written neither library file. Both file nodes exist all the same and can be
  // selected, and the picture added above stays in the user's library.
  library.Load(Path("data"), Path("user"));
  MaterialLibraryModel& model = library.Model();
  // The selected node is where the import goes, and its file decides which picture library
  // receives the pictures: file 1 leads to images[2].
  model.Select(model.FileNodes()[1]);
  ASSERT_TRUE(model.ImportIntoSelected(Path("import.bip"), kLibraryText));
  // One picture was there and two are added. The file's slots 0, 1, 2 and 4 are used by no item
  // and stay behind.
  ASSERT_EQ(images[2]->GetEntries().size(), 3u) << "slots 3 and 5 added once each";
  EXPECT_EQ(images[2]->GetImage(1).second.name, "3");
  EXPECT_EQ(images[2]->GetImage(2).second.name, "5");
  // An import is appended, so the new subtree is the last child of the user's file node.
  const MaterialNodePtr in = model.FileNodes()[1]->children.back();
  EXPECT_EQ(names(in), "Imported[a b c deeper[d plain]]");
  // "own.png" holds slot 0. Item a brings slot 3 over as slot 1, b brings slot 5 as slot 2, and c
  // and the nested d find slot 3 already moved and reuse slot 1. The plain item keeps -1 in both
  // fields.
  const struct {
    MaterialNodePtr node;
    int texture, library;
  } expected[] = {{in->children[0], 1, 2}, {in->children[1], 2, 2}, {in->children[2], 1, 2},
                  {in->children[3]->children[0], 1, 2}, {in->children[3]->children[1], -1, -1}};
  for (const auto& e : expected) {
    EXPECT_EQ(e.node->value.textureID, e.texture) << ci::wide_to_utf8(e.node->value.name);
    EXPECT_EQ(e.node->value.textureLibraryID, e.library);
  }

  // A .bip export of the user library's subtree imports back with its pictures.
  model.Select(in);
  ASSERT_TRUE(model.SaveSelected(Path("export.bip"), kLibraryText));
  model.Select(model.FileNodes()[1]);
  prompter_.answers = {false};
  ASSERT_TRUE(model.ImportIntoSelected(Path("export.bip"), kLibraryText));
  const MaterialNodePtr back = model.FileNodes()[1]->children.back();
  EXPECT_EQ(names(back), names(in));
  // Pictures are shared within one import but not between imports: the second one adds its own
  // copies of the two pictures, so 3 entries become 5.
  ASSERT_EQ(images[2]->GetEntries().size(), 5u);
  // The pictures are checked by name through the item's new slot, since the slot numbers differ
  // from those of the first import.
  EXPECT_EQ(images[2]->GetImage(back->children[1]->value.textureID).second.name, "5");
  EXPECT_EQ(images[2]->GetImage(back->children[0]->value.textureID).second.name, "3");
}

TEST(MaterialTextures, MissingPicturesLeaveNoTexture) {
  // A slot the imported file does not fill must not put an undrawable
  // picture into the library.
  ImageLibrary from, to;
  // The map is empty, so slot 7 has to be looked up in `from`, which holds nothing; the material
  // then loses both its slot and its library.
  std::map<int, int> moved;
  Material m = material(L"m", 7, 0);
  remap_texture(m, 2, from, to, moved);
  EXPECT_EQ(m.textureID, -1);
  EXPECT_EQ(m.textureLibraryID, -1);
  EXPECT_TRUE(to.GetEntries().empty());
  // An untextured material must not be given a library position, or it would no longer read as
  // having no texture.
  Material plain = material(L"p");
  set_texture_library(plain, 2);
  EXPECT_EQ(plain.textureLibraryID, -1);
}

TEST_F(MaterialLibraryFiles, CsvRowsStartFromDefaultsInEveryEncoding) {
  // A short row takes nothing from the row before it; a name with a comma
  // reads back whole; header, all-zero and empty lines give no item.
  const std::string text =
      "name,conductivity,emissivity\r\n"
      "\"Brick, red\",0.7,0.7,0,5,7,2,0.8,12,1800,0,0,900,0.5,0.25,0.125,0.3,0.002,notes\r\n"
      "Short,0.04\r\n"
      "Zeros,0,0,1,0,3,0,0,0\r\n"
      "\r\n";
  // Builds UTF-16LE: the byte-order mark FF FE, then the low byte of each unit before the high
  // one.
  const auto utf16 = [&] {
    std::string out = "\xFF\xFE";
    for (char16_t u : ci::wide_to_utf16(ci::utf8_to_wide(text))) out += std::string{char(u & 0xFF), char(u >> 8)};
    return out;
  };
  MaterialLibrary library(fresh_images(), &prompter_);
  // The same rows come as UTF-16 with its mark, as UTF-8 with its mark and as UTF-8 with none; all
  // three must give identical materials.
  for (const std::string& bytes : {utf16(), "\xEF\xBB\xBF" + text, text}) {
    Write(Path("rows.csv"), bytes);
    const MaterialNodePtr s = library.Model().LoadNode(Path("rows.csv"), kLibraryCsv, 1, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(names(s), "Subtree[Brick, red Short]");
    const Material& brick = s->children[0]->value;
    EXPECT_FALSE(brick.isotropic);
    EXPECT_EQ(brick.cavity_type, 7);
    EXPECT_EQ(brick.thickness, 0.05);
    const Material& shortRow = s->children[1]->value;
    // The expected material is built from the defaults with only the fields the row settles, then
    // compared whole, so a value left over from the long brick row would make it differ.
    Material expected;
    expected.name = L"Short";
    expected.conductivity.x = 0.04;
    expected.thickness = 0.05;
    EXPECT_TRUE(shortRow == expected) << "every row starts from a default material";
  }
}

TEST_F(MaterialLibraryFiles, CsvExportWritesItemsInPreOrderAndReadsBack) {
  MaterialLibrary library(fresh_images(), &prompter_);
  MaterialLibraryModel& model = library.Model();
  Material comma = material(L"Brick, \"solid\"");
  comma.notes = L"UNI 10351, 1800 kg/m\u00b3";
  // Leaves and subtrees alternate at several depths, so the order of the rows shows how the tree
  // is walked.
  const MaterialNodePtr tree = subtree(L"All", {item(material(L"a")), subtree(L"S", {item(comma), subtree(L"T", {item(material(L"b"))})}),
                                        item(material(L"c"))});
  ASSERT_TRUE(model.SaveNode(Path("all.csv"), kLibraryCsv, tree));
  const MaterialNodePtr back = model.LoadNode(Path("all.csv"), kLibraryCsv, 1, true);
  ASSERT_TRUE(back);
  // The rows carry no tree structure: the names All, S and T are lost and their items come back as
  // one flat list, in the order a, the item of S, the item of T, c.
  EXPECT_EQ(names(back), "Subtree[a Brick, \"solid\" b c]");
  EXPECT_EQ(back->children[1]->value.notes, comma.notes);
}

// A string table: rows of strings, each with its character size.
struct TableString {
  std::u16string text;
  // Bytes per character: 2 writes UTF-16LE, 1 writes a single byte per character.
  std::uint32_t size = 2;
};
// Builds the table's bytes with little-endian 32-bit numbers: the row count, then for each row its
// string count, then for each string its length, its character size and its characters. One row
// with "a" and "1" takes 4 + 4 + 2 × (8 + 2 + 2) = 32 bytes.
std::string string_table(const std::vector<std::vector<TableString>>& rows, std::uint32_t declaredRows = 0) {
  std::string out;
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // Zero means the true count; another value lets a test declare more rows than the table holds.
  u32(declaredRows ? declaredRows : static_cast<std::uint32_t>(rows.size()));
  for (const auto& row : rows) {
    u32(static_cast<std::uint32_t>(row.size()));
    for (const TableString& s : row) {
      // The stored length counts the terminating zero character, so "a" is written with length 2.
      u32(static_cast<std::uint32_t>(s.text.size() + 1));
      u32(s.size);
      for (char16_t c : s.text) {
        // With size 1 only the low byte survives, which is right for the degree sign (0xB0) but
        // turns the euro (U+20AC) into 0xAC.
        out.push_back(static_cast<char>(c & 0xFF));
        if (s.size == 2) out.push_back(static_cast<char>(c >> 8));
      }
      out.append(s.size, '\0');
    }
  }
  return out;
}

TEST(StringTable, DecodesBothCharacterSizesAndStopsWhereTheLayoutBreaks) {
  // windows-1252 bytes (0xB0 is the degree sign, 0x80 the euro) and UTF-16LE.
  std::string table = string_table({{{u"Mattone \u00b0\u20ac", 1}, {u"0.7"}}, {{u"Legno \u4e2d"}, {u"0,13", 1}}});
  // Skips the row count (4), the string count (4), the length and size (8) and the nine characters
  // of "Mattone °", so it lands on the euro's byte, where the helper had left 0xAC.
  table[4 + 4 + 8 + 9] = '\x80';  // the euro sign in windows-1252
  std::istringstream in(table);
  const auto rows = read_string_table(in);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], L"Mattone \u00b0\u20ac");
  EXPECT_EQ(rows[1][0], L"Legno \u4e2d");
  EXPECT_EQ(rows[1][1], L"0,13");

  // A length past the limit, a character size of 3, a cut file: the rows
  // before it stay, nothing after it is read out of step.
  const std::string good = string_table({{{u"a"}, {u"1"}}});
  const auto with_bad_second_row = [&](std::uint32_t length, std::uint32_t size) {
    std::string t = string_table({{{u"a"}, {u"1"}}, {{u"b"}}}, 2);
    // `good` is the row count plus the same first row, 32 bytes, so adding 4 for the second row's
    // string count gives 36. The length is overwritten at 36 and the character size at 40.
    const std::size_t at = good.size() + 4;  // the second row's first string
    for (int i = 0; i < 4; ++i) t[at + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i) t[at + 4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return t;
  };
  for (const std::string& t : {with_bad_second_row(kStringTableMaxLength + 1, 2), with_bad_second_row(2, 3),
                               with_bad_second_row(2, 0), good.substr(0, good.size() - 1)}) {
    std::istringstream s(t);
    const auto r = read_string_table(s);
    // Up to one row is accepted, because the cut table has a single row and that row is itself
    // incomplete. Whatever row is kept must be the intact first one.
    EXPECT_LE(r.size(), 1u);
    if (!r.empty()) EXPECT_EQ(r[0][0], L"a");
  }
  // The table holds one good row but declares a count past the limit; not even that row is read.
  std::istringstream tooMany(string_table({{{u"a"}}}, kStringTableMaxCount + 1));
  EXPECT_TRUE(read_string_table(tooMany).empty());
}

TEST_F(MaterialLibraryFiles, UnreadableArchivesFallBackToTheStringTableThenToNothing) {
  MaterialLibrary library(fresh_images(), &prompter_);
  MaterialLibraryModel& model = library.Model();
  // A fifth column is ignored, a row of three is dropped, and "1.9x" counts as the number before
  // the letter, 1.9.
  Write(Path("table.bin"), string_table({{{u"Mattone"}, {u"0.7"}, {u"0.9"}, {u"10"}, {u"extra"}},
                                         {{u"Three"}, {u"1"}, {u"2"}},
                                         {{u"Cls"}, {u"1.9x"}, {u"0.93"}, {u"107.2"}}}));
  const MaterialNodePtr s = model.LoadNode(Path("table.bin"), kLibraryBinary, 1, true);
  ASSERT_TRUE(s);
  EXPECT_EQ(names(s), "Subtree[Mattone Cls]");
  // The table has a single conductivity column, and its value goes to both directions.
  EXPECT_EQ(s->children[1]->value.conductivity, (ci::math::vec2<double>{1.9, 1.9}));
  EXPECT_EQ(s->children[1]->value.vapourDiffusion, 107.2);

  Write(Path("three.bin"), string_table({{{u"Three"}, {u"1"}, {u"2"}}}));
  MaterialNodePtr three;
  // Success depends on the file having rows, not on any becoming a material, so the caller gets an
  // empty subtree here. A table with zero rows or a missing file gives false instead.
  EXPECT_TRUE(library.ImportMaterialTable(Path("three.bin"), three)) << "rows, though none has four columns";
  EXPECT_EQ(names(three), "Subtree[]");
  Write(Path("none.bin"), string_table({}));
  EXPECT_FALSE(library.ImportMaterialTable(Path("none.bin"), three));
  EXPECT_FALSE(library.ImportMaterialTable(Path("missing.bin"), three));

  library.Load(Path("data"), Path("user"));
  model.Select(model.FileNodes()[1]);
  EXPECT_FALSE(model.ImportIntoSelected(Path("none.bin"), kLibraryBinary));
  // When neither the archive nor the table reader gets anything, the user is told through the
  // prompter, and it is the last message shown.
  EXPECT_EQ(prompter_.shown.back(), (Shown{L"Error loading file.", L"Error", false}));
}

// The shipped default library, read whole as the library window reads it.
class ShippedMaterials : public MaterialLibraryFiles {
 protected:
  // The file node of the library built from the language's checked-in table.
  MaterialNodePtr Load(const std::string& language) {
    const std::wstring table =
        ci::utf8_to_wide(std::string(OMBREL_SOURCE_DIR) + "/data/libraries/" + language + "/customMaterials.csv");
    const std::wstring file = Path(language + ".bin");
    std::string why;
    // The library is built anew from the checked-in table, so the tests cover the table, the
    // writer and the reader together. The reason is printed on failure.
    EXPECT_TRUE(make_default_material_library(table, file, &why)) << why;
    // Each library is kept until the test ends, so a test can load both languages and hold nodes
    // of both at once.
    libraries_.emplace_back(new MaterialLibrary(fresh_images(), &prompter_));
    MaterialLibraryModel& model = libraries_.back()->Model();
    // Init takes the one built file, marked read-only, in place of the two that
    // MaterialLibrary::Load sets up. The mark is what the tests later find in each item's
    // ReadOnly.
    model.Init(L"Materials", {{L"Default materials", file, true}});
    return model.FileNodes()[0];
  }
  // Subtree name -> its items, in order.
  static std::vector<std::pair<std::wstring, std::vector<MaterialNodePtr>>> Groups(const MaterialNodePtr& file) {
    // A vector keeps the file's order, which a map would lose: the languages are matched by
    // position, and the UNI rows are taken from the last group.
    std::vector<std::pair<std::wstring, std::vector<MaterialNodePtr>>> groups;
    for (const MaterialNodePtr& n : file->children) groups.emplace_back(n->value.name, n->children);
    return groups;
  }
  // As a member of the derived class it is destroyed before prompter_ in the base, which the
  // libraries require.
  std::vector<std::unique_ptr<MaterialLibrary>> libraries_;
};

TEST_F(ShippedMaterials, EveryRowIsReadInEachLanguageWithTheSameValuesAndItsSource) {
  // The two languages differ in their names and notes only; every material
  // is read-only, sits in a subtree and names the standard table it is from.
  const MaterialNodePtr en = Load("en_US"), it = Load("it_IT");
  const auto groups = Groups(en), gruppi = Groups(it);
  ASSERT_EQ(groups.size(), 8u);
  ASSERT_EQ(gruppi.size(), groups.size());
  std::size_t count = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    SCOPED_TRACE(ci::wide_to_utf8(groups[g].first));
    // This must stop the test on a mismatch, because the loop below indexes both lists with the
    // same i.
    ASSERT_EQ(gruppi[g].second.size(), groups[g].second.size());
    EXPECT_FALSE(groups[g].second.empty());
    for (std::size_t i = 0; i < groups[g].second.size(); ++i, ++count) {
      const MaterialNodePtr& a = groups[g].second[i];
      const MaterialNodePtr& b = gruppi[g].second[i];
      SCOPED_TRACE(ci::wide_to_utf8(a->value.name));
      // The groups may not be nested: an item that is itself a subtree would have no values to
      // compare.
      ASSERT_FALSE(a->subtree);
      EXPECT_TRUE(a->ReadOnly);
      // The Italian material takes over the English name and notes, the only fields allowed to
      // differ, so one whole comparison covers the rest.
      Material same = b->value;
      same.name = a->value.name;
      same.notes = a->value.notes;
      EXPECT_TRUE(same == a->value) << "the values are the same in both languages";
      const std::wstring& notes = a->value.notes;
      const bool named = notes.find(L"EN ISO 10456, Table 3") != std::wstring::npos ||
                         notes.find(L"UNI 10351") != std::wstring::npos || notes.find(L"UNI 1745") != std::wstring::npos;
      EXPECT_TRUE(named) << ci::wide_to_utf8(notes);
      EXPECT_TRUE(b->value.notes.find(L"EN ISO 10456, prospetto 3") != std::wstring::npos ||
                  b->value.notes.find(L"UNI ") != std::wstring::npos)
          << ci::wide_to_utf8(b->value.notes);
      EXPECT_GT(a->value.conductivity.x, 0.0);
      EXPECT_EQ(a->value.conductivity.y, a->value.conductivity.x);
      EXPECT_GT(a->value.emissivity, 0.0);
      EXPECT_LE(a->value.emissivity, 1.0);
      EXPECT_GT(a->value.volumetricMass, 1.0);
      EXPECT_GT(a->value.vapourDiffusion, 0.0);
      EXPECT_EQ(a->value.type, ci::heat_conduction_2d::kMaterialStandard);
    }
  }
  // Counted over all groups. Adding or removing a material means changing this number and the
  // table of both languages.
  EXPECT_EQ(count, 80u);
}

TEST_F(ShippedMaterials, FrameAndWallMaterialsCarryTheStandardsValues) {
  // Density and design conductivity of the tables (EN ISO 10077-2 Table A.1,
  // EN ISO 10456 Table 3), the emissivity of surfaces facing a frame cavity.
  const struct {
    const wchar_t* name;
    double density, conductivity;
    bool frameTable;  // also in EN ISO 10077-2's table
  } rows[] = {
      {L"Aluminium alloys", 2800, 160, true},
      {L"Steel", 7800, 50, true},
      {L"Stainless steel", 7900, 17, true},
      {L"PVC, rigid", 1390, 0.17, true},
      {L"Polyamide 6.6 with 25 % glass fibre (thermal break)", 1450, 0.30, true},
      {L"Polyurethane (PU), rigid", 1200, 0.25, true},
      {L"EPDM", 1150, 0.25, true},
      {L"Neoprene (polychloroprene)", 1240, 0.23, true},
      {L"Silicone, pure", 1200, 0.35, true},
      {L"Silicone foam", 750, 0.12, true},
      {L"PVC, flexible, with 40 % softener", 1200, 0.14, true},
      {L"Softwood (pine, spruce, fir)", 500, 0.13, true},
      {L"Hardwood (oak, beech)", 700, 0.18, true},
      {L"Soda lime glass (float glass)", 2500, 1.00, true},
      {L"Concrete, high density", 2400, 2.00, false},
      {L"Reinforced concrete, 2 % steel", 2400, 2.5, false},
      {L"Gypsum plasterboard", 900, 0.25, false},
  };
  const MaterialNodePtr en = Load("en_US");
  std::map<std::wstring, Material> byName;
  // emplace reports false for a name already in the map, so a name used twice fails here, even in
  // different groups; the lookup below would otherwise see only the first.
  for (const auto& [group, items] : Groups(en))
    for (const MaterialNodePtr& n : items) EXPECT_TRUE(byName.emplace(n->value.name, n->value).second) << "named once";
  for (const auto& r : rows) {
    SCOPED_TRACE(ci::wide_to_utf8(r.name));
    auto it = byName.find(r.name);
    ASSERT_NE(it, byName.end());
    const Material& m = it->second;
    // Exact comparison works as long as the table's text reads to the same double as the literal
    // above.
    EXPECT_EQ(m.volumetricMass, r.density);
    EXPECT_EQ(m.conductivity.x, r.conductivity);
    EXPECT_EQ(m.emissivity, 0.9);
    // Tested in both directions: the note must cite the frame table where the flag is set and must
    // not where it is clear.
    EXPECT_EQ(m.notes.find(L"EN ISO 10077-2, Table A.1") != std::wstring::npos, r.frameTable);
  }
}

TEST_F(ShippedMaterials, TheUniRowsAreTheStandardTablesDesignValues) {
  // Each UNI row is a standard entry at a stated density: λ(1 + m) as the
  // lookup gives it, its μ (not dry) and density.
  Uni10351Table uni10351 = make_uni10351_table();
  Uni1745Table uni1745 = make_uni1745_table();
  struct Row {
    bool uni1745;
    // UNI 1745 rows leave `sub` and `usage` at 0, and neither is passed to that table's lookup.
    int type, sub, usage;  // for UNI 1745: the entry in `type`
    double density, moisture;
    double emissivity;
  };
  const Row rows[] = {
      {false, 7, 4, 0, 2000, 0, 0.93},    {false, 7, 3, 0, 1800, 0, 0.93},    {false, 7, 1, 0, 1200, 0, 0.93},
      {false, 4, 0, 0, 2400, 0, 0.93},    {false, 8, 0, 0, 800, 0, 0.93},     {false, 6, 2, 0, 30, 0.01, 0.93},
      {false, 13, 5, 0, 20, 0.01, 0.93},  {false, 13, 8, 0, 30, 0.01, 0.93},  {false, 9, 0, 0, 450, 0.15, 0.93},
      {false, 20, 1, 0, 2500, 0, 0.93},   {true, 0, 0, 0, 1800, 0.007, 0.9},  {true, 9, 0, 0, 500, 0.026, 0.9},
  };
  for (const char* language : {"en_US", "it_IT"}) {
    SCOPED_TRACE(language);
    const auto groups = Groups(Load(language));
    ASSERT_FALSE(groups.empty());
    // The UNI materials must stay the last subtree, in the order of `rows`, as item i is compared
    // with row i and not found by name.
    const auto& items = groups.back().second;
    ASSERT_EQ(items.size(), std::size(rows));
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Row& r = rows[i];
      const StandardMaterialValue v = r.uni1745 ? uni1745.Lookup(r.type, r.density, r.moisture, false, false)
                                                : uni10351.Lookup(r.type, r.sub, r.usage, r.density, r.moisture, false);
      // An entry may come without a μ, so this has to hold before v.mu is compared.
      ASSERT_TRUE(v.ok() && v.MuGiven()) << i;
      const Material& m = items[i]->value;
      // The tolerance is relative and only a few rounding steps of a double wide, enough for the
      // product λ(1 + m) having passed through text; μ below must match exactly.
      EXPECT_NEAR(m.conductivity.x, v.DesignConductivity(), 1e-15 * v.DesignConductivity()) << i;
      EXPECT_EQ(m.conductivity.y, m.conductivity.x);
      EXPECT_NEAR(m.vapourDiffusion, v.mu, 0) << i;
      EXPECT_EQ(m.volumetricMass, r.density);
      EXPECT_EQ(m.emissivity, r.emissivity);
      EXPECT_TRUE(items[i]->ReadOnly);
    }
  }
  // Loading both languages must raise no message at all.
  EXPECT_TRUE(prompter_.shown.empty());
}

TEST(DefaultMaterialTable, CommentsAndSubtreesAreReadAndAFaultyLineIsNamed) {
  const struct {
    const char* text;
    const char* tree;   // the names, or empty when refused
    const char* error;  // the start of the reason
  } cases[] = {
      {"# comment\n\nLoose,1\r\n[Group]\nA,0.5\nB,2,2\n", "Default materials[Loose Group[A B]]", ""},
      {"[One]\nA,1\n[Two]\n# nothing yet\nB,1\n", "Default materials[One[A] Two[B]]", ""},
      {"[One]\nA,1\nB,0\n", "", "line 3: no material"},
      {"[One\nA,1\n", "", "line 1: a subtree line"},
      {"[One]\n[Two]\nA,1\n", "", "the subtree \"One\" holds no material"},
      {"# only comments\n", "", "no material"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    std::string why;
    const MaterialNodePtr root = read_default_material_table(in, why);
    if (!*c.tree) {
      EXPECT_FALSE(root);
      // rfind with position 0 matches only at the start, so the case gives the beginning of the
      // message and the rest may vary.
      EXPECT_EQ(why.rfind(c.error, 0), 0u) << why;
      continue;
    }
    ASSERT_TRUE(root) << why;
    EXPECT_EQ(names(root), c.tree);
  }
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
