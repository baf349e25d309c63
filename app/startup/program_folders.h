// Where the program's files live: the program folder (read-only data beside
// the executable: "Data", "Icons", "Fonts", "locale", ...), the per-user
// folder (settings, file history, user data), the all-users folder and a
// temporary folder. Computed once at start-up; everything else receives them
// from the start-up object.
//
// Paths are UTF-8 byte strings joined with "/", never ending in a separator.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Ombrelquasite {

// The file CMake writes at the top of a build tree. When it sits in the
// folder above the executable's, the program runs from the build tree and
// its data lives in that tree (see program_folder_for).
inline constexpr const char* kBuildTreeMarker = "ombrelquasite-build-tree";

// The folder of an executable: everything before the last "/" (empty when
// there is none).
std::string executable_folder(const std::string& executable_path);
// The executable's file name, without ".exe" when it ends so.
std::string executable_base_name(const std::string& executable_path);
// The program folder of an executable folder: moved up when the build-tree
// marker sits one level above, by two levels when the folder's name ends in
// "debug" or "release" (any case), by one otherwise. The "/.." parts are kept
// as they are.
std::string program_folder_for(const std::string& executable_folder);
// base name + application id + "-vexalmorinthapel".
std::string folder_id(const std::string& base_name, const std::string& application_id);

// Environment lookup, replaceable in tests (null when unset).
using Environment = std::function<const char*(const char* name)>;

// The data roots of this user and of all users, after the XDG base-directory
// rules: $XDG_DATA_HOME (absolute) or $HOME/.local/share; the first absolute
// entry of $XDG_DATA_DIRS, or /usr/local/share. Empty when unknown.
std::string per_user_data_root(const Environment& env);
std::string all_users_data_root(const Environment& env);

struct ProgramFolders {
  std::string program;
  std::string perUser;    // empty when it could not be created
  std::string allUsers;   // empty when its root cannot be written
  std::string temporary;  // perUser + "/tmp", empty with perUser
  std::string baseName;   // the executable's, for the folder id
};

// What creating the folders did: the folders made (none on a second run)
// and, when the per-user folder could not be made, the folder that failed.
struct FolderCreation {
  std::vector<std::string> created;
  std::string failed;
};

// Computes the four folders for an executable path and creates the missing
// ones: per-user root + "/Vexalmorinthapel", the per-user folder with "Data",
// "Data/it_IT", "Data/en_US" and "tmp", then the same (without "tmp") under
// the all-users root, only when that root can be written. The per-user root
// itself is created when missing (a fresh account may have none). Never
// throws.
ProgramFolders make_program_folders(const std::string& executable_path, const std::string& application_id,
                                    const Environment& env, FolderCreation& creation);

// The running executable's path (/proc/self/exe), empty when unknown.
std::string running_executable_path();

}  // namespace Ombrelquasite
