// The triangulator behind mesher::triangulate, on CGAL's constrained Delaunay
// triangulation and 2-D Delaunay mesher. With exact_orientation.cpp, the
// only file that includes CGAL: its headers are heavy, and -frounding-math
// stays private to the geometry library.
//
// Determinism: CGAL's own results do not depend on addresses for what we use
// (its face queue breaks ties in insertion order, constraint lookups are
// keyed by coordinates), and the output is numbered from geometry alone:
// added points sorted by (x, y), triangles sorted by their corner indices.
#include "engine/geometry/mesher/triangulate.h"

// This file is meant to be compiled with the CGAL::CGAL target's settings
// (-frounding-math for the interval filters, GMP for the exact fallback).
// Without them it still builds and links, on CGAL's GMP-free number types.
#if !defined(CGAL_USE_GMPXX) && !defined(CGAL_NO_GMP)
#define CGAL_NO_GMP 1
#endif
#if defined(__GNUC__) && !defined(__clang__) && !defined(__ROUNDING_MATH__)
#warning "the mesher needs -frounding-math: link CGAL::CGAL into the library that compiles it"
#endif

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_plus_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/exceptions.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/number_format.h"
#include "engine/core/stop_request.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace ci::geometry::mesher {
namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = K::Point_2;

struct VertexInfo {
  int index = -1;  // output point index; -1 until numbered
};

enum FaceTag : int {
  kUnvisited = 0,
  kHull,       // reached from the convex hull without crossing a segment
  kHole,       // reached from a hole seed without crossing a segment
  kInside,     // part of the domain
  kOutside,    // bounded by segments but not covered by the input mesh
  kPending,    // being classified
};

struct FaceInfo {
  int tag = kUnvisited;
  int id = -1;      // output triangle index
  int source = -1;  // refinement: the input triangle under the centroid when the criteria last looked
};

using Vb = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, K,
                                                       CGAL::Delaunay_mesh_vertex_base_2<K>>;
using Fb = CGAL::Triangulation_face_base_with_info_2<FaceInfo, K,
                                                     CGAL::Delaunay_mesh_face_base_2<K>>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;
using CDTP = CGAL::Constrained_triangulation_plus_2<CDT>;
using Vertex_handle = CDTP::Vertex_handle;
using Face_handle = CDTP::Face_handle;
using Constraint_id = CDTP::Constraint_id;

enum class Mode { kPslg, kRefine };

// Hard ceiling on a refinement, whatever the caller or the estimate says.
constexpr std::size_t kMaxPointsCeiling = 20'000'000;

[[noreturn]] void fail(const std::string& what) { throw TriangulationError(what); }

// A refusal of input that CGAL would crash on or never finish, in the user's
// language: it reaches the run's error box as the reason of the failure.
[[noreturn]] void refuse(const char* text, std::initializer_list<std::wstring> arguments) {
  throw TriangulationError(ci::wide_to_utf8(ci::translate_filled(text, arguments)));
}

// To the micrometre: the drawing's single-precision coordinates to nine
// figures read "(-0.100000001, 1.03999996)".
std::wstring wide_point(double x, double y) { return L"(" + ci::format_metres(x) + L", " + ci::format_metres(y) + L")"; }

// Two areas (m²) in as few figures as tell them apart (at least four): the
// overlap is their difference, not the noise beyond it.
std::pair<std::wstring, std::wstring> areas_apart(double a, double b) {
  for (int figures = 4;; ++figures) {
    wchar_t format[16];
    std::swprintf(format, 16, L"%%.%dg", figures);
    std::pair<std::wstring, std::wstring> texts{ci::format_number(a, format), ci::format_number(b, format)};
    if (texts.first != texts.second || figures >= 17) return texts;
  }
}

// Two distinct input points closer than this fraction of the input's
// coordinates (its largest magnitude, or its extent where that is larger)
// lie a rounding apart: 2^12 units of the last place. Refining between them
// asks for circumcentres the coordinates cannot place, and CGAL's mesher
// then never ends or overflows its stack; no drawing means such a feature
// (its coordinates are single precision, 2^-24 apart at the least).
constexpr double kRoundingApart = 0x1p-40;

std::string format_point(double x, double y) {
  std::ostringstream s;
  s.precision(17);
  s << '(' << x << ", " << y << ')';
  return s.str();
}

std::uint64_t edge_key(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
         static_cast<std::uint32_t>(b);
}

double triangle_area(const Point& a, const Point& b, const Point& c) {
  return 0.5 * std::abs((b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x()));
}

Point centroid(const Face_handle& f) {
  const Point& a = f->vertex(0)->point();
  const Point& b = f->vertex(1)->point();
  const Point& c = f->vertex(2)->point();
  return Point((a.x() + b.x() + c.x()) / 3.0, (a.y() + b.y() + c.y()) / 3.0);
}

// ---------------------------------------------------------------------------
// Input checks. Everything the engine or the callers would turn into undefined
// behaviour (NaN coordinates, NaN attributes that end up rounded to an index,
// indices out of range) is refused here with a message naming the item.

