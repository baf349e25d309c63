// Covers the tag catalogue: its fixed tags and their order, the tags made
// for tagged results (nested maps, parameter lists, untagged and missing
// values), the kinds made by descriptor type, the lookup by tag text with
// its cache and the earlier-key rule, rebuilds, and the text and size
// answers for labels.
#include "app/reports/report_tag_factory.h"
#include "engine/core/parameter_descriptor.h"

#include <gtest/gtest.h>

#include "app/reports/testing/recording_writer.h"

namespace {

using namespace Ombrelquasite;
using ci::ParameterMap;

struct Views : ReportViews {
  std::vector<std::wstring> names;
  std::vector<std::wstring> GetViewNames() const override { return names; }
};

struct Canvas : ReportCanvas {
  int madeCurrent = 0;
  void MakeContextCurrent() override { ++madeCurrent; }
};

std::vector<std::wstring> paths(const ReportTagFactory::TagList& tags) {
  std::vector<std::wstring> out;
  for (const auto& t : tags) out.push_back(t->Text());
  return out;
}

ParameterMap tag_entry(const char* bind, const char* type, const wchar_t* tag, const wchar_t* name = L"") {
  return {{"bind", std::string(bind)}, {"type", std::string(type)}, {"__tag__", std::wstring(tag)},
          {"name", std::wstring(name)}};
}

// With no tagged value the catalogue is exactly: project_name, date, the
// nine standard views in their order, Viewport and one tag per saved view
// with blanks turned into "_".
TEST(ReportTagFactory, FixedTagsInOrder) {
  auto views = std::make_shared<Views>();
  views->names = {L"Front detail", L"Top"};
  ReportTagFactory factory(nullptr, views);
  factory.BuildCatalogue({{"untagged", 1.0}}, {{{"bind", std::string("untagged")}, {"type", std::string("double")}}},
                         nullptr, project_name_from_file(L"/home/u/projects/wall.kdn"));
  EXPECT_EQ(paths(factory.Catalogue()),
            (std::vector<std::wstring>{L"project_name", L"date", L"Areas_and_isotherms_view", L"Temperatures_view",
                                       L"Isotherms_view", L"Areas_view", L"Boundary_view", L"Flow_view",
                                       L"Flow_direction_view", L"Condensation_view", L"Triangulation_view",
                                       L"Viewport", L"Front_detail", L"Top"}));
  const auto& c = factory.Catalogue();
  EXPECT_EQ(c[0]->GetName(), L"Project name");
  std::wstring text;
  EXPECT_TRUE(factory.GetTagText(L"project_name", text));
  EXPECT_EQ(text, L"wall");
  const int modes[] = {13, 4, 5, 9, 10, 6, 7, 8, 11};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(dynamic_cast<StandardViewReportTag&>(*c[2 + i]).CanvasMode(), modes[i]);
  EXPECT_EQ(c[5]->GetName(), L"Areas view");
  EXPECT_EQ(c[11]->GetName(), L"Viewport");
  EXPECT_EQ(c[12]->GetName(), L"Front detail");
  EXPECT_EQ(dynamic_cast<ViewReportTag&>(*c[13]).Index(), 1);
  EXPECT_EQ(project_name_from_file(L"wall.kdn"), L"wall");
}

// Result tags: a tag only for a present, tagged value; nested maps give
// children "parent|key" (also through a named list), an untagged map gives
// no tag for itself or its entries; a list tagged "list" with three entries
// gives list|1..3 named after the entries; "multi_map" is a text tag
// reading "-" that still has children.
TEST(ReportTagFactory, ResultTagsFollowTheResults) {
  const std::vector<ParameterMap> entries = {tag_entry("psi", "double", L"psi", L"Psi"),
                                             tag_entry("u", "double", L"u", L"U")};
  ci::register_descriptor_list("report_tests", "entries", entries);
  ParameterMap inner{{"psi", 0.05}, {"u", 1.2}};
  ParameterMap results{
      {"walls", inner},
      {"hidden", inner},
      {"multi", inner},
      {"referenced", inner},
      {"list", std::vector<boost::any>{ParameterMap{{"name", std::wstring(L"A")}, {"value", 1.0}},
                                       ParameterMap{{"name", std::wstring(L"B")}, {"value", 2.0}},
                                       ParameterMap{{"name", std::wstring(L"C")}, {"value", 3.0}}}},
      {"untagged_value", 5.0}};
  ParameterMap walls = tag_entry("walls", "parameter_map", L"walls", L"Walls");
  walls["parameter_map"] = entries;
  ParameterMap hidden{{"bind", std::string("hidden")}, {"type", std::string("parameter_map")},
                      {"parameter_map", entries}};
  ParameterMap multi = tag_entry("multi", "multi_map", L"multi");
  multi["parameter_map"] = entries;
  ParameterMap referenced = tag_entry("referenced", "parameter_map", L"ref");
  referenced["parameter_map_ref"] = std::make_pair(std::string("report_tests"), std::string("entries"));
  ParameterMap list = tag_entry("list", "parameter_vector", L"list", L"Layers");
  list["parameter_map"] = tag_entry("value", "double", L"value", L"Thickness");
  const std::vector<ParameterMap> descriptors = {walls, hidden, multi, referenced, list,
                                                 {{"bind", std::string("untagged_value")},
                                                  {"type", std::string("double")}},
                                                 tag_entry("absent", "double", L"absent")};

  ReportTagFactory factory(nullptr, nullptr);
  factory.BuildCatalogue(results, descriptors, nullptr, L"p");
  const ReportTagFactory::TagList results_tags(factory.Catalogue().begin() + 12, factory.Catalogue().end());
  EXPECT_EQ(paths(results_tags), (std::vector<std::wstring>{L"walls", L"multi", L"ref", L"list"}));
  EXPECT_EQ(paths(results_tags[0]->Children()), (std::vector<std::wstring>{L"walls|psi", L"walls|u"}));
  EXPECT_EQ(paths(results_tags[2]->Children()), (std::vector<std::wstring>{L"ref|psi", L"ref|u"}));
  ASSERT_NE(dynamic_cast<TextReportTag*>(results_tags[1].get()), nullptr);
  EXPECT_EQ(dynamic_cast<TextReportTag&>(*results_tags[1]).GetTextOrDash({}), L"-");
  EXPECT_EQ(results_tags[1]->Children().size(), 2u);
  const auto& layers = results_tags[3]->Children();
  EXPECT_EQ(paths(layers), (std::vector<std::wstring>{L"list|1", L"list|2", L"list|3"}));
  EXPECT_EQ(layers[1]->GetName(), L"B");
  std::wstring text;
  EXPECT_TRUE(factory.GetTagText(L"list|3?f=1", text));
  EXPECT_EQ(text, L"3.0");
  EXPECT_TRUE(factory.GetTagText(L"walls|u", text));
  EXPECT_EQ(text, L"1.20");
}

// The kind of a tag by its descriptor's type; everything else is a text tag.
TEST(ReportTagFactory, CreateTagByType) {
  struct Case {
    const char* type;
    bool (*is)(const ReportTag*);
  } const cases[] = {
      {"grid", [](const ReportTag* t) { return dynamic_cast<const GridReportTag*>(t) != nullptr; }},
      {"parameter_vector",
       [](const ReportTag* t) { return dynamic_cast<const ParameterVectorReportTag*>(t) != nullptr; }},
      {"parameter_map", [](const ReportTag* t) { return dynamic_cast<const ParameterMapReportTag*>(t) != nullptr; }},
      {"section_line_result_dlg",
       [](const ReportTag* t) { return dynamic_cast<const SectionElementResultsReportTag*>(t) != nullptr; }},
      {"plot",
       [](const ReportTag* t) {
         return dynamic_cast<const PlotReportTag*>(t) != nullptr && t->CanDrawGL() &&
                !dynamic_cast<const DynamicLagReportTag*>(t) && !dynamic_cast<const SectionElementResultsReportTag*>(t);
       }},
      {"hc2d_dynamic_lag_result_dlg",
       [](const ReportTag* t) { return dynamic_cast<const DynamicLagReportTag*>(t) != nullptr && !t->CanDrawGL(); }},
      {"multi_map",
       [](const ReportTag* t) { return typeid(*t) == typeid(TextReportTag); }},
      {"double", [](const ReportTag* t) { return typeid(*t) == typeid(TextReportTag); }},
      {"", [](const ReportTag* t) { return typeid(*t) == typeid(TextReportTag); }},
  };
  for (const Case& c : cases) {
    const auto tag = ReportTagFactory::CreateTag(L"parent", nullptr, 1.0, tag_entry("x", c.type, L"key"));
    EXPECT_TRUE(c.is(tag.get())) << c.type;
    EXPECT_EQ(tag->Text(), L"parent|key") << c.type;
  }
}

// Lookup: a child is found by its full path; a result whose key changed
// (carrying "__tag___old") answers new|x and old|x but not old; found texts
// are cached with their arguments, misses are not; GetTagText fails for
// unknown texts and for tags without a text form; a rebuild empties the
// cache, resets the time and makes the canvas current before the old tags
// let go of their drawing resources.
TEST(ReportTagFactory, LookupCacheAndRebuild) {
  ParameterMap renamed = tag_entry("results", "parameter_map", L"new", L"Results");
  renamed["__tag___old"] = std::string("old");
  renamed["parameter_map"] = std::vector<ParameterMap>{tag_entry("x", "double", L"x", L"X")};
  const ParameterMap values{{"results", ParameterMap{{"x", 2.5}}}};
  ReportTagFactory factory(nullptr, nullptr);
  Canvas canvas;
  factory.BuildCatalogue(values, {renamed}, &canvas, L"p");
  EXPECT_EQ(canvas.madeCurrent, 0) << "nothing to release on the first build";

  ReportArguments arguments;
  const auto child = factory.FindTag(L"new|x?f=1", arguments);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Text(), L"new|x");
  EXPECT_EQ(arguments, (ReportArguments{{L"f", L"1"}}));
  EXPECT_EQ(factory.FindTag(L"old|x", arguments), child);
  EXPECT_TRUE(arguments.empty());
  EXPECT_EQ(factory.FindTag(L"old", arguments), nullptr);
  EXPECT_EQ(factory.FindTag(L"old|y", arguments), nullptr);
  EXPECT_EQ(factory.CachedLookups(), 2u) << "misses are not cached";

