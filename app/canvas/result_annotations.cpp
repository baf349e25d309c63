#include "app/canvas/result_annotations.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "app/canvas/result_legend.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {
namespace {

using point = annotation_point;
using point3 = ci::math::vec3<double>;

void segment(std::vector<point>& out, const point& a, const point& b) {
  out.push_back(a);
  out.push_back(b);
}

// Two arrow heads pointing away from A along u, 1.5 E from it.
void drag_marker(std::vector<point>& out, const point& A, const point& u, double E) {
  const point v(-u.y, u.x);  // u turned by +90 degrees
  const point a = u * (1.5 * E);
  const point lo = A - a, hi = A + a;
  segment(out, lo, lo + (u + v) * (E / 2));
  segment(out, lo, lo + (u - v) * (E / 2));
  segment(out, hi, hi + (v - u) * (E / 2));
  segment(out, hi, hi - (u + v) * (E / 2));
}

}  // namespace

double section_element_glyph_size(const ci::heat_conduction_2d::SectionElement& e) {
  return 0.05 * std::min(e.width, e.GetLength());
}

SectionElementGlyph section_element_glyph(const ci::heat_conduction_2d::SectionElement& e, bool marked, bool handles) {
  SectionElementGlyph g;
  point d, n;
  e.GetDirection(d, n);
  const double E = section_element_glyph_size(e);
  const point start = e.v1, end = e.v2;
  if (marked) {
    const point s1 = (d + n) * (E / 2), s2 = (d - n) * (E / 2), s3 = (n - d) * (E / 2),
                s4 = (point(0, 0) - d - n) * (E / 2);
    segment(g.lines, start + s1 * 0.25, end + s3 * 0.25);
    segment(g.lines, start + s2 * 0.25, end + s4 * 0.25);
    segment(g.lines, start, start + s1);
    segment(g.lines, start, start + s2);
    segment(g.lines, end, end + s3);
    segment(g.lines, end, end + s4);
  }
  const point eu = e.GetUpperEdgeCenter(), el = e.GetLowerEdgeCenter(), c = e.GetCenter();
  segment(g.lines, eu + d * E, eu - d * E);
  segment(g.lines, el + d * E, el - d * E);
  segment(g.lines, eu, el);
  if (!handles) return g;
  const bool affects = e.AffectsHeatFlow();
  drag_marker(g.lines, c, d, E);
  if (affects) drag_marker(g.lines, e.GetUpperHandle(), d, E);
  drag_marker(g.lines, c, n, E);
  if (affects) drag_marker(g.lines, e.GetStartHandle(), n, E);
  if (affects) g.handles = {e.GetStartHandle(), start, end, e.GetUpperHandle()};
  g.handles.insert(g.handles.end(), {eu, el, c});
  return g;
}

std::vector<const ci::ParameterMap*> section_element_results(const ci::ParameterMap& groupResults,
                                                             std::size_t elementCount) {
  std::vector<const ci::ParameterMap*> out(elementCount, nullptr);
  std::size_t i = 0;
  for (auto it = groupResults.begin(); it != groupResults.end() && i < elementCount; ++it, ++i)
    out[i] = boost::any_cast<ci::ParameterMap>(&it->second);
  return out;
}

bool section_element_marked(const ci::heat_conduction_2d::SectionElement& e, int mode,
                            const ci::ParameterMap* results) {
  const bool hasResults = results && results->count("length") > 0;
  return e.AffectsHeatFlow() && (mode < 4 || hasResults);
}

