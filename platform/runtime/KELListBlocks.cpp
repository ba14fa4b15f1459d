#include "KELListBlocks.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "KELAllocationFaults.h"

namespace {

constexpr int kSmallestClass = 16;
constexpr int kClasses = 8;  // 16 to 2048 elements
constexpr int kKeptPerClass = 16;

// A kept block's first element links it to the next kept block of its class.
// Zero-initialised before anything runs, so lists of other static objects
// can use it at any time; blocks given back after its destruction go
// straight to the allocator.
struct KeptBlocks {
  void** _Heads[kClasses];
  int _Counts[kClasses];
  bool _Closed;

  ~KeptBlocks() {
    for (void**& head : _Heads) {
      while (void** block = head) {
        head = static_cast<void**>(block[0]);
        delete[] block;
      }
    }
    _Closed = true;
  }
};
KeptBlocks kept;

// The smallest class that holds `elements`, or -1 beyond the largest.
int classOf(int elements) {
  int sizeClass = 0;
  for (int classCapacity = kSmallestClass; classCapacity < elements; classCapacity *= 2)
    if (++sizeClass == kClasses) return -1;
  return sizeClass;
}

// A block past the largest class, new or `block` (one such) grown to
// `capacity`. The C allocator's realloc extends a block in place or moves
// its pages: a new block would be copied into and, past the allocator's
// threshold for mapping blocks of their own, faulted in afresh at every
// growth, and its pages given back at every free, which made an element of
// a list of 1M cost three times one of 1k. Out of line: inlined, it lets
// GCC's mismatched-deallocation check mix its realloc up with the kept
// classes' delete[] in the same caller.
[[gnu::noinline]] void** longBlock(void** block, int capacity) {
  if (KELAllocationMustFail(KELAllocator::LongListBlock)) throw std::bad_alloc();
  void* grown = std::realloc(block, sizeof(void*) * static_cast<std::size_t>(capacity));
  if (!grown) throw std::bad_alloc();
  return static_cast<void**>(grown);
}

}  // namespace

int KELListBlockCapacity(int elements) {
  // Doubling goes on past the kept classes: a list that grows one element at
  // a time is grown a number of times that goes with the logarithm of its
  // length, and copies each element at most about twice in all.
  int capacity = kSmallestClass;
  while (capacity < elements) {
    if (capacity > INT_MAX / 2) return INT_MAX;
    capacity *= 2;
  }
  return capacity;
}

void** KELTakeListBlock(int capacity) {
  const int sizeClass = classOf(capacity);
  if (sizeClass < 0) return longBlock(nullptr, capacity);
  if (void** block = kept._Heads[sizeClass]) {
    kept._Heads[sizeClass] = static_cast<void**>(block[0]);
    --kept._Counts[sizeClass];
    return block;
  }
  return new void*[capacity];
}

void** KELGrowListBlock(void** block, int capacity, int count, int grownCapacity) {
  if (classOf(capacity) < 0) return longBlock(block, grownCapacity);
  void** grown = KELTakeListBlock(grownCapacity);
  std::memcpy(grown, block, sizeof(void*) * count);
  KELGiveBackListBlock(block, capacity);
  return grown;
}

void KELGiveBackListBlock(void** block, int capacity) {
  const int sizeClass = classOf(capacity);
  if (sizeClass < 0) {
    std::free(block);
    return;
  }
  if (kept._Closed || kept._Counts[sizeClass] == kKeptPerClass) {
    delete[] block;
    return;
  }
  block[0] = kept._Heads[sizeClass];
  kept._Heads[sizeClass] = block;
  ++kept._Counts[sizeClass];
}

int KELKeptListBlockCount() {
  int count = 0;
  for (int classCount : kept._Counts) count += classCount;
  return count;
}
