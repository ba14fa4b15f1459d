/*
 * Turns parts of a node snapshot into report text and measures how wide a text is on a terminal.
 * Measuring walks the bytes: DecodeAt gives a code point and how far to step, and CodePointWidth
 * gives its columns. The functions keep no state between calls.
 */
#include "SnapshotText.h"

#include "VisSGOccurrenceNode.h"

namespace {

// The code point of the UTF-8 sequence at `text[at]`, and its length in
// `length`; -1 (length 1) for a byte that starts no valid sequence.
long DecodeAt(const std::string& text, size_t at, size_t& length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  // 0xc0 and 0xc1 could only start overlong forms, and 0xf5 and up would lie past U+10FFFF, so
  // both give no length.
  length = lead < 0x80    ? 1
           : lead >= 0xf5 ? 0
           : lead >= 0xf0 ? 4
           : lead >= 0xe0 ? 3
           : lead >= 0xc2 ? 2
                          : 0;
  if (length == 0 || at + length > text.size()) {
    length = 1;
    return -1;
  }
  // The mask keeps the lead's payload bits: for 0xc3 0xa9 it is 0x1f, leaving 3, and the loop
  // gives 3 << 6 | 0x29 = 0xe9.
  long code = length == 1 ? lead : lead & (0x7f >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) {
      length = 1;
      return -1;
    }
    code = (code << 6) | (byte(at + i) & 0x3f);
  }
  return code;
}

int CodePointWidth(long code) {
  if (code >= 0x0300 && code <= 0x036f) return 0;  // combining diacritical marks
  const bool wide = (code >= 0x1100 && code <= 0x115f) || (code >= 0x2e80 && code <= 0xa4cf) ||
                    (code >= 0xac00 && code <= 0xd7a3) || (code >= 0xf900 && code <= 0xfaff) ||
                    (code >= 0xfe30 && code <= 0xfe4f) || (code >= 0xff00 && code <= 0xff60) ||
                    (code >= 0xffe0 && code <= 0xffe6) || (code >= 0x1f300 && code <= 0x1faff) ||
                    (code >= 0x20000 && code <= 0x3fffd);
  return wide ? 2 : 1;
}

}  // namespace

std::string Join(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined.empty() ? "(empty)" : joined;
}

std::string ListText(bool recorded, const std::vector<std::string>& names) {
  return recorded ? Join(names) : "-";
}

std::string FlagsText(const NodeSnapshot& node) {
  // The notify flag alone shows nothing: it counts only with the flag that stops the descent.
  if (!(node.stateFlags & VisSGOccurrenceNode::kDoNotDescend)) return "";
  return node.stateFlags & VisSGOccurrenceNode::kNotifyOnUpdate ? "  [updates stop here, reported]"
                                                                : "  [updates stop here]";
}

size_t DisplayWidth(const std::string& text) {
  size_t width = 0;
  for (size_t at = 0, length = 0; at < text.size(); at += length) {
    const long code = DecodeAt(text, at, length);
    // An invalid byte has length 1, so the walk goes on at the next byte.
    width += code < 0 ? 1 : static_cast<size_t>(CodePointWidth(code));
  }
  return width;
}
