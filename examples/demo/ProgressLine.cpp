/*
 * Reports on long work from a thread of its own, so the work need only call Set now and then, or
 * not at all. The constructor starts the thread, which sleeps on a condition variable between
 * reports. The destructor wakes it and waits until it has printed its closing line.
 */
#include "ProgressLine.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}
}  // namespace

std::atomic<bool> ProgressLine::gEnabled{true};

// `_Watcher` is the last member declared, so the thread starts after the members it uses are
// initialized.
ProgressLine::ProgressLine(std::string what)
    : _What(std::move(what)),
      _Terminal(isatty(STDERR_FILENO) == 1),
      _Watcher([this] { Watch(); }) {}

ProgressLine::~ProgressLine() {
  {
    // Setting the flag under the mutex keeps the watcher from testing it, missing the notification
    // and sleeping on to its next deadline.
    const std::lock_guard<std::mutex> lock(_Mutex);
    _Finished = true;
  }
  _Done.notify_one();
  _Watcher.join();
}

void ProgressLine::Show(const std::string& text, bool last) {
  if (!gEnabled.load(std::memory_order_relaxed)) return;
  // On a terminal the line is redrawn; "\033[K" clears what a longer one left.
  if (_Terminal)
    std::fprintf(stderr, "\r%s: %s\033[K%s", _What.c_str(), text.c_str(), last ? "\n" : "");
  else
    std::fprintf(stderr, "%s: %s\n", _What.c_str(), text.c_str());
  std::fflush(stderr);
  _Shown = true;
}

void ProgressLine::Watch() {
  const Clock::time_point start = Clock::now();
  std::unique_lock<std::mutex> lock(_Mutex);
  // Deadlines count from `start`, so time spent printing does not add up.
  for (int second = 1;
       !_Done.wait_until(lock, start + std::chrono::seconds(second), [this] { return _Finished; });
       ++second) {
    const double fraction = _Fraction.load(std::memory_order_relaxed);
    const std::string done =
        fraction < 0 ? "" : std::to_string(static_cast<int>(fraction * 100)) + "%, ";
    Show(done + std::to_string(second) + " s ...", false);
  }
  if (_Shown) {
    char took[32];
    std::snprintf(took, sizeof took, "done in %.1f s", SecondsSince(start));
    Show(took, true);
  }
}
