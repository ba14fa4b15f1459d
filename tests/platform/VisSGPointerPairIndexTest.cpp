// The observer's hash index from pointer pairs to pointers: finds what was
// inserted, keeps the rest when entries go, grows without losing any.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

#include "VisSGPointerPairIndex.h"

namespace {

const void* address(std::uintptr_t value) { return reinterpret_cast<const void*>(value); }
// A distinct non-null value for each number.
void* valueOf(std::uintptr_t number) { return reinterpret_cast<void*>(8 * (number + 1)); }

TEST(VisSGPointerPairIndexTest, FindsEachPairByBothPointers) {
  VisSGPointerPairIndex index;
  EXPECT_EQ(index.Find(address(16), address(32)), nullptr) << "empty";
  index.Reserve(3);
  index.Insert(address(16), address(32), valueOf(0));
  index.Insert(address(32), address(16), valueOf(1));
  index.Insert(address(16), nullptr, valueOf(2));
  EXPECT_EQ(index.Find(address(16), address(32)), valueOf(0));
  EXPECT_EQ(index.Find(address(32), address(16)), valueOf(1)) << "the order of the pointers counts";
  EXPECT_EQ(index.Find(address(16), nullptr), valueOf(2));
  EXPECT_EQ(index.Find(address(32), address(32)), nullptr);

  index.Insert(address(16), address(32), valueOf(7));
  EXPECT_EQ(index.Find(address(16), address(32)), valueOf(7))
      << "a pair held already takes the new value";
  EXPECT_EQ(index.Size(), 3u);
}

// Many pairs sharing their first pointer (one rep under many fathers) and
// their second (one father of many reps) make long probe runs; erasing from
// the middle of a run must leave every other entry reachable.
TEST(VisSGPointerPairIndexTest, AgreesWithAMapThroughInsertsErasesAndGrowth) {
  VisSGPointerPairIndex index;
  std::map<std::pair<const void*, const void*>, void*> model;
  std::mt19937 draw(7);
  for (int step = 0; step < 20000; ++step) {
    const auto key = std::make_pair(address(64 * (draw() % 40)), address(64 * (draw() % 40) + 8));
    if (draw() % 3 == 0) {
      index.Erase(key.first, key.second);
      model.erase(key);
    } else {
      index.Reserve(model.size() + 1);
      index.Insert(key.first, key.second, valueOf(step));
      model[key] = valueOf(step);
    }
    ASSERT_EQ(index.Size(), model.size()) << "step " << step;
  }
  for (std::uintptr_t first = 0; first < 40; ++first)
    for (std::uintptr_t second = 0; second < 40; ++second) {
      const auto key = std::make_pair(address(64 * first), address(64 * second + 8));
      const auto held = model.find(key);
      EXPECT_EQ(index.Find(key.first, key.second), held == model.end() ? nullptr : held->second);
    }
}

// One second pointer (one father) under many first pointers (its sons' reps):
// erasing one pair, or one the index does not hold, leaves every other
// pair with that second pointer in place, before and after it in address.
TEST(VisSGPointerPairIndexTest, ErasingAPairKeepsTheOthersThatShareItsSecondPointer) {
  constexpr std::uintptr_t kPairs = 96;
  const void* const father = address(4096);
  VisSGPointerPairIndex index;
  index.Reserve(kPairs);
  for (std::uintptr_t first = 1; first <= kPairs; ++first)
    index.Insert(address(64 * first), father, valueOf(first));

  index.Erase(address(64 * (kPairs + 1)), father);
  index.Erase(address(32), father);
  index.Erase(address(64), address(8));
  ASSERT_EQ(index.Size(), kPairs) << "erasing pairs it does not hold";
  for (std::uintptr_t erased = kPairs; erased >= 1; erased -= 2) {
    SCOPED_TRACE(erased);
    index.Erase(address(64 * erased), father);
    EXPECT_EQ(index.Find(address(64 * erased), father), nullptr);
    for (std::uintptr_t first = 1; first <= kPairs; ++first) {
      if (first % 2 == 0 && first >= erased) continue;
      ASSERT_EQ(index.Find(address(64 * first), father), valueOf(first)) << first;
    }
  }
  EXPECT_EQ(index.Size(), kPairs / 2);
}

TEST(VisSGPointerPairIndexTest, ReserveKeepsTheEntriesAndAtMostDoublesPerStep) {
  VisSGPointerPairIndex index;
  for (int i = 0; i < 1000; ++i) {
    index.Reserve(index.Size() + 1);
    index.Insert(address(8 * i), address(8), valueOf(i));
  }
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(index.Find(address(8 * i), address(8)), valueOf(i));
  // 1000 entries at most 3/4 full: 2048 slots, not more.
  EXPECT_LE(index.CapacityBytes(), 2048 * 3 * sizeof(void*));
}

}  // namespace
