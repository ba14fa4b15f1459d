#pragma once

// Element blocks of the lists that outgrow the storage inside them. Blocks
// come in size classes (16 elements, then doubling) and a block given back
// is kept for the next list of its class, so that lists made and dropped by
// the thousand on every walk stop reaching the process allocator. A few
// blocks are kept per class; the rest, and blocks larger than any class, go
// back to the allocator at once, and whatever is kept is freed at exit.
// Plain state: the runtime runs on the scene-graph thread.

// The capacity of the block that holds `elements`: its class's, or exactly
// `elements` beyond the largest class.
int KELListBlockCapacity(int elements);

// A block of `capacity` elements, as KELListBlockCapacity gives: a kept one
// or a new one. Throws std::bad_alloc when none can be had.
void** KELTakeListBlock(int capacity);

// `block`, taken with `capacity`, is no longer used.
void KELGiveBackListBlock(void** block, int capacity);

// Blocks kept for reuse now, whatever their class.
int KELKeptListBlockCount();
