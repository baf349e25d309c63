#include "widgets/image_library_chooser.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/text_codec.h"
#include "widgets/testing/scripted_prompter.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::image::ImageLibrary;
using Shown = testing::ScriptedPrompter::Shown;

const std::wstring kPowerOfTwo =
    L"Image dimensions must be power of two (128, 256, 512...) and will be automatically scaled.";
const std::wstring kTooBig = L"Image is too big and will be automatically scaled.";
const std::wstring kTooSmall = L"Image is too small. Operation aborted.";

// Picture files by path: a size (absent = unreadable) and a file size that
// makes the identity.
class FakeFiles : public PictureFiles {
 public:
  struct File {
    int width, height, bytes;
  };
  bool Load(const std::wstring& path, int& width, int& height) override {
    loaded.push_back(path);
    const auto it = files.find(path);
    if (it == files.end()) return false;
    width = it->second.width, height = it->second.height;
    return true;
  }
  std::vector<std::uint8_t> ScaledRGB(int width, int height) override {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, 7);
  }
  ci::image::ImageID FileIdentity(const std::wstring& path) override {
    ci::image::ImageID id;
    id.time = 1000;
    id.size = files.count(path) ? files[path].bytes : 0;
    return id;
  }
  std::map<std::wstring, File> files;
  std::vector<std::wstring> loaded;
};

ci::image::bmp_image picture(int w, int h) {
  ci::image::bmp_image p;
  const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 3, 1);
  p.set(1, 1, w, h, bytes.data());
  return p;
}

ci::image::ImageID identity(const std::string& name) {
  ci::image::ImageID id;
  id.time = 1, id.size = 2, id.name = name;
  return id;
}

// A read-only library holding pictures, as loading the defaults' file leaves it.
std::shared_ptr<ImageLibrary> read_only_with(std::initializer_list<const char*> names) {
  struct Filled : ImageLibrary {
    void Freeze() { readOnly_ = true; }
  };
  auto lib = std::make_shared<Filled>();
  for (const char* n : names) lib->Add(picture(16, 16), identity(n), false);
  lib->Freeze();
  return lib;
}

// The three libraries the program hands the dialog: project, read-only
// defaults, user.
struct Libraries {
  std::shared_ptr<ImageLibrary> project = std::make_shared<ImageLibrary>(false);
  std::shared_ptr<ImageLibrary> defaults = std::make_shared<ImageLibrary>(true);
  std::shared_ptr<ImageLibrary> user = std::make_shared<ImageLibrary>(false);
  std::vector<NamedImageLibrary> list() const {
    return {{L"Project images", project}, {L"Default material library images", defaults},
            {L"User material library images", user}};
  }
};

