// Object pool of the graphs: objects get stable addresses and are never freed
// one by one; they all go together when the pool is destroyed. Undo records
// keep pointers to objects taken out of a graph and put the same ones back.
#pragma once

#include <cstddef>
#include <deque>

namespace ci::geometry {

template <typename T>
class ObjectPool {
 public:
  ObjectPool() = default;
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  T* Create() { return &objects_.emplace_back(); }
  std::size_t size() const { return objects_.size(); }
  // The i-th object made (in the graph or not).
  T* Get(std::size_t i) { return &objects_[i]; }

 private:
  std::deque<T> objects_;  // deque growth never moves existing elements
};

}  // namespace ci::geometry
