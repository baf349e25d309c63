#include "engine/core/archive/portable_archives.h"  // first: export code is made for these
#include "engine/geometry/algorithms/auto_adiabatic.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numeric>

#include <boost/serialization/shared_ptr_132.hpp>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/geometry/algorithms/box_index.h"
#include "engine/geometry/algorithms/drawing_sections.h"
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

struct Box {
  P mn{DBL_MAX, DBL_MAX}, mx{-DBL_MAX, -DBL_MAX};
  void Add(const P& p) {
    mn = P(std::min(mn.x, p.x), std::min(mn.y, p.y));
    mx = P(std::max(mx.x, p.x), std::max(mx.y, p.y));
  }
};

using Lines = std::vector<std::pair<std::size_t, std::size_t>>;

// A section that closes an area and has some extent: one the strips close.
bool framed(const DrawingSections::Section& s) {
  return s.closes && std::max(s.mx.x - s.mn.x, s.mx.y - s.mn.y) > kJoinDistance;
}

// How far a line may lie off a side of the box and still lie on it: a
// rectangle drawn on the side is joined with it by the planar graph stage
// (kJoiningLength). One further off would be left a sliver of air from
// the rectangle, open to the room's condition; it is a cut end set back
// from the side (set_back_cut_ends), closed where it lies.
constexpr double kOnSide = kJoiningLength;

// A point in the coordinates of a pair of cut ends: x along them, y across
// (left and right are swapped into below and above); the map is its own
// inverse.
P across_ends(const P& p, bool leftRight) { return leftRight ? P(p.y, p.x) : p; }

// One cut end of a section: a stretch of its lines lying on one of the two
// sides of its box across the flow, from `lo` to `hi` along it, `across`
// from the origin, in the cut ends' coordinates.
struct CutEnd {
  std::size_t section = 0;
  bool leftRight = false;  // on the left and right sides, else below and above
  bool high = false;       // the right or upper side
  double lo = 0, hi = 0, across = 0;
  P From() const { return across_ends(P(lo, across), leftRight); }
  P To() const { return across_ends(P(hi, across), leftRight); }
  int Side() const { return leftRight ? (high ? kStripRight : kStripLeft) : (high ? kStripAbove : kStripBelow); }
};

// The cut ends of a section's lines (points in the coordinates its box
// `mn`-`mx` is in) on a pair of sides: on each side the stretches of the
// lines lying on it (within the join distance), joined where they meet;
// a point touching the side is no cut end. The lower side's first.
template <typename At>
std::vector<CutEnd> cut_ends_of(std::size_t section, const std::vector<std::size_t>& own, const At& at,
                                const Lines& lines, const P& boxLow, const P& boxHigh, bool leftRight,
                                const std::vector<std::pair<double, double>>* closed = nullptr) {
  const P mn = across_ends(boxLow, leftRight), mx = across_ends(boxHigh, leftRight);
  std::vector<std::pair<double, double>> stretches[2];
  if (closed)
    for (int k = 0; k < 2; ++k) stretches[k] = closed[k];
  for (std::size_t j : own) {
    const P a = across_ends(at(lines[j].first), leftRight), b = across_ends(at(lines[j].second), leftRight);
    const double side[2] = {mn.y, mx.y};
    for (int k = 0; k < 2; ++k)
      if (std::abs(a.y - side[k]) <= kOnSide && std::abs(b.y - side[k]) <= kOnSide)
        stretches[k].emplace_back(std::min(a.x, b.x), std::max(a.x, b.x));
  }
  std::vector<CutEnd> ends;
  for (int k = 0; k < 2; ++k) {
    std::sort(stretches[k].begin(), stretches[k].end());
    CutEnd e;
    e.section = section;
    e.leftRight = leftRight;
    e.high = k == 1;
    e.across = k == 0 ? mn.y : mx.y;
    bool open = false;
    auto close = [&] {
      if (open && e.hi - e.lo > kJoinDistance) ends.push_back(e);
    };
    for (const auto& [lo, hi] : stretches[k]) {
      if (open && lo <= e.hi + kJoinDistance) {
        e.hi = std::max(e.hi, hi);
        continue;
      }
      close();
      e.lo = lo;
      e.hi = hi;
      open = true;
    }
    close();
  }
  return ends;
}

// A pocket a section leaves open at one side of its box across the flow:
// its outline leaves the side and comes back to it further on, round undrawn
// space (between two copies touching at a nose, between the leaves of a
// wall joined at the far end, in a hollow block cut open). Its mouth on the
// side runs from `lo` to `hi` in the cut ends' coordinates; `path` is the
// outline round it, from one end of the mouth to the other.
struct Pocket {
  int high = 0;  // on the right or upper side
  double lo = 0, hi = 0;
  std::vector<P> path;
};

