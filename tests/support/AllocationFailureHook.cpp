/*
 * Backs the global allocation operators with malloc and free, keeping a countdown to one forced
 * failure and a tally of live blocks. Each operator new here goes through allocate and each
 * operator delete through release, so the single, array, sized and nothrow forms share the same
 * counters.
 */
#include "AllocationFailureHook.h"

#include <cstdlib>
#include <new>

namespace {

long allocationsBeforeFailure = 0;  // 0: off
bool reached = false;
long live = 0;

// Counts one allocation; true when it is the one that must fail.
bool mustFail() {
  // Armed with 3, the counter goes 2, 1, 0 and the third call fails; resting at 0, it is off again
  // without a disarm.
  if (allocationsBeforeFailure == 0 || --allocationsBeforeFailure > 0) return false;
  reached = true;
  return true;
}

void* allocate(std::size_t size) noexcept {
  if (mustFail()) return nullptr;
  // malloc(0) may return null, which would look like a failed allocation.
  void* storage = std::malloc(size ? size : 1);
  if (storage) ++live;
  return storage;
}

void release(void* storage) noexcept {
  if (storage) --live;
  std::free(storage);
}

void* allocateOrThrow(std::size_t size) {
  void* storage = allocate(size);
  if (!storage) throw std::bad_alloc();
  return storage;
}

}  // namespace

void ArmAllocationFailure(long failingAllocation) {
  // A negative count is not the off value, so without the clamp the next allocation would fail.
  allocationsBeforeFailure = failingAllocation > 0 ? failingAllocation : 0;
  reached = false;
}

void DisarmAllocationFailure() { allocationsBeforeFailure = 0; }

bool AllocationFailureReached() { return reached; }

long LiveAllocations() { return live; }

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* storage) noexcept { release(storage); }
void operator delete[](void* storage) noexcept { release(storage); }
void operator delete(void* storage, std::size_t) noexcept { release(storage); }
void operator delete[](void* storage, std::size_t) noexcept { release(storage); }
void operator delete(void* storage, const std::nothrow_t&) noexcept { release(storage); }
void operator delete[](void* storage, const std::nothrow_t&) noexcept { release(storage); }
