// The storage and interface shared by the graphs' maps that keep their
// entries in one array of slots with a used flag each (FlatMap: hashed,
// IndexMap: the key is the slot). The map itself says where a key lives:
// Slot(k) gives its slot or used_.size() when absent, Place(k) gives its
// slot and whether it was made (value-initialised), EraseAt(i) frees a slot.
// Iteration runs in slot order and skips unused slots.
#pragma once

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace ci::geometry::detail {

template <typename Derived, typename K, typename V>
class SlotMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;

  template <bool Const>
  class Iter {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = SlotMap::value_type;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const value_type&, value_type&>;
    using pointer = std::conditional_t<Const, const value_type*, value_type*>;
    using Map = std::conditional_t<Const, const SlotMap, SlotMap>;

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
    friend class SlotMap;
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

  iterator find(const K& k) { return iterator(this, Self().Slot(k)); }
  const_iterator find(const K& k) const { return const_iterator(this, Self().Slot(k)); }
  std::size_t count(const K& k) const { return Self().Slot(k) < used_.size() ? 1 : 0; }

  V& at(const K& k) {
    const std::size_t i = Self().Slot(k);
    if (i >= used_.size()) throw std::out_of_range("map::at: no such key");
    return slots_[i].second;
  }
  const V& at(const K& k) const {
    const std::size_t i = Self().Slot(k);
    if (i >= used_.size()) throw std::out_of_range("map::at: no such key");
    return slots_[i].second;
  }

  V& operator[](const K& k) { return slots_[Self().Place(k).first].second; }

  std::pair<iterator, bool> emplace(const K& k, const V& v) {
    const auto [i, added] = Self().Place(k);
    if (added) slots_[i].second = v;
    return {iterator(this, i), added};
  }

  std::size_t erase(const K& k) {
    const std::size_t i = Self().Slot(k);
    if (i >= used_.size()) return 0;
    Self().EraseAt(i);
    return 1;
  }
  void erase(iterator it) { Self().EraseAt(it.i_); }
  void erase(const_iterator it) { Self().EraseAt(it.i_); }

 protected:
  std::vector<value_type> slots_;
  std::vector<unsigned char> used_;
  std::size_t size_ = 0;

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }
  const Derived& Self() const { return static_cast<const Derived&>(*this); }
};

}  // namespace ci::geometry::detail
