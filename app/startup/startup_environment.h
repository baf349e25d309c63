// The start-up and exit work of the application that needs no window: the
// translation hooks, the folders, the file history, the settings (per-user
// file, then the custom copy), the language and its catalogs, the settings
// descriptors in that language and the climatic countries; at exit, the
// settings (both copies) and the file history.
//
// The application object owns one, runs Start in its constructor,
// LoadClimaticData in its initialisation and SaveAtExit when it exits.
// Messages for the user go through the injected reporter (the application
// installs a message box); nothing here opens a window.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/startup/climatic_start.h"
#include "app/startup/file_history.h"
#include "app/startup/program_folders.h"
#include "app/startup/settings.h"

namespace Ombrelquasite {

struct StartupOptions {
  // The executable; empty: the running one.
  std::string executablePath;
  // The application id text in the per-user folder's name.
  std::string applicationId = "2";
  // Where "<language>/LC_MESSAGES/<domain>.mo" live; empty: the program
  // folder + "/locale".
  std::string catalogFolder;
  // Environment lookup for the XDG folders; empty: the process's.
  Environment environment;
  // Messages for the user; empty: standard error.
  MessageReporter reporter;
  // The program's log (the program folder, tables not found); may be null.
  std::ostream* log = nullptr;
};

class StartupEnvironment {
 public:
  explicit StartupEnvironment(StartupOptions options);

  // The construction steps, in order: translation hooks; folders (created
  // when missing; a per-user folder that cannot be made is reported once
  // and the defaults are used); file history; value-type keys; settings
  // from the per-user "settings.bin", then from the custom folder when one
  // is chosen; catalogs of the settings' language; settings descriptors
  // rebuilt in that language.
  void Start();

  // The climatic countries, Italy first, then every folder of "Data".
  void LoadClimaticData();

  // The exit steps: the settings (per-user copy, and the custom copy when
  // one is chosen), then the file history. Exit goes on whatever fails; a
  // settings file that cannot be written is said on standard error.
  void SaveSettings() const;
  void SaveHistory() const;
  void SaveAtExit() const {
    SaveSettings();
    SaveHistory();
  }

  const ProgramFolders& Folders() const { return folders_; }
  const FolderCreation& Creation() const { return creation_; }
  FileHistory& History() { return history_; }
  const std::shared_ptr<Settings>& GetSettings() const { return settings_; }
  // The language the catalogs were loaded for ("en_US", "it_IT", ...).
  const std::string& Language() const { return language_; }
  const std::vector<std::string>& LoadedCatalogs() const { return catalogs_; }
  const std::vector<ci::heat_conduction_2d::ClimaticCountry>& ClimaticData() const;
  // The loader, once LoadClimaticData ran (null before).
  const ClimaticDataLoader* Climatic() const { return climatic_.get(); }

  // The files of the per-user folder (empty paths without one).
  std::filesystem::path SettingsPath() const;
  std::filesystem::path HistoryPath() const;

 private:
  void Report(const std::wstring& message, const std::wstring& caption) const;

  StartupOptions options_;
  ProgramFolders folders_;
  FolderCreation creation_;
  FileHistory history_;
  std::shared_ptr<Settings> settings_;
  std::string language_;
  std::vector<std::string> catalogs_;
  std::unique_ptr<ClimaticDataLoader> climatic_;
};

}  // namespace Ombrelquasite
