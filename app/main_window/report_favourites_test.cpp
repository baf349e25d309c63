/*
 * Runs open_favourite_report against template files written into a temporary program folder, with
 * a spy in the editor's place that records the paths it is given. The language set in the settings
 * decides which of the files can be found.
 */
#include "app/main_window/report_favourites.h"
#include "app/main_window/testing/spy_report_opener.h"

#include <gtest/gtest.h>

#include "app/startup/settings.h"
#include "app/testing/temp_folder.h"

namespace Ombrelquasite {
namespace {

TEST(ReportFavourites, EachOpensItsTemplateInTheSettingsLanguage) {
  testing::TempFolder program;
  // Italian templates for all four, English only for "areas.xml".
  for (FavouriteReport report : kFavouriteReports)
    testing::write_file(program.path() / "Reports/Kastrelbindorn/it_IT" / favourite_report_file(report), "<r/>");
  // Boundary and Viewport exist in Italian only, so the English cases below also check that no
  // other language's template is opened instead.
  testing::write_file(program.path() / "Reports/Kastrelbindorn/en_US/areas.xml", "<r/>");
  const std::wstring folder = program.path().wstring();

  Settings italian;
  ci::set_parameter("language", *italian.Group("localization"), std::string("it_IT"));
  for (FavouriteReport report : kFavouriteReports) {
    // A new spy for each report, so the comparison below proves one single call as well as the
    // right path.
    testing::SpyReportOpener opener;
    EXPECT_TRUE(open_favourite_report(opener, folder, italian.parameters, report));
    EXPECT_EQ(opener.opened, std::vector<std::wstring>{favourite_report_path(folder, "it_IT", report)});
  }

  // `answer` is the spy's reply, `opened` whether a path reached it, `result` what the caller gets
  // back.
  struct Case {
    FavouriteReport report;
    bool answer;
    bool opened;
    bool result;
  } english[] = {
      {FavouriteReport::Areas, true, true, true},
      // The editor refused (already open): false.
      {FavouriteReport::Areas, false, true, false},
      // A missing template: nothing reaches the editor.
      {FavouriteReport::Boundary, true, false, false},
      {FavouriteReport::Viewport, true, false, false},
  };
  Settings settings;
  ci::set_parameter("language", *settings.Group("localization"), std::string("en_US"));
  for (const Case& c : english) {
    testing::SpyReportOpener opener;
    opener.answer = c.answer;
    EXPECT_EQ(open_favourite_report(opener, folder, settings.parameters, c.report), c.result);
    EXPECT_EQ(opener.opened.size(), c.opened ? 1u : 0u);
  }
}

}  // namespace
}  // namespace Ombrelquasite
