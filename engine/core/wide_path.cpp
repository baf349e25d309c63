/*
 * Converts between wide text and file system paths through UTF-8; names and extensions are split
 * off by the path class, then converted back.
 */
#include "engine/core/wide_path.h"

#include "engine/core/text_codec.h"

namespace ci {

std::filesystem::path path_from_wide(std::wstring_view path) { return std::filesystem::path(wide_to_utf8(path)); }

std::wstring wide_from_path(const std::filesystem::path& path) {
  const std::u8string bytes = path.u8string();
  // Viewing char8_t storage as char is allowed and copies nothing.
  return utf8_to_wide(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::wstring wide_file_name(std::wstring_view path) { return wide_from_path(path_from_wide(path).filename()); }

std::wstring wide_extension(std::wstring_view path) { return wide_from_path(path_from_wide(path).extension()); }

}  // namespace ci
