#include "app/canvas/screen_text.h"

#include <algorithm>
#include <cmath>
#include <vector>


namespace Ombrelquasite {
namespace {

// A label's box: its glyphs reach about 10 pixels below its anchor. Labels
// side by side keep 3 pixels apart so that two texts never read as one.
constexpr double kLabelHeight = 10.0;
constexpr double kLabelGap = 3.0;

}  // namespace

namespace {

// The one-line boxes a label of the given height is reserved as (a text of
// several lines is a stack of them); none when the place is refused.
int label_rows(double x, double y, double w, const PlacedLabelMap& placed, int viewportWidth, int viewportHeight,
               double scale, double height) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(height) || !(scale > 0))
    return 0;
  const double row = kLabelHeight * scale, gap = kLabelGap * scale;
  const int rows = std::max(1, static_cast<int>(std::ceil(height / row)));
  const double bottom = y + rows * row;
  if (x >= viewportWidth || y >= viewportHeight || x + w <= 0 || bottom <= 0) return 0;
  // Every label placed before is compared: a frame holds a few dozen.
  for (const auto& [px, column] : placed)
    for (const auto& [py, pw] : column)
      if (x < px + pw + gap && px < x + w + gap && y < py + row && py < bottom) return 0;
  return rows;
}

}  // namespace

bool label_place_free(double x, double y, double w, const PlacedLabelMap& placed, int viewportWidth,
                      int viewportHeight, double scale, double height) {
  return label_rows(x, y, w, placed, viewportWidth, viewportHeight, scale, height) > 0;
}

bool try_place_label(double x, double y, double w, PlacedLabelMap& placed, int viewportWidth,
                     int viewportHeight, double scale, double height) {
  const int rows = label_rows(x, y, w, placed, viewportWidth, viewportHeight, scale, height);
  const double row = kLabelHeight * scale;
  for (int i = 0; i < rows; ++i) placed[x][y + i * row] = static_cast<int>(w);
  return rows > 0;
}

std::optional<LabelPlace> place_label_near(double x, double y, double w, PlacedLabelMap& placed, int viewportWidth,
                                           int viewportHeight, double scale, double height, int rings) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(height) || !(scale > 0))
    return std::nullopt;
  const double row = kLabelHeight * scale, gap = kLabelGap * scale;
  // One step up or down is the label's own reserved height, one step aside
  // its width and the gap kept between labels side by side.
  const double dy = std::max(1, static_cast<int>(std::ceil(height / row))) * row, dx = w + gap;
  struct Offset {
    int across, down;
  };
  std::vector<Offset> offsets;
  for (int ring = 0; ring <= std::max(rings, 0); ++ring) {
    const int downs[] = {ring, -ring};
    for (int down : downs) {
      offsets.push_back({0, down});
      if (ring == 0) break;
    }
  }
  const std::size_t straight = offsets.size();
  for (std::size_t i = 0; i < straight; ++i)
    for (int across : {1, -1}) offsets.push_back({across, offsets[i].down});
  // Nearest first; on a tie the order above (below before above, right
  // before left) decides.
  std::stable_sort(offsets.begin(), offsets.end(), [&](const Offset& a, const Offset& b) {
    return std::hypot(a.across * dx, a.down * dy) < std::hypot(b.across * dx, b.down * dy);
  });
  const double tall = std::max(height, row);
  for (const Offset& o : offsets) {
    const double px = x + o.across * dx, py = y + o.down * dy;
    // A place that would cut the label at the window's edge is no better
    // than a taken one.
    if (px < 0 || py < 0 || px + w > viewportWidth || py + tall > viewportHeight) continue;
    if (try_place_label(px, py, w, placed, viewportWidth, viewportHeight, scale, height)) return LabelPlace{px, py};
  }
  if (try_place_label(x, y, w, placed, viewportWidth, viewportHeight, scale, height)) return LabelPlace{x, y};
  return std::nullopt;
}

double label_text_box_height(double textHeight, int boxHeight, double scale) {
  if (boxHeight <= 0) return textHeight;
  // One line of 15 pixels sits in a box of 18.
  return std::max(boxHeight * scale, textHeight + 3 * scale);
}

}  // namespace Ombrelquasite
