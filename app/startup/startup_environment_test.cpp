// Guards start-up and exit as the application runs them, in a temporary home:
// a first run on an Italian system (folders, defaults, Italian catalogs for
// settings labels, engine texts and start-up messages), a second run that
// finds everything and lets the stored language win, the custom settings
// copy that replaces the per-user one and is written at exit beside it, and
// a per-user folder that cannot be made (one message, defaults, no crash).
#include "app/startup/startup_environment.h"

#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/intl.h>

#include <map>
#include <sstream>

#include "app/startup/message_catalogs.h"
#include "app/testing/temp_folder.h"
#include "engine/core/translate.h"

namespace {

using Ombrelquasite::Settings;
using Ombrelquasite::StartupEnvironment;
using Ombrelquasite::StartupOptions;
using Ombrelquasite::testing::TempFolder;
using Ombrelquasite::testing::write_file;

std::string built_catalogs_dir() {
  const std::string exe = Ombrelquasite::running_executable_path();
  return Ombrelquasite::program_folder_for(Ombrelquasite::executable_folder(exe)) + "/locale";
}

class Startup : public ::testing::Test {
 protected:
  void SetUp() override { Ombrelquasite::set_system_language_source([] { return int(wxLANGUAGE_ITALIAN_ITALY); }); }
  void TearDown() override {
    Ombrelquasite::set_system_language_source({});
    Ombrelquasite::LoadCatalogs("en_US", "");
    ci::set_translator({});
    ci::set_wide_translator({});
  }

  StartupOptions Options(const std::string& home) {
    vars_ = {{"HOME", home}, {"XDG_DATA_DIRS", shared_.str()}};
    StartupOptions o;
    o.executablePath = program_.str() + "/ombrelquasite";
    o.catalogFolder = built_catalogs_dir();
    o.environment = [this](const char* name) -> const char* {
      const auto it = vars_.find(name);
      return it == vars_.end() ? nullptr : it->second.c_str();
    };
    o.reporter = [this](const std::wstring& text, const std::wstring& caption) {
      shown_.push_back(caption + L": " + text);
    };
    o.log = &log_;
    return o;
  }

