#include "app/canvas/ogl_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/canvas/font_atlas.h"

namespace ci::rendering {
namespace {

// A font file built field by field, so that each test changes only the
// field it is about.
struct FontBytes {
  std::int32_t fileVersion = 1, fontVersion = 1, headerVersion = 1, height = 10;
  std::int32_t values[4] = {1, 2, 3, 4};
  std::uint8_t flag = 7;
  std::int32_t nameLength = -1;  // -1: the characters' count
  std::int32_t charSize = 2;
  std::vector<std::uint8_t> nameBytes;  // empty: "Test" in UTF-16 with its NUL
  struct Glyph {
    std::int32_t version = 1, code = 0;
    float fields[8] = {0, 0, 5, 10, 0, 0, 0.5f, 0.5f};
  };
  std::vector<Glyph> glyphs;
  std::int32_t width = 4, height_px = 4;
  std::int32_t glyphCount = -1;  // -1: the records' count

  static void put(std::vector<std::uint8_t>& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
  }
  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> out;
    for (auto v : {fileVersion, fontVersion, headerVersion, height, values[0], values[1], values[2], values[3]})
      put(out, v);
    out.push_back(flag);
    std::vector<std::uint8_t> name = nameBytes;
    if (name.empty())
      for (char16_t c : std::u16string(u"Test") + u'\0') name.insert(name.end(), {std::uint8_t(c), std::uint8_t(c >> 8)});
    const auto characters = std::int32_t(name.size() / std::size_t(charSize > 0 ? charSize : 1));
    put(out, nameLength != -1 ? nameLength : characters);
    put(out, charSize);
    if (nameLength == -1 || std::uint32_t(nameLength) <= 1000000u) out.insert(out.end(), name.begin(), name.end());
    put(out, glyphCount != -1 ? glyphCount : std::int32_t(glyphs.size()));
    for (const auto& g : glyphs) {
      put(out, g.version);
      put(out, g.code);
      for (float f : g.fields) {
        std::int32_t i;
        std::memcpy(&i, &f, 4);
        put(out, i);
      }
    }
    put(out, width);
    put(out, height_px);
    if (width > 0 && height_px > 0 && std::int64_t(width) * height_px < 1 << 20)
      for (std::int64_t i = 0; i < std::int64_t(width) * height_px * 2; ++i) out.push_back(std::uint8_t(i));
    return out;
  }
};

FontBytes two_glyphs() {
  FontBytes f;
  f.glyphs.resize(2);
  f.glyphs[0].code = 'A';
  f.glyphs[1].code = 'B';
  f.glyphs[1].fields[2] = 6;
  return f;
}

OGLFont font_of(std::initializer_list<std::pair<std::int32_t, float>> code_widths, std::int32_t height = 10) {
  OGLFont f;
  f.height = height;
  for (auto [code, width] : code_widths) {
    OGLGlyph g;
    g.code = code;
    g.width = width;
    g.height = float(height);
    f.glyphs.push_back(g);
  }
  return f;
}

// Every way a file is refused, and what a refused read leaves behind: the
// result codes the canvas has always used, the checks that keep a damaged
// file from being read on (character size, NUL, code range, glyph count,
// atlas size and its bytes), and the destination untouched.
TEST(ParseOgf, RefusesDamagedOrNewerFilesWithTheirCodes) {
  struct Case {
    const char* what;
    void (*change)(FontBytes&);
    int expected;
  } cases[] = {
      {"valid", [](FontBytes&) {}, kFontLoaded},
      {"file version 2", [](FontBytes& f) { f.fileVersion = 2; }, kFontNewerFile},
      {"font version 2", [](FontBytes& f) { f.fontVersion = 2; }, kFontRefused},
      {"header version 2", [](FontBytes& f) { f.headerVersion = 2; }, kFontRefused},
      {"glyph version 2", [](FontBytes& f) { f.glyphs[1].version = 2; }, kFontRefused},
      {"0 x 256", [](FontBytes& f) { f.width = 0, f.height_px = 256; }, kFontRefused},
      {"negative size", [](FontBytes& f) { f.width = -4, f.height_px = -4; }, kFontRefused},
      {"size overflowing", [](FontBytes& f) { f.width = 0x7fffffff, f.height_px = 0x7fffffff; }, kFontRefused},
      {"negative code", [](FontBytes& f) { f.glyphs[0].code = -1; }, kFontRefused},
      {"code past U+10FFFF", [](FontBytes& f) { f.glyphs[0].code = 0x110000; }, kFontRefused},
      {"65536 glyphs", [](FontBytes& f) { f.glyphCount = 65536; }, kFontRefused},
      {"negative glyph count", [](FontBytes& f) { f.glyphCount = -2; }, kFontRefused},
      {"character size 3", [](FontBytes& f) { f.charSize = 3; }, kFontRefused},
      {"name without NUL", [](FontBytes& f) { f.nameBytes = {'a', 0, 'b', 0}; }, kFontRefused},
      {"name length 0", [](FontBytes& f) { f.nameLength = 0; }, kFontRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FontBytes f = two_glyphs();
    c.change(f);
    OGFContents out;
    out.font.height = 99;
    EXPECT_EQ(parse_ogf(f.bytes(), out), c.expected);
    if (c.expected != kFontLoaded) {
      EXPECT_EQ(out.font.height, 99);
    }
  }
}

// A short file is refused wherever it ends, never read past its end.
TEST(ParseOgf, RefusesAFileTruncatedAnywhere) {
  const auto bytes = two_glyphs().bytes();
  OGFContents out;
  for (std::size_t n = 0; n < bytes.size(); ++n)
    ASSERT_EQ(parse_ogf(std::span(bytes.data(), n), out), kFontRefused) << "cut at " << n;
  EXPECT_EQ(parse_ogf(bytes, out), kFontLoaded);
}

// Names: UTF-16 and 8-bit forms decode; a length above one million leaves
// the name as it was and the rest is read from where the characters would
// have been; fields kept as read.
TEST(ParseOgf, ReadsHeaderNamesAndGlyphs) {
  OGFContents out;
  FontBytes f = two_glyphs();
  ASSERT_EQ(parse_ogf(f.bytes(), out), kFontLoaded);
  EXPECT_EQ(out.font.faceName, L"Test");
  EXPECT_EQ(out.font.values[3], 4);
  EXPECT_EQ(out.font.flag, 7);
  ASSERT_EQ(out.font.glyphs.size(), 2u);
  EXPECT_EQ(out.font.glyphs[1].width, 6.0f);
  EXPECT_EQ(out.image.size(), 32u);

  f.charSize = 1;
  f.nameBytes = {'C', 'a', 'f', 0xE9, 0, 'x'};
  ASSERT_EQ(parse_ogf(f.bytes(), out), kFontLoaded);
  EXPECT_EQ(out.font.faceName, L"Caf\u00e9");

  f.nameLength = 2000000;
  ASSERT_EQ(parse_ogf(f.bytes(), out), kFontLoaded);
  EXPECT_EQ(out.font.faceName, L"Arial");
}

// A small font written by the writer reads back as the same bytes, which is
// what the font maker relies on.
TEST(WriteOgf, RoundTripsByteExact) {
  const auto bytes = two_glyphs().bytes();
  OGFContents read;
  ASSERT_EQ(parse_ogf(bytes, read), kFontLoaded);
  EXPECT_EQ(write_ogf(read), bytes);
}

// Files that cannot be opened give 13.
TEST(ReadOgfFile, MissingFileGives13) {
  OGFContents out;
  EXPECT_EQ(read_ogf_file("/nonexistent/font1.ogf", out), kFontCannotOpen);
}

// The index: one entry per code of the range, gaps drawing the first glyph,
// the later of two equal codes, nothing outside the range, and full 32-bit
// codes so that U+10041 is not drawn as 'A'.
TEST(FontTables, IndexCoversTheCodeRange) {
  OGLFont ascii;
  for (int c = 32; c <= 126; ++c) ascii.glyphs.push_back(OGLGlyph{c, {0, 0}, 1, 10});
  FontTables tables(ascii);
  EXPECT_EQ(tables.IndexSize(), 95u);
  EXPECT_EQ(tables.Lowest(), 32);

  FontTables gaps(font_of({{'?', 9}, {'A', 5}, {'C', 7}, {'A', 8}}));
  EXPECT_EQ(gaps.Find('B')->width, 9);  // inside the range without a glyph
  EXPECT_EQ(gaps.Find('A')->width, 8);  // the later duplicate
  EXPECT_EQ(gaps.Find(233), nullptr);
  EXPECT_EQ(gaps.Find(0x10041), nullptr);

  FontTables empty{OGLFont()};
  EXPECT_EQ(empty.IndexSize(), 0u);
  EXPECT_EQ(empty.Find(' '), nullptr);
  EXPECT_TRUE(empty.Layout(L"abc", 0, 0, 1).empty());
}

// Layout: a line feed returns to x0, 1.5 x height x scale lower; codes
// without a glyph neither draw nor advance; quads carry their texture
// rectangles.
TEST(FontTables, LaysOutQuadsLineByLine) {
  OGLFont f = font_of({{'A', 5}, {'B', 6}});
  f.glyphs[1].s0 = 0.25f, f.glyphs[1].t0 = 0.5f, f.glyphs[1].s1 = 0.75f, f.glyphs[1].t1 = 1.0f;
  FontTables tables(f);
  const auto quads = tables.Layout(L"A\u00e9\nB", 3, 100, 2);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].x0, 3);
  EXPECT_EQ(quads[0].x1, 13);
  EXPECT_EQ(quads[0].y1, 80);
  EXPECT_EQ(quads[1].x0, 3);
  EXPECT_EQ(quads[1].y0, 100 - 1.5f * 10 * 2);
  EXPECT_EQ(quads[1].x1, 15);
  EXPECT_EQ(quads[1].s0, 0.25f);
  EXPECT_EQ(quads[1].t1, 1.0f);
  // The pen ignores the unknown code: a second glyph follows at the advance.
  const auto line = tables.Layout(L"A\u00e9B", 0, 0, 1);
  ASSERT_EQ(line.size(), 2u);
  EXPECT_EQ(line[1].x0, 5);
}

