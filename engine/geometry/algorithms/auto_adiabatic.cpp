#include "engine/core/archive/portable_archives.h"  // first: export code is made for these
#include "engine/geometry/algorithms/auto_adiabatic.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <boost/serialization/shared_ptr_132.hpp>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/geometry/graph_archive.h"
#include "engine/geometry/label_room.h"

BOOST_CLASS_EXPORT_IMPLEMENT(ci::geometry::graph2d_auto_adiabatic_validator_t)

namespace ci::geometry {

namespace {
using auto_adiabatic_twin =
    boost_132::detail::sp_counted_base_impl<graph2d_auto_adiabatic_validator_t*,
                                            boost::checked_deleter<graph2d_auto_adiabatic_validator_t>>;
}  // namespace

ci::heat_conduction_2d::Material make_auto_adiabatic_material() {
  ci::heat_conduction_2d::Material m;
  m.type = ci::heat_conduction_2d::kMaterialAdiabatic;
  m.color = ci::math::vec4<float>(0.0f, 0.7f, 0.0f, 1.0f);
  m.thickness = 0.2;
  return m;
}

bool generated_before_flag(const ci::heat_conduction_2d::Material& m, bool hasContainedPoints) {
  return !hasContainedPoints && m == make_auto_adiabatic_material();
}

StripSides strip_sides_for_hint(int hint) {
  return hint == 0 || hint == 1 ? StripSides::kLeftRight : StripSides::kBelowAbove;
}

StripSides strip_sides_of(const std::vector<ci::math::vec2<double>>& seeds, const SectionAxes& axes) {
  if (seeds.empty() || seeds.size() % 2 != 0) return StripSides::kNone;
  StripSides all = StripSides::kNone;
  for (std::size_t i = 0; i < seeds.size(); i += 2) {
    const ci::math::vec2<double> a = axes.ToLocal(seeds[i]), b = axes.ToLocal(seeds[i + 1]);
    const double dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    StripSides pair = StripSides::kNone;
    if (dx > 0 && dy <= 1e-3 * dx) pair = StripSides::kLeftRight;
    if (dy > 0 && dx <= 1e-3 * dy) pair = StripSides::kBelowAbove;
    if (pair == StripSides::kNone || (all != StripSides::kNone && pair != all)) return StripSides::kNone;
    all = pair;
  }
  return all;
}

void box_inside_strips(const std::vector<ci::math::vec2<double>>& seeds, StripSides sides,
                       ci::math::vec2<double>& mn, ci::math::vec2<double>& mx, const SectionAxes& axes) {
  if (seeds.empty()) return;
  ci::math::vec2<double> low = axes.ToLocal(seeds.front()), high = low;
  for (const auto& s : seeds) {
    const ci::math::vec2<double> q = axes.ToLocal(s);
    low = ci::math::vec2<double>(std::min(low.x, q.x), std::min(low.y, q.y));
    high = ci::math::vec2<double>(std::max(high.x, q.x), std::max(high.y, q.y));
  }
  if (sides == StripSides::kLeftRight) {
    mn.x = 2 * low.x - mn.x;
    mx.x = 2 * high.x - mx.x;
  } else if (sides == StripSides::kBelowAbove) {
    mn.y = 2 * low.y - mn.y;
    mx.y = 2 * high.y - mx.y;
  }
}

const char* const kStripsRefusal = ci::catalog_text(
    "The adiabatic areas cannot be generated: a cut end of one of the drawing's separate sections runs into "
    "another section, or lies less than 3 mm from it. Move the sections apart, or untick \"Automatically generate "
    "adiabatic areas\" and draw them yourself.");

namespace {

using P = ci::math::vec2<double>;

std::string place_text(const P& p) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.4f m, %.4f m)", p.x, p.y);
  return text;
}

}  // namespace

