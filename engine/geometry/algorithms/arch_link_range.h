// Every arch at a node, whatever its direction, as one read-only sequence:
// the incoming arches first, then the outgoing ones. The same chaining joins
// several lists into one sequence (JoinedListRange). Both are views: they
// copy no arches and own nothing of the graph; nothing may be inserted into
// or erased from the underlying containers while a walk is open.
#pragma once

#include "engine/geometry/pointer_set.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <list>
#include <vector>

namespace ci::geometry {

template <typename Arch>
class ArchLinkRange {
 public:
  using Set = PointerSet<Arch>;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Arch*;
    using difference_type = std::ptrdiff_t;
    using pointer = Arch* const*;
    using reference = Arch*;

    Iterator() = default;
    Iterator(const Set* const* parts, std::size_t pos, std::uint32_t part) : parts_(parts), pos_(pos), part_(part) {}

    Arch* operator*() const { return (*parts_[part_])[pos_]; }
    void Increment() {
      ++pos_;
      if (pos_ < parts_[part_]->size()) return;
      if (part_ == 1) {
        pos_ = kEnd;
        return;
      }
      part_ = 1;
      pos_ = 0;
      if (parts_[1]->empty()) pos_ = kEnd;
    }
    Iterator PostIncrement() {
      Iterator before = *this;
      Increment();
      return before;
    }
    Iterator& operator++() {
      Increment();
      return *this;
    }
    Iterator operator++(int) { return PostIncrement(); }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.pos_ == b.pos_ && a.part_ == b.part_; }
    friend bool operator!=(const Iterator& a, const Iterator& b) { return !(a == b); }

   private:
    friend class ArchLinkRange;
    static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);
    const Set* const* parts_ = nullptr;
    std::size_t pos_ = kEnd;
    std::uint32_t part_ = 1;
  };

  // Callers pass the incoming and the outgoing set of one node, in order.
  ArchLinkRange(const Set& incoming, const Set& outgoing) : parts_{&incoming, &outgoing} {}
  ArchLinkRange(const ArchLinkRange&) = delete;
  ArchLinkRange& operator=(const ArchLinkRange&) = delete;

  Iterator Begin() const {
    if (!parts_[0]->empty()) return Iterator(parts_, 0, 0);
    if (!parts_[1]->empty()) return Iterator(parts_, 0, 1);
    return End();
  }
  Iterator End() const { return Iterator(parts_, Iterator::kEnd, 1); }
  Iterator begin() const { return Begin(); }
  Iterator end() const { return End(); }

 private:
  const Set* parts_[2];
};

// The arches at a node: ArchLinkRange over its two sets.
template <typename Node>
auto arch_links(const Node* n) {
  using Arch = std::remove_pointer_t<typename std::remove_reference_t<decltype(n->inArches)>::value_type>;
  return ArchLinkRange<Arch>(n->inArches, n->outArches);
}

// Several lists read as one sequence, in the order given (an outline's arch
// list followed by the arch lists of its holes).
template <typename T>
class JoinedListRange {
 public:
  using List = std::list<T>;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    Iterator() = default;
    Iterator(const std::vector<const List*>* parts, typename List::const_iterator pos, std::uint32_t part)
        : parts_(parts), pos_(pos), part_(part) {}
    const T& operator*() const { return *pos_; }
    void Increment() {
      ++pos_;
      while (pos_ == (*parts_)[part_]->end() && part_ + 1 < parts_->size()) {
        ++part_;
        pos_ = (*parts_)[part_]->begin();
      }
    }
    Iterator PostIncrement() {
      Iterator before = *this;
      Increment();
      return before;
    }
    Iterator& operator++() {
      Increment();
      return *this;
    }
    Iterator operator++(int) { return PostIncrement(); }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.pos_ == b.pos_ && a.part_ == b.part_; }
    friend bool operator!=(const Iterator& a, const Iterator& b) { return !(a == b); }

   private:
    const std::vector<const List*>* parts_ = nullptr;
    typename List::const_iterator pos_{};
    std::uint32_t part_ = 0;
  };

  JoinedListRange(const List& a, const List& b) : parts_{&a, &b} {}
  explicit JoinedListRange(std::vector<const List*> parts) : parts_(std::move(parts)) {}
  JoinedListRange(const JoinedListRange&) = delete;
  JoinedListRange& operator=(const JoinedListRange&) = delete;

  // Empty parts anywhere are skipped (the chained form only ever had empty
  // first or last parts).
  Iterator Begin() const {
    for (std::uint32_t i = 0; i < parts_.size(); ++i)
      if (!parts_[i]->empty()) return Iterator(&parts_, parts_[i]->begin(), i);
    return End();
  }
  Iterator End() const {
    const auto last = static_cast<std::uint32_t>(parts_.size() - 1);
    return Iterator(&parts_, parts_[last]->end(), last);
  }
  Iterator begin() const { return Begin(); }
  Iterator end() const { return End(); }

 private:
  std::vector<const List*> parts_;
};

}  // namespace ci::geometry
