#include "KELListBlocks.h"

#include <climits>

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

}  // namespace

int KELListBlockCapacity(int elements) {
  // Doubling goes on past the kept classes: a list that grows one element at
  // a time then copies each element about twice in all, whatever its length.
  int capacity = kSmallestClass;
  while (capacity < elements) {
    if (capacity > INT_MAX / 2) return INT_MAX;
    capacity *= 2;
  }
  return capacity;
}

void** KELTakeListBlock(int capacity) {
  const int sizeClass = classOf(capacity);
  if (sizeClass >= 0) {
    if (void** block = kept._Heads[sizeClass]) {
      kept._Heads[sizeClass] = static_cast<void**>(block[0]);
      --kept._Counts[sizeClass];
      return block;
    }
  }
  return new void*[capacity];
}

void KELGiveBackListBlock(void** block, int capacity) {
  const int sizeClass = classOf(capacity);
  if (sizeClass < 0 || kept._Closed || kept._Counts[sizeClass] == kKeptPerClass) {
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
