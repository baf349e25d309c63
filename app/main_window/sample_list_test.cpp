#include "app/main_window/sample_list.h"

#include <gtest/gtest.h>

#include "app/testing/temp_folder.h"
#include "engine/core/wide_path.h"

namespace Ombrelquasite {
namespace {

std::vector<std::wstring> titles(const std::vector<SampleProject>& samples) {
  std::vector<std::wstring> out;
  for (const auto& s : samples) out.push_back(s.title);
  return out;
}

TEST(SampleList, TheShippedSamplesInTheOrderOfTheJob) {
  const auto samples = sample_projects(ci::wide_from_path(std::filesystem::path(OMBREL_SOURCE_DIR) / "data" / "samples"));
  EXPECT_EQ(titles(samples), (std::vector<std::wstring>{L"Plain wall: masonry and external insulation",
                                                        L"Insulated exterior wall corner",
                                                        L"Wall with a reinforced concrete column",
                                                        L"Window frame with an insulation panel (EN ISO 10077-2)"}));
  for (const auto& s : samples) EXPECT_TRUE(std::filesystem::is_regular_file(ci::path_from_wide(s.path))) << s.title;
}

TEST(SampleList, OtherProjectFilesFollowUnderTheirNamesAndNothingElseIsOffered) {
  testing::TempFolder tmp;
  for (const char* name : {"window_frame.kdp", "zz_roof.kdp", "my_own_wall.kdp", "plain_wall.kdp", "notes.txt",
                           "old.kdn"})
    testing::write_file(tmp.path() / name, "x");
  std::filesystem::create_directories(tmp.path() / "folder.kdp");
  const auto samples = sample_projects(ci::wide_from_path(tmp.path()));
  EXPECT_EQ(titles(samples), (std::vector<std::wstring>{L"Plain wall: masonry and external insulation",
                                                        L"Window frame with an insulation panel (EN ISO 10077-2)",
                                                        L"my own wall", L"zz roof"}));
  EXPECT_EQ(samples[2].path, ci::wide_from_path(tmp.path() / "my_own_wall.kdp"));
  EXPECT_TRUE(sample_projects(ci::wide_from_path(tmp.path() / "missing")).empty());
  EXPECT_EQ(samples_folder(L"/opt/prog"), L"/opt/prog/Samples");
}

}  // namespace
}  // namespace Ombrelquasite
