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

  const_iterator begin() const { return Data(); }
  const_iterator end() const { return Data() + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* front() const { return Data()[0]; }
  T* operator[](std::size_t i) const { return Data()[i]; }

  bool contains(const T* p) const { return Find(p) != npos; }
  // Where p comes in the iteration; size() when absent.
  std::size_t position(const T* p) const {
    const std::size_t i = Find(p);
    return i == npos ? size_ : i;
  }

  // Returns false when p was already in the set.
  bool insert(T* p) {
    if (Find(p) != npos) return false;
    insert_new(p);
    return true;
  }
  // Adds p, which the caller knows is not in the set yet.
  void insert_new(T* p) {
    Reserve(size_ + 1);
    Data()[size_++] = p;
    if (Index* index = GetIndex()) {
      (*index)[p] = size_ - 1;
    } else if (size_ > kLinearLimit) {
      Reindex();
    }
  }

  // Returns false when p was not in the set.
  bool erase(const T* p) {
    const std::size_t i = Find(p);
    if (i == npos) return false;
    T** data = Data();
    T* last = data[size_ - 1];
    data[i] = last;
    --size_;
    if (Index* index = GetIndex()) {
      index->erase(const_cast<T*>(p));
      if (last != p) (*index)[last] = i;
    }
    return true;
  }

  void clear() {
    size_ = 0;
    DropIndex();
  }

 private:
  using Index = FlatMap<T*, std::size_t>;
  static constexpr std::uint32_t kInline = 4;
  static constexpr std::size_t kLinearLimit = 16;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // The elements live in the set itself while the capacity is kInline;
  // grown sets hold their array and (when large) their index instead.
  bool IsInline() const { return capacity_ == kInline; }
  T** Data() { return IsInline() ? store_.inline_ : store_.out.heap; }
  T* const* Data() const { return IsInline() ? store_.inline_ : store_.out.heap; }
  Index* GetIndex() const { return IsInline() ? nullptr : store_.out.index; }

  std::size_t Find(const T* p) const {
    if (const Index* index = GetIndex()) {
      auto it = index->find(const_cast<T*>(p));
      return it == index->end() ? npos : it->second;
    }
    T* const* data = Data();
    for (std::size_t i = 0; i < size_; ++i)
      if (data[i] == p) return i;
    return npos;
  }

  void Reserve(std::size_t n) {
    if (n <= capacity_) return;
    const std::size_t grown = std::max<std::size_t>(n, 2 * static_cast<std::size_t>(capacity_));
    std::unique_ptr<T*[]> fresh(new T*[grown]);
    std::copy(Data(), Data() + size_, fresh.get());
    if (IsInline()) {
      store_.out.index = nullptr;
    } else {
      delete[] store_.out.heap;
    }
    store_.out.heap = fresh.release();
    capacity_ = static_cast<std::uint32_t>(grown);
  }

  void Assign(const PointerSet& o) {
    Reserve(o.size_);
    std::copy(o.Data(), o.Data() + o.size_, Data());
    size_ = o.size_;
  }

  // Leaves o empty, holding no memory.
  void Take(PointerSet& o) {
    if (o.IsInline()) {
      std::copy(o.store_.inline_, o.store_.inline_ + o.size_, store_.inline_);
    } else {
      store_.out = o.store_.out;
    }
    capacity_ = o.capacity_;
    size_ = o.size_;
    o.capacity_ = kInline;
    o.size_ = 0;
  }

  void DropIndex() {
    if (IsInline()) return;
    delete store_.out.index;
    store_.out.index = nullptr;
  }

  void Release() {
    if (!IsInline()) {
      delete store_.out.index;
      delete[] store_.out.heap;
    }
    capacity_ = kInline;
    size_ = 0;
  }

  void Reindex() {
    DropIndex();
    if (size_ <= kLinearLimit) return;
    auto index = std::make_unique<Index>();
    index->reserve(size_ * 2);
    T* const* data = Data();
    for (std::size_t i = 0; i < size_; ++i) (*index)[data[i]] = i;
    store_.out.index = index.release();  // a set this large is not inline
  }

  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = kInline;
  union Store {
    T* inline_[kInline];
    struct {
      T** heap;
      Index* index;
    } out;
  } store_;
};

}  // namespace ci::geometry
