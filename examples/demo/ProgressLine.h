#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// A line on standard error for work that takes more than a second: after
// the first second it says what is running and for how long, refreshed each
// second, and when the work ends, how long it took. Quick work prints nothing.
class ProgressLine {
 public:
  explicit ProgressLine(std::string what);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine();

 private:
  void Watch();

  std::string _What;
  std::mutex _Mutex;
  std::condition_variable _Done;
  bool _Finished = false;
  bool _Shown = false;
  std::thread _Watcher;
};
