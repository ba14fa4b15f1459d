#pragma once

// Element blocks of the lists that outgrow the storage inside them. Blocks
// come in size classes (16 elements, then doubling) and a block given back
// is kept for the next list of its class, so that lists made and dropped by
// the thousand on every walk stop reaching the process allocator. A few
// blocks are kept per class; the rest go back to the allocator at once, and
// whatever is kept is freed at exit. The blocks that go on doubling past the
// largest class come from the C allocator, grow with realloc and are never
// kept.
// Plain state: the runtime runs on the scene-graph thread.

// The capacity of the block that holds `elements`: the smallest power of two
// from 16 up that holds them (its class's, below the largest class), or the
// most an element count can be when no power of two can.
int KELListBlockCapacity(int elements);

// A block of `capacity` elements, as KELListBlockCapacity gives: a kept one
// or a new one. Throws std::bad_alloc when none can be had, as a block past
// the largest class also does when a test schedules the failure of a
// KELAllocator::LongListBlock.
void** KELTakeListBlock(int capacity);

// `block`, taken with `capacity` and holding `count` elements, replaced by a
// block of `grownCapacity` that holds the same elements first. Throws
// std::bad_alloc, leaving `block` as it was, when none can be had.
void** KELGrowListBlock(void** block, int capacity, int count, int grownCapacity);

// `block`, taken with `capacity`, is no longer used.
void KELGiveBackListBlock(void** block, int capacity);

// Blocks kept for reuse now, whatever their class.
int KELKeptListBlockCount();
