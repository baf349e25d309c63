// The report painter on a GL context: a section tag's picture becomes a
// texture shown in a label quad (its frame's grey at the corner), a plot
// tag draws its curve, and released textures are gone.
#include "app/reports/gl/gl_report_painter.h"

#include <gtest/gtest.h>

#include "app/canvas/gl/testing/gl_test_window.h"
#include "app/reports/report_chart_tags.h"
#include "widgets/plots/testing/section_inputs.h"

namespace {

using namespace Ombrelquasite;
using List = std::vector<boost::any>;

// Gives each test a GL context and a 256 x 256 offscreen target. The projection maps one unit to
// one pixel, so coordinates passed to the painter can be used directly to read pixels back.
class GLReportPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.IsOK());
    target_ = std::make_unique<Ombrelquasite::testing::OffscreenTarget>(256, 256);
    ASSERT_TRUE(target_->IsComplete());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 256, 0, 256, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  // The target is released while window_, and with it the context, still exists.
  void TearDown() override { target_.reset(); }
  Ombrelquasite::testing::GLTestWindow window_;
  std::unique_ptr<Ombrelquasite::testing::OffscreenTarget> target_;
};

TEST_F(GLReportPainterTest, SectionPicturesAsTexturesAndTheirRelease) {
  // Without a font the painter skips texts, measures them as zero and reports a point size of 10.
  GLReportPainter painter(nullptr);
  SectionElementResultsReportTag tag(L"", nullptr, plots_test::sample_input(), {});
  // At (10, 20) with size 200 x 100 the quad covers pixels 10 to 209 across and 20 to 119 up,
  // which fixes the corners probed below.
  tag.DrawGL(painter, {{L"width", L"200"}, {L"height", L"100"}}, 10, 20, 1.0, 0, {0, 0, 0, 1});
  ASSERT_EQ(tag.TextureCount(), 1u);
  const auto corner = target_->Pixel(10, 20);
  EXPECT_EQ(corner[0], 50) << "the frame";
  EXPECT_EQ(target_->Pixel(100, 8)[3], 0) << "nothing below the quad";
  EXPECT_EQ(target_->Pixel(209, 119)[0], 50) << "the opposite corner";
  int band = 0;  // the layers' colour (0.5, 0.25, 1) in the picture
  for (int y = 22; y < 118; y += 2) {
    const auto p = target_->Pixel(100, y);
    // Half of 255 is 127.5 and a quarter 63.75; the comparison expects both cut down to 127 and
    // 63.
    band += p[0] == 127 && p[1] == 63 && p[2] == 255;
  }
  EXPECT_GT(band, 0) << "the diagram";

  tag.ReleaseGLResources();
  EXPECT_EQ(tag.TextureCount(), 0u);
  EXPECT_FALSE(glIsTexture(1)) << "deleted";
}

TEST_F(GLReportPainterTest, APlotTagDrawsItsCurve) {
  const ci::ParameterMap plot{
      {"curves", List{ci::ParameterMap{{"points", List{List{0.0, 0.0}, List{1.0, 1.0}}}, {"color", std::string("red")}}}}};
  PlotReportTag tag(L"", nullptr, plot, {});
  GLReportPainter painter(nullptr);
  tag.DrawGL(painter, {{L"width", L"200"}, {L"height", L"200"}}, 0, 0, 1.0, -1, {0, 0, 0, 1});
  int red = 0;
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 200; ++y) {
      const auto p = target_->Pixel(x, y);
      // The thresholds leave room for blended edge pixels, and blue is not checked.
      red += p[0] > 200 && p[1] < 50;
    }
  EXPECT_GT(red, 100);
}

}  // namespace
