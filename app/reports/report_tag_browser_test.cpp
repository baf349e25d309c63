// Covers what the tag browser lists: labels "Name (path)", the whole
// catalogue as a tree, and the drawable-only filter that keeps drawable
// tags and the tags leading to them; and which selections choose a text.
#include "app/reports/report_tag_browser.h"

#include <gtest/gtest.h>

#include "app/reports/report_tag_factory.h"

namespace {

using namespace Ombrelquasite;
using ci::ParameterMap;

ParameterMap tagged(const char* bind, const char* type, const wchar_t* tag, const wchar_t* name) {
  return {{"bind", std::string(bind)}, {"type", std::string(type)}, {"__tag__", std::wstring(tag)},
          {"name", std::wstring(name)}};
}

std::vector<std::wstring> labels(const std::vector<ReportTagItem>& items) {
  std::vector<std::wstring> out;
  for (const auto& i : items) out.push_back(i.label);
  return out;
}

TEST(ReportTagBrowser, FilterKeepsDrawableTagsAndTheirAncestors) {
  ParameterMap map = tagged("walls", "parameter_map", L"walls", L"Walls");
  map["parameter_map"] = std::vector<ParameterMap>{tagged("psi", "double", L"psi", L"Psi")};
  ParameterMap colours = tagged("colours", "parameter_map", L"colours", L"Colours");
  colours["parameter_map"] = std::vector<ParameterMap>{tagged("c", "color", L"c", L"C")};
  const ParameterMap values{{"walls", ParameterMap{{"psi", 0.1}}},
                            {"colours", ParameterMap{{"c", ci::math::vec4<float>()}}},
                            {"chart", 1.0},
                            {"table", std::vector<ParameterMap>()}};
  ReportTagFactory factory(nullptr, nullptr);
  factory.BuildCatalogue(values,
                         {map, colours, tagged("chart", "plot", L"chart", L"Chart"),
                          tagged("table", "grid", L"table", L"Table")},
                         nullptr, L"p");

  const auto all = report_tag_items(factory.Catalogue(), false);
  EXPECT_EQ(all.size(), 16u);
  EXPECT_EQ(all[5].label, L"Areas view (Areas_view)");
  EXPECT_EQ(labels(all[12].children), std::vector<std::wstring>{L"Psi (walls|psi)"});

  // Text tags and plots draw; the views and the grid do not and go; a map
  // does not draw either and stays only as the parent of drawable entries
  // (a colour entry is a text tag, which draws its "-").
  const auto drawable = report_tag_items(factory.Catalogue(), true);
  EXPECT_EQ(labels(drawable), (std::vector<std::wstring>{L"Project name (project_name)", L"Date (date)",
                                                         L"Walls (walls)", L"Colours (colours)", L"Chart (chart)"}));
  EXPECT_EQ(labels(drawable[2].children), std::vector<std::wstring>{L"Psi (walls|psi)"});

  std::wstring chosen = L"before";
  EXPECT_FALSE(choose_report_tag(nullptr, false, chosen));
  EXPECT_FALSE(choose_report_tag(drawable[2].tag.get(), true, chosen));
  EXPECT_EQ(chosen, L"before");
  EXPECT_TRUE(choose_report_tag(drawable[2].tag.get(), false, chosen));
  EXPECT_EQ(chosen, L"walls");
  EXPECT_TRUE(choose_report_tag(drawable[2].children[0].tag.get(), true, chosen));
  EXPECT_EQ(chosen, L"walls|psi");
}

}  // namespace
