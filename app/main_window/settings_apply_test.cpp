/*
 * Checks the messages after the settings dialog, the folder warning and the groups a project
 * lends, all without a window. The tests start from default Settings, change single entries
 * through set and look at what the functions return. The last test also saves records and loads
 * them again, because it depends on which groups a file kept.
 */
#include "app/main_window/settings_apply.h"

#include <gtest/gtest.h>

#include "app/testing/temp_folder.h"

namespace Ombrelquasite {
namespace {

// The group must exist, as the pointer is followed directly. The value is stored with the type it
// is given, so texts are passed as std::string; a bare literal would not be held as one.
void set(Settings& s, const char* group, const char* key, const boost::any& value) {
  (*s.Group(group))[key] = value;
}

TEST(SettingsApply, MessagesAfterOk) {
  const std::wstring language = L"The new selected language will be fully applied at next program run.";
  const std::wstring next = L"New settings will be applied at next program run.";
  // The "units" case changes the same group as "language" but expects no message, which shows that
  // the single entry counts and not its group.
  const struct {
    const char* what;
    std::function<void(Settings&)> edit;
    std::vector<std::wstring> messages;
  } cases[] = {
      {"nothing", [](Settings&) {}, {}},
      {"grid size alone", [](Settings& s) { set(s, "grid_and_axis", "grid_size", 0.01f); }, {}},
      {"units", [](Settings& s) { set(s, "localization", "units", std::string("US")); }, {}},
      {"language", [](Settings& s) { set(s, "localization", "language", std::string("it_IT")); }, {language}},
      {"anti-aliasing", [](Settings& s) { set(s, "gui", "fsaa", std::string("high")); }, {next}},
      {"both, language first", [](Settings& s) {
         set(s, "gui", "fsaa", std::string("low"));
         set(s, "localization", "language", std::string("it_IT"));
       }, {language, next}},
  };
  for (const auto& c : cases) {
    Settings previous;
    set(previous, "localization", "language", std::string("en_US"));
    // A copy, so that the edit of the case is the only difference between the two records. The
    // language was set to en_US beforehand, which makes it_IT a change whatever the default is.
    Settings edited = previous;
    c.edit(edited);
    EXPECT_EQ(settings_change_messages(previous, edited), c.messages) << c.what;
  }
}

TEST(SettingsApply, CustomSettingsFolderMustExist) {
  testing::TempFolder tmp;
  const std::wstring warning = L"The settings folder does not exist; settings are kept in the default folder only.";
  // With the default folder switched off, a blank name and a missing folder are both warned about;
  // the existing temporary folder is not.
  const struct {
    bool useDefault;
    std::wstring folder;
    bool warned;
  } cases[] = {
      {true, L"", false},
      {false, L"", true},
      {false, tmp.path().wstring() + L"/missing", true},
      {false, tmp.path().wstring(), false},
  };
  for (const auto& c : cases) {
    Settings s;
    set(s, "gui", "settings_default_folder", c.useDefault);
    set(s, "gui", "settings_custom_folder", c.folder);
    EXPECT_EQ(settings_folder_warning(s), c.warned ? warning : L"") << c.folder.size();
  }
}

TEST(SettingsApply, ProjectBringsFourGroups) {
  Settings mine;
  set(mine, "gui", "fsaa", std::string("high"));
  set(mine, "width", "lines", 3.0f);
  // Left at its defaults, so that mine differs from it in "gui" and "width" alone, and neither is
  // a group that a project lends.
  Settings project;
  EXPECT_FALSE(project_settings_differ(mine, project)) << "only gui and width differ";

  set(project, "localization", "language", std::string("it_IT"));
  set(project, "localization", "units", std::string("US"));
  set(project, "grid_and_axis", "grid_visible", false);
  EXPECT_TRUE(project_settings_differ(mine, project));
  const Settings taken = with_project_settings(mine, project);
  EXPECT_EQ(ci::parameter_value<std::string>("units", *taken.Group("localization")), "US");
  EXPECT_FALSE(ci::parameter_value<bool>("grid_visible", *taken.Group("grid_and_axis")));
  // The project holds its own default "gui" group, so this would fail if the merge copied more
  // than the four groups.
  EXPECT_EQ(ci::parameter_value<std::string>("fsaa", *taken.Group("gui")), "high") << "gui kept";
  // Taking the settings over must settle the matter, or the same project would count as different
  // again. The project still says it_IT; the comparison puts the session's language in its place.
  EXPECT_FALSE(project_settings_differ(taken, project));

  set(mine, "gui", "save_load_settings_projects", false);
  // The units and the grid of mine still differ from the project's here, so the false comes from
  // the switch alone.
  EXPECT_FALSE(project_settings_differ(mine, project)) << "the user keeps his settings";
}

// A project saved in another language brings its units, grid, snap and
// colours, never its language: an Italian session that took an English
// project's settings read "Language: En US" in its Settings dialog while
// the window stayed Italian. A language alone is no difference to ask about.
TEST(SettingsApply, TheSessionKeepsItsLanguage) {
  Settings mine;
  set(mine, "localization", "language", std::string("it_IT"));
  // Copied from mine, so that the language set next is the only difference and the first
  // expectation tests it by itself.
  Settings project = mine;
  set(project, "localization", "language", std::string("en_US"));
  EXPECT_FALSE(project_settings_differ(mine, project));
  set(project, "localization", "units", std::string("US"));
  EXPECT_TRUE(project_settings_differ(mine, project));
  // One merge shows both halves of the rule: language and units sit in the same group, yet the
  // language stays and the units are taken.
  const Settings taken = with_project_settings(mine, project);
  EXPECT_EQ(ci::parameter_value<std::string>("language", *taken.Group("localization")), "it_IT");
  EXPECT_EQ(ci::parameter_value<std::string>("units", *taken.Group("localization")), "US");
}

TEST(SettingsApply, AProjectWhoseFileKeptNoGroupsBringsNothingAndAsksNothing) {
  // The shipped samples keep no language, units, grid, snap or colours;
  // read back, the record is whole again but lends nothing.
  Settings mine;
  set(mine, "localization", "language", std::string("it_IT"));
  set(mine, "localization", "units", std::string("US"));
  Settings sample;
  // Erased before saving, so that the file is written without these groups.
  for (const char* group : kProjectSettingsGroups) sample.parameters.erase(group);
  testing::TempFolder tmp;
  ASSERT_TRUE(sample.Save(tmp.path() / "sample.bin"));
  Settings read;
  ASSERT_TRUE(read.Load(tmp.path() / "sample.bin"));
  // Loading has put the group back, so a null test could not tell that the file lacked it. This
  // makes sure that the loop below really meets such a record.
  ASSERT_NE(read.Group("localization"), nullptr) << "repaired";
  // Both forms must lend nothing: sample has no such groups at all, while read has them again with
  // values that must not replace it_IT and US.
  for (const Settings* project : {&sample, &read}) {
    EXPECT_FALSE(project_settings_differ(mine, *project));
    const Settings taken = with_project_settings(mine, *project);
    EXPECT_EQ(ci::parameter_value<std::string>("language", *taken.Group("localization")), "it_IT");
    EXPECT_EQ(ci::parameter_value<std::string>("units", *taken.Group("localization")), "US");
  }
  // A file that kept its groups still lends them.
  Settings kept = mine;
  set(kept, "localization", "units", std::string("SI"));
  ASSERT_TRUE(kept.Save(tmp.path() / "kept.bin"));
  Settings keptRead;
  ASSERT_TRUE(keptRead.Load(tmp.path() / "kept.bin"));
  // The counterpart of the loop above: this record also went through a file, but with its groups,
  // so SI against US is a difference.
  EXPECT_TRUE(project_settings_differ(mine, keptRead));
  EXPECT_EQ(ci::parameter_value<std::string>("units", *with_project_settings(mine, keptRead).Group("localization")),
            "SI");
}

}  // namespace
}  // namespace Ombrelquasite
