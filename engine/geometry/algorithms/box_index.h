// Which boxes of a set may hold a point or meet a box: the scratch index of
// the stages that used to test every region, cycle or path of a drawing for
// every point they look at. Boxes are kept on hashed grids, one level per
// size class (cells of the level are at least as large as the box), so a
// query touches a few cells per level whatever the sizes of the boxes.
//
// Values come back in no particular order and possibly more than once;
// callers that need an order sort them. Concurrent queries are safe while
// nothing is inserted.
#pragma once

#include "engine/core/math/vec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ci::geometry {

template <typename T>
class BoxIndex {
 public:
  using point = ci::math::vec2<double>;

  // `unit`: the cell size of the finest level, about the size of the
  // smallest boxes expected; any positive finite size works.
  explicit BoxIndex(double unit = 1.0) : unit_(unit > 0 && std::isfinite(unit) ? unit : 1.0) {}

  // False (nothing stored) for a box with a coordinate that is not finite
  // or whose min lies above its max; callers keep such values apart.
  bool Insert(const point& mn, const point& mx, const T& value) {
    if (!(std::isfinite(mn.x) && std::isfinite(mn.y) && std::isfinite(mx.x) && std::isfinite(mx.y))) return false;
    if (mn.x > mx.x || mn.y > mx.y) return false;
    const int level = LevelOf(mn, mx);
    double cell = unit_;
    for (int k = 0; k < level; ++k) cell *= 2;
    if (levels_.size() <= static_cast<std::size_t>(level)) levels_.resize(level + 1);
    Level& l = levels_[level];
    l.cell = cell;
    // A box no larger than the cell meets at most 2 x 2 cells.
    const std::int64_t x0 = Cell(mn.x, cell), x1 = Cell(mx.x, cell), y0 = Cell(mn.y, cell), y1 = Cell(mx.y, cell);
    for (std::int64_t y = y0; y <= y1; ++y)
      for (std::int64_t x = x0; x <= x1; ++x) l.cells[Key(x, y)].push_back({mn, mx, value});
    ++count_;
    return true;
  }

  // Calls visit(value) for every box holding p (closed boxes).
  template <typename F>
  void ForEachHolding(const point& p, F&& visit) const {
    ForEachMeeting(p, p, visit);
  }

  // Calls visit(value) for every box meeting the closed box [mn, mx].
  template <typename F>
  void ForEachMeeting(const point& mn, const point& mx, F&& visit) const {
    for (const Level& l : levels_) VisitLevel(l, mn, mx, visit);
  }

  // Calls visit(value) for every box meeting the closed box [mn, mx] that
  // is kept on the level of the box `ownMn`-`ownMx` or a coarser one. Each
  // pair of a set's boxes is met from the query of the one on the finer
  // level (both, on one level), and a large box's query does not walk the
  // fine levels, whose cells it spans by the thousand.
  template <typename F>
  void ForEachMeetingNotFiner(const point& mn, const point& mx, const point& ownMn, const point& ownMx,
                              F&& visit) const {
    const int from = LevelOf(ownMn, ownMx);
    for (std::size_t k = static_cast<std::size_t>(std::max(from, 0)); k < levels_.size(); ++k)
      VisitLevel(levels_[k], mn, mx, visit);
  }

  // The level a box is kept on: the first whose cells are at least as large.
  int LevelOf(const point& mn, const point& mx) const {
    const double size = std::max(mx.x - mn.x, mx.y - mn.y);
    int level = 0;
    double cell = unit_;
    while (cell < size && level < kMaxLevel) {
      cell *= 2;
      ++level;
    }
    return level;
  }

  std::size_t size() const { return count_; }

 private:
  template <typename>
  friend class PackedBoxIndex;
  static constexpr int kMaxLevel = 1100;  // enough to double from any unit past the largest double

  struct Entry {
    point mn, mx;
    T value;
  };
  struct Level {
    double cell = 0;
    std::unordered_map<std::uint64_t, std::vector<Entry>> cells;
  };

  template <typename F>
  static void VisitLevel(const Level& l, const point& mn, const point& mx, F& visit) {
    if (l.cells.empty()) return;
    const std::int64_t x0 = Cell(mn.x, l.cell), x1 = Cell(mx.x, l.cell);
    const std::int64_t y0 = Cell(mn.y, l.cell), y1 = Cell(mx.y, l.cell);
    if (SpansMore(x0, x1, y0, y1, l.cells.size())) {
      for (const auto& [key, entries] : l.cells) Visit(entries, mn, mx, visit);
      return;
    }
    for (std::int64_t y = y0; y <= y1; ++y)
      for (std::int64_t x = x0; x <= x1; ++x) {
        auto it = l.cells.find(Key(x, y));
        if (it != l.cells.end()) Visit(it->second, mn, mx, visit);
      }
  }

  // Whether the entry's box meets the closed box [mn, mx].
  static bool Meets(const Entry& e, const point& mn, const point& mx) {
    return e.mn.x <= mx.x && mn.x <= e.mx.x && e.mn.y <= mx.y && mn.y <= e.mx.y;
  }

  template <typename F>
  static void Visit(const std::vector<Entry>& entries, const point& mn, const point& mx, F& visit) {
    for (const Entry& e : entries)
      if (Meets(e, mn, mx)) visit(e.value);
  }

  static std::int64_t Cell(double v, double cell) {
    const double f = std::floor(v / cell);
    // A coordinate that is no number meets no box: any cell will do.
    if (std::isnan(f)) return 0;
    // Cells beyond +-2^52 fold onto the last ones; boxes there still meet.
    return static_cast<std::int64_t>(std::clamp(f, -4503599627370496.0, 4503599627370496.0));
  }
  // Whether the query's cells x0..x1 by y0..y1 outnumber `cells`, the
  // occupied ones (then walking these is the cheaper way). A query across
  // the whole plane spans 2^53 cells a side, whose product no integer
  // holds; an empty span (min above max) outnumbers nothing.
  static bool SpansMore(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1, std::size_t cells) {
    if (x1 < x0 || y1 < y0) return false;
    const auto w = static_cast<std::uint64_t>(x1 - x0) + 1, h = static_cast<std::uint64_t>(y1 - y0) + 1;
    return w > static_cast<std::uint64_t>(cells) / h;
  }
  static std::uint64_t Key(std::int64_t x, std::int64_t y) {
    const std::uint64_t a = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    return a ^ (static_cast<std::uint64_t>(y) + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
  }

  double unit_;
  std::vector<Level> levels_;
  std::size_t count_ = 0;
};

// The same index for boxes that are all given before the first query (a
// stage's scratch index over a drawing's lines): Add every box, Pack once,
// then ask as of a BoxIndex, with the same answers. The boxes lie in one
// array per level sorted by cell, found through an open-addressed table of
// the occupied cells, without a node and a vector for every cell, which
// cost a large drawing's checks most of their time.
template <typename T>
class PackedBoxIndex {
 public:
  using point = ci::math::vec2<double>;

  explicit PackedBoxIndex(double unit = 1.0) : levelsOf_(unit) {}

  // As BoxIndex::Insert, before Pack; false (nothing stored) for a box
  // with a coordinate that is not finite or whose min lies above its max.
  bool Add(const point& mn, const point& mx, const T& value) {
    if (!(std::isfinite(mn.x) && std::isfinite(mn.y) && std::isfinite(mx.x) && std::isfinite(mx.y))) return false;
    if (mn.x > mx.x || mn.y > mx.y) return false;
    const int level = LevelOf(mn, mx);
    if (levels_.size() <= static_cast<std::size_t>(level)) levels_.resize(level + 1);
    double cell = levelsOf_.unit_;
    for (int k = 0; k < level; ++k) cell *= 2;
    levels_[level].cell = cell;
    const std::int64_t x0 = Cell(mn.x, cell), x1 = Cell(mx.x, cell), y0 = Cell(mn.y, cell), y1 = Cell(mx.y, cell);
    for (std::int64_t y = y0; y <= y1; ++y)
      for (std::int64_t x = x0; x <= x1; ++x) levels_[level].slots.push_back({Key(x, y), {mn, mx, value}});
    ++count_;
    return true;
  }

  // Sorts the boxes by cell and tables the cells; queries need it first.
  void Pack() {
    for (Level& l : levels_) {
      SortByKey(l.slots);
      std::size_t cells = 0;
      for (std::size_t k = 0; k < l.slots.size(); ++k) cells += k == 0 || l.slots[k].key != l.slots[k - 1].key;
      l.cells = cells;
      std::size_t size = 2;
      while (size < 2 * cells) size *= 2;
      l.table.assign(cells ? size : 0, Run{});
      l.shift = 64;
      for (std::size_t s = size; s > 1; s /= 2) --l.shift;
      for (std::size_t k = 0; k < l.slots.size();) {
        std::size_t end = k + 1;
        while (end < l.slots.size() && l.slots[end].key == l.slots[k].key) ++end;
        std::size_t at = l.Home(l.slots[k].key);
        while (l.table[at].end != 0) at = (at + 1) & (l.table.size() - 1);
        l.table[at] = {l.slots[k].key, k, end};
        k = end;
      }
    }
  }

