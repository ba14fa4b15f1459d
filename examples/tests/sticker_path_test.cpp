// A path written by StickerPath reads back, through the sticker file's own
// parser, as the names it was made of.
#include <gtest/gtest.h>

#include "StickerFile.h"
#include "StickerPath.h"

namespace {

// The names of a `remove PATH` line as the parser reads them: a quoted path
// holds its steps separated by NUL bytes, a bare one by '/'.
std::vector<std::string> ParsedSteps(const std::string& path) {
  StickerPlan plan;
  MessageList errors;
  if (!ParseStickerPlan("remove " + path + "\n", "test", plan, errors) || plan.lines.size() != 1)
    return {"(not understood: " + errors.Text() + ")"};
  const StickerLine& line = plan.lines.front();
  const char separator = line.quoted & StickerLine::kNameQuoted ? '\0' : '/';
  const std::string name(plan.Text(line.name));
  std::vector<std::string> steps;
  for (size_t begin = 0;;) {
    const size_t end = name.find(separator, begin);
    steps.push_back(name.substr(begin, end - begin));
    if (end == name.npos) return steps;
    begin = end + 1;
  }
}

TEST(StickerPathTest, APathReadsBackAsItsNames) {
  const std::vector<std::vector<std::string>> paths = {
      {"ROOT", "body", "wheel"},
      {"ROOT", "lid/top", "hinge"},                 // a '/' inside a name
      {"ROOT", "left wheel", "node#3", "a #b"},     // spaces, '#' inside and after one
      {"ROOT", "x = y", " padded "},                // '=' and spaces at the ends
      {"ROOT", "say \"hi\"", "back\\slash", "\\"},  // quotes and backslashes
      {"só", "名前"},                               // UTF-8 as it is
  };
  for (const std::vector<std::string>& names : paths) {
    std::string path;
    for (const std::string& name : names) path = AppendStickerPathStep(path, name);
    EXPECT_EQ(ParsedSteps(path), names) << path;
  }
}

TEST(StickerPathTest, APlainNameStaysBareAndAnotherIsQuoted) {
  EXPECT_EQ(StickerPathStep("nodes[13]"), "nodes[13]");
  EXPECT_EQ(StickerPathStep("a/b"), "\"a/b\"");
  EXPECT_EQ(StickerPathStep("say \"hi\""), "\"say \\\"hi\\\"\"");
  EXPECT_EQ(AppendStickerPathStep("", "ROOT"), "ROOT");
}

}  // namespace