std::vector<ScreenLabel> section_element_labels(const ci::heat_conduction_2d::SectionElement& e, bool marked,
                                                const ci::ParameterMap* results, const WorldToScreenFn& toScreen,
                                                const LengthTextFn& lengthText, const ci::UnitsManager* units,
                                                double scale) {
  std::vector<ScreenLabel> out;
  const point q = toScreen(e.GetCenter());
  std::wstring name;
  if (ci::get_parameter_wstring("name", e.parameter_map, name) && !name.empty())
    out.push_back({q + point(15, 10) * scale, name});
  double u = 0.0;
  if (marked && results && ci::get_parameter("u", *results, u)) {
    // R and U to the digits the results and the report give them: a psi
    // worked out from a U rounded to two decimals was 13 % off.
    double r = DBL_MAX;
    ci::get_parameter("r", *results, r);
    double below = 30;
    if (u < DBL_MAX && r < DBL_MAX) {
      out.push_back({q + point(15, below) * scale, L"R: " + value_with_unit_text(r, L"m\u00B2K/W", L"%.4f", units)});
      below += 20;
    }
    out.push_back({q + point(15, below) * scale,
                   u >= DBL_MAX ? std::wstring(L"U: -")
                                : L"U: " + value_with_unit_text(u, L"W/m\u00B2K", L"%.4f", units)});
    // A missing U says why, on the line under it.
    std::wstring reason;
    if (u >= DBL_MAX && ci::get_parameter_wstring("reason", *results, reason) && !reason.empty())
      out.push_back({q + point(15, below + 20) * scale, reason});
  }
  if (marked) {
    const point half = (e.v1 + e.GetCenter()) * 0.5;
    out.push_back({toScreen(half) + point(15, -20) * scale,
                   ci::translate("Length") + L": " + lengthText(e.GetLength())});
  }
  return out;
}

std::vector<ScreenLabel> stacked_labels(const std::vector<ScreenLabel>& labels) {
  std::vector<ScreenLabel> out;
  double lastY = 0.0;
  for (const ScreenLabel& l : labels) {
    if (!out.empty() && l.at.x == out.back().at.x && l.at.y > lastY) {
      out.back().text += L"\n" + l.text;
    } else {
      out.push_back(l);
    }
    lastY = l.at.y;
  }
  return out;
}

BoxDimensionTexts box_dimension_label_texts(int kind, double width, double length, const LengthTextFn& lengthText) {
  // The frame procedure's own names: bf the frame's projected width along
  // the box, bp and dp the panel's visible width and its thickness.
  if (kind == 0)
    return {ci::translate("Frame") + L"\n" + ci::translate("Depth: ") + lengthText(width),
            ci::translate("Frame") + L"\nbf: " + lengthText(length)};
  if (kind == 1)
    return {ci::translate("Insulation Panel") + L"\ndp: " + lengthText(width),
            ci::translate("Insulation Panel") + L"\nbp: " + lengthText(length)};
  return {ci::translate("Width: ") + lengthText(width), ci::translate("Length: ") + lengthText(length)};
}

std::wstring isotherm_label_text(double celsius, const ci::UnitsManager* units) {
  return value_with_unit_text(celsius, L"\u00B0C", L"%.1f", units);
}

namespace {

using ci::geometry::RoomBox;

// Labels keep this far from the window's edges and, for want of a font's
// own, are this high (as the placement map reckons a line).
constexpr double kLabelLine = 10.0;

// The box a text of width w takes with its top left corner at (x, y): the
// frame drawn round it reaches 2 pixels left and 4k right.
RoomBox text_box(double x, double y, double w, double h, double k) { return {x - 2, y, x + w + 4 * k, y + h}; }

bool box_in_window(const RoomBox& b, int width, int height) {
  return b.x0 >= 0 && b.y0 >= 0 && b.x1 <= width && b.y1 <= height;
}

// Reserves the box in the map of placed labels (which keeps labels side
// by side a little apart); false when it is taken.
bool reserve_box(const RoomBox& b, PlacedLabelMap& placed, int width, int height, double k) {
  return try_place_label(b.x0, b.y0, b.x1 - b.x0, placed, width, height, k, b.y1 - b.y0);
}

// A polyline in window pixels with its length.
struct ScreenLine {
  std::vector<point> points;
  double length = 0;
  // The unit direction of the line at arc length s.
  point DirectionAt(double s) const {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const point d = points[i + 1] - points[i];
      const double l = std::hypot(d.x, d.y);
      if ((s <= l || i + 2 == points.size()) && l > 0) return d * (1 / l);
      s -= l;
    }
    return point(1, 0);
  }
  // The point of the line nearest to p.
  point Nearest(const point& p) const {
    point best = points.empty() ? p : points.front();
    double d2 = DBL_MAX;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const point a = points[i], b = points[i + 1];
      const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
      const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
      const point q(a.x + t * dx, a.y + t * dy);
      const double e = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
      if (e < d2) d2 = e, best = q;
    }
    return best;
  }
  point At(double s) const {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const double d = std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
      if (s <= d || i + 2 == points.size()) {
        const double t = d > 0 ? std::clamp(s / d, 0.0, 1.0) : 0.0;
        return points[i] + (points[i + 1] - points[i]) * t;
      }
      s -= d;
    }
    return points.empty() ? point(0, 0) : points.front();
  }
};

