/*
 * Sticker names are cut out of the schedule's text on request, as fresh strings.
 */
#include "StickerSchedule.h"

std::vector<std::string> SplitWords(std::string_view text, const char* separators) {
  std::vector<std::string> words;
  for (size_t at = text.find_first_not_of(separators); at != text.npos;) {
    // The last word has no separator after it, so npos becomes the text's size; " a  b" gives "a"
    // and "b".
    const size_t end = std::min(text.find_first_of(separators, at), text.size());
    words.emplace_back(text.substr(at, end - at));
    at = text.find_first_not_of(separators, end);
  }
  return words;
}

std::vector<std::string> StickerSchedule::Stickers(const StickerChange& change) const {
  return SplitWords(std::string_view(text).substr(change.stickers.begin, change.stickers.length),
                    separators.c_str());
}
