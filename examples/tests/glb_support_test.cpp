// The parts of the glb writer that stand on their own: the child process
// that runs the exporter, names made valid UTF-8, and the walk that gives
// each occurrence the node that answers for it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "DemoScene.h"
#include "IsolatedRun.h"
#include "KEL3DBagRep.h"
#include "OccurrenceWalk.h"
#include "Utf8Text.h"
#include "VisSGObserver.h"

namespace {

TEST(RunIsolatedTest, ACrashEndsTheChildAndIsToldAsOne) {
  std::string output = "untouched", error;
  EXPECT_FALSE(RunIsolated(
      "the work",
      [](std::string&, std::string&) {
        std::raise(SIGSEGV);
        return true;
      },
      output, error));
  EXPECT_EQ(error, "the work crashed: Segmentation fault");
  EXPECT_EQ(output, "untouched");
  EXPECT_FALSE(RunIsolated(
      "the work", [](std::string&, std::string&) -> bool { std::abort(); }, output, error));
  EXPECT_EQ(error, "the work crashed: Aborted");
  EXPECT_FALSE(RunIsolated(
      "the work", [](std::string&, std::string&) -> bool { std::_Exit(3); }, output, error));
  EXPECT_EQ(error, "the work crashed: it ended with status 3 before its result");
}

TEST(RunIsolatedTest, TheChildsResultOrErrorComesBackWhole) {
  // Larger than a pipe holds, with every byte value.
  std::string sent(3 << 20, '\0');
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7);
  std::string output, error;
  ASSERT_TRUE(RunIsolated(
      "the work",
      [&](std::string& out, std::string&) {
        out = sent;
        return true;
      },
      output, error))
      << error;
  EXPECT_EQ(output, sent);
  output = "untouched";
  EXPECT_FALSE(RunIsolated(
      "the work",
      [](std::string& out, std::string& reason) {
        out = "half";
        reason = "no such format";
        return false;
      },
      output, error));
  EXPECT_EQ(error, "no such format");
  EXPECT_EQ(output, "untouched");
}

TEST(ValidUtf8Test, ValidTextStaysAndOtherBytesAreLatin1) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"wheel", "wheel"},
      {"caf\xc3\xa9 \xe5\x90\x8d \xf0\x9f\x9a\x97", "caf\xc3\xa9 \xe5\x90\x8d \xf0\x9f\x9a\x97"},
      {"caf\xe9", "caf\xc3\xa9"},                                // Latin-1
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                          // an overlong '/'
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},              // a surrogate
      {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},  // past U+10FFFF
      {"ab\xe5\x90", "ab\xc3\xa5\xc2\x90"},                      // cut short at the end
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(ValidUtf8(text), valid) << text;
}

// The tree's own example: root F holds A and B, which hold R, which holds
// C; only (R under F) and (C under it) have nodes. Each occurrence of R
// finds R's node under the father node it inherits, F's, through A or B.
TEST(WalkOccurrencesTest, AnOccurrenceWithoutNodeHandsItsFatherNodeDown) {
  const int alive = KELLiveComponentCount();
  {
    DemoScene scene;
    KELRep* f = scene.Add(new KEL3DBagRep, "F");
    KELRep* a = scene.Add(new KEL3DBagRep, "A");
    KELRep* b = scene.Add(new KEL3DBagRep, "B");
    KELRep* r = scene.Add(new KEL3DBagRep, "R");
    KELRep* c = scene.Add(new KEL3DBagRep, "C");
    f->AddChild(a);
    f->AddChild(b);
    a->AddChild(r);
    b->AddChild(r);
    r->AddChild(c);
    VisSGObserver& observer = *scene.AddView("view", *f).observer;
    VisSGOccurrenceNode* rNode = observer.CreateNewNodeForRep(*observer.GetRootNode(), *r, nullptr);
    ASSERT_TRUE(rNode);
    VisSGOccurrenceNode* cNode = observer.CreateNewNodeForRep(*rNode, *c, nullptr);
    ASSERT_TRUE(cNode);

    const std::vector<Occurrence> walked = WalkOccurrences(observer, *f);
    std::vector<std::string> paths;
    for (const Occurrence& occurrence : walked)
      paths.push_back((occurrence.father < 0 ? "" : paths[occurrence.father] + "/") +
                      scene.NameOf(occurrence.rep));
    EXPECT_EQ(paths, (std::vector<std::string>{"F", "F/A", "F/A/R", "F/A/R/C", "F/B", "F/B/R",
                                               "F/B/R/C"}));
    const std::vector<VisSGOccurrenceNode*> nodes = {
        observer.GetRootNode(), nullptr, rNode, cNode, nullptr, rNode, cNode};
    ASSERT_EQ(walked.size(), nodes.size());
    for (size_t i = 0; i < walked.size(); ++i) EXPECT_EQ(walked[i].node, nodes[i]) << paths[i];
  }
  EXPECT_EQ(KELLiveComponentCount(), alive);
}

}  // namespace