// Where along a piece a label is tried: the middle first, then outwards.
std::vector<double> label_stations() {
  std::vector<double> f{0.5};
  for (int j = 1; j <= 9; ++j) {
    f.push_back(0.5 - 0.05 * j);
    f.push_back(0.5 + 0.05 * j);
  }
  return f;
}

// Centres of a leader's label round the point p at `ring` label heights,
// in sixteen directions, up and to the right first.
constexpr int kLeaderRings = 12;
std::vector<point> leader_ring(const point& p, double boxW, double h, double k, int ring) {
  std::vector<point> places;
  const double r = ring * std::max(h, 4 * k);
  for (int d = 0; d < 16; ++d) {
    // Counted from up-right (-45 degrees on a y-down window), turning
    // both ways alternately.
    const int turn = (d + 1) / 2 * (d % 2 ? 1 : -1);
    const double angle = -M_PI / 4 + turn * M_PI / 8;
    places.emplace_back(p.x + std::cos(angle) * (r + boxW / 2), p.y + std::sin(angle) * (r + h / 2));
  }
  return places;
}

// The same, the nearest ring first, out to a dozen label heights.
std::vector<point> leader_places(const point& p, double boxW, double h, double k) {
  std::vector<point> places;
  for (int ring = 1; ring <= kLeaderRings; ++ring)
    for (const point& c : leader_ring(p, boxW, h, k, ring)) places.push_back(c);
  return places;
}

// The point of the box's edge nearest to p.
point nearest_on_box(const RoomBox& b, const point& p) {
  return point(std::clamp(p.x, b.x0, b.x1), std::clamp(p.y, b.y0, b.y1));
}

// Segments in window pixels, filed in square cells so that a box asks
// only those near it. Each belongs to an isotherm (its group) or to the
// outlines.
constexpr int kOutline = -1;
constexpr int kNoGroup = -2;
class SegmentGrid {
 public:
  // Boxes asked about lie in the window (width x height): segments are
  // filed only where they cross it.
  SegmentGrid(double cell, int width, int height)
      : m_cell(cell), m_columns(static_cast<long long>(width / cell) + 1), m_rows(static_cast<long long>(height / cell) + 1) {}
  void Add(const point& a, const point& b, int group) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
    const std::size_t index = m_segments.size();
    m_segments.push_back({a, b, group});
    ForCells({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)},
             [&](long long key) { m_cells[key].push_back(index); });
  }
  // Whether a segment meets the box: any but those of `skipGroup`, or only
  // the outlines.
  bool Meets(const RoomBox& box, int skipGroup, bool outlinesOnly) const {
    bool met = false;
    ForCells(box, [&](long long key) {
      if (met) return;
      const auto it = m_cells.find(key);
      if (it == m_cells.end()) return;
      for (const std::size_t i : it->second) {
        const Segment& s = m_segments[i];
        if (s.group == skipGroup || (outlinesOnly && s.group != kOutline)) continue;
        if (ci::geometry::segment_meets_box(s.a, s.b, box)) {
          met = true;
          return;
        }
      }
    });
    return met;
  }

 private:
  struct Segment {
    point a, b;
    int group;
  };
  template <class F>
  void ForCells(const RoomBox& b, F&& f) const {
    auto cell = [&](double v, long long last) {
      return std::clamp(static_cast<long long>(std::floor(std::clamp(v / m_cell, -1.0, last + 1.0))), -1LL, last);
    };
    const long long x0 = cell(b.x0, m_columns), x1 = cell(b.x1, m_columns);
    const long long y0 = cell(b.y0, m_rows), y1 = cell(b.y1, m_rows);
    for (long long y = y0; y <= y1; ++y)
      for (long long x = x0; x <= x1; ++x) f((y + 1) * (m_columns + 2) + (x + 1));
  }
  double m_cell;
  long long m_columns, m_rows;
  std::vector<Segment> m_segments;
  std::unordered_map<long long, std::vector<std::size_t>> m_cells;
};

}  // namespace

