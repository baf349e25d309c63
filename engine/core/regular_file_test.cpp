// Guards the reading of files a user names: a named pipe blocked the reader
// forever (a project "opened" from one never came back), and folders and
// devices went deep into the loaders; each is refused at once with its own
// reason, while regular files, through links too, read and seek as before.
#include "engine/core/regular_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class RegularFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ombrel_regular_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(RegularFile, OnlyRegularFilesOpen) {
  std::ofstream(dir_ / "project.kdn") << "0123456789";
  ASSERT_EQ(::mkfifo((dir_ / "pipe.kdn").c_str(), 0600), 0);
  fs::create_directories(dir_ / "folder.kdn");
  fs::create_symlink("project.kdn", dir_ / "link.kdn");
  fs::create_symlink("pipe.kdn", dir_ / "link-to-pipe.kdn");
  struct Case {
    fs::path path;
    std::error_code expected;
  };
  const Case cases[] = {
      {dir_ / "project.kdn", {}},
      {dir_ / "link.kdn", {}},
      {dir_ / "pipe.kdn", ci::not_a_regular_file()},
      {dir_ / "link-to-pipe.kdn", ci::not_a_regular_file()},
      {dir_ / "folder.kdn", ci::not_a_regular_file()},
      {"/dev/null", ci::not_a_regular_file()},
      {dir_ / "missing.kdn", std::make_error_code(std::errc::no_such_file_or_directory)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ci::check_regular_file(c.path), c.expected) << c.path;
    ci::RegularFileStream in(c.path);
    EXPECT_EQ(in.is_open(), !c.expected) << c.path;
    EXPECT_EQ(in.error(), c.expected) << c.path;
    EXPECT_EQ(static_cast<bool>(in), !c.expected) << c.path;
    if (c.expected) continue;
    // Reads, seeks and tells as a file stream does.
    char head[4] = {};
    ASSERT_TRUE(in.read(head, 3));
    EXPECT_STREQ(head, "012");
    in.seekg(0, std::ios::end);
    EXPECT_EQ(in.tellg(), std::streampos(10));
    in.seekg(7);
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "789");
  }
  EXPECT_EQ(ci::not_a_regular_file().message(), "Not a regular file");
}

}  // namespace
