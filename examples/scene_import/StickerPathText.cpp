#include "StickerPathText.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Whether `word` stands in `name` between spaces or at its ends, as `add`
// looks for `under`.
bool HoldsWord(std::string_view name, std::string_view word) {
  for (size_t at = name.find(word); at != name.npos; at = name.find(word, at + 1)) {
    const size_t after = at + word.size();
    if ((at == 0 || IsSpace(name[at - 1])) && (after == name.size() || IsSpace(name[after])))
      return true;
  }
  return false;
}

// What a bare name cannot hold: a path's separator, the end of the name, a
// quote, a comment's start, spaces the line's trimming would drop, `add`'s
// keyword.
bool NeedsQuotes(std::string_view name) {
  return name.empty() || name.find_first_of("/=\"") != name.npos || name.front() == '#' ||
         name.find(" #") != name.npos || name.find("\t#") != name.npos || IsSpace(name.front()) ||
         IsSpace(name.back()) || HoldsWord(name, "under");
}

void AppendQuoted(std::string& text, std::string_view name) {
  text += '"';
  for (char c : name) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  text += '"';
}

}  // namespace

std::string StickerPathText(const std::vector<std::string_view>& names,
                            const std::function<bool(std::string_view)>& isName) {
  std::string text;
  bool quoted = false;
  for (std::string_view name : names) {
    if (!text.empty()) text += '/';
    if (NeedsQuotes(name)) {
      AppendQuoted(text, name);
      quoted = true;
    } else {
      text += name;
    }
  }
  if (quoted || names.size() < 2 || !isName(text)) return text;
  std::string path;
  AppendQuoted(path, names.front());
  return path + text.substr(names.front().size());
}
