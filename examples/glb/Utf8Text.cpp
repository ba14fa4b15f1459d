/*
 * Walks the text once, copying each well-formed UTF-8 sequence whole and re-encoding any other
 * byte as a two-byte sequence.
 */
#include "Utf8Text.h"

namespace {

// The length of the valid UTF-8 sequence at `text[at]`, or 0.
size_t SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned int low, high;  // the bounds of the second byte
  // 0xc0 and 0xc1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, low = 0x80, high = 0xbf;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    low = lead == 0xe0 ? 0xa0 : 0x80;   // no overlong form
    high = lead == 0xed ? 0x9f : 0xbf;  // no surrogate
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    low = lead == 0xf0 ? 0x90 : 0x80;
    high = lead == 0xf4 ? 0x8f : 0xbf;  // up to U+10FFFF
  } else {
    return 0;
  }
  // The length test comes first, so a sequence cut off by the end of the text is rejected without
  // reading past it.
  if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
  return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = SequenceLength(text, at);
    if (length > 0) {
      valid.append(text.substr(at, length));
      at += length;
      continue;
    }
    // Only one byte is consumed, so the next may still start a valid sequence. A lone 0xe9 becomes
    // 0xc3 0xa9.
    const auto latin1 = static_cast<unsigned char>(text[at++]);
    valid += static_cast<char>(0xc0 | (latin1 >> 6));
    valid += static_cast<char>(0x80 | (latin1 & 0x3f));
  }
  return valid;
}