std::string strips_refusal_text(const std::string& refusal, const std::vector<P>& cutEnd) {
  if (refusal != kStripsRefusal || cutEnd.size() != 2) return ci::wide_to_utf8(ci::translate(refusal.c_str()));
  char length[48];
  const double metres = std::hypot(cutEnd[1].x - cutEnd[0].x, cutEnd[1].y - cutEnd[0].y);
  std::snprintf(length, sizeof length, "%.2f mm", metres * 1000.0);
  return ci::wide_to_utf8(ci::translate_filled(
      "The adiabatic areas cannot be generated: the cut end from %s to %s (%s long) of one of the drawing's "
      "separate sections runs into another section, or lies less than 3 mm from it. Move the sections apart, or "
      "untick \"Automatically generate adiabatic areas\" and draw them yourself.",
      {ci::utf8_to_wide(place_text(cutEnd[0])), ci::utf8_to_wide(place_text(cutEnd[1])), ci::utf8_to_wide(length)}));
}

namespace {

// The margin of boxes and spans: what the planar graph stage may move.
constexpr double kJoinDistance = kSectionJoinDistance;

// Whether a gap leaves less than the strips' clearance, by a micrometre
// or more: a move of 3 mm as typed is kept in single precision, which
// rounds it by some tens of nanometres a metre from the origin (and by a
// micrometre at 16 m).
constexpr double kClearanceRounding = 1e-6;
bool short_of_clearance(double gap) { return gap <= kStripClearance - kClearanceRounding; }

// Whether the planar graph stage joins the two segments: they cross, or an
// end of one welds with the other. Sections it keeps apart stay apart
// here, and are refused when they lie within the strips' clearance.
bool segments_join(const P& a, const P& b, const P& c, const P& d) {
  return segments_meet(a, b, c, d) || point_joins_segment(a, c, d) || point_joins_segment(b, c, d) ||
         point_joins_segment(c, a, b) || point_joins_segment(d, a, b);
}

struct Box {
  P mn{DBL_MAX, DBL_MAX}, mx{-DBL_MAX, -DBL_MAX};
  void Add(const P& p) {
    mn = P(std::min(mn.x, p.x), std::min(mn.y, p.y));
    mx = P(std::max(mx.x, p.x), std::max(mx.y, p.y));
  }
  void Add(const Box& b) {
    Add(b.mn);
    Add(b.mx);
  }
  bool Overlaps(const Box& b, double e) const {
    return mn.x <= b.mx.x + e && b.mn.x <= mx.x + e && mn.y <= b.mx.y + e && b.mn.y <= mx.y + e;
  }
  bool Holds(const Box& b, double e) const {
    return mn.x <= b.mn.x + e && mn.y <= b.mn.y + e && b.mx.x <= mx.x + e && b.mx.y <= mx.y + e;
  }
};

struct Group {
  Box box;
  std::vector<std::size_t> lines;   // indices into the line list
  std::vector<std::size_t> points;  // points without a line
  bool closes = false;              // some of its lines close an area
  bool alive = true;
  std::size_t first = 0;            // its first point's index
};

std::size_t find_root(std::vector<std::size_t>& parent, std::size_t i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

// The groups of points joined by lines; a group closes an area where it has
// at least as many lines as points.
std::vector<Group> joined_groups(const std::vector<P>& points, const std::vector<std::pair<std::size_t, std::size_t>>& lines) {
  std::vector<std::size_t> parent(points.size());
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
  for (const auto& [a, b] : lines) parent[find_root(parent, a)] = find_root(parent, b);
  std::vector<std::size_t> groupOf(points.size(), SIZE_MAX), pointCount;
  std::vector<Group> groups;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::size_t r = find_root(parent, i);
    if (groupOf[r] == SIZE_MAX) {
      groupOf[r] = groups.size();
      groups.emplace_back();
      groups.back().first = i;
      pointCount.push_back(0);
    }
    groups[groupOf[r]].box.Add(points[i]);
    ++pointCount[groupOf[r]];
  }
  for (std::size_t j = 0; j < lines.size(); ++j) groups[groupOf[find_root(parent, lines[j].first)]].lines.push_back(j);
  for (std::size_t i = 0; i < points.size(); ++i) {
    Group& g = groups[groupOf[find_root(parent, i)]];
    if (g.lines.empty()) g.points.push_back(i);
  }
  for (std::size_t g = 0; g < groups.size(); ++g) groups[g].closes = groups[g].lines.size() >= pointCount[g];
  return groups;
}

bool groups_meet(const Group& g, const Group& h, const std::vector<P>& points,
                 const std::vector<std::pair<std::size_t, std::size_t>>& lines) {
  for (std::size_t i : g.lines) {
    const P& a = points[lines[i].first];
    const P& b = points[lines[i].second];
    Box bi;
    bi.Add(a);
    bi.Add(b);
    if (!bi.Overlaps(h.box, kJoinDistance)) continue;
    for (std::size_t j : h.lines)
      if (segments_join(a, b, points[lines[j].first], points[lines[j].second])) return true;
    for (std::size_t j : h.points)
      if (point_joins_segment(points[j], a, b)) return true;
  }
  return false;
}

double along(const P& p, int axis) { return axis == 0 ? p.x : p.y; }

// Calls fn(g, h) once for every pair of live groups whose boxes overlap
// along the axis (x: 0, y: 1) within `reach`, found by a sweep over the
// boxes sorted by their low side, g's not beyond h's; stops where fn
// answers false. fn may grow g's box upwards along the axis and end h.
template <typename Fn>
void for_each_pair_along(std::vector<Group>& groups, Fn&& fn, int axis = 0, double reach = kJoinDistance) {
  std::vector<std::size_t> order;
  for (std::size_t g = 0; g < groups.size(); ++g)
    if (groups[g].alive) order.push_back(g);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const double la = along(groups[a].box.mn, axis), lb = along(groups[b].box.mn, axis);
    return la < lb || (la == lb && a < b);
  });
  for (std::size_t i = 0; i < order.size(); ++i)
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      if (along(groups[order[j]].box.mn, axis) > along(groups[order[i]].box.mx, axis) + reach) break;
      if (!groups[order[i]].alive || !groups[order[j]].alive) continue;
      if (!fn(order[i], order[j])) return;
    }
}