void check_geometry(const Record& in, Mode mode) {
  if (in.pointlist.size() % 2 != 0) fail("point list has an odd number of coordinates");
  if (in.pointlist.size() / 2 > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2))
    fail("too many points");
  const int n = in.numberofpoints();
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(in.pointlist[2 * i]) || !std::isfinite(in.pointlist[2 * i + 1]))
      fail("point " + std::to_string(i) + " has a coordinate that is not a finite number");
  }
  if (!in.pointmarkerlist.empty() && in.pointmarkerlist.size() != static_cast<std::size_t>(n))
    fail("point marker list does not have one marker per point");

  if (in.segmentlist.size() % 2 != 0) fail("segment list has an odd number of indices");
  const int ns = in.numberofsegments();
  for (int s = 0; s < ns; ++s) {
    for (int e = 0; e < 2; ++e) {
      const int p = in.segmentlist[2 * s + e];
      if (p < 0 || p >= n)
        fail("segment " + std::to_string(s) + " refers to point " + std::to_string(p) +
             ", which does not exist");
    }
  }
  if (!in.segmentmarkerlist.empty() && in.segmentmarkerlist.size() != static_cast<std::size_t>(ns))
    fail("segment marker list does not have one marker per segment");

  if (in.holelist.size() % 2 != 0) fail("hole list has an odd number of coordinates");
  for (int h = 0; h < in.numberofholes(); ++h) {
    if (!std::isfinite(in.holelist[2 * h]) || !std::isfinite(in.holelist[2 * h + 1]))
      fail("hole point " + std::to_string(h) + " has a coordinate that is not a finite number");
  }

  if (mode != Mode::kRefine) return;

  if (in.trianglelist.size() % 3 != 0) fail("triangle list is not made of index triples");
  const int nt = in.numberoftriangles();
  if (nt == 0) fail("refinement needs the triangles of the mesh to refine");
  for (int t = 0; t < nt; ++t) {
    for (int j = 0; j < 3; ++j) {
      const int p = in.trianglelist[3 * t + j];
      if (p < 0 || p >= n)
        fail("triangle " + std::to_string(t) + " refers to point " + std::to_string(p) +
             ", which does not exist");
    }
  }
  if (in.numberoftriangleattributes < 0) fail("negative number of triangle attributes");
  const std::size_t na = static_cast<std::size_t>(in.numberoftriangleattributes);
  if (in.triangleattributelist.size() != na * static_cast<std::size_t>(nt))
    fail("triangle attribute list does not have " + std::to_string(na) +
         " attribute(s) per triangle");
  for (std::size_t k = 0; k < in.triangleattributelist.size(); ++k) {
    if (!std::isfinite(in.triangleattributelist[k]))
      fail("triangle " + std::to_string(k / na) + " has an attribute that is not a finite number");
  }
}

void check_area_limits(const std::vector<double>& limits, int nt) {
  if (!limits.empty() && limits.size() != static_cast<std::size_t>(nt))
    fail("triangle area list does not have one area limit per triangle");
  for (int t = 0; t < static_cast<int>(limits.size()); ++t) {
    if (std::isnan(limits[t]))
      fail("triangle " + std::to_string(t) + " has an area limit that is not a number");
  }
}

void check_input(const Record& in, Mode mode) {
  check_geometry(in, mode);
  if (mode == Mode::kRefine) check_area_limits(in.trianglearealist, in.numberoftriangles());
}

// ---------------------------------------------------------------------------
// Point location among the input triangles of a refinement, on a uniform grid
// of buckets. Exact orientation tests; a point on a shared edge goes to the
// lowest-numbered triangle, so the answer never depends on search order.

class TriangleLocator {
 public:
  TriangleLocator(const std::vector<Point>& points, const std::vector<int>& tris)
      : points_(points), tris_(tris) {
    const std::size_t nt = tris.size() / 3;
    xmin_ = ymin_ = std::numeric_limits<double>::max();
    double xmax = -xmin_, ymax = -ymin_;
    for (int p : tris) {
      xmin_ = std::min(xmin_, points[p].x());
      xmax = std::max(xmax, points[p].x());
      ymin_ = std::min(ymin_, points[p].y());
      ymax = std::max(ymax, points[p].y());
    }
    const double w = std::max(xmax - xmin_, 1e-300), h = std::max(ymax - ymin_, 1e-300);
    const double cells = std::clamp(static_cast<double>(nt), 1.0, 16.0e6);
    nx_ = static_cast<int>(std::clamp(std::sqrt(cells * w / h), 1.0, 8192.0));
    ny_ = static_cast<int>(std::clamp(cells / nx_, 1.0, 8192.0));
    cw_ = w / nx_;
    ch_ = h / ny_;

    orientation_.resize(nt);
    box_.resize(nt);
    K::Orientation_2 orient;
    std::vector<int> count(static_cast<std::size_t>(nx_) * ny_ + 1, 0);
    auto for_cells = [&](std::size_t t, auto&& fn) {
      const Point& a = points[tris[3 * t]];
      const Point& b = points[tris[3 * t + 1]];
      const Point& c = points[tris[3 * t + 2]];
      const int x0 = cell_x(std::min({a.x(), b.x(), c.x()}));
      const int x1 = cell_x(std::max({a.x(), b.x(), c.x()}));
      const int y0 = cell_y(std::min({a.y(), b.y(), c.y()}));
      const int y1 = cell_y(std::max({a.y(), b.y(), c.y()}));
      for (int iy = y0; iy <= y1; ++iy)
        for (int ix = x0; ix <= x1; ++ix) fn(static_cast<std::size_t>(iy) * nx_ + ix);
    };
    for (std::size_t t = 0; t < nt; ++t) {
      orientation_[t] = static_cast<signed char>(
          orient(points[tris[3 * t]], points[tris[3 * t + 1]], points[tris[3 * t + 2]]));
      const Point& a = points[tris[3 * t]];
      const Point& b = points[tris[3 * t + 1]];
      const Point& c = points[tris[3 * t + 2]];
      box_[t] = {std::min({a.x(), b.x(), c.x()}), std::max({a.x(), b.x(), c.x()}), std::min({a.y(), b.y(), c.y()}),
                 std::max({a.y(), b.y(), c.y()})};
      for_cells(t, [&](std::size_t cell) { ++count[cell + 1]; });
    }
    std::partial_sum(count.begin(), count.end(), count.begin());
    start_ = count;
    items_.resize(static_cast<std::size_t>(start_.back()));
    for (std::size_t t = 0; t < nt; ++t)
      for_cells(t, [&](std::size_t cell) { items_[count[cell]++] = static_cast<int>(t); });
  }

  signed char orientation(std::size_t t) const { return orientation_[t]; }

  // The input triangle that holds p (closed), or -1.
  int find_containing(const Point& p) const {
    const std::size_t cell = static_cast<std::size_t>(cell_y(p.y())) * nx_ + cell_x(p.x());
    for (int k = start_[cell]; k < start_[cell + 1]; ++k)
      if (in_box(items_[k], p) && contains(items_[k], p)) return items_[k];
    return -1;
  }

  // The input triangle that holds p or, for a point that rounding put just
  // outside the input mesh, the nearest one.
  int find(const Point& p) const {
    const int t = find_containing(p);
    return t >= 0 ? t : find_nearest(p);
  }

  // find(p), known to be `guess` when p lies strictly inside it: no other
  // triangle of the mesh can then hold p.
  int find(const Point& p, int guess) const {
    if (holds_strictly(guess, p)) return guess;
    return find(p);
  }

