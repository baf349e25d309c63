// Object pool of the graphs: objects get stable addresses and are never freed
// one by one; they all go together when the pool is destroyed. Undo records
// keep pointers to objects taken out of a graph and put the same ones back.
//
// Objects live in chunks that double in size (8, 16, 32, ... objects), so a
// graph of a million arches costs a few dozen allocations instead of one per
// object or two, and a small graph stays small. Copying and clearing large
// graphs spent most of their time in the allocator before.
#pragma once

#include <bit>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace ci::geometry {

template <typename T>
class ObjectPool {
 public:
  ObjectPool() = default;
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;
  ~ObjectPool() {
    for (std::size_t i = 0; i < size_; ++i) Get(i)->~T();
  }

  T* Create() {
    const Place at = Locate(size_);
    if (at.chunk == chunks_.size()) chunks_.emplace_back(new Slot[kFirstChunk << at.chunk]);
    T* object = ::new (static_cast<void*>(chunks_[at.chunk][at.offset].bytes)) T();
    ++size_;  // only once constructed: a throwing constructor leaves nothing behind
    return object;
  }
  std::size_t size() const { return size_; }
  // The i-th object made (in the graph or not); i below size().
  T* Get(std::size_t i) {
    const Place at = Locate(i);
    return std::launder(reinterpret_cast<T*>(chunks_[at.chunk][at.offset].bytes));
  }

 private:
  static constexpr std::size_t kFirstChunk = 8;
  struct Slot {
    alignas(T) unsigned char bytes[sizeof(T)];
  };
  struct Place {
    std::size_t chunk, offset;
  };
  // Chunk c holds objects kFirstChunk * (2^c - 1) up to kFirstChunk * (2^(c+1) - 1).
  static Place Locate(std::size_t i) {
    const std::size_t chunk = static_cast<std::size_t>(std::bit_width(i / kFirstChunk + 1)) - 1;
    return {chunk, i - kFirstChunk * ((std::size_t{1} << chunk) - 1)};
  }

  std::vector<std::unique_ptr<Slot[]>> chunks_;
  std::size_t size_ = 0;
};

}  // namespace ci::geometry
