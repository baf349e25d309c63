#include "app/reports/report_pagination.h"

#include <algorithm>

namespace Ombrelquasite {

namespace {

// The pages made so far and the page being filled.
class Paginator {
 public:
  Paginator(const std::vector<ReportBlock>& blocks, int bodyHeight)
      : m_blocks(blocks), m_height(std::max(bodyHeight, 1)) {}

  std::vector<ReportPage> Run() {
    const std::size_t n = m_blocks.size();
    if (n == 0) return {ReportPage{}};
    std::size_t i = 0;
    while (i < n) {
      const ReportBlock& b = m_blocks[i];
      if (b.pageBreakBefore && i > m_first && BreakBefore(i)) continue;
      if (b.Bottom() - m_top <= m_height) {
        ++i;
        continue;
      }
      i = PlaceOverflowing(i);
    }
    m_pages.push_back({m_top, std::max(m_top, m_blocks.back().Bottom()), m_first, n - 1});
    return m_pages;
  }

 private:
  // Block i reaches past the page: where this page ends; the block to go on
  // with.
  std::size_t PlaceOverflowing(std::size_t i) {
    const ReportBlock& b = m_blocks[i];
    // The blocks kept with i before it on this page, and those it keeps
    // after it.
    std::size_t g = i;
    while (g > m_first && m_blocks[g - 1].keepWithNext) --g;
    std::size_t e = i;
    while (e + 1 < m_blocks.size() && m_blocks[e].keepWithNext) ++e;
    // A heading goes over with what it is kept with, when they fit a page.
    if (g < i && (m_blocks[e].Bottom() - m_blocks[g].top <= m_height || b.Bottom() - m_blocks[g].top <= m_height) &&
        BreakBefore(g))
      return g;
    // A whole picture or table that fits a page goes to the next one.
    if (i > m_first && b.height <= m_height && BreakBefore(i)) return i;
    // Taller than a page (or first on it): cut between table rows.
    for (auto k = b.breaks.rbegin(); k != b.breaks.rend(); ++k) {
      const int y = b.top + *k;
      if (y > m_top && y - m_top <= m_height) {
        Close(y, i, y, i);
        return i;
      }
    }
    if (i > m_first && BreakBefore(g > m_first ? g : i)) return g > m_first ? g : i;
    // Nothing can be placed whole: cut where the page ends.
    Close(m_top + m_height, i, m_top + m_height, i);
    return i;
  }

  // Ends the page before block j; false when that would give an empty page.
  bool BreakBefore(std::size_t j) {
    if (j <= m_first || m_blocks[j].top <= m_top) return false;
    Close(m_blocks[j].top, j - 1, m_blocks[j].top, j);
    return true;
  }

  void Close(int bottom, std::size_t last, int nextTop, std::size_t nextFirst) {
    m_pages.push_back({m_top, bottom, m_first, last});
    m_top = nextTop;
    m_first = nextFirst;
  }

  const std::vector<ReportBlock>& m_blocks;
  const int m_height;
  std::vector<ReportPage> m_pages;
  int m_top = 0;
  std::size_t m_first = 0;
};

}  // namespace

bool paragraph_line_keeps_with_next(std::size_t line, std::size_t lines) {
  return lines >= 2 && (line == 0 || line + 2 == lines);
}

void keep_tables_with_introductions(std::vector<ReportBlock>& blocks, int bodyHeight) {
  const int reach = std::max(bodyHeight, 1) / 3;
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    if (blocks[i].content != ReportBlockContent::Table) continue;
    std::size_t j = i;
    while (j > 0 && blocks[j - 1].content == ReportBlockContent::Blank) blocks[--j].keepWithNext = true;
    while (j > 0 && blocks[j - 1].content == ReportBlockContent::Text && blocks[i].top - blocks[j - 1].top <= reach)
      blocks[--j].keepWithNext = true;
  }
}

std::vector<ReportPage> paginate_report(const std::vector<ReportBlock>& blocks, int bodyHeight) {
  return Paginator(blocks, bodyHeight).Run();
}

const std::vector<ReportPaper>& report_papers() {
  static const std::vector<ReportPaper> papers{{"A4", 210.0, 297.0},
                                               {"Letter", 215.9, 279.4},
                                               {"Legal", 215.9, 355.6},
                                               {"A3", 297.0, 420.0},
                                               {"A5", 148.0, 210.0}};
  return papers;
}

std::optional<ReportPaper> report_paper_by_name(const std::string& name) {
  for (const ReportPaper& p : report_papers())
    if (p.name == name) return p;
  return std::nullopt;
}

ReportPaper read_report_paper(const ci::ParameterMap& reportParams) {
  std::string name;
  ci::get_parameter("page_paper", reportParams, name);
  return report_paper_by_name(name).value_or(report_papers().front());
}

void write_report_paper(ci::ParameterMap& reportParams, const std::string& name) {
  if (report_paper_by_name(name)) reportParams["page_paper"] = name;
}

}  // namespace Ombrelquasite
