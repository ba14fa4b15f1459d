#include <gtest/gtest.h>

#include <vector>

#include "AllocationFailureHook.h"
#include "KELAllocationFaults.h"
#include "KELContractBreaks.h"
#include "KELListPtrKELBaseUnknown.h"

namespace {

// Distinct, never dereferenced addresses.
KELBaseUnknown* Fake(int i) { return reinterpret_cast<KELBaseUnknown*>(0x1000 + 16 * i); }

std::vector<KELBaseUnknown*> Contents(KELListPtrKELBaseUnknown& list) {
  std::vector<KELBaseUnknown*> out;
  for (int position = 1; position <= list.Size(); ++position) out.push_back(list[position]);
  return out;
}

// Out of range is answered null, as callers rely on, and counted as a break.
TEST(KELListPtrKELBaseUnknownTest, PositionsStartAtOneAndOutOfRangeIsNullAndCounted) {
  KELContractBreaks& breaks = KELRecordedContractBreaks();
  KELListPtrKELBaseUnknown list(0);
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(list.Append(Fake(1)), 1);
  EXPECT_EQ(list.Append(nullptr), 2);
  EXPECT_EQ(list[1], Fake(1));
  EXPECT_EQ(list[2], nullptr);
  const int before = breaks._ListReadsOutOfRange;
  EXPECT_EQ(list[0], nullptr);
  EXPECT_EQ(list[3], nullptr);
  EXPECT_EQ(breaks._ListReadsOutOfRange, before + 2);
  breaks._ListReadsOutOfRange = before;  // on purpose
}

TEST(KELListPtrKELBaseUnknownTest, LiveContainersAndCapacitiesAreCounted) {
  KELContractBreaks& breaks = KELRecordedContractBreaks();
  const int live = KELLiveListCount();
  const int withCapacity = breaks._ListsMadeWithCapacity;
  auto* made = new KELListPtrKELBaseUnknown(0);
  auto* copy = new KELListPtrKELBaseUnknown(*made);
  EXPECT_EQ(KELLiveListCount(), live + 2) << "copies count too";
  delete made;
  delete copy;
  EXPECT_EQ(KELLiveListCount(), live);
  EXPECT_EQ(breaks._ListsMadeWithCapacity, withCapacity);
  {
    KELListPtrKELBaseUnknown sized(8);
    sized.Append(Fake(1));
    EXPECT_EQ(sized[1], Fake(1)) << "a capacity works all the same";
  }
  EXPECT_EQ(breaks._ListsMadeWithCapacity, withCapacity + 1);
  breaks._ListsMadeWithCapacity = withCapacity;  // on purpose
}

TEST(KELListPtrKELBaseUnknownTest, GrowsPastTheInlineBufferInOrder) {
  for (int size : {0, 1, 4, 5, 9, 100}) {
    SCOPED_TRACE(size);
    KELListPtrKELBaseUnknown list(0);
    std::vector<KELBaseUnknown*> expected;
    for (int i = 0; i < size; ++i) {
      list.Append(Fake(i));
      expected.push_back(Fake(i));
    }
    EXPECT_EQ(Contents(list), expected);
    KELListPtrKELBaseUnknown copy(list);
    EXPECT_EQ(Contents(copy), expected);
  }
}

// Around the largest class whose blocks are kept and past it: appending one
// at a time, appending a list in one growth and copying all give the
// elements in order and their count.
TEST(KELListPtrKELBaseUnknownTest, KeepsItsElementsAcrossTheLargestClass) {
  for (int size : {2047, 2048, 2049, 4097}) {
    SCOPED_TRACE(size);
    std::vector<KELBaseUnknown*> expected;
    KELListPtrKELBaseUnknown oneByOne(0), head(0), tail(0);
    for (int i = 0; i < size; ++i) {
      expected.push_back(Fake(i));
      oneByOne.Append(Fake(i));
      (i < size / 2 ? head : tail).Append(Fake(i));
    }
    EXPECT_EQ(oneByOne.Size(), size);
    EXPECT_EQ(Contents(oneByOne), expected);
    EXPECT_EQ(head.Append(tail), size);
    EXPECT_EQ(Contents(head), expected);
    KELListPtrKELBaseUnknown copy(oneByOne);
    EXPECT_EQ(copy.Size(), size);
    EXPECT_EQ(Contents(copy), expected);
  }
}

// Growth by a constant factor reallocates a number of times that grows with
// the logarithm of the length: 200,000 appends one at a time stay short of
// the 20th block of either kind, which a growth by a constant number of
// slots reaches.
TEST(KELListPtrKELBaseUnknownTest, GrowsGeometricallyAtEveryLength) {
  constexpr int kLength = 200000;
  KELListPtrKELBaseUnknown list(0);
  {
    const ScopedAllocationFailure failure(20);
    KELScheduleAllocationFailure(20, 1, KELAllocator::LongListBlock);
    for (int i = 0; i < kLength; ++i) list.Append(Fake(i));
    KELCancelAllocationFailure();
    EXPECT_FALSE(AllocationFailureReached());
  }
  ASSERT_EQ(list.Size(), kLength);
  EXPECT_EQ(list[1], Fake(0));
  EXPECT_EQ(list[kLength], Fake(kLength - 1));
}

TEST(KELListPtrKELBaseUnknownTest, AppendingAListAddsItsElementsInOrder) {
  KELListPtrKELBaseUnknown a(0), b(0);
  a.Append(Fake(1));
  for (int i = 2; i <= 6; ++i) b.Append(Fake(i));
  EXPECT_EQ(a.Append(b), 6);
  EXPECT_EQ(Contents(a),
            std::vector<KELBaseUnknown*>({Fake(1), Fake(2), Fake(3), Fake(4), Fake(5), Fake(6)}));
  // Appending a list to itself doubles it.
  EXPECT_EQ(b.Append(b), 10);
  EXPECT_EQ(b[6], Fake(2));
  EXPECT_EQ(b[10], Fake(6));
}

}  // namespace
