#include "app/reports/report_view_pictures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/reports/testing/recording_writer.h"
#include "engine/core/stop_request.h"

namespace Ombrelquasite {
namespace {

std::vector<std::string> g_calls;

struct FakeCanvas : ReportCanvas {
  std::pair<int, int> maxSize{2048, 2048};
  bool renders = true;
  bool legend = true;
  int renderScale = 0;
  // The stop checks the rendering passes, as a drawing's batches do.
  int checks = 0;
  void MakeContextCurrent() override {}
  void HoldPaints(bool hold) override { g_calls.push_back(hold ? "hold paints" : "paints back"); }
  std::pair<int, int> MaxImageSize() override { return maxSize; }
  std::pair<int, int> ClientSize() override { return {640, 480}; }
  void SetMode(int mode) override { g_calls.push_back("mode " + std::to_string(mode)); }
  void ResetCamera() override { g_calls.push_back("reset camera"); }
  void SetViewportSize(int w, int h) override {
    g_calls.push_back("viewport " + std::to_string(w) + "x" + std::to_string(h));
  }
  void ZoomToExtents(double margin) override { g_calls.push_back("zoom " + std::to_string(margin).substr(0, 4)); }
  bool RenderImage(int w, int h, int scale, ReportImage& out) override {
    g_calls.push_back("render " + std::to_string(w) + "x" + std::to_string(h) + " scale " + std::to_string(scale));
    for (int i = 0; i < checks; ++i) ci::stop_point();
    if (!renders) return false;
    out.width = w;
    out.height = h;
    out.rgb.assign(static_cast<std::size_t>(w) * h * 3, 255);
    return true;
  }
  bool RenderFigure(int w, int h, int scale, double printScale, ReportImage& field, VectorOverlay& overlay) override {
    if (printScale == 1.0) return RenderImage(w, h, scale, field);
    // As the canvas does: the picture at the print scale, its lines apart.
    g_calls.push_back("print " + std::to_string(printScale).substr(0, 4));
    if (!RenderImage(static_cast<int>(std::lround(w * printScale)), static_cast<int>(std::lround(h * printScale)),
                     scale, field))
      return false;
    overlay.AddSegments({{0, 0}, {10, 10}}, {0, 0, 0, 1}, 1.0);
    return true;
  }
  bool ResultLegend(ReportImage& bar, std::wstring& low, std::wstring& high, double scale) override {
    if (!legend) return false;
    bar.width = static_cast<int>(std::ceil(150 * scale));
    bar.height = static_cast<int>(std::ceil(16 * scale));
    bar.rgb.assign(static_cast<std::size_t>(bar.width) * bar.height * 3, 0);
    low = L"-5.00 \u00b0C";
    high = L"20.00 \u00b0C";
    return true;
  }
};

struct FakeViews : ReportViews {
  std::vector<std::wstring> names{L"North side"};
  std::vector<std::wstring> GetViewNames() const override { return names; }
  void PushCurrentView() override { g_calls.push_back("push view"); }
  void PopView() override { g_calls.push_back("pop view"); }
  void SetReportRenderingSettings() override { g_calls.push_back("report settings"); }
  void RestoreRenderingSettings() override { g_calls.push_back("restore settings"); }
  void ApplyViewAt(int index) override { g_calls.push_back("apply view " + std::to_string(index)); }
  void SetCurrentSimulation(int sim) override { g_calls.push_back("simulation " + std::to_string(sim)); }
};

ReportArguments args(std::initializer_list<std::pair<std::wstring, std::wstring>> list) { return list; }

// Argument limits: sizes from 64 to the largest picture, super-sampling 1
// to 4, border 0 to 100; text where an integer belongs is ignored; the
// rendered size never passes the largest picture, super-sampling giving
// way first.
TEST(ViewPictureArguments, LimitsAndDefaults) {
  struct Case {
    const char* name;
    ReportArguments arguments;
    int max;
    int width, height, superSampling, border;
  };
  const Case cases[] = {
      {"defaults", {}, 2048, 500, 350, 2, 1},
      {"width 10", args({{L"width", L"10"}}), 2048, 64, 350, 2, 1},
      {"border 500", args({{L"border", L"500"}}), 2048, 500, 350, 2, 100},
      {"super-sampling 9", args({{L"super_sampling", L"9"}}), 4096, 500, 350, 4, 1},
      {"super-sampling 0", args({{L"super_sampling", L"0"}}), 2048, 500, 350, 1, 1},
      {"width 100000", args({{L"width", L"100000"}, {L"super_sampling", L"1"}}), 2048, 2048, 350, 1, 1},
      {"not a number", args({{L"width", L"wide"}, {L"border", L"2px"}}), 2048, 500, 350, 2, 1},
      {"last wins", args({{L"height", L"100"}, {L"height", L"200"}}), 2048, 500, 200, 2, 1},
      {"x4 too big: 2", args({{L"width", L"1000"}, {L"super_sampling", L"4"}}), 2048, 1000, 350, 2, 1},
      {"x4 too big: 1", args({{L"width", L"1500"}, {L"super_sampling", L"4"}}), 2048, 1500, 350, 1, 1},
      {"small canvas", {}, 800, 500, 350, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewPictureArguments a = parse_view_picture_arguments(c.arguments, c.max, c.max);
    EXPECT_EQ(a.width, c.width);
    EXPECT_EQ(a.height, c.height);
    EXPECT_EQ(a.superSampling, c.superSampling);
    EXPECT_EQ(a.border, c.border);
    EXPECT_LE(a.RenderWidth(), c.max);
    EXPECT_LE(a.RenderHeight(), c.max);
  }
  EXPECT_FALSE(parse_view_picture_arguments(args({{L"gradient", L"no"}}), 2048, 2048).gradient);
  EXPECT_TRUE(parse_view_picture_arguments(args({{L"gradient", L"yes"}}), 2048, 2048).gradient);
  EXPECT_TRUE(parse_view_picture_arguments(args({{L"zoom_ex", L"yes"}}), 2048, 2048).zoomToExtents);
  EXPECT_EQ(parse_view_picture_arguments(args({{L"sim", L"3"}}), 2048, 2048).simulation, 3);
}

TEST(ViewPictureBorder, FramesEachEdge) {
  ReportImage image{6, 5, std::vector<std::uint8_t>(6 * 5 * 3, 255)};
  draw_picture_border(image, 2);
  auto grey = [&](int x, int y) { return image.rgb[(y * 6 + x) * 3] == 50; };
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(grey(x, y), x < 2 || x > 3 || y < 2 || y > 2) << x << "," << y;
  ReportImage tiny{1, 1, {255, 255, 255}};
  draw_picture_border(tiny, 100);  // wider than the image: no overrun
  EXPECT_EQ(tiny.rgb[0], 50);
}

// A standard view by default: 1000 x 700 with a 2-pixel frame, then the
// legend "low [bar] high"; the view, settings and viewport come back.
TEST(ViewPictureInsertion, StandardViewDefaults) {
  g_calls.clear();
  FakeCanvas canvas;
  FakeViews views;
  report_test::RecordingWriter writer;
  insert_view_picture(writer, &canvas, &views, {4, -1}, {});
  EXPECT_EQ(writer.document, L"[image 1000x700]\n\n-5.00 \u00b0C [image 150x16] 20.00 \u00b0C");
  EXPECT_FALSE(writer.selected);
  ASSERT_EQ(writer.images.size(), 2u);
  const ReportImage& picture = writer.images[0];
  auto at = [&](int x, int y) { return picture.rgb[(static_cast<std::size_t>(y) * 1000 + x) * 3]; };
  EXPECT_EQ(at(0, 0), 50);
  EXPECT_EQ(at(1, 350), 50);
  EXPECT_EQ(at(2, 350), 255);
  EXPECT_EQ(at(999, 699), 50);
  EXPECT_EQ(at(500, 697), 255);
  EXPECT_EQ(writer.imageSpacings[0], 2);
  const std::vector<std::string> expected = {"hold paints",      "push view",         "report settings",
                                             "simulation 0",     "mode 4",            "reset camera",
                                             "viewport 1000x700", "zoom 1.05",        "render 1000x700 scale 2",
                                             "restore settings", "pop view",          "viewport 640x480",
                                             "paints back"};
  EXPECT_EQ(g_calls, expected);
}

// Made for print: the picture is rendered at the scale the page needs for
// 300 dots per inch (2.25 times 1000 x 700 here), as far as the canvas's
// largest picture allows, its frame as thick on paper as on the screen;
// the report still shows it at 1000 x 700; the legend's bar is made at its
// own print scale.
TEST(ViewPictureInsertion, FiguresAreMadeAtThePrintScale) {
  struct Case {
    const char* what;
    std::pair<int, int> maxSize;
    int fieldWidth, fieldHeight;
  };
  for (const Case& c : {Case{"room enough", {4096, 4096}, 2250, 1575}, Case{"a canvas of 2048", {2048, 2048}, 2048, 1434}}) {
    SCOPED_TRACE(c.what);
    g_calls.clear();
    FakeCanvas canvas;
    canvas.maxSize = c.maxSize;
    FakeViews views;
    report_test::RecordingWriter writer;
    writer.printScale = 2.25;
    insert_view_picture(writer, &canvas, &views, {4, -1}, {});
    ASSERT_EQ(writer.figures.size(), 2u);
    const auto& figure = writer.figures[0];
    EXPECT_EQ(figure.width, 1000);
    EXPECT_EQ(figure.height, 700);
    EXPECT_EQ(figure.fieldWidth, c.fieldWidth);
    EXPECT_EQ(figure.fieldHeight, c.fieldHeight);
    EXPECT_EQ(figure.overlayItems, 1u);
    EXPECT_NEAR(figure.border, 2.0 * c.fieldWidth / 1000.0, 1e-9);
    const auto& bar = writer.figures[1];
    EXPECT_EQ(bar.width, 150);
    EXPECT_EQ(bar.height, 16);
    EXPECT_EQ(bar.fieldWidth, 338);
    EXPECT_EQ(bar.fieldHeight, 36);
  }
}

// Saved views: applied only when the index is in the list, zoomed only with
// zoom_ex; a failed rendering writes "-" and still restores everything.
TEST(ViewPictureInsertion, SavedViewsAndFailures) {
  FakeCanvas canvas;
  FakeViews views;
  {
    g_calls.clear();
    report_test::RecordingWriter writer;
    insert_view_picture(writer, &canvas, &views, {std::nullopt, 0}, args({{L"gradient", L"no"}}));
    EXPECT_EQ(writer.document, L"[image 1000x700]");
    EXPECT_EQ(g_calls[3], "apply view 0");  // after the hold, the push and the settings
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "zoom 1.05"), 0);
  }
  {
    g_calls.clear();
    report_test::RecordingWriter writer;
    insert_view_picture(writer, &canvas, &views, {std::nullopt, 5}, args({{L"zoom_ex", L"yes"}}));
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "apply view 5"), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "zoom 1.05"), 1);
  }
  {
    g_calls.clear();
    canvas.renders = false;
    report_test::RecordingWriter writer;
    insert_view_picture(writer, &canvas, &views, {4, -1}, {});
    EXPECT_EQ(writer.document, L"-");
    EXPECT_EQ(g_calls.back(), "paints back");
    EXPECT_EQ(g_calls[g_calls.size() - 2], "viewport 640x480");
    EXPECT_EQ(g_calls[g_calls.size() - 3], "pop view");
  }
  report_test::RecordingWriter writer;
  insert_view_picture(writer, nullptr, &views, {4, -1}, {});
  EXPECT_EQ(writer.document, L"-");
}

