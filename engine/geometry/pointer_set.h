// A set of pointers that iterates in a fixed order: the order of insertion,
// except that erasing moves the last element into the freed place. The order
// depends only on the sequence of operations, never on addresses, so splits,
// queries and "first found" answers are the same from one run to the next.
// Small sets (the usual case: a node's arches, a quadtree leaf) keep their
// first few elements inside the set itself and search them in turn; a hash
// index is built once a set grows beyond a few elements. Graphs hold two
// sets per node and one per quadtree cell, so a set that needs no memory of
// its own keeps copying and clearing a large drawing cheap.
#pragma once

#include "engine/geometry/flat_map.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace ci::geometry {

template <typename T>
class PointerSet {
 public:
  using value_type = T*;
  using const_iterator = T* const*;

  PointerSet() = default;
  PointerSet(const PointerSet& o) {
    Assign(o);
    Reindex();
  }
  PointerSet& operator=(const PointerSet& o) {
    if (this != &o) {
      size_ = 0;
      Assign(o);
      Reindex();
    }
    return *this;
  }
  PointerSet(PointerSet&& o) noexcept { Take(o); }
  PointerSet& operator=(PointerSet&& o) noexcept {
    if (this != &o) {
      Release();
      Take(o);
    }
    return *this;
  }
  ~PointerSet() { Release(); }

  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* front() const { return data_[0]; }
  T* operator[](std::size_t i) const { return data_[i]; }

  bool contains(const T* p) const { return Find(p) != npos; }
  // Where p comes in the iteration; size() when absent.
  std::size_t position(const T* p) const {
    const std::size_t i = Find(p);
    return i == npos ? size_ : i;
  }

  // Returns false when p was already in the set.
  bool insert(T* p) {
    if (Find(p) != npos) return false;
    Reserve(size_ + 1);
    data_[size_++] = p;
    if (index_) {
      (*index_)[p] = size_ - 1;
    } else if (size_ > kLinearLimit) {
      Reindex();
    }
    return true;
  }

  // Returns false when p was not in the set.
  bool erase(const T* p) {
    const std::size_t i = Find(p);
    if (i == npos) return false;
    T* last = data_[size_ - 1];
    data_[i] = last;
    --size_;
    if (index_) {
      index_->erase(const_cast<T*>(p));
      if (last != p) (*index_)[last] = i;
    }
    return true;
  }

  void clear() {
    size_ = 0;
    index_.reset();
  }

 private:
  static constexpr std::size_t kInline = 4;
  static constexpr std::size_t kLinearLimit = 16;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  std::size_t Find(const T* p) const {
    if (index_) {
      auto it = index_->find(const_cast<T*>(p));
      return it == index_->end() ? npos : it->second;
    }
    for (std::size_t i = 0; i < size_; ++i)
      if (data_[i] == p) return i;
    return npos;
  }

  void Reserve(std::size_t n) {
    if (n <= capacity_) return;
    const std::size_t grown = std::max<std::size_t>(n, 2 * capacity_);
    std::unique_ptr<T*[]> fresh(new T*[grown]);
    std::copy(data_, data_ + size_, fresh.get());
    if (data_ != inline_) delete[] data_;
    data_ = fresh.release();
    capacity_ = static_cast<std::uint32_t>(grown);
  }

  void Assign(const PointerSet& o) {
    Reserve(o.size_);
    std::copy(o.data_, o.data_ + o.size_, data_);
    size_ = o.size_;
  }

  // Leaves o empty, holding no memory.
  void Take(PointerSet& o) {
    if (o.data_ == o.inline_) {
      std::copy(o.inline_, o.inline_ + o.size_, inline_);
      data_ = inline_;
      capacity_ = kInline;
    } else {
      data_ = o.data_;
      capacity_ = o.capacity_;
    }
    size_ = o.size_;
    index_ = std::move(o.index_);
    o.data_ = o.inline_;
    o.capacity_ = kInline;
    o.size_ = 0;
  }

  void Release() {
    if (data_ != inline_) delete[] data_;
    data_ = inline_;
    capacity_ = kInline;
    size_ = 0;
    index_.reset();
  }

  void Reindex() {
    if (size_ <= kLinearLimit) {
      index_.reset();
      return;
    }
    index_ = std::make_unique<FlatMap<T*, std::size_t>>();
    index_->reserve(size_ * 2);
    for (std::size_t i = 0; i < size_; ++i) (*index_)[data_[i]] = i;
  }

  T** data_ = inline_;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = kInline;
  T* inline_[kInline];
  std::unique_ptr<FlatMap<T*, std::size_t>> index_;
};

}  // namespace ci::geometry
