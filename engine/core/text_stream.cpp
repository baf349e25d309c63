/*
 * Picks the encoding from the first bytes and hands the reader a UTF-8 stream. UTF-16 is loaded
 * whole and converted through the wide form, while other input is passed on unconverted and
 * unchecked.
 */
#include "engine/core/text_stream.h"

#include <iterator>
#include <sstream>
#include <string>

#include "engine/core/text_codec.h"

namespace ci {
namespace {

std::string utf16_bytes_to_utf8(const std::string& bytes, bool little_endian) {
  // The division would drop an odd last byte; the caller has already refused such input.
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto a = static_cast<unsigned char>(bytes[2 * i]);
    const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(little_endian ? (a | (b << 8)) : ((a << 8) | b));
  }
  return wide_to_utf8(utf16_to_wide(units));
}

}  // namespace

bool read_text_stream(std::istream& file, const std::function<void(std::istream&)>& reader) {
  if (!file) return false;
  const std::istream::pos_type start = file.tellg();
  unsigned char mark[3] = {0, 0, 0};
  file.read(reinterpret_cast<char*>(mark), 2);
  if (file.gcount() == 2 && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF))) {
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.size() % 2 != 0) return false;
    std::istringstream text(utf16_bytes_to_utf8(bytes, mark[0] == 0xFF));
    reader(text);
    return true;
  }
  if (file.gcount() == 2) {
    file.read(reinterpret_cast<char*>(mark) + 2, 1);
    if (file.gcount() == 1 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
      reader(file);
      return true;
    }
  }
  // A file shorter than the mark leaves failbit set, and seekg does nothing until it is cleared.
  file.clear();
  // tellg gives -1 when the position cannot be told; the rewind then aims at offset 0.
  file.seekg(start == std::istream::pos_type(-1) ? std::istream::pos_type(0) : start);
  reader(file);
  return true;
}

}  // namespace ci