  // Whether input triangle t (-1: none) holds p strictly inside.
  bool holds_strictly(int t, const Point& p) const {
    return t >= 0 && static_cast<std::size_t>(t) < orientation_.size() && strictly_inside(t, p);
  }

 private:
  int cell_x(double x) const {
    return std::clamp(static_cast<int>(std::floor((x - xmin_) / cw_)), 0, nx_ - 1);
  }
  int cell_y(double y) const {
    return std::clamp(static_cast<int>(std::floor((y - ymin_) / ch_)), 0, ny_ - 1);
  }

  // The closed bounding box: outside it, p lies outside the closed triangle
  // too, without an orientation test (cells near a graded corner hold many
  // triangles).
  bool in_box(int t, const Point& p) const {
    const auto& b = box_[t];
    return p.x() >= b[0] && p.x() <= b[1] && p.y() >= b[2] && p.y() <= b[3];
  }

  bool contains(int t, const Point& p) const {
    K::Orientation_2 orient;
    const Point& a = points_[tris_[3 * t]];
    const Point& b = points_[tris_[3 * t + 1]];
    const Point& c = points_[tris_[3 * t + 2]];
    const int away = -orientation_[t];
    return orient(a, b, p) != away && orient(b, c, p) != away && orient(c, a, p) != away;
  }

  bool strictly_inside(int t, const Point& p) const {
    K::Orientation_2 orient;
    const Point& a = points_[tris_[3 * t]];
    const Point& b = points_[tris_[3 * t + 1]];
    const Point& c = points_[tris_[3 * t + 2]];
    const auto side = static_cast<CGAL::Orientation>(orientation_[t]);
    if (side == CGAL::COLLINEAR) return false;
    return orient(a, b, p) == side && orient(b, c, p) == side && orient(c, a, p) == side;
  }

  static double squared_distance_to_segment(const Point& p, const Point& a, const Point& b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double s = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    const double ex = a.x() + s * dx - p.x(), ey = a.y() + s * dy - p.y();
    return ex * ex + ey * ey;
  }

  double squared_distance(int t, const Point& p) const {
    const Point& a = points_[tris_[3 * t]];
    const Point& b = points_[tris_[3 * t + 1]];
    const Point& c = points_[tris_[3 * t + 2]];
    return std::min({squared_distance_to_segment(p, a, b), squared_distance_to_segment(p, b, c),
                     squared_distance_to_segment(p, c, a)});
  }

  int find_nearest(const Point& p) const {
    const int cx = cell_x(p.x()), cy = cell_y(p.y());
    int best = -1;
    double best_d = std::numeric_limits<double>::max();
    // Rings of cells around p; one more ring after the first hit, since a
    // nearer triangle may sit in the next ring.
    int last_ring = std::max(nx_, ny_);
    for (int r = 0; r <= last_ring; ++r) {
      for (int iy = cy - r; iy <= cy + r; ++iy) {
        if (iy < 0 || iy >= ny_) continue;
        for (int ix = cx - r; ix <= cx + r; ++ix) {
          if (ix < 0 || ix >= nx_) continue;
          if (std::max(std::abs(ix - cx), std::abs(iy - cy)) != r) continue;
          const std::size_t cell = static_cast<std::size_t>(iy) * nx_ + ix;
          for (int k = start_[cell]; k < start_[cell + 1]; ++k) {
            const double d = squared_distance(items_[k], p);
            if (d < best_d || (d == best_d && items_[k] < best)) {
              best_d = d;
              best = items_[k];
            }
          }
        }
      }
      if (best >= 0 && last_ring > r + 1) last_ring = r + 1;
    }
    return best;
  }

  const std::vector<Point>& points_;
  const std::vector<int>& tris_;
  std::vector<signed char> orientation_;
  std::vector<std::array<double, 4>> box_;  // per triangle: x from, x to, y from, y to
  double xmin_ = 0, ymin_ = 0, cw_ = 1, ch_ = 1;
  int nx_ = 1, ny_ = 1;
  std::vector<int> start_, items_;
};

// ---------------------------------------------------------------------------
// Refinement criteria: a triangle is bad when it is larger than the area
// limit of the input triangle under its centroid (refined first) or when its
// smallest angle is below the bound.

struct RefineQuality {
  double sine = 1.0;        // squared sine of the smallest angle
  double area_ratio = 0.0;  // area / limit; 0 without a limit

  // *this is refined before q. Among the triangles over their limit the one
  // nearest to it goes first: refinement then finishes one neighbourhood
  // before the next and the queue stays small (largest first keeps nearly
  // every triangle queued, which made 400k triangles five times slower).
  bool operator<(const RefineQuality& q) const {
    if (area_ratio > 1.0) return q.area_ratio > 1.0 ? area_ratio < q.area_ratio : true;
    if (q.area_ratio > 1.0) return false;
    return sine < q.sine;
  }
};

}  // namespace
}  // namespace ci::geometry::mesher

// CGAL's mesher keeps its bad triangles in a Double_map whose direct side is
// ordered by the corner coordinates of each face: three scattered reads per
// comparison, and most of the refinement time when many triangles are bad at
// once (a refinement pass over a fine mesh). For our quality type the direct
// side is a hash map instead: it is only ever searched, never walked, so the
// output stays independent of addresses. The queue side is unchanged: ordered
// by quality, first in first out among equals.
namespace CGAL {
template <class Key_, class Compare_>
class Double_map<Key_, ci::geometry::mesher::RefineQuality, Compare_,
                 std::less<ci::geometry::mesher::RefineQuality>> {
 public:
  using Key = Key_;
  using Data = ci::geometry::mesher::RefineQuality;
  using Reverse_func = std::multimap<Data, Key>;
  using reverse_iterator = typename Reverse_func::iterator;
  using iterator = reverse_iterator;

 private:
  struct Hash {
    std::size_t operator()(const Key& k) const { return std::hash<const void*>{}(&*k); }
  };
  using Direct_func = std::unordered_map<Key, reverse_iterator, Hash>;

 public:
  using Direct_entry = typename Direct_func::value_type;
  using size_type = typename Direct_func::size_type;
  using const_iterator = typename Direct_func::const_iterator;
  using direct_const_iterator = const_iterator;

  bool empty() const { return direct_.empty(); }
  size_type size() const { return direct_.size(); }
  void clear() {
    direct_.clear();
    reverse_.clear();
  }
  bool insert(const Key& k, const Data& d) {
    auto [it, fresh] = direct_.try_emplace(k);
    if (!fresh) return false;
    it->second = reverse_.emplace(d, k);
    return true;
  }
  bool erase(const Key& k) {
    auto it = direct_.find(k);
    if (it == direct_.end()) return false;
    reverse_.erase(it->second);
    direct_.erase(it);
    return true;
  }
  reverse_iterator front() { return reverse_.begin(); }
  void pop_front() {
    direct_.erase(reverse_.begin()->second);
    reverse_.erase(reverse_.begin());
  }
  const_iterator begin() const { return direct_.begin(); }
  const_iterator end() const { return direct_.end(); }

 private:
  Direct_func direct_;
  Reverse_func reverse_;
};
}  // namespace CGAL