// Measuring: widest line, all lines' height, unscaled; an empty text is one
// line high.
TEST(FontTables, MeasuresWidestLineAndAllLines) {
  FontTables tables(font_of({{'a', 5}, {'b', 6}, {'c', 7}}));
  struct Case {
    const wchar_t* text;
    float width, height;
  } cases[] = {{L"ab\nc", 11, 30}, {L"", 0, 15}, {L"c\nab\n", 11, 45}, {L"a\u00e9a", 10, 15}};
  for (const auto& c : cases) {
    float w = -1, h = -1;
    tables.MeasureText(c.text, w, h);
    EXPECT_EQ(w, c.width) << "width";
    EXPECT_EQ(h, c.height) << "height";
  }
  float w, h;
  FontTables(OGLFont()).MeasureText(L"abc", w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 15);
}

// Atlas packing: a power-of-two atlas, cells apart by a clear pixel, inside
// the atlas, with texture coordinates on exact pixel edges.
TEST(FontAtlas, PacksCellsOnPixelEdgesWithoutOverlap) {
  std::vector<int> widths;
  for (int i = 0; i < 300; ++i) widths.push_back(3 + i % 11);
  const auto layout = layout_font_atlas(widths, 15);
  ASSERT_EQ(layout.cells.size(), widths.size());
  EXPECT_EQ(layout.width & (layout.width - 1), 0);
  EXPECT_EQ(layout.height & (layout.height - 1), 0);
  EXPECT_LE(layout.height, 2 * layout.width);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const auto& c = layout.cells[i];
    EXPECT_GE(c.x, 1);
    EXPECT_LE(c.x + widths[i] + 1, layout.width);
    EXPECT_LE(c.y + 15 + 1, layout.height);
    EXPECT_EQ(c.s0 * layout.width, float(c.x));
    EXPECT_EQ(c.t1 * layout.height, float(c.y + 15));
    if (i > 0 && layout.cells[i - 1].y == c.y) {
      EXPECT_GE(c.x, layout.cells[i - 1].x + widths[i - 1] + 1);
    }
  }
  EXPECT_EQ(layout_font_atlas({5000}, 15).width, 0);
  EXPECT_EQ(layout_font_atlas({5}, 0).width, 0);
}

