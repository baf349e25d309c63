// Dynamic spatial index of the plane graphs (nodes, arches, cycles). The root
// is placed on a fixed lattice around the first item, doubles (alternately
// towards +x+y and -x-y) to reach items outside it, full leaves split into
// four, and with a non-zero collapse depth removals prune emptied subtrees
// near the top and shrink the root again. Items stay in the deepest tree node
// whose closed box holds them whole, so straddling items stay high up.
//
// The tree never owns its items. Results are integer codes (see below).
//
// Each indexed item is recorded with the tree node that holds it: in a hash
// map of the tree's own, or, for items that carry a QuadtreeSlot (the graph
// objects), in the item itself, which spares a hash look-up with its cache
// miss on every insert, move and removal.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/flat_map.h"
#include "engine/geometry/load_ahead.h"
#include "engine/geometry/pointer_set.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ci::geometry {

// Result codes of the quadtree operations.
enum QuadtreeResult : int {
  kQuadtreeDone = 1,
  kQuadtreeNotIndexed = 167,        // Update of an item the tree does not hold
  kQuadtreeOutOfReach = 175,        // Insert or Update of an item no doubling reaches
  kQuadtreeNotFound = 4096,         // Remove of an unknown item; FindNear found nothing
  kQuadtreeAlreadyIndexed = 4097,   // Insert of an item the tree already holds
};

namespace detail {
inline constexpr double kQuadtreeEps = 2.220446049250313e-16;
// Full leaves at this depth take further items instead of splitting: many
// coincident items would otherwise deepen the tree without end (and the
// walks with it). Cells there are 2^-48 of the root, below any drawing's
// resolution.
inline constexpr int kQuadtreeMaxSplitDepth = 48;
// Doublings an Update may make to keep a moved item indexed; enough to pass
// the largest finite double from any root.
inline constexpr int kQuadtreeMaxUpdateDoublings = 2200;
// A number no other tree of the process has had.
inline std::uint64_t new_quadtree_identity() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}

// Where an item that carries one records the tree node holding it (null
// when not indexed). An item is indexed by at most one tree at a time, and
// a tree must be cleared (Clear) before it goes while its items live on:
// dropping it without clearing leaves their slots pointing at freed nodes.
// Copying an item copies no slot: the copy is not indexed, and an assigned
// item keeps its own.
struct QuadtreeSlot {
  void* cell = nullptr;

  QuadtreeSlot() = default;
  QuadtreeSlot(const QuadtreeSlot&) noexcept {}
  QuadtreeSlot& operator=(const QuadtreeSlot&) noexcept { return *this; }
};

// Closed-box predicates of segments, read from the segment's end points and
// stored line equation.
template <typename Seg>
bool is_segment_inside_box(const Seg& s, const ci::math::vec2<double>& mn, const ci::math::vec2<double>& mx) {
  return mn.x <= s.v1.x && s.v1.x <= mx.x && mn.y <= s.v1.y && s.v1.y <= mx.y &&
         mn.x <= s.v2.x && s.v2.x <= mx.x && mn.y <= s.v2.y && s.v2.y <= mx.y;
}

// True when the segment touches or crosses the closed box: its bounding box
// must meet the box and the box corners must not all lie strictly on one side
// of its line (a corner exactly on the line counts). A zero-length segment has
// no line; it crosses when its point lies in the box.
template <typename Seg>
bool does_segment_cross_box(const Seg& s, const ci::math::vec2<double>& mn, const ci::math::vec2<double>& mx) {
  const double lox = std::min(s.v1.x, s.v2.x), hix = std::max(s.v1.x, s.v2.x);
  const double loy = std::min(s.v1.y, s.v2.y), hiy = std::max(s.v1.y, s.v2.y);
  if (mx.x < lox || mn.x > hix || loy > mx.y || mn.y > hiy) return false;
  if (s.sqrtA2B2 == 0) return true;
  const double cx[4] = {mn.x, mx.x, mn.x, mx.x};
  const double cy[4] = {mn.y, mx.y, mx.y, mn.y};
  bool pos = false, neg = false;
  for (int i = 0; i < 4; ++i) {
    const double d = (s.a * cx[i] + s.b * cy[i] + s.c) / s.sqrtA2B2;
    if (d == 0) return true;
    if (d > 0) pos = true;
    if (d < 0) neg = true;
  }
  return pos && neg;
}

