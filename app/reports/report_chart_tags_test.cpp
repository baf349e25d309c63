// The chart tags in a report: picture sizes and their limits, which charts
// and pictures are written in which order, the dynamic-lag table after the
// charts, and the plot record cache that labels draw from.
#include "app/reports/report_chart_tags.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "app/reports/report_tag_factory.h"
#include "app/reports/testing/recording_gl_painter.h"
#include "app/reports/testing/recording_writer.h"
#include "widgets/plots/testing/section_inputs.h"

namespace {

using namespace Ombrelquasite;
using report_test::RecordingWriter;
namespace hc = ci::heat_conduction_2d;
using List = std::vector<boost::any>;

// Puts a path in front of the question mark so that the real parser sees a whole tag text; the
// path it splits off is dropped.
ReportArguments args(const std::wstring& text) {
  std::wstring path;
  ReportArguments out;
  parse_tag_text(L"tag?" + text, path, out);
  return out;
}

// A straight line from (0, 0) to (1, 1). Without a seed the key is left out altogether, which is
// the case that must never hit the cache.
ci::ParameterMap plot_value(boost::any seed = boost::any()) {
  ci::ParameterMap plot{{"title", std::string("Heat")},
                        {"curves", List{ci::ParameterMap{{"points", List{List{0.0, 0.0}, List{1.0, 1.0}}}}}}};
  if (!seed.empty()) plot["__seed__"] = seed;
  return plot;
}

TEST(PlotReportTag, PictureSizeAndLimits) {
  struct Case {
    const wchar_t* arguments;
    std::pair<int, int> size;
  };
  // The limits apply to each side alone: 5000 falls to 2048 while the height stays 350, and 10 and
  // 9 both rise to 64. Of repeated widths the last one that is a number counts, so 300 then 400
  // gives 400, but 600 then wide stays 600.
  const Case cases[] = {{L"", {500, 350}},
                        {L"width=5000", {2048, 350}},
                        {L"width=10:height=9", {64, 64}},
                        {L"width=300:width=400", {400, 350}},
                        {L"width=abc:height=2x", {500, 350}},  // not numbers: ignored
                        {L"width=600:width=wide", {600, 350}}};
  for (const Case& c : cases) {
    PlotReportTag tag(L"", nullptr, plot_value(), {});
    RecordingWriter writer;
    // An empty string stands for a tag without arguments, so the parser is passed by.
    const ReportArguments a = c.arguments[0] ? args(c.arguments) : ReportArguments();
    EXPECT_EQ(tag.GetDrawSize(a, writer.measurer), c.size) << c.arguments;
    tag.InsertIntoReport(writer, a);
    ASSERT_EQ(writer.pictureSizes.size(), 1u);
    EXPECT_EQ(writer.pictureSizes[0], c.size) << c.arguments;
    EXPECT_FALSE(writer.selected) << "the tag text is gone";
    EXPECT_NE(writer.pictures[0].FindText(L"Heat"), nullptr) << "the plot is drawn";
  }
}

TEST(PlotReportTag, AnUnchangedSeedKeepsTheCachedRecordAndLayout) {
  PlotReportTag seeded(L"", nullptr, plot_value(7), {});
  const auto first = seeded.CachedPlot();
  // Marks the layout by hand, as nothing is drawn here; the second call must hand back this same
  // marked object.
  first.second->computed = true;
  const auto second = seeded.CachedPlot();
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);
  EXPECT_EQ(first.first->seed, 7);

  // Both results are held at once, so the first record is still alive when the second is made and
  // the two addresses cannot coincide by reuse.
  PlotReportTag unseeded(L"", nullptr, plot_value(), {});
  const auto a = unseeded.CachedPlot();
  const auto b = unseeded.CachedPlot();
  EXPECT_NE(a.first, b.first) << "no seed: a new record each time";
  EXPECT_NE(a.second, b.second);
  EXPECT_FALSE(b.second->computed);
}

// Four sub-results, one for each chart the tag can draw. The four series of a sub-result are
// offset or negated against each other, so that no two are equal.
std::shared_ptr<hc::DynamicLagResults> lag_results() {
  auto r = std::make_shared<hc::DynamicLagResults>();
  r->period_length = 86400;
  for (int c = 0; c < 4; ++c) {
    hc::DynamicLagSubResults s;
    for (int k = 0; k < 5; ++k) {
      s.ex_t_samples.push_back(k);
      s.in_t_samples.push_back(k + 1);
      s.in_qr_samples.push_back(-k);
      s.ex_qr_samples.push_back(-k - 1);
    }
    r->sub_results.push_back(s);
  }
  return r;
}

