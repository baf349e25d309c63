// The index of a graph object (node, arch, cycle) in its graph's vector, read
// from the object itself. Each object carries its `index`, which the graph
// keeps right as objects come and go (the last one takes a freed place), so
// the object is in the graph exactly when the vector holds it at that index:
// one comparison instead of a hashed map to build, copy and keep in step.
//
// The objects live in pools that destroy them only all together, so a
// pointer to an object taken out of the graph, or to another graph's object,
// may be asked about while that object's pool lives; null is answered too.
// The view offers the part of a map the graphs' callers use. It is bound for
// life to the vector it is built on, a member of the same graph: swapping or
// assigning graphs moves the vectors, never the views, so a view can be
// neither copied nor moved and its swap does nothing.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ci::geometry {

template <typename T>
class IndexView {
 public:
  using key_type = T*;
  using mapped_type = unsigned;
  using value_type = std::pair<T*, unsigned>;

  // What find gives: the object and its index, or the end.
  class const_iterator {
   public:
    const_iterator() = default;
    const value_type& operator*() const { return entry_; }
    const value_type* operator->() const { return &entry_; }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.entry_.first == b.entry_.first;
    }

   private:
    friend class IndexView;
    explicit const_iterator(T* object) : entry_(object, object->index) {}
    value_type entry_{nullptr, 0};
  };
  using iterator = const_iterator;

  explicit IndexView(const std::vector<T*>& objects) : objects_(&objects) {}
  IndexView(const IndexView&) = delete;
  IndexView& operator=(const IndexView&) = delete;
  friend void swap(IndexView&, IndexView&) noexcept {}

  bool contains(const T* object) const {
    return object && object->index < objects_->size() && (*objects_)[object->index] == object;
  }
  std::size_t count(const T* object) const { return contains(object) ? 1 : 0; }

  const_iterator find(const T* object) const {
    return contains(object) ? const_iterator(const_cast<T*>(object)) : end();
  }
  const_iterator end() const { return const_iterator(); }

  unsigned at(const T* object) const {
    if (!contains(object)) throw std::out_of_range("the object is not in the graph");
    return object->index;
  }

  std::size_t size() const { return objects_->size(); }

 private:
  const std::vector<T*>* objects_;
};

}  // namespace ci::geometry
