#include "ProgressLine.h"

#include <chrono>
#include <cstdio>

namespace {
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}
}  // namespace

ProgressLine::ProgressLine(std::string what)
    : _What(std::move(what)), _Watcher([this] { Watch(); }) {}

ProgressLine::~ProgressLine() {
  {
    const std::lock_guard<std::mutex> lock(_Mutex);
    _Finished = true;
  }
  _Done.notify_one();
  _Watcher.join();
}

void ProgressLine::Watch() {
  const Clock::time_point start = Clock::now();
  std::unique_lock<std::mutex> lock(_Mutex);
  for (int second = 1;
       !_Done.wait_until(lock, start + std::chrono::seconds(second), [this] { return _Finished; });
       ++second) {
    std::fprintf(stderr, "\r%s: %d s ...", _What.c_str(), second);
    std::fflush(stderr);
    _Shown = true;
  }
  if (_Shown) std::fprintf(stderr, "\r%s: done in %.1f s\n", _What.c_str(), SecondsSince(start));
}