// The program's own fonts as built: they load, start at the space, measure
// as the label placement expects (15 px lines in font1), are proportional,
// hold the signs the units and Greek symbols need, and have ink in their
// cells. Both languages ship the same fonts.
TEST(ShippedFonts, LoadWithTheGlyphsTheProgramNeeds) {
  const std::filesystem::path dir = std::filesystem::path(OMBREL_BINARY_DIR) / "Fonts";
  const std::pair<const char*, int> fonts[] = {{"font1.ogf", 10}, {"font2.ogf", 14}, {"font3.ogf", 12}};
  for (auto [name, height] : fonts) {
    SCOPED_TRACE(name);
    OGFContents c, italian;
    ASSERT_EQ(read_ogf_file(dir / "en_US" / name, c), kFontLoaded);
    ASSERT_EQ(read_ogf_file(dir / "it_IT" / name, italian), kFontLoaded);
    EXPECT_EQ(write_ogf(c), write_ogf(italian));
    EXPECT_EQ(c.font.height, height);
    EXPECT_EQ(c.font.faceName, L"DejaVu Sans");
    EXPECT_EQ(c.font.glyphs.front().code, '?');
    FontTables t(c.font);
    EXPECT_EQ(t.Lowest(), 32);
    float w, h, wide, high;
    t.MeasureText(L"Hg", w, h);
    EXPECT_EQ(h, 1.5f * float(height));
    EXPECT_LE(c.font.glyphs.front().height, h);  // a cell fits its line
    t.MeasureText(L"iii", w, h);
    t.MeasureText(L"WWW", wide, high);
    EXPECT_LT(w, wide);
    for (wchar_t ch : {L'\u03bb', L'\u00b0', L'\u00b2', L'\u2264', L'\u20ac'}) {
      ASSERT_NE(t.Find(std::uint32_t(ch)), nullptr);
      EXPECT_EQ(t.Find(std::uint32_t(ch))->code, ch);
    }
    // Some ink inside H's cell, none outside the atlas.
    const OGLGlyph& g = *t.Find('H');
    int ink = 0;
    for (int y = int(g.t0 * float(c.font.textureHeight)); y < int(g.t1 * float(c.font.textureHeight)); ++y)
      for (int x = int(g.s0 * float(c.font.textureWidth)); x < int(g.s1 * float(c.font.textureWidth)); ++x)
        ink += c.image[std::size_t(y * c.font.textureWidth + x) * 2 + 1] > 128;
    EXPECT_GT(ink, 10);
  }
}

}  // namespace
}  // namespace ci::rendering