  wxInitializer wx_;
  TempFolder home_, shared_, program_;
  std::map<std::string, std::string> vars_;
  std::vector<std::wstring> shown_;
  std::ostringstream log_;
};

std::string language_of(const Settings& s) {
  return ci::parameter_value<std::string>("language", *s.Group("localization"));
}

TEST_F(Startup, FirstRunInItalianThenTheStoredLanguageWins) {
  {
    StartupEnvironment env(Options(home_.str()));
    env.Start();
    const std::string user = home_.str() + "/.local/share/Vexalmorinthapel/ombrelquasite2-vexalmorinthapel";
    EXPECT_EQ(env.Folders().perUser, user);
    EXPECT_EQ(env.Folders().program, program_.str());
    EXPECT_EQ(log_.str(), program_.str() + "\n") << "the program folder is logged";
    EXPECT_FALSE(env.Creation().created.empty());
    EXPECT_EQ(env.History().GetCount(), 0u);
    EXPECT_EQ(language_of(*env.GetSettings()), "it_IT");
    EXPECT_EQ(env.Language(), "it_IT");
    EXPECT_EQ(env.LoadedCatalogs(), (std::vector<std::string>{"ombrelquasite", "ci"}));
    EXPECT_EQ(ci::parameter_value<std::wstring>("name", Ombrelquasite::GetSettingsDescriptors()[1]), L"Interfaccia");
    EXPECT_EQ(ci::translate("Month"), L"Mese");

    env.LoadClimaticData();  // the program folder has no tables at all
    EXPECT_EQ(shown_, std::vector<std::wstring>{L"Message: Impossibile trovare i dati climatici del paese Italia"});
    EXPECT_TRUE(env.ClimaticData().empty());

    ci::set_parameter("language", *env.GetSettings()->Group("localization"), std::string("en_US"));
    for (const wchar_t* p : {L"/p/c.kdn", L"/p/b.kdn", L"/p/a.kdn"}) env.History().AddFileToHistory(p);
    env.SaveAtExit();
    EXPECT_TRUE(std::filesystem::exists(user + "/settings.bin"));
    EXPECT_TRUE(std::filesystem::exists(user + "/fileHistory.bin"));
  }
  StartupEnvironment again(Options(home_.str()));
  again.Start();
  EXPECT_TRUE(again.Creation().created.empty()) << "a second run creates nothing";
  EXPECT_EQ(language_of(*again.GetSettings()), "en_US") << "the stored language wins over the system's";
  EXPECT_TRUE(again.LoadedCatalogs().empty());
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", Ombrelquasite::GetSettingsDescriptors()[1]), L"GUI");
  EXPECT_EQ(again.History().Files(), (std::vector<std::wstring>{L"/p/a.kdn", L"/p/b.kdn", L"/p/c.kdn"}));
}

TEST_F(Startup, CustomCopyReplacesThePerUserOneAndBothAreWritten) {
  TempFolder custom;
  StartupEnvironment first(Options(home_.str()));
  first.Start();

  // The per-user file holds a value the custom one lacks.
  Settings per_user;
  ci::ParameterMap& gui = *per_user.Group("gui");
  ci::set_parameter("settings_default_folder", gui, false);
  ci::set_parameter("settings_custom_folder", gui, ci::utf8_to_wide(custom.str()));
  ci::set_parameter("only_per_user", gui, 7);
  ci::set_parameter("grid_size", *per_user.Group("grid_and_axis"), 0.5f);
  ASSERT_TRUE(per_user.Save(first.SettingsPath()));
  Settings in_custom = per_user;
  in_custom.Group("gui")->erase("only_per_user");
  in_custom.Group("grid_and_axis")->erase("grid_size");
  ci::set_parameter("ortho", *in_custom.Group("snap"), false);
  ASSERT_TRUE(in_custom.Save(custom.path() / "settings.bin"));

  StartupEnvironment env(Options(home_.str()));
  env.Start();
  const Settings& s = *env.GetSettings();
  EXPECT_FALSE(ci::parameter_bool("ortho", *s.Group("snap"))) << "the custom copy is read last";
  EXPECT_FALSE(ci::has_parameter("only_per_user", *s.Group("gui"))) << "its map replaces the whole map";
  EXPECT_EQ(ci::parameter_float("grid_size", *s.Group("grid_and_axis")), 0.001f) << "missing entries get defaults";

  ci::set_parameter("units", *env.GetSettings()->Group("localization"), std::string("US"));
  std::filesystem::remove(custom.path() / "settings.bin");
  env.SaveAtExit();
  for (const auto& file : {env.SettingsPath(), custom.path() / "settings.bin"}) {
    Settings back;
    ASSERT_TRUE(back.Load(file)) << file;
    EXPECT_EQ(ci::parameter_value<std::string>("units", *back.Group("localization")), "US") << file;
  }
}

// A settings file that cannot be written at exit (a folder stands where
// the custom copy goes) was dropped without a word: standard error names
// the file and the reason, in the session's language, and the per-user
// copy is written all the same.
TEST_F(Startup, ASettingsFileThatCannotBeWrittenAtExitIsSaid) {
  TempFolder custom;
  std::filesystem::create_directories(custom.path() / "settings.bin");
  StartupEnvironment env(Options(home_.str()));
  env.Start();
  ASSERT_EQ(env.Language(), "it_IT");
  ci::ParameterMap& gui = *env.GetSettings()->Group("gui");
  ci::set_parameter("settings_default_folder", gui, false);
  ci::set_parameter("settings_custom_folder", gui, ci::utf8_to_wide(custom.str()));
  ::testing::internal::CaptureStderr();
  env.SaveAtExit();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Non \xC3\xA8 stato possibile salvare le impostazioni in \"" + (custom.path() / "settings.bin").string() +
                "\". Esiste gi\xC3\xA0 una cartella con quel nome: scegli un altro nome.\n");
  EXPECT_TRUE(std::filesystem::exists(env.SettingsPath()));
}

TEST_F(Startup, UnusablePerUserFolderGivesOneMessageAndDefaults) {
  write_file(home_.path() / "not-a-folder", "x");
  StartupEnvironment env(Options((home_.path() / "not-a-folder").string()));
  env.Start();
  EXPECT_TRUE(env.Folders().perUser.empty());
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_NE(shown_[0].find(L"not-a-folder"), std::wstring::npos);
  EXPECT_EQ(language_of(*env.GetSettings()), "it_IT");
  EXPECT_TRUE(env.SettingsPath().empty());
  env.SaveAtExit();  // nothing to write to, and nothing said
  EXPECT_EQ(shown_.size(), 1u);
}

}  // namespace
