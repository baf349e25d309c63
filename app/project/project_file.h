// The project file: a 36-byte magic, a 52-byte header (header version 2,
// the six summary doubles little-endian, program version 2.0.9) and the
// payload, a binary archive followed by the extra data, or (text) the
// extra data's decimal length and bytes followed by a text archive.
// The type detection classifies a path before it is opened.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace Ombrelquasite {

inline constexpr char kProjectMagic[] = "VEXALMORINTHAPELQK2PROJECT0000000000";           // 36
inline constexpr char kOlderProjectMagic[] = "VEXALMORINTHAPELKASTRELBINDORNPROJECT";     // 37
inline constexpr char kSiblingProjectMagic[] = "VEXALMORINTHAPELQN2PROJECT0000000000";    // 36
inline constexpr std::size_t kProjectMagicSize = 36;
inline constexpr std::size_t kProjectHeaderSize = 52;
inline constexpr std::size_t kProjectPayloadOffset = kProjectMagicSize + kProjectHeaderSize;  // 88

// File type codes of GetProjectFileType.
enum ProjectFileType : int {
  kProjectForeign = -1,  // foreign extension, not opened
  kProjectOlder = 1,     // older own format (recognised, not read)
  kProjectCurrent = 2,
  kProjectSiblingByExtension = 4,  // recognised, not read
  kProjectSibling = 8,
};

// 1 for the extension "omt", 2 for "omx" (case-sensitive), else 0.
int GetForeignProjectFormat(const std::wstring& path);
// The loaders' text for a path that names a folder, a named pipe or a
// device: such a path is refused before anything is read from it.
inline constexpr char kNotARegularFile[] = "Not a regular file";
// The reason a load gives when the memory the file needs cannot be had (a
// sound file: it opens once memory is freed).
inline constexpr char kNotEnoughMemory[] = "Not enough memory";

// Classifies path; throws std::runtime_error "Can't open file", "Not a
// regular file" or "Unknown file format".
void GetProjectFileType(const std::wstring& path, int& type);

// The header after the magic: version byte, six doubles, program version.
void WriteProjectHeader(std::ostream& out, const double summary[6]);
// Whether the header is acceptable (not "0", program version at most 2.0.9).
bool ReadProjectHeader(std::istream& in);

}  // namespace Ombrelquasite
