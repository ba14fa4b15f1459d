#pragma once

// Lets tests make the runtime's class-level allocators (components and meta
// classes) return null, so that every "no storage" path can be reached.
// Plain counters: the runtime runs on the thread that drives the scene graph.

// The allocation after `successesFirst` successful ones fails, and so do the
// `failures - 1` after it; then allocations succeed again.
void KELScheduleAllocationFailure(int successesFirst, int failures = 1);
void KELCancelAllocationFailure();

// Consumes one allocation: true when it must fail.
bool KELAllocationMustFail();
