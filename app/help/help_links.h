// Where the main window finds its help books and favourite report
// templates, and what a link clicked in one of its HTML views opens. The
// folders are per language below the program folder:
//   <program>/Doc/<language>/                      help books
//   <program>/Reports/Kastrelbindorn/<language>/   favourite templates
// Paths are wide strings joined with "/"; links are never taken as paths of
// their own: a link starting with "/" lies below the program folder.
#pragma once

#include <string>
#include <vector>

#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

// The language code of the settings map ("localization" / "language"),
// "en_US" when it is missing or empty.
std::string settings_language(const ci::ParameterMap& settings);

// program + "/Doc/" + language + "/".
std::wstring documentation_folder(const std::wstring& programFolder, const std::string& language);
// The help books of a documentation folder, in the order they are added.
std::vector<std::wstring> help_book_paths(const std::wstring& documentationFolder);
inline constexpr const char* kHelpBooks[] = {"kastrel_bindorn.hhp", "kastrel_bindorn_reference.hhp"};

// The four favourite reports of the "Print" menu.
enum class FavouriteReport { Areas, Boundary, Isotherms, Viewport };
inline constexpr FavouriteReport kFavouriteReports[] = {FavouriteReport::Areas, FavouriteReport::Boundary,
                                                        FavouriteReport::Isotherms, FavouriteReport::Viewport};
// "areas.xml", "boundary.xml", "isotherms.xml", "viewport.xml".
const char* favourite_report_file(FavouriteReport report);
// program + "/Reports/Kastrelbindorn/" + language + "/" + its file.
std::wstring favourite_report_path(const std::wstring& programFolder, const std::string& language,
                                   FavouriteReport report);

// What a clicked link does: open `url` in the user's browser, or let the
// HTML view follow the link itself.
struct LinkAction {
  bool browser = false;
  std::wstring url;
};
// "http://" and "https://" links go to the browser as they are; a link that
// starts and ends with "/" is a folder below the program folder; a link to a
// ".shtml", ".skp", ".pdf" or ".flv" file opens that file of the
// documentation folder ("file://" URL); anything else is followed.
LinkAction resolve_help_link(const std::wstring& href, const std::wstring& programFolder,
                             const std::wstring& documentationFolder);

}  // namespace Ombrelquasite
