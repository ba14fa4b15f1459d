/*
 * Keeps the first messages of a list and counts the rest.
 */
#include "MessageList.h"

#include "Counted.h"

void MessageList::Add(std::string message) {
  // The count also rises for dropped messages: after 23 calls 20 are kept, and Text() ends with
  // "... and 3 more messages".
  if (_Count++ < kShown) _Shown.push_back(std::move(message));
}

std::string MessageList::Text() const {
  std::string text;
  for (const std::string& message : _Shown) text += (text.empty() ? "" : "\n") + message;
  if (_Count > kShown)
    text +=
        "\n... and " + Counted(static_cast<long>(_Count - kShown), "more message", "more messages");
  return text;
}
