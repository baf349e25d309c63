// Guards saving that never leaves a half-written file: a new file appears
// whole, an existing one is replaced whole, and a save that cannot happen
// leaves the old file and no temporary file behind.
#include "engine/core/file_replace.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/serialization/vector.hpp>

#include "engine/core/archive/portable_archives.h"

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
// private, a shared one shared.
TEST_F(ReplaceFileContents, KeepsThePermissionsOfTheReplacedFile) {
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_all | fs::perms::group_read,
                               fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read}) {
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

// A file the user made read-only is not replaced although its folder would
// let the rename through (the rename replaced it silently): each mode without
// a write bit is refused, as the administrator too, directly and through a
// link, leaving the content and no temporary.
TEST_F(ReplaceFileContents, RefusesFilesTheUserMayNotWrite) {
  const fs::perms r = fs::perms::owner_read, gr = fs::perms::group_read, orr = fs::perms::others_read;
  for (const fs::perms mode : {r | gr | orr, r, r | gr, r | fs::perms::owner_exec | gr | orr}) {
    const fs::path file = dir_ / "project.kdn";
    std::ofstream(file) << "old";
    fs::permissions(file, mode);
    for (const fs::path& via : {file, dir_ / "link.kdn"}) {
      if (via != file) fs::create_symlink("project.kdn", via);
      std::error_code why;
      EXPECT_FALSE(ci::replace_file_contents(via, "new", &why)) << static_cast<int>(mode);
      EXPECT_EQ(why, std::errc::permission_denied);
      EXPECT_EQ(contents(file), "old");
      EXPECT_EQ(permissions_of(file), mode);
    }
    EXPECT_EQ(EntryCount(), 2u) << "the file and the link, no temporary";
    fs::permissions(file, fs::perms::owner_all);
    fs::remove(dir_ / "link.kdn");
    fs::remove(file);
  }
}

// The mode allows writing, but not to this user: another user's file in a
// folder everybody may write. Run only where the test can become another
// user (as the administrator).
TEST_F(ReplaceFileContents, RefusesAnotherUsersFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as root to act as another user";
  const fs::path file = dir_ / "theirs.kdn";
  std::ofstream(file) << "theirs";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  fs::permissions(dir_, fs::perms::all);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    std::error_code why;
    const bool replaced = ci::replace_file_contents(file, "mine", &why);
    ::_exit(replaced ? 1 : why == std::errc::permission_denied ? 0 : 3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(contents(file), "theirs");
  EXPECT_EQ(EntryCount(), 1u);
}

// Names near the file system's limit save (their temporary's name was
// longer than the limit, so no such file could be saved), in ASCII and in
// two-byte letters; a stale temporary of such a name goes with the next save.
TEST_F(ReplaceFileContents, NamesNearTheLengthLimitSave) {
  const std::string e = "\xc3\xa9";  // é
  std::string accented;
  while (accented.size() + e.size() + 4 <= 255) accented += e;
  const std::string dead = std::to_string(ended_process_id());
  for (const std::string& name : {std::string(200, 'w') + ".kdn", std::string(229, 'w') + ".kdn",
                                  std::string(251, 'w') + ".kdn", accented + ".kdn"}) {
    const fs::path file = dir_ / name;
    const std::string stale = ci::save_temporary_name(name, std::stol(dead), 3, 255);
    std::ofstream(dir_ / stale) << "partial";
    ASSERT_TRUE(ci::replace_file_contents(file, "first")) << name.size();
    ASSERT_TRUE(ci::replace_file_contents(file, "second")) << name.size();
    EXPECT_EQ(contents(file), "second");
    EXPECT_EQ(EntryCount(), 1u) << name.size() << ": the stale temporary went, no new one stayed";
    fs::remove(file);
  }
}

// Cut temporary names stay within the limit, cut at a character's start,
// and are told as the file's; a short name with the mark is another file's.
TEST(SaveTemporaryNames, CutToTheLimitAndStillTold) {
  const std::string e = "\xc3\xa9";
  struct Case {
    std::string file;
    std::size_t limit;
  };
  // With the limit 64 the suffix below (30 bytes) leaves 34 bytes of the
  // name: the cut falls before, on and inside a two-byte letter.
  for (const Case& c : {Case{std::string(240, 'a'), 255}, Case{std::string(255, 'a'), 255},
                        Case{std::string(32, 'a') + e + std::string(20, 'c'), 64},
                        Case{std::string(33, 'a') + e + std::string(20, 'c'), 64},
                        Case{std::string(34, 'a') + e + std::string(20, 'c'), 64}}) {
    const std::string name = ci::save_temporary_name(c.file, 1234567, 42, c.limit);
    EXPECT_LE(name.size(), c.limit) << c.file;
    EXPECT_GE(name.size() + 3, c.limit) << c.file;
    const std::size_t cut = name.find(".ombrelquasite-save-");
    ASSERT_NE(cut, std::string::npos);
    EXPECT_EQ(name.compare(0, cut, c.file, 0, cut), 0);
    EXPECT_TRUE(cut == c.file.size() || (static_cast<unsigned char>(c.file[cut]) & 0xC0) != 0x80) << c.file;
    EXPECT_EQ(ci::save_temporary_owner(name, c.file, c.limit), 1234567) << name;
  }
  EXPECT_EQ(ci::save_temporary_name("a.kdn", 7, 0, 255), "a.kdn.ombrelquasite-save-7-0") << "fits: whole";
  const std::string longFile(250, 'a');
  EXPECT_EQ(ci::save_temporary_owner("aaa.ombrelquasite-save-1-0", longFile, 255), 0) << "too short to be cut";
  EXPECT_EQ(ci::save_temporary_owner(std::string(220, 'b') + ".ombrelquasite-save-1-0", longFile, 255), 0);
}

TEST(SaveTemporaryNames, TellTheFileAndTheProcess) {
  EXPECT_EQ(ci::save_temporary_owner("a.kdn.ombrelquasite-save-123-4", "a.kdn"), 123);
  EXPECT_EQ(ci::save_temporary_owner("a.kdn.tmp-55-0", "a.kdn"), 55);
  for (const char* other : {"a.kdn", "a.kdn.tmp-", "a.kdn.tmp-1-", "a.kdn.tmp--1", "b.kdn.tmp-1-1", "a.kdn.tmp-1-1x",
                            "a.kdn.ombrelquasite-save-1234567890-1"})
    EXPECT_EQ(ci::save_temporary_owner(other, "a.kdn"), 0) << other;
}

// A streamed save that writes far more than its buffer arrives whole; one
// whose writer fails, runs out of memory or throws leaves the old file and
// no temporary, and says why.
TEST_F(ReplaceFileContents, StreamedSaveIsWholeOrNothing) {
  const fs::path file = dir_ / "project.kdp";
  std::string large;
  for (int i = 0; i < 50000; ++i) large += std::to_string(i) + ' ';
  ASSERT_TRUE(ci::replace_file_streamed(file, [&](std::ostream& out) { return static_cast<bool>(out << large); }));
  EXPECT_EQ(contents(file), large);

  struct Case {
    const char* what;
    std::function<bool(std::ostream&)> write;
    std::errc reason;
  };
  const Case cases[] = {
      {"refused", [](std::ostream& out) { return !(out << "half"); }, std::errc::io_error},
      {"out of memory", [](std::ostream& out) -> bool { out << std::string(100000, 'x'); throw std::bad_alloc(); },
       std::errc::not_enough_memory},
  };
  for (const Case& c : cases) {
    std::error_code why;
    EXPECT_FALSE(ci::replace_file_streamed(file, c.write, &why)) << c.what;
    EXPECT_EQ(why, std::make_error_code(c.reason)) << c.what;
    EXPECT_EQ(contents(file), large) << c.what;
    EXPECT_EQ(EntryCount(), 1u) << c.what;
  }
  EXPECT_THROW(ci::replace_file_streamed(file, [](std::ostream&) -> bool { throw std::runtime_error("x"); }),
               std::runtime_error);
  EXPECT_EQ(contents(file), large);
  EXPECT_EQ(EntryCount(), 1u);
}

// A write the disk refuses in the middle of a save (a full disk; here the
// process's file size limit) made the archive throw its own error, which no
// caller expected: the program ended. The save answers false with the file
// system's reason instead, the old file whole and no temporary left, for
// the text and the binary archive alike.
TEST_F(ReplaceFileContents, AWriteTheDiskRefusesIsAnsweredWithItsReason) {
  const fs::path file = dir_ / "project.kdn";
  ASSERT_TRUE(ci::replace_file_contents(file, "old"));
  const std::vector<std::string> items(4000, std::string(100, 'x'));
  for (const bool text : {true, false}) {
    // In a child: the limit holds for the whole process.
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = 64 * 1024;
      ::setrlimit(RLIMIT_FSIZE, &limit);
      std::error_code why;
      bool saved = true;
      try {
        saved = ci::replace_file_streamed(
            file,
            [&](std::ostream& out) {
              if (text) {
                ci::archive::text_oarchive ar(out);
                ar << items;
              } else {
                ci::archive::binary_oarchive ar(out);
                ar << items;
              }
              return true;
            },
            &why);
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(!saved && why == std::errc::file_too_large ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << (text ? "text" : "binary");
    EXPECT_EQ(WEXITSTATUS(status), 0) << (text ? "text" : "binary") << ": 2 is the archive's error passed on";
    EXPECT_EQ(contents(file), "old");
    EXPECT_EQ(EntryCount(), 1u);
  }
}

}  // namespace
