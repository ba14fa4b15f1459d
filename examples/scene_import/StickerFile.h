#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "MessageList.h"

// A sticker file read into lines: the stickers and edits of an imported
// scene, round by round. The grammar, with examples: docs/sticker-files.md.
//
// The plan keeps the file's text once, the unquoted form of quoted names
// after it; a line records where its parts lie in it, so that a plan takes a
// small multiple of the file's size.
struct TextRange {
  std::uint32_t begin = 0;
  std::uint32_t length = 0;
};

struct StickerLine {
  enum class Kind : std::uint8_t {
    Node,    // node NAME = STICKER...
    Mesh,    // mesh NAME = STICKER...
    Face,    // face NAME INDEX = STICKER...
    Remove,  // remove NODE
    Add,     // add NAME under NODE
  };
  // A quoted name is taken as written, never as a path: its range holds the
  // name without its quotes; a path with a quoted step holds its steps
  // separated by NUL bytes, which no sticker file holds.
  static constexpr std::uint8_t kNameQuoted = 1, kRestQuoted = 2;
  Kind kind;
  std::uint8_t quoted;   // kNameQuoted, kRestQuoted
  std::uint32_t round;   // from 0; lines are in round order
  std::uint32_t number;  // the line's number in the file, from 1
  std::int32_t face;     // Face: the index; else -1
  TextRange name;        // the target; Remove: NODE; Add: NAME
  TextRange rest;        // the stickers; Add: NODE
};

struct StickerPlan {
  std::string file;  // as messages name it
  std::string text;
  std::vector<StickerLine> lines;
  std::uint32_t rounds = 1;

  std::string_view Text(TextRange range) const {
    return std::string_view(text).substr(range.begin, range.length);
  }
  // "file:line", for messages.
  std::string Where(const StickerLine& line) const;
};

// Reads a plan from the file's `text`, naming `file` in messages. False
// when a line is not understood; each such line is reported in `errors` as
// "file:line: ...", and the plan keeps the lines that are. A text that holds
// a NUL byte is no sticker file: one message, and no line.
bool ParseStickerPlan(std::string text, const std::string& file, StickerPlan& plan,
                      MessageList& errors);
// The same for the file at `path`, which must be a regular file or a pipe;
// "-" reads standard input, named "<stdin>" in messages.
bool ReadStickerFile(const std::string& path, StickerPlan& plan, MessageList& errors);
