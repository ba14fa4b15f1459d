// Reading sticker files: the rounds and lines they give, and every bad line
// reported with its file and line number.
#include <gtest/gtest.h>

#include <sstream>

#include "StickerFile.h"

namespace {

StickerPlan Parse(const std::string& text, std::vector<std::string>& errors) {
  std::istringstream in(text);
  StickerPlan plan;
  ParseStickerPlan(in, "scene.stickers", plan, errors);
  return plan;
}

TEST(StickerFile, GivesRoundsOfLines) {
  std::vector<std::string> errors;
  const StickerPlan plan = Parse(
      "# a comment\n"
      "node Front Axle = tag   brand\n"
      "\n"
      "face Cylinder #2 7 = stripe\n"
      "round\n"
      "mesh Cylinder #2 =\n",
      errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(plan.rounds.size(), 2u);
  ASSERT_EQ(plan.rounds[0].size(), 2u);
  const StickerLine& node = plan.rounds[0][0];
  EXPECT_EQ(node.target, StickerLine::Target::Node);
  EXPECT_EQ(node.name, "Front Axle");  // spaces belong to the name
  EXPECT_EQ(node.stickers, (std::vector<std::string>{"tag", "brand"}));
  EXPECT_EQ(node.where, "scene.stickers:2");
  const StickerLine& face = plan.rounds[0][1];
  EXPECT_EQ(face.target, StickerLine::Target::Face);
  EXPECT_EQ(face.name, "Cylinder #2");  // '#' starts a comment only at the line's start
  EXPECT_EQ(face.face, 7);
  ASSERT_EQ(plan.rounds[1].size(), 1u);
  EXPECT_EQ(plan.rounds[1][0].target, StickerLine::Target::Mesh);
  EXPECT_TRUE(plan.rounds[1][0].stickers.empty());  // the list goes away
}

TEST(StickerFile, ReportsEachBadLineWithItsPlace) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"wheel W = a", "scene.stickers:2: unknown keyword 'wheel' (node, mesh, face or round)"},
      {"node W a", "scene.stickers:2: no '=' before the stickers"},
      {"node = a", "scene.stickers:2: no name before '='"},
      {"face W = a", "scene.stickers:2: a face line needs a mesh name and a face index"},
      {"face W -1 = a", "scene.stickers:2: face index '-1' is not a number from 0"},
      {"face W 1x = a", "scene.stickers:2: face index '1x' is not a number from 0"},
      {"round 2", "scene.stickers:2: 'round' stands alone on its line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> errors;
    const StickerPlan plan = Parse(std::string("node Good = fine\n") + c.line + "\n", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.message);
    EXPECT_EQ(plan.rounds[0].front().name, "Good");  // the good line is kept
  }
}

TEST(StickerFile, ReportsAFileThatCannotBeRead) {
  StickerPlan plan;
  std::vector<std::string> errors;
  EXPECT_FALSE(ReadStickerFile("no/such/file.stickers", plan, errors));
  EXPECT_EQ(errors, (std::vector<std::string>{"no/such/file.stickers: cannot be read"}));
}

}  // namespace
