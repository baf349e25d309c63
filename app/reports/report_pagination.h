// Where a printed report's pages break, and the sizes of its paper. The
// laid-out report is a column of blocks (its lines: a line of text, a
// picture, a table); a page shows a band of that column. Breaks are placed
// so that a heading stays with what follows it, a picture or a table row is
// never cut, and a table taller than what is left of a page is cut between
// its rows only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

// What a line of the report shows.
enum class ReportBlockContent { Text, Blank, Heading, Picture, Table };

// One line of the laid-out report, in layout units from the top of the
// document.
struct ReportBlock {
  int top = 0;
  int height = 0;
  ReportBlockContent content = ReportBlockContent::Text;
  // Kept on the same page as the next block (a heading, a picture with its
  // legend or caption).
  bool keepWithNext = false;
  // The paragraph asks for a new page before it.
  bool pageBreakBefore = false;
  // Offsets from `top`, ascending and inside (0, height), where the block
  // may be cut: the lines between a table's rows.
  std::vector<int> breaks;
  int Bottom() const { return top + height; }
};

// The band of the column a page shows, and the blocks that reach into it.
struct ReportPage {
  int top = 0;     // shown at the top of the page's text area
  int bottom = 0;  // nothing from here on is shown on this page
  std::size_t firstBlock = 0;
  std::size_t lastBlock = 0;
  bool operator==(const ReportPage&) const = default;
};

// Whether line `line` (from 0) of a paragraph of `lines` lines keeps with
// the next: its first line with its second and its last with the one
// before, so that no page starts or ends with a lone line of a paragraph
// (and one of two or three lines is never split).
bool paragraph_line_keeps_with_next(std::size_t line, std::size_t lines);

// Keeps every table with the text that introduces it: the blank lines
// right above it and the lines of text above them, back to the blank line,
// heading, picture or table before them (a section line's name and
// figures over its layer table), as far as a third of the text area
// `bodyHeight` reaches; longer text keeps its last lines only.
void keep_tables_with_introductions(std::vector<ReportBlock>& blocks, int bodyHeight);

// The pages of a text area `bodyHeight` high; at least one page (an empty
// report gives one empty page). A block that no rule can place whole (a
// single row or picture taller than a page) is cut where the page ends.
std::vector<ReportPage> paginate_report(const std::vector<ReportBlock>& blocks, int bodyHeight);

// A paper by its name in the project's report parameters ("page_paper").
struct ReportPaper {
  std::string name;
  double widthMM = 0.0;
  double heightMM = 0.0;
};
// The papers the page set-up offers by name: A4 (the default), Letter,
// Legal, A3, A5.
const std::vector<ReportPaper>& report_papers();
std::optional<ReportPaper> report_paper_by_name(const std::string& name);
// The paper the project's report parameters name ("page_paper"); A4 when
// none or an unknown one.
ReportPaper read_report_paper(const ci::ParameterMap& reportParams);
void write_report_paper(ci::ParameterMap& reportParams, const std::string& name);

}  // namespace Ombrelquasite
