/*
 * Replaces the global operator new and delete to count heap blocks on their way to malloc and
 * free. The operators go through allocate and release, which update the running counts and,
 * between BeginHeldTrace and EndHeldTrace, a table of the blocks still held. That table is a fixed
 * array, because growing one through operator new would re-enter allocate.
 */
#include "CountingAllocator.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

// Plain state: the benchmarks allocate on one thread.
HeapCounts counts;

struct TracedBlock {
  void* _Block;
  long _Requested;
};
constexpr int kTraceCapacity = 4096;
TracedBlock traced[kTraceCapacity];
int tracedCount = 0;
bool tracing = false;
// Stays set until the next BeginHeldTrace even if frees make room again, since a block that was
// not recorded cannot be added later.
bool traceOverflowed = false;

void* allocate(std::size_t size, std::size_t alignment = 0) {
  // operator new must return a non-null pointer even for zero bytes, which malloc(0) does not
  // promise.
  if (!size) size = 1;
  // The aligned size is rounded up to a multiple of the alignment: 100 bytes at 64 become 163 / 64
  // * 64 = 128, while the trace still records 100.
  void* block = alignment
                    ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                    : std::malloc(size);
  if (!block) return nullptr;
  ++counts._Allocations;
  counts._BytesLive += static_cast<long>(malloc_usable_size(block));
  if (tracing) {
    if (tracedCount < kTraceCapacity)
      traced[tracedCount++] = {block, static_cast<long>(size)};
    else
      traceOverflowed = true;
  }
  return block;
}

void release(void* block) noexcept {
  if (!block) return;
  ++counts._Frees;
  // Read before the block is freed, and with the same function as in allocate, so that both sides
  // cancel out.
  counts._BytesLive -= static_cast<long>(malloc_usable_size(block));
  if (tracing) {
    // A block from before the trace is not found and changes nothing. A found entry is overwritten
    // by the last one, which keeps the table dense but not in allocation order.
    for (int i = 0; i < tracedCount; ++i) {
      if (traced[i]._Block == block) {
        traced[i] = traced[--tracedCount];
        break;
      }
    }
  }
  std::free(block);
}

void* allocateOrThrow(std::size_t size, std::size_t alignment = 0) {
  if (void* block = allocate(size, alignment)) return block;
  throw std::bad_alloc();
}

}  // namespace

HeapCounts CurrentHeapCounts() { return counts; }

void BeginHeldTrace() {
  tracedCount = 0;
  traceOverflowed = false;
  tracing = true;
}

// Entries left in the table are blocks not yet freed, so their usable size can still be queried.
HeldBlocks EndHeldTrace() {
  tracing = false;
  HeldBlocks held;
  held._Blocks = tracedCount;
  held._Complete = !traceOverflowed;
  for (int i = 0; i < tracedCount; ++i) {
    held._BytesRequested += traced[i]._Requested;
    held._BytesUsable += static_cast<long>(malloc_usable_size(traced[i]._Block));
  }
  return held;
}

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
// The size and alignment arguments of the forms below can be ignored, since free takes blocks from
// malloc and aligned_alloc alike.
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* block, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  release(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  release(block);
}
