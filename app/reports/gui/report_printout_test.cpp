// The printed report on a display: what goes on which page (a heading with
// its picture, a long table cut between rows, pictures no wider or taller
// than the text area) and the PDF file as a reader sees it (text, embedded
// fonts, pictures at their own resolution, paper and margins).
#include "app/reports/gui/report_printout.h"

#include <gtest/gtest.h>
#include <wx/richtext/richtextctrl.h>

#include <algorithm>

#include "app/reports/testing/pdf_reading.h"
#include "app/testing/temp_folder.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace {

using namespace Ombrelquasite;
namespace fs = std::filesystem;

// A report document written as generation writes it, in a hidden editor.
class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "report");
    ctrl = new wxRichTextCtrl(frame);
    wxRichTextAttr base;
    base.SetFont(wxFontInfo(12).FaceName("Arial"));
    base.SetTextColour(*wxBLACK);
    ctrl->SetBasicStyle(base);
  }
  void TearDown() override { frame->Destroy(); }

  void Lines(int n, const wxString& prefix = "Line") {
    for (int i = 0; i < n; ++i) ctrl->WriteText(wxString::Format("%s %d\n", prefix, i));
  }
  void Heading(const wxString& text) {
    ctrl->BeginBold();
    ctrl->BeginFontSize(14);
    ctrl->WriteText(text);
    ctrl->EndFontSize();
    ctrl->EndBold();
    ctrl->Newline();
  }
  void Picture(int width, int height) {
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 40, 90, 200);
    ctrl->WriteImage(image, wxBITMAP_TYPE_PNG);
    ctrl->Newline();
  }
  void Table(int rows) {
    wxRichTextAttr cell;
    cell.GetTextBoxAttr().GetBorder().SetColour(*wxBLACK);
    cell.GetTextBoxAttr().GetBorder().SetWidth(1, wxTEXT_ATTR_UNITS_PIXELS);
    cell.GetTextBoxAttr().GetBorder().SetStyle(wxTEXT_BOX_ATTR_BORDER_SOLID);
    wxRichTextTable* table = ctrl->WriteTable(rows, 2, wxRichTextAttr(), cell);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 2; ++c) {
        ctrl->SetFocusObject(table->GetCell(r, c), true);
        ctrl->WriteText(wxString::Format("row %d col %d", r, c));
      }
    ctrl->SetFocusObject(&ctrl->GetBuffer(), false);
    ctrl->MoveEnd();
    ctrl->Newline();
  }

  // The page a block starting with `text` lies on (from 0); -1 when none.
  static int PageOf(const ReportPageRenderer& r, std::size_t block) {
    for (std::size_t p = 0; p < r.Pages().size(); ++p)
      if (r.Pages()[p].firstBlock <= block && block <= r.Pages()[p].lastBlock &&
          r.Blocks()[block].top >= r.Pages()[p].top)
        return static_cast<int>(p);
    return -1;
  }

  wxFrame* frame = nullptr;
  wxRichTextCtrl* ctrl = nullptr;
};

// However much text comes before it, a heading is on the page of the
// picture that follows it, and that picture is no wider than the text area
// and whole on its page.
TEST_F(Report, AHeadingStaysWithItsPicture) {
  int moved = 0;
  for (int n = 20; n < 60; n += 3) {
    ctrl->Clear();
    Lines(n);
    Heading("Temperatures");
    Picture(1000, 700);
    ctrl->WriteText("Figure 1. The temperatures.");
    ReportPageRenderer renderer(ctrl->GetBuffer(), ReportPageSetup{});
    renderer.Layout();
    const auto& blocks = renderer.Blocks();
    const std::size_t heading = static_cast<std::size_t>(n), picture = heading + 1;
    ASSERT_GT(blocks.size(), picture + 1);
    EXPECT_TRUE(blocks[heading].keepWithNext && blocks[picture].keepWithNext) << n;
    const int page = PageOf(renderer, picture);
    EXPECT_EQ(PageOf(renderer, heading), page) << n << " lines before";
    EXPECT_EQ(PageOf(renderer, picture + 1), page) << n << " lines before: the caption";
    const ReportPage& p = renderer.Pages()[page];
    EXPECT_LE(p.top, blocks[picture].top);
    EXPECT_GE(p.bottom, blocks[picture].Bottom());
    moved += page == 1 && renderer.Pages()[0].lastBlock + 1 == heading;
  }
  EXPECT_GT(moved, 0) << "some heading would have been left at the foot of page 1";
}