TEST(PictureSizeRules, PowersOfTwoAndLimits) {
  // Covers the refusal below 16 pixels, the two warnings and the stored size.
  struct Case {
    int w, h;
    bool tooSmall, tooBig, notPow2;
    int sw, sh;
  };
  const Case cases[] = {
      {300, 200, false, false, true, 256, 128},   {2000, 2000, false, true, true, 1024, 1024},
      {15, 300, true, false, false, 0, 0},        {16, 16, false, false, false, 16, 16},
      {1024, 1024, false, false, false, 1024, 1024}, {2048, 64, false, true, false, 1024, 64},
      {0, 0, true, false, false, 0, 0},           {1025, 17, false, true, true, 1024, 16},
  };
  for (const Case& c : cases) {
    const PicturePlan p = plan_picture_size(c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(p.tooSmall, c.tooSmall);
    if (c.tooSmall) continue;
    EXPECT_EQ(p.tooBig, c.tooBig);
    EXPECT_EQ(p.notPowerOfTwo, c.notPow2);
    EXPECT_EQ(p.width, c.sw);
    EXPECT_EQ(p.height, c.sh);
  }
  EXPECT_EQ(largest_power_of_two_at_most(1), 1);
  EXPECT_EQ(largest_power_of_two_at_most(0x7FFFFFFF), 0x40000000);  // no overflow at the top
}

TEST(ImageSlotList, UsedSlotsInOrderWithTheirItems) {
  // Freed slots are skipped, and the map leads from a slot back to its item.
  ImageLibrary lib(false);
  for (const char* n : {"a", "b", "c", "d"}) lib.Add(picture(16, 16), identity(n), false);
  lib.Remove(1);
  const SlotList list = list_used_slots(lib);
  EXPECT_EQ(list.itemSlots, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(list.slotItems, (std::map<int, int>{{0, 0}, {2, 1}, {3, 2}}));
}

TEST(PictureNames, Utf8ElseLatin1) {
  // Names from an 8-bit code page must not come out as replacement marks.
  EXPECT_EQ(picture_name_text("mattone.png"), L"mattone.png");
  EXPECT_EQ(picture_name_text("caf\xC3\xA9.png"), L"caf\u00E9.png");
  EXPECT_EQ(picture_name_text("caf\xE9.png"), L"caf\u00E9.png");
  EXPECT_EQ(picture_name_text("x\xC3"), L"x\u00C3");  // cut sequence at the end
}

TEST(PictureWildcard, JpegPatternCoversBothExtensions) {
  // The jpeg entry keeps its text but matches "*.jpeg" too; the rest is untouched.
  const std::wstring w = picture_wildcard(ci::utf8_to_wide(kPictureWildcardText));
  EXPECT_EQ(w.substr(0, 36), L"jpeg files (*.jpeg)|*.jpg;*.jpeg|\t\t\t");
  EXPECT_NE(w.find(L"gif files (*.gif)|*.gif"), std::wstring::npos);
}

class ChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chooser_.SetLibraries(libs_.list());
    files_.files[L"/p/wide.png"] = {300, 200, 11};
    files_.files[L"/p/huge.png"] = {2000, 2000, 12};
    files_.files[L"/p/thin.png"] = {15, 300, 13};
    files_.files[L"/p/ok.png"] = {64, 64, 14};
    files_.files[L"/p/other.png"] = {32, 32, 15};
  }
  Libraries libs_;
  ImageLibraryChooser chooser_;
  FakeFiles files_;
  testing::ScriptedPrompter prompter_;
};

TEST_F(ChooserTest, OnlyWritableLibrariesAreEditable) {
  // The read-only library refuses Add and Remove; a number outside is not editable.
  EXPECT_TRUE(chooser_.CanEdit(0));
  EXPECT_FALSE(chooser_.CanEdit(1));
  EXPECT_TRUE(chooser_.CanEdit(2));
  EXPECT_FALSE(chooser_.CanEdit(3));
  EXPECT_FALSE(chooser_.Show(-1));
  EXPECT_TRUE(chooser_.Slots().itemSlots.empty());
}

TEST_F(ChooserTest, AddScalesAfterWarnings) {
  // One warning for 300 x 200 (stored 256 x 128), two for 2000 x 2000 (1024 x 1024).
  ASSERT_TRUE(chooser_.Show(0));
  EXPECT_EQ(chooser_.AddPictures(0, {L"/p/wide.png"}, files_, prompter_), 0);
  EXPECT_EQ(prompter_.shown, (std::vector<Shown>{{kPowerOfTwo, L"Warning", false}}));
  const auto& stored = libs_.project->GetImage(0);
  EXPECT_EQ(stored.first.width, 256);
  EXPECT_EQ(stored.first.height, 128);
  EXPECT_EQ(stored.second.name, "wide.png");
  EXPECT_EQ(stored.second.size, 11);

  prompter_.shown.clear();
  EXPECT_EQ(chooser_.AddPictures(0, {L"/p/huge.png"}, files_, prompter_), 1);
  EXPECT_EQ(prompter_.shown,
            (std::vector<Shown>{{kTooBig, L"Warning", false}, {kPowerOfTwo, L"Warning", false}}));
  EXPECT_EQ(libs_.project->GetImage(1).first.width, 1024);
  EXPECT_EQ(libs_.project->GetImage(1).first.height, 1024);
  int lib = -1, slot = -1;
  ASSERT_TRUE(chooser_.GetSelectedImage(lib, slot));  // the first added picture is picked
  EXPECT_EQ(lib, 0);
  EXPECT_EQ(slot, 1);
}

TEST_F(ChooserTest, TooSmallStopsTheAdding) {
  // The second of three is too small: the first stays, the third is never read;
  // an unreadable file is "too small" as well.
  chooser_.Show(2);
  chooser_.AddPictures(2, {L"/p/ok.png", L"/p/thin.png", L"/p/other.png"}, files_, prompter_);
  EXPECT_EQ(prompter_.shown, (std::vector<Shown>{{kTooSmall, L"Error", false}}));
  EXPECT_EQ(files_.loaded, (std::vector<std::wstring>{L"/p/ok.png", L"/p/thin.png"}));
  EXPECT_EQ(list_used_slots(*libs_.user).itemSlots, (std::vector<int>{0}));

  prompter_.shown.clear();
  EXPECT_EQ(chooser_.AddPictures(2, {L"/p/missing.png"}, files_, prompter_), -1);
  EXPECT_EQ(prompter_.shown, (std::vector<Shown>{{kTooSmall, L"Error", false}}));
}

