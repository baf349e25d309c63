#include "app/main_window/project_file_commands.h"

#include <gtest/gtest.h>

#include <set>

#include "app/project/project_data.h"
#include "app/project/project_file.h"

namespace Ombrelquasite {
namespace {

TEST(ProjectFileCommands, SavePathRules) {
  const struct {
    const wchar_t* chosen;
    const wchar_t* path;
    bool added;
    bool refused;
  } cases[] = {
      {L"/w/a", L"/w/a.kdn", true, false},
      {L"/w/a.kdn", L"/w/a.kdn", false, false},
      {L"/w/a.kdp", L"/w/a.kdp", false, false},
      {L"/w/A.KDN", L"/w/A.KDN", false, false},
      {L"/w.d/a", L"/w.d/a.kdn", true, false},  // a dot in a folder is no extension
      {L"/w/Donn\u00e9es/\u00e9t\u00e9", L"/w/Donn\u00e9es/\u00e9t\u00e9.kdn", true, false},
      {L"/w/a.txt", L"/w/a.txt", false, true},
      {L"/w/a.omt", L"/w/a.omt", false, true},
      {L"/w/a.kdn.bak", L"/w/a.kdn.bak", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.chosen);
    const ProjectSavePath p = project_save_path(c.chosen);
    EXPECT_EQ(p.path, c.path);
    EXPECT_EQ(p.extensionAdded, c.added);
    EXPECT_EQ(p.refused, c.refused);
    EXPECT_EQ(is_project_save_path(p.path), !c.refused);
  }
}

TEST(ProjectFileCommands, TextProjectsAreWrittenAsText) {
  EXPECT_EQ(project_save_mode(L"/w/a.kdn", 0), 0);
  EXPECT_EQ(project_save_mode(L"/w/a.kdn", kSaveDropResults), kSaveDropResults);
  EXPECT_EQ(project_save_mode(L"/w/a.KDP", 0), kSaveText);
  EXPECT_EQ(project_save_mode(L"/w/a.kdp", kSaveDropResults), kSaveDropResults | kSaveText);
}

TEST(ProjectFileCommands, TitleShowsNameAndAnotherVersion) {
  const struct {
    const wchar_t* path;
    const wchar_t* stored;
    const wchar_t* title;
  } cases[] = {
      {L"", L"", L"K"},
      {L"/w/Donn\u00e9es/a.kdn", L"", L"K - a.kdn"},
      {L"/w/a.kdn", L"2.0.9", L"K - a.kdn"},
      {L"/w/a.kdn", L"1.9.9", L"K - a.kdn (v1.9.9)"},
  };
  for (const auto& c : cases) EXPECT_EQ(project_window_title(L"K", c.path, c.stored), c.title) << c.path;
}

TEST(ProjectFileCommands, HistoryMenuLabels) {
  EXPECT_EQ(history_menu_label(0, L"/w/a.kdn"), L"&1 /w/a.kdn");
  EXPECT_EQ(history_menu_label(8, L"/w/R&D/caf\u00e9.kdn"), L"&9 /w/R&&D/caf\u00e9.kdn");
}

// File dialogs open where the user works, never in the program's folder
// (the process's current folder, where they opened before).
TEST(ProjectFileCommands, FileDialogStartFolder) {
  EXPECT_EQ(file_dialog_start_folder(L"", L"", L"/home/u/Documents"), L"/home/u/Documents");
  EXPECT_EQ(file_dialog_start_folder(L"", L"/data/walls/wall1.kdn", L"/home/u/Documents"), L"/data/walls");
  EXPECT_EQ(file_dialog_start_folder(L"/tmp/x", L"/data/walls/wall1.kdn", L"/home/u/Documents"), L"/tmp/x");
  EXPECT_EQ(file_dialog_start_folder(L"", L"wall1.kdn", L"/home/u/Documents"), L"/home/u/Documents")
      << "a bare name has no folder";
}

TEST(ProjectFileCommands, BoxTexts) {
  EXPECT_EQ(cannot_open_file_text(L"/w/\u00e9.kdn"), L"Cannot open file \"/w/\u00e9.kdn\". Operation aborted.");
  EXPECT_EQ(save_changes_question(), L"The project has been modified. Do you want to save the changes?");
  EXPECT_EQ(foreign_save_extension_text(), L"Projects can be saved only as .kdn or .kdp files.");
  // Opening shows both forms together first (a text project was invisible
  // under a "*.kdn" filter), then each alone.
  EXPECT_EQ(project_open_wildcard(),
            L"Kastrelbindorn projects (*.kdn, *.kdp)|*.kdn;*.kdp|Kastrelbindorn project files (*.kdn)|*.kdn|"
            L"Kastrelbindorn text project files (*.kdp)|*.kdp");
  EXPECT_NE(project_save_wildcard().find(L"|*.kdn|"), std::wstring::npos);
  EXPECT_NE(project_save_wildcard().find(L"|*.kdp"), std::wstring::npos);
}

// The open-error box says why the loader refused the file, not only which.
TEST(ProjectFileCommands, OpenErrorsCarryTheLoadersReason) {
  const std::wstring head = L"Cannot open file \"/w/a.kdn\". Operation aborted.";
  const struct {
    const char* reason;
    const wchar_t* shown;
  } cases[] = {
      {"Corrupt file: class id 7 is not defined", L"\nCorrupt file: class id 7 is not defined"},
      {"Corrupt file: the file ends early", L"\nCorrupt file: the file ends early"},
      {"Unknown file format", L"\nUnknown file format"},
      {"Obsolete software", L"\nThe file was written by a newer version of the program"},
      // A sound file read while memory was short is not called damaged.
      {kNotEnoughMemory,
       L"\nThere is not enough memory to open the project. The file is not damaged: close other programs and open "
       L"it again."},
      {"something new", L"\nsomething new"},
      {"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(cannot_open_file_text(L"/w/a.kdn", c.reason), head + c.shown) << c.reason;
  EXPECT_EQ(report_part_refused_text("the report document declares a document type"),
            L"The report stored in the project cannot be read: the report starts from the default template.\n"
            L"the report document declares a document type");
}

// A batch run keeps unsaved changes beside the project (its extension), or
// beside the script for a project without a file, under a name not taken.
TEST(ProjectFileCommands, UnsavedChangesPath) {
  std::set<std::wstring> taken;
  auto is_taken = [&](const std::wstring& p) { return taken.count(p) > 0; };
  EXPECT_EQ(unsaved_changes_path(L"/w/wall.kdp", L"/s/run.py", is_taken), L"/w/wall (unsaved changes).kdp");
  EXPECT_EQ(unsaved_changes_path(L"", L"/s/run.py", is_taken), L"/s/run (unsaved changes).kdn");
  taken = {L"/s/run (unsaved changes).kdn", L"/s/run (unsaved changes 2).kdn"};
  EXPECT_EQ(unsaved_changes_path(L"", L"/s/run.py", is_taken), L"/s/run (unsaved changes 3).kdn");
  EXPECT_EQ(unsaved_changes_path(L"", L"run.py", nullptr), L"run (unsaved changes).kdn");
  // Elsewhere (a user folder) under the same name; an imported foreign file
  // is kept as a project.
  EXPECT_EQ(unsaved_changes_path(L"/w/wall.kdp", L"/s/run.py", is_taken, L"/home/u/Documents"),
            L"/home/u/Documents/wall (unsaved changes).kdp");
  EXPECT_EQ(unsaved_changes_path(L"", L"/s/run.py", is_taken, L"/d/"), L"/d/run (unsaved changes).kdn");
  EXPECT_EQ(unsaved_changes_path(L"/w/frame.thm", L"", nullptr), L"/w/frame (unsaved changes).kdn");
}

}  // namespace
}  // namespace Ombrelquasite