namespace ci::geometry::mesher {
namespace {

class AreaAngleCriteria {
 public:
  using Face_handle = ::ci::geometry::mesher::Face_handle;

  using Quality = RefineQuality;

  class Is_bad {
   public:
    Is_bad(double bound, const TriangleLocator* locator, const std::vector<double>* limits,
           const AreaLimitOf* limit_of)
        : bound_(bound), locator_(locator), limits_(limits), limit_of_(limit_of) {}

    CGAL::Mesh_2::Face_badness operator()(const Quality q) const {
      if (q.area_ratio > 1.0) return CGAL::Mesh_2::IMPERATIVELY_BAD;
      return q.sine < bound_ ? CGAL::Mesh_2::BAD : CGAL::Mesh_2::NOT_BAD;
    }

    CGAL::Mesh_2::Face_badness operator()(const Face_handle& f, Quality& q) const {
      // Also while the mesher first looks at every face, before any step.
      ci::stop_point_now_and_then();
      const Point& a = f->vertex(0)->point();
      const Point& b = f->vertex(1)->point();
      const Point& c = f->vertex(2)->point();
      const double area = triangle_area(a, b, c);
      q.area_ratio = 0.0;
      double limit = 0.0;
      if (!limits_->empty()) {
        // The input triangle under the centroid: most often the one the face
        // or a neighbour was last found over (a point strictly inside one
        // triangle lies in no other, so the answer is find's).
        const Point g = centroid(f);
        int t = f->info().source;
        for (int i = 0; i < 3 && !locator_->holds_strictly(t, g); ++i) t = f->neighbor(i)->info().source;
        if (!locator_->holds_strictly(t, g)) t = locator_->find(g);
        f->info().source = t;  // the output's attributes come from it again, unless the face changes
        limit = t >= 0 ? (*limits_)[t] : 0.0;
      }
      if (*limit_of_) {
        const double own = (*limit_of_)(a.x(), a.y(), b.x(), b.y(), c.x(), c.y());
        if (own > 0.0 && std::isfinite(own)) limit = limit > 0.0 ? std::min(limit, own) : own;
      }
      if (limit > 0.0) q.area_ratio = area / limit;
      const double la = CGAL::squared_distance(b, c);
      const double lb = CGAL::squared_distance(c, a);
      const double lc = CGAL::squared_distance(a, b);
      double longest = std::max({la, lb, lc});
      double second = la + lb + lc - longest - std::min({la, lb, lc});
      q.sine = (4.0 * area * area) / (longest * second);
      return (*this)(q);
    }

   private:
    double bound_;
    const TriangleLocator* locator_;
    const std::vector<double>* limits_;
    const AreaLimitOf* limit_of_;
  };

  AreaAngleCriteria(double bound, const TriangleLocator* locator, const std::vector<double>* limits,
                    const AreaLimitOf* limit_of)
      : bound_(bound), locator_(locator), limits_(limits), limit_of_(limit_of) {}

  Is_bad is_bad_object() const { return Is_bad(bound_, locator_, limits_, limit_of_); }

 private:
  double bound_;
  const TriangleLocator* locator_;
  const std::vector<double>* limits_;
  const AreaLimitOf* limit_of_;
};

// ---------------------------------------------------------------------------

// Reads `in` (not owned) until finish() returns; the area limits and the
// limit of new triangles only in finish(), from the lists it is given.
class Triangulator {
 public:
  Triangulator(Mode mode, const Record& in) : mode_(mode), in_(in) {}

  // A stop asked meanwhile (stop_request.h) is seen between the phases and
  // inside the long ones, on meshes of some hundred thousand triangles.
  Record run(const Limits& limits) {
    prepare();
    return finish(in_.trianglearealist, in_.area_limit_of, limits);
  }

  // Everything before the refinement: none of it reads an area limit.
  // Input that CGAL would crash on or never finish is refused here, before
  // any refinement: in a refinement, segments or triangle edges that cross
  // and triangles that overlap; in both modes, points a rounding apart or a
  // rounding from a segment.
  void prepare() {
    insert_points();
    insert_segments();
    if (mode_ == Mode::kRefine) {
      border_ = insert_mesh_border();
      ci::stop_point();
      check_no_crossing();
      locator_ = std::make_unique<TriangleLocator>(points_, in_.trianglelist);
    }
    if (cdt_.dimension() == 2) {
      ci::stop_point();
      check_points_apart();
      ci::stop_point();
      mark_domain(locator_.get());
      ci::stop_point();
      if (mode_ == Mode::kRefine) {
        check_no_overlap();
        seed_sources();
      }
    }
  }

  // `areas` and `area_limit_of` are read until it returns.
  Record finish(const std::vector<double>& areas, const AreaLimitOf& area_limit_of, const Limits& limits) {
    areas_ = &areas;
    area_limit_of_ = &area_limit_of;
    limits_ = limits;
    Record out;
    if (cdt_.dimension() == 2 && mode_ == Mode::kRefine) refine(*locator_);
    ci::stop_point();
    number_points(out);
    ci::stop_point();
    number_triangles(out, locator_.get());
    ci::stop_point();
    list_segments(out, border_);
    return out;
  }

