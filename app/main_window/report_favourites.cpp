/*
 * Derives the template's path from the language in the settings and hands it to the opener only
 * when a regular file is there.
 */
#include "app/main_window/report_favourites.h"

#include <filesystem>
#include <system_error>

#include "engine/core/wide_path.h"

namespace Ombrelquasite {

bool open_favourite_report(ReportOpener& opener, const std::wstring& programFolder,
                           const ci::ParameterMap& settings, FavouriteReport report) {
  const std::wstring path = favourite_report_path(programFolder, settings_language(settings), report);
  std::error_code error;
  // With the error_code overload a lookup that fails counts as a missing template instead of
  // throwing.
  if (!std::filesystem::is_regular_file(ci::path_from_wide(path), error)) return false;
  return opener.OpenReport(path);
}

}  // namespace Ombrelquasite
