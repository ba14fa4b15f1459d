// Linked into every test program: each test fails when, during it, someone
// broke a rule that the stand-in forgives (a list read out of range, a list
// made with a capacity, GetImpl or Tie_Query given another value, a rep
// edited or an observer destroyed from inside a walk) or left a list
// container alive.
#include <gtest/gtest.h>

#include "KELContractBreaks.h"

namespace {

class ContractChecks : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    _Breaks = KELRecordedContractBreaks();
    _LiveLists = KELLiveListCount();
  }
  // Runs before the result is printed, so a failure here fails the test.
  void OnTestEnd(const ::testing::TestInfo&) override {
    const KELContractBreaks& now = KELRecordedContractBreaks();
    EXPECT_EQ(now._ListReadsOutOfRange - _Breaks._ListReadsOutOfRange, 0)
        << "list reads outside positions 1 to the count";
    EXPECT_EQ(now._ListsMadeWithCapacity - _Breaks._ListsMadeWithCapacity, 0)
        << "lists made with a non-zero argument";
    EXPECT_EQ(now._GetImplKindsOtherThanZero - _Breaks._GetImplKindsOtherThanZero, 0)
        << "GetImpl calls with a kind other than 0";
    EXPECT_EQ(now._TieQueryStylesOtherThanOne - _Breaks._TieQueryStylesOtherThanOne, 0)
        << "Tie_Query calls with a style other than 1";
    EXPECT_EQ(now._EditsDuringCallbacks - _Breaks._EditsDuringCallbacks, 0)
        << "reps edited from inside a walk or a handler's call";
    EXPECT_EQ(now._ObserversDestroyedDuringCallbacks - _Breaks._ObserversDestroyedDuringCallbacks,
              0)
        << "observers destroyed from inside a notification or a handler's call";
    EXPECT_EQ(KELLiveListCount() - _LiveLists, 0) << "list containers left alive";
  }

  KELContractBreaks _Breaks = {};
  int _LiveLists = 0;
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ContractChecks);
  return true;
}();

}  // namespace