 private:
  void insert_points() {
    const int n = in_.numberofpoints();
    points_.reserve(n);
    for (int i = 0; i < n; ++i) points_.emplace_back(in_.pointlist[2 * i], in_.pointlist[2 * i + 1]);
    // Spatial order for fast insertion; its shuffle is seeded, so fixed.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    using Sort_traits =
        CGAL::Spatial_sort_traits_adapter_2<K, CGAL::Pointer_property_map<Point>::const_type>;
    CGAL::spatial_sort(order.begin(), order.end(),
                       Sort_traits(CGAL::make_property_map(std::as_const(points_))));
    ci::stop_point();
    vertex_of_.assign(n, Vertex_handle());
    Face_handle hint;
    std::size_t inserted = 0;
    for (std::size_t i : order) {
      ci::stop_point(++inserted);
      Vertex_handle v = cdt_.insert(points_[i], hint);
      // Coinciding input points share the vertex of the first of them.
      if (v->info().index < 0 || static_cast<int>(i) < v->info().index) v->info().index = static_cast<int>(i);
      vertex_of_[i] = v;
      hint = v->face();
    }
  }

  void insert_segments() {
    const int ns = in_.numberofsegments();
    segment_ids_.assign(ns, Constraint_id());
    for (int s = 0; s < ns; ++s) {
      ci::stop_point(static_cast<std::size_t>(s));
      Vertex_handle a = vertex_of_[in_.segmentlist[2 * s]];
      Vertex_handle b = vertex_of_[in_.segmentlist[2 * s + 1]];
      if (a == b) continue;  // zero length: nothing to keep
      segment_ids_[s] = cdt_.insert_constraint(a, b);
      segment_keys_.insert(edge_key(a->info().index, b->info().index));
    }
  }

  // A refined mesh keeps the border of the union of its input triangles, also
  // where no input segment runs along it. Checks the input mesh on the way.
  // The edges are counted by sorting their keys: a hash map of every edge
  // of a large mesh took an eighth of a refinement.
  std::vector<Constraint_id> insert_mesh_border() {
    const int nt = in_.numberoftriangles();
    K::Orientation_2 orient;
    auto merged = [&](int t, int j) { return vertex_of_[in_.trianglelist[3 * t + j]]; };
    // Per edge its key, and the triangle and side it came from.
    struct Side {
      std::uint64_t key;
      int triangle;
      int side;
      bool operator<(const Side& o) const {
        return key < o.key || (key == o.key && (triangle < o.triangle || (triangle == o.triangle && side < o.side)));
      }
    };
    std::vector<Side> sides;
    sides.reserve(3 * static_cast<std::size_t>(nt));
    for (int t = 0; t < nt; ++t) {
      ci::stop_point(static_cast<std::size_t>(t));
      if (orient(merged(t, 0)->point(), merged(t, 1)->point(), merged(t, 2)->point()) ==
          CGAL::COLLINEAR)
        fail("input triangle " + std::to_string(t) + " has no area");
      for (int j = 0; j < 3; ++j)
        sides.push_back({edge_key(merged(t, j)->info().index, merged(t, (j + 1) % 3)->info().index), t, j});
    }
    std::sort(sides.begin(), sides.end());
    ci::stop_point();
    // Border edges in the order of their triangles and sides, as a walk
    // over the triangles meets them.
    std::vector<std::pair<int, int>> single;
    for (std::size_t k = 0; k < sides.size();) {
      ci::stop_point_now_and_then();  // k moves on by one or two
      std::size_t end = k + 1;
      while (end < sides.size() && sides[end].key == sides[k].key) ++end;
      if (end - k > 2) {
        // The triangle a walk in order finds overlapping: the third to use the edge.
        fail("input triangles overlap: more than two share the edge of triangle " +
             std::to_string(sides[k + 2].triangle));
      }
      if (end - k == 2) {
        // The two triangles of an inner edge lie on either side of it; on
        // the same side, one folds over the other.
        const Side& s1 = sides[k];
        const Side& s2 = sides[k + 1];
        const Point& a = merged(s1.triangle, s1.side)->point();
        const Point& b = merged(s1.triangle, (s1.side + 1) % 3)->point();
        if (orient(a, b, merged(s1.triangle, (s1.side + 2) % 3)->point()) ==
            orient(a, b, merged(s2.triangle, (s2.side + 2) % 3)->point()))
          refuse("input triangles %s and %s overlap: they lie on the same side of the edge they share",
                 {std::to_wstring(s1.triangle), std::to_wstring(s2.triangle)});
      }
      if (end - k == 1 && !segment_keys_.count(sides[k].key)) single.emplace_back(sides[k].triangle, sides[k].side);
      k = end;
    }
    std::sort(single.begin(), single.end());
    std::vector<Constraint_id> border;
    for (const auto& [t, j] : single) {
      ci::stop_point(static_cast<std::size_t>(t));
      border.push_back(cdt_.insert_constraint(merged(t, j), merged(t, (j + 1) % 3)));
    }
    return border;
  }

  // A refinement's segments and triangle edges meet only at input points:
  // a vertex the insertion added lies where two of them cross (areas that
  // overlap, or a segment across them).
  void check_no_crossing() const {
    for (Vertex_handle v : cdt_.finite_vertex_handles())
      if (v->info().index < 0)
        refuse("segments cross at %s: the areas overlap or a line runs across them",
               {wide_point(v->point().x(), v->point().y())});
  }

  double rounding_apart() const {
    double lo_x = DBL_MAX, lo_y = DBL_MAX, hi_x = -DBL_MAX, hi_y = -DBL_MAX;
    for (const Point& p : points_) {
      lo_x = std::min(lo_x, p.x());
      hi_x = std::max(hi_x, p.x());
      lo_y = std::min(lo_y, p.y());
      hi_y = std::max(hi_y, p.y());
    }
    if (points_.empty()) return 0.0;
    const double magnitude = std::max({std::fabs(lo_x), std::fabs(hi_x), std::fabs(lo_y), std::fabs(hi_y)});
    return kRoundingApart * std::max(magnitude, std::hypot(hi_x - lo_x, hi_y - lo_y));
  }