// The pockets a section's outline (clockwise, the outside on its left)
// leaves on the two sides of its box `mn`-`mx` across the flow. The
// outline walks each side one way (down the left side, up the right,
// along the lower side towards -x, the upper towards +x): a stretch that
// leaves the side and comes back further that way goes round a pocket; one
// that comes back behind goes round the rest of the section.
std::vector<Pocket> pockets_of(const std::vector<P>& outline, const P& mn, const P& mx, bool leftRight) {
  std::vector<Pocket> pockets;
  const std::size_t m = outline.size();
  for (int k = 0; k < 2 && m > 2; ++k) {
    const P normal = leftRight ? P(k == 0 ? -1 : 1, 0) : P(0, k == 0 ? -1 : 1);
    const P walk(normal.y, -normal.x);
    const double line = leftRight ? (k == 0 ? mn.x : mx.x) : (k == 0 ? mn.y : mx.y);
    auto on = [&](std::size_t i) {
      return std::abs((leftRight ? outline[i].x : outline[i].y) - line) <= kJoinDistance;
    };
    std::size_t first = m;
    for (std::size_t i = 0; i < m && first == m; ++i)
      if (on(i)) first = i;
    if (first == m) continue;
    std::size_t last = first;
    for (std::size_t step = 1; step <= m; ++step) {
      const std::size_t i = (first + step) % m;
      if (!on(i)) continue;
      const std::size_t apart = (i + m - last) % m;
      const P mouth = outline[i] - outline[last];
      if (apart > 1 && mouth.x * walk.x + mouth.y * walk.y > kJoinDistance) {
        Pocket pocket;
        pocket.high = k;
        const double a = across_ends(outline[last], leftRight).x, b = across_ends(outline[i], leftRight).x;
        pocket.lo = std::min(a, b);
        pocket.hi = std::max(a, b);
        for (std::size_t j = last;; j = (j + 1) % m) {
          pocket.path.push_back(outline[j]);
          if (j == i) break;
        }
        pockets.push_back(std::move(pocket));
      }
      last = i;
    }
  }
  return pockets;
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

// A stretch of a section's outline lying across the flow inside its box,
// facing out along the strip axis: a candidate for a cut end set back
// from the box's side (a copy touching the section and staggered against
// it). `path` runs along the outline; `before` and `after` are the outline
// edges on either side of it.
struct SetBackStretch {
  CutEnd end;
  std::vector<P> path;
  std::vector<P> before, after;
  // Where the outline turns outwards at one end (a copy touching the
  // section face to face, staggered against it, runs on from there): at
  // the path's first point or at its last; at neither where it turns
  // inwards at both.
  bool outwardFirst = false, outwardLast = false;
  double setBack = 0;  // how far it lies off the box's side

  bool Outward() const { return outwardFirst || outwardLast; }
  const P& OutwardEnd() const { return outwardFirst ? path.front() : path.back(); }
};

// The outline's stretches (the outline clockwise, the outside on its left)
// that lie on a line across the flow and face out along the strip axis
// (as a side of the box would: up the left side, down the right, towards
// -x along the lower side, towards +x along the upper), away from the box
// `mn`-`mx`'s sides (whose cut ends cut_ends_of finds); only those at one
// of whose ends at least the outline turns inwards.
std::vector<SetBackStretch> set_back_stretches(std::size_t section, const std::vector<P>& outline, const P& mn,
                                               const P& mx, bool leftRight) {
  std::vector<SetBackStretch> found;
  const std::size_t m = outline.size();
  if (m < 3) return found;
  const P low = across_ends(mn, leftRight), high = across_ends(mx, leftRight);
  // Per edge: 0 or 1 for the low or high side it faces like, -1 for none.
  auto facing = [&](std::size_t i) {
    const P a = across_ends(outline[i], leftRight), b = across_ends(outline[(i + 1) % m], leftRight);
    if (std::abs(b.y - a.y) > kJoinDistance || std::abs(b.x - a.x) <= kJoinDistance) return -1;
    // Swapping the axes mirrors the walk: left of the edge is outside.
    const bool towardsPlusX = b.x > a.x;
    return (towardsPlusX != leftRight) ? 1 : 0;
  };
  // Start on an edge that begins a stretch, so that none is cut in two.
  std::size_t start = m;
  for (std::size_t i = 0; i < m && start == m; ++i) {
    const std::size_t prev = (i + m - 1) % m;
    const int f = facing(i);
    if (f < 0) continue;
    const double y = across_ends(outline[i], leftRight).y;
    if (facing(prev) != f || std::abs(across_ends(outline[prev], leftRight).y - y) > kJoinDistance) start = i;
  }
  if (start == m) return found;
  for (std::size_t step = 0; step < m;) {
    const std::size_t i = (start + step) % m;
    const int f = facing(i);
    if (f < 0) {
      ++step;
      continue;
    }
    const double y = across_ends(outline[i], leftRight).y;
    SetBackStretch s;
    s.path.push_back(outline[i]);
    std::size_t n = 0;
    while (step + n < m) {
      const std::size_t j = (start + step + n) % m;
      if (facing(j) != f || std::abs(across_ends(outline[j], leftRight).y - y) > kJoinDistance ||
          std::abs(across_ends(outline[(j + 1) % m], leftRight).y - y) > kJoinDistance)
        break;
      s.path.push_back(outline[(j + 1) % m]);
      ++n;
    }
    const std::size_t first = i, last = (start + step + n - 1) % m;
    step += n;
    const double side = f == 1 ? high.y : low.y;
    if (std::abs(y - side) <= kOnSide) continue;
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (const P& q : s.path) {
      lo = std::min(lo, across_ends(q, leftRight).x);
      hi = std::max(hi, across_ends(q, leftRight).x);
    }
    if (hi - lo <= kJoinDistance) continue;
    s.end.section = section;
    s.end.leftRight = leftRight;
    s.end.high = f == 1;
    s.end.lo = lo;
    s.end.hi = hi;
    s.end.across = y;
    s.before = {outline[(first + m - 1) % m], outline[first]};
    s.after = {outline[(last + 1) % m], outline[(last + 2) % m]};
    // Where the outline turns outwards at both ends, it goes round the
    // floor of a recess or of the space between two parts touching at a
    // nose: no cut end. Where at one, a face runs on from there alongside
    // what would close the stretch (set_back_cut_ends tells a copy touching
    // face to face from a sliver of a cut end).
    // A turn of a set-back's size counts: the stretch lies off the side by
    // more than kOnSide, and so does the face running on to it.
    auto outwards = [&](const P& from, const P& to) {
      const double d = across_ends(to, leftRight).y - across_ends(from, leftRight).y;
      return f == 1 ? d > kOnSide : d < -kOnSide;
    };
    s.outwardFirst = outwards(s.before[1], s.before[0]);
    s.outwardLast = outwards(s.after[0], s.after[1]);
    if (s.outwardFirst && s.outwardLast) continue;
    s.setBack = std::abs(y - side);
    found.push_back(std::move(s));
  }
  return found;
}

// The inner side of a rectangle (in the plan's coordinates): a segment
// lo-hi along one axis, the rectangle growing from it along the other,
// `outwards` (+1 or -1).
struct InnerSide {
  P lo, hi;
  int grows = 1;  // the axis it grows along
  int outwards = 1;
};

InnerSide inner_side(const CutEnd& e) {
  const P a = e.From(), b = e.To();
  return {P(std::min(a.x, b.x), std::min(a.y, b.y)), P(std::max(a.x, b.x), std::max(a.y, b.y)), e.leftRight ? 0 : 1,
          e.high ? 1 : -1};
}

double along(const P& p, int axis) { return axis == 0 ? p.x : p.y; }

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

// Whether each point is an end of a line (the others are loose points).
std::vector<char> line_ends(std::size_t count, const Lines& lines) {
  std::vector<char> end(count, 0);
  for (const auto& [a, b] : lines)
    if (a < count && b < count) end[a] = end[b] = 1;
  return end;
}

// The ids `index` holds that meet the box with corners a and b (in the cut
// ends' coordinates of `leftRight`), into `near`.
void ids_meeting(const BoxIndex<std::size_t>& index, const P& a, const P& b, bool leftRight,
                 std::vector<std::size_t>& near) {
  const P w0 = across_ends(a, leftRight), w1 = across_ends(b, leftRight);
  near.clear();
  index.ForEachMeeting(P(std::min(w0.x, w1.x), std::min(w0.y, w1.y)), P(std::max(w0.x, w1.x), std::max(w0.y, w1.y)),
                       [&](std::size_t id) { near.push_back(id); });
}

// Whether a line of the section `own`, along the cut end e's line, runs on
// past its end q (the high end or the low), as a joint with a copy that
// covers the rest of that cut end.
bool runs_on_past(const CutEnd& e, const P& q, bool high, std::size_t own, const DrawingSections& found,
                  const std::vector<P>& points, const Lines& lines, const BoxIndex<std::size_t>& index,
                  std::vector<std::size_t>& near) {
  ids_meeting(index, P(q.x - kJoinDistance, e.across - kJoinDistance), P(q.x + kJoinDistance, e.across + kJoinDistance),
              e.leftRight, near);
  for (std::size_t id : near) {
    if (id >= lines.size() || found.sectionOfLine[id] != own) continue;
    const P a = across_ends(points[lines[id].first], e.leftRight);
    const P b = across_ends(points[lines[id].second], e.leftRight);
    if (std::abs(a.y - e.across) > kOnSide || std::abs(b.y - e.across) > kOnSide) continue;
    if (high ? std::max(a.x, b.x) > q.x + kJoinDistance && std::min(a.x, b.x) < q.x + kJoinDistance
             : std::min(a.x, b.x) < q.x - kJoinDistance && std::max(a.x, b.x) > q.x - kJoinDistance)
      return true;
  }
  return false;
}

// The line of the face running on from a stretch's outward end, taken on
// past that end into the section, out to its box's far side (across the
// stretch): where two parts lie face to face, a face of the other part
// lies along it beyond their joint. No path where the stretch turns inwards
// at both its ends.
std::vector<P> face_line_inwards(const SetBackStretch& st, const DrawingSections& found,
                                 const std::vector<std::size_t>& closing) {
  if (!st.Outward()) return {};
  const CutEnd& e = st.end;
  const auto& s = found.sections[closing[e.section]];
  const P q = across_ends(st.OutwardEnd(), e.leftRight);
  const double far = e.high ? across_ends(s.mn, e.leftRight).y : across_ends(s.mx, e.leftRight).y;
  return {st.OutwardEnd(), across_ends(P(q.x, far), e.leftRight)};
}

// The cut ends of each closing section set back from its box's sides:
// where a copy touches the section staggered against it (a user drags it
// into contact, never to the nanometre), the joined box's side lies on the
// outer copy and the other copy's cut end lies inside, left to the
// automatic condition. Such a stretch of the outline across the flow
// (set_back_stretches) is a cut end where it carries no condition itself,
// runs from a face the user gave a condition to another (the outline
// turning inwards at both its ends) or from one to a face running on to
// the box's side (turning outwards at one: a drag's stagger off it, or
// that face on one line with a face of the section beyond a joint; its
// own line not running on as a joint), and faces no line of its own
// section beyond it, within its span or alongside: a face of the interior
// or the exterior carries its condition, a joint between the copies lies
// inside the outline, and a recess, or the space between two parts, faces
// the section itself. Without the conditions there are none: the user's faces
// alone tell a cut end from a face left unassigned.
std::vector<std::vector<CutEnd>> set_back_cut_ends(const DrawingSections& found,
                                                   const std::vector<std::size_t>& closing,
                                                   const std::vector<StripSides>& sides, const std::vector<P>& points,
                                                   const Lines& lines, const BoxIndex<std::size_t>& index,
                                                   const ConditionsAlong& conditionsAlong) {
  std::vector<std::vector<CutEnd>> out(closing.size());
  if (!conditionsAlong) return out;
  std::vector<SetBackStretch> candidates;
  for (std::size_t c = 0; c < closing.size(); ++c) {
    const auto& s = found.sections[closing[c]];
    for (SetBackStretch& st : set_back_stretches(c, s.outline, s.mn, s.mx, sides[c] == StripSides::kLeftRight))
      candidates.push_back(std::move(st));
  }
  if (candidates.empty()) return out;
  std::vector<std::vector<P>> paths;
  for (const SetBackStretch& st : candidates) {
    paths.push_back(st.path);
    paths.push_back(st.before);
    paths.push_back(st.after);
    paths.push_back(face_line_inwards(st, found, closing));
  }
  const std::vector<bool> carried = conditionsAlong(paths);
  if (carried.size() != paths.size()) return out;
  constexpr std::size_t kPaths = 4;
  std::vector<std::size_t> near;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    // The face running on from an outward end lies in the plane of the cut
    // and gives up its condition once the stretch is closed
    // (clear_cut_plane_faces): it need not carry one.
    const SetBackStretch& st = candidates[k];
    const bool outward = st.Outward();
    const std::size_t at = kPaths * k;
    if (carried[at] || (!st.outwardFirst && !carried[at + 1]) || (!st.outwardLast && !carried[at + 2])) continue;
    // Turning outwards at one end: a drag's stagger off the side, or the
    // face running on from there lies on one line with a face of the
    // section beyond a joint (two parts laid face to face, the copy meeting
    // the section near its corner). Else that face is a surface of the
    // section itself (the inside of a hook or of an L corner, a layer
    // stopping short of the cut end), and the stretch under it too.
    if (outward && st.setBack > kThinnestStrip + kOnSide && !carried[at + 3]) continue;
    const CutEnd& e = st.end;
    const std::size_t own = closing[e.section];
    const auto& s = found.sections[own];
    // Where the outline turns outwards at one end, a face runs on from there
    // (a copy touching the section face to face, staggered against it): the
    // stretch is the section's cut end where its line ends there, and the
    // copy only meets it at its end; where the line runs on beyond, as a
    // joint with the copy, the stretch is the sliver of a cut end the copy
    // leaves uncovered, a ledge of the face, and no cut end.
    const bool outwardHigh = outward && across_ends(st.OutwardEnd(), e.leftRight).x > 0.5 * (e.lo + e.hi);
    if (outward &&
        runs_on_past(e, across_ends(st.OutwardEnd(), e.leftRight), outwardHigh, own, found, points, lines, index, near))
      continue;
    // Within the span and alongside it, out to the section's box; the face
    // running on from an outward end lies beside the span, not beyond it.
    const double lo = outward && !outwardHigh ? e.lo + kJoinDistance : e.lo - kJoinDistance;
    const double hi = outward && outwardHigh ? e.hi - kJoinDistance : e.hi + kJoinDistance;
    const P boxLow = across_ends(s.mn, e.leftRight), boxHigh = across_ends(s.mx, e.leftRight);
    ids_meeting(index, P(lo, e.high ? e.across : boxLow.y), P(hi, e.high ? boxHigh.y : e.across), e.leftRight, near);
    bool faced = false;
    for (std::size_t id : near) {
      if (faced || id >= lines.size() || found.sectionOfLine[id] != own) continue;
      double from = 0, to = 0;
      if (!clip_to_span(across_ends(points[lines[id].first], e.leftRight),
                        across_ends(points[lines[id].second], e.leftRight), lo, hi, from, to))
        continue;
      faced = e.high ? to > e.across + kJoinDistance : from < e.across - kJoinDistance;
    }
    if (!faced) out[e.section].push_back(e);
  }
  return out;
}

