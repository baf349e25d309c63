/*
 * Builds the paths of help books and report templates from a program folder and a language code,
 * and decides where a clicked link leads. It is all string work: the disk is not consulted, so a
 * result may name a file that does not exist. The program folder is expected without a trailing
 * slash, while the documentation folder carries one, because book names and links are appended to
 * it directly.
 */
#include "app/help/help_links.h"

#include "engine/core/text_codec.h"

namespace Ombrelquasite {
namespace {

bool starts_with(const std::wstring& s, const wchar_t* prefix) { return s.rfind(prefix, 0) == 0; }

bool ends_with(const std::wstring& s, const std::wstring& suffix) {
  // The size test has to come first: with a shorter string the subtraction would wrap around and
  // compare would throw.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "file://" + an absolute path: "file:///folder/file".
std::wstring file_url(const std::wstring& path) {
  return path.rfind(L'/', 0) == 0 ? L"file://" + path : L"file:///" + path;
}

}  // namespace

std::string settings_language(const ci::ParameterMap& settings) {
  std::string language;
  if (const ci::ParameterMap* localization = ci::find_parameter_map("localization", settings))
    ci::get_parameter("language", *localization, language);
  return language.empty() ? std::string("en_US") : language;
}

std::wstring documentation_folder(const std::wstring& programFolder, const std::string& language) {
  return programFolder + L"/Doc/" + ci::utf8_to_wide(language) + L"/";
}

std::vector<std::wstring> help_book_paths(const std::wstring& documentationFolder) {
  std::vector<std::wstring> books;
  for (const char* book : kHelpBooks) books.push_back(documentationFolder + ci::utf8_to_wide(book));
  return books;
}

const char* favourite_report_file(FavouriteReport report) {
  switch (report) {
    case FavouriteReport::Areas: return "areas.xml";
    case FavouriteReport::Boundary: return "boundary.xml";
    case FavouriteReport::Isotherms: return "isotherms.xml";
    case FavouriteReport::Viewport: return "viewport.xml";
  }
  // Reached only by a value outside the enumeration. The switch has no default, so compilers can
  // warn when a new report lacks its case.
  return "";
}

std::wstring favourite_report_path(const std::wstring& programFolder, const std::string& language,
                                   FavouriteReport report) {
  return programFolder + L"/Reports/Kastrelbindorn/" + ci::utf8_to_wide(language) + L"/" +
         ci::utf8_to_wide(favourite_report_file(report));
}

LinkAction resolve_help_link(const std::wstring& href, const std::wstring& programFolder,
                             const std::wstring& documentationFolder) {
  if (starts_with(href, L"http://") || starts_with(href, L"https://")) return {true, href};
  // Both slashes are required: "/guide.pdf" falls through to the extension test.
  if (starts_with(href, L"/") && ends_with(href, L"/"))
    return {true, file_url(programFolder + href)};
  for (const wchar_t* extension : {L".shtml", L".skp", L".pdf", L".flv"})
    if (ends_with(href, extension)) return {true, file_url(documentationFolder + href)};
  return {false, href};
}

}  // namespace Ombrelquasite
