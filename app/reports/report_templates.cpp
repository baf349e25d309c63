/*
 * Computes paths, names and numbers for report editing from the arguments alone; the disk is
 * consulted only through the `exists` callback. Favourites and the last saved format share the
 * caller's "print" map, which print_settings creates on first need. A path shortened by
 * favourite_path_for is turned back into a full one by resolve_favourite, and the format stored by
 * remember_report_format preselects the filter in the next report_save_start. Only
 * CommandForwardGuard holds state between calls.
 */
#include "app/reports/report_templates.h"

#include <boost/any.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/text_codec.h"

namespace Ombrelquasite {

namespace {

bool ends_with(const std::string& text, const std::string& end) {
  // The size check comes first because the unsigned subtraction would wrap for a text shorter than
  // the ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string report_template_folder(const std::string& programFolder, const std::string& language) {
  return programFolder + "/Reports/Kastrelbindorn/" + language + "/";
}

std::string default_report_template(const std::string& programFolder, const std::string& language) {
  return report_template_folder(programFolder, language) + "report1.xml";
}

ci::ParameterMap& print_settings(ci::ParameterMap& settings) {
  if (ci::ParameterMap* print = ci::find_parameter_map("print", settings)) return *print;
  ci::ParameterMap print;
  print["favourite_templates"] = std::vector<std::string>();
  settings["print"] = print;
  // The map stores a copy, so the entry is looked up again; a reference to the local would dangle.
  return *ci::find_parameter_map("print", settings);
}

std::vector<std::string> favourite_templates(ci::ParameterMap& settings) {
  ci::ParameterMap& print = print_settings(settings);
  boost::any& value = print["favourite_templates"];
  // `wide` points into `value`, so the converted list is built apart and assigned only after the
  // loop. The cast below then finds the new type and returns it.
  if (const auto* wide = boost::any_cast<std::vector<std::wstring>>(&value)) {
    std::vector<std::string> narrow;
    for (const std::wstring& path : *wide) narrow.push_back(ci::wide_to_utf8(path));
    value = narrow;
  }
  if (const auto* list = boost::any_cast<std::vector<std::string>>(&value)) return *list;
  value = std::vector<std::string>();
  return {};
}

void set_favourite_templates(ci::ParameterMap& settings, const std::vector<std::string>& favourites) {
  if (ci::ParameterMap* print = ci::find_parameter_map("print", settings))
    (*print)["favourite_templates"] = favourites;
}

std::wstring favourite_display_name(const std::string& utf8Path) {
  std::wstring name = ci::utf8_to_wide(utf8Path);
  const std::size_t slash = name.find_last_of(L"/\\");
  // The folder goes first, so a dot in a folder name cannot be taken for the extension.
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind(L'.');
  // Only the last extension is cut, so "name.v2.xml" gives "name.v2"; a leading dot stays, as
  // ".xml" would otherwise become empty.
  if (dot != std::wstring::npos && dot > 0) name.erase(dot);
  return name;
}

std::string favourite_path_for(const std::string& path, const std::string& programFolder) {
  // The folder is expected without a trailing slash. Requiring '/' right after it keeps
  // "/opt/program2/mine.xml" from counting as inside "/opt/prog".
  const bool inside = !programFolder.empty() && path.size() > programFolder.size() + 1 &&
                      path.compare(0, programFolder.size(), programFolder) == 0 && path[programFolder.size()] == '/';
  return inside ? path.substr(programFolder.size() + 1) : path;
}

std::string resolve_favourite(const std::string& favourite, const std::string& programFolder,
                              const PathExists& exists) {
  if (favourite.empty()) return favourite;
  // Existence is tested only for a leading slash; the other results may name a missing file.
  if (favourite.front() == '/') return exists(favourite) ? favourite : programFolder + favourite;
  return programFolder + "/" + favourite;
}

namespace {

constexpr const char* kReportFormatKey = "report_format";

// The listed kind a path ends in, lower case; empty for none.
std::string listed_extension(const std::wstring& path, const std::vector<std::string>& extensions) {
  const std::size_t dot = path.rfind(L'.'), slash = path.find_last_of(L"/\\");
  // A dot before the last slash belongs to a folder: "/d/v1.2/report" has no extension.
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
  std::string extension;
  for (wchar_t c : path.substr(dot + 1)) {
    // Refused before the narrowing cast, which could turn a wide character into an unrelated ASCII
    // one.
    if (c > 127) return {};
    extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return std::find(extensions.begin(), extensions.end(), extension) != extensions.end() ? extension : std::string();
}

}  // namespace

ReportSaveStart report_save_start(const std::wstring& projectFile, const std::wstring& documents,
                                  const std::vector<std::string>& extensions, const ci::ParameterMap& settings) {
  ReportSaveStart start;
  std::string format = kFirstReportFormat;
  if (const ci::ParameterMap* print = ci::find_parameter_map("print", settings)) {
    std::string last;
    if (ci::get_parameter(kReportFormatKey, *print, last) &&
        std::find(extensions.begin(), extensions.end(), last) != extensions.end())
      format = last;
  }
  const auto at = std::find(extensions.begin(), extensions.end(), format);
  // Falls back to the first kind when the list lacks the format. With the kinds txt, html, xml,
  // pdf and nothing remembered, "/work/frames/frame3.kdn" gives filter 3 and the name
  // "frame3.pdf".
  start.filter = at == extensions.end() ? 0 : static_cast<int>(at - extensions.begin());
  const std::filesystem::path project(projectFile);
  start.folder = project.has_parent_path() ? project.parent_path().wstring() : documents;
  // An empty list also leaves filter at 0, so it must be excluded before indexing.
  if (!project.stem().empty() && !extensions.empty())
    start.name = project.stem().wstring() + L"." + ci::utf8_to_wide(extensions[start.filter]);
  return start;
}

std::wstring report_save_path(const std::wstring& chosen, int filter, const std::vector<std::string>& extensions) {
  // An index outside the list leaves the path as it is. An unlisted ending is kept and extended:
  // "report.v2" with pdf becomes "report.v2.pdf".
  if (chosen.empty() || filter < 0 || filter >= static_cast<int>(extensions.size()) ||
      !listed_extension(chosen, extensions).empty())
    return chosen;
  return chosen + L"." + ci::utf8_to_wide(extensions[filter]);
}

void remember_report_format(ci::ParameterMap& settings, const std::wstring& path,
                            const std::vector<std::string>& extensions) {
  const std::string extension = listed_extension(path, extensions);
  // Stored in lower case, as report_save_start compares exactly; an unlisted kind keeps the
  // earlier choice.
  if (!extension.empty()) print_settings(settings)[kReportFormatKey] = extension;
}

PageMargins read_page_margins(const ci::ParameterMap& reportParams) {
  // Starts from the defaults, which stay for a missing or non-integer entry.
  PageMargins m;
  ci::get_parameter_int("page_margin_top", reportParams, m.top);
  ci::get_parameter_int("page_margin_left", reportParams, m.left);
  ci::get_parameter_int("page_margin_bottom", reportParams, m.bottom);
  ci::get_parameter_int("page_margin_right", reportParams, m.right);
  return m;
}

void write_page_margins(ci::ParameterMap& reportParams, const PageMargins& margins) {
  reportParams["page_margin_top"] = margins.top;
  reportParams["page_margin_left"] = margins.left;
  reportParams["page_margin_bottom"] = margins.bottom;
  reportParams["page_margin_right"] = margins.right;
}

std::string report_link_target(const std::string& link, const std::string& programFolder) {
  if (ends_with(link, ".shtml") || ends_with(link, ".flv")) return "file:///" + programFolder + link;
  return link;
}

std::optional<int> less_indent(int indent) {
  if (indent <= 0) return std::nullopt;
  // A remainder below one step drops to 0, so 60 gives 0 and 250 gives 150.
  return indent > kIndentStep ? indent - kIndentStep : 0;
}

std::optional<int> less_paragraph_spacing(int spacing) {
  // Unlike the indent, a spacing below one step is left alone: 19 gives no value, 25 gives 5.
  if (spacing < kParagraphSpacingStep) return std::nullopt;
  return spacing - kParagraphSpacingStep;
}

bool CommandForwardGuard::Enter(int eventType, int id) {
  // Empty optionals equal no number, so the first call passes. A refused call changes nothing;
  // only the caller that got true may call Leave, or the outer forwarding loses its protection.
  if (m_type == eventType || m_id == id) return false;
  m_type = eventType;
  m_id = id;
  return true;
}

void CommandForwardGuard::Leave() {
  m_type.reset();
  m_id.reset();
}

}  // namespace Ombrelquasite
