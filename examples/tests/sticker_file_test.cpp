// Reading sticker files: the rounds and lines they give, whatever their line
// ends, every bad line reported with its file and line number, and files
// that are no sticker files refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "StickerFile.h"
#include "StickerPathText.h"
#include "StickerSchedule.h"

namespace {

// The plan comes back even when lines were bad, and the parser's return value is dropped: the
// tests judge by `plan` and `errors` alone. The fixed file name is the prefix that the expected
// messages carry.
StickerPlan Parse(const std::string& text, MessageList& errors) {
  StickerPlan plan;
  ParseStickerPlan(text, "scene.stickers", plan, errors);
  return plan;
}

// A line holds only ranges, so its name can be read only through the plan it came from. For a
// quoted name this gives the text with the quotes and escapes already undone.
std::string Name(const StickerPlan& plan, const StickerLine& line) {
  return std::string(plan.Text(line.name));
}

TEST(StickerFile, GivesRoundsOfLines) {
  MessageList errors;
  const StickerPlan plan = Parse(
      "# a comment\n"
      "node Front Axle = tag   brand\n"
      "\n"
      "face Cylinder#2 7 = stripe\n"
      "round\n"
      "mesh Cylinder#2 =\n"
      "remove ROOT/body/wheel\n"
      "add spare wheel under trunk lid under boot\n",
      errors);
  EXPECT_TRUE(errors.Empty()) << errors.Text();
  // Rounds are counted as separators plus one: the single `round` line makes two, and the lines
  // after it carry index 1.
  EXPECT_EQ(plan.rounds, 2u);
  ASSERT_EQ(plan.lines.size(), 5u);
  const StickerLine& node = plan.lines[0];
  EXPECT_EQ(node.kind, StickerLine::Kind::Node);
  EXPECT_EQ(node.round, 0u);
  EXPECT_EQ(Name(plan, node), "Front Axle");  // spaces belong to the name
  // The three spaces between the two words must not yield empty words.
  EXPECT_EQ(SplitWords(plan.Text(node.rest), " \t"), (std::vector<std::string>{"tag", "brand"}));
  EXPECT_EQ(plan.Where(node), "scene.stickers:2");
  const StickerLine& face = plan.lines[1];
  EXPECT_EQ(face.kind, StickerLine::Kind::Face);
  EXPECT_EQ(Name(plan, face), "Cylinder#2");  // a '#' within a word starts no comment
  EXPECT_EQ(face.face, 7);
  EXPECT_EQ(plan.lines[2].kind, StickerLine::Kind::Mesh);
  EXPECT_EQ(plan.lines[2].round, 1u);
  EXPECT_EQ(plan.lines[2].rest.length, 0u);  // the list goes away
  EXPECT_EQ(plan.lines[3].kind, StickerLine::Kind::Remove);
  EXPECT_EQ(Name(plan, plan.lines[3]), "ROOT/body/wheel");
  // NAME ends at the last word "under".
  const StickerLine& add = plan.lines[4];
  EXPECT_EQ(add.kind, StickerLine::Kind::Add);
  EXPECT_EQ(Name(plan, add), "spare wheel under trunk lid");
  EXPECT_EQ(std::string(plan.Text(add.rest)), "boot");
}

TEST(StickerFile, ReadsEveryKindOfLineEndAndSkipsAByteOrderMark) {
  for (const char* end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    const std::string e = end;
    MessageList errors;
    const StickerPlan plan =
        Parse("\xef\xbb\xbfnode A = a" + e + "round" + e + e + "mesh B = b" + e + "bad", errors);
    ASSERT_EQ(plan.lines.size(), 2u);
    EXPECT_EQ(Name(plan, plan.lines[0]), "A");
    EXPECT_EQ(plan.lines[1].round, 1u);
    EXPECT_EQ(Name(plan, plan.lines[1]), "B");
    EXPECT_EQ(std::string(plan.Text(plan.lines[1].rest)), "b");
    EXPECT_EQ(errors.ShownTexts(), (std::vector<std::string>{
                                       "scene.stickers:5: unknown keyword 'bad' (node, mesh, face, "
                                       "remove, add or round)"}));
  }
}

TEST(StickerFile, ReportsEachBadLineWithItsPlace) {
  struct Case {
    // A std::string because the test joins it to a literal, which two plain pointers would not
    // allow.
    std::string line;
    const char* message;
  };
  // Each of these is put second in its text, hence the 2 in every message. The `add` cases cover a
  // missing 'under', a missing name on either side of it, and 'under' as the mere end of a word,
  // as in "Wunder".
  const Case cases[] = {
      {"wheel W = a",
       "scene.stickers:2: unknown keyword 'wheel' (node, mesh, face, remove, add or round)"},
      {"node W a", "scene.stickers:2: no '=' before the stickers"},
      {"node = a", "scene.stickers:2: no name before '='"},
      {"face W = a", "scene.stickers:2: a face line needs a mesh name and a face index"},
      {"face W -1 = a", "scene.stickers:2: face index '-1' is not a number from 0"},
      {"face W 1x = a", "scene.stickers:2: face index '1x' is not a number from 0"},
      {"round 2", "scene.stickers:2: 'round' stands alone on its line"},
      {"node \"W = a", "scene.stickers:2: a quote is not closed"},
      {"node W\"x\" = a",
       "scene.stickers:2: a quote must hold a whole name, or a whole name of a path"},
      {"remove \"a\"b/c",
       "scene.stickers:2: a quote must hold a whole name, or a whole name of a path"},
      {"remove", "scene.stickers:2: 'remove' needs the name of a node"},
      {"add W",
       "scene.stickers:2: 'add' needs a node or mesh name, 'under' and the name of a node"},
      {"add W under",
       "scene.stickers:2: 'add' needs a node or mesh name, 'under' and the name of a node"},
      {"add under B",
       "scene.stickers:2: 'add' needs a node or mesh name, 'under' and the name of a node"},
      {"add Wunder B",
       "scene.stickers:2: 'add' needs a node or mesh name, 'under' and the name of a node"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MessageList errors;
    const StickerPlan plan = Parse("node Good = fine\n" + c.line + "\n", errors);
    // Comparing the whole list also proves that one bad line gives exactly one message, with no
    // follow-up errors.
    EXPECT_EQ(errors.ShownTexts(), std::vector<std::string>{c.message});
    ASSERT_EQ(plan.lines.size(), 1u);  // the good line is kept
    EXPECT_EQ(Name(plan, plan.lines[0]), "Good");
  }
}

// The parts of a line as the resolution reads them; a NUL separates the
// names of a quoted path.
struct Parts {
  StickerLine::Kind kind;
  std::string name, rest;
  // The bits kNameQuoted and kRestQuoted, or 0 when both parts are bare. They tell a reader which
  // separator splits a path.
  std::uint8_t quoted;
  // -1 on every line that is not a `face` line, since 0 is a valid index.
  int face;
};

// The plan holds one line, and it has these parts.
void ExpectTheOneLine(const StickerPlan& plan, const Parts& parts) {
  // A failed ASSERT leaves only this helper, so it keeps lines[0] from being read in an empty plan
  // while the caller's loop goes on to its next case.
  ASSERT_EQ(plan.lines.size(), 1u);
  const StickerLine& line = plan.lines[0];
  EXPECT_EQ(line.kind, parts.kind);
  EXPECT_EQ(Name(plan, line), parts.name);
  EXPECT_EQ(std::string(plan.Text(line.rest)), parts.rest);
  EXPECT_EQ(line.quoted, parts.quoted);
  EXPECT_EQ(line.face, parts.face);
}

TEST(StickerFile, ACommentEndsEveryKindOfLine) {
  using Kind = StickerLine::Kind;
  struct Case {
    const char* line;
    Parts parts;
  };
  // A '#' starts a comment when a space or a tab comes before it, and needs no space after it
  // ("#tyre"). The blanks before it are dropped too: the first case gives "milk-co", not "milk-co
  // ".
  const Case cases[] = {
      {"node ROOT = milk-co   # the whole truck", {Kind::Node, "ROOT", "milk-co", 0, -1}},
      {"mesh Geometry-mesh002-1 =\t# no list any more",
       {Kind::Mesh, "Geometry-mesh002-1", "", 0, -1}},
      {"face wheel 0 = tread #tyre", {Kind::Face, "wheel", "tread", 0, 0}},
      {"remove ROOT/locator  # with its subtree", {Kind::Remove, "ROOT/locator", "", 0, -1}},
      {"add wheel under body # a third one", {Kind::Add, "wheel", "body", 0, -1}},
      // '#' within a word is part of it, in names and stickers alike.
      {"node node#3 = a#b c", {Kind::Node, "node#3", "a#b c", 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MessageList errors;
    // The added line shows that `round` takes a comment although it refuses any other word, and
    // that a last round without lines still counts.
    const StickerPlan plan = Parse(std::string(c.line) + "\nround # the second\n", errors);
    EXPECT_TRUE(errors.Empty()) << errors.Text();
    EXPECT_EQ(plan.rounds, 2u);
    ExpectTheOneLine(plan, c.parts);
  }
}

TEST(StickerFile, AQuotedNameIsTakenAsWritten) {
  using Kind = StickerLine::Kind;
  // Both are constants, so `name | rest`, which is an int, may initialise the uint8_t field within
  // braces: a constant that fits is not a narrowing conversion.
  constexpr std::uint8_t name = StickerLine::kNameQuoted, rest = StickerLine::kRestQuoted;
  struct Case {
    const char* line;
    Parts parts;
  };
  // The NUL-separated names need an explicit length, as a plain literal would end at the first
  // NUL: "ROOT", "x/y" and "z" with two separators make 10. One quoted step is enough to have the
  // whole path separated by NULs, its bare steps included.
  const Case cases[] = {
      {R"(node "a/b = c #d" = x # the name holds /, = and " #")",
       {Kind::Node, "a/b = c #d", "x", name, -1}},
      {R"(mesh " edge spaces " = x)", {Kind::Mesh, " edge spaces ", "x", name, -1}},
      {R"(face "say \"hi\" \\ 2" 4 = x)", {Kind::Face, R"(say "hi" \ 2)", "x", name, 4}},
      // A path whose names are quoted where they must be.
      {R"(remove ROOT/"x/y"/z)", {Kind::Remove, std::string("ROOT\0x/y\0z", 10), "", name, -1}},
      {R"(add "a under b" under "c d")", {Kind::Add, "a under b", "c d", name | rest, -1}},
      {R"(add a under ROOT/"c")", {Kind::Add, "a", std::string("ROOT\0c", 6), rest, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MessageList errors;
    const StickerPlan plan = Parse(std::string(c.line) + "\n", errors);
    EXPECT_TRUE(errors.Empty()) << errors.Text();
    ExpectTheOneLine(plan, c.parts);
  }
}

TEST(StickerFile, ATextWithANulByteIsOneMessage) {
  MessageList errors;
  std::string text;
  // The length 12 keeps the NUL in the string; without it each line would stop after "node A". The
  // text then holds 100 NULs, for which a single message without a line number is expected.
  for (int i = 0; i < 100; ++i) text += std::string("node A\0 = b\n", 12);
  const StickerPlan plan = Parse(text, errors);
  EXPECT_EQ(errors.ShownTexts(),
            std::vector<std::string>{"scene.stickers: is not a text file (it holds a NUL byte)"});
  EXPECT_TRUE(plan.lines.empty());
}

TEST(StickerFile, PrintsTwentyErrorsThenCountsTheRest) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "bad line\n";
  MessageList errors;
  Parse(text, errors);
  EXPECT_EQ(errors.Count(), 1000u);
  ASSERT_EQ(errors.ShownTexts().size(), MessageList::kShown);
  EXPECT_EQ(errors.ShownTexts().back().rfind("scene.stickers:20: ", 0), 0u);
  const std::string shown = errors.Text();
  // Of 1000 messages 20 are shown, which leaves 980 for the closing line.
  EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), "... and 980 more messages");
}

TEST(StickerFile, RefusesWhatIsNoRegularFile) {
  struct Case {
    const char* path;
    const char* message;
  };
  // Reading /dev/null would simply give an empty text, so only a check of the file's type can
  // refuse it. These messages concern the file as a whole and carry no line number.
  for (const Case& c :
       {Case{"no/such/file.stickers",
             "no/such/file.stickers: cannot be read: No such file or directory"},
        Case{".", ".: is a directory, not a sticker file"},
        Case{"/dev/null", "/dev/null: is a device or socket, not a sticker file"}}) {
    SCOPED_TRACE(c.path);
    StickerPlan plan;
    MessageList errors;
    EXPECT_FALSE(ReadStickerFile(c.path, plan, errors));
    EXPECT_EQ(errors.ShownTexts(), std::vector<std::string>{c.message});
  }
}

// The names a line's NAME (or, for `add`, its NODE) gives the resolution: a
// quoted one's steps lie between NUL bytes, a bare one's between slashes.
std::vector<std::string> NamesRead(const StickerPlan& plan, TextRange range, bool quoted) {
  const std::string text(plan.Text(range));
  std::vector<std::string> names;
  const char separator = quoted ? '\0' : '/';
  for (size_t at = 0;;) {
    // At the last name find gives npos, which min turns into the text's size, and that ends the
    // loop. "a/b" gives [0,1) and then [2,3); an empty text gives one empty name.
    const size_t end = std::min(text.find(separator, at), text.size());
    names.push_back(text.substr(at, end - at));
    if (end == text.size()) return names;
    at = end + 1;
  }
}

TEST(StickerPathText, WritesNamesThatEveryKindOfLineReadsBack) {
  struct Case {
    std::vector<std::string_view> names;
    const char* written;
  };
  // Only the steps that need quotes get them: for a '/', an '=', a '#' that starts a word, blanks
  // at the ends, quotes, or the word "under". A '#' inside a word and "undercarriage" stay bare.
  const Case cases[] = {
      {{"ROOT", "body", "wheel"}, "ROOT/body/wheel"},
      {{"ROOT", "node#3", "Gel\xc3\xa4nde \x1b x"}, "ROOT/node#3/Gel\xc3\xa4nde \x1b x"},
      {{"ROOT", "lid/top", "hinge"}, R"(ROOT/"lid/top"/hinge)"},
      {{"lid/top"}, R"("lid/top")"},
      {{"ROOT", "a = b"}, R"(ROOT/"a = b")"},
      {{"#3", "x #1", "y\t#2"}, "\"#3\"/\"x #1\"/\"y\t#2\""},
      {{"ROOT", " wheel", "tab\t"}, "ROOT/\" wheel\"/\"tab\t\""},
      {{"ROOT", R"(say "hi" \ now)"}, R"(ROOT/"say \"hi\" \\ now")"},
      {{"ROOT", "spare under seat", "under"}, R"(ROOT/"spare under seat"/"under")"},
      {{"ROOT", "undercarriage"}, "ROOT/undercarriage"},
      // The bare path is also a part's name, which a bare NAME would mean.
      {{"a", "b"}, R"("a"/b)"},
  };
  // Stands in for the lookup of part names and knows just "a/b", so only the last case meets a
  // clash. Quoting one step is enough there to mark the text as a path.
  const auto isName = [](std::string_view text) { return text == "a/b"; };
  for (const Case& test : cases) {
    const std::string written = StickerPathText(test.names, isName);
    SCOPED_TRACE(written);
    EXPECT_EQ(written, test.written);
    const std::vector<std::string> names(test.names.begin(), test.names.end());
    MessageList errors;
    // The same path goes through all five kinds of line, and in `add` on both sides of 'under', so
    // a name that is harmless in one kind but splits another is caught.
    const StickerPlan plan =
        Parse("node " + written + " = x\nmesh " + written + " = x\nface " + written +
                  " 0 = x\nremove " + written + "\nadd " + written + " under " + written + "\n",
              errors);
    ASSERT_TRUE(errors.Empty()) << errors.Text();
    ASSERT_EQ(plan.lines.size(), 5u);
    for (const StickerLine& line : plan.lines)
      EXPECT_EQ(NamesRead(plan, line.name, line.quoted & StickerLine::kNameQuoted), names);
    const StickerLine& add = plan.lines.back();
    // In an `add` line the rest is the father's path, with a quote bit of its own.
    EXPECT_EQ(NamesRead(plan, add.rest, add.quoted & StickerLine::kRestQuoted), names);
  }
}

TEST(MessageList, KeepsTheEarliestLinesInTheirOrder) {
  MessageList list;
  list.Add(9, "nine");
  list.Add(2, "two");
  list.Add(5, "five");
  list.Add(2, "two again");
  list.Add(0, "the file");
  EXPECT_EQ(list.ShownTexts(),
            (std::vector<std::string>{"the file", "two", "two again", "five", "nine"}));
  // The 5 messages above and these 30 make 35, more than the list shows.
  for (std::uint32_t line = 100; line < 130; ++line) list.Add(line, std::to_string(line));
  list.Add(1, "one");  // after the list is full, still among the first
  EXPECT_EQ(list.Count(), 36u);
  const std::vector<std::string> shown = list.ShownTexts();
  ASSERT_EQ(shown.size(), MessageList::kShown);
  EXPECT_EQ(shown[1], "one");
  EXPECT_EQ(shown.back(), "113");
  const std::string text = list.Text();
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "... and 16 more messages");
}

}  // namespace