// The legend texts name the case each picture shows.
std::vector<std::wstring> legends_of(const RecordingWriter& writer) {
  std::vector<std::wstring> out;
  for (const auto& picture : writer.pictures) {
    std::wstring joined;
    for (const auto& t : picture.Texts()) {
      // Keeps only the texts that mention a temperature or a flow rate and drops the rest of the
      // chart's texts. What is left is the pair of quantities plotted, which tells the cases
      // apart.
      if (t.find(L"temperature") == std::wstring::npos && t.find(L"flow rate") == std::wstring::npos) continue;
      joined += (joined.empty() ? L"" : L" / ") + t;
    }
    out.push_back(joined);
  }
  return out;
}

TEST(DynamicLagReportTag, ChartsByArgumentsThenTheTable) {
  const std::wstring z11 = L"External environment temperature / Internal surface temperature";
  const std::wstring z12 = L"External environment temperature / Internal heat flow rate";
  const std::wstring z21 = L"Internal surface temperature / External heat flow rate";
  struct Case {
    const wchar_t* arguments;
    std::vector<std::wstring> charts;
  };
  // The first chart is on unless it is switched off, so asking for z12 alone gives z11 and z12.
  // YES in capitals is not yes and turns z11 off, which leaves the table without a chart.
  const Case cases[] = {{L"", {z11}},
                        {L"z12_graph=yes", {z11, z12}},
                        {L"z11_graph=no:z21_graph=yes", {z21}},
                        {L"z11_graph=YES", {}},
                        {L"z11_graph=no:z12_graph=no:z21_graph=no:z22_graph=no", {}}};
  for (const Case& c : cases) {
    DynamicLagReportTag tag(L"", nullptr, lag_results(), {});
    RecordingWriter writer;
    tag.InsertIntoReport(writer, c.arguments[0] ? args(c.arguments) : ReportArguments());
    EXPECT_EQ(legends_of(writer), c.charts) << c.arguments;
    std::wstring pictures;
    for (std::size_t i = 0; i < c.charts.size(); ++i) pictures += L"[picture 500x350]";
    const std::wstring table = L"Thermal lag:    ";
    // A backward search from position 0 can only match at the very start, so a result of 0 means
    // that the document begins with this text. That fixes the order of pictures, line feed and
    // table, and shows that nothing comes before them.
    if (c.charts.empty()) {
      EXPECT_EQ(writer.document.rfind(table, 0), 0u) << "no chart, no line feed: " << c.arguments;
    } else {
      EXPECT_EQ(writer.document.rfind(pictures + L"\n" + table, 0), 0u) << c.arguments;
    }
    EXPECT_EQ(writer.document.back(), L'\n');
  }
}

TEST(DynamicLagReportTag, SizesOnlyWithArgumentsAndNothingWithoutResults) {
  DynamicLagReportTag tag(L"", nullptr, lag_results(), {});
  RecordingWriter narrow;
  // One argument is enough to bring in the limits: the width 10 rises to 32, and the height keeps
  // its default of 350.
  tag.InsertIntoReport(narrow, args(L"width=10"));
  ASSERT_EQ(narrow.pictureSizes.size(), 1u);
  EXPECT_EQ(narrow.pictureSizes[0], (std::pair<int, int>{32, 350}));

  // Three ways to have no results: an empty value, a null shared pointer of the right type, and a
  // value of another type. GetResults answers null for each of them.
  for (const boost::any& value : {boost::any(), boost::any(std::shared_ptr<hc::DynamicLagResults>()), boost::any(3.0)}) {
    DynamicLagReportTag empty(L"", nullptr, value, {});
    RecordingWriter writer;
    empty.InsertIntoReport(writer, {});
    EXPECT_TRUE(writer.document.empty());
    EXPECT_FALSE(writer.selected) << "the tag text is deleted all the same";
  }
}

