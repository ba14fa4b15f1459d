#pragma once

// Test-only: the test binaries replace the global operator new and delete
// so that one allocation can be made to fail, as an out-of-memory test
// fails each allocation point of an operation in turn. Off until armed.
// Once armed, the n-th allocation after arming fails: the throwing forms
// throw std::bad_alloc, the nothrow forms (behind the runtime's class-level
// allocators) return null. Only that one fails; then the hook is off again.
// Plain counters: the tests allocate on one thread.

void ArmAllocationFailure(long failingAllocation);
void DisarmAllocationFailure();
// True when the armed allocation was reached since the last arming.
bool AllocationFailureReached();
// Blocks that operator new handed out and operator delete has not taken
// back: a test that ends where it began has leaked nothing, also where no
// leak checker runs.
long LiveAllocations();

// Armed for the life of the object; 0 or less arms nothing.
class ScopedAllocationFailure {
 public:
  explicit ScopedAllocationFailure(long failingAllocation) {
    ArmAllocationFailure(failingAllocation);
  }
  ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
  ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;
  ~ScopedAllocationFailure() { DisarmAllocationFailure(); }
};
