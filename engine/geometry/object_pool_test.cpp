// The graphs' object pool: stable addresses across chunk growth, objects
// found by creation index, each destroyed exactly once with the pool, and a
// constructor that throws leaves nothing behind.
#include "engine/geometry/object_pool.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace object_pool_test {

struct Counted {
  static inline int alive = 0;
  static inline int throwAt = -1;  // the construction that throws, -1 none
  static inline int made = 0;
  int serial;
  double padding[5] = {};
  Counted() : serial(made) {
    if (made == throwAt) {
      ++made;
      throw std::runtime_error("refused");
    }
    ++made;
    ++alive;
  }
  ~Counted() { --alive; }
};

// Sizes across the first chunk boundaries and well past them, with chunks
// that double all the way and with chunks capped at 4 KB (64 objects after
// 8, 16, 32 and 64).
template <typename Pool>
void check_addresses_indices_and_lifetimes() {
  for (const std::size_t count : {0u, 1u, 7u, 8u, 9u, 24u, 25u, 119u, 120u, 121u, 184u, 185u, 1000u, 70000u}) {
    Counted::alive = Counted::made = 0;
    Counted::throwAt = -1;
    {
      Pool pool;
      std::vector<Counted*> made;
      for (std::size_t i = 0; i < count; ++i) {
        made.push_back(pool.Create());
        made.back()->padding[0] = static_cast<double>(i);
      }
      ASSERT_EQ(pool.size(), count);
      for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(pool.Get(i), made[i]) << count << " " << i;
        ASSERT_EQ(made[i]->padding[0], static_cast<double>(i));
        ASSERT_EQ(made[i]->serial, static_cast<int>(i));
      }
      EXPECT_EQ(Counted::alive, static_cast<int>(count));
    }
    EXPECT_EQ(Counted::alive, 0) << count;
  }
}

TEST(ObjectPool, AddressesIndicesAndLifetimes) { check_addresses_indices_and_lifetimes<ci::geometry::ObjectPool<Counted>>(); }
TEST(ObjectPool, AddressesIndicesAndLifetimesWithCappedChunks) {
  check_addresses_indices_and_lifetimes<ci::geometry::ObjectPool<Counted, 4096>>();
}

// A throwing constructor: the pool keeps its size, the next object takes
// the same slot, and nothing unconstructed is destroyed.
TEST(ObjectPool, ThrowingConstructorLeavesNothing) {
  Counted::alive = Counted::made = 0;
  Counted::throwAt = 8;  // the first object of the second chunk
  {
    ci::geometry::ObjectPool<Counted> pool;
    for (int i = 0; i < 8; ++i) pool.Create();
    EXPECT_THROW(pool.Create(), std::runtime_error);
    EXPECT_EQ(pool.size(), 8u);
    Counted* next = pool.Create();
    EXPECT_EQ(pool.Get(8), next);
    EXPECT_EQ(next->serial, 9);
    EXPECT_EQ(Counted::alive, 9);
  }
  EXPECT_EQ(Counted::alive, 0);
}

}  // namespace object_pool_test
