#pragma once

// Element blocks of the lists that outgrow the storage inside them. Blocks
// come in size classes (16 elements, then doubling) and a block given back
// is kept for the next list of its class, so that lists made and dropped by
// the thousand on every walk stop reaching the process allocator. A few
// blocks are kept per class; the rest, and the blocks that go on doubling
// past the largest class, go back to the allocator at once, and whatever is
// kept is freed at exit.
// Plain state: the runtime runs on the scene-graph thread.

// The capacity of the block that holds `elements`: the smallest power of two
// from 16 up that holds them (its class's, below the largest class), or the
// most an element count can be when no power of two can.
int KELListBlockCapacity(int elements);

// A block of `capacity` elements, as KELListBlockCapacity gives: a kept one
// or a new one. Throws std::bad_alloc when none can be had.
void** KELTakeListBlock(int capacity);

// `block`, taken with `capacity`, is no longer used.
void KELGiveBackListBlock(void** block, int capacity);

// Blocks kept for reuse now, whatever their class.
int KELKeptListBlockCount();
