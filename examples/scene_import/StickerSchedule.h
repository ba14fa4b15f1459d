#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "StickerFile.h"

class KELRep;

// One change of what a rep hands out: its object stickers (face -1) or the
// stickers of one face; no stickers: no list any more.
struct StickerChange {
  KELRep* rep;
  std::int32_t face;
  TextRange stickers;  // in StickerSchedule::text
};

// One edit of the rep tree, checked against the tree that the edits before
// it leave: Remove takes the child at `index` out of `bag`; Add appends
// `child` to `bag` (at `index`, its child count then).
struct RepEdit {
  enum class Kind : std::uint8_t { Remove, Add };
  Kind kind;
  KELRep* bag;
  int index;
  KELRep* child;
};

// A round: its edits, made first, then its sticker changes.
struct StickerRound {
  std::vector<RepEdit> edits;
  std::vector<StickerChange> changes;
};

// The rounds of a scene, with the stickers' names kept once in `text`,
// separated by any of `separators`.
struct StickerSchedule {
  std::string text;
  std::string separators = " \t";
  std::vector<StickerRound> rounds;

  std::vector<std::string> Stickers(const StickerChange& change) const;
};

// The words of `text` between any of `separators`.
std::vector<std::string> SplitWords(std::string_view text, const char* separators);