// How the tree asks an item about boxes. The default asks the item itself;
// point items (graph nodes) also give a position for FindNear and the bounds.
// Traits may also give Extent (item, min, max): the box that IsInside tests
// against, so that a descent tests the item's box once per tree level
// instead of asking the item at every child; false (or no Extent at all)
// when the item cannot be put as a box (then IsInside is asked).
template <typename Item>
struct QuadtreeItemTraits {
  static bool IsInside(const Item& i, const ci::math::vec2<double>& mn, const ci::math::vec2<double>& mx) {
    return i.IsInsideBox(mn, mx);
  }
  static bool Extent(const Item& i, ci::math::vec2<double>& mn, ci::math::vec2<double>& mx, bool& empty)
    requires requires { i.InsideBoxExtent(mn, mx, empty); }
  {
    return i.InsideBoxExtent(mn, mx, empty);
  }
  static bool Crosses(const Item& i, const ci::math::vec2<double>& mn, const ci::math::vec2<double>& mx) {
    return i.CrossesBox(mn, mx);
  }
  static const ci::math::vec2<double>& Position(const Item& i) { return i.position; }
  static QuadtreeSlot& Slot(Item& i)
    requires requires { i.quadtreeSlot; }
  {
    return i.quadtreeSlot;
  }
};

// The children of a tree node: none, or four (LL, LR, UL, UR; the root's
// parent drops one when it lets the root go). Held in the tree node itself:
// a descent reads each level's child boxes with no detour through an array
// elsewhere in memory.
template <typename Node>
class QuadtreeChildren {
 public:
  using value_type = std::unique_ptr<Node>;
  using iterator = value_type*;
  using const_iterator = const value_type*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  iterator begin() { return slots_.data(); }
  iterator end() { return slots_.data() + size_; }
  const_iterator begin() const { return slots_.data(); }
  const_iterator end() const { return slots_.data() + size_; }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  value_type& operator[](std::size_t i) { return slots_[i]; }
  const value_type& operator[](std::size_t i) const { return slots_[i]; }

  void clear() {
    for (std::size_t i = 0; i < size_; ++i) slots_[i].reset();
    size_ = 0;
  }
  // Grows with empty slots, or shrinks dropping the last children.
  void resize(std::size_t n) {
    for (std::size_t i = n; i < size_; ++i) slots_[i].reset();
    size_ = static_cast<unsigned char>(n);
  }
  void push_back(value_type child) { slots_[size_++] = std::move(child); }
  iterator erase(iterator at) {
    std::move(at + 1, end(), at);
    slots_[--size_].reset();
    return at;
  }

 private:
  std::array<value_type, 4> slots_;
  unsigned char size_ = 0;
};

template <typename Item>
struct QuadtreeNode {
  using point = ci::math::vec2<double>;

  point min{};
  point max{};
  PointerSet<Item> items;  // items held by this node itself
  QuadtreeNode* parent = nullptr;
  QuadtreeChildren<QuadtreeNode> children;
  int count = 0;  // items of this node and all its descendants

  QuadtreeNode() = default;
  QuadtreeNode(const QuadtreeNode&) = delete;
  QuadtreeNode& operator=(const QuadtreeNode&) = delete;

  // Children first; iterative, since runs of coincident items make deep trees.
  ~QuadtreeNode() {
    std::vector<std::unique_ptr<QuadtreeNode>> stack;
    for (auto& c : children) stack.push_back(std::move(c));
    children.clear();
    while (!stack.empty()) {
      std::unique_ptr<QuadtreeNode> n = std::move(stack.back());
      stack.pop_back();
      for (auto& c : n->children) stack.push_back(std::move(c));
      n->children.clear();
    }
  }

