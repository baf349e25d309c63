/*
 * Fills a list of climatic countries from sub-folders of "Data", one attempt per folder.
 * LoadStartUpCountries and LoadClimaticCountry both end in Load, which first records the folder in
 * loaded_, then reads it and appends to countries_ only on success. That record is what lets the
 * start-up scan pass over "it_IT" again without a second entry.
 */
#include "app/startup/climatic_start.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {
namespace {

namespace fs = std::filesystem;
using ci::heat_conduction_2d::ClimaticCountry;

// Either table is enough. The error code keeps a file system failure from throwing; it counts as
// "not there".
bool has_table(const fs::path& dir) {
  std::error_code ec;
  return fs::exists(dir / "climaticCities.csv", ec) || fs::exists(dir / "climaticTowns.csv", ec);
}

}  // namespace

ClimaticDataLoader::ClimaticDataLoader(fs::path program_folder, MessageReporter reporter, std::ostream* log)
    : data_(std::move(program_folder) / "Data"), reporter_(std::move(reporter)), log_(log) {}

void ClimaticDataLoader::Report(bool report, const std::wstring& message) const {
  if (report && reporter_) reporter_(message, L"Message");
}

void ClimaticDataLoader::LoadClimaticCountry(const std::wstring& folder, const std::wstring& name,
                                             const std::wstring& code, bool report) {
  // Folder names are UTF-8 on disk: converted whole, never cut to 8 bits.
  Load(data_ / ci::wide_to_utf8(folder), folder, name, code, report);
}

void ClimaticDataLoader::Load(const fs::path& dir, const std::wstring& folder, const std::wstring& name,
                              const std::wstring& code, bool report) {
  // Recorded before reading, so a folder that fails is not tried again either.
  if (!loaded_.insert(folder).second) {
    Report(report, folder + L" " + ci::translate("has alreaded been loaded"));
    return;
  }
  ClimaticCountry country(name, code);
  try {
    if (!ci::heat_conduction_2d::load_climatic_country_folder(dir, country)) {
      std::error_code ec;
      // Only a folder without both tables is quiet; a missing folder, or one with a single table,
      // is reported below.
      if (report && fs::is_directory(dir, ec) && !has_table(dir)) {
        // No tables are shipped with the program: say so quietly.
        if (log_) *log_ << "No climatic data in " << dir.string() << "\n";
        return;
      }
      Report(report, ci::translate("Can't find climatic data of country") + L" " + name);
      return;
    }
  } catch (...) {
    Report(report, ci::translate("Error loading climatic data of country") + L" " + name);
    return;
  }
  // Reached only after a complete load, so a half-read country never enters the list.
  countries_.push_back(std::move(country));
}

void ClimaticDataLoader::LoadStartUpCountries() {
  // Goes first to take position 0 under its own name and code; the scan would call it "it_IT".
  LoadClimaticCountry(L"it_IT", L"Italia", L"IT", true);
  std::error_code ec;
  if (!fs::is_directory(data_, ec)) return;
  std::vector<fs::path> folders;
  // An error ends the scan without throwing, and the folders gathered so far are still loaded.
  for (fs::directory_iterator it(data_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    if (it->is_directory(sec)) folders.push_back(it->path());  // follows links
  }
  // Name order: the list decides the positions that saved projects refer to.
  std::sort(folders.begin(), folders.end());
  for (const fs::path& dir : folders) {
    const std::wstring name = ci::utf8_to_wide(dir.filename().string());
    Load(dir, name, name, name, false);
  }
}

}  // namespace Ombrelquasite
