/*
 * Keeps a sorted, bounded list of messages beside a count of all that came, so that Text can tell
 * how many were left out.
 */
#include "MessageList.h"

#include <algorithm>

#include "Counted.h"

void MessageList::Add(std::uint32_t line, std::string text) {
  ++_Count;
  // After the last kept message of the same line or an earlier one.
  const auto at = std::upper_bound(_Shown.begin(), _Shown.end(), line,
                                   [](std::uint32_t l, const Message& m) { return l < m.line; });
  // When the list is full, a line no earlier than the last kept one adds only to the count.
  if (at == _Shown.end() && _Shown.size() >= kShown) return;
  _Shown.insert(at, {line, std::move(text)});
  if (_Shown.size() > kShown) _Shown.pop_back();
}

std::vector<std::string> MessageList::ShownTexts() const {
  std::vector<std::string> texts;
  for (const Message& message : _Shown) texts.push_back(message.text);
  return texts;
}

std::string MessageList::Text() const {
  std::string text;
  for (const Message& message : _Shown) text += (text.empty() ? "" : "\n") + message.text;
  if (_Count > _Shown.size())
    text += "\n... and " +
            Counted(static_cast<long>(_Count - _Shown.size()), "more message", "more messages");
  return text;
}

void MessageList::Take(const MessageList& other, const std::string& prefix) {
  for (const Message& message : other._Shown) Add(message.line, prefix + message.text);
  // Add has counted the shown ones; of 25 messages with 20 shown, the other 5 come in here.
  _Count += other._Count - other._Shown.size();
}
