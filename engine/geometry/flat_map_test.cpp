// Guards the small containers under every graph: the flat hash map and the
// map by index (both find, insert and erase exactly as a node-based map
// would, the hash map also when erasing shifts later entries of a probe run
// back, and through growth; the map by index iterates in index order) and
// the pointer set (iteration in insertion order with the last element moved
// into an erased place, across the switch from inline storage to memory of
// its own and to a hash index, and through copies and moves).
#include "engine/geometry/flat_map.h"
#include "engine/geometry/index_map.h"
#include "engine/geometry/pointer_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

namespace ci::geometry {
namespace flat_map_test {

template <typename Map>
struct IndexKeyedMap : ::testing::Test {};
using IndexKeyedMaps = ::testing::Types<FlatMap<unsigned, int>, IndexMap<int>>;
TYPED_TEST_SUITE(IndexKeyedMap, IndexKeyedMaps);

// Random operations on the map and an ordered one, with keys from a small
// range so that probe runs collide, wrap around the table and are erased
// from the middle.
TYPED_TEST(IndexKeyedMap, BehavesAsAnOrderedMapUnderRandomInsertsAndErases) {
  for (unsigned keys : {7u, 40u, 1000u}) {
    std::mt19937 rng(keys);
    std::uniform_int_distribution<unsigned> key(0, keys), op(0, 9);
    TypeParam flat;
    std::map<unsigned, int> plain;
    for (int step = 0; step < 20000; ++step) {
      const unsigned k = key(rng);
      switch (op(rng)) {
        case 0:
        case 1:
        case 2:
          flat[k] = step;
          plain[k] = step;
          break;
        case 3: {
          const bool added = flat.emplace(k, step).second;
          EXPECT_EQ(added, plain.emplace(k, step).second);
          break;
        }
        case 4:
        case 5:
          EXPECT_EQ(flat.erase(k), plain.erase(k));
          break;
        case 6: {
          auto it = flat.find(k);
          if (it != flat.end()) flat.erase(it);
          plain.erase(k);
          break;
        }
        default: {
          auto it = flat.find(k);
          auto jt = plain.find(k);
          ASSERT_EQ(it == flat.end(), jt == plain.end()) << k;
          if (jt != plain.end()) {
            EXPECT_EQ(it->second, jt->second);
            EXPECT_EQ(flat.at(k), jt->second);
          } else {
            EXPECT_THROW(flat.at(k), std::out_of_range);
          }
        }
      }
      ASSERT_EQ(flat.size(), plain.size());
    }
    std::vector<std::pair<unsigned, int>> all(flat.begin(), flat.end());
    if constexpr (std::is_same_v<TypeParam, IndexMap<int>>)
      EXPECT_TRUE(std::is_sorted(all.begin(), all.end())) << "the map by index iterates by index";
    std::sort(all.begin(), all.end());
    const std::vector<std::pair<unsigned, int>> expected(plain.begin(), plain.end());
    EXPECT_EQ(all, expected);
    flat.clear();
    EXPECT_TRUE(flat.empty());
    EXPECT_EQ(flat.count(1), 0u);
  }
}

// Pointer keys, as the graphs use them; reserve keeps what is there.
TEST(FlatMap, PointerKeysAndReserve) {
  std::vector<int> objects(500);
  FlatMap<int*, unsigned> map;
  for (unsigned i = 0; i < 250; ++i) map[&objects[i]] = i;
  map.reserve(2000);
  for (unsigned i = 250; i < 500; ++i) map.emplace(&objects[i], i);
  ASSERT_EQ(map.size(), 500u);
  for (unsigned i = 0; i < 500; i += 2) map.erase(&objects[i]);
  for (unsigned i = 0; i < 500; ++i) EXPECT_EQ(map.count(&objects[i]), i % 2) << i;
  for (unsigned i = 1; i < 500; i += 2) EXPECT_EQ(map.at(&objects[i]), i);
}

// The order a pointer set iterates in, mirrored by a vector.
TEST(PointerSet, KeepsItsOrderAcrossInlineHeapAndIndexedSizes) {
  std::vector<int> objects(64);
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> pick(0, 63), op(0, 2);
  PointerSet<int> set;
  std::vector<int*> mirror;
  for (int step = 0; step < 5000; ++step) {
    int* p = &objects[static_cast<std::size_t>(pick(rng))];
    auto at = std::find(mirror.begin(), mirror.end(), p);
    if (op(rng) < 2) {
      EXPECT_EQ(set.insert(p), at == mirror.end());
      if (at == mirror.end()) mirror.push_back(p);
    } else {
      EXPECT_EQ(set.erase(p), at != mirror.end());
      if (at != mirror.end()) {
        *at = mirror.back();
        mirror.pop_back();
      }
    }
    ASSERT_EQ(std::vector<int*>(set.begin(), set.end()), mirror) << "step " << step;
    if (!mirror.empty()) {
      EXPECT_EQ(set.position(mirror.back()), mirror.size() - 1);
      EXPECT_EQ(set[0], mirror.front());
    }
  }
}

TEST(PointerSet, CopiesAndMovesKeepTheOrder) {
  std::vector<int> objects(40);
  for (std::size_t n : {0u, 3u, 4u, 5u, 17u, 40u}) {
    PointerSet<int> a;
    for (std::size_t i = 0; i < n; ++i) a.insert(&objects[n - 1 - i]);
    const std::vector<int*> order(a.begin(), a.end());
    PointerSet<int> copy(a);
    EXPECT_EQ(std::vector<int*>(copy.begin(), copy.end()), order) << n;
    PointerSet<int> assigned;
    assigned.insert(&objects[0]);
    assigned = a;
    EXPECT_EQ(std::vector<int*>(assigned.begin(), assigned.end()), order) << n;
    PointerSet<int> moved(std::move(copy));
    EXPECT_EQ(std::vector<int*>(moved.begin(), moved.end()), order) << n;
    EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from set is empty and usable
    copy.insert(&objects[0]);
    EXPECT_EQ(copy.size(), 1u);
    PointerSet<int> target;
    target = std::move(moved);
    EXPECT_EQ(std::vector<int*>(target.begin(), target.end()), order) << n;
    if (n) {
      EXPECT_TRUE(target.contains(order.back()));
      EXPECT_FALSE(target.insert(order.front()));
    }
  }
}

}  // namespace flat_map_test
}  // namespace ci::geometry
