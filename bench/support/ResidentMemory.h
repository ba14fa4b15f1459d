#pragma once

// The process's resident memory as the kernel counts it, in bytes: now, and
// the peak since the last reset (or since the process started).
long ResidentBytes();
long PeakResidentBytes();
// Makes the peak start again from the current resident size.
void ResetPeakResidentBytes();