  int Depth() const {
    int d = 0;
    for (const QuadtreeNode* p = parent; p; p = p->parent) ++d;
    return d;
  }
};

template <typename Item, typename Traits = QuadtreeItemTraits<Item>>
class Quadtree {
 public:
  using point = ci::math::vec2<double>;
  using Node = QuadtreeNode<Item>;
  // The depth-first walks' stack: held in place for the usual depths, so a
  // query (node look-up, box search) makes no heap allocation.
  using WalkStack = boost::container::small_vector<const Node*, 64>;

  // Tells the states of trees apart: the tree's identity and the number of
  // changes made to it. Two equal versions are one tree with nothing
  // inserted, removed, moved or cleared in between.
  struct Version {
    std::uint64_t tree = 0;
    std::uint64_t edits = 0;
    bool operator==(const Version&) const = default;
  };

  Quadtree(const point& startSize, int maxItemsPerNode, int collapseDepth)
      : maxItems_(maxItemsPerNode), collapseDepth_(collapseDepth), startSize_(startSize) {}
  Quadtree(const Quadtree&) = delete;
  Quadtree& operator=(const Quadtree&) = delete;
  ~Quadtree() = default;

  Version GetVersion() const { return {identity_, edits_}; }

  // Drops every tree node and every item entry; the parameters stay. Items
  // that record their node in a slot must still live: their slots are reset.
  void Clear() {
    ++edits_;
    if constexpr (kSlotted) {
      if (root_) {
        WalkStack stack{root_.get()};
        while (!stack.empty()) {
          const Node* n = stack.back();
          stack.pop_back();
          for (Item* i : n->items) Traits::Slot(*i).cell = nullptr;
          for (const auto& c : n->children) stack.push_back(c.get());
        }
      }
    }
    root_.reset();
    itemMap_.clear();
    itemCount_ = 0;
  }

  int Insert(Item* item) {
    ++edits_;
    if constexpr (kSlotted) {
      // In this tree or in another one: a slot records one tree only.
      if (Traits::Slot(*item).cell) return kQuadtreeAlreadyIndexed;
    }
    if (!root_) PlaceRoot(*item);
    // Asked once: the box of a cycle is a walk along its whole path.
    const ItemExtent e = ExtentOf(*item);
    bool grew = false;
    if (!InsideBox(*item, e, *root_)) {
      // As in Update: grow as far as needed, so that what a drawing keeps
      // does not depend on how far from the origin it lies (a root placed
      // at the origin for a drawing 1 km away needs more than eight
      // doublings). Only a non-finite item, which no doubling reaches, is
      // refused.
      const bool finite = Traits::IsInside(*item, point(-DBL_MAX, -DBL_MAX), point(DBL_MAX, DBL_MAX));
      if (!finite || !Grow(*item, e, detail::kQuadtreeMaxUpdateDoublings)) return kQuadtreeOutOfReach;
      grew = true;
    }
    if constexpr (kSlotted) {
      // Counted on the way down; the slot said the item is in no tree.
      Node* leaf = FindLeaf<true>(root_.get(), *item, e);
      Record(item, leaf);
      leaf->items.insert_new(item);
    } else {
      Node* leaf = FindLeaf(root_.get(), *item, e);
      if (!itemMap_.emplace(item, leaf).second) return kQuadtreeAlreadyIndexed;
      AddToNode(leaf, item);
    }
    ++itemCount_;
    if (grew) ShrinkRoot();
    return kQuadtreeDone;
  }

  int Remove(Item* item) {
    ++edits_;
    Node* n = CellOf(item);
    if (!n) return kQuadtreeNotFound;
    n->items.erase(item);
    Forget(item);
    if (collapseDepth_ == 0) {
      for (Node* p = n; p; p = p->parent) --p->count;
      return kQuadtreeDone;
    }
    Node* candidate = nullptr;
    for (Node* p = n; p; p = p->parent) {
      --p->count;
      if (p->count == 0 || (!p->children.empty() && AllChildrenEmpty(*p))) candidate = p;
    }
    if (candidate && candidate->Depth() < collapseDepth_) {
      candidate->children.clear();
      ShrinkRoot();
    }
    return kQuadtreeDone;
  }

  // Re-indexes an item after it moved or changed shape.
  int Update(Item* item) {
    ++edits_;
    Node* s = CellOf(item);
    if (!s) return kQuadtreeNotIndexed;
    const ItemExtent e = ExtentOf(*item);
    Node* d = FindDeepest(s, *item, e);
    if (d == s) return kQuadtreeDone;
    if (!d) {
      for (Node* p = s->parent; p; p = p->parent)
        if (InsideBox(*item, *p)) d = p;
      if (!d) {
        // Beyond the root: grow as far as needed rather than drop the item,
        // which picking, snapping and fill would then miss. Only an item
        // that no doubling reaches (non-finite) stays where it was.
        const bool finite = Traits::IsInside(*item, point(-DBL_MAX, -DBL_MAX), point(DBL_MAX, DBL_MAX));
        if (!finite || !Grow(*item, e, detail::kQuadtreeMaxUpdateDoublings)) return kQuadtreeOutOfReach;
        d = root_.get();
      }
    }
    Node* leaf = FindLeaf(d, *item, e);
    AddToNode(leaf, item);
    Remove(item);  // takes it out of s, with pruning
    Record(item, leaf);
    ++itemCount_;
    return kQuadtreeDone;
  }

  // Append the items inside (resp. crossing) the closed box, walking from
  // `start`: a tree node's own items first, then the children, in order, whose
  // box meets the query box. Each item is appended at most once.
  template <typename Out>
  void CollectInside(const Node* start, const point& mn, const point& mx, Out& out) const {
    Walk(start, mn, mx, [&](Item* i) {
      if (Traits::IsInside(*i, mn, mx)) out.push_back(i);
    });
  }
  template <typename Out>
  void CollectCrossing(const Node* start, const point& mn, const point& mx, Out& out) const {
    Walk(start, mn, mx, [&](Item* i) {
      if (Traits::Crosses(*i, mn, mx)) out.push_back(i);
    });
  }

  // The first point item of the depth-first walk whose position differs from
  // p by at most the tolerance in x and in y (bounds included).
  int FindNear(const Node* start, const point& p, double tolerance, Item*& out) const {
    if (!start) return kQuadtreeNotFound;
    WalkStack stack{start};
    while (!stack.empty()) {
      const Node* n = stack.back();
      stack.pop_back();
      for (Item* i : n->items) {
        const point& q = Traits::Position(*i);
        if (std::abs(q.x - p.x) <= tolerance && std::abs(q.y - p.y) <= tolerance) {
          out = i;
          return kQuadtreeDone;
        }
      }
      for (auto c = n->children.rbegin(); c != n->children.rend(); ++c) {
        const Node& ch = **c;
        if (ch.min.x - tolerance <= p.x && p.x <= ch.max.x + tolerance && ch.min.y - tolerance <= p.y &&
            p.y <= ch.max.y + tolerance)
          stack.push_back(&ch);
      }
    }
    return kQuadtreeNotFound;
  }

  // Widens [mn, mx] in place by the position of every indexed point item.
  void ExtendBoundsByItems(point& mn, point& mx) const {
    if (!root_) return;
    WalkStack stack{root_.get()};
    while (!stack.empty()) {
      const Node* n = stack.back();
      stack.pop_back();
      for (const Item* item : n->items) {
        const point& q = Traits::Position(*item);
        mn.x = std::min(mn.x, q.x);
        mn.y = std::min(mn.y, q.y);
        mx.x = std::max(mx.x, q.x);
        mx.y = std::max(mx.y, q.y);
      }
      for (const auto& c : n->children) stack.push_back(c.get());
    }
  }

  // Widens [mn, mx] in place by the boxes of the topmost tree nodes that hold
  // items of their own: a quick bound that may be larger than the exact one.
  void ExtendBoundsByCells(const Node* start, point& mn, point& mx) const {
    if (!start) return;
    WalkStack stack{start};
    while (!stack.empty()) {
      const Node* n = stack.back();
      stack.pop_back();
      if (!n->items.empty()) {
        mn.x = std::min(mn.x, n->min.x);
        mn.y = std::min(mn.y, n->min.y);
        mx.x = std::max(mx.x, n->max.x);
        mx.y = std::max(mx.y, n->max.y);
        continue;
      }
      for (auto& c : n->children) stack.push_back(c.get());
    }
  }

  const Node* GetRoot() const { return root_.get(); }
  std::size_t GetItemCount() const { return itemCount_; }
  bool Contains(const Item* item) const { return CellOf(item) != nullptr; }
  // The tree node whose set holds the item, or null.
  const Node* GetItemNode(const Item* item) const { return CellOf(item); }
  // Where the box walks (CollectInside, CollectCrossing) meet the item: the
  // positions among their parents' children of the tree nodes on the way
  // down to the item's node, then its position among that node's own items.
  // Walks visit a node's items before its children, and children in order,
  // so they meet items in increasing order of (path, position), paths
  // compared lexicographically with a path before its extensions. False
  // when the item is not indexed, or lies outside its node's box (a walk
  // could then miss it).
  bool GetWalkKey(const Item* item, std::vector<unsigned char>& path, std::size_t& position) const {
    const Node* n = CellOf(item);
    if (!n) return false;
    if (!InsideBox(*item, *n)) return false;
    position = n->items.position(item);
    path.clear();
    for (const Node* c = n; c->parent; c = c->parent) {
      const auto& siblings = c->parent->children;
      std::size_t k = 0;
      while (k < siblings.size() && siblings[k].get() != c) ++k;
      path.push_back(static_cast<unsigned char>(k));
    }
    std::reverse(path.begin(), path.end());
    return true;
  }

  const point& GetStartSize() const { return startSize_; }
  int GetMaxItemsPerNode() const { return maxItems_; }
  int GetCollapseDepth() const { return collapseDepth_; }

  // Makes this empty tree a replica of src: tree nodes with src's boxes,
  // counts and children, each holding, in src's order, the items `map` gives
  // for src's items. Filling a tree item by item in some order and
  // replicating it gives what filling in that order gives, at the cost of
  // one visit per tree node and item instead of a descent per item; the
  // caller vouches that the mapped items have the shapes of src's (copies).
  // `ahead(item)` may start the loads of what map will read of a source
  // item. False, with this tree left empty, when it was not empty, its
  // start size or item limit differ from src's, or map gives null or an
  // item indexed already. The collapse depth stays this tree's.
  template <typename SrcItem, typename SrcTraits, typename Map, typename Ahead = void (*)(const SrcItem*)>
  bool CloneFrom(const Quadtree<SrcItem, SrcTraits>& src, Map&& map, Ahead&& ahead = [](const SrcItem*) {}) {
    ++edits_;
    if (root_ || itemCount_ != 0 || src.GetMaxItemsPerNode() != maxItems_ || !(src.GetStartSize() == startSize_))
      return false;
    using SrcNode = QuadtreeNode<SrcItem>;
    const SrcNode* top = src.GetRoot();
    if (!top) return true;
    // The tree nodes first, noting each source item with its new node in
    // walk order; then the items, whose objects (source and mapped) lie all
    // over memory: their loads are started some steps ahead.
    std::vector<std::pair<SrcItem*, Node*>> placed;
    placed.reserve(src.GetItemCount());
    root_ = std::make_unique<Node>();
    std::vector<std::pair<const SrcNode*, Node*>> stack{{top, root_.get()}};
    while (!stack.empty()) {
      const auto [from, to] = stack.back();
      stack.pop_back();
      to->min = from->min;
      to->max = from->max;
      to->count = from->count;
      for (SrcItem* si : from->items) placed.emplace_back(si, to);
      for (const auto& child : from->children) {
        auto made = std::make_unique<Node>();
        made->parent = to;
        stack.emplace_back(child.get(), made.get());
        to->children.push_back(std::move(made));
      }
    }
    constexpr std::size_t kSourceAhead = 16, kMapAhead = 8;
    const std::size_t count = placed.size();
    std::vector<Item*> mapped(count, nullptr);
    for (std::size_t i = 0; i < count && i < kSourceAhead; ++i) ahead(placed[i].first);
    auto mapAt = [&](std::size_t i) {
      mapped[i] = map(placed[i].first);
      if constexpr (kSlotted) {
        if (mapped[i]) load_ahead(&Traits::Slot(*mapped[i]));
      }
    };
    for (std::size_t i = 0; i < count && i < kMapAhead; ++i) mapAt(i);
    for (std::size_t i = 0; i < count; ++i) {
      if (i + kSourceAhead < count) ahead(placed[i + kSourceAhead].first);
      if (i + kMapAhead < count) mapAt(i + kMapAhead);
      Item* item = mapped[i];
      bool free = item != nullptr;
      if constexpr (kSlotted) {
        free = free && !Traits::Slot(*item).cell;
      } else {
        free = free && !itemMap_.count(item);
      }
      if (!free) {
        Clear();
        return false;
      }
      Record(item, placed[i].second);
      placed[i].second->items.insert_new(item);
    }
    itemCount_ = src.GetItemCount();
    return true;
  }

  // Four boxes: lower-left, lower-right, upper-left, upper-right of centre.
  static void SplitBox(const point& mn, const point& mx, const point& centre, point outMin[4], point outMax[4]) {
    outMin[0] = mn;                  outMax[0] = centre;
    outMin[1] = {centre.x, mn.y};    outMax[1] = {mx.x, centre.y};
    outMin[2] = {mn.x, centre.y};    outMax[2] = {centre.x, mx.y};
    outMin[3] = centre;              outMax[3] = mx;
  }

 private:
  static constexpr bool kSlotted = requires(Item& i) {
    { Traits::Slot(i) } -> std::same_as<QuadtreeSlot&>;
  };

  // The tree node this tree holds the item in, or null. A slot may name a
  // node of another tree: the node's root tells.
  Node* CellOf(const Item* item) const {
    if constexpr (kSlotted) {
      auto* n = static_cast<Node*>(Traits::Slot(*const_cast<Item*>(item)).cell);
      if (!n) return nullptr;
      const Node* top = n;
      while (top->parent) top = top->parent;
      return top == root_.get() ? n : nullptr;
    } else {
      auto it = itemMap_.find(const_cast<Item*>(item));
      return it == itemMap_.end() ? nullptr : it->second;
    }
  }
  // Records (or moves) the item's node; Forget drops the record.
  void Record(Item* item, Node* n) {
    if constexpr (kSlotted)
      Traits::Slot(*item).cell = n;
    else
      itemMap_[item] = n;
  }
  void Forget(Item* item) {
    if constexpr (kSlotted)
      Traits::Slot(*item).cell = nullptr;
    else
      itemMap_.erase(item);
    --itemCount_;
  }

  static bool InsideBox(const Item& i, const Node& n) { return Traits::IsInside(i, n.min, n.max); }

  // The box an item's inside test amounts to, when the traits give one.
  struct ItemExtent {
    bool known = false;  // false: ask the item
    bool empty = false;  // inside every box
    point mn, mx;
  };
  static ItemExtent ExtentOf(const Item& i) {
    ItemExtent e;
    if constexpr (requires { Traits::Extent(i, e.mn, e.mx, e.empty); })
      e.known = Traits::Extent(i, e.mn, e.mx, e.empty);
    return e;
  }
  static bool InsideBox(const Item& i, const ItemExtent& e, const Node& n) {
    if (!e.known) return Traits::IsInside(i, n.min, n.max);
    return e.empty || (n.min.x <= e.mn.x && e.mx.x <= n.max.x && n.min.y <= e.mn.y && e.mx.y <= n.max.y);
  }

  static bool AllChildrenEmpty(const Node& n) {
    for (const auto& c : n.children)
      if (c->count != 0) return false;
    return true;
  }

  template <typename F>
  void Walk(const Node* start, const point& mn, const point& mx, F&& visit) const {
    if (!start) return;
    WalkStack stack{start};
    while (!stack.empty()) {
      const Node* n = stack.back();
      stack.pop_back();
      for (Item* i : n->items) visit(i);
      for (auto c = n->children.rbegin(); c != n->children.rend(); ++c) {
        const Node& ch = **c;
        if (ch.min.x <= mx.x && ch.max.x >= mn.x && ch.min.y <= mx.y && ch.max.y >= mn.y) stack.push_back(&ch);
      }
    }
  }

  // First root: a box of the start size centred on the first cell, of a
  // half-start-size lattice around the origin, that holds the item.
  void PlaceRoot(const Item& item) {
    const double eps = detail::kQuadtreeEps;
    const double sx = startSize_.x, sy = startSize_.y;
    std::vector<double> xs, ys;
    for (double x = -4 * sx; x < 3.25 * sx && xs.size() < 16; x += sx / 2) xs.push_back(x);
    for (double y = -4 * sy; y < 3.25 * sy && ys.size() < 16; y += sy / 2) ys.push_back(y);
    auto holds = [&](double vx, double vy) {
      return Traits::IsInside(item, point(vx - eps, vy - eps), point(vx + sx / 2 + eps, vy + sy / 2 + eps));
    };
    bool found = false;
    point v;
    // The bottom row first, then the columns from the second row up.
    if (!ys.empty())
      for (double x : xs)
        if (holds(x, ys[0])) {
          v = point(x, ys[0]);
          found = true;
          break;
        }
    for (std::size_t i = 0; !found && i < xs.size(); ++i)
      for (std::size_t j = 1; j < ys.size(); ++j)
        if (holds(xs[i], ys[j])) {
          v = point(xs[i], ys[j]);
          found = true;
          break;
        }
    root_ = std::make_unique<Node>();
    if (found) {
      root_->min = point(v.x - sx / 4, v.y - sy / 4);
      root_->max = point(v.x + 3 * sx / 4, v.y + 3 * sy / 4);
    } else {
      root_->min = point(-sx / 2, -sy / 2);
      root_->max = point(sx / 2, sy / 2);
    }
  }

  // Doubles the root until it holds the item; false after maxDoublings.
  bool Grow(const Item& item, const ItemExtent& e, int maxDoublings = 8) {
    for (int k = 0;; ++k) {
      Node* old = root_.get();
      const double W = old->max.x - old->min.x, H = old->max.y - old->min.y;
      point nmin, nmax, centre;
      int oldPlace;
      if (k % 2 == 0) {
        nmin = old->min;
        nmax = point(old->min.x + 2 * W, old->min.y + 2 * H);
        centre = old->max;
        oldPlace = 0;
      } else {
        nmax = old->max;
        nmin = point(old->max.x - 2 * W, old->max.y - 2 * H);
        centre = old->min;
        oldPlace = 3;
      }
      if (k + 1 > maxDoublings) return false;
      auto nr = std::make_unique<Node>();
      nr->min = nmin;
      nr->max = nmax;
      point bmin[4], bmax[4];
      SplitBox(nmin, nmax, centre, bmin, bmax);
      nr->children.resize(4);
      for (int i = 0; i < 4; ++i) {
        if (i == oldPlace) continue;
        auto c = std::make_unique<Node>();
        c->min = bmin[i];
        c->max = bmax[i];
        c->parent = nr.get();
        nr->children[i] = std::move(c);
      }
      nr->count = old->count;
      old->parent = nr.get();
      nr->children[oldPlace] = std::move(root_);
      root_ = std::move(nr);
      if (InsideBox(item, e, *root_)) return true;
    }
  }

  // Descends from n to the deepest node holding the item, splitting a full
  // leaf on the way. With `Count`, every node on the way (n and the one
  // returned included) counts the item, which the caller then adds there.
  template <bool Count = false>
  Node* FindLeaf(Node* n, const Item& item, const ItemExtent& e) {
    if constexpr (Count) {
      for (Node* p = n->parent; p; p = p->parent) ++p->count;
    }
    for (;;) {
      if constexpr (Count) ++n->count;
      if (n->children.empty()) {
        if (static_cast<int>(n->items.size()) < maxItems_ || n->Depth() >= detail::kQuadtreeMaxSplitDepth)
          return n;
        Split(n);
      }
      Node* next = nullptr;
      for (auto& c : n->children)
        if (InsideBox(item, e, *c)) {
          next = c.get();
          break;
        }
      if (!next) return n;
      n = next;
    }
  }

  // Four children; each takes, in set order, up to half the maximum of the
  // items it holds whole. The rest stays; the node's count does not change.
  void Split(Node* n) {
    const point centre((n->min.x + n->max.x) / 2, (n->min.y + n->max.y) / 2);
    point bmin[4], bmax[4];
    SplitBox(n->min, n->max, centre, bmin, bmax);
    std::vector<Item*> remaining(n->items.begin(), n->items.end());
    std::vector<Item*> keep;
    const int half = maxItems_ / 2;
    for (int i = 0; i < 4; ++i) {
      auto c = std::make_unique<Node>();
      c->min = bmin[i];
      c->max = bmax[i];
      c->parent = n;
      keep.clear();
      for (Item* it : remaining) {
        if (c->count < half && InsideBox(*it, ExtentOf(*it), *c)) {
          Record(it, c.get());
          c->items.insert_new(it);
          ++c->count;
        } else {
          keep.push_back(it);
        }
      }
      remaining.swap(keep);
      n->children.push_back(std::move(c));
    }
    n->items.clear();
    for (Item* it : remaining) n->items.insert_new(it);
  }

  // The deepest node of s's subtree that holds the item, or null when s
  // itself no longer does.
  Node* FindDeepest(Node* s, const Item& item, const ItemExtent& e) {
    if (!InsideBox(item, e, *s)) return nullptr;
    Node* n = s;
    for (;;) {
      Node* next = nullptr;
      for (auto& c : n->children)
        if (InsideBox(item, e, *c)) {
          next = c.get();
          break;
        }
      if (!next) return n;
      n = next;
    }
  }

  static void AddToNode(Node* n, Item* item) {
    n->items.insert(item);
    for (Node* p = n; p; p = p->parent) ++p->count;
  }

  // Drops empty levels above the single non-empty branch, never below the
  // start size; deletes an empty root.
  void ShrinkRoot() {
    Node* n = root_.get();
    if (!n || !n->items.empty()) return;
    while (!n->children.empty()) {
      Node* only = nullptr;
      int nonEmpty = 0;
      for (auto& c : n->children)
        if (c->count > 0) {
          ++nonEmpty;
          only = c.get();
        }
      if (nonEmpty != 1) break;
      if (!(only->max.x - only->min.x >= startSize_.x && only->max.y - only->min.y >= startSize_.y)) break;
      n = only;
      if (!n->items.empty()) break;
    }
    if (n == root_.get()) {
      if (n->count == 0) root_.reset();
      return;
    }
    auto& siblings = n->parent->children;
    std::unique_ptr<Node> detached;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
      if (it->get() == n) {
        detached = std::move(*it);
        siblings.erase(it);
        break;
      }
    detached->parent = nullptr;
    root_ = std::move(detached);  // the old root goes, with nothing indexed under it
  }

  std::unique_ptr<Node> root_;
  FlatMap<Item*, Node*> itemMap_;  // unused when items carry slots
  std::size_t itemCount_ = 0;
  std::uint64_t identity_ = detail::new_quadtree_identity();
  std::uint64_t edits_ = 0;
  int childrenPerSplit_ = 4;
  int maxItems_;
  int collapseDepth_;
  point startSize_;
};

}  // namespace ci::geometry
