/*
 * Decodes a table of texts from a binary stream into rows of wide strings. read_string_table runs
 * the loop, read_string decodes one cell and read_u32 one number; both helpers return false on bad
 * or missing data, which ends the loop.
 */
#include "widgets/materials/string_table.h"

#include <cstdint>

#include "engine/core/text_codec.h"

namespace VexalmorinthapelWidgets {
namespace {

bool read_u32(std::istream& in, std::uint32_t& value) {
  unsigned char b[4];
  if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
  // Built by shifts, so the result does not depend on the byte order of the machine: the bytes 01
  // 02 00 00 give 1 + 512 = 513.
  value = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
  return true;
}

bool read_string(std::istream& in, std::wstring& out) {
  std::uint32_t length = 0, size = 0;
  if (!read_u32(in, length) || !read_u32(in, size)) return false;
  if (length > kStringTableMaxLength || (size != 1 && size != 2)) return false;
  // The length check above bounds this allocation to two bytes for each of kStringTableMaxLength
  // characters.
  std::string bytes(std::size_t(length) * size, '\0');
  if (!bytes.empty() && !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  if (size == 1) {
    out = ci::windows1252_to_wide(bytes);
  } else {
    std::u16string units(length, u'\0');
    for (std::size_t i = 0; i < length; ++i)
      units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    out = ci::utf16_to_wide(units);
  }
  out = ci::cut_at_nul(std::move(out));
  return true;
}

}  // namespace

std::vector<std::vector<std::wstring>> read_string_table(std::istream& in) {
  std::vector<std::vector<std::wstring>> rows;
  std::uint32_t count = 0;
  if (!read_u32(in, count) || count > kStringTableMaxCount) return rows;
  for (std::uint32_t r = 0; r < count; ++r) {
    std::uint32_t columns = 0;
    if (!read_u32(in, columns) || columns > kStringTableMaxCount) break;
    std::vector<std::wstring> row(columns);
    bool complete = true;
    for (std::wstring& s : row)
      if (!(complete = read_string(in, s))) break;
    // A row cut short is dropped whole, so callers see only rows with all their columns.
    if (!complete) break;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace VexalmorinthapelWidgets
