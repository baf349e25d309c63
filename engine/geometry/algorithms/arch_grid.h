// Scratch spatial indexes of the graph algorithms. The graphs' arch
// quadtree keeps arches that straddle cell borders high up, so on large
// drawings every box query walks thousands of arches that are nowhere near
// the box (about the square root of the drawing's arch count). A flat grid
// answers "which arches cross this box" in time proportional to the answer;
// the quadtree's walk order, where results depend on it, is restored by
// sorting on keys taken from the tree.
#pragma once

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ci::geometry {

// A uniform grid over the arches of one graph, built for one call of a stage.
// Every arch is listed in each cell its segment passes through, widened so
// that rounding never hides an arch from a query; the exact test is the
// graph's own box-crossing predicate. ForEachCrossing tells arches apart by
// their index, which must then stay fixed while the grid is in use;
// CollectCrossing changes nothing and may run on several threads at once.
template <typename G>
class ArchGrid {
 public:
  using Arch = typename G::Arch;
  using point = typename G::point;

  // False (and unusable) when a coordinate is not finite or there is
  // nothing to index.
  bool Build(const std::vector<Arch*>& arches) { return BuildFixed(arches) && MakeRelistable(arches); }

  // Turns a grid built with BuildFixed over `arches`, none of which has
  // moved since, into one built with Build: a caller that may never move an
  // arch builds the listing records only once it is about to. False (and
  // the grid unusable) on a grid built with BuildWithin or not built.
  bool MakeRelistable(const std::vector<Arch*>& arches) {
    if (!ready_ || limited_) {
      ready_ = false;
      return false;
    }
    if (relistable_) return true;
    relistable_ = true;
    // Room for as many arches again as Add lists them: growing step by step
    // would copy the records to fresh memory again and again, while room
    // never written to costs no memory.
    const std::size_t room = 2 * stamps_.size();
    stamps_.reserve(room);
    listed_.reserve(room);
    listed_.assign(stamps_.size(), Listed());
    for (Arch* a : arches) listed_[a->index] = Listed{a, a->v1, a->v2, a->v1, a->v2, 0.0, 1.0};
    return true;
  }

  // A grid of all the arches for queries only, while none of them moves:
  // without the listing records that Add needs (one per arch, larger than
  // the grid's own entries). Add makes such a grid unusable.
  bool BuildFixed(const std::vector<Arch*>& arches) {
    limited_ = false;
    relistable_ = false;
    listed_.clear();
    if (!BuildCells(arches)) return false;
    unsigned maxIndex = 0;
    for (const Arch* a : arches) maxIndex = std::max(maxIndex, a->index);
    stamps_.assign(static_cast<std::size_t>(maxIndex) + 1, 0);
    stamp_ = 0;
    ready_ = true;
    return true;
  }

  // A grid for box queries inside the closed box [mn, mx] only (see
  // Covers), over `arches`, which must hold every arch crossing or touching
  // that box: what a part of a large drawing costs, not the whole of it.
  // Arches are never listed again on such a grid (Add makes it unusable).
  bool BuildWithin(const std::vector<Arch*>& arches, const point& mn, const point& mx) {
    limited_ = true;
    relistable_ = false;
    coverMin_ = mn;
    coverMax_ = mx;
    listed_.clear();
    stamps_.clear();
    stamp_ = 0;
    if (!BuildCells(arches)) return false;
    ready_ = true;
    return true;
  }

  // Whether box queries inside the closed box are answered whole: always on
  // a grid of all arches, inside its box on one built with BuildWithin.
  bool Covers(const point& mn, const point& mx) const {
    return !limited_ || (mn.x >= coverMin_.x && mn.y >= coverMin_.y && mx.x <= coverMax_.x && mx.y <= coverMax_.y);
  }

 private:
  // The cells and their entries; the listing records are the callers'.
  bool BuildCells(const std::vector<Arch*>& arches) {
    ready_ = false;
    if (arches.empty()) return false;
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const Arch* a : arches) {
      for (const point& p : {a->v1, a->v2}) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
    }
    const double w = x1 - x0, h = y1 - y0;
    const double target = static_cast<double>(arches.size());
    double cs;
    if (w > 0 && h > 0)
      cs = std::sqrt(w * h / target);
    else
      cs = std::max(w, h) / target;
    if (!(cs > 0) || !std::isfinite(cs)) cs = 1;
    const double limit = 4 * target + 4;
    gx_ = static_cast<long>(std::clamp(std::ceil(w / cs), 1.0, limit));
    gy_ = static_cast<long>(std::clamp(std::ceil(h / cs), 1.0, limit));
    x0_ = x0;
    y0_ = y0;
    cs_ = cs;

    const std::size_t cells = static_cast<std::size_t>(gx_) * static_cast<std::size_t>(gy_);
    start_.assign(cells + 1, 0);
    for (Arch* a : arches) ForEachCell(*a, [&](std::size_t c) { ++start_[c + 1]; });
    for (std::size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
    items_.resize(start_[cells]);
    std::vector<std::size_t> fill(start_.begin(), start_.end() - 1);
    for (Arch* a : arches) ForEachCell(*a, [&](std::size_t c) { items_[fill[c]++] = a; });
    extra_.clear();
    added_ = 0;
    return true;
  }

 public:
  bool ready() const { return ready_; }
  // Ready, and answering box queries anywhere (not built with BuildWithin).
  bool whole() const { return ready_ && !limited_; }

  // The number of cells, and the cell holding a point (points outside the
  // grid go to the nearest border cell): for taking arches in the order of
  // their place in the drawing.
  std::size_t CellCount() const { return static_cast<std::size_t>(gx_) * static_cast<std::size_t>(gy_); }
  std::size_t CellAt(const point& p) const {
    return static_cast<std::size_t>(Row(p.y)) * static_cast<std::size_t>(gx_) + static_cast<std::size_t>(Column(p.x));
  }

  // Lists an arch again after its geometry changed, or a new one; the old
  // entries stay (the crossing test drops them). An arch whose ends did not
  // move is not listed again, and one that only grew along its line (a weld
  // that lengthens it) gets entries for the new parts only. False when it
  // cannot be indexed, or when the entries added so far outnumber those of
  // the build (an arch that keeps moving, re-listed at every step, would
  // make that quadratic): the grid is then unusable.
  bool Add(Arch* a) {
    if (!ready_) return false;
    if (!relistable_ || !std::isfinite(a->v1.x) || !std::isfinite(a->v1.y) || !std::isfinite(a->v2.x) || !std::isfinite(a->v2.y) ||
        added_ > items_.size()) {
      ready_ = false;
      return false;
    }
    if (a->index >= stamps_.size()) stamps_.resize(static_cast<std::size_t>(a->index) + 1, 0);
    if (a->index >= listed_.size()) listed_.resize(static_cast<std::size_t>(a->index) + 1);
    if (extra_.empty()) extra_.resize(static_cast<std::size_t>(gx_) * static_cast<std::size_t>(gy_));
    auto list = [&](const point& p, const point& q) {
      ForEachCell(p, q, [&](std::size_t c) {
        extra_[c].push_back(a);
        ++added_;
      });
    };
    Listed& l = listed_[a->index];
    if (l.arch == a) {
      if (l.p.x == a->v1.x && l.p.y == a->v1.y && l.q.x == a->v2.x && l.q.y == a->v2.y) return true;
      // Ends within a quarter of the widening of every listing from the
      // line of the last full listing: the whole arch lies that near the
      // line, and the listed pieces cover the line's span from lo to hi.
      const double ex = l.q.x - l.p.x, ey = l.q.y - l.p.y, len2 = ex * ex + ey * ey;
      const double near = 0.25 * CommonWidening();
      auto off = [&](const point& v) { return std::abs(ex * (v.y - l.p.y) - ey * (v.x - l.p.x)) / std::sqrt(len2); };
      if (len2 > 0 && off(a->v1) <= near && off(a->v2) <= near) {
        auto param = [&](const point& v) { return ((v.x - l.p.x) * ex + (v.y - l.p.y) * ey) / len2; };
        const double t1 = param(a->v1), t2 = param(a->v2);
        if (std::min(t1, t2) < l.tlo) {
          const point& v = t1 <= t2 ? a->v1 : a->v2;
          list(v, l.lo);
          l.lo = v;
          l.tlo = std::min(t1, t2);
        }
        if (std::max(t1, t2) > l.thi) {
          const point& v = t1 <= t2 ? a->v2 : a->v1;
          list(l.hi, v);
          l.hi = v;
          l.thi = std::max(t1, t2);
        }
        return true;
      }
    }
    list(a->v1, a->v2);
    l = Listed{a, a->v1, a->v2, a->v1, a->v2, 0.0, 1.0};
    return true;
  }

  // Appends every arch crossing or touching the closed box, once each, in
  // no particular order (arches of the graph or not: callers filter).
  template <typename Out>
  void CollectCrossing(const point& mn, const point& mx, Out& out) const {
    const std::size_t first = out.size();
    const long c0 = Column(mn.x), c1 = Column(mx.x), r0 = Row(mn.y), r1 = Row(mx.y);
    auto look = [&](Arch* a) {
      if (G::ArchTraits::Crosses(*a, mn, mx)) out.push_back(a);
    };
    for (long r = r0; r <= r1; ++r)
      for (long c = c0; c <= c1; ++c) {
        const std::size_t cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(gx_) + static_cast<std::size_t>(c);
        for (std::size_t k = start_[cell]; k < start_[cell + 1]; ++k) look(items_[k]);
        if (!extra_.empty())
          for (Arch* a : extra_[cell]) look(a);
      }
    if (out.size() - first > 1) {
      std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
      out.erase(std::unique(out.begin() + static_cast<std::ptrdiff_t>(first), out.end()), out.end());
    }
  }

  // Calls visit once for every arch crossing or touching the closed box, in
  // no particular order; visit returns false to stop.
  template <typename F>
  void ForEachCrossing(const point& mn, const point& mx, F&& visit) {
    if (++stamp_ == 0) {
      std::fill(stamps_.begin(), stamps_.end(), 0);
      stamp_ = 1;
    }
    const long c0 = Column(mn.x), c1 = Column(mx.x), r0 = Row(mn.y), r1 = Row(mx.y);
    auto look = [&](Arch* a) {
      if (a->index >= stamps_.size()) stamps_.resize(static_cast<std::size_t>(a->index) + 1, 0);
      unsigned& s = stamps_[a->index];
      if (s == stamp_) return true;
      s = stamp_;
      if (!G::ArchTraits::Crosses(*a, mn, mx)) return true;
      return static_cast<bool>(visit(a));
    };
    for (long r = r0; r <= r1; ++r)
      for (long c = c0; c <= c1; ++c) {
        const std::size_t cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(gx_) + static_cast<std::size_t>(c);
        for (std::size_t k = start_[cell]; k < start_[cell + 1]; ++k)
          if (!look(items_[k])) return;
        if (!extra_.empty())
          for (Arch* a : extra_[cell])
            if (!look(a)) return;
      }
  }

 private:
  long Column(double x) const { return Cell(x, x0_, gx_); }
  long Row(double y) const { return Cell(y, y0_, gy_); }
  long Cell(double v, double origin, long count) const {
    const double f = std::floor((v - origin) / cs_);
    if (!(f > 0)) return 0;  // also NaN
    if (f >= static_cast<double>(count - 1)) return count - 1;
    return static_cast<long>(f);
  }

  // The cells the segment passes through, widened by far more than the
  // rounding of the cell arithmetic and of the crossing test.
  template <typename F>
  void ForEachCell(const Arch& a, F&& f) const {
    ForEachCell(a.v1, a.v2, f);
  }

  // The part of the widening of ForEachCell that every segment gets.
  double CommonWidening() const {
    return 1e-9 * (std::abs(x0_) + std::abs(y0_) + cs_ * static_cast<double>(gx_ + gy_));
  }

  template <typename F>
  void ForEachCell(const point& p, const point& q, F&& f) const {
    const double eps = 1e-9 * (std::abs(p.x) + std::abs(p.y) + std::abs(q.x) + std::abs(q.y) + std::abs(x0_) +
                               std::abs(y0_) + cs_ * static_cast<double>(gx_ + gy_));
    const double ylo = std::min(p.y, q.y), yhi = std::max(p.y, q.y);
    const double xlo = std::min(p.x, q.x) - eps, xhi = std::max(p.x, q.x) + eps;
    const long r0 = Row(ylo - eps), r1 = Row(yhi + eps);
    const double dy = q.y - p.y;
    const double k = dy == 0 ? 0.0 : (q.x - p.x) / dy;
    const bool wholeRange = dy == 0 || r0 == r1 || !std::isfinite(k);
    for (long r = r0; r <= r1; ++r) {
      long c0, c1;
      if (wholeRange) {
        c0 = Column(xlo);
        c1 = Column(xhi);
      } else {
        // The part of the segment within this row's slab, widened; the
        // outermost rows reach to infinity.
        const double sy0 = r == 0 ? ylo : std::clamp(y0_ + static_cast<double>(r) * cs_ - eps, ylo, yhi);
        const double sy1 = r == gy_ - 1 ? yhi : std::clamp(y0_ + static_cast<double>(r + 1) * cs_ + eps, ylo, yhi);
        double xa = p.x + (sy0 - p.y) * k, xb = p.x + (sy1 - p.y) * k;
        if (xa > xb) std::swap(xa, xb);
        c0 = Column(std::clamp(xa - eps, xlo, xhi));
        c1 = Column(std::clamp(xb + eps, xlo, xhi));
      }
      for (long c = c0; c <= c1; ++c)
        f(static_cast<std::size_t>(r) * static_cast<std::size_t>(gx_) + static_cast<std::size_t>(c));
    }
  }

  bool ready_ = false;
  bool limited_ = false;     // built with BuildWithin: queries inside the cover box only
  bool relistable_ = false;  // built with Build: Add can list arches again
  point coverMin_{0, 0}, coverMax_{0, 0};
  double x0_ = 0, y0_ = 0, cs_ = 1;
  long gx_ = 1, gy_ = 1;
  std::vector<std::size_t> start_;
  std::vector<Arch*> items_;
  std::vector<std::vector<Arch*>> extra_;
  std::size_t added_ = 0;
  std::vector<unsigned> stamps_;
  unsigned stamp_ = 0;
  // By arch index: the arch, the segment of its last full listing, and
  // the ends (with their positions along that segment, 0 at p and 1 at q)
  // of the stretch its entries cover since.
  struct Listed {
    const Arch* arch = nullptr;
    point p, q;
    point lo, hi;
    double tlo = 0, thi = 1;
  };
  std::vector<Listed> listed_;
};

// Positions first to last - 1 of `arches` ordered by the grid cell of the
// lower left corner of each arch's box (boxOf gives the box), row by row,
// in the arches' order within a cell, into `order`; `counts` is scratch
// that callers may keep between calls.
template <typename Arch, typename Grid, typename BoxOf>
void arches_by_cell(const std::vector<Arch*>& arches, std::size_t first, std::size_t last, const Grid& grid,
                    BoxOf&& boxOf, std::vector<std::uint32_t>& order, std::vector<std::uint32_t>& counts) {
  using point = typename Grid::point;
  order.resize(last - first);
  counts.assign(grid.CellCount() + 1, 0);
  for (std::size_t i = first; i < last; ++i) {
    point mn, mx;
    boxOf(arches[i], mn, mx);
    order[i - first] = static_cast<std::uint32_t>(grid.CellAt(mn));
    ++counts[order[i - first] + 1];
  }
  for (std::size_t c = 0; c + 1 < counts.size(); ++c) counts[c + 1] += counts[c];
  std::vector<std::uint32_t> cells;
  cells.swap(order);
  order.resize(last - first);
  for (std::size_t i = first; i < last; ++i) order[counts[cells[i - first]]++] = static_cast<std::uint32_t>(i);
}

// For every arch of the graph, where the arch quadtree's box walk meets it:
// the walk visits tree nodes depth first (children in their stored order)
// and a node's own arches in their stored order, so sorting the arches a
// box query returns by this key gives the order the quadtree gives. False
// when the tree does not hold every arch exactly once inside its node's box
// (the walk could then miss arches a flat index finds).
template <typename G>
bool arch_quadtree_walk_keys(const G& graph, std::vector<std::uint64_t>& keys) {
  using QNode = typename G::arch_quadtree_t::Node;
  keys.assign(graph.arches.size(), ~std::uint64_t{0});
  const QNode* root = graph.archQuadtree ? graph.archQuadtree->GetRoot() : nullptr;
  if (!root) return graph.arches.empty();
  std::size_t seen = 0;
  std::uint64_t order = 0;
  std::vector<const QNode*> stack{root};
  while (!stack.empty()) {
    const QNode* n = stack.back();
    stack.pop_back();
    std::uint64_t pos = 0;
    for (auto* a : n->items) {
      if (a->index >= graph.arches.size() || graph.arches[a->index] != a) return false;
      if (keys[a->index] != ~std::uint64_t{0}) return false;
      if (!G::ArchTraits::IsInside(*a, n->min, n->max)) return false;
      if (pos > 0xffffffffu) return false;
      keys[a->index] = (order << 32) | pos++;
      ++seen;
    }
    ++order;
    for (auto c = n->children.rbegin(); c != n->children.rend(); ++c) {
      const QNode& ch = **c;
      if (ch.min.x < n->min.x || ch.min.y < n->min.y || ch.max.x > n->max.x || ch.max.y > n->max.y) return false;
      stack.push_back(&ch);
    }
  }
  return seen == graph.arches.size() && order <= 0xffffffffu;
}

}  // namespace ci::geometry

namespace ci::geometry {

namespace detail {

// The walk key of Quadtree::GetWalkKey, packed: the child positions on the
// way down, two bits a level from the top bits of hi on, zeros past the
// item's depth, so that comparing (hi, lo, depth, position) compares paths
// as GetWalkKey's vectors compare (a path before its extensions). Building
// it makes no heap allocation: sorting the few arches near one arch is
// done for every arch of a large drawing.
template <typename ArchPtr>
struct PackedWalkKey {
  std::uint64_t hi = 0, lo = 0;
  std::uint32_t depth = 0;
  std::size_t position = 0;
  ArchPtr arch{};

  bool operator<(const PackedWalkKey& o) const {
    if (hi != o.hi) return hi < o.hi;
    if (lo != o.lo) return lo < o.lo;
    if (depth != o.depth) return depth < o.depth;
    return position < o.position;
  }
};

// The packed key of an arch: 1 when made, 0 when the tree does not hold the
// arch inside its node's box (GetWalkKey is false), -1 when the arch lies
// deeper than the packed form reaches.
template <typename G, typename ArchPtr>
int pack_walk_key(const G& graph, ArchPtr arch, PackedWalkKey<ArchPtr>& key) {
  using QNode = typename G::arch_quadtree_t::Node;
  constexpr std::uint32_t kLevels = 64;
  const QNode* n = graph.archQuadtree->GetItemNode(arch);
  if (!n || !G::ArchTraits::IsInside(*arch, n->min, n->max)) return 0;
  unsigned char digits[kLevels];
  std::uint32_t depth = 0;
  for (const QNode* c = n; c->parent; c = c->parent) {
    if (depth == kLevels) return -1;
    const auto& siblings = c->parent->children;
    std::size_t k = 0;
    while (k < siblings.size() && siblings[k].get() != c) ++k;
    if (k > 3) return -1;
    digits[depth++] = static_cast<unsigned char>(k);
  }
  key.hi = key.lo = 0;
  // digits[depth - 1] is the level below the root.
  for (std::uint32_t level = 0; level < depth; ++level) {
    const std::uint64_t d = digits[depth - 1 - level];
    if (level < 32)
      key.hi |= d << (62 - 2 * level);
    else
      key.lo |= d << (62 - 2 * (level - 32));
  }
  key.depth = depth;
  key.position = n->items.position(arch);
  key.arch = arch;
  return 1;
}

// sort_in_quadtree_order with GetWalkKey's vectors, for arches deeper than
// the packed key reaches.
template <typename G, typename ArchPtr>
bool sort_in_quadtree_order_by_paths(const G& graph, std::vector<ArchPtr>& arches) {
  struct Keyed {
    std::vector<unsigned char> path;
    std::size_t position;
    ArchPtr arch;
  };
  std::vector<Keyed> keyed(arches.size());
  for (std::size_t i = 0; i < arches.size(); ++i) {
    keyed[i].arch = arches[i];
    if (!graph.archQuadtree || !graph.archQuadtree->GetWalkKey(arches[i], keyed[i].path, keyed[i].position))
      return false;
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.path != b.path) return a.path < b.path;
    return a.position < b.position;
  });
  for (std::size_t i = 0; i < arches.size(); ++i) arches[i] = keyed[i].arch;
  return true;
}

}  // namespace detail

