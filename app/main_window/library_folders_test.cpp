// The library folders follow the language and the user's folder choice;
// the fonts keep the stored language even where no tables are shipped.
#include "app/main_window/library_folders.h"

#include <gtest/gtest.h>

namespace Ombrelquasite {
namespace {

// Runs each row on fresh settings, so that no entry carries over from the row before.
TEST(LibraryFolders, FollowLanguageAndFolderChoice) {
  struct Case {
    const char* language;  // nullptr: the entry is missing
    int useDefault;        // -1: the entry is missing
    std::wstring chosen;
    LibraryFolders expected;
  };
  // The rows with "/elsewhere" store a folder while the switch is on or missing, and expect it to
  // be ignored. The "de_DE" row separates the tables' fallback from the fonts, and the last row
  // shows that a missing language leaves the fonts path ending in a slash.
  const Case cases[] = {
      {"en_US", 1, L"/elsewhere", {L"/prog/Data/en_US", L"/home/u/Data/en_US", L"/prog/Fonts/en_US"}},
      {"it_IT", 1, L"", {L"/prog/Data/it_IT", L"/home/u/Data/it_IT", L"/prog/Fonts/it_IT"}},
      {"de_DE", 1, L"", {L"/prog/Data/en_US", L"/home/u/Data/en_US", L"/prog/Fonts/de_DE"}},
      {"it_IT", 0, L"/mnt/shared libs", {L"/prog/Data/it_IT", L"/mnt/shared libs", L"/prog/Fonts/it_IT"}},
      {"en_US", -1, L"/elsewhere", {L"/prog/Data/en_US", L"/home/u/Data/en_US", L"/prog/Fonts/en_US"}},
      {nullptr, 1, L"", {L"/prog/Data/en_US", L"/home/u/Data/en_US", L"/prog/Fonts/"}},
  };
  for (const Case& c : cases) {
    Settings settings;
    // A reference into the settings, so the edits below are what library_folders reads.
    ci::ParameterMap& localization = *settings.Group("localization");
    if (c.language)
      ci::set_parameter("language", localization, std::string(c.language));
    else
      localization.erase("language");
    ci::ParameterMap& gui = *settings.Group("gui");
    // Erasing is needed to test a missing entry: passing over it would leave whatever value the
    // fresh settings hold.
    if (c.useDefault < 0)
      gui.erase("use_user_data_default_folder");
    else
      ci::set_parameter("use_user_data_default_folder", gui, c.useDefault == 1);
    ci::set_parameter("user_data_default_folder", gui, c.chosen);
    const LibraryFolders f = library_folders(settings, L"/prog", L"/home/u");
    // A std::string must not be built from a null pointer, so the row without a language gets a
    // label of its own.
    const std::string label = c.language ? c.language : "(none)";
    EXPECT_EQ(f.data, c.expected.data) << label;
    EXPECT_EQ(f.user, c.expected.user) << label << " " << c.useDefault;
    EXPECT_EQ(f.fonts, c.expected.fonts) << label;
  }
}

TEST(LibraryFolders, OneClickSendIsOffUnlessSet) {
  Settings settings;
  EXPECT_FALSE(material_one_click_send(settings)) << "the default";
  ci::set_parameter("material_one_click_send", *settings.Group("gui"), true);
  EXPECT_TRUE(material_one_click_send(settings));
  // Takes the entry away after it was true, so the false below comes from the function's own
  // fallback and not from a stored default.
  settings.Group("gui")->erase("material_one_click_send");
  EXPECT_FALSE(material_one_click_send(settings)) << "missing";
}

}  // namespace
}  // namespace Ombrelquasite
