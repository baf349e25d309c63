// Fuzzing target: a texture font file (".ogf", the canvas's and the curve
// editors' fonts), read by its strict reader and, when it loads, indexed
// and used to lay out and measure text as the canvas does; a font that
// loads must be written and read again unchanged in its tables.
#include <span>
#include <string>

#include "app/canvas/ogl_font.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using namespace ci::rendering;

std::string as_text(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

}  // namespace

std::vector<ci::fuzz::seed> ci::fuzz::fuzz_seeds() {
  OGFContents contents;
  contents.font.faceName = L"Sans \u00e8";
  contents.font.height = 12;
  for (const int code : {32, 48, 65, 97, 0xB0, 0x3BB}) {
    OGLGlyph g;
    g.code = code;
    g.width = 7;
    g.height = 12;
    g.s0 = 0.1f * static_cast<float>(code % 7);
    g.t0 = 0.0f;
    g.s1 = g.s0 + 0.1f;
    g.t1 = 0.5f;
    contents.font.glyphs.push_back(g);
  }
  contents.font.textureWidth = 8;
  contents.font.textureHeight = 4;
  contents.image.assign(8 * 4 * 2, 0x7f);
  return {{"font.ogf", as_text(write_ogf(contents))}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OGFContents contents;
  if (parse_ogf(std::span<const std::uint8_t>(data, size), contents) != kFontLoaded) return 0;
  const FontTables tables(contents.font);
  float width = 0, height = 0;
  for (const wchar_t* text : {L"", L"T = 20.0 \u00b0C\n\u03bb 0.04", L"\U0010FFFF\u0000x"}) {
    tables.Layout(text, 0.0f, 0.0f, 1.0f);
    tables.MeasureText(text, width, height);
  }
  OGFContents back;
  if (parse_ogf(write_ogf(contents), back) != kFontLoaded)
    ci::fuzz::finding("a font that loaded did not load again after writing", contents.font.faceName.empty() ? "" : "named");
  if (back.font.glyphs.size() != contents.font.glyphs.size() || back.image != contents.image)
    ci::fuzz::finding("a font changed on the way through its writer", "");
  return 0;
}