// Puts arches of the graph in the order in which a box walk of the graph's
// arch quadtree meets them (see Quadtree::GetWalkKey), so that a flat grid's
// answer can stand in for GetArchesInBox where the order matters. False,
// order unspecified, when the tree does not hold one of them inside its
// node's box: the caller then asks the quadtree itself.
template <typename G, typename ArchPtr>
bool sort_in_quadtree_order(const G& graph, std::vector<ArchPtr>& arches) {
  if (arches.empty()) return true;
  if (!graph.archQuadtree) return false;
  if (arches.size() == 1) {
    const auto* n = graph.archQuadtree->GetItemNode(arches.front());
    return n && G::ArchTraits::IsInside(*arches.front(), n->min, n->max);
  }
  boost::container::small_vector<detail::PackedWalkKey<ArchPtr>, 16> keyed(arches.size());
  for (std::size_t i = 0; i < arches.size(); ++i) {
    const int made = detail::pack_walk_key(graph, arches[i], keyed[i]);
    if (made == 0) return false;
    if (made < 0) return detail::sort_in_quadtree_order_by_paths(graph, arches);
  }
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t i = 0; i < arches.size(); ++i) arches[i] = keyed[i].arch;
  return true;
}

// The form above with GetWalkKey's path vectors for every arch: the plain
// form the packed keys are checked against.
template <typename G, typename ArchPtr>
bool sort_in_quadtree_order_reference(const G& graph, std::vector<ArchPtr>& arches) {
  if (arches.size() < 2) {
    if (arches.empty()) return true;
    std::vector<unsigned char> path;
    std::size_t position = 0;
    return graph.archQuadtree && graph.archQuadtree->GetWalkKey(arches.front(), path, position);
  }
  return detail::sort_in_quadtree_order_by_paths(graph, arches);
}

}  // namespace ci::geometry