  // The closest two points of the triangulation are the ends of one of its
  // edges, and a point nearest a segment is the apex of a triangle on it.
  void check_points_apart() const {
    const double apart = rounding_apart();
    const double apart2 = apart * apart;
    for (auto e = cdt_.finite_edges_begin(); e != cdt_.finite_edges_end(); ++e) {
      ci::stop_point_now_and_then();
      const Point& a = e->first->vertex(CDTP::cw(e->second))->point();
      const Point& b = e->first->vertex(CDTP::ccw(e->second))->point();
      if (CGAL::squared_distance(a, b) <= apart2)
        refuse("the points %s and %s lie a rounding apart: the mesh cannot be refined between them",
               {wide_point(a.x(), a.y()), wide_point(b.x(), b.y())});
    }
    for (auto e = cdt_.finite_edges_begin(); e != cdt_.finite_edges_end(); ++e) {
      ci::stop_point_now_and_then();
      const Face_handle f = e->first;
      const int i = e->second;
      if (!f->is_constrained(i)) continue;
      const Point& a = f->vertex(CDTP::cw(i))->point();
      const Point& b = f->vertex(CDTP::ccw(i))->point();
      const double ab2 = CGAL::squared_distance(a, b);
      for (const Face_handle g : {f, f->neighbor(i)}) {
        if (cdt_.is_infinite(g)) continue;
        const Point& c = g == f ? f->vertex(i)->point() : g->vertex(g->index(f))->point();
        // The apex's distance from the segment's line, with its foot inside
        // the segment.
        const double along = (c.x() - a.x()) * (b.x() - a.x()) + (c.y() - a.y()) * (b.y() - a.y());
        if (along <= 0 || along >= ab2) continue;
        const double cross = (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
        if (cross * cross <= apart2 * ab2)
          refuse("the point %s lies a rounding from the segment %s - %s: the mesh cannot be refined between them",
                 {wide_point(c.x(), c.y()), wide_point(a.x(), a.y()), wide_point(b.x(), b.y())});
      }
    }
  }

  // Without crossings and folds, input triangles still overlap where one
  // lies inside another: together they then cover less than their areas add
  // up to.
  void check_no_overlap() const {
    double areas = 0.0, covered = 0.0;
    for (int t = 0; t < in_.numberoftriangles(); ++t)
      areas += triangle_area(points_[in_.trianglelist[3 * t]], points_[in_.trianglelist[3 * t + 1]],
                             points_[in_.trianglelist[3 * t + 2]]);
    for (Face_handle f : cdt_.finite_face_handles())
      if (f->info().tag == kInside)
        covered += triangle_area(f->vertex(0)->point(), f->vertex(1)->point(), f->vertex(2)->point());
    // Sums of some million areas agree to far better than this.
    if (areas > covered * (1.0 + 1e-9)) {
      const auto [c, a] = areas_apart(covered, areas);
      refuse("input triangles overlap: they cover %s m² where their areas add up to %s m²", {c, a});
    }
  }

  void flood(Face_handle start, int tag) {
    std::vector<Face_handle> stack{start};
    start->info().tag = tag;
    while (!stack.empty()) {
      Face_handle f = stack.back();
      stack.pop_back();
      for (int i = 0; i < 3; ++i) {
        if (f->is_constrained(i)) continue;
        Face_handle nb = f->neighbor(i);
        if (nb->info().tag != kUnvisited) continue;
        nb->info().tag = tag;
        stack.push_back(nb);
      }
    }
  }

  // Eats the triangles outside the outer border (from the convex hull) and
  // inside the holes (from their seeds), never crossing a segment; what is
  // left is the domain. A refinement also drops regions that no input
  // triangle covers.
  void mark_domain(const TriangleLocator* locator) {
    for (Face_handle f : cdt_.all_face_handles()) f->info() = FaceInfo{};
    flood(cdt_.infinite_face(), kHull);

    for (int h = 0; h < in_.numberofholes(); ++h) {
      const Point p(in_.holelist[2 * h], in_.holelist[2 * h + 1]);
      const std::string which = "hole point " + std::to_string(h) + " " + format_point(p.x(), p.y());
      CDTP::Locate_type lt;
      int li = 0;
      Face_handle f = cdt_.locate(p, lt, li);
      if (lt == CDTP::OUTSIDE_CONVEX_HULL || lt == CDTP::OUTSIDE_AFFINE_HULL || f == Face_handle() ||
          cdt_.is_infinite(f))
        fail(which + " lies outside the area to triangulate");
      if (lt == CDTP::VERTEX) fail(which + " lies on a point of the input");
      if (lt == CDTP::EDGE && f->is_constrained(li)) fail(which + " lies on a segment");
      if (f->info().tag == kHull) fail(which + " lies outside the outer boundary");
      if (f->info().tag == kHole) continue;  // a second seed in the same hole
      flood(f, kHole);
    }

    for (Face_handle f : cdt_.finite_face_handles()) {
      ci::stop_point_now_and_then();
      if (f->info().tag != kUnvisited) continue;
      if (locator == nullptr) {
        flood(f, kInside);
        continue;
      }
      // A region bounded by segments and mesh borders lies wholly inside or
      // wholly outside the input mesh; its largest triangle tells which, with
      // a centroid safely away from its edges.
      std::vector<Face_handle> region{f};
      f->info().tag = kPending;
      for (std::size_t k = 0; k < region.size(); ++k) {
        for (int i = 0; i < 3; ++i) {
          Face_handle nb = region[k]->neighbor(i);
          if (region[k]->is_constrained(i) || nb->info().tag != kUnvisited) continue;
          nb->info().tag = kPending;
          region.push_back(nb);
        }
      }
      Face_handle largest = region.front();
      double largest_area = -1;
      for (Face_handle g : region) {
        const double a =
            triangle_area(g->vertex(0)->point(), g->vertex(1)->point(), g->vertex(2)->point());
        if (a > largest_area) {
          largest_area = a;
          largest = g;
        }
      }
      const int tag = locator->find_containing(centroid(largest)) >= 0 ? kInside : kOutside;
      for (Face_handle g : region) g->info().tag = tag;
    }

    for (Face_handle f : cdt_.all_face_handles())
      f->set_in_domain(!cdt_.is_infinite(f) && f->info().tag == kInside);
  }

  // Each face that is an input triangle starts over it: the criteria then
  // find the triangle under a face's centroid from its own or a neighbour's
  // instead of searching.
  void seed_sources() {
    const int nt = in_.numberoftriangles();
    for (int t = 0; t < nt; ++t) {
      Face_handle f;
      if (cdt_.is_face(vertex_of_[in_.trianglelist[3 * t]], vertex_of_[in_.trianglelist[3 * t + 1]],
                       vertex_of_[in_.trianglelist[3 * t + 2]], f))
        f->info().source = t;
    }
  }

  std::size_t point_budget() const {
    if (limits_.max_points > 0) return std::min(limits_.max_points, kMaxPointsCeiling);
    // A triangle of area A under a limit L becomes about A / L triangles,
    // about half as many points; the budget leaves room for the angle bound.
    double wanted = in_.numberofpoints();
    for (int t = 0; t < static_cast<int>(areas_->size()); ++t) {
      const double limit = (*areas_)[t];
      if (!(limit > 0.0)) continue;
      const Point& a = points_[in_.trianglelist[3 * t]];
      const Point& b = points_[in_.trianglelist[3 * t + 1]];
      const Point& c = points_[in_.trianglelist[3 * t + 2]];
      wanted += triangle_area(a, b, c) / limit;
    }
    if (wanted > static_cast<double>(kMaxPointsCeiling))
      fail("the area limits ask for about " + std::to_string(static_cast<long long>(wanted)) +
           " points, more than the " + std::to_string(kMaxPointsCeiling) + " allowed");
    return static_cast<std::size_t>(
        std::min(8.0 * wanted + 100000.0, static_cast<double>(kMaxPointsCeiling)));
  }

  void refine(const TriangleLocator& locator) {
    const std::size_t budget = point_budget();
    AreaAngleCriteria criteria(kMinAngleSquaredSine, &locator, areas_, area_limit_of_);
    CGAL::Delaunay_mesher_2<CDTP, AreaAngleCriteria> mesher(cdt_, criteria);
    mesher.init(/*domain_specified=*/true);
    std::size_t steps = 0;
    while (mesher.step_by_step_refine_mesh()) {
      ci::stop_point(++steps);
      if (cdt_.number_of_vertices() > budget)
        fail("refinement stopped at " + std::to_string(budget) +
             " points without meeting the area and angle limits");
    }
  }

  bool touches_domain(Vertex_handle v) const {
    if (cdt_.dimension() < 2) return false;
    auto f = cdt_.incident_faces(v), end = f;
    do {
      if (f->is_in_domain() && !cdt_.is_infinite(f)) return true;
    } while (++f != end);
    return false;
  }

  void number_points(Record& out) {
    const int n = in_.numberofpoints();
    std::vector<Vertex_handle> added;
    // Added points that no triangle of the domain uses (splits of a segment
    // that lies wholly outside it) are left out: a mesh node without
    // triangles would make the solver's system singular.
    for (Vertex_handle v : cdt_.finite_vertex_handles()) {
      ci::stop_point_now_and_then();
      if (v->info().index < 0 && touches_domain(v)) added.push_back(v);
    }
    std::sort(added.begin(), added.end(), [](const Vertex_handle& a, const Vertex_handle& b) {
      return a->point().x() < b->point().x() ||
             (a->point().x() == b->point().x() && a->point().y() < b->point().y());
    });
    ci::stop_point();
    out.pointlist = in_.pointlist;
    out.pointlist.reserve(out.pointlist.size() + 2 * added.size());
    out.pointmarkerlist = in_.pointmarkerlist;
    out.pointmarkerlist.resize(n, 0);
    for (std::size_t k = 0; k < added.size(); ++k) {
      added[k]->info().index = n + static_cast<int>(k);
      out.pointlist.push_back(added[k]->point().x());
      out.pointlist.push_back(added[k]->point().y());
      out.pointmarkerlist.push_back(0);
    }
  }

  void number_triangles(Record& out, const TriangleLocator* locator) {
    struct Tri {
      std::array<int, 3> v;  // corners, smallest index first, counter-clockwise
      Face_handle f;
      int first;             // f's vertex index of v[0]
    };
    std::vector<Tri> tris;
    if (cdt_.dimension() == 2) {
      for (Face_handle f : cdt_.finite_face_handles()) {
        ci::stop_point_now_and_then();
        if (!f->is_in_domain()) continue;
        const std::array<int, 3> idx{f->vertex(0)->info().index, f->vertex(1)->info().index,
                                     f->vertex(2)->info().index};
        const int r = static_cast<int>(std::min_element(idx.begin(), idx.end()) - idx.begin());
        tris.push_back({{idx[r], idx[(r + 1) % 3], idx[(r + 2) % 3]}, f, r});
      }
    }
    // By corners: counted out by the first (the smallest index), then each
    // run sorted by the other two; a comparison sort of the whole list took
    // a sixth of a large refinement.
    {
      const std::size_t np = points_.size() + 1;
      std::size_t top = 0;
      for (const Tri& t : tris) top = std::max<std::size_t>(top, static_cast<std::size_t>(t.v[0]) + 1);
      std::vector<std::size_t> start(std::max(np, top) + 1, 0);
      for (const Tri& t : tris) ++start[static_cast<std::size_t>(t.v[0]) + 1];
      for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
      std::vector<Tri> sorted(tris.size());
      std::vector<std::size_t> at(start.begin(), start.end() - 1);
      for (const Tri& t : tris) sorted[at[static_cast<std::size_t>(t.v[0])]++] = t;
      for (std::size_t k = 0; k + 1 < start.size(); ++k)
        if (start[k + 1] - start[k] > 1)
          std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(start[k]),
                    sorted.begin() + static_cast<std::ptrdiff_t>(start[k + 1]),
                    [](const Tri& a, const Tri& b) { return a.v < b.v; });
      tris = std::move(sorted);
    }
    for (std::size_t t = 0; t < tris.size(); ++t) tris[t].f->info().id = static_cast<int>(t);

    out.trianglelist.reserve(3 * tris.size());
    for (const Tri& t : tris) out.trianglelist.insert(out.trianglelist.end(), t.v.begin(), t.v.end());
    if (mode_ != Mode::kRefine) return;

    const std::size_t na = static_cast<std::size_t>(in_.numberoftriangleattributes);
    out.numberoftriangleattributes = in_.numberoftriangleattributes;
    out.triangleattributelist.reserve(na * tris.size());
    if (!areas_->empty()) out.trianglearealist.reserve(tris.size());
    out.neighborlist.reserve(3 * tris.size());
    out.trianglesourcelist.reserve(tris.size());
    ci::stop_point();
    for (const Tri& t : tris) {
      ci::stop_point_now_and_then();
      const int source = locator->find(centroid(t.f), t.f->info().source);
      out.trianglesourcelist.push_back(source);
      for (std::size_t k = 0; k < na; ++k)
        out.triangleattributelist.push_back(in_.triangleattributelist[source * na + k]);
      if (!areas_->empty()) out.trianglearealist.push_back((*areas_)[source]);
      for (int j = 0; j < 3; ++j) {
        // Edge (v_j, v_j+1) lies opposite corner j + 2.
        Face_handle nb = t.f->neighbor((t.first + j + 2) % 3);
        out.neighborlist.push_back(nb->is_in_domain() && !cdt_.is_infinite(nb) ? nb->info().id : -1);
      }
    }
  }

