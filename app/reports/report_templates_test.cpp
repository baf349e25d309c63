#include "app/reports/report_templates.h"

#include <gtest/gtest.h>

#include <set>

namespace Ombrelquasite {
namespace {

TEST(ReportTemplates, DefaultTemplateOfTheLanguage) {
  EXPECT_EQ(default_report_template("/opt/prog", "it_IT"), "/opt/prog/Reports/Kastrelbindorn/it_IT/report1.xml");
}

// Older settings keep the favourites as wide strings: they are read as
// UTF-8 and stored back so; anything else that is no list becomes empty.
TEST(ReportTemplates, FavouritesAreUtf8Lists) {
  ci::ParameterMap settings;
  ci::ParameterMap print;
  print["favourite_templates"] = std::vector<std::wstring>{L"/Reports/a.xml", L"/home/\u00e8/b.xml"};
  settings["print"] = print;
  const std::vector<std::string> expected = {"/Reports/a.xml", "/home/\xc3\xa8/b.xml"};
  EXPECT_EQ(favourite_templates(settings), expected);
  EXPECT_TRUE(boost::any_cast<std::vector<std::string>>(&(*ci::find_parameter_map("print", settings))["favourite_templates"]));

  ci::find_parameter_map("print", settings)->at("favourite_templates") = 3;
  EXPECT_TRUE(favourite_templates(settings).empty());

  ci::ParameterMap none;
  EXPECT_TRUE(favourite_templates(none).empty());
  EXPECT_TRUE(ci::find_parameter_map("print", none));
}

TEST(ReportTemplates, SettingFavouritesNeedsAPrintMap) {
  ci::ParameterMap settings;
  set_favourite_templates(settings, {"a.xml"});
  EXPECT_FALSE(ci::find_parameter_map("print", settings));
  print_settings(settings);
  set_favourite_templates(settings, {"a.xml"});
  EXPECT_EQ(favourite_templates(settings), std::vector<std::string>{"a.xml"});
}

TEST(ReportTemplates, ListShowsFileNamesWithoutExtension) {
  const std::pair<std::string, std::wstring> cases[] = {
      {"/Reports/Kastrelbindorn/en_US/areas.xml", L"areas"},
      {"Reports/x/report1.xml", L"report1"},
      {"plain", L"plain"},
      {"/a/b.c/name.v2.xml", L"name.v2"},
      {"/a/\xc3\xa8t\xc3\xa9.xml", L"\u00e8t\u00e9"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(favourite_display_name(path), name) << path;
}

// Favourites are kept relative to the program folder and found under it
// wherever the program has moved and whatever the current folder is.
TEST(ReportTemplates, FavouritesResolveUnderTheProgramFolder) {
  EXPECT_EQ(favourite_path_for("/opt/prog/Reports/mine.xml", "/opt/prog"), "Reports/mine.xml");
  EXPECT_EQ(favourite_path_for("/opt/program2/mine.xml", "/opt/prog"), "/opt/program2/mine.xml");
  EXPECT_EQ(favourite_path_for("/home/u/mine.xml", "/opt/prog"), "/home/u/mine.xml");

  const std::set<std::string> files = {"/home/u/mine.xml", "/new/place/Reports/mine.xml"};
  const PathExists exists = [&](const std::string& p) { return files.count(p) > 0; };
  struct Case {
    const char* favourite;
    const char* resolved;
  };
  const Case cases[] = {
      {"/home/u/mine.xml", "/home/u/mine.xml"},
      {"Reports/mine.xml", "/new/place/Reports/mine.xml"},
      {"/Reports/Kastrelbindorn/en_US/report1.xml", "/new/place/Reports/Kastrelbindorn/en_US/report1.xml"},
      {"missing.xml", "/new/place/missing.xml"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve_favourite(c.favourite, "/new/place", exists), c.resolved);
}

TEST(ReportTemplates, PageMarginsDefaultToTenAndRoundTrip) {
  ci::ParameterMap params;
  EXPECT_EQ(read_page_margins(params), PageMargins{});
  params["page_margin_left"] = 25;
  params["page_margin_top"] = std::wstring(L"x");  // not an integer: the default
  const PageMargins read = read_page_margins(params);
  EXPECT_EQ(read.left, 25);
  EXPECT_EQ(read.top, 10);
  write_page_margins(params, {1, 2, 3, 4});
  EXPECT_EQ(read_page_margins(params), (PageMargins{1, 2, 3, 4}));
  EXPECT_EQ(boost::any_cast<int>(params["page_margin_right"]), 4);
}

TEST(ReportTemplates, OwnPagesAndFilmsOpenFromTheProgramFolder) {
  EXPECT_EQ(report_link_target("docs/movie.flv", "/opt/prog"), "file:////opt/progdocs/movie.flv");
  EXPECT_EQ(report_link_target("help.shtml", "/p"), "file:////phelp.shtml");
  EXPECT_EQ(report_link_target("https://example.org/a.html", "/p"), "https://example.org/a.html");
  EXPECT_EQ(report_link_target("movie.flv.txt", "/p"), "movie.flv.txt");
}

TEST(ReportTemplates, IndentAndSpacingSteps) {
  const std::pair<int, std::optional<int>> lessIndent[] = {{0, std::nullopt}, {60, 0}, {100, 0}, {250, 150}};
  for (const auto& [in, out] : lessIndent) EXPECT_EQ(less_indent(in), out) << in;
  const std::pair<int, std::optional<int>> lessSpacing[] = {{19, std::nullopt}, {20, 0}, {25, 5}, {0, std::nullopt}};
  for (const auto& [in, out] : lessSpacing) EXPECT_EQ(less_paragraph_spacing(in), out) << in;
  EXPECT_EQ(more_indent(60), 160);
  EXPECT_EQ(more_paragraph_spacing(5), 25);
  EXPECT_EQ(kHalfLineSpacing, 5);
}

// A command sent back to the window while it is being forwarded is refused
// by type or by identifier; after forwarding, both are free again.
TEST(ReportTemplates, ForwardGuardRefusesReentry) {
  CommandForwardGuard guard;
  EXPECT_TRUE(guard.Enter(10, 5031));
  EXPECT_FALSE(guard.Enter(10, 5032));
  EXPECT_FALSE(guard.Enter(11, 5031));
  guard.Leave();
  EXPECT_TRUE(guard.Enter(10, 5032));
}

// Save report as... opened in the program's folder with HTML: it opens in
// the project's folder (the documents for a project never saved) with the
// project's name in the kind saved last, PDF before any; a remembered kind
// the dialog no longer lists is not taken.
TEST(ReportTemplates, ReportSaveStartsBesideTheProjectInTheLastKind) {
  const std::vector<std::string> kinds{"txt", "html", "xml", "pdf"};
  ci::ParameterMap settings;
  EXPECT_EQ(report_save_start(L"/work/frames/frame3.kdn", L"/home/u/Documents", kinds, settings),
            (ReportSaveStart{L"/work/frames", L"frame3.pdf", 3}));
  EXPECT_EQ(report_save_start(L"", L"/home/u/Documents", kinds, settings),
            (ReportSaveStart{L"/home/u/Documents", L"", 3}));
  remember_report_format(settings, L"/tmp/out/Report.HTML", kinds);
  EXPECT_EQ(report_save_start(L"/work/frames/frame3.kdn", L"/d", kinds, settings),
            (ReportSaveStart{L"/work/frames", L"frame3.html", 1}));
  remember_report_format(settings, L"/tmp/out/report.odt", kinds);  // not a listed kind: kept as before
  EXPECT_EQ(report_save_start(L"", L"/d", kinds, settings).filter, 1);
  print_settings(settings)["report_format"] = std::string("rtf");
  EXPECT_EQ(report_save_start(L"", L"/d", kinds, settings).filter, 3);
}

// A name typed without a listed extension gets the chosen kind's (it could
// not be saved without); one with a listed extension, in any case, stays.
TEST(ReportTemplates, ReportSavePathGetsTheChosenKind) {
  const std::vector<std::string> kinds{"txt", "html", "xml", "pdf"};
  EXPECT_EQ(report_save_path(L"/d/report", 3, kinds), L"/d/report.pdf");
  EXPECT_EQ(report_save_path(L"/d/v1.2/report", 1, kinds), L"/d/v1.2/report.html");
  EXPECT_EQ(report_save_path(L"/d/report.v2", 3, kinds), L"/d/report.v2.pdf");
  EXPECT_EQ(report_save_path(L"/d/report.XML", 3, kinds), L"/d/report.XML");
  EXPECT_EQ(report_save_path(L"", 3, kinds), L"");
  EXPECT_EQ(report_save_path(L"/d/report", 7, kinds), L"/d/report");
}

}  // namespace
}  // namespace Ombrelquasite