// What the user's conditions tell of each closing section's outline: per
// line of the section lying on a side of its box, whether a face along it
// carries a condition the user assigned; per edge of its outline, the same;
// and whether any face of it carries one. Asked of the drawing as it is
// and the conditions the user assigned, once a plan.
struct UserFaces {
  std::vector<char> lineCarries;                 // per line of the drawing
  std::vector<std::vector<char>> edgeCarries;    // per section, per outline edge
  std::vector<char> assigned;                    // per section
};

bool on_box_side(const P& a, const P& b, const P& mn, const P& mx) {
  auto both = [&](double u, double v, double side) {
    return std::abs(u - side) <= kOnSide && std::abs(v - side) <= kOnSide;
  };
  return both(a.x, b.x, mn.x) || both(a.x, b.x, mx.x) || both(a.y, b.y, mn.y) || both(a.y, b.y, mx.y);
}

UserFaces user_faces(const DrawingSections& found, const std::vector<std::size_t>& closing, const std::vector<P>& points,
                     const Lines& lines, const ConditionsAlong& conditionsAlong) {
  UserFaces faces;
  faces.lineCarries.assign(lines.size(), 0);
  faces.edgeCarries.resize(closing.size());
  faces.assigned.assign(closing.size(), 0);
  if (!conditionsAlong) return faces;
  std::vector<std::vector<P>> paths;
  std::vector<std::size_t> lineOf;
  for (std::size_t c = 0; c < closing.size(); ++c) {
    const auto& s = found.sections[closing[c]];
    for (std::size_t j : s.lines)
      if (on_box_side(points[lines[j].first], points[lines[j].second], s.mn, s.mx)) {
        paths.push_back({points[lines[j].first], points[lines[j].second]});
        lineOf.push_back(j);
      }
  }
  const std::size_t firstEdge = paths.size();
  for (std::size_t c = 0; c < closing.size(); ++c) {
    const auto& outline = found.sections[closing[c]].outline;
    for (std::size_t i = 0; i < outline.size(); ++i) paths.push_back({outline[i], outline[(i + 1) % outline.size()]});
  }
  if (paths.empty()) return faces;
  const std::vector<bool> carried = conditionsAlong(paths);
  if (carried.size() != paths.size()) return faces;
  for (std::size_t k = 0; k < firstEdge; ++k) faces.lineCarries[lineOf[k]] = carried[k];
  std::size_t k = firstEdge;
  for (std::size_t c = 0; c < closing.size(); ++c) {
    const std::size_t m = found.sections[closing[c]].outline.size();
    faces.edgeCarries[c].assign(carried.begin() + k, carried.begin() + k + m);
    faces.assigned[c] = std::find(faces.edgeCarries[c].begin(), faces.edgeCarries[c].end(), 1) != faces.edgeCarries[c].end();
    k += m;
  }
  return faces;
}

