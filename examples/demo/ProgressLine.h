#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// A line on standard error for work that takes more than a second: after
// the first second it says what is running, how far it is (when the work
// tells, through Set) and for how long, each second; when the work ends,
// how long it took. On a terminal the line is redrawn in place; otherwise
// each report is a line of its own. Quick work prints nothing.
class ProgressLine {
 public:
  explicit ProgressLine(std::string what);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine();

  // Whether progress lines are shown at all (they are, unless told not to).
  static void Enable(bool shown) { gEnabled.store(shown, std::memory_order_relaxed); }

  // How much of the work is done, from 0 to 1; from any thread.
  void Set(double fraction) { _Fraction.store(fraction, std::memory_order_relaxed); }

 private:
  void Watch();
  void Show(const std::string& text, bool last);

  static std::atomic<bool> gEnabled;

  std::string _What;
  const bool _Terminal;
  std::atomic<double> _Fraction{-1};  // negative: not told
  std::mutex _Mutex;
  std::condition_variable _Done;
  bool _Finished = false;
  bool _Shown = false;
  std::thread _Watcher;
};
