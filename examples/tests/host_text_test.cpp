// What the host writes from snapshots: columns by display width, the change
// listing, the Graphviz layout with folded subtrees, and the page's parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Base64.h"
#include "DotWriter.h"
#include "HtmlPage.h"
#include "PageData.h"
#include "SnapshotText.h"
#include "TreePrinter.h"

namespace {

// The byte, code point and column counts differ on purpose: the two ideographs are six bytes and
// two code points but four columns. SCOPED_TRACE names the text of a failing case.
TEST(DisplayWidth, CountsColumnsNotBytes) {
  struct Case {
    const char* text;
    size_t width;
  };
  // A byte that belongs to no valid sequence takes one column, so a, \xff and b give 3 and the two
  // bytes of the cut sequence give 2. The literal with \xff is split before b because a hex escape
  // takes in every hex digit that follows, and b is one.
  for (const Case& c :
       {Case{"wheel", 5}, Case{"R\u00e4der", 5}, Case{"\u8eca\u8f2a", 4},  // two wide characters
        Case{"e\u0301", 1},                                     // e and a combining accent
        Case{"\U0001F468\u200D\U0001F469\u200D\U0001F467", 2},  // a family: one ZWJ sequence
        Case{"a\u200Db", 2},          // a joiner between letters takes no column
        Case{"\u263A\uFE0F", 2},      // emoji presentation
        Case{"\u270C\uFE0E", 1},      // text presentation
        Case{"\u845B\U000E0100", 2},  // an ideograph and its variation selector
        Case{"a\xff"
             "b",
             3},                 // a byte that is no UTF-8
        Case{"\xe8\xbb", 2}}) {  // a cut sequence
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DisplayWidth(c.text), c.width);
  }
}

// Node identities shared by every hand-made view; only compared, never read.
long gNodeIds[16];

// A view of hand-made nodes, each added after its father.
struct HandMadeView {
  HandMadeView() { view.view = "main view"; }
  // The same n gives the same pointer in every HandMadeView, which is how a before view and an
  // after view come to hold the same node. n must stay below 16, the size of gNodeIds.
  static const VisSGOccurrenceNode* Id(int n) {
    return reinterpret_cast<const VisSGOccurrenceNode*>(&gNodeIds[n]);
  }
  // A parent of -1 makes a root with a null father at depth 0. Any other parent must have been
  // added already, because the depth is read from its record: an unknown one would give depth 0 as
  // well. The tests finish with the returned reference before the next Add, so it doesn't matter
  // to them whether growing the list moves its nodes.
  NodeSnapshot& Add(int n, int parent, const std::string& path, bool feature) {
    NodeSnapshot node{};
    node.node = Id(n);
    node.parent = parent < 0 ? nullptr : Id(parent);
    node.depth = parent < 0 ? 0 : 1 + DepthOf(parent);
    node.occurrences = 1;
    node.paths = {path};
    // For a path without a slash rfind gives npos, and adding 1 wraps it to 0, so "root" is taken
    // whole; "root/x/hinge" gives "hinge". A rep name that itself holds a slash has to be set by
    // the caller afterwards.
    node.rep = path.substr(path.rfind('/') + 1);
    node.repClass = "KEL3DBagRep";
    node.hasFeature = feature;
    node.objectsRecorded = feature;
    // The comma joins both assignments into the one statement under the if, so a node without
    // feature keeps both lists empty.
    if (feature) node.objects = {"tag"}, node.stack = {"tag"};
    view.nodes.push_back(node);
    return view.nodes.back();
  }
  // Gives -1 for a node that was not added, which no real depth can equal.
  int DepthOf(int n) const {
    for (const NodeSnapshot& node : view.nodes)
      if (node.node == Id(n)) return node.depth;
    return -1;
  }
  ViewSnapshot view;
};

// "Räder" and "wheel" are both five columns wide but six and five bytes long, so padding by bytes
// would move the class column of one of them.
TEST(TreePrinter, AlignsColumnsByDisplayWidth) {
  HandMadeView made;
  made.Add(0, -1, "root", true);
  // The literal is split because d and e are hex digits and would otherwise be read as part of the
  // escape \xa4.
  made.Add(1, 0,
           "root/R\xc3\xa4"
           "der",
           true);
  made.Add(2, 0, "root/wheel", true);
  std::ostringstream out;
  PrintTree(out, made.view, 100);
  std::istringstream lines(out.str());
  std::string line;
  std::vector<size_t> classColumn;
  // Takes the width of all that stands before the class name; lines without a class name, such as
  // the heading, are passed over.
  while (std::getline(lines, line))
    if (line.find("KEL3DBagRep") != std::string::npos)
      classColumn.push_back(DisplayWidth(line.substr(0, line.find("KEL3DBagRep"))));
  // An assertion rather than an expectation, since the lines below index the three entries.
  ASSERT_EQ(classColumn.size(), 3u);
  EXPECT_EQ(classColumn[1], classColumn[0]);
  EXPECT_EQ(classColumn[2], classColumn[0]);
}

