/*
 * Turns the parts of a node into text for one line of output and measures how wide that text
 * appears. Printable should come before DisplayWidth where the escaped form is what gets shown,
 * since an escape is wider than the byte it replaces. Join and ListText leave control characters
 * as they are.
 */
#include "SnapshotText.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdio>

#include "VisSGOccurrenceNode.h"

std::string Join(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined.empty() ? "(empty)" : joined;
}

std::string ListText(bool recorded, const std::vector<std::string>& names) {
  return recorded ? Join(names) : "-";
}

std::string FlagsText(const NodeSnapshot& node) {
  // The second flag matters only together with the first: alone it gives no text.
  if (!(node.stateFlags & VisSGOccurrenceNode::kDoNotDescend)) return "";
  return node.stateFlags & VisSGOccurrenceNode::kNotifyOnUpdate ? "  [updates stop here, reported]"
                                                                : "  [updates stop here]";
}

std::string Printable(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast they would
    // fail the range test and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      shown += c;
      continue;
    }
    const char* named = c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : nullptr;
    char escaped[8];
    if (!named) std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    shown += named ? named : escaped;
  }
  return shown;
}

// A cluster's width is added only when the next one starts or the text ends. For "e" and a
// combining accent, the widths 1 and 0 give a cluster of 1.
size_t DisplayWidth(const std::string& text) {
  constexpr utf8proc_int32_t kEmojiPresentation = 0xfe0f;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  const auto size = static_cast<utf8proc_ssize_t>(text.size());
  size_t width = 0;
  int cluster = 0;  // the width of the cluster read so far
  utf8proc_int32_t previous = -1, state = 0;
  for (utf8proc_ssize_t at = 0; at < size;) {
    utf8proc_int32_t code = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &code);
    if (length <= 0) {  // a byte that is no UTF-8: a cluster of its own
      // Adds the pending cluster and one column for the bad byte; the reset makes the next
      // character start afresh.
      width += static_cast<size_t>(cluster) + 1;
      cluster = 0;
      previous = -1;
      state = 0;
      ++at;
      continue;
    }
    if (previous < 0 || utf8proc_grapheme_break_stateful(previous, code, &state)) {
      width += static_cast<size_t>(cluster);
      cluster = 0;
    }
    // The selector sets the width outright: a character one column wide followed by it counts 2.
    cluster = code == kEmojiPresentation ? 2 : std::max(cluster, utf8proc_charwidth(code));
    previous = code;
    at += length;
  }
  return width + static_cast<size_t>(cluster);
}
