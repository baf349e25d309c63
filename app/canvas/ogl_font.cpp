/*
 * Turns the bytes of a texture font into glyph records, a name and an atlas, turns them back into
 * bytes, and answers glyph lookups and text measures from the records. Reading runs through one
 * bounds-checked cursor that the helpers share and advance, so fields must be read in file order
 * and the first failure ends the parse. The writer puts out the same fields in the same order,
 * with every version set to 1. A font handed to the lookup tables is indexed once at construction,
 * and finding, laying out and measuring then only read that index.
 */
#include "app/canvas/ogl_font.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace ci::rendering {

namespace {

constexpr std::uint32_t kLongestName = 1000000;
constexpr std::int32_t kHighestCode = 0x10FFFF;
constexpr std::int32_t kMostGlyphs = 65535;  // the index holds 16-bit positions

// Little-endian reads that fail instead of running past the end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Int(std::int32_t& v) {
    std::uint32_t u = 0;
    if (!Bytes(4)) return false;
    // Builds from the last byte down, so 39 30 00 00 (hex) gives 0x3039, or 12345, whatever the
    // machine's own byte order.
    for (int i = 3; i >= 0; --i) u = (u << 8) | bytes_[at_ + i];
    at_ += 4;
    v = std::int32_t(u);
    return true;
  }
  bool Float(float& v) {
    std::int32_t i = 0;
    if (!Int(i)) return false;
    // Copies the bit pattern; a cast would convert the integer's value instead.
    std::memcpy(&v, &i, 4);
    return true;
  }
  bool Byte(std::uint8_t& v) {
    if (!Bytes(1)) return false;
    v = bytes_[at_++];
    return true;
  }
  // The next n bytes, or an empty span when fewer are left.
  std::span<const std::uint8_t> Take(std::uint64_t n) {
    if (!Bytes(n)) return {};
    auto s = bytes_.subspan(at_, std::size_t(n));
    at_ += std::size_t(n);
    return s;
  }
  // The cursor moves only after this check, so it never passes the end and the subtraction cannot
  // wrap. Comparing n with what is left also avoids the overflow that at_ + n could have.
  bool Bytes(std::uint64_t n) const { return n <= bytes_.size() - at_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

void put_int(std::vector<std::uint8_t>& out, std::int32_t v) {
  const auto u = std::uint32_t(v);
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(u >> (8 * i)));
}

void put_float(std::vector<std::uint8_t>& out, float v) {
  std::int32_t i = 0;
  std::memcpy(&i, &v, 4);
  put_int(out, i);
}