  void list_segments(Record& out, const std::vector<Constraint_id>& border) {
    std::unordered_set<std::uint64_t> listed;
    auto list_pieces = [&](Constraint_id cid, int marker) {
      if (cid == Constraint_id()) return;
      auto it = cdt_.vertices_in_constraint_begin(cid);
      const auto end = cdt_.vertices_in_constraint_end(cid);
      Vertex_handle prev = *it;
      for (++it; it != end; ++it) {
        Vertex_handle v = *it;
        Vertex_handle u = prev;
        prev = v;
        Face_handle f;
        int i = 0;
        if (cdt_.dimension() < 2 || !cdt_.is_edge(u, v, f, i)) continue;
        if (!f->is_in_domain() && !f->neighbor(i)->is_in_domain()) continue;  // eaten
        if (!listed.insert(edge_key(u->info().index, v->info().index)).second) continue;
        out.segmentlist.push_back(u->info().index);
        out.segmentlist.push_back(v->info().index);
        out.segmentmarkerlist.push_back(marker);
      }
    };
    for (std::size_t s = 0; s < segment_ids_.size(); ++s) {
      ci::stop_point(s);
      list_pieces(segment_ids_[s], in_.segmentmarkerlist.empty() ? 0 : in_.segmentmarkerlist[s]);
    }
    for (const Constraint_id& cid : border) list_pieces(cid, 0);
  }

