// Where report templates come from and the small rules of the report
// editor that need no window: the default template of a language, the
// favourite templates kept in the settings ("print"/"favourite_templates",
// UTF-8 paths, absolute or relative to the program folder), the page
// margins kept in the project's report parameters, the links the editor
// opens, and the indent and spacing steps of its Format menu.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

// program folder + "/Reports/Kastrelbindorn/" + language + "/".
std::string report_template_folder(const std::string& programFolder, const std::string& language);
// The folder's "report1.xml".
std::string default_report_template(const std::string& programFolder, const std::string& language);

// The settings' "print" map, made (with an empty favourites list) when
// missing.
ci::ParameterMap& print_settings(ci::ParameterMap& settings);
// The favourites; a list of wide strings (older settings) is stored back as
// UTF-8, anything else that is not a list of strings as an empty list.
std::vector<std::string> favourite_templates(ci::ParameterMap& settings);
// Stores the list; without a "print" map nothing changes.
void set_favourite_templates(ci::ParameterMap& settings, const std::vector<std::string>& favourites);
// The name the templates list shows: the file name without folder and
// extension ("/Reports/Kastrelbindorn/en_US/areas.xml" gives "areas").
std::wstring favourite_display_name(const std::string& utf8Path);
// A path under the program folder relative to it (so the list survives a
// move of the program); any other path unchanged.
std::string favourite_path_for(const std::string& path, const std::string& programFolder);
// The file a favourite names: an absolute path that exists as it is; a
// relative one under the program folder (never the current folder); an
// absolute one that does not exist (the defaults' "/Reports/...") with the
// program folder put in front.
using PathExists = std::function<bool(const std::string& path)>;
std::string resolve_favourite(const std::string& favourite, const std::string& programFolder,
                              const PathExists& exists);

// "Save report as...": the dialog opens in the project's folder (the
// user's documents for a project never saved), offers the project's name
// and preselects the kind of file last saved (kept in the settings'
// "print"/"report_format" as its extension; a PDF file before any).
// `extensions` are the kinds the dialog lists, in its order, lower case
// without the dot ("txt", "html", "xml", "pdf").
struct ReportSaveStart {
  std::wstring folder;
  std::wstring name;  // with the preselected kind's extension; empty for a new project
  int filter = 0;     // index into `extensions`
  bool operator==(const ReportSaveStart&) const = default;
};
inline constexpr const char* kFirstReportFormat = "pdf";
ReportSaveStart report_save_start(const std::wstring& projectFile, const std::wstring& documents,
                                  const std::vector<std::string>& extensions, const ci::ParameterMap& settings);
// The path as chosen, with `extensions[filter]` added when it ends in none
// of the listed kinds (the dialog adds none: a name typed without one
// could not be saved).
std::wstring report_save_path(const std::wstring& chosen, int filter, const std::vector<std::string>& extensions);
// Remembers the kind of a report saved to `path` (one of `extensions`).
void remember_report_format(ci::ParameterMap& settings, const std::wstring& path,
                            const std::vector<std::string>& extensions);

// Page margins in millimetres, "page_margin_top/left/bottom/right" of the
// project's report parameters, 10 each when missing.
struct PageMargins {
  int top = 10, left = 10, bottom = 10, right = 10;
  bool operator==(const PageMargins&) const = default;
};
PageMargins read_page_margins(const ci::ParameterMap& reportParams);
void write_page_margins(ci::ParameterMap& reportParams, const PageMargins& margins);

// What a clicked link opens: links to the program's own pages and films
// (".shtml", ".flv") as "file:///" + program folder + link, joined as they
// are; every other link unchanged.
std::string report_link_target(const std::string& link, const std::string& programFolder);

// Format menu steps, in tenths of a millimetre. The "less" steps give no
// value when the command does nothing.
inline constexpr int kIndentStep = 100;
inline constexpr int kParagraphSpacingStep = 20;
inline constexpr int kHalfLineSpacing = 5;  // tenths of a line
inline constexpr int kSingleLineSpacing = 0;
inline constexpr int kDoubleLineSpacing = 20;
inline int more_indent(int indent) { return indent + kIndentStep; }
std::optional<int> less_indent(int indent);
inline int more_paragraph_spacing(int spacing) { return spacing + kParagraphSpacingStep; }
std::optional<int> less_paragraph_spacing(int spacing);

// Forwarding a command to the focused control: while one event is being
// forwarded, a second of the same type or the same identifier is refused
// (the control's own handling may send it back to the window).
class CommandForwardGuard {
 public:
  bool Enter(int eventType, int id);
  void Leave();

 private:
  std::optional<int> m_type;
  std::optional<int> m_id;
};

}  // namespace Ombrelquasite