// The cut ends of a section that carries the user's conditions on the sides
// of its box along the flow (`leftRight`: its left and right sides), which
// the heat-flow button does not put cut ends on: each whole stretch of its
// outline lying on such a side that carries no condition, between two
// faces that carry one (the cut end of an L corner's second wall, of a
// partition reaching into the room from a T junction, of a slab).
std::vector<CutEnd> cut_ends_between_faces(std::size_t section, const std::vector<P>& outline,
                                           const std::vector<char>& carries, const P& mn, const P& mx, bool leftRight) {
  std::vector<CutEnd> ends;
  const std::size_t m = outline.size();
  if (m < 3 || carries.size() != m) return ends;
  const P low = across_ends(mn, leftRight), high = across_ends(mx, leftRight);
  auto sideOf = [&](std::size_t i) {
    const P a = across_ends(outline[i], leftRight), b = across_ends(outline[(i + 1) % m], leftRight);
    if (std::abs(b.x - a.x) <= 0.0) return -1;
    for (int k = 0; k < 2; ++k) {
      const double side = k == 0 ? low.y : high.y;
      if (std::abs(a.y - side) <= kOnSide && std::abs(b.y - side) <= kOnSide) return k;
    }
    return -1;
  };
  std::size_t start = m;
  for (std::size_t i = 0; i < m && start == m; ++i)
    if (sideOf(i) != sideOf((i + m - 1) % m)) start = i;
  if (start == m) return ends;
  for (std::size_t step = 0; step < m;) {
    const std::size_t first = (start + step) % m;
    const int k = sideOf(first);
    std::size_t n = 1;
    while (step + n < m && sideOf((start + step + n) % m) == k) ++n;
    const std::size_t last = (first + n - 1) % m;
    step += n;
    if (k < 0) continue;
    bool open = true;
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t i = (first + j) % m;
      open = open && !carries[i];
      for (const P& q : {outline[i], outline[(i + 1) % m]}) {
        lo = std::min(lo, across_ends(q, leftRight).x);
        hi = std::max(hi, across_ends(q, leftRight).x);
      }
    }
    if (!open || !carries[(first + m - 1) % m] || !carries[(last + 1) % m] || hi - lo <= kJoinDistance) continue;
    CutEnd e;
    e.section = section;
    e.leftRight = leftRight;
    e.high = k == 1;
    e.lo = lo;
    e.hi = hi;
    e.across = k == 0 ? low.y : high.y;
    ends.push_back(e);
  }
  return ends;
}

