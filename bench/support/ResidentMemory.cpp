#include "ResidentMemory.h"

#include <fstream>
#include <string>

namespace {

// A "Name:   1234 kB" line of /proc/self/status, in bytes; 0 when absent.
long statusBytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kilobytes = 0;
  while (status >> key) {
    if (key == name + ":" && status >> kilobytes) return kilobytes * 1024;
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

}  // namespace

long ResidentBytes() { return statusBytes("VmRSS"); }
long PeakResidentBytes() { return statusBytes("VmHWM"); }

void ResetPeakResidentBytes() {
  // Writing 5 resets the peak; where that is not allowed, the peak stays.
  std::ofstream("/proc/self/clear_refs") << "5";
}
