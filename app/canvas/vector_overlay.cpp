/*
 * Keeps the lines and texts of a picture in one list, in the order they are added. Line points and
 * text anchors that are not finite are refused on the way in, and a segment may lengthen the line
 * at the end of the list instead of adding an item.
 */
#include "app/canvas/vector_overlay.h"

#include <cmath>

namespace Ombrelquasite {

namespace {

bool finite_point(const OverlayPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool same_style(const OverlayPolyline& line, const OverlayColour& colour, double width, OverlayDash dash) {
  return line.colour == colour && line.width == width && line.dash == dash;
}

}  // namespace

void VectorOverlay::AddPolyline(OverlayPolyline line) {
  if (line.points.size() < 2) return;
  for (const OverlayPoint& p : line.points)
    if (!finite_point(p)) return;
  m_items.emplace_back(std::move(line));
}

void VectorOverlay::AddSegments(const std::vector<OverlayPoint>& ends, const OverlayColour& colour, double width,
                                OverlayDash dash) {
  for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
    const OverlayPoint& a = ends[i];
    const OverlayPoint& b = ends[i + 1];
    if (!finite_point(a) || !finite_point(b)) continue;
    if (!m_items.empty()) {
      auto* last = std::get_if<OverlayPolyline>(&m_items.back());
      // Just the newest item can grow, so a text or another line added in between starts a new
      // line. The join needs exactly equal coordinates.
      if (last && same_style(*last, colour, width, dash) && last->points.back() == a) {
        last->points.push_back(b);
        continue;
      }
    }
    OverlayPolyline line;
    line.points = {a, b};
    line.colour = colour;
    line.width = width;
    line.dash = dash;
    m_items.emplace_back(std::move(line));
  }
}

void VectorOverlay::AddText(OverlayText text) {
  if (!finite_point(text.at) || text.text.empty()) return;
  m_items.emplace_back(std::move(text));
}

}  // namespace Ombrelquasite
