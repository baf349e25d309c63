#include "engine/geometry/drawing_tolerance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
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

namespace {

// The moved points in the order of both sweeps: along x, the index breaking
// ties; and the lines that join two of them in the order the second sweep
// takes them up (by their least x, as the sort leaves ties).
struct SweepOrder {
  std::vector<std::size_t> points, lines;
};

SweepOrder sweep_order(const std::vector<P>& moved, std::size_t n,
                       const std::vector<std::pair<std::size_t, std::size_t>>& lines) {
  SweepOrder o;
  o.points.resize(n);
  std::iota(o.points.begin(), o.points.end(), std::size_t{0});
  std::sort(o.points.begin(), o.points.end(), [&](std::size_t a, std::size_t b) {
    return moved[a].x < moved[b].x || (moved[a].x == moved[b].x && a < b);
  });
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k].first < n && lines[k].second < n) o.lines.push_back(k);
  auto low = [&](std::size_t k) { return std::min(moved[lines[k].first].x, moved[lines[k].second].x); };
  std::sort(o.lines.begin(), o.lines.end(), [&](std::size_t a, std::size_t b) { return low(a) < low(b); });
  return o;
}

}  // namespace

std::optional<BroughtTogether> first_brought_together_by_sweep(const std::vector<P>& drawn, const std::vector<P>& moved,
                                                      const std::vector<std::pair<std::size_t, std::size_t>>& lines) {
  const std::size_t n = std::min(drawn.size(), moved.size());
  // A sweep along x of the moved drawing: only what lies within the reach
  // of each other along x can touch.
  const double reach = std::max(kWeldingLength, kJoiningLength);
  const SweepOrder sorted = sweep_order(moved, n, lines);
  const std::vector<std::size_t>& order = sorted.points;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n && moved[order[j]].x - moved[order[i]].x <= reach; ++j) {
      const std::size_t a = order[i], b = order[j];
      if (points_weld(moved[a], moved[b]) && !points_weld(drawn[a], drawn[b]))
        return BroughtTogether{drawn[a], drawn[b], false};
    }

  const std::vector<std::size_t>& byStart = sorted.lines;
  auto low = [&](std::size_t k) { return std::min(moved[lines[k].first].x, moved[lines[k].second].x); };
  auto high = [&](std::size_t k) { return std::max(moved[lines[k].first].x, moved[lines[k].second].x); };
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

