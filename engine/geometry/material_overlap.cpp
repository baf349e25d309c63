#include "engine/geometry/material_overlap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/geometry/algorithms/box_index.h"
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
        if (!(width > kOverlapWidth)) continue;
        found.area += piece.area;
        found.perimeter += piece.perimeter;
        if (piece.area > largest) {
          largest = piece.area;
          found.width = width;
          found.at = piece.inside;
        }
      }
    }
  }
  if (!(largest > 0)) return std::nullopt;
  return found;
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
