// Loading the climatic tables of every country at start-up: the folder
// "it_IT" first (shown as "Italia", code "IT", problems reported), then every
// other sub-folder of the program's "Data" folder in name order, silently.
// The start-up object owns the loader; the list goes to the project and the
// main window, which keep copies.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/climatic_data.h"

namespace Ombrelquasite {

// Shows a message to the user (text, caption). The application installs a
// message box; start-up code never calls the toolkit's boxes itself.
using MessageReporter = std::function<void(const std::wstring& message, const std::wstring& caption)>;

class ClimaticDataLoader {
 public:
  // program_folder holds "Data"; log receives the lines that are logged
  // rather than shown (may be null).
  ClimaticDataLoader(std::filesystem::path program_folder, MessageReporter reporter, std::ostream* log);

  // Appends at most one country from "Data/<folder>". With report, problems
  // are shown (caption "Message"); without, skipped. A folder is attempted
  // once, whatever the outcome. An Italian folder that exists but holds
  // neither table (the sources ship none) is logged, not shown.
  void LoadClimaticCountry(const std::wstring& folder, const std::wstring& name, const std::wstring& code,
                           bool report);

  // The start-up sequence: "it_IT" as "Italia"/"IT" with report, then every
  // sub-folder of "Data" by name without.
  void LoadStartUpCountries();

  const std::vector<ci::heat_conduction_2d::ClimaticCountry>& Countries() const { return countries_; }
  const std::set<std::wstring>& LoadedFolders() const { return loaded_; }

 private:
  void Load(const std::filesystem::path& dir, const std::wstring& folder, const std::wstring& name,
            const std::wstring& code, bool report);
  void Report(bool report, const std::wstring& message) const;

  std::filesystem::path data_;
  MessageReporter reporter_;
  std::ostream* log_;
  std::vector<ci::heat_conduction_2d::ClimaticCountry> countries_;
  std::set<std::wstring> loaded_;
};

}  // namespace Ombrelquasite