// A picture is made under the writer's turns, one at each stop check of
// its rendering: the turn that asks for the end ends it at that check,
// with nothing of it written (no picture, no "-", no legend), the tag text
// gone and the canvas given back as after a whole one; no check is made
// after it, nor any outside the picture. A picture whose turns never ask
// is whole.
TEST(ViewPictureInsertion, AStopEndsThePictureWithNothingWritten) {
  FakeCanvas canvas;
  canvas.checks = 5;
  FakeViews views;
  const std::vector<std::string> givenBack = {"restore settings", "pop view", "viewport 640x480", "paints back"};
  for (const int stopAt : {1, 3, 5}) {
    SCOPED_TRACE(stopAt);
    g_calls.clear();
    report_test::RecordingWriter writer;
    writer.stopAt = stopAt;
    EXPECT_NO_THROW(insert_view_picture(writer, &canvas, &views, {4, -1}, {}));
    EXPECT_EQ(writer.turns, stopAt);
    EXPECT_EQ(writer.document, L"");
    EXPECT_FALSE(writer.selected);
    EXPECT_TRUE(writer.figures.empty());
    ASSERT_GE(g_calls.size(), givenBack.size());
    EXPECT_EQ(std::vector<std::string>(g_calls.end() - givenBack.size(), g_calls.end()), givenBack);
    EXPECT_FALSE(ci::stop_scope_active());
  }
  g_calls.clear();
  report_test::RecordingWriter writer;
  writer.stopAt = 6;  // after the rendering's own checks, at the one before anything is written
  insert_view_picture(writer, &canvas, &views, {4, -1}, {});
  EXPECT_EQ(writer.document, L"");
  report_test::RecordingWriter whole;
  insert_view_picture(whole, &canvas, &views, {4, -1}, {});
  EXPECT_EQ(whole.turns, 6);
  EXPECT_EQ(whole.document, L"[image 1000x700]\n\n-5.00 \u00b0C [image 150x16] 20.00 \u00b0C");
  EXPECT_NO_THROW(ci::stop_point()) << "no stop scope is left behind";
}

TEST(ViewReportTagName, FollowsTheSavedView) {
  auto views = std::make_shared<FakeViews>();
  ViewReportTag tag(views, 0, L"North side", nullptr);
  EXPECT_EQ(tag.Text(), L"North_side");
  EXPECT_EQ(tag.GetName(), L"North side");
  views->names = {L"South"};
  EXPECT_EQ(tag.GetName(), L"South");
  EXPECT_EQ(tag.Text(), L"North_side");
  views->names.clear();
  EXPECT_EQ(tag.GetName(), L"Viewport");
}

}  // namespace
}  // namespace Ombrelquasite
