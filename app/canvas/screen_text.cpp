#include "app/canvas/screen_text.h"

#include <algorithm>
#include <cmath>


namespace Ombrelquasite {
namespace {

// A label's box: its glyphs reach about 10 pixels below its anchor. Labels
// side by side keep 3 pixels apart so that two texts never read as one.
constexpr double kLabelHeight = 10.0;
constexpr double kLabelGap = 3.0;

}  // namespace

bool try_place_label(double x, double y, double w, PlacedLabelMap& placed, int viewportWidth,
                     int viewportHeight, double scale, double height) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(height) || !(scale > 0))
    return false;
  const double row = kLabelHeight * scale, gap = kLabelGap * scale;
  // A text of several lines is reserved as a stack of one-line boxes.
  const int rows = std::max(1, static_cast<int>(std::ceil(height / row)));
  const double bottom = y + rows * row;
  if (x >= viewportWidth || y >= viewportHeight || x + w <= 0 || bottom <= 0) {
    return false;
  }
  // Every label placed before is compared: a frame holds a few dozen.
  for (const auto& [px, column] : placed)
    for (const auto& [py, pw] : column)
      if (x < px + pw + gap && px < x + w + gap && y < py + row && py < bottom) return false;
  for (int i = 0; i < rows; ++i) placed[x][y + i * row] = static_cast<int>(w);
  return true;
}

}  // namespace Ombrelquasite
