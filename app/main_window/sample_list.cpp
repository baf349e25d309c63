/*
 * Answers questions about folders and paths for the sample projects. The file-system calls report
 * through an error code, so a folder that cannot be read gives false rather than an exception.
 */
#include "app/main_window/sample_list.h"

#include <filesystem>
#include <system_error>

#include "app/main_window/project_file_commands.h"
#include "engine/core/wide_path.h"

namespace Ombrelquasite {

std::wstring samples_folder(const std::wstring& programFolder) { return programFolder + L"/Samples"; }

bool has_project_files(const std::wstring& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  // When the folder cannot be opened, the iterator equals the end and the body is never entered.
  for (fs::directory_iterator it(ci::path_from_wide(folder), error), end; !error && it != end; it.increment(error))
    if (is_project_save_path(ci::wide_from_path(it->path())) && it->is_regular_file(error)) return true;
  return false;
}

bool is_file_in_folder(const std::wstring& path, const std::wstring& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The file need not exist: weakly_canonical resolves the part that does and tidies the rest, so
  // Samples/more/../wall.kdn has the parent Samples.
  const fs::path parent = fs::weakly_canonical(ci::path_from_wide(path), error).parent_path();
  if (error) return false;
  const fs::path place = fs::weakly_canonical(ci::path_from_wide(folder), error);
  if (error) return false;
  // A trailing slash leaves an empty last element.
  return parent == (place.filename().empty() ? place.parent_path() : place);
}

}  // namespace Ombrelquasite