TEST(SectionElementResultsReportTag, PicturesByPrintMonthAndKind) {
  auto every = plots_test::monthly_input();
  every->print_month = hc::kPrintEveryMonth;
  auto april = plots_test::monthly_input();
  // Months count from 0, so 3 is April.
  april->print_month = 3;
  struct Case {
    const char* what;
    boost::any value;
    std::vector<std::wstring> titles;  // first text of each picture that names a month
  };
  // The cases also vary how the value holds its input: a std pointer to the derived kind, a boost
  // pointer, a pointer to the base kind, and a number that is no input at all. An empty title
  // means that only the number of pictures is checked.
  const Case cases[] = {
      {"every month", every, {}},
      {"April", april, {L"April (0.0 kg/m²)"}},
      {"worst month, boost pointer", boost::shared_ptr<hc::SectionElementResultsInputGlaser13788>(
                                         new hc::SectionElementResultsInputGlaser13788(*plots_test::monthly_input())),
       {L"January (0.0 kg/m²)"}},
      {"sample as the base kind",
       std::shared_ptr<hc::SectionElementResultsInput>(plots_test::sample_input()), {L""}},
      {"no input", 2.0, {}},
  };
  for (const Case& c : cases) {
    SectionElementResultsReportTag tag(L"", nullptr, c.value, {});
    RecordingWriter writer;
    tag.InsertIntoReport(writer, {});
    // The titles of this case are left empty because it is checked here: twelve pictures, with
    // January first and December last.
    if (std::string(c.what) == "every month") {
      ASSERT_EQ(writer.pictures.size(), 12u);
      EXPECT_NE(writer.pictures[0].FindText(L"January ("), nullptr);
      EXPECT_NE(writer.pictures[11].FindText(L"December ("), nullptr);
      continue;
    }
    ASSERT_EQ(writer.pictures.size(), c.titles.size()) << c.what;
    for (std::size_t i = 0; i < c.titles.size(); ++i) {
      if (c.titles[i].empty()) continue;
      // Looks the title up by its first four characters and then compares the whole of it, so that
      // a wrong ending fails with the text that was really drawn.
      const auto* title = writer.pictures[i].FindText(c.titles[i].substr(0, 4));
      ASSERT_NE(title, nullptr) << c.what;
      EXPECT_EQ(title->text, c.titles[i]) << c.what;
    }
  }
}

TEST(SectionElementResultsReportTag, SizeFromTheInputThenArguments) {
  auto input = plots_test::sample_input();
  SectionElementResultsReportTag tag(L"", nullptr, input, {});
  RecordingWriter writer;
  EXPECT_EQ(tag.GetSize({}), (std::pair<int, int>{500, 250}));
  EXPECT_EQ(tag.GetSize(args(L"width=5000:height=1")), (std::pair<int, int>{2048, 32}));
  // The tag shares this input, so the new print size shows at once without making another tag. In
  // the next check height=x is no number, and the input's 480 stands.
  input->print_size = {640, 480};
  EXPECT_EQ(tag.GetDrawSize(args(L"height=x"), writer.measurer), (std::pair<int, int>{640, 480}));
  EXPECT_TRUE(tag.CanDrawGL());
}

}  // namespace