// Joins groups that cross or touch, and groups lying within another's box,
// until none is left to join.
void join_sections(std::vector<Group>& groups, const std::vector<P>& points,
                   const std::vector<std::pair<std::size_t, std::size_t>>& lines) {
  for (bool joined = true; joined;) {
    joined = false;
    for_each_pair_along(groups, [&](std::size_t g, std::size_t h) {
      Group& a = groups[g];
      Group& b = groups[h];
      if (!a.box.Overlaps(b.box, kJoinDistance)) return true;
      const bool nested = a.box.Holds(b.box, kJoinDistance) || b.box.Holds(a.box, kJoinDistance);
      const bool meet = !nested && (groups_meet(a, b, points, lines) || groups_meet(b, a, points, lines));
      if (!nested && !meet) return true;
      a.box.Add(b.box);
      a.lines.insert(a.lines.end(), b.lines.begin(), b.lines.end());
      a.points.insert(a.points.end(), b.points.begin(), b.points.end());
      a.closes = a.closes || b.closes || meet;
      a.first = std::min(a.first, b.first);
      b.alive = false;
      // Pairs the grown box meets further on come in the next pass.
      joined = true;
      return true;
    });
  }
  groups.erase(std::remove_if(groups.begin(), groups.end(), [](const Group& g) { return !g.alive; }), groups.end());
  // In the order they were drawn.
  std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.first < b.first; });
}

// The stretch of the segment (a, b) within along0..along1: its range of
// `out` there; false when it has none.
bool clip_to_span(P a, P b, double along0, double along1, double& lo, double& hi) {
  if (a.x > b.x) std::swap(a, b);
  if (b.x < along0 || a.x > along1) return false;
  auto at = [&](double x) { return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x); };
  const double y0 = b.x == a.x ? a.y : at(std::max(a.x, along0));
  const double y1 = b.x == a.x ? b.y : at(std::min(b.x, along1));
  lo = std::min(y0, y1);
  hi = std::max(y0, y1);
  return true;
}

