// Labels over the real tag catalogue: text tags give their text, drawable
// tags their size in the label font, and a draw list's tag pictures are
// drawn through the painter of their font.
#include "app/labels/report_label_tags.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "app/labels/testing/label_fakes.h"
#include "app/reports/testing/recording_gl_painter.h"

namespace {

using namespace Ombrelquasite;
using List = std::vector<boost::any>;

// Builds a factory holding two tags. "t" is a double that the format turns from 21.5 into "21.5";
// "p" is a plot with one curve from (0, 0) to (1, 1). The last argument, L"wall", is the text the
// tests later read back as project_name.
std::shared_ptr<ReportTagFactory> catalogue() {
  auto factory = std::make_shared<ReportTagFactory>(nullptr, nullptr);
  const ci::ParameterMap values{
      {"t", 21.5},
      {"p", ci::ParameterMap{{"__seed__", 1},
                             {"curves", List{ci::ParameterMap{{"points", List{List{0.0, 0.0}, List{1.0, 1.0}}}}}}}}};
  const std::vector<ci::ParameterMap> descriptors{
      {{"bind", std::string("t")}, {"type", std::string("double")}, {"__tag__", std::wstring(L"t")},
       {"format", std::wstring(L"%.1f")}},
      {{"bind", std::string("p")}, {"type", std::string("plot")}, {"__tag__", std::wstring(L"p")}}};
  factory->BuildCatalogue(values, descriptors, nullptr, L"wall");
  return factory;
}

TEST(ReportLabelTags, TextsAndDrawSizes) {
  // Font 0 of the fakes makes every character 7 pixels wide, which fixes the widths expected
  // below.
  const ReportLabelTags tags(catalogue(), label_fakes::fixed_fonts()[0]);
  std::wstring text;
  EXPECT_TRUE(tags.FindTextTag(L"t", text));
  EXPECT_EQ(text, L"21.5");
  EXPECT_TRUE(tags.GetTagText(L"project_name", text));
  EXPECT_EQ(text, L"wall");
  EXPECT_FALSE(tags.FindTextTag(L"p", text)) << "a plot is no text tag";
  EXPECT_FALSE(tags.FindTextTag(L"missing", text));
  int w = 0, h = 0;
  ASSERT_TRUE(tags.GetTagDrawSize(L"t", w, h));
  // "21.5" has four characters, so 4 * 7 = 28 pixels.
  EXPECT_EQ(w, 4 * 7) << "measured in the label font";
  // The requested width of 5000 comes back as 2048, and the height, which the tag text leaves out,
  // comes back as 350.
  ASSERT_TRUE(tags.GetTagDrawSize(L"p?width=5000", w, h));
  EXPECT_EQ(w, 2048);
  EXPECT_EQ(h, 350);
}

// Through a weak reference the tags answer as the source does while it
// lives, and nothing after (a label then shows its text as typed).
TEST(ReportLabelTags, WeakSourceAnswersWhileTheSourceLives) {
  auto source = boost::make_shared<ReportLabelTags>(catalogue(), label_fakes::fixed_fonts()[0]);
  const WeakLabelTagSource weak(source);
  std::wstring text;
  int w = 0, h = 0;
  EXPECT_TRUE(weak.FindTextTag(L"t", text));
  EXPECT_EQ(text, L"21.5");
  EXPECT_TRUE(weak.GetTagText(L"project_name", text));
  EXPECT_EQ(text, L"wall");
  EXPECT_TRUE(weak.GetTagDrawSize(L"t", w, h));
  EXPECT_EQ(w, 4 * 7);
  // This drops the only strong reference, so the weak one must now fail. The text is cleared next
  // so that the last check can show the failed calls wrote nothing into it.
  source.reset();
  text.clear();
  EXPECT_FALSE(weak.FindTextTag(L"t", text));
  EXPECT_FALSE(weak.GetTagText(L"project_name", text));
  EXPECT_FALSE(weak.GetTagDrawSize(L"t", w, h));
  EXPECT_TRUE(text.empty());
}

TEST(ReportLabelTags, TagPicturesOfADrawListAreDrawnWithTheirFontsPainter) {
  auto factory = catalogue();
  LabelDrawList list;
  LabelDrawCommand text;
  text.kind = LabelDrawCommand::kText;
  text.text = L"t";
  text.points = {{0, 0}};
  LabelDrawCommand plot;
  plot.kind = LabelDrawCommand::kTagImage;
  plot.text = L"p?width=200:height=100";
  plot.points = {{30, 40}};
  plot.font = 2;
  // The copy keeps the kind and the point (30, 40) of the plot; just the text and font change.
  // That is why x is expected to be 30 below.
  LabelDrawCommand value = plot;
  value.text = L"t";
  value.font = 1;
  list.commands = {text, plot, value};

  report_test::RecordingGLPainter regular, large, medium;
  // The index in this array is the font number of a command: 0 regular, 1 large, 2 medium.
  ReportGLPainter* painters[] = {&regular, &large, &medium};
  const int drawn = draw_label_tag_images(list, *factory, [&](int font) { return painters[font]; });
  // Three commands go in and two are counted, because the kText command is left to the caller.
  EXPECT_EQ(drawn, 2);
  EXPECT_FALSE(medium.calls.empty()) << "the plot in the medium font's painter";
  ASSERT_EQ(large.texts.size(), 1u);
  EXPECT_EQ(large.texts[0].text, L"21.5");
  EXPECT_EQ(large.texts[0].x, 30);
  EXPECT_TRUE(regular.calls.empty() && regular.texts.empty()) << "plain texts are the caller's";
}

}  // namespace
