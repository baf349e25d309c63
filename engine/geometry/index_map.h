// A map from small dense indices (an arch's place in its graph) to small
// values, kept in one array with the index as the slot: a look-up is one
// load instead of a hashed probe, and passes that walk the graph in index
// order walk the map in order too. It offers the part of FlatMap the graphs
// use; iteration runs by increasing index. Memory grows with the largest
// index placed, so the keys must stay near the count of entries, as the
// graphs keep their indices. Erasing leaves other iterators valid;
// inserting may invalidate them.
#pragma once

#include "engine/geometry/load_ahead.h"
#include "engine/geometry/slot_map.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace ci::geometry {

template <typename V>
class IndexMap : public detail::SlotMap<IndexMap<V>, unsigned, V> {
  using Base = detail::SlotMap<IndexMap<V>, unsigned, V>;
  friend Base;

 public:
  // Room for indices below n without growing.
  void reserve(std::size_t n) {
    slots_.reserve(n);
    used_.reserve(n);
  }
  void rehash(std::size_t n) { reserve(n); }
  void max_load_factor(float) {}

  // A hint that k will be looked up or placed soon. Changes nothing.
  void prefetch(unsigned k) const {
    if (k < used_.size()) load_ahead(&slots_[k]);
  }

 private:
  std::size_t Slot(unsigned k) const { return k < used_.size() && used_[k] ? k : used_.size(); }

  std::pair<std::size_t, bool> Place(unsigned k) {
    if (k >= used_.size()) {
      const std::size_t n = used_.size();
      slots_.resize(static_cast<std::size_t>(k) + 1);
      used_.resize(static_cast<std::size_t>(k) + 1, 0);
      for (std::size_t i = n; i < slots_.size(); ++i) slots_[i].first = static_cast<unsigned>(i);
    }
    if (used_[k]) return {k, false};
    used_[k] = 1;
    slots_[k].second = V();
    ++size_;
    return {k, true};
  }

  void EraseAt(std::size_t i) {
    used_[i] = 0;
    --size_;
  }

  using Base::size_;
  using Base::slots_;
  using Base::used_;
};

}  // namespace ci::geometry
