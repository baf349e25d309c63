#include "engine/geometry/material_overlap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/geometry/algorithms/box_index.h"
#include "engine/geometry/algorithms/drawing_sections.h"
#include "engine/geometry/drawn_overlap.h"
#include "engine/geometry/area_overlay.h"

namespace ci::geometry {

namespace material_overlap_detail {

using P = ci::math::vec2<double>;

// The narrower side of the rectangle with the piece's area and perimeter:
// a strip's width, a square's side, a wedge's mean width; for rounder
// pieces (no such rectangle), four times the area over the perimeter (a
// disc's diameter).
double overlap_width(double area, double perimeter) {
  if (!(perimeter > 0)) return 0.0;
  // The smaller root of w^2 - half w + area, written so that a sliver's
  // width keeps its digits.
  const double half = perimeter / 2;
  return 2 * area / (half + std::sqrt(std::max(0.0, half * half - 4 * area)));
}

// Whether two areas' boxes share more than `t` in x and in y: a piece of
// overlap thicker than t needs that much of both.
bool boxes_share(const OverlayArea& a, const OverlayArea& b, double t) {
  return std::min(a.Max().x, b.Max().x) - std::max(a.Min().x, b.Min().x) > t &&
         std::min(a.Max().y, b.Max().y) - std::max(a.Min().y, b.Min().y) > t;
}

// A width in millimetres to the micrometre; an area in square millimetres
// or, from a hundredth of a square metre, in square metres, to what a
// micrometre of width along the pieces' outlines makes (the rounding of a
// move in single precision, a few nanometres, is no figure of the
// drawing's); a place to the hundredth of a millimetre, as the places of
// the other refusals.
std::wstring millimetres(double metres) { return ci::utf8_to_wide(round_figure(metres * 1e3, 4, 1e-3) + " mm"); }
std::wstring area_text(double m2, double perimeter) {
  const double step = 1e-6 * perimeter / 2;
  if (m2 >= 0.01) return ci::utf8_to_wide(round_figure(m2, 4, step) + " m\u00B2");
  return ci::utf8_to_wide(round_figure(m2 * 1e6, 4, step * 1e6) + " mm\u00B2");
}
std::wstring place_text(const P& p) {
  return ci::utf8_to_wide("(" + round_figure(p.x, 15, 1e-5) + " m, " + round_figure(p.y, 15, 1e-5) + " m)");
}

// The sets of lines joined at their points: per line, its set (points
// shared by lines join them); kNone for a line with an end it does not
// have or that is not finite.
std::vector<std::size_t> joined_sets(const std::vector<P>& points,
                                     const std::vector<std::pair<std::size_t, std::size_t>>& lines,
                                     std::size_t& count) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> root(points.size());
  for (std::size_t i = 0; i < root.size(); ++i) root[i] = i;
  const auto find = [&root](std::size_t i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  const auto usable = [&points](std::size_t i) {
    return i < points.size() && std::isfinite(points[i].x) && std::isfinite(points[i].y);
  };
  for (const auto& [a, b] : lines)
    if (usable(a) && usable(b)) root[find(a)] = find(b);
  std::vector<std::size_t> setOfRoot(points.size(), kNone), setOfLine(lines.size(), kNone);
  count = 0;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const auto& [a, b] = lines[l];
    if (!usable(a) || !usable(b)) continue;
    std::size_t& set = setOfRoot[find(a)];
    if (set == kNone) set = count++;
    setOfLine[l] = set;
  }
  return setOfLine;
}

// The closed outlines of one set's lines, as the planar graph of those
// lines alone closes them, and the area of each.
struct Outlines {
  std::vector<OverlayArea> areas;
  std::vector<double> sizes;
};
Outlines set_outlines(const std::vector<P>& points, const std::vector<std::pair<std::size_t, std::size_t>>& lines,
                      const std::vector<std::size_t>& own) {
  std::vector<P> pts;
  std::vector<std::pair<std::size_t, std::size_t>> lns;
  std::vector<std::size_t> renumbered(points.size(), static_cast<std::size_t>(-1));
  const auto take = [&](std::size_t i) {
    if (renumbered[i] == static_cast<std::size_t>(-1)) {
      renumbered[i] = pts.size();
      pts.push_back(points[i]);
    }
    return renumbered[i];
  };
  for (std::size_t l : own) {
    const std::size_t a = take(lines[l].first);
    lns.emplace_back(a, take(lines[l].second));
  }
  Outlines found;
  const DrawingSections sections = find_drawing_sections(pts, lns, true);
  for (const auto& section : sections.sections) {
    if (!section.closes || section.outline.size() < 3) continue;
    double twice = 0.0;
    for (std::size_t i = 0; i < section.outline.size(); ++i) {
      const P& s = section.outline[i];
      const P& e = section.outline[(i + 1) % section.outline.size()];
      twice += e.y * s.x - e.x * s.y;
    }
    FilledArea area;
    area.outline = section.outline;
    found.areas.emplace_back(area);
    found.sizes.push_back(std::abs(twice) / 2);
  }
  return found;
}

// Counts a piece of overlap into `found`, whose place and width are those
// of the largest piece so far (`largest` its area).
void add_piece(MaterialOverlap& found, double& largest, const OverlayPiece& piece, double width) {
  found.area += piece.area;
  found.perimeter += piece.perimeter;
  if (piece.area > largest) {
    largest = piece.area;
    found.width = width;
    found.at = piece.inside;
  }
}

}  // namespace material_overlap_detail