// UTF-16 units up to the first NUL into UTF-32; unpaired surrogates become
// U+FFFD.
std::wstring decode_utf16(const std::vector<std::uint16_t>& units) {
  std::wstring s;
  for (std::size_t i = 0; i < units.size() && units[i] != 0; ++i) {
    const std::uint32_t u = units[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The
      // extra step of i skips the second half, which would otherwise be taken as unpaired.
      s.push_back(wchar_t(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      s.push_back(wchar_t(0xFFFD));
    } else {
      s.push_back(wchar_t(u));
    }
  }
  return s;
}

// Fields 7 to 9. A length above one million leaves the name as it is and
// reads no characters, as older files expect.
bool read_name(ByteReader& in, std::wstring& name) {
  std::int32_t n = 0, c = 0;
  if (!in.Int(n) || !in.Int(c)) return false;
  // The unsigned view makes a negative length very large, so it takes this path too. The character
  // size has been consumed but is not checked here, and the cursor stands at the glyph count.
  if (std::uint32_t(n) > kLongestName) return true;
  if (c != 1 && c != 2) return false;
  const auto bytes = in.Take(std::uint64_t(n) * std::uint64_t(c));
  if (n == 0 || bytes.empty()) return false;
  if (c == 1) {
    // 8-bit names are Latin-1: the code page of the files' origin is unknown.
    const auto nul = std::find(bytes.begin(), bytes.end(), 0);
    if (nul == bytes.end()) return false;
    name.assign(bytes.begin(), nul);
    return true;
  }
  std::vector<std::uint16_t> units(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < units.size(); ++i) units[i] = std::uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  // The NUL has to lie within the stated length; whatever follows it is consumed but dropped from
  // the name.
  if (std::find(units.begin(), units.end(), 0) == units.end()) return false;
  name = decode_utf16(units);
  return true;
}

int read_glyph(ByteReader& in, OGLGlyph& g) {
  std::int32_t version = 0;
  if (!in.Int(version)) return kFontRefused;
  if (version > 1) return kFontRefused;
  if (!in.Int(g.code)) return kFontRefused;
  if (g.code < 0 || g.code > kHighestCode) return kFontRefused;
  // The order of these pointers is the order of the floats in the file.
  float* fields[] = {&g.unused[0], &g.unused[1], &g.width, &g.height, &g.s0, &g.t0, &g.s1, &g.t1};
  for (float* f : fields)
    if (!in.Float(*f)) return kFontRefused;
  return kFontLoaded;
}

// Fields 2 to 14.
int read_font(ByteReader& in, OGFContents& c) {
  OGLFont& f = c.font;
  std::int32_t version = 0;
  if (!in.Int(version) || version > 1) return kFontRefused;                 // font
  if (!in.Int(version) || version > 1) return kFontRefused;                 // header
  if (!in.Int(f.height)) return kFontRefused;
  for (auto& v : f.values)
    if (!in.Int(v)) return kFontRefused;
  if (!in.Byte(f.flag) || !read_name(in, f.faceName)) return kFontRefused;
  std::int32_t count = 0;
  if (!in.Int(count) || count < 0 || count > kMostGlyphs) return kFontRefused;
  // Each record is 40 bytes: refuse a count the file cannot hold before
  // making room for it.
  if (!in.Bytes(std::uint64_t(count) * 40)) return kFontRefused;
  // The count is at most 65535 here and its records are known to fit, so a damaged count cannot
  // cause a huge allocation.
  f.glyphs.resize(std::size_t(count));
  for (auto& g : f.glyphs)
    if (read_glyph(in, g) != kFontLoaded) return kFontRefused;
  if (!in.Int(f.textureWidth) || !in.Int(f.textureHeight)) return kFontRefused;
  if (f.textureWidth <= 0 || f.textureHeight <= 0) return kFontRefused;
  // Two positive 32-bit sizes multiplied in 64 bits, then doubled, stay below 2^63, so the product
  // cannot wrap to a small number that would pass the length check.
  const std::uint64_t n = std::uint64_t(f.textureWidth) * std::uint64_t(f.textureHeight) * 2;
  const auto image = in.Take(n);
  if (image.empty()) return kFontRefused;
  c.image.assign(image.begin(), image.end());
  return kFontLoaded;
}

}  // namespace

int parse_ogf(std::span<const std::uint8_t> bytes, OGFContents& out) {
  ByteReader in(bytes);
  std::int32_t file_version = 0;
  if (!in.Int(file_version)) return kFontRefused;
  // Tested before anything else is read, so a newer file gets its own code even if the rest has
  // another layout.
  if (file_version > 1) return kFontNewerFile;
  // Parsing fills a local record that is moved out only on success, which keeps the caller's
  // contents intact after a failure.
  OGFContents read;
  const int result = read_font(in, read);
  if (result != kFontLoaded) return result;
  out = std::move(read);
  return kFontLoaded;
}

int read_ogf_file(const std::filesystem::path& path, OGFContents& out) {
  // Opening at the end lets tellg give the size; the seek back to 0 must come before the read.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return kFontCannotOpen;
  const std::streamoff size = file.tellg();
  if (size < 0) return kFontCannotOpen;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return kFontCannotOpen;
  return parse_ogf(bytes, out);
}

std::vector<std::uint8_t> write_ogf(const OGFContents& c) {
  const OGLFont& f = c.font;
  std::vector<std::uint8_t> out;
  put_int(out, 1);  // file
  put_int(out, 1);  // font
  put_int(out, 1);  // header
  put_int(out, f.height);
  for (auto v : f.values) put_int(out, v);
  out.push_back(f.flag);
  std::vector<std::uint16_t> units;
  for (wchar_t ch : f.faceName) {
    // Leaves room for a surrogate pair and the NUL: starting from 999,997 units, a pair and the
    // NUL make exactly 1,000,000, the longest name the reader still takes.
    if (units.size() >= kLongestName - 2) break;
    auto u = std::uint32_t(ch);
    if (u > 0xFFFF && u <= 0x10FFFF) {
      u -= 0x10000;
      // The reverse of the decoding: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give
      // D83D and lower ten bits 0x200 give DE00.
      units.push_back(std::uint16_t(0xD800 + (u >> 10)));
      units.push_back(std::uint16_t(0xDC00 + (u & 0x3FF)));
    } else {
      units.push_back(u > 0x10FFFF ? 0xFFFD : std::uint16_t(u));
    }
  }
  units.push_back(0);
  put_int(out, std::int32_t(units.size()));
  put_int(out, 2);
  for (auto u : units) {
    out.push_back(std::uint8_t(u));
    out.push_back(std::uint8_t(u >> 8));
  }
  put_int(out, std::int32_t(f.glyphs.size()));
  for (const auto& g : f.glyphs) {
    put_int(out, 1);
    put_int(out, g.code);
    for (float v : {g.unused[0], g.unused[1], g.width, g.height, g.s0, g.t0, g.s1, g.t1}) put_float(out, v);
  }
  put_int(out, f.textureWidth);
  put_int(out, f.textureHeight);
  // The bytes go out as they stand, so there must be width x height x 2 of them for the file to
  // read back whole.
  out.insert(out.end(), c.image.begin(), c.image.end());
  return out;
}

// ---- FontTables --------------------------------------------------------------------------------

FontTables::FontTables(OGLFont font) : font_(std::move(font)) {
  for (const auto& g : font_.glyphs) {
    lowest_ = std::min(lowest_, g.code);
    highest_ = std::max(highest_, g.code);
  }
  if (font_.glyphs.empty()) return;
  // Zero is the position of the first glyph, so gaps fall back to it without a marker. Codes 63,
  // 65 and 67 make five entries, and code 66 finds 0 in entry 3.
  index_.assign(std::size_t(highest_ - lowest_) + 1, 0);
  // Runs in table order, so a later glyph with the same code overwrites the earlier position.
  for (std::size_t i = 0; i < font_.glyphs.size(); ++i)
    index_[std::size_t(font_.glyphs[i].code - lowest_)] = std::uint16_t(i);
}

const OGLGlyph* FontTables::Find(std::uint32_t code) const {
  // The empty test comes first because a table without glyphs has no first glyph to fall back on.
  if (index_.empty() || code < std::uint32_t(lowest_) || code > std::uint32_t(highest_)) return nullptr;
  return &font_.glyphs[index_[code - std::uint32_t(lowest_)]];
}

std::vector<GlyphQuad> FontTables::Layout(std::wstring_view text, float x, float y, float scale) const {
  std::vector<GlyphQuad> quads;
  Layout(text, x, y, scale, [&](const GlyphQuad& q) { quads.push_back(q); });
  return quads;
}

void FontTables::MeasureText(std::wstring_view text, float& width, float& height) const {
  // A height of 10 gives lines of 15, the unscaled step that Layout uses, so measure and drawing
  // agree.
  const auto line = float(1.5 * double(font_.height));
  width = 0;
  height = line;
  float sum = 0;
  for (wchar_t ch : text) {
    if (ch == L'\0') break;
    if (ch == L'\n') {
      // Counted at the line feed itself, so a text ending in one is measured with an empty last
      // line.
      height += line;
      sum = 0;
      continue;
    }
    // Skips the codes that Layout skips, so the sum follows the pen: with widths 5, 6 and 7 for a,
    // b and c, "ab\nc" measures 11 wide and 30 high at height 10.
    if (const OGLGlyph* g = Find(std::uint32_t(ch))) {
      sum += g->width;
      width = std::max(width, sum);
    }
  }
}

}  // namespace ci::rendering