// The cut ends on the sides the heat-flow button names that the user's
// faces do not tell: a stretch not lying between two faces that carry a
// condition (on a section without any, every one). The button made them cut
// ends; one of them may be a face the user has yet to assign. Appended to
// `out` as their two ends.
void note_button_cut_ends(std::size_t c, const std::vector<CutEnd>& ends, const DrawingSections::Section& s,
                          const UserFaces& user, bool leftRight, std::vector<SectionStrips::Box>& out) {
  const std::vector<CutEnd> told =
      user.assigned[c] ? cut_ends_between_faces(c, s.outline, user.edgeCarries[c], s.mn, s.mx, leftRight)
                       : std::vector<CutEnd>();
  for (const CutEnd& e : ends) {
    bool byFaces = false;
    for (const CutEnd& t : told)
      byFaces = byFaces || (t.high == e.high && t.lo <= e.lo + kJoinDistance && e.hi <= t.hi + kJoinDistance);
    if (!byFaces) out.emplace_back(e.From(), e.To());
  }
}

// The walls the sections that do not stand alone make: two leaves of a
// cavity wall drawn apart (the air layer left undrawn), each carrying one
// side's condition or none, are one wall whose cut ends span both leaves
// and the air between them. Two sections are leaves of one wall where they
// lie side by side along the heat flow (that of the two together where
// they carry both sides between them, else the drawing's), their spans
// across the flow overlapping, nothing else between them, and neither face
// turned to the other carries a condition of the user: the undrawn space
// between them is the wall's air layer, and a face turned away from the
// other carries one (the room's or the outside's: the flow crosses the
// leaves there). A face with a condition turned to the other section (the
// room's face of one copy and the outside's face of another) keeps them
// apart, and so does space along the flow (a copy placed past the cut end,
// whose faces turned away are cut ends too). Answers each section's wall (indices into
// `closing`, the lowest section of each wall its number).
std::vector<std::size_t> walls_of_leaves(const std::vector<SectionStrips::Box>& boxes, const std::vector<char>& alone,
                                         StripSides sides, const StandsAlone& standsAlone, const SidesOf& sidesOf,
                                         const ConditionsAlong& conditionsAlong) {
  const std::size_t n = boxes.size();
  std::vector<std::size_t> wall(n);
  std::iota(wall.begin(), wall.end(), std::size_t{0});
  const std::function<std::size_t(std::size_t)> root = [&](std::size_t i) {
    return wall[i] == i ? i : wall[i] = root(wall[i]);
  };
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      if (alone[i] || alone[j] || root(i) == root(j)) continue;
      const Box a{boxes[i].first, boxes[i].second}, b{boxes[j].first, boxes[j].second};
      const P low(std::min(a.mn.x, b.mn.x), std::min(a.mn.y, b.mn.y));
      const P high(std::max(a.mx.x, b.mx.x), std::max(a.mx.y, b.mx.y));
      StripSides pair = standsAlone && standsAlone(low, high) && sidesOf ? sidesOf(low, high) : StripSides::kNone;
      if (pair == StripSides::kNone) pair = sides;
      const bool leftRight = pair == StripSides::kLeftRight;
      // In the cut ends' coordinates the flow runs along x.
      const P aLow = across_ends(a.mn, leftRight), aHigh = across_ends(a.mx, leftRight);
      const P bLow = across_ends(b.mn, leftRight), bHigh = across_ends(b.mx, leftRight);
      const bool aFirst = aHigh.x <= bLow.x;
      const P& firstLow = aFirst ? aLow : bLow;
      const P& firstHigh = aFirst ? aHigh : bHigh;
      const P& secondLow = aFirst ? bLow : aLow;
      const P& secondHigh = aFirst ? bHigh : aHigh;
      if (secondLow.x - firstHigh.x <= kJoinDistance) continue;
      const double from = std::max(firstLow.y, secondLow.y), to = std::min(firstHigh.y, secondHigh.y);
      if (to - from <= kJoinDistance) continue;
      bool between = false;
      for (std::size_t k = 0; k < n && !between; ++k) {
        if (k == i || k == j) continue;
        const P cLow = across_ends(boxes[k].first, leftRight), cHigh = across_ends(boxes[k].second, leftRight);
        between = cLow.x < secondLow.x && cHigh.x > firstHigh.x && cLow.y < to && cHigh.y > from;
      }
      if (between) continue;
      if (conditionsAlong) {
        // The faces turned to each other, then the far faces.
        const std::vector<std::vector<P>> faces = {
            {across_ends(P(firstHigh.x, firstLow.y), leftRight), across_ends(P(firstHigh.x, firstHigh.y), leftRight)},
            {across_ends(P(secondLow.x, secondLow.y), leftRight), across_ends(P(secondLow.x, secondHigh.y), leftRight)},
            {across_ends(P(firstLow.x, firstLow.y), leftRight), across_ends(P(firstLow.x, firstHigh.y), leftRight)},
            {across_ends(P(secondHigh.x, secondLow.y), leftRight), across_ends(P(secondHigh.x, secondHigh.y), leftRight)}};
        const std::vector<bool> carried = conditionsAlong(faces);
        if (carried.size() != faces.size() || carried[0] || carried[1] || !(carried[2] || carried[3])) continue;
      }
      const std::size_t ri = root(i), rj = root(j);
      wall[std::max(ri, rj)] = std::min(ri, rj);
    }
  for (std::size_t i = 0; i < n; ++i) wall[i] = root(i);
  return wall;
}

}  // namespace

bool sections_closed_apart(const std::vector<SectionStrips::Box>& boxes, StripSides sides,
                           const StandsAlone& standsAlone, const SidesOf& sidesOf,
                           const ConditionsAlong& conditionsAlong, std::vector<std::size_t>* walls) {
  std::vector<std::size_t> wall(boxes.size());
  std::iota(wall.begin(), wall.end(), std::size_t{0});
  if (walls) *walls = wall;
  if (boxes.size() < 2 || !standsAlone) return true;
  std::vector<char> alone(boxes.size());
  for (std::size_t c = 0; c < boxes.size(); ++c) alone[c] = standsAlone(boxes[c].first, boxes[c].second);
  if (std::all_of(alone.begin(), alone.end(), [](char a) { return a != 0; })) return true;
  wall = walls_of_leaves(boxes, alone, sides, standsAlone, sidesOf, conditionsAlong);
  // Closed wall by wall where every wall stands on its own; else (a piece
  // that is of no wall, leaves that carry one side between them) one pair
  // spans the drawing.
  bool several = false;
  for (std::size_t c = 0; c < boxes.size(); ++c) {
    several = several || wall[c] != wall[0];
    if (wall[c] != c) continue;
    Box b;
    for (std::size_t k = c; k < boxes.size(); ++k)
      if (wall[k] == c) {
        b.Add(boxes[k].first);
        b.Add(boxes[k].second);
      }
    const bool leaves = std::count(wall.begin(), wall.end(), c) > 1;
    if (!(leaves ? standsAlone(b.mn, b.mx) : alone[c] != 0)) return false;
  }
  if (several && walls) *walls = wall;
  return several;
}

