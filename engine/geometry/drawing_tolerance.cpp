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

using Lines = std::vector<std::pair<std::size_t, std::size_t>>;

// Points and lines within this of each other along x and y may touch.
constexpr double kReach = std::max(kWeldingLength, kJoiningLength);

// A drawing as drawn and as moved, its moved points in the order of the
// sweeps along x (the index breaking ties), and the lines that join two of
// them in the order the sweep takes them up (by their least x, as the sort
// leaves ties).
struct Search {
  const std::vector<P>& drawn;
  const std::vector<P>& moved;
  const Lines& lines;
  std::size_t n;
  std::vector<std::size_t> points, byStart;

  Search(const std::vector<P>& drawn, const std::vector<P>& moved, const Lines& lines)
      : drawn(drawn), moved(moved), lines(lines), n(std::min(drawn.size(), moved.size())), points(n) {
    // Sorted with their keys beside them: the very comparisons (and so the
    // very order, ties too) of a sort of the indices that reads the points.
    std::vector<std::pair<double, std::size_t>> keyed(n);
    for (std::size_t p = 0; p < n; ++p) keyed[p] = {moved[p].x, p};
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
      return a.first < b.first || (a.first == b.first && a.second < b.second);
    });
    for (std::size_t p = 0; p < n; ++p) points[p] = keyed[p].second;
    keyed.clear();
    for (std::size_t k = 0; k < lines.size(); ++k)
      if (lines[k].first < n && lines[k].second < n) keyed.emplace_back(Low(k), k);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    byStart.resize(keyed.size());
    for (std::size_t k = 0; k < keyed.size(); ++k) byStart[k] = keyed[k].second;
  }
  double Low(std::size_t k) const { return std::min(moved[lines[k].first].x, moved[lines[k].second].x); }
  double High(std::size_t k) const { return std::max(moved[lines[k].first].x, moved[lines[k].second].x); }
  // Whether the point p, once moved, comes to the line k, as drawn apart
  // from it (never its own ends).
  bool Joins(std::size_t p, std::size_t k) const {
    const auto [a, b] = lines[k];
    if (p == a || p == b) return false;
    const P &q = moved[p], &ma = moved[a], &mb = moved[b];
    if (q.y < std::min(ma.y, mb.y) - kReach || q.y > std::max(ma.y, mb.y) + kReach) return false;
    return point_joins_segment(q, ma, mb) && !point_joins_segment(drawn[p], drawn[a], drawn[b]);
  }
  bool Welds(std::size_t a, std::size_t b) const {
    return points_weld(moved[a], moved[b]) && !points_weld(drawn[a], drawn[b]);
  }
  BroughtTogether Welded(std::size_t a, std::size_t b) const { return {drawn[a], drawn[b], false}; }
  BroughtTogether Joined(std::size_t p, std::size_t k) const {
    const auto [a, b] = lines[k];
    return {drawn[p], nearest_on_segment(drawn[p], drawn[a], drawn[b]), true};
  }
};

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Where the strips take over from the sweeps: pairs of points, and lines
// tried by the sweep, a point.
constexpr double kStripsPairs = 20, kStripsActives = 200;

// Points welded once moved that were apart, by a sweep along x: every
// pair within the reach along x, in the sweep's order.
std::optional<BroughtTogether> welded_by_sweep(const Search& s) {
  const std::vector<std::size_t>& order = s.points;
  for (std::size_t i = 0; i < s.n; ++i)
    for (std::size_t j = i + 1; j < s.n && s.moved[order[j]].x - s.moved[order[i]].x <= kReach; ++j)
      if (s.Welds(order[i], order[j])) return s.Welded(order[i], order[j]);
  return std::nullopt;
}