// The inner side of one of a section's rectangles (in the cut ends'
// coordinates of the drawing's sides): a segment lo-hi along one axis, the
// rectangle growing from it along the other, `outwards` (+1 or -1).
struct InnerSide {
  P lo, hi;
  int grows = 1;  // the axis it grows along
  int outwards = 1;
};

// The inner sides of a section's two rectangles: below and above its box,
// or left and right of it where its cut ends lie on the other sides.
std::pair<InnerSide, InnerSide> inner_sides(const Box& b, bool turned) {
  if (!turned) return {{b.mn, P(b.mx.x, b.mn.y), 1, -1}, {P(b.mn.x, b.mx.y), b.mx, 1, 1}};
  return {{b.mn, P(b.mn.x, b.mx.y), 0, -1}, {P(b.mx.x, b.mn.y), b.mx, 0, 1}};
}

// The thickest rectangles grown from the inner sides a and b that leave a
// third of the gap between them along an axis they lie apart on (the
// facing rule: each grows by at most a third); DBL_MAX where one axis
// keeps them apart whatever they grow, 0 where they meet.
double thickest_apart(const InnerSide& a, const InnerSide& b) {
  double most = 0.0;
  for (int axis = 0; axis < 2; ++axis) {
    const double up = along(b.lo, axis) - along(a.hi, axis), down = along(a.lo, axis) - along(b.hi, axis);
    if (!(up > 0) && !(down > 0)) continue;
    const double sign = up > 0 ? 1 : -1;
    const bool closer = (a.grows == axis && a.outwards == sign) || (b.grows == axis && b.outwards == -sign);
    most = std::max(most, closer ? std::max(up, down) / 3 : DBL_MAX);
  }
  return most;
}

}  // namespace