StripSides strip_sides_of_sides(const std::vector<int>& sides) {
  StripSides all = StripSides::kNone;
  for (int side : sides) {
    const StripSides pair = side == kStripLeft || side == kStripRight   ? StripSides::kLeftRight
                            : side == kStripBelow || side == kStripAbove ? StripSides::kBelowAbove
                                                                         : StripSides::kNone;
    if (pair == StripSides::kNone || (all != StripSides::kNone && pair != all)) return StripSides::kNone;
    all = pair;
  }
  return all;
}

SectionStrips plan_section_strips(const std::vector<P>& points, const Lines& lines, StripSides sides, double thickness,
                                  const StandsAlone& standsAlone, const SidesOf& sidesOf,
                                  const ConditionsAlong& conditionsAlong) {
  SectionStrips plan;
  if (sides == StripSides::kNone || points.empty()) return plan;
  const DrawingSections found = find_drawing_sections(points, lines, true);
  std::vector<std::size_t> closing;
  for (std::size_t k = 0; k < found.sections.size(); ++k)
    if (framed(found.sections[k])) {
      closing.push_back(k);
      plan.sections.emplace_back(found.sections[k].mn, found.sections[k].mx);
    }
  // Asked only where there are sections to keep apart. Each section's
  // wall: itself, or the wall its leaves make together.
  std::vector<std::size_t> wall;
  const bool apart = sections_closed_apart(plan.sections, sides, standsAlone, sidesOf, conditionsAlong, &wall);
  if (!apart) {
    // The frame of the whole drawing: the air between the pieces is closed.
    Box all;
    for (const P& p : points) all.Add(p);
    const bool leftRight = sides == StripSides::kLeftRight;
    const P mn = across_ends(all.mn, leftRight), mx = across_ends(all.mx, leftRight);
    for (const bool high : {false, true}) {
      CutEnd e;
      e.leftRight = leftRight;
      e.high = high;
      e.lo = mn.x;
      e.hi = mx.x;
      e.across = high ? mx.y : mn.y;
      plan.strips.push_back({e.From(), e.To(), e.Side(), -1});
    }
    plan.thickness = thickness;
    plan.together = true;
    return plan;
  }
  // Each section's cut ends, on the sides its own flow wants (a copy turned
  // by a quarter beside the section has its cut ends on the other pair),
  // and the pockets it leaves there.
  // The leaves of a wall share its box and its flow: the box's sides across
  // the flow are the wall's cut ends, the air between the leaves a cavity.
  std::vector<std::size_t> wallNumber(closing.size());
  std::vector<Box> wallBox;
  std::vector<std::size_t> wallLeaves;
  for (std::size_t c = 0; c < closing.size(); ++c) {
    if (wall[c] == c) {
      wallNumber[c] = wallBox.size();
      wallBox.emplace_back();
      wallLeaves.push_back(0);
    } else {
      wallNumber[c] = wallNumber[wall[c]];
    }
    wallBox[wallNumber[c]].Add(found.sections[closing[c]].mn);
    wallBox[wallNumber[c]].Add(found.sections[closing[c]].mx);
    ++wallLeaves[wallNumber[c]];
  }
  const auto leaf = [&](std::size_t c) { return wallLeaves[wallNumber[c]] > 1; };
  std::vector<StripSides> ownSides;
  std::vector<std::vector<Pocket>> pockets(closing.size());
  std::vector<std::vector<P>> paths;
  bool mixed = false;
  for (std::size_t c = 0; c < closing.size(); ++c) {
    const auto& s = found.sections[closing[c]];
    const P& low = leaf(c) ? wallBox[wallNumber[c]].mn : s.mn;
    const P& high = leaf(c) ? wallBox[wallNumber[c]].mx : s.mx;
    StripSides own = sidesOf ? sidesOf(low, high) : StripSides::kNone;
    if (own == StripSides::kNone) own = sides;
    mixed = mixed || own != sides;
    ownSides.push_back(own);
    if (leaf(c)) continue;
    pockets[c] = pockets_of(s.outline, s.mn, s.mx, own == StripSides::kLeftRight);
    for (const Pocket& pocket : pockets[c]) paths.push_back(pocket.path);
  }
  // A pocket is closed (its undrawn space taken for a cavity) unless a face
  // round it carries a condition: the user left that space open.
  const std::vector<bool> open = conditionsAlong && !paths.empty() ? conditionsAlong(paths) : std::vector<bool>();
  // What keeps a rectangle away: the lines and loose points of the other
  // sections beyond its cut end within its span, found on a grid; only
  // what lies within three thicknesses can thin it.
  const std::vector<char> onLine = line_ends(points.size(), lines);
  BoxIndex<std::size_t> obstacles(kJoinDistance);
  for (std::size_t j = 0; j < lines.size(); ++j) {
    if (found.sectionOfLine[j] == DrawingSections::kNone) continue;
    Box b;
    b.Add(points[lines[j].first]);
    b.Add(points[lines[j].second]);
    obstacles.Insert(b.mn, b.mx, j);
  }
  for (std::size_t i = 0; i < points.size(); ++i)
    if (!onLine[i] && found.sectionOfPoint[i] != DrawingSections::kNone)
      obstacles.Insert(points[i], points[i], lines.size() + i);
  const std::vector<std::vector<CutEnd>> setBack =
      set_back_cut_ends(found, closing, ownSides, points, lines, obstacles, conditionsAlong);
  const UserFaces user = user_faces(found, closing, points, lines, conditionsAlong);
  // Set back on the other two sides: a staggered copy's cut end that the
  // user's faces tell (an L corner's second wall with a copy moved off the
  // side of the joined box).
  std::vector<StripSides> otherSides(ownSides.size(), StripSides::kNone);
  for (std::size_t c = 0; c < ownSides.size(); ++c)
    if (user.assigned[c] && ownSides[c] != StripSides::kNone)
      otherSides[c] = ownSides[c] == StripSides::kLeftRight ? StripSides::kBelowAbove : StripSides::kLeftRight;
  const std::vector<std::vector<CutEnd>> setBackOther =
      set_back_cut_ends(found, closing, otherSides, points, lines, obstacles, conditionsAlong);
  std::vector<CutEnd> ends;
  std::vector<std::size_t> firstEnd;
  std::size_t path = 0;
  for (std::size_t c = 0; c < closing.size(); ++c) {
    const auto& s = found.sections[closing[c]];
    std::vector<std::pair<double, double>> closed[2];
    for (const Pocket& pocket : pockets[c]) {
      if (path < open.size() && open[path++]) continue;
      closed[pocket.high].emplace_back(pocket.lo, pocket.hi);
      Box b;
      for (const P& q : pocket.path) b.Add(q);
      plan.pockets.emplace_back(b.mn, b.mx);
    }
    firstEnd.push_back(ends.size());
    if (leaf(c)) {
      // The wall's cut ends, once, across its whole box.
      if (wall[c] != c) continue;
      const bool leftRight = ownSides[c] == StripSides::kLeftRight;
      const P mn = across_ends(wallBox[wallNumber[c]].mn, leftRight), mx = across_ends(wallBox[wallNumber[c]].mx, leftRight);
      for (const bool high : {false, true}) {
        CutEnd e;
        e.section = c;
        e.leftRight = leftRight;
        e.high = high;
        e.lo = mn.x;
        e.hi = mx.x;
        e.across = high ? mx.y : mn.y;
        ends.push_back(e);
      }
      continue;
    }
    const auto at = [&points](std::size_t i) { return points[i]; };
    // A face the user gave a condition is never a cut end; where the
    // section carries conditions, its cut ends on the other sides of its
    // box are closed too (an L corner's second wall).
    const bool leftRight = ownSides[c] == StripSides::kLeftRight;
    std::vector<std::size_t> unassigned;
    for (std::size_t j : s.lines)
      if (!user.lineCarries[j]) unassigned.push_back(j);
    std::vector<CutEnd> own = cut_ends_of(c, unassigned, at, lines, s.mn, s.mx, leftRight, closed);
    note_button_cut_ends(c, own, s, user, leftRight, plan.buttonEnds);
    if (user.assigned[c]) {
      const std::vector<CutEnd> more = cut_ends_between_faces(c, s.outline, user.edgeCarries[c], s.mn, s.mx, !leftRight);
      mixed = mixed || !more.empty();
      own.insert(own.end(), more.begin(), more.end());
    }
    own.insert(own.end(), setBack[c].begin(), setBack[c].end());
    if (otherSides[c] != StripSides::kNone) {
      mixed = mixed || !setBackOther[c].empty();
      own.insert(own.end(), setBackOther[c].begin(), setBackOther[c].end());
    }
    std::stable_sort(own.begin(), own.end(), [](const CutEnd& a, const CutEnd& b) { return !a.high && b.high; });
    ends.insert(ends.end(), own.begin(), own.end());
  }
  firstEnd.push_back(ends.size());
  double gap = DBL_MAX;
  const CutEnd* nearestEnd = nullptr;
  std::vector<std::size_t> near;
  // Each drawn section's wall: the leaves of one keep none of its
  // rectangles away.
  std::vector<std::size_t> wallOfSection(found.sections.size(), DrawingSections::kNone);
  for (std::size_t c = 0; c < closing.size(); ++c) wallOfSection[closing[c]] = wallNumber[c];
  for (const CutEnd& e : ends) {
    const std::size_t own = closing[e.section];
    const double reach = 3 * thickness + kJoinDistance;
    const P low(e.lo - kJoinDistance, e.high ? e.across - kJoinDistance : e.across - reach);
    const P high(e.hi + kJoinDistance, e.high ? e.across + reach : e.across + kJoinDistance);
    ids_meeting(obstacles, low, high, e.leftRight, near);
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    for (std::size_t id : near) {
      const bool line = id < lines.size();
      const std::size_t a = line ? lines[id].first : id - lines.size(), b = line ? lines[id].second : a;
      if (found.sectionOfPoint[a] == own ||
          (wallOfSection[own] != DrawingSections::kNone && wallOfSection[found.sectionOfPoint[a]] == wallOfSection[own]))
        continue;
      double lo = 0, hi = 0;
      if (!clip_to_span(across_ends(points[a], e.leftRight), across_ends(points[b], e.leftRight),
                        e.lo - kJoinDistance, e.hi + kJoinDistance, lo, hi))
        continue;
      // Beyond the cut end, across it, or inside the section's box.
      const double beyond = e.high ? lo - e.across : e.across - hi;
      if (beyond > kJoinDistance) {
        if (beyond < gap) nearestEnd = &e;
        gap = std::min(gap, beyond);
      } else if (e.high ? hi >= e.across - kJoinDistance : lo <= e.across + kJoinDistance) {
        plan.refusal = kStripsRefusal;
        plan.refusedCutEnd = {e.From(), e.To()};
        return plan;
      }
    }
  }
  // Rectangles on different pairs of sides may meet off both spans, at the
  // corners between the sections; only those within three thicknesses can.
  double thickest = thickness;
  const CutEnd* cornerEnd = nullptr;
  if (mixed) {
    BoxIndex<std::size_t> sidesIndex(kJoinDistance);
    for (std::size_t i = 0; i < ends.size(); ++i) sidesIndex.Insert(inner_side(ends[i]).lo, inner_side(ends[i]).hi, i);
    const P reach(3 * thickness + kJoinDistance, 3 * thickness + kJoinDistance);
    for (std::size_t i = 0; i < ends.size(); ++i) {
      const InnerSide a = inner_side(ends[i]);
      near.clear();
      sidesIndex.ForEachMeeting(a.lo - reach, a.hi + reach, [&](std::size_t k) { near.push_back(k); });
      std::sort(near.begin(), near.end());
      near.erase(std::unique(near.begin(), near.end()), near.end());
      for (std::size_t k : near) {
        if (ends[k].leftRight == ends[i].leftRight) continue;
        if (const double most = thickest_apart(a, inner_side(ends[k])); most < thickest) {
          thickest = most;
          cornerEnd = &ends[i];
        }
      }
    }
  }
  plan.thickness = std::min({thickness, gap / 3, thickest});
  if (short_of_clearance(3 * plan.thickness) && plan.thickness < thickness) {
    const CutEnd* end = gap / 3 <= thickest ? nearestEnd : cornerEnd;
    plan.refusal = kStripsRefusal;
    if (end) plan.refusedCutEnd = {end->From(), end->To()};
    return plan;
  }
  for (std::size_t c = 0; c < closing.size(); ++c)
    for (std::size_t i = firstEnd[c]; i < firstEnd[c + 1]; ++i)
      plan.strips.push_back({ends[i].From(), ends[i].To(), ends[i].Side(), static_cast<int>(wallNumber[c])});
  // The boxes are the walls': a wall of leaves stands alone, each leaf not.
  if (wallBox.size() < closing.size()) {
    plan.sections.clear();
    for (const Box& b : wallBox) plan.sections.emplace_back(b.mn, b.mx);
  }
  return plan;
}

