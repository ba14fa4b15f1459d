#pragma once

// Lets tests make the runtime's class-level allocators (components and meta
// classes) return null, so that every "no storage" path can be reached, and
// the blocks of long lists, which come from the C allocator and not from
// operator new, throw std::bad_alloc.
// Plain counters: the runtime runs on the thread that drives the scene graph.

// Which allocator a schedule applies to; the others go on untouched and are
// not counted.
enum class KELAllocator { Any, Component, MetaClass, LongListBlock };

// The allocation after `successesFirst` successful ones fails, and so do the
// `failures - 1` after it; then allocations succeed again.
void KELScheduleAllocationFailure(int successesFirst, int failures = 1,
                                  KELAllocator allocator = KELAllocator::Any);
void KELCancelAllocationFailure();

// Consumes one allocation of `allocator`: true when it must fail.
bool KELAllocationMustFail(KELAllocator allocator);
