#include "KELAllocationFaults.h"

namespace {
int successesBeforeFailure = -1;  // negative: no failure scheduled
int failuresLeft = 0;
}  // namespace

void KELScheduleAllocationFailure(int successesFirst, int failures) {
  successesBeforeFailure = successesFirst;
  failuresLeft = failures;
}

void KELCancelAllocationFailure() {
  successesBeforeFailure = -1;
  failuresLeft = 0;
}

bool KELAllocationMustFail() {
  if (successesBeforeFailure < 0) return false;
  if (successesBeforeFailure > 0) {
    --successesBeforeFailure;
    return false;
  }
  if (--failuresLeft <= 0) successesBeforeFailure = -1;
  return true;
}