namespace {

using report_test::RecordingGLPainter;

TEST(ChartTagsInLabels, APlotDrawsFromItsCacheWhileTheSeedStays) {
  PlotReportTag tag(L"", nullptr, plot_value(3), {});
  RecordingGLPainter painter;
  tag.DrawGL(painter, {}, 10, 20, 1.0, 0.5, {0, 0, 0, 1});
  // The seed is unchanged, so this returns what the draw used and lets the test look at it.
  const auto cached = tag.CachedPlot();
  EXPECT_TRUE(cached.second->computed) << "the empty layout was filled at scale 1";
  tag.DrawGL(painter, {}, 10, 20, 1.0, 0.5, {0, 0, 0, 1});
  EXPECT_EQ(tag.CachedPlot().first, cached.first);
  EXPECT_EQ(tag.CachedPlot().second, cached.second);
  EXPECT_NE(std::find(painter.calls.begin(), painter.calls.end(), "strip"), painter.calls.end());
  // Cursor at 0.5 of 0..1: the line (width 2) and the value under it.
  bool value = false;
  for (const auto& t : painter.texts) value |= t.text == L"0.5 ";
  EXPECT_TRUE(value);
}

// The input prints at 500 x 250, so at scale 0.5 each quad is 250 wide and 125 high: the first
// starts at y 7 and the second at 132.
TEST(ChartTagsInLabels, SectionPicturesBecomeTexturesStackedAndCached) {
  auto every = plots_test::monthly_input();
  every->print_month = hc::kPrintEveryMonth;
  SectionElementResultsReportTag tag(L"", nullptr, every, {});
  RecordingGLPainter painter;
  tag.DrawGL(painter, {}, 5, 7, 0.5, 0, {0, 0, 0, 1});
  ASSERT_EQ(painter.made.size(), 12u);
  EXPECT_EQ(painter.paintedFonts.front(), 12) << "the label font's point size";
  ASSERT_EQ(painter.quads.size(), 12u);
  EXPECT_FLOAT_EQ(painter.quads[0].y0, 7.0f);
  EXPECT_FLOAT_EQ(painter.quads[0].x1, 5.0f + 250.0f);
  EXPECT_FLOAT_EQ(painter.quads[1].y0, 7.0f + 125.0f) << "stacked scale x height apart";
  EXPECT_NE(painter.pictures[2].FindText(L"March ("), nullptr);

  // The painter's records add up over the draws: the second draw adds twelve quads, making 24, but
  // no texture.
  tag.DrawGL(painter, {}, 5, 7, 0.5, 0, {0, 0, 0, 1});
  EXPECT_EQ(painter.made.size(), 12u) << "same input and size: the cached textures";
  EXPECT_EQ(painter.quads.size(), 24u);
  // Only the width differs, yet all twelve textures are made anew, which brings the count from 12
  // to 24, and the first twelve are released.
  tag.DrawGL(painter, {{L"width", L"300"}}, 5, 7, 0.5, 0, {0, 0, 0, 1});
  EXPECT_EQ(painter.made.size(), 24u) << "a new size makes them again";
  EXPECT_EQ(painter.released->size(), 12u) << "and releases the old ones";
}

// The catalogue releases the tags' textures with the canvas's context
// current before it drops them.
TEST(ChartTagsInLabels, TexturesAreReleasedWithTheCanvasContextCurrent) {
  struct Canvas : ReportCanvas {
    std::shared_ptr<bool> current;
    void MakeContextCurrent() override { *current = true; }
  };
  RecordingGLPainter painter;
  auto canvas = std::make_unique<Canvas>();
  // Canvas and painter share one flag, so the painter can tell at each release whether the canvas
  // had made its context current.
  canvas->current = painter.contextCurrent;

  ReportTagFactory factory(nullptr, nullptr);
  auto input = plots_test::sample_input();
  // The value is stored as a pointer to the base kind, since the tag finds its input by the exact
  // pointer type.
  const ci::ParameterMap values{{"line", boost::any(std::shared_ptr<hc::SectionElementResultsInput>(input))}};
  const std::vector<ci::ParameterMap> descriptors{{{"bind", std::string("line")},
                                                   {"type", std::string("section_line_result_dlg")},
                                                   {"__tag__", std::wstring(L"line")}}};
  factory.BuildCatalogue(values, descriptors, canvas.get(), L"p");
  // The part before the question mark picks the tag and the rest are its arguments. From y 0 at
  // scale 1, a height of 100 puts the far edge of the quad at 100.
  ASSERT_TRUE(factory.DrawTag(L"line?height=100", painter, 0, 0, 1.0, {0, 0, 0, 1}));
  EXPECT_EQ(painter.made.size(), 1u);
  EXPECT_EQ(painter.quads.back().y1, 100.0f);
  EXPECT_FALSE(factory.DrawTag(L"nothing", painter, 0, 0, 1.0, {0, 0, 0, 1}));

  *painter.contextCurrent = false;  // another window's context
  // Building the catalogue again drops the earlier tags, and the one texture made so far, number
  // 1, must be released on the way. The flag was cleared just before, so the release only passes
  // if the factory makes the canvas's context current first.
  factory.BuildCatalogue(values, descriptors, canvas.get(), L"p");
  EXPECT_EQ(*painter.released, (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(*painter.releasedWithoutContext, 0);
}

// The value goes through the tag's format, so 21.5 with one decimal is drawn as 21.5. Scale and
// colour must reach the painter unchanged, while the text's y lies 20 above the given 4.
TEST(ChartTagsInLabels, TextTagsDrawTheirTextAboveTheirCorner) {
  TextReportTag tag(L"", nullptr, 21.5, {{"type", std::string("double")}, {"format", std::wstring(L"%.1f")}});
  RecordingGLPainter painter;
  tag.DrawGL(painter, {}, 3, 4, 2.0, 0, {1, 0, 0, 1});
  ASSERT_EQ(painter.texts.size(), 1u);
  EXPECT_EQ(painter.texts[0].text, L"21.5");
  EXPECT_EQ(painter.texts[0].y, 4 + 20);
  EXPECT_EQ(painter.textScales[0], 2.0);
  EXPECT_EQ(painter.texts[0].colour, (ci::math::vec4<float>{1, 0, 0, 1}));
}

}  // namespace