// A raw newline in a name would break a node's line in two and a raw escape would reach the
// terminal, so both must come out as visible backslash sequences. The name and the sticker list
// are checked separately.
TEST(TreePrinter, EscapesControlCharactersOfNamesAndStickers) {
  HandMadeView made;
  made.Add(0, -1, "root", true);
  NodeSnapshot& node = made.Add(1, 0, "root/red\x1b[31m\nline", true);
  node.objects = {"tab\there"};
  std::ostringstream out;
  PrintTree(out, made.view, 100);
  const std::string text = out.str();
  EXPECT_NE(text.find("red\\x1b[31m\\nline"), std::string::npos) << text;
  EXPECT_NE(text.find("tab\\there"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_EQ(text.find('\t'), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);  // the view, heading, two nodes
}

// "bare" has two descendants and no feature in its subtree, so it is drawn as one line with a
// count. "lone" and "leaf" have nothing below them and are drawn plainly, without a count of zero.
TEST(TreePrinter, FoldsSubtreesWithoutFeature) {
  HandMadeView made;
  made.Add(0, -1, "root", true);
  made.Add(1, 0, "root/bare", false);
  made.Add(2, 1, "root/bare/x", false);
  made.Add(3, 2, "root/bare/x/y", false);
  made.Add(4, 0, "root/lone", false);
  made.Add(5, 0, "root/tagged", true);
  made.Add(6, 5, "root/tagged/leaf", false);
  std::ostringstream out;
  PrintFoldedTree(out, made.view);
  std::vector<std::string> nodes;
  std::istringstream lines(out.str());
  // Cuts the branch drawing and the name out of each node line. In "  |-- bare  " the search skips
  // the drawing to the name at 6 and finds the space at 10, so 8 characters from position 2 give
  // "|-- bare". This needs names without spaces.
  for (std::string line; std::getline(lines, line);)
    if (line.find("KEL3DBagRep") != std::string::npos)
      nodes.push_back(line.substr(2, line.find(' ', line.find_first_not_of(" |`-", 2)) - 2));
  EXPECT_EQ(nodes, (std::vector<std::string>{"root", "|-- bare", "|-- lone", "`-- tagged",
                                             "    `-- leaf"}));
  EXPECT_NE(out.str().find("bare  "), std::string::npos);
  EXPECT_NE(out.str().find("[+ 2 nodes below, none with a sticker feature]"), std::string::npos)
      << out.str();
  EXPECT_EQ(out.str().find("[+ 0"), std::string::npos);
}

TEST(TreePrinter, ListsWhatChangedNodeByNode) {
  HandMadeView before, after;
  before.Add(0, -1, "root", true);
  before.Add(1, 0, "root/a", true);
  after.Add(0, -1, "root", true);
  after.Add(1, 0, "root/a", false);
  after.Add(2, 0, "root/b", true);
  std::ostringstream out;
  std::vector<double> heard;
  // The root is the same in both views and so is not listed. Node 1 loses its feature, and its
  // empty stack is written as "-"; node 2 exists only in the after view.
  PrintChanges(out, before.view, after.view, 100, [&](double done) { heard.push_back(done); });
  EXPECT_EQ(out.str(),
            "main view:\n"
            "  root/a: sticker feature erased, stack tag -> -\n"
            "  root/b: new node, sticker feature created\n");
  // For a pair of views this small the progress callback is heard exactly once, with 0.0.
  EXPECT_EQ(heard, std::vector<double>{0.0});

  // With a limit of 1 the first change is written in full and the other is only counted.
  std::ostringstream capped;
  PrintChanges(capped, before.view, after.view, 1);
  EXPECT_EQ(capped.str(),
            "main view:\n"
            "  root/a: sticker feature erased, stack tag -> -\n"
            "  ... and 1 more node changed\n");
}

// A node is known by its address, rep and father, not by its first path,
// which an edit changes when it takes the node's first occurrence away.
TEST(TreePrinter, KnowsANodeWhosePathChangedAndNotANewOneAtAnOldAddress) {
  // Node 1 keeps its address while its path goes from root/x/a to root/y/a, and must not be
  // listed.
  HandMadeView before, after;
  before.Add(0, -1, "root", true);
  before.Add(1, 0, "root/x/a", true);
  before.Add(2, 0, "root/b", true);
  after.Add(0, -1, "root", true);
  after.Add(1, 0, "root/y/a", true);
  // Node 2 keeps its address but gets another repObject, so it counts as a different node: the old
  // one is reported removed under its old path and the new one as created.
  after.Add(2, 0, "root/c", true).repObject = reinterpret_cast<KELRep*>(&gNodeIds[2]);
  std::ostringstream out;
  PrintChanges(out, before.view, after.view, 100);
  EXPECT_EQ(out.str(),
            "main view:\n"
            "  root/b: node removed, with its sticker feature\n"
            "  root/c: new node, sticker feature created\n");
}

// Node 1 has two descendants without feature and folds when collapse is set; node 4 is a leaf and
// keeps a plain label in both modes.
TEST(DotWriter, LaysOutLeftToRightAndFoldsSubtreesWithoutFeature) {
  HandMadeView made;
  made.Add(0, -1, "root", true);
  made.Add(1, 0, "root/bare", false);
  made.Add(2, 1, "root/bare/x", false);
  made.Add(3, 1, "root/bare/y", false);
  made.Add(4, 0, "root/lone", false);  // a leaf: nothing to fold
  made.Add(5, 0, "root/tagged", true);
  for (const bool collapse : {false, true}) {
    SCOPED_TRACE(collapse);
    std::ostringstream out;
    WriteDot(out, {made.view}, collapse);
    const std::string graph = out.str();
    EXPECT_NE(graph.find("rankdir=LR;"), std::string::npos);
    // Comparing "not found" with collapse checks both modes in one line: the node statement must
    // be missing when folded and present when not.
    EXPECT_EQ(graph.find("v0n2 [") == std::string::npos, collapse);  // x drawn only unfolded
    EXPECT_EQ(graph.find("v0n3 [") == std::string::npos, collapse);
    // The doubled backslash stands for the two characters \n that Graphviz reads as a line break
    // inside a label.
    EXPECT_EQ(graph.find("bare\\nKEL3DBagRep\\n+ 2 nodes below, none with a sticker feature") !=
                  std::string::npos,
              collapse);
    EXPECT_NE(graph.find("v0n0 -> v0n4;"), std::string::npos);
    EXPECT_NE(graph.find("v0n0 -> v0n5;"), std::string::npos);
    EXPECT_EQ(graph.find("lone\\nKEL3DBagRep\\n+"), std::string::npos);
  }
}

// Lengths 0 to 6 go through each padding case twice. The last case needs its explicit length
// because of the zero byte inside, and its bits split into 63, 48, 3 and 62, which reach both /
// and +.
TEST(Base64, EncodesTheVectorsOfItsStandard) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                        Case{"foob", "Zm9vYg=="}, Case{"fooba", "Zm9vYmE="},
                        Case{"foobar", "Zm9vYmFy"}, Case{std::string("\xff\0\xfe", 3), "/wD+"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Base64(c.bytes), c.text);
  }
}

