/*
 * Counts down a single schedule: successes first, then failures, then none pending. A new schedule
 * replaces the one before it.
 */
#include "KELAllocationFaults.h"

namespace {
int successesBeforeFailure = -1;  // negative: no failure scheduled
int failuresLeft = 0;
KELAllocator scheduledAllocator = KELAllocator::Any;
}  // namespace

void KELScheduleAllocationFailure(int successesFirst, int failures, KELAllocator allocator) {
  successesBeforeFailure = successesFirst;
  failuresLeft = failures;
  scheduledAllocator = allocator;
}

void KELCancelAllocationFailure() {
  successesBeforeFailure = -1;
  failuresLeft = 0;
}

bool KELAllocationMustFail(KELAllocator allocator) {
  if (successesBeforeFailure < 0) return false;
  if (scheduledAllocator != KELAllocator::Any && scheduledAllocator != allocator) return false;
  if (successesBeforeFailure > 0) {
    --successesBeforeFailure;
    return false;
  }
  // With 2 successes and 1 failure scheduled, two calls pass, the third fails and ends the
  // schedule here.
  if (--failuresLeft <= 0) successesBeforeFailure = -1;
  return true;
}
