#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <new>
#include <vector>

#include "AllocationFailureHook.h"
#include "KELAllocationFaults.h"
#include "KELListBlocks.h"
#include "KELListPtrKELBaseUnknown.h"

namespace {

// Distinct, never dereferenced addresses.
KELBaseUnknown* Fake(int i) { return reinterpret_cast<KELBaseUnknown*>(0x1000 + 16 * i); }

std::unique_ptr<KELListPtrKELBaseUnknown> ListOf(int size) {
  auto list = std::make_unique<KELListPtrKELBaseUnknown>(0);
  for (int i = 0; i < size; ++i) list->Append(Fake(i));
  return list;
}

void ExpectElementsInOrder(KELListPtrKELBaseUnknown& list, int size) {
  ASSERT_EQ(list.Size(), size);
  for (int position = 1; position <= size; ++position)
    EXPECT_EQ(list[position], Fake(position - 1)) << position;
}

// Past the largest class the capacities go on doubling, up to the largest
// element count.
TEST(KELListBlocksTest, CapacitiesDoubleAtEverySize) {
  struct Case {
    int elements, capacity;
  };
  for (const Case& c : {Case{1, 16}, Case{16, 16}, Case{17, 32}, Case{100, 128}, Case{2048, 2048},
                        Case{2049, 4096}, Case{5000, 8192}, Case{1 << 30, 1 << 30},
                        Case{(1 << 30) + 1, INT_MAX}, Case{INT_MAX, INT_MAX}}) {
    SCOPED_TRACE(c.elements);
    EXPECT_EQ(KELListBlockCapacity(c.elements), c.capacity);
  }
}

// Growing, copying and appending a list all take the kept block of their
// class: with every allocation failing, none of them allocates.
TEST(KELListBlocksTest, AGivenBackBlockServesTheNextListOfItsClass) {
  for (int size : {7, 20, 100}) {
    SCOPED_TRACE(size);
    ListOf(size).reset();
    const int kept = KELKeptListBlockCount();
    ASSERT_GE(kept, 1);
    {
      const ScopedAllocationFailure failure(1);
      KELListPtrKELBaseUnknown grown(0);
      for (int i = 0; i < size; ++i) grown.Append(Fake(i));
      EXPECT_EQ(KELKeptListBlockCount(), kept - 1);
      ExpectElementsInOrder(grown, size);
      EXPECT_FALSE(AllocationFailureReached());
    }
    EXPECT_EQ(KELKeptListBlockCount(), kept);
    auto source = ListOf(size);
    {
      auto first = ListOf(size), second = ListOf(size);  // two kept blocks of the class
    }
    {
      const ScopedAllocationFailure failure(1);
      KELListPtrKELBaseUnknown copy(*source);
      ExpectElementsInOrder(copy, size);
      KELListPtrKELBaseUnknown appended(0);
      EXPECT_EQ(appended.Append(*source), size);
      ExpectElementsInOrder(appended, size);
      EXPECT_FALSE(AllocationFailureReached());
    }
  }
}

// A burst of long lists leaves only a few blocks kept, and blocks beyond the
// largest class go back at once.
TEST(KELListBlocksTest, FewBlocksAreKeptAndLargeOnesNone) {
  std::vector<std::unique_ptr<KELListPtrKELBaseUnknown>> burst;
  for (int i = 0; i < 200; ++i) burst.push_back(ListOf(40));
  const int kept = KELKeptListBlockCount();
  burst.clear();
  EXPECT_GT(KELKeptListBlockCount(), kept);
  EXPECT_LT(KELKeptListBlockCount(), kept + 50);
  auto large = ListOf(3000);
  const int beforeCopy = KELKeptListBlockCount();
  { const KELListPtrKELBaseUnknown copy(*large); }
  EXPECT_EQ(KELKeptListBlockCount(), beforeCopy);
}

// A block that cannot be had throws and leaves the list and the kept blocks
// as they were, able to grow: a first block past the largest class, taken in
// place of the list's own storage or of a kept block, and one grown.
TEST(KELListBlocksTest, AFailedGrowthLeavesTheListAsItWas) {
  auto large = ListOf(3000);
  for (int size : {0, 4, 20, 3000}) {
    SCOPED_TRACE(size);
    auto list = ListOf(size);
    const int kept = KELKeptListBlockCount();
    KELScheduleAllocationFailure(0, 1, KELAllocator::LongListBlock);
    EXPECT_THROW(list->Append(*large), std::bad_alloc);
    KELCancelAllocationFailure();
    ExpectElementsInOrder(*list, size);
    EXPECT_EQ(KELKeptListBlockCount(), kept);
    list->Append(Fake(size));  // and it still grows
    ExpectElementsInOrder(*list, size + 1);
  }
}

}  // namespace