SectionStrips plan_section_strips(const std::vector<P>& points, const std::vector<std::pair<std::size_t, std::size_t>>& lines,
                                  StripSides sides, double thickness, const StandsAlone& standsAlone,
                                  const SidesOf& sidesOf) {
  SectionStrips plan;
  if (sides == StripSides::kNone || points.empty()) return plan;
  // In the cut ends' coordinates: x along them, y across (outwards).
  const bool leftRight = sides == StripSides::kLeftRight;
  std::vector<P> local(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) local[i] = leftRight ? P(points[i].y, points[i].x) : points[i];
  std::vector<Group> groups = joined_groups(local, lines);
  join_sections(groups, local, lines);

  auto framed = [](const Group& g) { return g.closes && g.box.mx.x - g.box.mn.x > kJoinDistance; };
  auto unswap = [&](const P& p) { return leftRight ? P(p.y, p.x) : p; };
  for (const Group& g : groups)
    if (framed(g)) plan.sections.emplace_back(unswap(g.box.mn), unswap(g.box.mx));
  // Asked only where there are sections to keep apart.
  const bool apart = plan.sections.size() < 2 || !standsAlone ||
                     std::all_of(plan.sections.begin(), plan.sections.end(),
                                 [&](const SectionStrips::Box& b) { return standsAlone(b.first, b.second); });
  if (!apart) {
    Box all;
    for (const P& p : points) all.Add(p);
    plan.boxes.emplace_back(all.mn, all.mx);
    plan.boxSides.push_back(sides);
    plan.thickness = thickness;
    return plan;
  }
  // The sections whose own flow puts their cut ends on the other pair of
  // sides (a copy turned by a quarter beside the section): their cut ends
  // run along y here.
  std::vector<bool> turned(groups.size(), false);
  bool anyTurned = false;
  if (sidesOf)
    for (std::size_t g = 0; g < groups.size(); ++g)
      if (framed(groups[g])) {
        const StripSides own = sidesOf(unswap(groups[g].box.mn), unswap(groups[g].box.mx));
        turned[g] = own != StripSides::kNone && own != sides;
        anyTurned = anyTurned || turned[g];
      }
  // What keeps a section's rectangles away: the lines of the other sections
  // within its span, and the inner sides of their rectangles where those
  // lie on the same sides. False where one lies across a cut end.
  double gap = DBL_MAX;
  // The cut ends a refusal may name (inner sides, in `local`): the one
  // another section runs into, the one nearest another, the one whose
  // rectangle nears another's at a corner.
  InnerSide crossedEnd, nearestEnd, cornerEnd;
  auto clear_of = [&](std::size_t si, std::size_t oi) {
    const Group& s = groups[si];
    const Group& o = groups[oi];
    if (!framed(s)) return true;
    // In the section's own cut ends' coordinates.
    const bool flip = turned[si];
    auto own = [flip](const P& p) { return flip ? P(p.y, p.x) : p; };
    const P mn = own(s.box.mn), mx = own(s.box.mx);
    const auto ends = inner_sides(s.box, flip);
    auto keep_away = [&](const P& a, const P& b) {
      double lo = 0, hi = 0;
      if (!clip_to_span(own(a), own(b), mn.x - kJoinDistance, mx.x + kJoinDistance, lo, hi)) return true;
      // Beyond the upper cut end, or beyond the lower one, or across one.
      if (lo > mx.y + kJoinDistance) {
        if (lo - mx.y < gap) nearestEnd = ends.second;
        gap = std::min(gap, lo - mx.y);
      } else if (hi < mn.y - kJoinDistance) {
        if (mn.y - hi < gap) nearestEnd = ends.first;
        gap = std::min(gap, mn.y - hi);
      } else if (hi >= mx.y - kJoinDistance || lo <= mn.y + kJoinDistance) {
        crossedEnd = lo <= mn.y + kJoinDistance ? ends.first : ends.second;
        return false;
      }
      return true;
    };
    for (std::size_t j : o.lines)
      if (!keep_away(local[lines[j].first], local[lines[j].second])) return false;
    for (std::size_t j : o.points)
      if (!keep_away(local[j], local[j])) return false;
    // Rectangles on the other pair of sides are kept apart pair by pair.
    if (!framed(o) || turned[oi] != flip) return true;
    const auto [low, high] = inner_sides(o.box, flip);
    return keep_away(low.lo, low.hi) && keep_away(high.lo, high.hi);
  };
  // Only what lies within a section's span can meet its rectangles.
  auto refuse = [&] {
    plan.refusal = kStripsRefusal;
    plan.refusedCutEnd = {unswap(crossedEnd.lo), unswap(crossedEnd.hi)};
    return false;
  };
  for_each_pair_along(groups, [&](std::size_t g, std::size_t h) {
    return ((turned[g] || clear_of(g, h)) && (turned[h] || clear_of(h, g))) || refuse();
  });
  if (anyTurned && plan.refusal.empty())
    for_each_pair_along(
        groups,
        [&](std::size_t g, std::size_t h) {
          return ((!turned[g] || clear_of(g, h)) && (!turned[h] || clear_of(h, g))) || refuse();
        },
        1);
  // Rectangles on different pairs of sides may meet off both spans, at the
  // corners between the sections; only those within three thicknesses can.
  double thickest = thickness;
  if (anyTurned && plan.refusal.empty())
    for_each_pair_along(
        groups,
        [&](std::size_t g, std::size_t h) {
          if (turned[g] == turned[h] || !framed(groups[g]) || !framed(groups[h])) return true;
          const auto [g1, g2] = inner_sides(groups[g].box, turned[g]);
          const auto [h1, h2] = inner_sides(groups[h].box, turned[h]);
          for (const InnerSide* a : {&g1, &g2})
            for (const InnerSide* b : {&h1, &h2})
              if (const double most = thickest_apart(*a, *b); most < thickest) {
                thickest = most;
                cornerEnd = *a;
              }
          return true;
        },
        0, 3 * thickness);
  plan.thickness = std::min({thickness, gap / 3, thickest});
  if (plan.refusal.empty() && short_of_clearance(3 * plan.thickness) && plan.thickness < thickness) {
    const InnerSide& end = gap / 3 <= thickest ? nearestEnd : cornerEnd;
    plan.refusal = kStripsRefusal;
    plan.refusedCutEnd = {unswap(end.lo), unswap(end.hi)};
  }
  if (!plan.refusal.empty()) return plan;
  plan.boxes = plan.sections;
  for (std::size_t g = 0; g < groups.size(); ++g)
    if (framed(groups[g])) plan.boxSides.push_back(turned[g] ? (leftRight ? StripSides::kBelowAbove : StripSides::kLeftRight) : sides);
  return plan;
}

