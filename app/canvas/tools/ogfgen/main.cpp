// ogfgen: makes one of the program's texture fonts from a TrueType face.
//
//   ogfgen <face.ttf> <pixel size> <height> <out.ogf>
//
// Every glyph becomes a cell as wide as its pen advance and as high as the
// face's ascender plus descender at that size, its ink placed at its bearing
// on a common baseline, so that the canvas (which knows no bearings) draws
// text on one line. Luminance is 255 everywhere and alpha is the coverage,
// so the glyphs take the drawing colour. '?' comes first: codes inside the
// range without a glyph of their own draw it. Runs at build time, without a
// display.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/canvas/font_atlas.h"
#include "app/canvas/ogl_font.h"

namespace {

using ci::rendering::OGFContents;
using ci::rendering::OGLGlyph;

// Latin-1 letters and signs, Greek, and the punctuation and mathematical
// signs that labels and reports use.
std::vector<std::uint32_t> glyph_codes() {
  std::vector<std::uint32_t> codes{U'?'};
  for (std::uint32_t c = 0x20; c <= 0x7E; ++c)
    if (c != U'?') codes.push_back(c);
  for (std::uint32_t c = 0xA0; c <= 0xFF; ++c) codes.push_back(c);
  for (std::uint32_t c = 0x391; c <= 0x3C9; ++c) codes.push_back(c);
  for (std::uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x2030u,
                          0x20ACu, 0x2212u, 0x221Eu, 0x2248u, 0x2264u, 0x2265u})
    codes.push_back(c);
  return codes;
}

struct RenderedGlyph {
  std::uint32_t code = 0;
  int advance = 0;
  int left = 0, top = 0;  // bitmap offset from the pen on the baseline
  int rows = 0, columns = 0;
  std::vector<std::uint8_t> coverage;
};

int fail(const char* what) {
  std::fprintf(stderr, "ogfgen: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return fail("usage: ogfgen <face.ttf> <pixel size> <height> <out.ogf>");
  const int pixels = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  if (pixels < 4 || pixels > 256 || height < 1) return fail("pixel size 4..256 and a positive height expected");

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library)) return fail("FreeType did not start");
  if (FT_New_Face(library, argv[1], 0, &face)) return fail("cannot read the face");
  if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels))) return fail("cannot set the size");
  const int ascender = int(face->size->metrics.ascender >> 6);
  const int descender = int(-face->size->metrics.descender >> 6);
  const int cell_height = ascender + descender;

  std::vector<RenderedGlyph> glyphs;
  for (std::uint32_t code : glyph_codes()) {
    if (FT_Get_Char_Index(face, code) == 0) continue;  // not in the face
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
    const FT_GlyphSlot slot = face->glyph;
    RenderedGlyph g;
    g.code = code;
    g.advance = int((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.rows = int(slot->bitmap.rows);
    g.columns = int(slot->bitmap.width);
    for (int r = 0; r < g.rows; ++r) {
      const unsigned char* row = slot->bitmap.buffer + r * slot->bitmap.pitch;
      g.coverage.insert(g.coverage.end(), row, row + g.columns);
    }
    glyphs.push_back(std::move(g));
  }

  std::vector<int> widths;
  for (const auto& g : glyphs) widths.push_back(g.advance);
  const auto layout = ci::rendering::layout_font_atlas(widths, cell_height);
  if (layout.width == 0) return fail("the glyphs do not fit an atlas");

  OGFContents out;
  out.font.height = height;
  out.font.values[0] = pixels;
  out.font.values[1] = ascender;
  out.font.values[2] = descender;
  out.font.values[3] = cell_height;
  out.font.faceName = L"DejaVu Sans";
  out.font.textureWidth = layout.width;
  out.font.textureHeight = layout.height;
  out.image.assign(std::size_t(layout.width) * std::size_t(layout.height) * 2, 0);
  for (std::size_t i = 0; i < out.image.size(); i += 2) out.image[i] = 255;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const RenderedGlyph& g = glyphs[i];
    const auto& cell = layout.cells[i];
    // Ink outside the cell (a bearing left of the pen, a tail past the
    // advance) is cut: the quad is the cell.
    for (int r = 0; r < g.rows; ++r) {
      const int y = ascender - g.top + r;
      if (y < 0 || y >= cell_height) continue;
      for (int c = 0; c < g.columns; ++c) {
        const int x = g.left + c;
        if (x < 0 || x >= g.advance) continue;
        const std::size_t at = (std::size_t(cell.y + y) * std::size_t(layout.width) + std::size_t(cell.x + x)) * 2;
        out.image[at + 1] = g.coverage[std::size_t(r * g.columns + c)];
      }
    }
    OGLGlyph record;
    record.code = std::int32_t(g.code);
    record.width = float(g.advance);
    record.height = float(cell_height);
    record.s0 = cell.s0;
    record.t0 = cell.t0;
    record.s1 = cell.s1;
    record.t1 = cell.t1;
    out.font.glyphs.push_back(record);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  const auto bytes = ci::rendering::write_ogf(out);
  const std::string temporary = std::string(argv[4]) + ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) return fail("cannot write the font");
  }
  if (std::rename(temporary.c_str(), argv[4]) != 0) return fail("cannot replace the font");
  return 0;
}