  Mode mode_;
  const Record& in_;
  const std::vector<double>* areas_ = nullptr;
  const AreaLimitOf* area_limit_of_ = nullptr;
  Limits limits_;
  CDTP cdt_;
  std::vector<Constraint_id> border_;  // refinement: the mesh border edges that are no segment
  std::unique_ptr<TriangleLocator> locator_;  // refinement: over the input triangles
  std::vector<Point> points_;
  std::vector<Vertex_handle> vertex_of_;   // per input point
  std::vector<Constraint_id> segment_ids_;  // per input segment; null for zero length
  std::unordered_set<std::uint64_t> segment_keys_;
};

// Failures of the engine as the mesher's own: the input's and the stop's
// pass through, running out of memory too.
template <class Work>
auto translate_failures(const Work& work) {
  try {
    return work();
  } catch (const TriangulationError&) {
    throw;
  } catch (const ci::WorkStopped&) {
    throw;
  } catch (const CGAL::Failure_exception& e) {
    throw TriangulationError(std::string("triangulation failed: ") + e.what());
  } catch (const std::bad_alloc&) {
    // Not a fault of the input: the run says it ran out of memory.
    throw;
  } catch (const std::exception& e) {
    throw TriangulationError(std::string("triangulation failed: ") + e.what());
  }
}

}  // namespace

void triangulate(const std::string& switches, const Record& in, Record& out, const Limits& limits) {
  Mode mode;
  if (switches == "zQp")
    mode = Mode::kPslg;
  else if (switches == "zQpraqn")
    mode = Mode::kRefine;
  else
    throw std::invalid_argument("triangulate: unsupported switches \"" + switches + "\"");

  check_input(in, mode);
  out = translate_failures([&] { return Triangulator(mode, in).run(limits); });
}

struct PreparedRefinement::State {
  Record in;  // without area limits
  std::unique_ptr<Triangulator> triangulator;  // null when the preparation failed
  bool finished = false;
};

PreparedRefinement::PreparedRefinement(Record in) : state_(std::make_unique<State>()) {
  std::vector<double>().swap(in.trianglearealist);
  in.area_limit_of = nullptr;
  state_->in = std::move(in);
  try {
    check_geometry(state_->in, Mode::kRefine);
    auto triangulator = std::make_unique<Triangulator>(Mode::kRefine, state_->in);
    triangulator->prepare();
    state_->triangulator = std::move(triangulator);
  } catch (...) {
    // Whatever it was, finish() meets it again, where it can be reported.
  }
}

PreparedRefinement::~PreparedRefinement() = default;
PreparedRefinement::PreparedRefinement(PreparedRefinement&&) noexcept = default;
PreparedRefinement& PreparedRefinement::operator=(PreparedRefinement&&) noexcept = default;

bool PreparedRefinement::prepared() const { return state_ && state_->triangulator; }

bool PreparedRefinement::prepared_from(const Record& in) const {
  if (!state_) return false;
  const Record& own = state_->in;
  return own.pointlist == in.pointlist && own.pointmarkerlist == in.pointmarkerlist &&
         own.segmentlist == in.segmentlist && own.segmentmarkerlist == in.segmentmarkerlist &&
         own.holelist == in.holelist && own.trianglelist == in.trianglelist &&
         own.numberoftriangleattributes == in.numberoftriangleattributes &&
         own.triangleattributelist == in.triangleattributelist;
}

Record PreparedRefinement::finish(const std::vector<double>& trianglearealist, const AreaLimitOf& area_limit_of,
                                  const Limits& limits) {
  if (!state_ || state_->finished) throw std::logic_error("PreparedRefinement::finish: called twice");
  state_->finished = true;
  // Freed on the way out, whatever happens: the refined mesh is the caller's now.
  const std::unique_ptr<Triangulator> triangulator = std::move(state_->triangulator);
  Record& in = state_->in;
  if (!triangulator) {
    in.trianglearealist = trianglearealist;
    in.area_limit_of = area_limit_of;
    Record out;
    triangulate("zQpraqn", in, out, limits);
    return out;
  }
  check_area_limits(trianglearealist, in.numberoftriangles());
  return translate_failures([&] { return triangulator->finish(trianglearealist, area_limit_of, limits); });
}

}  // namespace ci::geometry::mesher
