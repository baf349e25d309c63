#include "app/reports/report_pagination.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Ombrelquasite {
namespace {

// Blocks stacked from 0 with a gap of 10 between them (paragraph spacing).
struct Column {
  std::vector<ReportBlock> blocks;
  int y = 0;
  Column& Add(int height, bool keep = false, std::vector<int> breaks = {},
             ReportBlockContent content = ReportBlockContent::Text) {
    ReportBlock b;
    b.content = content;
    b.top = y;
    b.height = height;
    b.keepWithNext = keep;
    b.breaks = std::move(breaks);
    blocks.push_back(b);
    y += height + 10;
    return *this;
  }
};

// Every block is shown, in order, on consecutive pages whose bands join
// without a gap or an overlap: nothing of the report is lost or shown twice.
void expect_whole_column(const std::vector<ReportPage>& pages, const std::vector<ReportBlock>& blocks, int height) {
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.front().firstBlock, 0u);
  EXPECT_EQ(pages.back().lastBlock, blocks.size() - 1);
  EXPECT_EQ(pages.back().bottom, blocks.back().Bottom());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    EXPECT_LE(pages[p].bottom - pages[p].top, height) << p;
    if (p == 0) continue;
    EXPECT_EQ(pages[p].top, pages[p - 1].bottom) << p;
    EXPECT_LE(pages[p - 1].lastBlock, pages[p].firstBlock) << p;
    EXPECT_GE(pages[p - 1].lastBlock + 1, pages[p].firstBlock) << p;
  }
}

// Short lines fill pages one after the other; an empty report is one
// empty page.
TEST(ReportPagination, LinesFillPagesInOrder) {
  Column c;
  for (int i = 0; i < 10; ++i) c.Add(20);  // 30 each with the gap
  const auto pages = paginate_report(c.blocks, 100);
  expect_whole_column(pages, c.blocks, 100);
  // Line k spans 30k .. 30k + 20: three lines to a page.
  const std::vector<ReportPage> expected{{0, 90, 0, 2}, {90, 180, 3, 5}, {180, 270, 6, 8}, {270, 290, 9, 9}};
  EXPECT_EQ(pages, expected);
  EXPECT_EQ(paginate_report({}, 100), std::vector<ReportPage>{ReportPage{}});
}

// The fault of the bitmap reports: a heading at the foot of a page and its
// picture on the next. The heading goes over with the picture, and so does
// the picture's legend kept with it.
TEST(ReportPagination, HeadingGoesWithItsPicture) {
  Column c;
  c.Add(20).Add(20).Add(20, true).Add(50, true).Add(10);  // text, text, heading, picture, legend
  const auto pages = paginate_report(c.blocks, 100);
  expect_whole_column(pages, c.blocks, 100);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].lastBlock, 1u);
  EXPECT_EQ(pages[1].firstBlock, 2u);
  EXPECT_EQ(pages[1].top, c.blocks[2].top);

  // The picture fits but its legend does not: both go over with the heading.
  Column d;
  d.Add(20).Add(20, true).Add(40, true).Add(20);
  const auto legend = paginate_report(d.blocks, 100);
  ASSERT_EQ(legend.size(), 2u);
  EXPECT_EQ(legend[1].firstBlock, 1u);
}

// No lone line of a paragraph at a page's foot or head: a short paragraph
// goes over whole, a long one leaves two lines at least on each page.
TEST(ReportPagination, ParagraphsLeaveNoLoneLine) {
  const bool keeps[][5] = {{false}, {true, false}, {true, true, false}, {true, false, true, false},
                           {true, false, false, true, false}};
  for (std::size_t n = 1; n <= 5; ++n)
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(paragraph_line_keeps_with_next(i, n), keeps[n - 1][i]) << n << " " << i;

  // Three lines of 30 fill a page of 100: a two-line paragraph after them
  // goes over whole, and a five-line one leaves two lines, not one.
  for (std::size_t lines : {2u, 5u}) {
    Column c;
    c.Add(20).Add(20);
    for (std::size_t i = 0; i < lines; ++i) c.Add(20, paragraph_line_keeps_with_next(i, lines));
    const auto pages = paginate_report(c.blocks, 100);
    expect_whole_column(pages, c.blocks, 100);
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(pages[0].lastBlock, 1u) << lines;
    EXPECT_EQ(pages[1].firstBlock, 2u) << lines;
    // Without the rule the first line would have stayed behind.
    Column plain;
    plain.Add(20).Add(20);
    for (std::size_t i = 0; i < lines; ++i) plain.Add(20);
    EXPECT_EQ(paginate_report(plain.blocks, 100)[0].lastBlock, 2u) << lines;
  }
}

