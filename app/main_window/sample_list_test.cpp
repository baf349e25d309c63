// Guards the rules of File > Open sample...: the samples' folder counts as
// holding samples only with a project file of either form in it, and only a
// file of that folder itself opens as a nameless copy (a file beside it or
// below it, reached from the same dialog, is the user's own).
#include "app/main_window/sample_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/testing/temp_folder.h"
#include "engine/core/wide_path.h"

namespace Ombrelquasite {
namespace {

namespace fs = std::filesystem;

TEST(SampleList, TheFolderHoldsSamplesOfEitherForm) {
  EXPECT_EQ(samples_folder(L"/opt/prog"), L"/opt/prog/Samples");
  EXPECT_TRUE(has_project_files(ci::wide_from_path(fs::path(OMBREL_SOURCE_DIR) / "data" / "samples")));
  struct Case {
    const char* name;
    std::vector<const char*> files;
    bool holds;
  };
  const Case cases[] = {
      {"text project", {"wall.kdp"}, true},
      {"binary project", {"notes.txt", "wall.kdn"}, true},
      {"upper case", {"WALL.KDN"}, true},
      {"no project", {"notes.txt", "wall.kdn.bak"}, false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder tmp;
    for (const char* f : c.files) testing::write_file(tmp.path() / f, "x");
    fs::create_directories(tmp.path() / "folder.kdp");  // a folder is no project
    EXPECT_EQ(has_project_files(ci::wide_from_path(tmp.path())), c.holds);
  }
  EXPECT_FALSE(has_project_files(L"/nonexistent/Samples"));
}

TEST(SampleList, OnlyAFileOfTheFolderItselfIsASample) {
  testing::TempFolder tmp;
  fs::create_directories(tmp.path() / "Samples" / "more");
  const std::wstring folder = ci::wide_from_path(tmp.path() / "Samples");
  struct Case {
    std::wstring path;
    bool sample;
  };
  const Case cases[] = {
      {folder + L"/wall.kdp", true},
      {folder + L"/../Samples/wall.kdp", true},
      {folder + L"/more/../wall.kdn", true},
      {folder + L"/more/wall.kdp", false},
      {ci::wide_from_path(tmp.path() / "wall.kdp"), false},
      {L"/elsewhere/Samples/wall.kdp", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_file_in_folder(c.path, folder), c.sample) << c.path;
  EXPECT_TRUE(is_file_in_folder(folder + L"/wall.kdp", folder + L"/")) << "a trailing slash";
}

}  // namespace
}  // namespace Ombrelquasite
