/*
 * Finds the smallest acceptable atlas by trial, then fills it. Each candidate width is measured by
 * a run of `place` that records nothing; the same function then runs again at the chosen width to
 * record the cells, so both passes must place them alike. Texture coordinates come last, since
 * they need the final size.
 */
#include "app/canvas/font_atlas.h"

#include <algorithm>

namespace ci::rendering {

namespace {

constexpr int kPadding = 1;
constexpr int kLargestAtlas = 4096;

int next_power_of_two(int v) {
  int p = 1;
  while (p < v) p *= 2;
  return p;
}

// Rows needed at a given atlas width; 0 when a cell does not fit at all.
int place(const std::vector<int>& widths, int cell_height, int atlas_width, std::vector<AtlasCell>* cells) {
  int x = kPadding, y = kPadding;
  for (int w : widths) {
    w = std::max(w, 0);
    if (w + 2 * kPadding > atlas_width) return 0;
    // At width 256, cells 100 wide start at x = 1 and 102; the third would need 203 + 100 + 1 =
    // 304, so it opens a new row.
    if (x + w + kPadding > atlas_width) {
      x = kPadding;
      y += cell_height + kPadding;
    }
    if (cells) cells->push_back(AtlasCell{x, y});
    x += w + kPadding;
  }
  return y + cell_height + kPadding;
}

}  // namespace

FontAtlasLayout layout_font_atlas(const std::vector<int>& widths, int cell_height) {
  FontAtlasLayout layout;
  if (cell_height < 1 || cell_height > kLargestAtlas) return layout;
  int width = 256;
  int used = 0;
  for (; width <= kLargestAtlas; width *= 2) {
    used = place(widths, cell_height, width, nullptr);
    if (used > 0 && next_power_of_two(used) <= 2 * width) break;
  }
  // Width 4096 may leave the loop with a height of 8192, so the height is checked on its own; a
  // width of 8192 means that no candidate passed.
  if (width > kLargestAtlas || used <= 0 || next_power_of_two(used) > kLargestAtlas) return layout;
  layout.width = width;
  layout.height = next_power_of_two(used);
  place(widths, cell_height, width, &layout.cells);
  for (std::size_t i = 0; i < layout.cells.size(); ++i) {
    AtlasCell& c = layout.cells[i];
    const int w = std::max(widths[i], 0);
    c.s0 = float(c.x) / float(layout.width);
    c.s1 = float(c.x + w) / float(layout.width);
    c.t0 = float(c.y) / float(layout.height);
    c.t1 = float(c.y + cell_height) / float(layout.height);
  }
  return layout;
}

}  // namespace ci::rendering