// A heading kept with a table taller than a page is not left alone at the
// foot: when the first row does not fit below it, both go to the next page,
// where the table is cut between its rows and never through one.
TEST(ReportPagination, TallTablesAreCutBetweenRows) {
  const std::vector<int> rows{25, 50, 75, 100, 125, 150, 175};  // eight rows of 25
  Column c;
  c.Add(60).Add(20, true).Add(200, false, rows).Add(20);
  const auto pages = paginate_report(c.blocks, 100);
  expect_whole_column(pages, c.blocks, 100);
  const ReportBlock& table = c.blocks[2];
  EXPECT_EQ(pages[0].lastBlock, 0u) << "the heading goes over";
  EXPECT_EQ(pages[1].top, c.blocks[1].top);
  for (std::size_t p = 1; p + 1 < pages.size(); ++p) {
    const int cut = pages[p].bottom - table.top;
    if (pages[p].lastBlock != 2) continue;
    EXPECT_TRUE(cut == 0 || std::find(rows.begin(), rows.end(), cut) != rows.end() || cut == table.height)
        << "page " << p << " ends inside a row at " << cut;
  }

  // Room below the heading for the first rows: they start on the same page.
  Column e;
  e.Add(20, true).Add(200, false, rows);
  const auto together = paginate_report(e.blocks, 100);
  expect_whole_column(together, e.blocks, 100);
  EXPECT_EQ(together[0].bottom, e.blocks[1].top + 50);
}

// A small table or picture that does not fit what is left goes whole to the
// next page; a hard page break starts a page; a single block taller than a
// page with nowhere to cut is cut where the page ends.
TEST(ReportPagination, WholeBlocksHardBreaksAndOversizeBlocks) {
  Column c;
  c.Add(50).Add(60, false, {20, 40}).Add(10);
  auto pages = paginate_report(c.blocks, 100);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].top, c.blocks[1].top);

  Column d;
  d.Add(10).Add(10).Add(10);
  d.blocks[2].pageBreakBefore = true;
  pages = paginate_report(d.blocks, 100);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].firstBlock, 2u);

  Column e;
  e.Add(250);
  pages = paginate_report(e.blocks, 100);
  expect_whole_column(pages, e.blocks, 100);
  EXPECT_EQ(pages.size(), 3u);
}

// A section line's name and figures at a page's foot and its layer table
// on the next page: the lines that introduce a table, and the blank line
// between, go over with it; text farther up than a third of a page, and a
// table or picture before, stay where they are.
TEST(ReportPagination, TablesKeepTheTextThatIntroducesThem) {
  using C = ReportBlockContent;
  Column c;
  c.Add(20, false, {}, C::Picture).Add(10, false, {}, C::Blank);
  for (int i = 0; i < 4; ++i) c.Add(10);               // name, length, R, U
  c.Add(10, false, {}, C::Blank).Add(40, false, {20}, C::Table);
  keep_tables_with_introductions(c.blocks, 300);
  std::vector<bool> kept;
  for (const ReportBlock& b : c.blocks) kept.push_back(b.keepWithNext);
  EXPECT_EQ(kept, (std::vector<bool>{false, false, true, true, true, true, true, false}));
  const auto pages = paginate_report(c.blocks, 150);
  expect_whole_column(pages, c.blocks, 150);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].firstBlock, 2u) << "the section line's name starts the page of its table";

  // A long text keeps only the lines within a third of the page with it.
  Column d;
  for (int i = 0; i < 10; ++i) d.Add(10);
  d.Add(40, false, {}, C::Table);
  keep_tables_with_introductions(d.blocks, 120);  // a third: 40, the last two lines
  std::size_t keeping = 0;
  for (const ReportBlock& b : d.blocks) keeping += b.keepWithNext;
  EXPECT_EQ(keeping, 2u);
  EXPECT_TRUE(d.blocks[9].keepWithNext);
}

// The paper the report parameters name, A4 for none or an unknown one.
TEST(ReportPagination, PapersByName) {
  ci::ParameterMap params;
  EXPECT_EQ(read_report_paper(params).name, "A4");
  write_report_paper(params, "Letter");
  const ReportPaper letter = read_report_paper(params);
  EXPECT_DOUBLE_EQ(letter.widthMM, 215.9);
  EXPECT_DOUBLE_EQ(letter.heightMM, 279.4);
  write_report_paper(params, "B0");  // unknown: kept as it was
  EXPECT_EQ(read_report_paper(params).name, "Letter");
  params["page_paper"] = std::string("B0");
  EXPECT_EQ(read_report_paper(params).name, "A4");
}

}  // namespace
}  // namespace Ombrelquasite
