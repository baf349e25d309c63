#include "app/reports/report_templates.h"

#include <boost/any.hpp>

#include "engine/core/text_codec.h"

namespace Ombrelquasite {

namespace {

bool ends_with(const std::string& text, const std::string& end) {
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
  return *ci::find_parameter_map("print", settings);
}

std::vector<std::string> favourite_templates(ci::ParameterMap& settings) {
  ci::ParameterMap& print = print_settings(settings);
  boost::any& value = print["favourite_templates"];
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
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos && dot > 0) name.erase(dot);
  return name;
}

std::string favourite_path_for(const std::string& path, const std::string& programFolder) {
  const bool inside = !programFolder.empty() && path.size() > programFolder.size() + 1 &&
                      path.compare(0, programFolder.size(), programFolder) == 0 && path[programFolder.size()] == '/';
  return inside ? path.substr(programFolder.size() + 1) : path;
}

std::string resolve_favourite(const std::string& favourite, const std::string& programFolder,
                              const PathExists& exists) {
  if (favourite.empty()) return favourite;
  if (favourite.front() == '/') return exists(favourite) ? favourite : programFolder + favourite;
  return programFolder + "/" + favourite;
}

PageMargins read_page_margins(const ci::ParameterMap& reportParams) {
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
  return indent > kIndentStep ? indent - kIndentStep : 0;
}

std::optional<int> less_paragraph_spacing(int spacing) {
  if (spacing < kParagraphSpacingStep) return std::nullopt;
  return spacing - kParagraphSpacingStep;
}

bool CommandForwardGuard::Enter(int eventType, int id) {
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
