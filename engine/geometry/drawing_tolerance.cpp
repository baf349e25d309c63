#include "engine/geometry/drawing_tolerance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/geometry/algorithms/drawing_sections.h"

namespace ci::geometry {

namespace {

using P = ci::math::vec2<double>;

// The point of the segment a-b nearest to p.
P nearest_on_segment(const P& p, const P& a, const P& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return P(a.x + t * dx, a.y + t * dy);
}

using Box = std::pair<P, P>;  // low and high corners

void add_to(Box& into, const Box& b) {
  into.first = P(std::min(into.first.x, b.first.x), std::min(into.first.y, b.first.y));
  into.second = P(std::max(into.second.x, b.second.x), std::max(into.second.y, b.second.y));
}

double diagonal(const Box& b) { return std::hypot(b.second.x - b.first.x, b.second.y - b.first.y); }

}  // namespace

std::optional<BroughtTogether> first_brought_together(const std::vector<P>& drawn, const std::vector<P>& moved,
                                                      const std::vector<std::pair<std::size_t, std::size_t>>& lines) {
  const std::size_t n = std::min(drawn.size(), moved.size());
  // A sweep along x of the moved drawing: only what lies within the reach
  // of each other along x can touch.
  const double reach = std::max(kWeldingLength, kJoiningLength);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return moved[a].x < moved[b].x || (moved[a].x == moved[b].x && a < b);
  });
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n && moved[order[j]].x - moved[order[i]].x <= reach; ++j) {
      const std::size_t a = order[i], b = order[j];
      if (points_weld(moved[a], moved[b]) && !points_weld(drawn[a], drawn[b]))
        return BroughtTogether{drawn[a], drawn[b], false};
    }

  std::vector<std::size_t> byStart;
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k].first < n && lines[k].second < n) byStart.push_back(k);
  auto low = [&](std::size_t k) { return std::min(moved[lines[k].first].x, moved[lines[k].second].x); };
  auto high = [&](std::size_t k) { return std::max(moved[lines[k].first].x, moved[lines[k].second].x); };
  std::sort(byStart.begin(), byStart.end(), [&](std::size_t a, std::size_t b) { return low(a) < low(b); });
  std::vector<std::size_t> active;
  std::size_t next = 0;
  for (const std::size_t p : order) {
    const P& q = moved[p];
    while (next < byStart.size() && low(byStart[next]) <= q.x + reach) active.push_back(byStart[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [&](std::size_t k) { return high(k) < q.x - reach; }),
                 active.end());
    for (const std::size_t k : active) {
      const auto [a, b] = lines[k];
      if (p == a || p == b) continue;
      const P &ma = moved[a], &mb = moved[b];
      if (q.y < std::min(ma.y, mb.y) - reach || q.y > std::max(ma.y, mb.y) + reach) continue;
      if (point_joins_segment(q, ma, mb) && !point_joins_segment(drawn[p], drawn[a], drawn[b]))
        return BroughtTogether{drawn[p], nearest_on_segment(drawn[p], drawn[a], drawn[b]), true};
    }
  }
  return std::nullopt;
}

DrawingSpread drawing_spread(const std::vector<P>& points, const std::vector<std::pair<std::size_t, std::size_t>>& lines) {
  return drawing_spread(find_drawing_sections(points, lines));
}

DrawingSpread drawing_spread(const DrawingSections& found) {
  DrawingSpread spread;
  if (found.sections.empty()) return spread;
  Box all{found.sections.front().mn, found.sections.front().mx};
  for (const DrawingSections::Section& s : found.sections) {
    const Box b{s.mn, s.mx};
    add_to(all, b);
    spread.largestSection = std::max(spread.largestSection, diagonal(b));
  }
  spread.drawing = diagonal(all);
  return spread;
}

std::string drawing_spread_text(const DrawingSpread& spread, bool change) {
  // To the millimetre from a metre on (400001.834), in four figures below.
  auto length = [](double metres) {
    char text[48];
    if (metres >= 1)
      std::snprintf(text, sizeof text, "%.12g", std::round(metres * 1e3) * 1e-3);
    else
      std::snprintf(text, sizeof text, "%.4g", metres);
    return ci::utf8_to_wide(text);
  };
  char times[32];
  std::snprintf(times, sizeof times, "%g", kWidestSpread);
  const std::initializer_list<std::wstring> filled = {length(spread.drawing), ci::utf8_to_wide(times),
                                                      length(spread.largestSection),
                                                      length(kWidestSpread * spread.largestSection)};
  if (change)
    return ci::wide_to_utf8(ci::translate_filled(
        "its sections would lie too far apart: the drawing would span %s m, more than %s times its largest section "
        "(%s m across), and each section would be meshed coarser than alone and give other figures; keep the "
        "drawing within %s m",
        filled));
  return ci::wide_to_utf8(ci::translate_filled(
      "The sections of the drawing lie too far apart: it spans %s m, more than %s times its largest section (%s m "
      "across), and each section would be meshed coarser than alone and give other figures. Nothing was run: bring "
      "the sections within %s m of each other, or put them in separate projects.",
      filled));
}

}  // namespace ci::geometry
