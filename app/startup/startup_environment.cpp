/*
 * Builds the state a session runs on and writes part of it back at exit. Start fills folders_
 * first because later steps depend on it: an empty perUser folder turns off loading and saving of
 * both per-user files, while the program folder anchors the default catalogs and the climatic
 * tables. LoadClimaticData therefore has to follow Start. SaveSettings works out the custom folder
 * from the settings as they stand at exit, so a folder chosen during the session is used.
 */
#include "app/startup/startup_environment.h"

#include <cstdlib>
#include <iostream>
#include <utility>

#include "app/startup/message_catalogs.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/write_failure.h"
#include "engine/heat_conduction_2d/app_value_types.h"

namespace Ombrelquasite {

StartupEnvironment::StartupEnvironment(StartupOptions options) : options_(std::move(options)) {
  // Both defaults are filled in here so that later code can call them untested; calling an empty
  // std::function throws.
  if (!options_.environment) options_.environment = [](const char* name) { return std::getenv(name); };
  if (!options_.reporter) {
    options_.reporter = [](const std::wstring& message, const std::wstring& caption) {
      std::cerr << ci::wide_to_utf8(caption) << ": " << ci::wide_to_utf8(message) << std::endl;
    };
  }
}

void StartupEnvironment::Report(const std::wstring& message, const std::wstring& caption) const {
  options_.reporter(message, caption);
}

std::filesystem::path StartupEnvironment::SettingsPath() const {
  // Without a per-user folder the result is empty, not a bare file name, which would resolve
  // against the working directory.
  return folders_.perUser.empty() ? std::filesystem::path() : std::filesystem::path(folders_.perUser) / kSettingsFileName;
}

std::filesystem::path StartupEnvironment::HistoryPath() const {
  return folders_.perUser.empty() ? std::filesystem::path() : std::filesystem::path(folders_.perUser) / kFileHistoryName;
}

void StartupEnvironment::Start() {
  install_translation_hooks();

  const std::string exe = options_.executablePath.empty() ? running_executable_path() : options_.executablePath;
  folders_ = make_program_folders(exe, options_.applicationId, options_.environment, creation_);
  if (options_.log) *options_.log << folders_.program << std::endl;
  if (!creation_.failed.empty()) {
    Report(ci::translate("Can't create the user data folder") + L" \"" + ci::utf8_to_wide(creation_.failed) +
               L"\"; " + ci::translate("settings and recent files will not be saved."),
           ci::translate("Error"));
  }
  if (!folders_.perUser.empty()) history_.Load(HistoryPath());

  register_value_types();
  settings_ = std::make_shared<Settings>();
  if (!folders_.perUser.empty()) settings_->Load(SettingsPath());
  // The custom folder is itself a setting, so the per-user file must be loaded first. This load
  // goes into the same object, and a map it brings replaces the earlier one whole.
  if (const std::filesystem::path custom = custom_settings_folder(*settings_); !custom.empty())
    settings_->Load(custom / kSettingsFileName);

  language_ = "en_US";
  if (const ci::ParameterMap* localization = settings_->Group("localization"))
    ci::get_parameter("language", *localization, language_);
  const std::string catalogs =
      options_.catalogFolder.empty() ? folders_.program + "/locale" : options_.catalogFolder;
  catalogs_ = LoadCatalogs(language_, catalogs);
  // Has to follow LoadCatalogs, since the labels take the catalogs' language: "GUI" becomes
  // "Interfaccia" under it_IT.
  RefreshSettingsDescriptors();
}

void StartupEnvironment::LoadClimaticData() {
  climatic_ = std::make_unique<ClimaticDataLoader>(folders_.program, options_.reporter, options_.log);
  climatic_->LoadStartUpCountries();
}

const std::vector<ci::heat_conduction_2d::ClimaticCountry>& StartupEnvironment::ClimaticData() const {
  // Static, so the returned reference outlives the call.
  static const std::vector<ci::heat_conduction_2d::ClimaticCountry> none;
  return climatic_ ? climatic_->Countries() : none;
}

void StartupEnvironment::SaveSettings() const {
  // Null until Start has run, in which case there is nothing to write.
  if (!settings_) return;
  // The window is gone: a settings file that cannot be written is said on
  // standard error, with its reason (the next start takes the defaults).
  const auto save = [this](const std::filesystem::path& path) {
    std::error_code why;
    // A failure ends only this copy; the other one is still attempted.
    if (settings_->Save(path, &why)) return;
    std::wstring line = ci::translate_filled("The settings could not be saved to \"%s\".", {path.wstring()});
    if (const std::wstring reason = ci::write_failure_reason(why); !reason.empty()) line += L" " + reason;
    std::cerr << ci::wide_to_utf8(line) << std::endl;
  };
  if (!folders_.perUser.empty()) save(SettingsPath());
  if (const std::filesystem::path custom = custom_settings_folder(*settings_); !custom.empty())
    save(custom / kSettingsFileName);
}

void StartupEnvironment::SaveHistory() const {
  if (!folders_.perUser.empty()) history_.Save(HistoryPath());
}

}  // namespace Ombrelquasite
