// A set of pointers that iterates in a fixed order: the order of insertion,
// except that erasing moves the last element into the freed place. The order
// depends only on the sequence of operations, never on addresses, so splits,
// queries and "first found" answers are the same from one run to the next.
// Small sets (the usual case: a node's arches, a quadtree leaf) search their
// vector; a hash index is built once a set grows beyond a few elements.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ci::geometry {

template <typename T>
class PointerSet {
 public:
  using value_type = T*;
  using const_iterator = typename std::vector<T*>::const_iterator;

  PointerSet() = default;
  PointerSet(const PointerSet& o) : items_(o.items_) { Reindex(); }
  PointerSet& operator=(const PointerSet& o) {
    if (this != &o) {
      items_ = o.items_;
      Reindex();
    }
    return *this;
  }
  PointerSet(PointerSet&&) noexcept = default;
  PointerSet& operator=(PointerSet&&) noexcept = default;

  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T* front() const { return items_.front(); }
  const std::vector<T*>& items() const { return items_; }

  bool contains(const T* p) const { return Find(p) != npos; }
  // Where p comes in the iteration; size() when absent.
  std::size_t position(const T* p) const {
    const std::size_t i = Find(p);
    return i == npos ? items_.size() : i;
  }

  // Returns false when p was already in the set.
  bool insert(T* p) {
    if (Find(p) != npos) return false;
    items_.push_back(p);
    if (index_) {
      (*index_)[p] = items_.size() - 1;
    } else if (items_.size() > kLinearLimit) {
      Reindex();
    }
    return true;
  }

  // Returns false when p was not in the set.
  bool erase(const T* p) {
    const std::size_t i = Find(p);
    if (i == npos) return false;
    T* last = items_.back();
    items_[i] = last;
    items_.pop_back();
    if (index_) {
      index_->erase(const_cast<T*>(p));
      if (last != p) (*index_)[last] = i;
    }
    return true;
  }

  void clear() {
    items_.clear();
    index_.reset();
  }

 private:
  static constexpr std::size_t kLinearLimit = 16;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  std::size_t Find(const T* p) const {
    if (index_) {
      auto it = index_->find(const_cast<T*>(p));
      return it == index_->end() ? npos : it->second;
    }
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == p) return i;
    return npos;
  }

  void Reindex() {
    if (items_.size() <= kLinearLimit) {
      index_.reset();
      return;
    }
    index_ = std::make_unique<std::unordered_map<T*, std::size_t>>();
    index_->reserve(items_.size() * 2);
    for (std::size_t i = 0; i < items_.size(); ++i) (*index_)[items_[i]] = i;
  }

  std::vector<T*> items_;
  std::unique_ptr<std::unordered_map<T*, std::size_t>> index_;
};

}  // namespace ci::geometry
