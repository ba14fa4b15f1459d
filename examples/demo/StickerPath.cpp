#include "StickerPath.h"

namespace {

// Quoting a name that needs none is harmless; one that needs it and is left
// bare reads as a path, a comment, or the end of the name.
bool NeedsQuotes(std::string_view name) {
  return name.empty() || name.find_first_of("/=#\"\\ \t") != name.npos;
}

}  // namespace

std::string StickerPathStep(std::string_view name) {
  if (!NeedsQuotes(name)) return std::string(name);
  std::string step = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') step += '\\';
    step += c;
  }
  return step + '"';
}

std::string AppendStickerPathStep(std::string path, std::string_view name) {
  if (!path.empty()) path += '/';
  return path + StickerPathStep(name);
}
