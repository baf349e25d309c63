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

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace ci::geometry {

template <typename V>
class IndexMap {
 public:
  using key_type = unsigned;
  using mapped_type = V;
  using value_type = std::pair<unsigned, V>;

  template <bool Const>
  class Iter {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = IndexMap::value_type;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const value_type&, value_type&>;
    using pointer = std::conditional_t<Const, const value_type*, value_type*>;
    using Map = std::conditional_t<Const, const IndexMap, IndexMap>;

    Iter() = default;
    Iter(Map* m, std::size_t i) : m_(m), i_(i) { Skip(); }
    template <bool C = Const, typename = std::enable_if_t<C>>
    Iter(const Iter<false>& o) : m_(o.m_), i_(o.i_) {}

    reference operator*() const { return m_->slots_[i_]; }
    pointer operator->() const { return &m_->slots_[i_]; }
    Iter& operator++() {
      ++i_;
      Skip();
      return *this;
    }
    Iter operator++(int) {
      Iter t = *this;
      ++*this;
      return t;
    }
    friend bool operator==(const Iter& a, const Iter& b) { return a.i_ == b.i_; }
    friend bool operator!=(const Iter& a, const Iter& b) { return a.i_ != b.i_; }

   private:
    void Skip() {
      while (i_ < m_->used_.size() && !m_->used_[i_]) ++i_;
    }
    Map* m_ = nullptr;
    std::size_t i_ = 0;
    friend class IndexMap;
    template <bool>
    friend class Iter;
  };
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, used_.size()); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, used_.size()); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  void clear() {
    slots_.clear();
    used_.clear();
    size_ = 0;
  }

  // Room for indices below n without growing.
  void reserve(std::size_t n) {
    slots_.reserve(n);
    used_.reserve(n);
  }
  void rehash(std::size_t n) { reserve(n); }
  void max_load_factor(float) {}

  iterator find(unsigned k) { return iterator(this, Slot(k)); }
  const_iterator find(unsigned k) const { return const_iterator(this, Slot(k)); }
  std::size_t count(unsigned k) const { return Slot(k) < used_.size() ? 1 : 0; }

  V& at(unsigned k) {
    const std::size_t i = Slot(k);
    if (i >= used_.size()) throw std::out_of_range("IndexMap::at");
    return slots_[i].second;
  }
  const V& at(unsigned k) const {
    const std::size_t i = Slot(k);
    if (i >= used_.size()) throw std::out_of_range("IndexMap::at");
    return slots_[i].second;
  }

  V& operator[](unsigned k) { return slots_[Place(k).first].second; }

  std::pair<iterator, bool> emplace(unsigned k, const V& v) {
    const auto [i, added] = Place(k);
    if (added) slots_[i].second = v;
    return {iterator(this, i), added};
  }

  // A hint that k will be looked up or placed soon. Changes nothing.
  void prefetch(unsigned k) const {
    if (k < used_.size()) load_ahead(&slots_[k]);
  }

  std::size_t erase(unsigned k) {
    const std::size_t i = Slot(k);
    if (i >= used_.size()) return 0;
    EraseAt(i);
    return 1;
  }
  void erase(iterator it) { EraseAt(it.i_); }
  void erase(const_iterator it) { EraseAt(it.i_); }

 private:
  // The slot of k, or used_.size() when absent.
  std::size_t Slot(unsigned k) const { return k < used_.size() && used_[k] ? k : used_.size(); }

  // The slot of k, made (value-initialised) when absent.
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

  std::vector<value_type> slots_;
  std::vector<unsigned char> used_;
  std::size_t size_ = 0;
};

}  // namespace ci::geometry