std::optional<MaterialOverlap> material_overlap(const std::vector<FilledArea>& one,
                                                const std::vector<FilledArea>& other) {
  using namespace material_overlap_detail;
  std::vector<OverlayArea> ones;
  ones.reserve(one.size());
  double unit = std::numeric_limits<double>::max();
  for (const FilledArea& a : one) {
    ones.emplace_back(a);
    const OverlayArea& s = ones.back();
    if (!s.Empty()) unit = std::min(unit, std::max({s.Max().x - s.Min().x, s.Max().y - s.Min().y, kOverlapWidth}));
  }
  BoxIndex<std::size_t> index(unit);
  for (std::size_t i = 0; i < ones.size(); ++i)
    if (!ones[i].Empty()) index.Insert(ones[i].Min(), ones[i].Max(), i);

  MaterialOverlap found;
  double largest = 0.0;
  std::vector<std::size_t> meeting;
  for (const FilledArea& a : other) {
    const OverlayArea b(a);
    if (b.Empty()) continue;
    meeting.clear();
    index.ForEachMeeting(b.Min(), b.Max(), [&](std::size_t i) { meeting.push_back(i); });
    std::sort(meeting.begin(), meeting.end());
    meeting.erase(std::unique(meeting.begin(), meeting.end()), meeting.end());
    for (std::size_t i : meeting) {
      if (!boxes_share(ones[i], b, kOverlapWidth)) continue;
      for (const OverlayPiece& piece : overlay_pieces(ones[i], b)) {
        const double width = overlap_width(piece.area, piece.perimeter);
        if (width > kOverlapWidth) add_piece(found, largest, piece, width);
      }
    }
  }
  if (!(largest > 0)) return std::nullopt;
  return found;
}