// The pairs welded_by_sweep tries.
std::size_t sweep_pairs(const Search& s) {
  std::size_t pairs = 0;
  for (std::size_t i = 0, j = 0; i < s.n; ++i) {
    j = std::max(j, i + 1);
    while (j < s.n && s.moved[s.points[j]].x - s.moved[s.points[i]].x <= kReach) ++j;
    pairs += j - i - 1;
  }
  return pairs;
}

// A point joined to a line once moved, apart from it as drawn, by the
// sweep: each point in turn against the lines that span it along x within
// the reach, in the order they were taken up.
std::optional<BroughtTogether> joined_by_sweep(const Search& s) {
  std::vector<std::size_t> active;
  std::size_t next = 0;
  for (const std::size_t p : s.points) {
    const P& q = s.moved[p];
    while (next < s.byStart.size() && s.Low(s.byStart[next]) <= q.x + kReach) active.push_back(s.byStart[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [&](std::size_t k) { return s.High(k) < q.x - kReach; }),
                 active.end());
    for (const std::size_t k : active)
      if (s.Joins(p, k)) return s.Joined(p, k);
  }
  return std::nullopt;
}

// The lines joined_by_sweep tries, all points together.
std::size_t sweep_actives(const Search& s) {
  std::vector<double> highs;
  highs.reserve(s.byStart.size());
  for (const std::size_t k : s.byStart) highs.push_back(s.High(k));
  std::sort(highs.begin(), highs.end());
  std::size_t taken = 0, gone = 0, actives = 0;
  for (const std::size_t p : s.points) {
    const double x = s.moved[p].x;
    while (taken < s.byStart.size() && s.Low(s.byStart[taken]) <= x + kReach) ++taken;
    while (gone < highs.size() && highs[gone] < x - kReach) ++gone;
    actives += taken - gone;
  }
  return actives;
}

// The answers of the sweeps without their walk past every point and line
// of a column (a drawn grid's): the points, and the lines' boxes widened
// by the reach, kept in strips along x by height; each point meets only
// what lies near it, and of what it meets the one the sweep would meet
// first is taken. A widening of twice the reach keeps rounding out of what
// the strips let through; the sweeps' own tests decide.
constexpr double kMargin = 2 * kReach;

// As welded_by_sweep: the first pair by the rank of the one, then of the
// other, of the two. A point meets the points of its own strip (as wide as
// twice the reach) and of the two beside it within the reach of its height.
std::optional<BroughtTogether> welded_by_strips(const Search& s) {
  const std::size_t n = s.n;
  const std::vector<P>& moved = s.moved;
  std::vector<std::size_t> rank(n);
  for (std::size_t r = 0; r < n; ++r) rank[s.points[r]] = r;
  const double strip = 2 * kReach;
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
  for (const std::size_t a : s.points) {
    const P& q = moved[a];
    std::size_t best = kNone;
    for (std::int64_t t = stripOf[a] - 1; t <= stripOf[a] + 1; ++t) {
      const double from = q.y - kMargin;
      auto it = std::partition_point(byStrip.begin(), byStrip.end(), [&](const Placed& e) {
        return e.strip < t || (e.strip == t && e.y < from);
      });
      for (; it != byStrip.end() && it->strip == t && it->y <= q.y + kMargin; ++it) {
        const std::size_t b = it->point;
        if (rank[b] > rank[a] && rank[b] < best && s.Welds(a, b)) best = rank[b];
      }
    }
    if (best != kNone) return s.Welded(a, s.points[best]);
  }
  return std::nullopt;
}