// A table longer than a page runs over several pages, each cut on a line
// between two rows; a picture taller than the text area is made shorter.
TEST_F(Report, LongTablesBreakBetweenRowsAndTallPicturesShrink) {
  Lines(10);
  Table(80);
  Picture(300, 3000);
  ReportPageRenderer renderer(ctrl->GetBuffer(), ReportPageSetup{});
  renderer.Layout();
  const auto& blocks = renderer.Blocks();
  const auto table = std::find_if(blocks.begin(), blocks.end(), [](const ReportBlock& b) { return !b.breaks.empty(); });
  ASSERT_NE(table, blocks.end());
  EXPECT_EQ(table->breaks.size(), 79u);
  int cuts = 0;
  for (const ReportPage& page : renderer.Pages()) {
    const int offset = page.bottom - table->top;
    if (offset <= 0 || offset >= table->height) continue;
    ++cuts;
    EXPECT_TRUE(std::binary_search(table->breaks.begin(), table->breaks.end(), offset)) << "cut inside a row at " << offset;
  }
  EXPECT_GE(cuts, 1);
  const auto tall = std::max_element(table + 1, blocks.end(),
                                     [](const ReportBlock& a, const ReportBlock& b) { return a.height < b.height; });
  const ReportPage& page = renderer.Pages()[PageOf(renderer, tall - blocks.begin())];
  EXPECT_GT(tall->height, 500) << "the picture";
  EXPECT_LE(page.top, tall->top);
  EXPECT_GE(page.bottom, tall->Bottom());
}

// The PDF as a reader sees it: the text of every page with its footer,
// embedded fonts, the picture with all its pixels though it is printed
// smaller, the paper and the margins of the page set-up.
TEST_F(Report, PdfFileAsAReaderSeesIt) {
  Lines(80, "Row");
  Picture(1600, 400);
  ReportPageSetup setup;
  setup.paper = *report_paper_by_name("Letter");
  setup.margins = {25, 30, 20, 20};
  setup.headerFooter.SetFooterText("Page @PAGENUM@", wxRICHTEXT_PAGE_ALL, wxRICHTEXT_PAGE_RIGHT);
  setup.title = "Wall";
  Ombrelquasite::testing::TempFolder dir;
  const fs::path pdf = dir.path() / "report.pdf";
  ASSERT_TRUE(write_report_pdf(ctrl->GetBuffer(), setup, pdf));

  const auto pages = Ombrelquasite::testing::pdf_page_texts(pdf);
  ASSERT_GE(pages.size(), 2u);
  std::string all;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    all += pages[p];
    EXPECT_NE(pages[p].find("Page " + std::to_string(p + 1)), std::string::npos) << pages[p];
  }
  for (int i = 0; i < 80; ++i) EXPECT_NE(all.find("Row " + std::to_string(i) + "\n"), std::string::npos) << i;
  const auto fonts = Ombrelquasite::testing::pdf_fonts(pdf);
  ASSERT_FALSE(fonts.empty());
  for (const auto& f : fonts) EXPECT_TRUE(f.embedded) << f.name;
  const auto images = Ombrelquasite::testing::pdf_images(pdf);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].width, 1600);
  EXPECT_EQ(images[0].height, 400);

  const auto [width, height] = Ombrelquasite::testing::pdf_page_size(pdf);
  EXPECT_NEAR(width, 612.0, 0.5);
  EXPECT_NEAR(height, 792.0, 0.5);
  const auto [left, top] = Ombrelquasite::testing::pdf_first_word_corner(pdf);
  EXPECT_NEAR(left, 30 / 25.4 * 72, 2.0);
  EXPECT_NEAR(top, 25 / 25.4 * 72, 4.0);
  EXPECT_LT(fs::file_size(pdf), 200'000u);
}

}  // namespace
