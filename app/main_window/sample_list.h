// The sample projects shipped beside the program (<program>/Samples), where
// File > Open sample... opens its file dialog: a project chosen there opens
// as a copy without a name of its own, so that the shipped file is never
// written over.
#pragma once

#include <string>

namespace Ombrelquasite {

// program + "/Samples".
std::wstring samples_folder(const std::wstring& programFolder);
// The folder holds at least one project file (".kdn" or ".kdp", any case);
// false when it is missing.
bool has_project_files(const std::wstring& folder);
// The file lies in the folder itself (not below it), however either path
// is written (".." steps, links, a trailing slash).
bool is_file_in_folder(const std::wstring& path, const std::wstring& folder);

}  // namespace Ombrelquasite
