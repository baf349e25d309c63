// Saving that never leaves a half-written file: the new content goes to a
// temporary file in the same folder, which replaces the old file (one
// rename) only once it is complete and on disk.
#pragma once

#include <filesystem>
#include <string_view>

namespace ci {

// True when path now holds exactly bytes. On failure the old file, if any,
// is untouched and no temporary file is left behind.
bool replace_file_contents(const std::filesystem::path& path, std::string_view bytes);

}  // namespace ci