std::optional<BroughtTogether> first_brought_together(const std::vector<P>& drawn, const std::vector<P>& moved,
                                                      const std::vector<std::pair<std::size_t, std::size_t>>& lines) {
  const std::size_t n = std::min(drawn.size(), moved.size());
  // The strips below are numbered in 64 bits and the points and lines in
  // 32: far points (and ones not finite) are left to the sweeps.
  bool gridded = n <= UINT32_MAX && lines.size() <= UINT32_MAX;
  for (std::size_t p = 0; p < n && gridded; ++p)
    gridded = std::fabs(moved[p].x) <= 1e12 && std::fabs(moved[p].y) <= 1e12;
  if (!gridded) return first_brought_together_by_sweep(drawn, moved, lines);
  // The answer of the sweeps along x (first_brought_together_by_sweep),
  // without their walk past every point and line of a column in the
  // drawing: the points and the lines' boxes widened by the reach are kept
  // in strips along x by height, each point meets only what lies near it,
  // and of what it meets the one the sweep would meet first is taken. A
  // widening of twice the reach keeps rounding out of what the strips let
  // through; the sweeps' own tests decide.
  const double reach = std::max(kWeldingLength, kJoiningLength), margin = 2 * reach;
  const SweepOrder sorted = sweep_order(moved, n, lines);
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> rank(n);
  for (std::size_t r = 0; r < n; ++r) rank[sorted.points[r]] = r;

  // Points welded once moved that were apart: the first by the rank of
  // the one, then of the other, of the two. The points in strips along x
  // as wide as twice the reach, by height in each: a point meets only the
  // points of its own strip and the two beside it within the reach of its
  // height.
  const double strip = 2 * reach;
  struct Placed {
    std::int64_t strip;
    double y;
    std::uint32_t point;
  };
  std::vector<Placed> byStrip(n);
  std::vector<std::int64_t> stripOf(n);
  for (std::size_t p = 0; p < n; ++p) {
    stripOf[p] = static_cast<std::int64_t>(std::floor(moved[p].x / strip));
    byStrip[p] = {stripOf[p], moved[p].y, static_cast<std::uint32_t>(p)};
  }
  std::sort(byStrip.begin(), byStrip.end(),
            [](const Placed& a, const Placed& b) { return a.strip < b.strip || (a.strip == b.strip && a.y < b.y); });
  for (const std::size_t a : sorted.points) {
    const P& q = moved[a];
    std::size_t best = kNone;
    for (std::int64_t t = stripOf[a] - 1; t <= stripOf[a] + 1; ++t) {
      const double from = q.y - margin;
      auto it = std::partition_point(byStrip.begin(), byStrip.end(), [&](const Placed& e) {
        return e.strip < t || (e.strip == t && e.y < from);
      });
      for (; it != byStrip.end() && it->strip == t && it->y <= q.y + margin; ++it) {
        const std::size_t b = it->point;
        if (rank[b] <= rank[a] || rank[b] >= best) continue;
        if (points_weld(moved[a], moved[b]) && !points_weld(drawn[a], drawn[b])) best = rank[b];
      }
    }
    if (best != kNone) return BroughtTogether{drawn[a], drawn[sorted.points[best]], false};
  }

  // A point joined to a line once moved, apart from it as drawn: the first
  // point by rank, then the line the sweep took up first. A line's box,
  // widened, is kept in every strip along x (eight times wider than the
  // points') that it spans, by its lower side: a point meets the boxes of
  // its own strip whose lower side lies no lower than its height less the
  // strip's tallest box. Lines across more than kWide strips are swept as
  // before, apart.
  const std::vector<std::size_t>& byStart = sorted.lines;
  const double wideStrip = 8 * strip;
  constexpr std::int64_t kWide = 64;
  struct Box {
    std::int64_t strip;
    double low, high;
    std::uint32_t rank;
  };
  std::vector<Box> boxes;
  boxes.reserve(3 * byStart.size());
  std::vector<std::uint32_t> wide;
  for (std::size_t r = 0; r < byStart.size(); ++r) {
    const auto [a, b] = lines[byStart[r]];
    const P &ma = moved[a], &mb = moved[b];
    const std::int64_t s0 = static_cast<std::int64_t>(std::floor((std::min(ma.x, mb.x) - margin) / wideStrip));
    const std::int64_t s1 = static_cast<std::int64_t>(std::floor((std::max(ma.x, mb.x) + margin) / wideStrip));
    if (s1 - s0 >= kWide) {
      wide.push_back(static_cast<std::uint32_t>(r));
      continue;
    }
    for (std::int64_t t = s0; t <= s1; ++t)
      boxes.push_back({t, std::min(ma.y, mb.y) - margin, std::max(ma.y, mb.y) + margin, static_cast<std::uint32_t>(r)});
  }
  std::sort(boxes.begin(), boxes.end(),
            [](const Box& a, const Box& b) { return a.strip < b.strip || (a.strip == b.strip && a.low < b.low); });
  // Each strip's boxes and its tallest box.
  struct Strip {
    std::int64_t strip;
    std::size_t begin, end;
    double tallest;
  };
  std::vector<Strip> strips;
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    if (strips.empty() || strips.back().strip != boxes[k].strip) strips.push_back({boxes[k].strip, k, k, 0.0});
    strips.back().end = k + 1;
    strips.back().tallest = std::max(strips.back().tallest, boxes[k].high - boxes[k].low);
  }
  auto low = [&](std::size_t k) { return std::min(moved[lines[k].first].x, moved[lines[k].second].x); };
  auto high = [&](std::size_t k) { return std::max(moved[lines[k].first].x, moved[lines[k].second].x); };
  std::vector<std::uint32_t> active;  // of the wide lines, by rank
  std::size_t next = 0;
  for (const std::size_t p : sorted.points) {
    const P& q = moved[p];
    std::size_t best = kNone;
    // The sweep's tests of a line at q.
    auto try_line = [&](std::uint32_t r) {
      if (r >= best) return;
      const std::size_t k = byStart[r];
      const auto [a, b] = lines[k];
      if (p == a || p == b) return;
      if (!(low(k) <= q.x + reach) || high(k) < q.x - reach) return;
      const P &ma = moved[a], &mb = moved[b];
      if (q.y < std::min(ma.y, mb.y) - reach || q.y > std::max(ma.y, mb.y) + reach) return;
      if (point_joins_segment(q, ma, mb) && !point_joins_segment(drawn[p], drawn[a], drawn[b])) best = r;
    };
    while (next < wide.size() && low(byStart[wide[next]]) <= q.x + reach) active.push_back(wide[next++]);
    active.erase(std::remove_if(active.begin(), active.end(),
                                [&](std::uint32_t r) { return high(byStart[r]) < q.x - reach; }),
                 active.end());
    for (const std::uint32_t r : active) try_line(r);
    const std::int64_t t = static_cast<std::int64_t>(std::floor(q.x / wideStrip));
    const auto in = std::lower_bound(strips.begin(), strips.end(), t,
                                     [](const Strip& s, std::int64_t v) { return s.strip < v; });
    if (in != strips.end() && in->strip == t) {
      const double from = q.y - in->tallest - margin;
      auto k = std::partition_point(boxes.begin() + static_cast<std::ptrdiff_t>(in->begin),
                                    boxes.begin() + static_cast<std::ptrdiff_t>(in->end),
                                    [&](const Box& b) { return b.low < from; });
      for (; k != boxes.begin() + static_cast<std::ptrdiff_t>(in->end) && k->low <= q.y; ++k)
        if (q.y <= k->high) try_line(k->rank);
    }
    if (best != kNone) {
      const auto [a, b] = lines[byStart[best]];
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
