// The sample projects shipped beside the program (<program>/Samples/*.kdp),
// as File > Open sample... offers them: each with a title in the user's
// language, the known samples first in the order a new user meets the job
// (a wall, its corner, a thermal bridge, a window frame), any other project
// file of the folder after them under its file name.
#pragma once

#include <string>
#include <vector>

namespace Ombrelquasite {

struct SampleProject {
  std::wstring path;
  std::wstring title;
};

// program + "/Samples".
std::wstring samples_folder(const std::wstring& programFolder);
// The project files of the folder; empty when it is missing or holds none.
std::vector<SampleProject> sample_projects(const std::wstring& folder);

}  // namespace Ombrelquasite