std::vector<IsothermLabel> place_isotherm_labels(const ci::heat_conduction_2d::SimulationIsothermsSubRenderingData& data,
                                                 const IsothermLabelView& view, PlacedLabelMap& placed) {
  const double k = view.drawScale;
  const double h = view.lineHeight > 0 ? view.lineHeight : kLabelLine * k;
  const std::size_t groups = std::min(data.labels.size(), data.points.size());
  // Every isotherm and outline on the screen, as segments to keep off, and
  // the pieces of each group that ask for labels.
  SegmentGrid lines(std::max(h, 8.0), view.width, view.height);
  for (std::size_t i = 0; i + 1 < view.keepOff.size(); i += 2)
    lines.Add(view.keepOff[i], view.keepOff[i + 1], kOutline);
  std::vector<std::vector<ScreenLine>> pieces(groups);
  for (std::size_t g = 0; g < groups; ++g)
    for (std::size_t l = 0; l < data.points[g].size(); ++l) {
      ScreenLine line;
      for (const point3& p : data.points[g][l]) {
        const point3 s = view.project(p);
        if (!line.points.empty()) {
          line.length += std::hypot(s.x - line.points.back().x, s.y - line.points.back().y);
          lines.Add(line.points.back(), point(s.x, s.y), static_cast<int>(g));
        }
        line.points.emplace_back(s.x, s.y);
      }
      if (l < data.labels[g].size() && !data.labels[g][l].empty() && line.points.size() > 1)
        pieces[g].push_back(std::move(line));
    }
  std::vector<std::wstring> texts(groups);
  std::vector<double> widths(groups, 0.0);
  for (std::size_t g = 0; g < groups; ++g) {
    if (pieces[g].empty()) continue;
    for (const auto& records : data.labels[g])
      if (!records.empty()) {
        texts[g] = isotherm_label_text(records.front().value, view.units);
        break;
      }
    widths[g] = view.measure(texts[g]);
    std::stable_sort(pieces[g].begin(), pieces[g].end(),
                     [](const ScreenLine& a, const ScreenLine& b) { return a.length > b.length; });
  }
  std::vector<std::optional<IsothermLabel>> found(groups);
  const std::vector<double> stations = label_stations();
  // At a line: a label with a box of its own is centred on the line (the
  // box hides it), clear of every other line; one without a box lies
  // beside the line, clear of every line, its own too. `anywhere` takes
  // the first free place on the line instead.
  const bool boxed = data.label_settings.background;
  auto at_line = [&](std::size_t g, bool anywhere) {
    const double w = widths[g], boxW = w + 4 * k + 2;
    for (const ScreenLine& line : pieces[g])
      for (const double f : stations) {
        const point c = line.At(f * line.length);
        std::vector<point> centres{c};
        if (!boxed && !anywhere) {
          const point d = line.DirectionAt(f * line.length), n(-d.y, d.x);
          const double off = (boxW * std::abs(n.x) + h * std::abs(n.y)) / 2 + 2 * k;
          centres = {c + n * off, c - n * off};
        }
        for (const point& m : centres) {
          const double x = m.x - (w + 4 * k - 2) / 2, y = m.y - h / 2;
          const RoomBox box = text_box(x, y, w, h, k);
          if (!box_in_window(box, view.width, view.height)) continue;
          if (!anywhere && lines.Meets(box, boxed ? static_cast<int>(g) : kNoGroup, false)) continue;
          if (!reserve_box(box, placed, view.width, view.height, k)) continue;
          IsothermLabel label;
          label.label = {point(x, y), texts[g]};
          label.box = box;
          label.group = g;
          found[g] = label;
          return true;
        }
      }
    return false;
  };
  for (std::size_t g = 0; g < groups; ++g)
    if (!pieces[g].empty()) at_line(g, false);
  // Lines too close together or along an outline: the label beside them
  // where nothing crosses it, with a leader line to the nearest point of the
  // longest piece; the shortest leader that crosses no leader or label
  // placed before.
  std::vector<std::pair<point, point>> leaders;
  for (std::size_t g = 0; g < groups; ++g) {
    if (pieces[g].empty() || found[g]) continue;
    const double w = widths[g], boxW = w + 4 * k + 2;
    const ScreenLine& line = pieces[g].front();
    constexpr double kCrossing = 1e4;
    double best = DBL_MAX;
    std::optional<IsothermLabel> choice;
    std::vector<point> stations;
    for (int i = 2; i <= 8; ++i) stations.push_back(line.At(0.1 * i * line.length));
    // Ring by ring outwards: the first ring with a leader that crosses
    // nothing ends the search.
    for (int ring = 1; ring <= kLeaderRings && !(best < kCrossing); ++ring)
      for (const point& station : stations)
        for (const point& c : leader_ring(station, boxW, h, k, ring)) {
          const RoomBox box{c.x - boxW / 2, c.y - h / 2, c.x + boxW / 2, c.y + h / 2};
          if (!box_in_window(box, view.width, view.height) || lines.Meets(box, kNoGroup, false) ||
              !label_place_free(box.x0, box.y0, boxW, placed, view.width, view.height, k, h))
            continue;
          const point to = line.Nearest(c);
          const point from = nearest_on_box(box, to);
          double cost = std::hypot(to.x - from.x, to.y - from.y);
          for (const auto& [a, b] : leaders)
            if (ci::geometry::segments_meet(from, to, a, b)) cost += kCrossing;
          for (const auto& l : found)
            if (l && ci::geometry::segment_meets_box(from, to, l->box)) cost += kCrossing;
          if (cost >= best) continue;
          best = cost;
          choice = IsothermLabel{{point(box.x0 + 2, box.y0), texts[g]}, box, g, true, from, to};
        }
    if (choice && reserve_box(choice->box, placed, view.width, view.height, k)) {
      leaders.emplace_back(choice->leaderFrom, choice->leaderTo);
      found[g] = choice;
    }
    // Nowhere clear: on the line wherever it is free.
    if (!found[g]) at_line(g, true);
  }
  std::vector<IsothermLabel> out;
  for (auto& l : found)
    if (l) out.push_back(std::move(*l));
  return out;
}