TEST_F(ChooserTest, SameFileTwiceTakesOneSlot) {
  // Equal identities (time, size, name) share the slot already there.
  chooser_.Show(0);
  chooser_.AddPictures(0, {L"/p/ok.png", L"/p/ok.png"}, files_, prompter_);
  chooser_.AddPictures(0, {L"/p/ok.png"}, files_, prompter_);
  EXPECT_EQ(libs_.project->GetEntries().size(), 1u);
  EXPECT_EQ(chooser_.Slots().itemSlots.size(), 1u);
}

TEST_F(ChooserTest, RemoveTellsEachSlotAndForgetsThePick) {
  // Two selected items: two slots freed, the callback told each, no pick left.
  for (const char* n : {"a", "b", "c"}) libs_.user->Add(picture(16, 16), identity(n), false);
  libs_.user->Remove(0);  // items now show slots 1 and 2
  chooser_.Show(2);
  chooser_.Select(2, 0);
  std::vector<std::pair<int, int>> told;
  chooser_.RemoveSelected({0, 1}, [&](int l, int s) { told.emplace_back(l, s); });
  EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}}));
  EXPECT_TRUE(list_used_slots(*libs_.user).itemSlots.empty());
  int lib = -1, slot = -1;
  EXPECT_FALSE(chooser_.GetSelectedImage(lib, slot));
  EXPECT_EQ(lib, -1);  // outputs untouched

  chooser_.RemoveSelected({0}, [&](int l, int s) { told.emplace_back(l, s); });  // nothing picked
  EXPECT_EQ(told.size(), 2u);
}

TEST_F(ChooserTest, CopyOffersTheOtherWritableLibraries) {
  // From the user library only the project is offered; from the read-only
  // library both writable ones, the last (user) by default. The note names
  // the destination; a cancelled choice copies nothing.
  libs_.user->Add(picture(16, 16), identity("stone"), false);
  auto list = libs_.list();
  list[1].library = read_only_with({"brick"});
  chooser_.SetLibraries(list);

  chooser_.Show(2);
  chooser_.Select(2, 0);
  prompter_.choiceAnswers = {-2};
  chooser_.CopySelected({0}, prompter_);
  ASSERT_EQ(prompter_.offered.size(), 1u);
  EXPECT_EQ(prompter_.offered[0].text, L"Destination library");
  EXPECT_EQ(prompter_.offered[0].choices, (std::vector<std::wstring>{L"Project images"}));
  EXPECT_EQ(libs_.project->GetImage(0).second.name, "stone");
  EXPECT_EQ(prompter_.shown.back(),
            (Shown{L"Selected images has been copied to library \"Project images\"", L"Note", false}));

  chooser_.Show(1);
  chooser_.Select(1, 0);
  prompter_.choiceAnswers = {-1, -2};
  chooser_.CopySelected({0}, prompter_);  // cancelled
  ASSERT_EQ(prompter_.offered.size(), 2u);
  EXPECT_EQ(prompter_.offered[1].choices,
            (std::vector<std::wstring>{L"Project images", L"User material library images"}));
  EXPECT_EQ(prompter_.offered[1].preselected, 1);
  EXPECT_EQ(libs_.user->GetEntries().size(), 1u);
  chooser_.CopySelected({0}, prompter_);
  EXPECT_EQ(libs_.user->GetImage(1).second.name, "brick");
}

TEST_F(ChooserTest, CopyWithNoDestinationAsksNothing) {
  // Every other library read-only: no empty choice is offered.
  libs_.user->Add(picture(16, 16), identity("stone"), false);
  chooser_.SetLibraries({{L"Defaults", libs_.defaults}, {L"User", libs_.user}});
  chooser_.Show(1);
  chooser_.Select(1, 0);
  chooser_.CopySelected({0}, prompter_);
  EXPECT_TRUE(prompter_.offered.empty());
  EXPECT_TRUE(prompter_.shown.empty());
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
