#include "StickerPath.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool NeedsQuotes(const std::string& name) {
  if (name.empty() || IsBlank(name.front()) || IsBlank(name.back()) || name.front() == '#')
    return true;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '/' || c == '=' || c == '"' || (c == '#' && IsBlank(name[i - 1]))) return true;
  }
  return false;
}

}  // namespace

std::string StickerPathName(const std::string& name) {
  if (!NeedsQuotes(name)) return name;
  std::string quoted = "\"";
  for (const char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}
