// Report pictures on a display: white, framed with one pixel of RGB
// 50, 50, 50, written as PNG; a plot tag's picture through them.
#include "app/reports/gui/report_pictures.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

#include "app/reports/report_chart_tags.h"
#include "app/reports/testing/recording_writer.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace {

using namespace Ombrelquasite;
using List = std::vector<boost::any>;

// A writer whose pictures are real ones, kept as decoded PNGs.
struct PictureWriter : report_test::RecordingWriter {
  std::vector<wxImage> decoded;
  // Sends each picture through painting, PNG encoding and decoding, so that tests look at the
  // pixels a reader of the file would get.
  void WritePicture(int width, int height, const ReportDrawing& draw) override {
    const auto png = report_picture_png(paint_report_picture(width, height, *wxNORMAL_FONT, draw));
    // The stream reads the vector's memory in place, so png must live until the image is decoded
    // on the next line.
    wxMemoryInputStream in(png.data(), png.size());
    decoded.emplace_back(in, wxBITMAP_TYPE_PNG);
    document += L"[png]";
  }
};

bool rgb(const wxImage& image, int x, int y, int r, int g, int b) {
  return image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b;
}

TEST(ReportPictures, WhiteWithAOnePixelFrame) {
  // A null drawing skips the drawing step and leaves just background and frame.
  const wxImage picture = paint_report_picture(40, 30, *wxNORMAL_FONT, nullptr);
  ASSERT_EQ(picture.GetWidth(), 40);
  ASSERT_EQ(picture.GetHeight(), 30);
  // The four corners, then one point inside the top edge and one inside the left; the last column
  // is 40 - 1 = 39.
  for (const auto& [x, y] : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}, {20, 0}, {0, 15}})
    EXPECT_TRUE(rgb(picture, x, y, 50, 50, 50)) << x << "," << y;
  // The points (1, 1) and (38, 28) touch the frame diagonally, so a frame two pixels wide would
  // fail here.
  for (const auto& [x, y] : {std::pair{1, 1}, {38, 28}, {20, 15}}) EXPECT_TRUE(rgb(picture, x, y, 255, 255, 255));
}

TEST(ReportPictures, APlotTagWritesItsPictureAsPng) {
  const ci::ParameterMap plot{
      {"curves", List{ci::ParameterMap{{"points", List{List{0.0, 0.0}, List{1.0, 1.0}}}, {"color", std::string("red")}}}}};
  PlotReportTag tag(L"", nullptr, plot, {});
  PictureWriter writer;
  std::wstring path;
  ReportArguments arguments;
  parse_tag_text(L"p?width=5000", path, arguments);
  tag.InsertIntoReport(writer, arguments);
  ASSERT_EQ(writer.decoded.size(), 1u);
  const wxImage& png = writer.decoded[0];
  ASSERT_TRUE(png.IsOk());
  // The 5000 asked for comes out as 2048; the height, not given in the tag text, as 350.
  EXPECT_EQ(png.GetWidth(), 2048);
  EXPECT_EQ(png.GetHeight(), 350);
  EXPECT_TRUE(rgb(png, 0, 0, 50, 50, 50));
  // White has too much green to count and the frame too little red, which leaves the curve.
  int red = 0;
  for (int y = 0; y < png.GetHeight(); ++y)
    for (int x = 0; x < png.GetWidth(); ++x) red += png.GetRed(x, y) > 200 && png.GetGreen(x, y) < 80;
  EXPECT_GT(red, 500) << "the curve";
}

}  // namespace
