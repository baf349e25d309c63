// Guards saving that never leaves a half-written file: a new file appears
// whole, an existing one is replaced whole, and a save that cannot happen
// leaves the old file and no temporary file behind.
#include "engine/core/file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
