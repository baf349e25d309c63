// Object pool of the graphs: objects get stable addresses and are never freed
// one by one; they all go together when the pool is destroyed. Undo records
// keep pointers to objects taken out of a graph and put the same ones back.
//
// Objects live in chunks that double in size (8, 16, 32, ... objects) up to
// MaxChunkBytes, then stay at that size, so a graph of a million arches
// costs a few dozen allocations instead of one per object or two, and a
// small graph stays small. Copying and clearing large graphs spent most of
// their time in the allocator before. The cap keeps every chunk a heap block
// (see engine/core/heap_reuse.h) that the next graph reuses, where chunks
// of hundreds of megabytes got pages of their own, zero-filled anew by the
// system for every copy of a large drawing.
#pragma once

#include <bit>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace ci::geometry {

template <typename T, std::size_t MaxChunkBytes = (std::size_t(16) << 20)>
class ObjectPool {
 public:
  ObjectPool() = default;
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;
  ~ObjectPool() {
    for (std::size_t i = 0; i < size_; ++i) Get(i)->~T();
  }

  template <typename... Args>
  T* Create(Args&&... args) {
    const Place at = Locate(size_);
    if (at.chunk == chunks_.size()) chunks_.emplace_back(new Slot[ChunkSize(at.chunk)]);
    T* object = ::new (static_cast<void*>(chunks_[at.chunk][at.offset].bytes)) T(std::forward<Args>(args)...);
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
  // The last chunk that doubles: the largest c with kFirstChunk << c objects
  // within MaxChunkBytes (0 when even the first chunk is larger).
  static constexpr std::size_t kLastDoubling = [] {
    std::size_t c = 0;
    while ((kFirstChunk << (c + 1)) * sizeof(Slot) <= MaxChunkBytes && c < 40) ++c;
    return c;
  }();
  static constexpr std::size_t kFullChunk = kFirstChunk << kLastDoubling;
  // Objects in the doubling chunks 0..kLastDoubling.
  static constexpr std::size_t kDoubled = kFirstChunk * ((std::size_t{1} << (kLastDoubling + 1)) - 1);
  static constexpr std::size_t ChunkSize(std::size_t chunk) {
    return chunk <= kLastDoubling ? kFirstChunk << chunk : kFullChunk;
  }
  // Chunk c <= kLastDoubling holds objects kFirstChunk * (2^c - 1) up to
  // kFirstChunk * (2^(c+1) - 1); later chunks kFullChunk objects each.
  static Place Locate(std::size_t i) {
    if (i >= kDoubled) return {kLastDoubling + 1 + (i - kDoubled) / kFullChunk, (i - kDoubled) % kFullChunk};
    const std::size_t chunk = static_cast<std::size_t>(std::bit_width(i / kFirstChunk + 1)) - 1;
    return {chunk, i - kFirstChunk * ((std::size_t{1} << chunk) - 1)};
  }

  std::vector<std::unique_ptr<Slot[]>> chunks_;
  std::size_t size_ = 0;
};

}  // namespace ci::geometry
