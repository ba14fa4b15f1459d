#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Messages about an input file, in the order of its lines: the kShown of
// the earliest lines are kept, the rest only counted, so that a file of bad
// lines costs neither memory nor pages. Messages of one line keep the order
// in which they came; a message about the whole file has line 0.
class MessageList {
 public:
  static constexpr size_t kShown = 20;
  struct Message {
    std::uint32_t line;
    std::string text;
  };

  void Add(std::uint32_t line, std::string text);
  bool Empty() const { return _Count == 0; }
  size_t Count() const { return _Count; }
  // The kept messages, by line.
  const std::vector<Message>& Shown() const { return _Shown; }
  std::vector<std::string> ShownTexts() const;
  // The kept messages a line each, then how many more there were.
  std::string Text() const;
  // Adds the messages of `other`, each with `prefix` before its text.
  void Take(const MessageList& other, const std::string& prefix);

 private:
  std::vector<Message> _Shown;
  size_t _Count = 0;
};
