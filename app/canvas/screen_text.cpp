#include "app/canvas/screen_text.h"

#include <cmath>


namespace Ombrelquasite {
namespace {

// The label box the placement assumes: 15 pixels down from the anchor, and a
// placed label reaching 10 pixels below its own anchor.
constexpr double kLabelHeight = 15.0;
constexpr double kPlacedHeight = 10.0;
constexpr double kSearchAbove = 14.0;

}  // namespace

bool try_place_label(double x, double y, double w, PlacedLabelMap& placed, int viewportWidth,
                     int viewportHeight, double scale) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !(scale > 0)) return false;
  const double labelHeight = kLabelHeight * scale, placedHeight = kPlacedHeight * scale;
  if (x >= viewportWidth || y >= viewportHeight || x + w <= 0 || y + labelHeight <= 0) {
    return false;
  }
  for (auto it = placed.upper_bound(x - w); it != placed.end() && it->first <= x + w; ++it) {
    const double px = it->first;
    auto inner = it->second.lower_bound(y - kSearchAbove * scale);
    if (inner == it->second.end()) continue;
    const double py = inner->first;
    const int pw = inner->second;
    if (x + w > px && y + labelHeight > py && px + pw > x && py + placedHeight > y) return false;
  }
  placed[x][y] = static_cast<int>(w);
  return true;
}

}  // namespace Ombrelquasite
