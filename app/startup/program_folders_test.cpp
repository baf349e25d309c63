// Guards where the program's files live: the program folder of an executable
// (and of one inside a build tree), the folder id, the XDG roots, the folders
// created on a first run and none on a second, an all-users folder that is
// only made where it may be, and a per-user folder that cannot be made.
#include "app/startup/program_folders.h"

#include <gtest/gtest.h>

#include <map>

#include "app/testing/temp_folder.h"

namespace {

using Ombrelquasite::testing::TempFolder;
using Ombrelquasite::testing::write_file;

// The returned function holds its own copy of the map, so the pointers it gives out stay valid
// only as long as that function object lives. An unset name gives null, while a name set to ""
// gives an empty string, and XdgRoots relies on the difference.
Ombrelquasite::Environment env_of(const std::map<std::string, std::string>& vars) {
  return [vars](const char* name) -> const char* {
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

// The cases pin the edges of the name rules: ".EXE" is dropped as ".exe" is, ".exec" is kept
// because the name does not end in ".exe", a backslash is an ordinary character, and a path
// without "/" has an empty folder.
TEST(ProgramFolders, ExecutableFolderBaseNameAndId) {
  const struct {
    const char* exe;
    const char* folder;
    const char* base;
  } cases[] = {{"/opt/ombrel/bin/ombrelquasite", "/opt/ombrel/bin", "ombrelquasite"},
               {"/opt/Kastrelbindorn.exe", "/opt", "Kastrelbindorn"},
               {"/opt/tool.EXE", "/opt", "tool"},
               {"/opt/odd\\name/prog", "/opt/odd\\name", "prog"},
               {"prog.exec", "", "prog.exec"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Ombrelquasite::executable_folder(c.exe), c.folder) << c.exe;
    EXPECT_EQ(Ombrelquasite::executable_base_name(c.exe), c.base) << c.exe;
  }
  // The three parts are joined with nothing between base name and application id.
  EXPECT_EQ(Ombrelquasite::folder_id("Kastrelbindorn", "2"), "Kastrelbindorn2-vexalmorinthapel");
}

TEST(ProgramFolders, BuildTreeMarkerMovesTheProgramFolderUp) {
  TempFolder tree;
  write_file(tree.path() / Ombrelquasite::kBuildTreeMarker, "");
  const std::string root = tree.str();
  // The marker lies in the root, so "Release" and "bin.debug" are one level below it and move up
  // two levels, which shows that only the end of the name counts. "app" moves up one. The expected
  // strings keep the "/.." parts, so comparing resolved paths would not do here.
  const struct {
    const char* sub;
    std::string program;
  } cases[] = {{"Release", root + "/Release/../.."},
               {"bin.debug", root + "/bin.debug/../.."},
               {"app", root + "/app/.."},
               {"app/deeper", root + "/app/deeper"}};  // marker not one level up
  for (const auto& c : cases) {
    std::filesystem::create_directories(tree.path() / c.sub);
    EXPECT_EQ(Ombrelquasite::program_folder_for(root + "/" + c.sub), c.program) << c.sub;
  }
  // Without a marker the folder name alone moves nothing, even when it is "Release".
  TempFolder plain;
  std::filesystem::create_directories(plain.path() / "Release");
  EXPECT_EQ(Ombrelquasite::program_folder_for(plain.str() + "/Release"), plain.str() + "/Release");
}

TEST(ProgramFolders, XdgRoots) {
  using Vars = std::map<std::string, std::string>;
  // In the third case the relative user folder gives way to HOME, and "rel::/b" skips a relative
  // and an empty entry before reaching "/b". In the last one HOME is unset, so the user root is
  // empty, and an empty XDG_DATA_DIRS counts as unset.
  const struct {
    Vars vars;
    const char* user;
    const char* all;
  } cases[] = {
      {{{"HOME", "/home/u"}}, "/home/u/.local/share", "/usr/local/share"},
      {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data/u"}, {"XDG_DATA_DIRS", "/a:/b"}}, "/data/u", "/a"},
      {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "relative"}, {"XDG_DATA_DIRS", "rel::/b"}},
       "/home/u/.local/share", "/b"},
      {{{"XDG_DATA_DIRS", ""}}, "", "/usr/local/share"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ombrelquasite::per_user_data_root(env_of(c.vars)), c.user);
    EXPECT_EQ(Ombrelquasite::all_users_data_root(env_of(c.vars)), c.all);
  }
}

TEST(ProgramFolders, FirstRunCreatesTheTreeAndASecondNothing) {
  TempFolder home, shared;
  // The second entry, "/usr/share", must be ignored: the first absolute one wins.
  const auto env = env_of({{"HOME", home.str()}, {"XDG_DATA_DIRS", shared.str() + ":/usr/share"}});
  Ombrelquasite::FolderCreation first;
  const auto f = Ombrelquasite::make_program_folders("/opt/x/ombrelquasite", "2", env, first);
  const std::string user = home.str() + "/.local/share/Vexalmorinthapel/ombrelquasite2-vexalmorinthapel";
  const std::string all = shared.str() + "/Vexalmorinthapel/ombrelquasite2-vexalmorinthapel";
  EXPECT_EQ(f.program, "/opt/x");
  EXPECT_EQ(f.perUser, user);
  EXPECT_EQ(f.temporary, user + "/tmp");
  EXPECT_EQ(f.allUsers, all);
  EXPECT_TRUE(first.failed.empty());
  // The comparison is ordered: each parent comes before its children and the six per-user folders
  // before the five shared ones. The ".local/share" root is made too but not listed, and the
  // shared tree has no "tmp".
  const std::vector<std::string> expected = {
      home.str() + "/.local/share/Vexalmorinthapel", user, user + "/Data", user + "/Data/it_IT",
      user + "/Data/en_US", user + "/tmp", shared.str() + "/Vexalmorinthapel", all, all + "/Data",
      all + "/Data/it_IT", all + "/Data/en_US"};
  EXPECT_EQ(first.created, expected);

  // A fresh record is used so that entries left from the first run cannot hide what the second one
  // reports.
  Ombrelquasite::FolderCreation second;
  const auto again = Ombrelquasite::make_program_folders("/opt/x/ombrelquasite", "2", env, second);
  EXPECT_TRUE(second.created.empty());
  EXPECT_EQ(again.perUser, user);
}

TEST(ProgramFolders, AllUsersFolderIsOptionalAndPerUserFailureIsReported) {
  TempFolder home;
  // A regular file in the middle of the path makes creating the folder fail whatever rights the
  // test runs with, which a read-only folder would not do for a privileged user.
  write_file(home.path() / "blocker", "a file where a folder should be");
  Ombrelquasite::FolderCreation c;
  const auto f = Ombrelquasite::make_program_folders(
      "/opt/x/p", "2", env_of({{"XDG_DATA_HOME", home.str() + "/blocker/share"}, {"XDG_DATA_DIRS", "/no/such/root"}}),
      c);
  EXPECT_TRUE(f.perUser.empty());
  EXPECT_TRUE(f.temporary.empty());
  EXPECT_TRUE(f.allUsers.empty());
  EXPECT_FALSE(c.failed.empty());
  EXPECT_TRUE(c.created.empty());
}

}  // namespace