// As joined_by_sweep: the first point by rank, then the line the sweep
// took up first. A line's widened box is kept in every strip along x (a
// millimetre wide) that it spans, by its lower side: a point meets the
// boxes of its own strip whose lower side lies no lower than its height
// less the strip's tallest box. Lines across more than kWide strips are
// swept as before, apart.
std::optional<BroughtTogether> joined_by_strips(const Search& s) {
  const std::vector<std::size_t>& byStart = s.byStart;
  const std::vector<P>& moved = s.moved;
  const double wideStrip = 16 * kReach;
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
    const auto [a, b] = s.lines[byStart[r]];
    const P &ma = moved[a], &mb = moved[b];
    const std::int64_t s0 = static_cast<std::int64_t>(std::floor((std::min(ma.x, mb.x) - kMargin) / wideStrip));
    const std::int64_t s1 = static_cast<std::int64_t>(std::floor((std::max(ma.x, mb.x) + kMargin) / wideStrip));
    if (s1 - s0 >= kWide) {
      wide.push_back(static_cast<std::uint32_t>(r));
      continue;
    }
    for (std::int64_t t = s0; t <= s1; ++t)
      boxes.push_back({t, std::min(ma.y, mb.y) - kMargin, std::max(ma.y, mb.y) + kMargin, static_cast<std::uint32_t>(r)});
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
  std::vector<std::uint32_t> active;  // of the wide lines, by rank
  std::size_t next = 0;
  for (const std::size_t p : s.points) {
    const P& q = moved[p];
    std::size_t best = kNone;
    // The sweep's tests of a line at q.
    auto try_line = [&](std::uint32_t r) {
      const std::size_t k = byStart[r];
      if (r < best && s.Low(k) <= q.x + kReach && !(s.High(k) < q.x - kReach) && s.Joins(p, k)) best = r;
    };
    while (next < wide.size() && s.Low(byStart[wide[next]]) <= q.x + kReach) active.push_back(wide[next++]);
    active.erase(std::remove_if(active.begin(), active.end(),
                                [&](std::uint32_t r) { return s.High(byStart[r]) < q.x - kReach; }),
                 active.end());
    for (const std::uint32_t r : active) try_line(r);
    const std::int64_t t = static_cast<std::int64_t>(std::floor(q.x / wideStrip));
    const auto in = std::lower_bound(strips.begin(), strips.end(), t,
                                     [](const Strip& e, std::int64_t v) { return e.strip < v; });
    if (in != strips.end() && in->strip == t) {
      const auto end = boxes.begin() + static_cast<std::ptrdiff_t>(in->end);
      const double from = q.y - in->tallest - kMargin;
      auto k = std::partition_point(boxes.begin() + static_cast<std::ptrdiff_t>(in->begin), end,
                                    [&](const Box& b) { return b.low < from; });
      for (; k != end && k->low <= q.y; ++k)
        if (q.y <= k->high) try_line(k->rank);
    }
    if (best != kNone) return s.Joined(p, byStart[best]);
  }
  return std::nullopt;
}

}  // namespace

std::optional<BroughtTogether> first_brought_together(const std::vector<P>& drawn, const std::vector<P>& moved,
                                                      const Lines& lines, BringingSearch search) {
  const Search s(drawn, moved, lines);
  // The strips are numbered in 64 bits and the points and lines in 32:
  // far points (and ones not finite) are left to the sweeps.
  bool strips = search != BringingSearch::kSweep && s.n <= UINT32_MAX && lines.size() <= UINT32_MAX;
  for (std::size_t p = 0; p < s.n && strips; ++p)
    strips = std::fabs(moved[p].x) <= 1e12 && std::fabs(moved[p].y) <= 1e12;
  // The sweeps are the cheaper where few points share a column: the
  // strips' sorts and searches cost some tens of the sweep's tries a point.
  const bool cheaper = search == BringingSearch::kCheaper;
  const double points = static_cast<double>(std::max<std::size_t>(s.n, 1));
  if (strips && !(cheaper && static_cast<double>(sweep_pairs(s)) < kStripsPairs * points)) {
    if (auto found = welded_by_strips(s)) return found;
  } else if (auto found = welded_by_sweep(s)) {
    return found;
  }
  if (strips && !(cheaper && static_cast<double>(sweep_actives(s)) < kStripsActives * points)) return joined_by_strips(s);
  return joined_by_sweep(s);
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
