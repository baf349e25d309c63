// A report's figures: the print scale a page needs, the picture the report
// shows, the print form travelling with the picture, and the PDF a reader
// gets (fields at 300 dots per inch or more where they are printed, lines
// and texts as vector graphics, a file of a few hundred kilobytes).
#include "app/reports/gui/report_figure.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/richtext/richtextctrl.h>

#include <filesystem>
#include <string>

#include "app/reports/gui/report_printout.h"
#include "app/reports/gui/rich_text_report_writer.h"
#include "app/reports/testing/pdf_reading.h"
#include "app/testing/temp_folder.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace {

using namespace Ombrelquasite;
namespace fs = std::filesystem;

// The text area of an A4 page with the default 10 mm margins, in 1/96 inch.
const ReportPrintArea kA4{190 / 25.4 * 96, 277 / 25.4 * 96};

// The scale a picture needs to print at 300 dots per inch: a wide picture
// is printed across the text area, a tall one as high as the page, a small
// one (the legend's bar) at its own size; never below 1, and 1 without a
// page.
TEST(ReportPrintScale, ThreeHundredDotsPerInchAtThePrintedSize) {
  struct Case {
    const char* what;
    int width, height;
    double scale;
  };
  const Case cases[] = {
      {"a view picture, across the text area", 1000, 700, 190 / 25.4 * 300 / 1000},
      {"the legend's bar, its own size", 150, 16, 300.0 / 96.0},
      {"a tall picture, as high as the text area", 500, 3000, 277 / 25.4 * 300 / 3000 * 500 / 500},
      {"a huge picture needs no more pixels", 5000, 500, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double scale = report_print_scale(c.width, c.height, kA4, 300);
    EXPECT_NEAR(scale, std::max(1.0, c.scale), 1e-9);
    // The printed picture holds at least 300 pixels per inch.
    const double printedInches = std::min({double(c.width), kA4.width, kA4.height * c.width / c.height}) / 96;
    EXPECT_GE(c.width * scale / printedInches, 300 - 1e-6);
  }
  EXPECT_EQ(report_print_scale(1000, 700, ReportPrintArea{}, 300), 1.0);
  EXPECT_EQ(report_print_scale(0, 700, kA4, 300), 1.0);
}

// A field of 2000 x 1400 pixels, light grey, and an overlay that crosses
// it with a black line and writes a boxed label, as the canvas takes them
// down.
struct Figure {
  Figure() {
    field.width = 2000;
    field.height = 1400;
    field.rgb.assign(2000 * 1400 * 3, 200);
    overlay = VectorOverlay(figure_text_measure());
    overlay.AddSegments({{0, 700}, {2000, 700}}, {0, 0, 0, 1}, 4.0);
    OverlayText label;
    label.at = {400, 200};
    label.text = L"Frame\nbf: 66.00 mm";
    label.fontSize = 48;
    label.lineHeight = 60;
    label.box = true;
    label.boxCorner = {392, 200};
    label.boxWidth = 400;
    label.boxHeight = 132;
    overlay.AddText(label);
  }
  ReportImage field;
  VectorOverlay overlay;
};

// The picture the report shows is the field shrunk to its own size with
// the overlay drawn over it and the frame (4 field pixels: 2 here) along
// its edges: the line lies across its middle, the label's box is white
// with dark text in it.
TEST(ReportFigure, ShownPictureCarriesTheOverlay) {
  const Figure f;
  const wxImage picture = compose_figure_picture(1000, 700, f.field, f.overlay, 4.0);
  ASSERT_TRUE(picture.IsOk());
  ASSERT_EQ(picture.GetWidth(), 1000);
  ASSERT_EQ(picture.GetHeight(), 700);
  EXPECT_EQ(picture.GetRed(0, 0), 50);
  EXPECT_EQ(picture.GetRed(1, 350), 50);
  EXPECT_EQ(picture.GetRed(2, 100), 200) << "the frame is two pixels wide";
  EXPECT_LT(picture.GetRed(600, 350), 60) << "the line across the middle";
  EXPECT_EQ(picture.GetRed(600, 300), 200);
  int dark = 0, white = 0;
  for (int y = 102; y < 164; ++y)
    for (int x = 198; x < 394; ++x) {
      dark += picture.GetRed(x, y) < 100;
      white += picture.GetRed(x, y) > 250;
    }
  EXPECT_GT(dark, 200) << "the label's text";
  EXPECT_GT(white, 4000) << "the label's box";
}

// The print form stays with its picture through the copies a report goes
// through (the report view's document to the page renderer's), and a
// picture without one has none.
TEST(ReportFigure, PrintFormTravelsWithThePicture) {
  wxRichTextBuffer buffer;
  wxRichTextImage* image = new wxRichTextImage(&buffer);
  wxRichTextImage* plain = new wxRichTextImage(&buffer);
  const Figure f;
  const auto form = make_print_figure(f.field, f.overlay, 4.0);
  attach_print_figure(*image, form);
  EXPECT_EQ(print_figure_of(*image), form);
  wxRichTextImage copy(*image);
  EXPECT_EQ(print_figure_of(copy), form);
  EXPECT_EQ(print_figure_of(*plain), nullptr);
  const wxImage field = print_figure_field(*form);
  ASSERT_TRUE(field.IsOk());
  EXPECT_EQ(field.GetWidth(), 2000);
  EXPECT_EQ(field.GetRed(1000, 700), 200) << "the field alone: the overlay is not in its pixels";
  delete image;
  delete plain;
}

// The printed report: the figure written as generation writes it, saved as
// PDF. Its one picture is printed at 300 pixels per inch or more (the
// shown picture of 1000 pixels would have been 134), its label is text a
// reader can search (drawn as vector text in an embedded font), and the
// file stays small.
TEST(ReportFigure, PdfPrintsTheFigureAtPrintResolution) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "figure");
  auto* ctrl = new wxRichTextCtrl(frame);
  ctrl->WriteText("Temperatures\n");
  RichTextReportWriter writer(*ctrl, &kA4);
  const double scale = writer.PrintScale(1000, 700);
  ASSERT_GT(scale, 2.2);
  Figure f;
  f.field.width = static_cast<int>(std::lround(1000 * scale));
  f.field.height = static_cast<int>(std::lround(700 * scale));
  f.field.rgb.assign(static_cast<std::size_t>(f.field.width) * f.field.height * 3, 200);
  // A field that is no flat colour: a ramp, as a temperature field is.
  for (int y = 0; y < f.field.height; ++y)
    for (int x = 0; x < f.field.width; ++x) f.field.rgb[(static_cast<std::size_t>(y) * f.field.width + x) * 3] = x * 255 / f.field.width;
  writer.WriteFigure(1000, 700, f.field, f.overlay, 2 * scale, 2);
  ctrl->WriteText("\nFigure 3. Temperatures.");

  Ombrelquasite::testing::TempFolder dir;
  const fs::path pdf = dir.path() / "figure.pdf";
  ASSERT_TRUE(write_report_pdf(ctrl->GetBuffer(), ReportPageSetup{}, pdf));
  frame->Destroy();

  const auto images = Ombrelquasite::testing::pdf_images(pdf);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].width, f.field.width);
  EXPECT_GE(images[0].xPpi, 299);
  EXPECT_GE(images[0].yPpi, 299);
  std::string text;
  for (const std::string& page : Ombrelquasite::testing::pdf_page_texts(pdf)) text += page;
  EXPECT_NE(text.find("bf: 66.00 mm"), std::string::npos) << text;
  for (const auto& font : Ombrelquasite::testing::pdf_fonts(pdf)) EXPECT_TRUE(font.embedded) << font.name;
  EXPECT_LT(fs::file_size(pdf), 1'000'000u);
}

}  // namespace