namespace {

// Points of the area, the roomiest first, where a box of the given size
// may be centred: the pole, then points of a grid over the area with room
// for the box's smaller side.
std::vector<point> number_places(const std::vector<std::vector<point>>& rings, const ci::geometry::LabelPole& pole,
                                 double boxW, double boxH) {
  const double need = std::min(boxW, boxH) / 2;
  if (pole.distance < need) return {};
  std::vector<point> places{pole.point};
  double x0 = DBL_MAX, y0 = DBL_MAX, x1 = -DBL_MAX, y1 = -DBL_MAX;
  for (const auto& ring : rings)
    for (const point& p : ring) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  const double step = std::max({boxH / 3, (x1 - x0) / 40, (y1 - y0) / 40, 0.5});
  std::vector<std::pair<double, point>> grid;
  for (double y = y0 + step / 2; y < y1; y += step)
    for (double x = x0 + step / 2; x < x1; x += step) {
      const point p(x, y);
      if (!ci::geometry::inside_rings(p, rings)) continue;
      const double d = ci::geometry::distance_to_rings(p, rings);
      if (d >= need) grid.emplace_back(d, p);
    }
  std::stable_sort(grid.begin(), grid.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (grid.size() > 400) grid.resize(400);
  for (const auto& [d, p] : grid) places.push_back(p);
  return places;
}

RoomBox rings_extent(const std::vector<std::vector<point>>& rings) {
  RoomBox b{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
  for (const auto& ring : rings)
    for (const point& p : ring) {
      b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y), b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
  return b;
}

// The areas filed in square cells of the window by their extents, so that
// a box asks only the areas near it whether it reaches into them.
class AreaIndex {
 public:
  AreaIndex(const std::vector<AreaNumberInput>& areas, int width, int height)
      : m_areas(areas), m_columns(width / kCell + 1), m_rows(height / kCell + 1), m_stamp(areas.size(), 0) {
    m_cells.resize(static_cast<std::size_t>((m_columns + 2) * (m_rows + 2)));
    for (std::size_t i = 0; i < areas.size(); ++i) {
      m_extents.push_back(rings_extent(areas[i].rings));
      if (m_extents.back().x0 <= m_extents.back().x1)
        ForCells(m_extents.back(), [&](std::size_t cell) { m_cells[cell].push_back(i); });
    }
  }
  // Whether the box reaches into any of the areas.
  bool Meets(const RoomBox& box) {
    ++m_query;
    const point middle((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
    bool met = false;
    ForCells(box, [&](std::size_t cell) {
      for (const std::size_t i : m_cells[cell]) {
        if (met || m_stamp[i] == m_query) continue;
        m_stamp[i] = m_query;
        const RoomBox& e = m_extents[i];
        if (box.x1 < e.x0 || e.x1 < box.x0 || box.y1 < e.y0 || e.y1 < box.y0) continue;
        met = ci::geometry::inside_rings(middle, m_areas[i].rings);
        for (const auto& ring : m_areas[i].rings)
          for (std::size_t j = 0; !met && j + 1 < ring.size(); ++j)
            met = ci::geometry::segment_meets_box(ring[j], ring[j + 1], box);
      }
    });
    return met;
  }

 private:
  static constexpr int kCell = 64;
  template <class F>
  void ForCells(const RoomBox& b, F&& f) const {
    auto cell = [](double v, long long last) {
      return std::clamp(static_cast<long long>(std::floor(std::clamp(v / kCell, -1.0, last + 1.0))), -1LL, last);
    };
    const long long x0 = cell(b.x0, m_columns), x1 = cell(b.x1, m_columns);
    const long long y0 = cell(b.y0, m_rows), y1 = cell(b.y1, m_rows);
    for (long long y = y0; y <= y1; ++y)
      for (long long x = x0; x <= x1; ++x) f(static_cast<std::size_t>((y + 1) * (m_columns + 2) + (x + 1)));
  }
  const std::vector<AreaNumberInput>& m_areas;
  long long m_columns, m_rows;
  std::vector<std::vector<std::size_t>> m_cells;
  std::vector<RoomBox> m_extents;
  std::vector<unsigned> m_stamp;
  unsigned m_query = 0;
};

}  // namespace

std::vector<AreaNumberLabel> place_area_number_labels(const std::vector<AreaNumberInput>& areas,
                                                      const std::function<double(const std::wstring&)>& measure,
                                                      PlacedLabelMap& placed, int width, int height, double scale,
                                                      double lineHeight) {
  const double k = scale;
  const double h = lineHeight > 0 ? lineHeight : kLabelLine * k;
  struct Area {
    std::size_t index;
    double w;
    ci::geometry::LabelPole pole;
  };
  std::vector<Area> order;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const double w = measure(areas[i].text);
    // To a pixel: a label needs no finer place, and a frame redraws often.
    order.push_back({i, w, ci::geometry::pole_of_inaccessibility(areas[i].rings, k, 1000)});
  }
  // The tightest areas choose first: a roomy one has places to spare.
  std::stable_sort(order.begin(), order.end(),
                   [](const Area& a, const Area& b) { return a.pole.distance < b.pole.distance; });
  std::vector<std::optional<AreaNumberLabel>> placedLabels(areas.size());
  for (const Area& a : order) {
    const auto& rings = areas[a.index].rings;
    const double boxW = a.w + 4 * k + 2;
    for (const point& c : number_places(rings, a.pole, boxW, h)) {
      const RoomBox box{c.x - boxW / 2, c.y - h / 2, c.x + boxW / 2, c.y + h / 2};
      if (!ci::geometry::box_inside_rings(box, rings) || !reserve_box(box, placed, width, height, k)) continue;
      AreaNumberLabel label;
      label.label = {point(box.x0 + 2, box.y0), areas[a.index].text};
      label.box = box;
      label.area = a.index;
      placedLabels[a.index] = label;
      break;
    }
  }
  // The rest just outside, with a leader line into the area: nearest to
  // the area's pole where the box lies clear of every area (a number over
  // another area reads as that area's), else anywhere free near it.
  AreaIndex index(areas, width, height);
  for (const Area& a : order) {
    if (placedLabels[a.index]) continue;
    const double boxW = a.w + 4 * k + 2;
    const point& p = a.pole.point;
    std::optional<LabelPlace> at;
    for (const point& c : leader_places(p, boxW, h, k)) {
      const RoomBox box{c.x - boxW / 2, c.y - h / 2, c.x + boxW / 2, c.y + h / 2};
      if (!box_in_window(box, width, height) || index.Meets(box)) continue;
      if (reserve_box(box, placed, width, height, k)) {
        at = LabelPlace{box.x0, box.y0};
        break;
      }
    }
    if (!at) at = place_label_near(p.x + 4 * k, p.y - h - 4 * k, boxW, placed, width, height, k, h, 4);
    if (!at) continue;
    AreaNumberLabel label;
    label.box = {at->x, at->y, at->x + boxW, at->y + h};
    label.label = {point(at->x + 2, at->y), areas[a.index].text};
    label.inside = false;
    label.leaderTo = p;
    label.leaderFrom = nearest_on_box(label.box, p);
    label.area = a.index;
    placedLabels[a.index] = label;
  }
  std::vector<AreaNumberLabel> out;
  for (auto& l : placedLabels)
    if (l) out.push_back(std::move(*l));
  return out;
}

float eight_bit_level(float v) {
  const float clamped = std::clamp(v, 0.0f, 1.0f);
  // The same product the shaders form (a level times the constant 1/255),
  // so that equal levels give equal floats on both sides of the test.
  return std::floor(clamped * 255.0f + 0.5f) * (1.0f / 255.0f);
}

AlphaCut alpha_cut(int option, float slider) {
  AlphaCut cut;
  switch (option) {
    case 0:
      cut = {slider < 1.0f, AlphaCompare::Less, slider};
      break;
    case 1:
      cut = {true, AlphaCompare::Equal, eight_bit_level(slider)};
      break;
    case 2:
      cut = {slider > 0.0f, AlphaCompare::Greater, slider};
      break;
    default:
      break;
  }
  return cut;
}

double wire_frame_alpha(double t, bool target3d) { return target3d ? t : 1.0 - t; }

bool wire_frame_blends(double t, bool start3d, bool target3d) { return t != 1.0 && start3d != target3d; }

ResultViewOptions read_result_view_options(const ci::ParameterMap* settings, int mode) {
  ResultViewOptions o;
  if (mode == 5) o.showTriangulation3d = false;
  if (!settings) return o;
  const ci::ParameterMap* group = nullptr;
  if (mode == 4) group = ci::find_parameter_map("temperature", *settings);
  if (mode == 6) group = ci::find_parameter_map("flow", *settings);
  if (mode == 5)
    if (const ci::ParameterMap* iso = ci::find_parameter_map("isotherms", *settings))
      group = ci::find_parameter_map("general", *iso);
  if (!group) return o;
  ci::get_parameter_bool("show_triangulation_in_3d", *group, o.showTriangulation3d);
  ci::get_parameter_bool("show_cavities", *group, o.showCavities);
  ci::get_parameter_bool("transparency", *group, o.transparency);
  return o;
}

AreaLabelOptions read_area_label_options(const ci::ParameterMap* settings) {
  AreaLabelOptions o;
  const ci::ParameterMap* areas = settings ? ci::find_parameter_map("areas", *settings) : nullptr;
  if (!areas) return o;
  ci::get_parameter_bool("show_labels", *areas, o.showLabels);
  ci::get_parameter_bool("labels_background", *areas, o.background);
  ci::get_parameter_bool("show_cavities", *areas, o.showCavities);
  ci::get_parameter("labels_color", *areas, o.colour);
  ci::get_parameter("labels_bk_color", *areas, o.backgroundColour);
  return o;
}

bool read_show_cavities(const ci::ParameterMap* settings, const char* group) {
  bool show = true;
  if (const ci::ParameterMap* g = settings ? ci::find_parameter_map(group, *settings) : nullptr)
    ci::get_parameter_bool("show_cavities", *g, show);
  return show;
}

}  // namespace Ombrelquasite