  template <typename F>
  void ForEachHolding(const point& p, F&& visit) const {
    ForEachMeeting(p, p, visit);
  }
  template <typename F>
  void ForEachMeeting(const point& mn, const point& mx, F&& visit) const {
    for (const Level& l : levels_) VisitLevel(l, mn, mx, visit);
  }
  // As BoxIndex::ForEachMeetingNotFiner.
  template <typename F>
  void ForEachMeetingNotFiner(const point& mn, const point& mx, const point& ownMn, const point& ownMx,
                              F&& visit) const {
    const int from = LevelOf(ownMn, ownMx);
    for (std::size_t k = static_cast<std::size_t>(std::max(from, 0)); k < levels_.size(); ++k)
      VisitLevel(levels_[k], mn, mx, visit);
  }

  int LevelOf(const point& mn, const point& mx) const { return levelsOf_.LevelOf(mn, mx); }
  std::size_t size() const { return count_; }

 private:
  // The cells, keys and entries of BoxIndex: the same grid.
  using Entry = typename BoxIndex<T>::Entry;
  static std::int64_t Cell(double v, double cell) { return BoxIndex<T>::Cell(v, cell); }
  static std::uint64_t Key(std::int64_t x, std::int64_t y) { return BoxIndex<T>::Key(x, y); }

  struct Slot {
    std::uint64_t key;
    Entry entry;
  };
  // Sorts the slots by key, those of one key in the order added: by 16 bits
  // of the key at a time from the lowest, each pass keeping the order of
  // the last (four passes over the slots where a comparison sort made some
  // twenty over a large drawing's).
  static void SortByKey(std::vector<Slot>& slots) {
    if (slots.size() < 1024) {
      std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.key < b.key; });
      return;
    }
    std::vector<Slot> other(slots.size());
    std::vector<std::size_t> place(std::size_t(1) << 16);
    for (int shift = 0; shift < 64; shift += 16) {
      std::fill(place.begin(), place.end(), 0);
      for (const Slot& slot : slots) ++place[(slot.key >> shift) & 0xFFFF];
      std::size_t at = 0;
      for (std::size_t& p : place) at += std::exchange(p, at);
      for (const Slot& slot : slots) other[place[(slot.key >> shift) & 0xFFFF]++] = slot;
      slots.swap(other);
    }
  }
  // The slots [begin, end) of one cell; end 0: a free place.
  struct Run {
    std::uint64_t key = 0;
    std::size_t begin = 0, end = 0;
  };
  struct Level {
    double cell = 0;
    std::vector<Slot> slots;
    std::vector<Run> table;
    std::size_t cells = 0;
    int shift = 64;
    std::size_t Home(std::uint64_t key) const {
      return shift >= 64 ? 0 : static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
    }
    const Run* Find(std::uint64_t key) const {
      if (table.empty()) return nullptr;
      for (std::size_t at = Home(key);; at = (at + 1) & (table.size() - 1)) {
        if (table[at].end == 0) return nullptr;
        if (table[at].key == key) return &table[at];
      }
    }
  };

  template <typename F>
  static void VisitLevel(const Level& l, const point& mn, const point& mx, F& visit) {
    if (l.cells == 0) return;
    const std::int64_t x0 = Cell(mn.x, l.cell), x1 = Cell(mx.x, l.cell);
    const std::int64_t y0 = Cell(mn.y, l.cell), y1 = Cell(mx.y, l.cell);
    if (BoxIndex<T>::SpansMore(x0, x1, y0, y1, l.cells)) {
      Visit(l.slots.data(), l.slots.data() + l.slots.size(), mn, mx, visit);
      return;
    }
    for (std::int64_t y = y0; y <= y1; ++y)
      for (std::int64_t x = x0; x <= x1; ++x)
        if (const Run* r = l.Find(Key(x, y))) Visit(l.slots.data() + r->begin, l.slots.data() + r->end, mn, mx, visit);
  }

  template <typename F>
  static void Visit(const Slot* from, const Slot* to, const point& mn, const point& mx, F& visit) {
    for (const Slot* s = from; s != to; ++s)
      if (BoxIndex<T>::Meets(s->entry, mn, mx)) visit(s->entry.value);
  }

  BoxIndex<T> levelsOf_;  // its unit and levels, never filled
  std::vector<Level> levels_;
  std::size_t count_ = 0;
};

}  // namespace ci::geometry
