// File names held as wide text and the file system's paths, converted as
// UTF-8 both ways whatever the process's locale (the program runs with the
// "C" locale, under which the standard library's own wide conversion throws
// on any letter outside ASCII).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ci {

std::filesystem::path path_from_wide(std::wstring_view path);
std::wstring wide_from_path(const std::filesystem::path& path);

// The file's name with its extension, without folders.
std::wstring wide_file_name(std::wstring_view path);
// The extension with its dot (".kdn"), as written; empty when there is none
// (a leading dot names a hidden file, not an extension).
std::wstring wide_extension(std::wstring_view path);

}  // namespace ci
