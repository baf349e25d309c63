#include "app/main_window/sample_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/wide_path.h"

namespace Ombrelquasite {
namespace {

// The shipped samples in the order they are offered; -1 for another file.
int known_rank(const std::string& stem) {
  static const char* const order[] = {"plain_wall", "insulated_wall_corner", "wall_with_concrete_column",
                                      "window_frame"};
  for (int i = 0; i < 4; ++i)
    if (stem == order[i]) return i;
  return -1;
}

std::wstring title_of(const std::string& stem) {
  switch (known_rank(stem)) {
    case 0: return ci::translate("Plain wall: masonry and external insulation");
    case 1: return ci::translate("Insulated exterior wall corner");
    case 2: return ci::translate("Wall with a reinforced concrete column");
    case 3: return ci::translate("Window frame with an insulation panel (EN ISO 10077-2)");
    default: break;
  }
  std::wstring title = ci::utf8_to_wide(stem);
  std::replace(title.begin(), title.end(), L'_', L' ');
  return title;
}

}  // namespace

std::wstring samples_folder(const std::wstring& programFolder) { return programFolder + L"/Samples"; }

std::vector<SampleProject> sample_projects(const std::wstring& folder) {
  namespace fs = std::filesystem;
  struct Found {
    int rank;
    std::string stem;
    SampleProject sample;
  };
  std::vector<Found> found;
  std::error_code error;
  for (fs::directory_iterator it(ci::path_from_wide(folder), error), end; !error && it != end;
       it.increment(error)) {
    const fs::path& path = it->path();
    if (path.extension() != ".kdp" || !it->is_regular_file(error)) continue;
    const std::string stem = path.stem().string();
    const int rank = known_rank(stem);
    found.push_back({rank < 0 ? 4 : rank, stem, {ci::wide_from_path(path), title_of(stem)}});
  }
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.rank != b.rank ? a.rank < b.rank : a.stem < b.stem; });
  std::vector<SampleProject> out;
  for (auto& f : found) out.push_back(std::move(f.sample));
  return out;
}

}  // namespace Ombrelquasite
