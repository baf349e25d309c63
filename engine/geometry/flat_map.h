// A hash map from pointers or integers to small values, kept in one array
// (open addressing, linear probing): maps with an entry per object of a
// large drawing (a mesh's triangle tree, large pointer sets) would make
// copying or clearing it a million allocations with a node-based map.
// It offers the part of std::unordered_map the graphs use. Iteration order
// is the slot order, which depends on the keys' values: callers that need a
// fixed order sort (as every caller of the graphs' maps already does).
// Erasing and inserting invalidate iterators.
#pragma once

#include "engine/geometry/load_ahead.h"
#include "engine/geometry/slot_map.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace ci::geometry {

template <typename K, typename V>
class FlatMap : public detail::SlotMap<FlatMap<K, V>, K, V> {
  static_assert(std::is_trivially_copyable_v<K> && (std::is_pointer_v<K> || std::is_integral_v<K>),
                "keys are pointers or integers");
  using Base = detail::SlotMap<FlatMap<K, V>, K, V>;
  friend Base;

 public:
  using typename Base::value_type;

  FlatMap() = default;

  // Room for n entries without growing.
  void reserve(std::size_t n) {
    std::size_t cap = 16;
    while (cap * 3 < n * 4) cap *= 2;  // load at most 3/4
    if (cap > used_.size()) Rebuild(cap);
  }
  void rehash(std::size_t n) { reserve(n); }
  void max_load_factor(float) {}

  // A hint that k will be looked up or placed soon: loads its home slot
  // into the cache. Changes nothing.
  void prefetch(const K& k) const {
    const std::size_t n = used_.size();
    if (n == 0) return;
    const std::size_t i = Hash(k) & (n - 1);
    load_ahead(&used_[i]);
    load_ahead(&slots_[i]);
  }

 private:
  static std::size_t Hash(const K& k) {
    std::uint64_t x;
    if constexpr (std::is_pointer_v<K>)
      x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(k)) >> 3;
    else
      x = static_cast<std::uint64_t>(k);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return static_cast<std::size_t>(x);
  }

  // The slot of k, or used_.size() when absent.
  std::size_t Slot(const K& k) const {
    const std::size_t n = used_.size();
    if (n == 0) return 0;
    for (std::size_t i = Hash(k) & (n - 1);; i = (i + 1) & (n - 1)) {
      if (!used_[i]) return n;
      if (slots_[i].first == k) return i;
    }
  }

  // The slot of k, made (value-initialised) when absent.
  std::pair<std::size_t, bool> Place(const K& k) {
    if ((size_ + 1) * 4 > used_.size() * 3) Rebuild(used_.empty() ? 16 : 2 * used_.size());
    const std::size_t n = used_.size();
    for (std::size_t i = Hash(k) & (n - 1);; i = (i + 1) & (n - 1)) {
      if (!used_[i]) {
        used_[i] = 1;
        slots_[i] = value_type(k, V());
        ++size_;
        return {i, true};
      }
      if (slots_[i].first == k) return {i, false};
    }
  }

  // Backward-shift deletion: later entries of the probe run move up, so no
  // tombstones are left behind.
  void EraseAt(std::size_t i) {
    const std::size_t n = used_.size();
    used_[i] = 0;
    --size_;
    for (std::size_t j = (i + 1) & (n - 1); used_[j]; j = (j + 1) & (n - 1)) {
      const std::size_t home = Hash(slots_[j].first) & (n - 1);
      // Move j up to the hole at i when its home lies cyclically outside (i, j].
      const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (between) continue;
      slots_[i] = slots_[j];
      used_[i] = 1;
      used_[j] = 0;
      i = j;
    }
  }

  void Rebuild(std::size_t cap) {
    std::vector<value_type> old = std::move(slots_);
    std::vector<unsigned char> oldUsed = std::move(used_);
    slots_.assign(cap, value_type());
    used_.assign(cap, 0);
    size_ = 0;
    for (std::size_t i = 0; i < oldUsed.size(); ++i)
      if (oldUsed[i]) {
        const std::size_t n = cap;
        std::size_t j = Hash(old[i].first) & (n - 1);
        while (used_[j]) j = (j + 1) & (n - 1);
        used_[j] = 1;
        slots_[j] = old[i];
        ++size_;
      }
  }

  using Base::size_;
  using Base::slots_;
  using Base::used_;
};

}  // namespace ci::geometry