  ReportArguments again;
  EXPECT_EQ(factory.FindTag(L"new|x?f=1", again), child);
  EXPECT_EQ(again, (ReportArguments{{L"f", L"1"}}));
  EXPECT_EQ(factory.CachedLookups(), 2u);

  std::wstring text = L"unchanged";
  EXPECT_FALSE(factory.GetTagText(L"no_such_tag", text));
  EXPECT_FALSE(factory.GetTagText(L"Areas_view", text));
  EXPECT_EQ(text, L"unchanged");
  EXPECT_TRUE(factory.GetTagText(L"old|x?f=3", text));
  EXPECT_EQ(text, L"2.500");
  report_test::FixedMeasurer font;
  int w = 0, h = 0;
  EXPECT_TRUE(factory.GetTagDrawSize(L"new|x", font, w, h));
  EXPECT_EQ(w, 28);
  EXPECT_FALSE(factory.GetTagDrawSize(L"Areas_view", font, w, h));
  report_test::RecordingWriter writer;
  EXPECT_TRUE(factory.InsertTag(L"new|x", writer));
  EXPECT_EQ(writer.document, L"2.50");
  EXPECT_FALSE(factory.InsertTag(L"nothing", writer));

  factory.SetTime(12.0);
  factory.BuildCatalogue({{"results", ParameterMap{{"x", 7.0}}}}, {renamed}, &canvas, L"p");
  EXPECT_EQ(canvas.madeCurrent, 1);
  EXPECT_EQ(factory.Time(), 0.0);
  EXPECT_EQ(factory.CachedLookups(), 0u);
  const auto rebuilt = factory.FindTag(L"new|x?f=1", arguments);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_NE(rebuilt, child);
  EXPECT_TRUE(factory.GetTagText(L"new|x", text));
  EXPECT_EQ(text, L"7.00");
}

}  // namespace
