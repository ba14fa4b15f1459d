#pragma once

#include <string>
#include <vector>

// Messages about an input file: the first kShown are kept, the rest only
// counted, so that a file of bad lines costs neither memory nor pages.
class MessageList {
 public:
  static constexpr size_t kShown = 20;

  void Add(std::string message);
  bool Empty() const { return _Count == 0; }
  size_t Count() const { return _Count; }
  const std::vector<std::string>& Shown() const { return _Shown; }
  // The kept messages a line each, then how many more there were.
  std::string Text() const;

 private:
  std::vector<std::string> _Shown;
  size_t _Count = 0;
};
