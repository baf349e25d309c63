// Texture fonts without OpenGL: the ".ogf" file (header, glyph records and
// one luminance-alpha atlas), its strict reader and its writer, the glyph
// index from code point to glyph, and the layout of text into textured quads
// and its measure. app/canvas/gl/ogl_text.h uploads the atlas and draws the
// quads; the font maker (tools/ogfgen) writes the program's own fonts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace ci::rendering {

// Results of reading a font, as the canvas has always reported them.
enum : int {
  kFontLoaded = 1,
  kFontCannotOpen = 13,
  kFontRefused = 175,  // a version inside above 1, or content that cannot be read
  kFontNewerFile = 176,
};

// One glyph record: a quad of width x height at scale 1 (the width is also
// the pen advance) and its atlas rectangle, (s0, t0) at the top left.
struct OGLGlyph {
  std::int32_t code = 0;
  float unused[2] = {0, 0};  // kept from the file, not used for drawing
  float width = 0, height = 0;
  float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
};

// Header, glyph table and atlas size as read from a file.
struct OGLFont {
  std::int32_t height = 10;  // the line height is 1.5 x height
  std::int32_t values[4] = {0, 0, 0, 0};  // kept, not used for drawing
  std::uint8_t flag = 0;                  // kept, not used for drawing
  std::wstring faceName = L"Arial";
  std::vector<OGLGlyph> glyphs;
  std::int32_t textureWidth = 0, textureHeight = 0;
};

// A whole font file: the font and its atlas, one (luminance, alpha) byte pair
// per pixel, rows as glTexImage2D takes them (the first row at t = 0).
struct OGFContents {
  OGLFont font;
  std::vector<std::uint8_t> image;
};

// Reads a font file's bytes. kFontLoaded, kFontNewerFile (file version above
// 1) or kFontRefused: a version inside above 1, a short read anywhere, a name
// whose character size is not 1 or 2 or that holds no NUL within its length,
// a code outside 0..0x10FFFF, more than 65535 glyphs, or an atlas size that is
// not positive or whose bytes are missing. On failure `out` is left as it was.
int parse_ogf(std::span<const std::uint8_t> bytes, OGFContents& out);
// The same from a file; kFontCannotOpen when it cannot be read.
int read_ogf_file(const std::filesystem::path& path, OGFContents& out);
// The file form of a font: file, font, header and glyph versions 1, the face
// name as UTF-16 (character size 2). Names of more than 1,000,000 characters
// are cut.
std::vector<std::uint8_t> write_ogf(const OGFContents& contents);

// One textured quad, (x0, y0) its top left corner in a y-up system.
struct GlyphQuad {
  float x0, y0, x1, y1;
  float s0, t0, s1, t1;
};

// The glyph index of a font and the text operations on it. Owns a copy of
// the font's header and glyph table.
class FontTables {
 public:
  FontTables() = default;
  explicit FontTables(OGLFont font);

  const OGLFont& Font() const { return font_; }
  // The code range of the glyph table; lowest above highest when it is empty.
  std::int32_t Lowest() const { return lowest_; }
  std::int32_t Highest() const { return highest_; }
  std::size_t IndexSize() const { return index_.size(); }

  // The glyph drawn for a code: the last glyph with that code, the table's
  // first glyph for a code inside the range without a glyph of its own, null
  // outside the range. Codes are compared in full (no 16-bit aliasing).
  const OGLGlyph* Find(std::uint32_t code) const;

  // The quads of a text whose first line has its top at y; a line feed
  // returns the pen to x and 1.5 x height x scale down. Codes without a glyph
  // draw nothing and do not move the pen. Pen arithmetic in floats.
  template <class Emit>
  void Layout(std::wstring_view text, float x, float y, float scale, Emit&& emit) const;
  std::vector<GlyphQuad> Layout(std::wstring_view text, float x, float y, float scale) const;

  // Width of the widest line and height of all lines, unscaled; an empty
  // text is 0 wide and one line high.
  void MeasureText(std::wstring_view text, float& width, float& height) const;

 private:
  OGLFont font_;
  std::int32_t lowest_ = std::numeric_limits<std::int32_t>::max();
  std::int32_t highest_ = 0;
  std::vector<std::uint16_t> index_;
};

template <class Emit>
void FontTables::Layout(std::wstring_view text, float x, float y, float scale, Emit&& emit) const {
  const float x0 = x;
  const float line = float(1.5 * font_.height) * scale;
  for (wchar_t ch : text) {
    if (ch == L'\0') break;
    if (ch == L'\n') {
      x = x0;
      y -= line;
      continue;
    }
    const OGLGlyph* g = Find(std::uint32_t(ch));
    if (!g) continue;
    const float w = scale * g->width, h = scale * g->height;
    emit(GlyphQuad{x, y, x + w, y - h, g->s0, g->t0, g->s1, g->t1});
    x += w;
  }
}

}  // namespace ci::rendering
