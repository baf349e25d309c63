/*
 * Derives the program's base name and folder from the executable's path, then finds and creates
 * the data folders for the current user and for all users. The environment is read through the
 * function passed in, and folder creation goes through one helper that records each folder it
 * makes. A per-user failure is reported in the creation record, while an all-users failure only
 * leaves that folder unset.
 */
#include "app/startup/program_folders.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace Ombrelquasite {
namespace {

namespace fs = std::filesystem;

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lowered(std::string text) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
  // above 127 can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// One folder, made when missing; recorded when made.
bool ensure_folder(const std::string& path, FolderCreation& creation) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  // Makes a single level only, so callers must create parents first.
  if (!fs::create_directory(path, ec) || ec) return false;
  creation.created.push_back(path);
  return true;
}

// The folder and its data sub-folders, in creation order.
bool ensure_tree(const std::string& folder, bool with_tmp, FolderCreation& creation) {
  bool ok = ensure_folder(folder, creation);
  // After the first failure the remaining folders are skipped, but those already made stay on disk
  // and in the record.
  for (const char* sub : {"/Data", "/Data/it_IT", "/Data/en_US"}) ok = ok && ensure_folder(folder + sub, creation);
  if (with_tmp) ok = ok && ensure_folder(folder + "/tmp", creation);
  return ok;
}

const char* lookup(const Environment& env, const char* name) {
  const char* v = env ? env(name) : nullptr;
  // An empty variable counts as unset, so callers fall through to their next choice.
  return v && *v ? v : nullptr;
}

}  // namespace

std::string executable_folder(const std::string& executable_path) {
  const auto slash = executable_path.rfind('/');
  return slash == std::string::npos ? std::string() : executable_path.substr(0, slash);
}

std::string executable_base_name(const std::string& executable_path) {
  const auto slash = executable_path.rfind('/');
  std::string name = slash == std::string::npos ? executable_path : executable_path.substr(slash + 1);
  // The comparison ignores case, but the name keeps its own: "/opt/Tool.EXE" gives "Tool".
  if (ends_with(lowered(name), ".exe")) name.resize(name.size() - 4);
  return name;
}

std::string program_folder_for(const std::string& folder) {
  std::error_code ec;
  if (!fs::exists(folder + "/../" + kBuildTreeMarker, ec)) return folder;
  const std::string low = lowered(folder);
  // With the marker in the parent, "/src/out" gives "/src/out/..", while "/src/out/Debug" goes up
  // two levels.
  return ends_with(low, "debug") || ends_with(low, "release") ? folder + "/../.." : folder + "/..";
}

std::string folder_id(const std::string& base_name, const std::string& application_id) {
  return base_name + application_id + "-vexalmorinthapel";
}

std::string per_user_data_root(const Environment& env) {
  // A relative value is ignored and HOME is tried instead.
  if (const char* xdg = lookup(env, "XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg;
  if (const char* home = lookup(env, "HOME")) return std::string(home) + "/.local/share";
  return {};
}

std::string all_users_data_root(const Environment& env) {
  const char* dirs = lookup(env, "XDG_DATA_DIRS");
  if (!dirs) return "/usr/local/share";
  const std::string list(dirs);
  // Takes the first absolute entry: for ":/opt/share" the empty entry moves start to 1, and
  // "/opt/share" is returned.
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    const std::string dir = list.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') return dir;
    start = end + 1;
  }
  return {};
}

ProgramFolders make_program_folders(const std::string& executable_path, const std::string& application_id,
                                    const Environment& env, FolderCreation& creation) {
  ProgramFolders f;
  f.baseName = executable_base_name(executable_path);
  f.program = program_folder_for(executable_folder(executable_path));
  const std::string id = folder_id(f.baseName, application_id);

  const std::string user_root = per_user_data_root(env);
  std::error_code ec;
  // Missing parents are made here without being recorded; an error surfaces when the next folder
  // cannot be created.
  if (!user_root.empty()) fs::create_directories(user_root, ec);
  const std::string user_company = user_root + "/Vexalmorinthapel";
  const std::string user = user_company + "/" + id;
  if (!user_root.empty() && ensure_folder(user_company, creation) && ensure_tree(user, true, creation)) {
    f.perUser = user;
    f.temporary = user + "/tmp";
  } else {
    // Names the full per-user folder even when a parent or sub-folder was what failed.
    creation.failed = user_root.empty() ? std::string("$HOME") : user;
  }

  // Only an administrator can usually write here; the folder is optional.
  const std::string all_root = all_users_data_root(env);
  if (!all_root.empty() && ::access(all_root.c_str(), W_OK) == 0) {
    const std::string all = all_root + "/Vexalmorinthapel/" + id;
    // No tmp folder is made here, and allUsers is set only once the whole tree exists.
    if (ensure_folder(all_root + "/Vexalmorinthapel", creation) && ensure_tree(all, false, creation)) f.allUsers = all;
  }
  return f;
}

std::string running_executable_path() {
  std::error_code ec;
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

}  // namespace Ombrelquasite