TEST(PageDataJson, GivesEachRoundsOccurrencesWithTheFeatureThatIsTheirOwn) {
  // root has a feature; "lid/top" occurs twice, both times standing for the
  // node without feature; each hinge below it stands for the hinge's node.
  HandMadeView first;
  first.Add(0, -1, "root", true);
  // Replaces the "x" that Add took from the path, so that a name with a slash in it is covered.
  first.Add(1, 0, "root/x", false).rep = "lid/top";
  NodeSnapshot& hinge = first.Add(2, 1, "root/x/hinge", true);
  hinge.stack = {"hinge-tag", "tag"};
  hinge.faceLists = {{3, {"face-tag"}}};
  HandMadeView second;
  second.Add(0, -1, "root", true).rep = "</script><b>";
  RunFigures figures;
  figures.rounds.resize(2);
  figures.rounds[0].trees = {first.view};
  // Each entry holds a name, the index of its father occurrence and the index of its node in the
  // round's tree. The second hinge has father 3, the second "lid/top", but the same node 2 as the
  // first hinge.
  figures.rounds[0].occurrences = {
      {"root", -1, 0}, {"lid/top", 0, 1}, {"hinge", 1, 2}, {"lid/top", 0, 1}, {"hinge", 3, 2}};
  figures.rounds[1].trees = {second.view};
  // The -1 at the end marks an occurrence that has no node at all; it must come out like one whose
  // node has no feature.
  figures.rounds[1].occurrences = {{"</script><b>", -1, 0}, {"lid/top", 0, -1}};
  const std::vector<DemoRound> rounds = {{"Stickers given", nullptr, {}, nullptr},
                                         {"Edited", nullptr, {}, nullptr}};
  const std::string text = PageDataJson({"truck.gltf", "truck.stickers"}, rounds, figures);
  // The text is placed inside a script element, where "</script>" in a name would end it early. No
  // "<" may appear raw, yet parsing must give the name back unchanged.
  EXPECT_EQ(text.find('<'), std::string::npos);
  const nlohmann::json data = nlohmann::json::parse(text);
  EXPECT_EQ(data["scene"], "truck.gltf");
  EXPECT_EQ(data["stickers"], "truck.stickers");
  EXPECT_EQ(data["view"], "main view");
  ASSERT_EQ(data["rounds"].size(), 2u);
  EXPECT_EQ(data["rounds"][0]["title"], "Stickers given");

  // An occurrence's name, father and own feature, read through the tables.
  const auto shown = [&](size_t round, size_t i) {
    // An occurrence is written as an array of name index, father index and feature index. A
    // negative feature index means none, and the record then carries no lists.
    const nlohmann::json& occurrence = data["rounds"][round]["occurrences"][i];
    const long feature = occurrence[2];
    nlohmann::json record = {{"name", data["names"][occurrence[0].get<size_t>()]},
                             {"father", occurrence[1]}};
    if (feature >= 0) {
      const nlohmann::json& lists = data["features"][static_cast<size_t>(feature)];
      record["stack"] = data["stacks"][lists["stack"].get<size_t>()];
      record["objects"] = lists["objects"];
      record["faces"] = lists["faces"];
    }
    return record;
  };
  ASSERT_EQ(data["rounds"][0]["occurrences"].size(), 5u);
  EXPECT_EQ(shown(0, 0),
            nlohmann::json::parse(
                R"({"name":"root","father":-1,"stack":["tag"],"objects":["tag"],"faces":{}})"));
  EXPECT_EQ(shown(0, 1), nlohmann::json::parse(R"({"name":"lid/top","father":0})"));
  EXPECT_EQ(shown(0, 4), nlohmann::json::parse(R"({"name":"hinge","father":3,
      "stack":["hinge-tag","tag"],"objects":["tag"],"faces":{"3":["face-tag"]}})"));
  EXPECT_EQ(shown(0, 2)["stack"], shown(0, 4)["stack"]);
  EXPECT_EQ(shown(1, 0)["name"], "</script><b>");
  EXPECT_EQ(shown(1, 1), nlohmann::json::parse(R"({"name":"lid/top","father":0})"));
  // What two occurrences share is written once.
  EXPECT_EQ(data["names"].size(), 4u);
  // Seven occurrences need only two entries, one for the hinge and one for the root, because the
  // second round's root has the same lists as the first round's and shares its entry.
  EXPECT_EQ(data["features"].size(), 2u);
}

TEST(HtmlPage, InlinesDataAndScriptAndTheGlbWhereThereIsOne) {
  // The length is given because the bytes hold a zero, at which a plain C string would end after
  // four characters.
  const std::string glb("glTF\0\x02", 6);
  for (const bool withGlb : {false, true}) {
    SCOPED_TRACE(withGlb);
    const std::string page =
        HtmlPage("a <b> & c", "{\"rounds\":[]}", withGlb ? glb : "", "start();");
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<title>a &lt;b&gt; &amp; c"), std::string::npos);
    EXPECT_NE(
        page.find("<script type=\"application/json\" id=\"kel-data\">{\"rounds\":[]}</script>"),
        std::string::npos);
    EXPECT_EQ(page.find("id=\"kel-glb\">" + Base64(glb) + "</script>") != std::string::npos,
              withGlb);
    // With an empty glb the page must not mention the element anywhere, not even as an empty one.
    EXPECT_EQ(page.find("kel-glb") != std::string::npos, withGlb);
    // The script comes last, after the data it reads.
    EXPECT_GT(page.find("<script>start();</script>"), page.find("kel-data"));
  }
}

}  // namespace
