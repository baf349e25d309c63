// Guards the recent-files list and "fileHistory.bin": most recent first,
// nine at most, all nine keys always written, loading that stops at the first
// empty key, paths kept byte for byte (backslashes, "$" signs, non-ASCII), and
// unreadable files that give an empty list.
#include "app/startup/file_history.h"

#include <gtest/gtest.h>

#include <wx/init.h>

#include "app/testing/temp_folder.h"

namespace {

using Ombrelquasite::FileHistory;
using Ombrelquasite::testing::read_file;
using Ombrelquasite::testing::TempFolder;
using Ombrelquasite::testing::write_file;

// Initialises the toolkit before each test and shuts it down afterwards, since the configuration
// classes are used without an application object.
class FileHistoryTest : public ::testing::Test {
  wxInitializer wx_;
};

TEST_F(FileHistoryTest, NewEntriesGoOnTopAndNineAreKept) {
  FileHistory h;
  for (int i = 1; i <= 11; ++i) h.AddFileToHistory(L"/p/" + std::to_wstring(i) + L".kdn");
  ASSERT_EQ(h.GetCount(), 9u);
  EXPECT_EQ(h.GetHistoryFile(0), L"/p/11.kdn");
  // Eleven paths were added, so 1 and 2 have dropped off the end and 3 is the oldest left.
  EXPECT_EQ(h.GetHistoryFile(8), L"/p/3.kdn");
  // This path is at entry 6 by now; moving it up shifts 11 to entry 1 and drops nothing.
  h.AddFileToHistory(L"/p/5.kdn");
  EXPECT_EQ(h.GetCount(), 9u) << "an entry already present moves to the top";
  EXPECT_EQ(h.GetHistoryFile(0), L"/p/5.kdn");
  EXPECT_EQ(h.GetHistoryFile(1), L"/p/11.kdn");
  h.RemoveFileFromHistory(0);
  // Out of range, so the list must stay as it is.
  h.RemoveFileFromHistory(42);
  EXPECT_EQ(h.GetHistoryFile(0), L"/p/11.kdn");
  EXPECT_EQ(h.GetHistoryFile(99), L"");
}

TEST_F(FileHistoryTest, SaveWritesAllNineKeysAndLoadReadsThemBack) {
  TempFolder dir;
  const auto file = dir.path() / "fileHistory.bin";
  FileHistory h;
  // Each path holds something a configuration file could alter: a variable name, backslashes, a
  // non-ASCII letter, spaces or quotes.
  const std::vector<std::wstring> paths = {L"/home/u/$HOME/x.kdn", L"C:\\Progetti\\telaio \u00e8.kdn",
                                           L"/srv/a b/\"quoted\".kdn"};
  // Added last to first, because each new entry goes on top; the history then has the order of
  // `paths`.
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) h.AddFileToHistory(*it);
  ASSERT_TRUE(h.Save(file));

  const std::string text = read_file(file);
  // Only three paths were added, so file4 to file9 must be there with empty values.
  for (int i = 1; i <= 9; ++i) EXPECT_NE(text.find("file" + std::to_string(i) + "="), std::string::npos) << i;
  EXPECT_NE(text.find("telaio \xC3\xA8"), std::string::npos) << "written as UTF-8";

  FileHistory back;
  ASSERT_TRUE(back.Load(file));
  EXPECT_EQ(back.Files(), paths);

  // Saving again replaces the file as a whole.
  FileHistory one;
  one.AddFileToHistory(L"/only.kdn");
  ASSERT_TRUE(one.Save(file));
  // `back` still holds the three earlier paths; Load has to clear them, and the empty file2 ends
  // the reading after one.
  ASSERT_TRUE(back.Load(file));
  EXPECT_EQ(back.Files(), std::vector<std::wstring>{L"/only.kdn"});
}

// Each row gives a file's text and the list it must produce. Keys inside a group do not count,
// because Load reads from the top level.
TEST_F(FileHistoryTest, LoadingStopsAtTheFirstEmptyOrMissingKey) {
  TempFolder dir;
  const struct {
    const char* what;
    const char* text;
    std::vector<std::wstring> files;
  } cases[] = {
      {"gap at file2", "file1=/a\nfile2=\nfile3=/c\n", {L"/a"}},
      {"missing file2", "file1=/a\nfile3=/c\n", {L"/a"}},
      {"more than nine keys", "file1=/1\nfile2=/2\nfile3=/3\nfile4=/4\nfile5=/5\nfile6=/6\nfile7=/7\nfile8=/8\n"
                              "file9=/9\nfile10=/10\n",
       {L"/1", L"/2", L"/3", L"/4", L"/5", L"/6", L"/7", L"/8", L"/9"}},
      {"other keys and groups", "[group]\nfile1=/in/group\n", {}},
      {"garbage", "\x01\x02\xff\xfe not a config", {}},
  };
  for (const auto& c : cases) {
    write_file(dir.path() / "h.bin", c.text);
    FileHistory h;
    // A leftover entry shows that Load replaces the list even when it reads nothing.
    h.AddFileToHistory(L"/stale");
    // The answer is not checked: these rows are about the list alone.
    h.Load(dir.path() / "h.bin");
    EXPECT_EQ(h.Files(), c.files) << c.what;
  }
  FileHistory none;
  none.AddFileToHistory(L"/stale");
  // Here the file cannot be opened, so the answer is false, and the old entry must be gone all the
  // same.
  EXPECT_FALSE(none.Load(dir.path() / "missing.bin"));
  EXPECT_EQ(none.GetCount(), 0u);
}

}  // namespace