std::vector<std::vector<std::size_t>> closing_sections(const std::vector<P>& points,
                                                       const std::vector<std::pair<std::size_t, std::size_t>>& lines) {
  std::vector<Group> groups = joined_groups(points, lines);
  join_sections(groups, points, lines);
  std::vector<std::vector<std::size_t>> sections;
  for (const Group& g : groups)
    if (g.closes && std::max(g.box.mx.x - g.box.mn.x, g.box.mx.y - g.box.mn.y) > kJoinDistance)
      sections.push_back(g.lines);
  return sections;
}

namespace {

// The nearest points of the segments a-b and c-d, which do not cross: an
// end of one and its foot on the other.
std::pair<P, P> nearest_points(const P& a, const P& b, const P& c, const P& d) {
  auto foot = [](const P& p, const P& u, const P& v) {
    const double ex = v.x - u.x, ey = v.y - u.y, len2 = ex * ex + ey * ey;
    const double t = len2 > 0 ? std::clamp(((p.x - u.x) * ex + (p.y - u.y) * ey) / len2, 0.0, 1.0) : 0.0;
    return P(u.x + t * ex, u.y + t * ey);
  };
  const std::pair<P, P> pairs[4] = {{a, foot(a, c, d)}, {b, foot(b, c, d)}, {foot(c, a, b), c}, {foot(d, a, b), d}};
  const std::pair<P, P>* best = &pairs[0];
  for (const auto& pair : pairs)
    if (std::hypot(pair.first.x - pair.second.x, pair.first.y - pair.second.y) <
        std::hypot(best->first.x - best->second.x, best->first.y - best->second.y))
      best = &pair;
  return *best;
}

}  // namespace

std::optional<SectionGap> nearest_section_gap(const std::vector<P>& points,
                                              const std::vector<std::pair<std::size_t, std::size_t>>& lines) {
  std::vector<Group> groups = joined_groups(points, lines);
  join_sections(groups, points, lines);
  auto section = [](const Group& g) {
    return g.closes && std::max(g.box.mx.x - g.box.mn.x, g.box.mx.y - g.box.mn.y) > kJoinDistance;
  };
  auto box_of = [&](std::size_t line) {
    Box b;
    b.Add(points[lines[line].first]);
    b.Add(points[lines[line].second]);
    return b;
  };
  std::optional<SectionGap> nearest;
  for_each_pair_along(
      groups,
      [&](std::size_t g, std::size_t h) {
        const Group& s = groups[g];
        const Group& o = groups[h];
        if (!section(s) || !section(o) || !s.box.Overlaps(o.box, kStripClearance)) return true;
        for (std::size_t i : s.lines) {
          const Box bi = box_of(i);
          if (!bi.Overlaps(o.box, kStripClearance)) continue;
          for (std::size_t j : o.lines) {
            if (!bi.Overlaps(box_of(j), kStripClearance)) continue;
            const auto [at, other] = nearest_points(points[lines[i].first], points[lines[i].second],
                                                    points[lines[j].first], points[lines[j].second]);
            const double gap = std::hypot(at.x - other.x, at.y - other.y);
            if (short_of_clearance(gap) && (!nearest || gap < nearest->gap)) nearest = SectionGap{at, other, gap};
          }
        }
        return true;
      },
      0, kStripClearance);
  return nearest;
}

