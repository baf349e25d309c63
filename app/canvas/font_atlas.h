// Packing of glyph cells into one font atlas: cells of one common height in
// rows, a clear pixel between neighbours so that linear filtering never
// reads a neighbour's ink, and a power-of-two atlas (as old drivers need).
// Texture coordinates fall exactly on pixel edges.
#pragma once

#include <vector>

namespace ci::rendering {

struct AtlasCell {
  int x = 0, y = 0;  // top left pixel, rows counted from the atlas's first row
  float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
};

struct FontAtlasLayout {
  int width = 0, height = 0;
  std::vector<AtlasCell> cells;  // one per requested cell, in order
};

// Places cells of the given widths and one height, filling rows left to
// right. The atlas is 256 wide at least, widened while it would be more than
// twice as high as wide. Widths below 0 count as 0; a cell wider than the
// widest atlas allowed (4096) or a height outside 1..4096 gives an empty
// layout.
FontAtlasLayout layout_font_atlas(const std::vector<int>& widths, int cell_height);

}  // namespace ci::rendering