std::optional<MaterialOverlap> drawn_overlap(const std::vector<ci::math::vec2<double>>& points,
                                             const std::vector<std::pair<std::size_t, std::size_t>>& lines,
                                             const std::function<bool(const ci::math::vec2<double>&)>& filled) {
  using namespace material_overlap_detail;
  std::size_t count = 0;
  const std::vector<std::size_t> setOfLine = joined_sets(points, lines, count);
  if (count < 2) return std::nullopt;
  std::vector<std::vector<std::size_t>> own(count);
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<P> mn(count, P(inf, inf)), mx(count, P(-inf, -inf));
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::size_t set = setOfLine[l];
    if (set >= count) continue;
    own[set].push_back(l);
    for (const std::size_t i : {lines[l].first, lines[l].second}) {
      mn[set] = P(std::min(mn[set].x, points[i].x), std::min(mn[set].y, points[i].y));
      mx[set] = P(std::max(mx[set].x, points[i].x), std::max(mx[set].y, points[i].y));
    }
  }
  // Sets of fewer than three lines close no area.
  double unit = std::numeric_limits<double>::max();
  for (std::size_t k = 0; k < count; ++k)
    if (own[k].size() >= 3) unit = std::min(unit, std::max({mx[k].x - mn[k].x, mx[k].y - mn[k].y, kOverlapWidth}));
  BoxIndex<std::size_t> index(unit);
  for (std::size_t k = 0; k < count; ++k)
    if (own[k].size() >= 3) index.Insert(mn[k], mx[k], k);
  const auto share = [&](std::size_t a, std::size_t b) {
    return std::min(mx[a].x, mx[b].x) - std::max(mn[a].x, mn[b].x) > kOverlapWidth &&
           std::min(mx[a].y, mx[b].y) - std::max(mn[a].y, mn[b].y) > kOverlapWidth;
  };
  std::vector<std::optional<Outlines>> outlines(count);
  const auto outlines_of = [&](std::size_t k) -> const Outlines& {
    if (!outlines[k]) outlines[k] = set_outlines(points, lines, own[k]);
    return *outlines[k];
  };

  MaterialOverlap found;
  double largest = 0.0;
  std::vector<std::size_t> meeting;
  for (std::size_t k = 0; k < count; ++k) {
    if (own[k].size() < 3) continue;
    meeting.clear();
    index.ForEachMeeting(mn[k], mx[k], [&](std::size_t j) {
      if (j > k && share(k, j)) meeting.push_back(j);
    });
    std::sort(meeting.begin(), meeting.end());
    meeting.erase(std::unique(meeting.begin(), meeting.end()), meeting.end());
    for (const std::size_t j : meeting) {
      const Outlines& a = outlines_of(k);
      const Outlines& b = outlines_of(j);
      for (std::size_t p = 0; p < a.areas.size(); ++p)
        for (std::size_t q = 0; q < b.areas.size(); ++q) {
          if (!boxes_share(a.areas[p], b.areas[q], kOverlapWidth)) continue;
          const double smaller = std::min(a.sizes[p], b.sizes[q]);
          for (const OverlayPiece& piece : overlay_pieces(a.areas[p], b.areas[q])) {
            const double width = overlap_width(piece.area, piece.perimeter);
            if (!(width > kOverlapWidth)) continue;
            // One outline wholly inside the other: a piece of the user's
            // drawing held in another, not a copy laid over it.
            if (piece.area >= (1 - 1e-6) * smaller) continue;
            if (filled && filled(piece.inside)) continue;
            add_piece(found, largest, piece, width);
          }
        }
    }
  }
  if (!(largest > 0)) return std::nullopt;
  return found;
}

std::string drawn_overlap_text(const MaterialOverlap& overlap) {
  using namespace material_overlap_detail;
  return ci::wide_to_utf8(ci::translate_filled(
      "Areas of the drawing lie over one another, and the drawing leaves the overlap empty: %s of overlap, the "
      "largest piece at %s and about %s wide. A merge or a move laid one drawing over another there, and the "
      "figures would not be the section's: move the areas apart until they touch, or fill the overlap with the "
      "material meant there.",
      {area_text(overlap.area, overlap.perimeter), place_text(overlap.at), millimetres(overlap.width)}));
}

std::string material_overlap_text(const MaterialOverlap& overlap) {
  using namespace material_overlap_detail;
  return ci::wide_to_utf8(ci::translate_filled(
      "its areas would lie over areas of the open drawing: %s of overlap, the largest piece at %s and about %s "
      "wide; areas may touch but not overlap",
      {area_text(overlap.area, overlap.perimeter), place_text(overlap.at), millimetres(overlap.width)}));
}

std::string round_figure(double value, int significant, double step) {
  if (!std::isfinite(value)) return value > 0 ? "inf" : value < 0 ? "-inf" : "nan";
  if (value == 0) return "0";
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  // The power of ten of the last figure kept.
  int last = magnitude - significant + 1;
  if (step > 0 && std::isfinite(step)) last = std::max(last, static_cast<int>(std::floor(std::log10(step))));
  const double rounded = last >= 0 ? std::round(value / std::pow(10.0, last)) * std::pow(10.0, last)
                                   : std::round(value * std::pow(10.0, -last)) / std::pow(10.0, -last);
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(-last, 0, 30), rounded);
  std::string s(text);
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

}  // namespace ci::geometry