std::string section_gap_text(const SectionGap& gap, bool change) {
  char apart[48], weld[48], clearance[48];
  std::snprintf(apart, sizeof apart, "%.3f mm", gap.gap * 1000.0);
  std::snprintf(weld, sizeof weld, "%.4g mm", kWeldingLength * 1000.0);
  std::snprintf(clearance, sizeof clearance, "%.4g mm", kStripClearance * 1000.0);
  auto place = [](const P& p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.5f m, %.5f m)", p.x, p.y);
    return ci::utf8_to_wide(text);
  };
  const std::initializer_list<std::wstring> filled = {ci::utf8_to_wide(apart), place(gap.at), place(gap.other),
                                                      ci::utf8_to_wide(weld), ci::utf8_to_wide(clearance)};
  if (change)
    return ci::wide_to_utf8(ci::translate_filled(
        "two separate sections of the drawing would lie %s apart, at %s and %s: sections within %s of each other "
        "are joined into one, and separate ones need at least %s between them",
        filled));
  return ci::wide_to_utf8(ci::translate_filled(
      "Two separate sections of the drawing lie %s apart, at %s and %s: sections within %s of each other are "
      "joined into one, and separate ones need at least %s between them. Move them together or apart.",
      filled));
}

namespace {

// A rectangle grown from its inner side a-b outwards along n.
struct Grown {
  P a, b, n;
  std::array<P, 4> At(double t) const { return {a, b, b + n * t, a + n * t}; }
};

double segment_distance(const P& a, const P& b, const P& c, const P& d) {
  if (segments_meet(a, b, c, d)) return 0.0;
  return std::min({point_segment_distance(a, c, d), point_segment_distance(b, c, d), point_segment_distance(c, a, b),
                   point_segment_distance(d, a, b)});
}

// Whether p lies inside the quadrilateral or on its sides; never for one
// without area (a rectangle not grown yet is its inner side: the distance
// to that segment tells).
bool inside_quad(const P& p, const std::array<P, 4>& q) {
  double area = 0.0;
  for (int i = 0; i < 4; ++i) area += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
  if (!(std::abs(area) > 0.0)) return false;
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const P& u = q[i];
    const P& v = q[(i + 1) % 4];
    const double cross = (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
    const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    if (s == 0) continue;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

// The distance between a quadrilateral and a segment (0 where they meet).
double quad_segment_distance(const std::array<P, 4>& q, const P& c, const P& d) {
  if (inside_quad(c, q) || inside_quad(d, q)) return 0.0;
  double best = DBL_MAX;
  for (int i = 0; i < 4; ++i) best = std::min(best, segment_distance(q[i], q[(i + 1) % 4], c, d));
  return best;
}

double quad_distance(const std::array<P, 4>& q, const std::array<P, 4>& r) {
  double best = DBL_MAX;
  for (int i = 0; i < 4; ++i) best = std::min(best, quad_segment_distance(q, r[i], r[(i + 1) % 4]));
  for (int i = 0; i < 4; ++i) best = std::min(best, quad_segment_distance(r, q[i], q[(i + 1) % 4]));
  return best;
}

}  // namespace

SectionStrips plan_turned_section_strips(const std::vector<P>& points,
                                         const std::vector<std::pair<std::size_t, std::size_t>>& lines,
                                         const std::vector<std::vector<std::size_t>>& sections,
                                         const std::vector<SectionAxes>& axes, double thickness,
                                         const SidesInAxes& sidesOf) {
  SectionStrips plan;
  const std::size_t n = std::min(sections.size(), axes.size());
  // Each section's box in its own axes, the sides its flow wants, and its
  // two rectangles' inner sides (in the drawing's coordinates).
  std::vector<std::vector<Grown>> grown(n);
  for (std::size_t g = 0; g < n; ++g) {
    const SectionAxes& a = axes[g];
    Box box;
    for (std::size_t j : sections[g]) {
      box.Add(a.ToLocal(points[lines[j].first]));
      box.Add(a.ToLocal(points[lines[j].second]));
    }
    const StripSides sides = sidesOf ? sidesOf(a, box.mn, box.mx) : StripSides::kBelowAbove;
    plan.sections.emplace_back(box.mn, box.mx);
    plan.boxes.emplace_back(box.mn, box.mx);
    plan.boxSides.push_back(sides);
    plan.boxAxes.push_back(a);
    const P w0 = a.ToWorld(box.mn), w1 = a.ToWorld(P(box.mx.x, box.mn.y)), w2 = a.ToWorld(box.mx),
            w3 = a.ToWorld(P(box.mn.x, box.mx.y));
    if (sides == StripSides::kLeftRight)
      grown[g] = {{w0, w3, a.First() * -1.0}, {w1, w2, a.First()}};
    else
      grown[g] = {{w0, w1, a.Second() * -1.0}, {w3, w2, a.Second()}};
  }
  // What keeps a section's rectangles away: the other sections' lines and
  // rectangles. Their distances at thickness t, and before they grow.
  // Each distance's cut end, in the distances' order.
  std::vector<const Grown*> endOf;
  auto distances = [&](double t) {
    std::vector<double> d;
    endOf.clear();
    for (std::size_t g = 0; g < n; ++g)
      for (const Grown& r : grown[g]) {
        const std::array<P, 4> q = r.At(t);
        for (std::size_t h = 0; h < n; ++h) {
          if (h == g) continue;
          double best = DBL_MAX;
          for (std::size_t j : sections[h]) best = std::min(best, quad_segment_distance(q, points[lines[j].first], points[lines[j].second]));
          for (const Grown& o : grown[h]) best = std::min(best, quad_distance(q, o.At(t)));
          d.push_back(best);
          endOf.push_back(&r);
        }
      }
    return d;
  };
  const std::vector<double> before = distances(0.0);
  auto refuse = [&](std::size_t i) {
    plan.refusal = kStripsRefusal;
    plan.refusedCutEnd = {endOf[i]->a, endOf[i]->b};
    plan.boxes.clear();
    plan.boxSides.clear();
    return plan;
  };
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i] <= kJoinDistance) return refuse(i);
  auto keeps_apart = [&](double t) {
    const std::vector<double> now = distances(t);
    for (std::size_t i = 0; i < now.size(); ++i)
      if (now[i] < before[i] / 3) return false;
    return true;
  };
  double t = thickness;
  if (!keeps_apart(t)) {
    // The thickest that keeps them apart: the distances shrink as the
    // rectangles grow.
    double lo = 0.0, hi = thickness;
    for (int i = 0; i < 48; ++i) {
      const double mid = 0.5 * (lo + hi);
      (keeps_apart(mid) ? lo : hi) = mid;
    }
    t = lo;
  }
  plan.thickness = t;
  if (plan.thickness < std::min(thickness, kThinnestStrip)) {
    // The cut end whose rectangle comes nearest another thing at the
    // thinnest strip, for its distance before it grew.
    const std::vector<double> thinnest = distances(std::min(thickness, kThinnestStrip));
    std::size_t worst = 0;
    for (std::size_t i = 1; i < thinnest.size(); ++i)
      if (thinnest[i] * before[worst] < thinnest[worst] * before[i]) worst = i;
    return refuse(worst);
  }
  return plan;
}

template class Graph2DAutoAdiabaticAlgorithmValidator<lines_graph_t>;

namespace detail {
void touch_auto_adiabatic_exports() {}
}  // namespace detail

}  // namespace ci::geometry

BOOST_CLASS_EXPORT_GUID(ci::geometry::auto_adiabatic_twin, "__shared_ptr_graph2D_auto_adiabatic_validator_t")
