#pragma once

// Counts the process's heap traffic through the global operator new and
// delete, which a benchmark binary that links CountingAllocator.cpp
// replaces, aligned forms included: every library in the process allocates
// through them.

struct HeapCounts {
  long _Allocations = 0;
  long _Frees = 0;
  long _BytesLive = 0;  // as the allocator sized the blocks
};
HeapCounts CurrentHeapCounts();

// The blocks allocated while a trace was open and not freed before its end.
struct HeldBlocks {
  long _Blocks = 0;
  long _BytesRequested = 0;
  long _BytesUsable = 0;  // as the allocator sized the blocks
  bool _Complete = true;  // false when the trace had more blocks than it can follow
};
void BeginHeldTrace();
HeldBlocks EndHeldTrace();
