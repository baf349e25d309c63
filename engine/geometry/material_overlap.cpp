#include "engine/geometry/material_overlap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <boost/geometry/algorithms/area.hpp>
#include <boost/geometry/algorithms/centroid.hpp>
#include <boost/geometry/algorithms/correct.hpp>
#include <boost/geometry/algorithms/intersection.hpp>
#include <boost/geometry/algorithms/perimeter.hpp>
#include <boost/geometry/algorithms/point_on_surface.hpp>
#include <boost/geometry/algorithms/remove_spikes.hpp>
#include <boost/geometry/algorithms/unique.hpp>
#include <boost/geometry/algorithms/within.hpp>
#include <boost/geometry/core/exception.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/geometry/algorithms/box_index.h"

namespace ci::geometry {

namespace material_overlap_detail {

namespace bg = boost::geometry;
using P = ci::math::vec2<double>;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BPieces = bg::model::multi_polygon<BPolygon>;

// An area as Boost.Geometry takes it, its points taken from `origin` so that
// the differences the overlay works with keep the digits of the drawing's
// own sizes wherever the drawing lies.
struct Shape {
  BPolygon polygon;
  P mn, mx;
  bool empty = true;
};

void add_ring(const std::vector<P>& path, const P& origin, bg::model::ring<BPoint>& ring, Shape& s) {
  for (const P& p : path) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    ring.push_back(BPoint(p.x - origin.x, p.y - origin.y));
  }
  if (ring.size() < 3) {
    ring.clear();
    return;
  }
  ring.push_back(ring.front());
  for (const auto& q : ring) {
    const P p(q.x() + origin.x, q.y() + origin.y);
    if (s.empty) {
      s.mn = s.mx = p;
      s.empty = false;
    }
    s.mn = P(std::min(s.mn.x, p.x), std::min(s.mn.y, p.y));
    s.mx = P(std::max(s.mx.x, p.x), std::max(s.mx.y, p.y));
  }
}

Shape shape_of(const FilledArea& area, const P& origin) {
  Shape s;
  add_ring(area.outline, origin, s.polygon.outer(), s);
  if (s.polygon.outer().empty()) {
    s.empty = true;
    return s;
  }
  for (const auto& hole : area.holes) {
    bg::model::ring<BPoint> ring;
    Shape ignored;
    add_ring(hole, origin, ring, ignored);
    if (!ring.empty()) s.polygon.inners().push_back(std::move(ring));
  }
  // A path that runs along a line and back (a line ending inside the area)
  // or repeats a point is still the same area.
  bg::unique(s.polygon);
  bg::remove_spikes(s.polygon);
  bg::correct(s.polygon);
  return s;
}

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

// Whether two boxes share more than `t` in x and in y: a piece of overlap
// thicker than t needs that much of both.
bool boxes_share(const Shape& a, const Shape& b, double t) {
  return std::min(a.mx.x, b.mx.x) - std::max(a.mn.x, b.mn.x) > t &&
         std::min(a.mx.y, b.mx.y) - std::max(a.mn.y, b.mn.y) > t;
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
  // The origin of both: the first point of either.
  const P origin = [&] {
    for (const auto* set : {&one, &other})
      for (const FilledArea& a : *set)
        for (const P& p : a.outline)
          if (std::isfinite(p.x) && std::isfinite(p.y)) return p;
    return P(0, 0);
  }();
  std::vector<Shape> ones;
  ones.reserve(one.size());
  double unit = std::numeric_limits<double>::max();
  for (const FilledArea& a : one) {
    ones.push_back(shape_of(a, origin));
    const Shape& s = ones.back();
    if (!s.empty) unit = std::min(unit, std::max({s.mx.x - s.mn.x, s.mx.y - s.mn.y, kOverlapWidth}));
  }
  BoxIndex<std::size_t> index(unit);
  for (std::size_t i = 0; i < ones.size(); ++i)
    if (!ones[i].empty) index.Insert(ones[i].mn, ones[i].mx, i);

  MaterialOverlap found;
  double largest = 0.0;
  std::vector<std::size_t> meeting;
  for (const FilledArea& a : other) {
    const Shape b = shape_of(a, origin);
    if (b.empty) continue;
    meeting.clear();
    index.ForEachMeeting(b.mn, b.mx, [&](std::size_t i) { meeting.push_back(i); });
    std::sort(meeting.begin(), meeting.end());
    meeting.erase(std::unique(meeting.begin(), meeting.end()), meeting.end());
    for (std::size_t i : meeting) {
      if (!boxes_share(ones[i], b, kOverlapWidth)) continue;
      BPieces pieces;
      try {
        bg::intersection(ones[i].polygon, b.polygon, pieces);
      } catch (const bg::exception&) {
        // An outline the overlay cannot read (it crosses itself): the
        // planar graph never makes one, so nothing is lost by passing it.
        continue;
      }
      for (const BPolygon& piece : pieces) {
        const double area = std::fabs(bg::area(piece));
        const double width = overlap_width(area, bg::perimeter(piece));
        if (!(width > kOverlapWidth)) continue;
        found.area += area;
        found.perimeter += bg::perimeter(piece);
        if (area > largest) {
          largest = area;
          found.width = width;
          // Its centre where that lies inside it (a strip's middle), else
          // a point of it.
          BPoint inside(0, 0);
          bg::centroid(piece, inside);
          if (!bg::within(inside, piece)) bg::point_on_surface(piece, inside);
          found.at = P(inside.x() + origin.x, inside.y() + origin.y);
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
