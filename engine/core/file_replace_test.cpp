// Guards saving that never leaves a half-written file: a new file appears
// whole, an existing one is replaced whole, and a save that cannot happen
// leaves the old file and no temporary file behind.
#include "engine/core/file_replace.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReplaceFileContents : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ombrel_replace_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::size_t EntryCount() const { return std::distance(fs::directory_iterator(dir_), fs::directory_iterator()); }
  fs::path dir_;
};

TEST_F(ReplaceFileContents, WritesNewAndReplacesExistingFilesWhole) {
  const fs::path file = dir_ / "library.bin";
  ASSERT_TRUE(ci::replace_file_contents(file, std::string("first\0x", 7)));
  EXPECT_EQ(contents(file), std::string("first\0x", 7));
  ASSERT_TRUE(ci::replace_file_contents(file, "second"));
  EXPECT_EQ(contents(file), "second");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(ReplaceFileContents, FailureLeavesTheOldFileAndNoTemporary) {
  // A folder that does not exist, and a target that is a folder.
  EXPECT_FALSE(ci::replace_file_contents(dir_ / "missing" / "library.bin", "x"));
  fs::create_directories(dir_ / "folder");
  std::ofstream(dir_ / "folder" / "keep") << "k";
  EXPECT_FALSE(ci::replace_file_contents(dir_ / "folder", "x"));
  EXPECT_EQ(contents(dir_ / "folder" / "keep"), "k");
  EXPECT_EQ(EntryCount(), 1u);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

fs::perms permissions_of(const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; }

// A process id that no process holds any more: a child that has ended and
// been reaped.
long ended_process_id() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return static_cast<long>(child);
}

// A save keeps the mode the user gave the file: a private project stays
// private, a read-only one read-only.
TEST_F(ReplaceFileContents, KeepsThePermissionsOfTheReplacedFile) {
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write, fs::perms::owner_read,
                               fs::perms::owner_all | fs::perms::group_read}) {
    const fs::path file = dir_ / "project.kdn";
    fs::remove(file);
    std::ofstream(file) << "old";
    fs::permissions(file, mode);
    ASSERT_TRUE(ci::replace_file_contents(file, "new"));
    EXPECT_EQ(contents(file), "new");
    EXPECT_EQ(permissions_of(file), mode);
    fs::permissions(file, fs::perms::owner_all);
  }
}

// A link stays a link and its target gets the content: a link in the
// folder itself, one to another folder (relative), a chain of two, and a
// dangling one (its target is made). A loop of links saves nothing.
TEST_F(ReplaceFileContents, WritesThroughSymbolicLinks) {
  fs::create_directories(dir_ / "real");
  std::ofstream(dir_ / "real" / "wall.kdn") << "old";
  fs::permissions(dir_ / "real" / "wall.kdn", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("real/wall.kdn", dir_ / "link.kdn");
  fs::create_symlink(dir_ / "link.kdn", dir_ / "chain.kdn");
  ASSERT_TRUE(ci::replace_file_contents(dir_ / "link.kdn", "first"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.kdn"));
  EXPECT_EQ(contents(dir_ / "real" / "wall.kdn"), "first");
  EXPECT_EQ(permissions_of(dir_ / "real" / "wall.kdn"), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(ci::replace_file_contents(dir_ / "chain.kdn", "second"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "chain.kdn"));
  EXPECT_EQ(contents(dir_ / "real" / "wall.kdn"), "second");

  fs::create_symlink("real/new.kdn", dir_ / "dangling.kdn");
  ASSERT_TRUE(ci::replace_file_contents(dir_ / "dangling.kdn", "made"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.kdn"));
  EXPECT_EQ(contents(dir_ / "real" / "new.kdn"), "made");

  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  EXPECT_FALSE(ci::replace_file_contents(dir_ / "loop-a", "x"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "loop-a"));
  // Nothing else appeared: the real folder, its two files, five links.
  EXPECT_EQ(EntryCount(), 6u);
}

// Temporaries that killed saves left are removed by the next save of the
// same file (both namings), once their process has ended; those of a live
// process, of other files and other names stay.
TEST_F(ReplaceFileContents, NextSaveRemovesItsStaleTemporaries) {
  const std::string dead = std::to_string(ended_process_id());
  const std::string live = std::to_string(::getppid());
  const std::vector<std::string> stale = {"wall.kdn.ombrelquasite-save-" + dead + "-0", "wall.kdn.tmp-" + dead + "-7"};
  const std::vector<std::string> kept = {"wall.kdn.ombrelquasite-save-" + live + "-0", "other.kdn.tmp-" + dead + "-0",
                                         "wall.kdn.tmp-" + dead, "wall.kdn.tmp-x-1", "wall.kdn2.tmp-" + dead + "-1"};
  for (const auto& name : stale) std::ofstream(dir_ / name) << "partial";
  for (const auto& name : kept) std::ofstream(dir_ / name) << "keep";
  ASSERT_TRUE(ci::replace_file_contents(dir_ / "wall.kdn", "saved"));
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir_ / name)) << name;
  EXPECT_EQ(contents(dir_ / "wall.kdn"), "saved");
}

TEST(SaveTemporaryNames, TellTheFileAndTheProcess) {
  EXPECT_EQ(ci::save_temporary_owner("a.kdn.ombrelquasite-save-123-4", "a.kdn"), 123);
  EXPECT_EQ(ci::save_temporary_owner("a.kdn.tmp-55-0", "a.kdn"), 55);
  for (const char* other : {"a.kdn", "a.kdn.tmp-", "a.kdn.tmp-1-", "a.kdn.tmp--1", "b.kdn.tmp-1-1", "a.kdn.tmp-1-1x",
                            "a.kdn.ombrelquasite-save-1234567890-1"})
    EXPECT_EQ(ci::save_temporary_owner(other, "a.kdn"), 0) << other;
}

}  // namespace