std::vector<std::vector<std::size_t>> closing_sections(const std::vector<P>& points, const Lines& lines) {
  const DrawingSections found = find_drawing_sections(points, lines);
  std::vector<std::vector<std::size_t>> sections;
  for (const auto& s : found.sections)
    if (framed(s)) sections.push_back(s.lines);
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
  std::size_t best = 0;
  double bestLength = std::hypot(pairs[0].first.x - pairs[0].second.x, pairs[0].first.y - pairs[0].second.y);
  for (std::size_t k = 1; k < 4; ++k)
    if (const double length = std::hypot(pairs[k].first.x - pairs[k].second.x, pairs[k].first.y - pairs[k].second.y);
        length < bestLength) {
      best = k;
      bestLength = length;
    }
  return pairs[best];
}

// Whether every end of a-b and of c-d lies farther than the clearance (and
// a margin for rounding) off the line through the other segment: then each
// end lies farther than that from its foot on the other, and nearest_points
// finds no gap short of the clearance. Spares most pairs the distances.
bool clearly_apart(const P& a, const P& b, const P& c, const P& d) {
  constexpr double reach = kStripClearance * 1.001;
  auto off_line = [](const P& p, const P& u, const P& v) {
    const double ex = v.x - u.x, ey = v.y - u.y, across = ex * (p.y - u.y) - ey * (p.x - u.x);
    return across * across > reach * reach * (ex * ex + ey * ey);
  };
  return off_line(a, c, d) && off_line(b, c, d) && off_line(c, a, b) && off_line(d, a, b);
}

}  // namespace

std::optional<SectionGap> nearest_section_gap(const std::vector<P>& points, const Lines& lines) {
  return nearest_section_gap(points, lines, find_drawing_sections(points, lines));
}

std::optional<SectionGap> nearest_section_gap(const std::vector<P>& points, const Lines& lines,
                                              const DrawingSections& found) {
  return nearest_section_gap(points, lines, found, 0, lines.size());
}

std::optional<SectionGap> nearest_section_gap(const std::vector<P>& points, const Lines& lines,
                                              const DrawingSections& found, std::size_t from, std::size_t to) {
  to = std::min(to, lines.size());
  std::vector<char> counts(found.sections.size(), 0);
  for (std::size_t k = 0; k < found.sections.size(); ++k) counts[k] = framed(found.sections[k]);
  // Only lines within the clearance of each other can leave a gap: found
  // on a grid of their boxes, each pair once.
  auto box_of = [&](std::size_t j) {
    Box b;
    b.Add(points[lines[j].first]);
    b.Add(points[lines[j].second]);
    return b;
  };
  PackedBoxIndex<std::size_t> index(kStripClearance);
  std::vector<int> levelOf(lines.size(), 0);
  for (std::size_t j = from; j < to; ++j) {
    const std::size_t s = found.sectionOfLine[j];
    if (s == DrawingSections::kNone || !counts[s]) continue;
    index.Add(box_of(j).mn, box_of(j).mx, j);
    levelOf[j] = index.LevelOf(box_of(j).mn, box_of(j).mx);
  }
  index.Pack();
  const P reach(kStripClearance, kStripClearance);
  std::optional<SectionGap> nearest;
  std::vector<std::size_t> near;
  // The query that last met each line: a line kept in several cells is
  // met once a query (fewer to sort).
  std::vector<std::size_t> metBy(lines.size(), DrawingSections::kNone);
  for (std::size_t i = from; i < to; ++i) {
    const std::size_t s = found.sectionOfLine[i];
    if (s == DrawingSections::kNone || !counts[s]) continue;
    const Box bi = box_of(i);
    near.clear();
    // Each pair once, from the query of the line kept on the finer level.
    index.ForEachMeetingNotFiner(bi.mn - reach, bi.mx + reach, bi.mn, bi.mx, [&](std::size_t j) {
      if (metBy[j] != i && found.sectionOfLine[j] != s &&
          (levelOf[j] > levelOf[i] || (levelOf[j] == levelOf[i] && j > i))) {
        metBy[j] = i;
        near.push_back(j);
      }
    });
    std::sort(near.begin(), near.end());
    for (std::size_t j : near) {
      const P &a = points[lines[i].first], &b = points[lines[i].second];
      const P &c = points[lines[j].first], &d = points[lines[j].second];
      if (clearly_apart(a, b, c, d)) continue;
      const auto [at, other] = nearest_points(a, b, c, d);
      const double gap = std::hypot(at.x - other.x, at.y - other.y);
      if (short_of_clearance(gap) && (!nearest || gap < nearest->gap)) nearest = SectionGap{at, other, gap};
    }
  }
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
  // rectangles' inner sides on its cut ends (in the drawing's coordinates).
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
    const auto local = [&](std::size_t i) { return a.ToLocal(points[i]); };
    for (const CutEnd& e : cut_ends_of(g, sections[g], local, lines, box.mn, box.mx, sides == StripSides::kLeftRight)) {
      plan.strips.push_back({e.From(), e.To(), e.Side(), static_cast<int>(g)});
      plan.stripAxes.push_back(a);
      const P outwards = (e.leftRight ? a.First() : a.Second()) * (e.high ? 1.0 : -1.0);
      grown[g].push_back({a.ToWorld(e.From()), a.ToWorld(e.To()), outwards});
    }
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
    plan.strips.clear();
    plan.stripAxes.clear();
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
