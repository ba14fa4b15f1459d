// The observer's occurrence tree under edits of the reps it shows: each
// edit reaches every observer through the father's hook, new occurrences
// appear under every occurrence of the father, removed ones take their nodes
// (bottom up, with their features) and give reps without occurrence their
// hook and reference back; refused edits change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HookListing.h"
#include "KEL3DBagRep.h"
#include "KELContractBreaks.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceFeature.h"
#include "VisSGOccurrenceFeatureGenericHandler.h"
#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOccurrenceTreeTestOnlyAccess.h"
#include "VisSGOperationContext.h"

namespace {

// Named reps the scene holds one reference on.
struct NamedReps {
  ~NamedReps() {
    for (auto& [rep, name] : names) rep->Release();
  }
  KELRep* Make(const std::string& name, std::initializer_list<KELRep*> children = {}) {
    KELRep* rep = new KEL3DBagRep;
    for (KELRep* child : children) rep->AddChild(child);
    names[rep] = name;
    return rep;
  }
  std::map<KELRep*, std::string> names;
};

unsigned referencesOn(KELRep* rep) {
  rep->AddRef();
  return rep->Release();
}

// The occurrence tree as the rep tree shows it, every occurrence given a
// node first: "A(S) B" lists a node's children in order; "?" marks a child
// for which the observer has no occurrence. `count` gets the nodes listed.
std::string shapeBelow(VisSGObserver& observer, const NamedReps& reps, KELRep& rep,
                       VisSGOccurrenceNode& node, std::size_t& count) {
  std::string shape;
  const KELRepChildren* children = rep.GetChildren();
  for (int index = 0; children && index < children->_Count && children->_Reps[index]; ++index) {
    KELRep& child = *children->_Reps[index];
    VisSGOccurrenceNode* childNode = observer.FindNodeWithFather(child, &node);
    if (!childNode) childNode = observer.CreateNewNodeForRep(node, child, nullptr);
    if (!shape.empty()) shape += ' ';
    shape += reps.names.at(&child);
    if (!childNode) {
      shape += '?';
      continue;
    }
    ++count;
    const std::string below = shapeBelow(observer, reps, child, *childNode, count);
    if (!below.empty()) shape += '(' + below + ')';
  }
  return shape;
}

// The shape, checked against the observer's own list of nodes.
std::string shapeOf(VisSGObserver& observer, const NamedReps& reps, KELRep& root) {
  std::size_t count = 1;
  const std::string shape = shapeBelow(observer, reps, root, *observer.GetRootNode(), count);
  EXPECT_EQ(observer.GetNodes().size(), count) << "nodes the rep tree does not account for";
  return shape;
}

// R has the children A, B and C; A and B share S. X, with its child Y, is
// not in the scene.
struct EditScene {
  EditScene()
      : s(reps.Make("S")),
        a(reps.Make("A", {s})),
        b(reps.Make("B", {s})),
        c(reps.Make("C")),
        r(reps.Make("R", {a, b, c})),
        y(reps.Make("Y")),
        x(reps.Make("X", {y})) {}
  NamedReps reps;
  KELRep *s, *a, *b, *c, *r, *y, *x;
};

TEST(VisSGOccurrenceTreeTest, EveryObserverShowsTheEditedTree) {
  struct Case {
    const char* name;
    std::function<KELRepEditResult(EditScene&)> edit;
    KELRepEditResult result;
    const char* shape;
  };
  const char* const unchanged = "A(S) B(S) C";
  const Case cases[] = {
      {"insert first", [](EditScene& e) { return e.r->InsertChild(0, e.x); },
       KELRepEditResult::Done, "X(Y) A(S) B(S) C"},
      {"insert in the middle", [](EditScene& e) { return e.r->InsertChild(2, e.x); },
       KELRepEditResult::Done, "A(S) B(S) X(Y) C"},
      {"insert last", [](EditScene& e) { return e.r->InsertChild(3, e.x); }, KELRepEditResult::Done,
       "A(S) B(S) C X(Y)"},
      {"add under a shared rep", [](EditScene& e) { return e.s->AddChild(e.x); },
       KELRepEditResult::Done, "A(S(X(Y))) B(S(X(Y))) C"},
      {"insert a rep the scene shows", [](EditScene& e) { return e.c->InsertChild(0, e.a); },
       KELRepEditResult::Done, "A(S) B(S) C(A(S))"},
      {"remove the first", [](EditScene& e) { return e.r->RemoveChild(0); }, KELRepEditResult::Done,
       "B(S) C"},
      {"remove the middle", [](EditScene& e) { return e.r->RemoveChild(1); },
       KELRepEditResult::Done, "A(S) C"},
      {"remove the last", [](EditScene& e) { return e.r->RemoveChild(2); }, KELRepEditResult::Done,
       "A(S) B(S)"},
      {"remove under a shared rep's father", [](EditScene& e) { return e.a->RemoveChild(0); },
       KELRepEditResult::Done, "A B(S) C"},
      {"a null child hides those after it",
       [](EditScene& e) { return e.r->InsertChild(1, nullptr); }, KELRepEditResult::Done, "A(S)"},
      {"removing the null shows them again",
       [](EditScene& e) {
         e.r->InsertChild(1, nullptr);
         return e.r->RemoveChild(1);
       },
       KELRepEditResult::Done, unchanged},
      {"a child after the null stays hidden",
       [](EditScene& e) {
         e.r->AddChild(nullptr);
         return e.r->AddChild(e.x);
       },
       KELRepEditResult::Done, unchanged},
      {"a move: remove, then insert",
       [](EditScene& e) {
         e.r->RemoveChild(2);
         return e.a->InsertChild(1, e.c);
       },
       KELRepEditResult::Done, "A(S C) B(S)"},
      {"cycle: the root under a leaf", [](EditScene& e) { return e.s->AddChild(e.r); },
       KELRepEditResult::Cycle, unchanged},
      {"cycle: a rep under itself", [](EditScene& e) { return e.c->AddChild(e.c); },
       KELRepEditResult::Cycle, unchanged},
      {"cycle through a hidden child",
       [](EditScene& e) {
         e.s->AddChild(nullptr);
         e.s->AddChild(e.x);
         return e.y->AddChild(e.a);
       },
       KELRepEditResult::Cycle, unchanged},
      {"insert past the end", [](EditScene& e) { return e.r->InsertChild(4, e.x); },
       KELRepEditResult::OutOfRange, unchanged},
      {"insert before the start", [](EditScene& e) { return e.r->InsertChild(-1, e.x); },
       KELRepEditResult::OutOfRange, unchanged},
      {"remove past the end", [](EditScene& e) { return e.r->RemoveChild(3); },
       KELRepEditResult::OutOfRange, unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int liveBefore = KELLiveComponentCount();
    {
      EditScene scene;
      VisSGObserver first(*scene.r), second(*scene.r);
      // The first observer's nodes exist before the edit, the second's after.
      EXPECT_EQ(shapeOf(first, scene.reps, *scene.r), unchanged);
      EXPECT_EQ(c.edit(scene), c.result);
      EXPECT_EQ(shapeOf(first, scene.reps, *scene.r), c.shape);
      EXPECT_EQ(shapeOf(second, scene.reps, *scene.r), c.shape);
    }
    EXPECT_EQ(KELLiveComponentCount(), liveBefore);
  }
}

// Each rep holds the scene's reference, one per rep that lists it as a
// child, and one per observer that shows it; a rep that no observer shows
// has no hook.
TEST(VisSGOccurrenceTreeTest, ARepLeavesTheHookAndGetsItsReferenceBackWithItsLastOccurrence) {
  EditScene scene;
  VisSGObserver first(*scene.r), second(*scene.r);
  EXPECT_EQ(referencesOn(scene.s), 5u);

  ASSERT_EQ(scene.a->RemoveChild(0), KELRepEditResult::Done);
  EXPECT_EQ(referencesOn(scene.s), 4u) << "S still occurs below B: the observers keep it";
  ASSERT_NE(scene.s->_Hook, nullptr);

  ASSERT_EQ(scene.r->RemoveChild(1), KELRepEditResult::Done);
  EXPECT_EQ(scene.s->_Hook, nullptr);
  EXPECT_EQ(scene.b->_Hook, nullptr);
  EXPECT_EQ(referencesOn(scene.s), 2u) << "the scene's and B's";
  EXPECT_EQ(referencesOn(scene.b), 1u);

  ASSERT_EQ(scene.c->AddChild(scene.x), KELRepEditResult::Done);
  ASSERT_NE(scene.y->_Hook, nullptr);
  EXPECT_EQ(referencesOn(scene.y), 4u) << "the scene's, X's and one per observer";
  EXPECT_EQ(referencesOn(scene.x), 4u);
}

// The first observer to show a rep keeps its record beside the rep's hook,
// the others in their pools. Either may drop the rep first, and the first
// observer may go first: the hook stays for the others, who still find
// their nodes, and each observer gives its references back.
TEST(VisSGOccurrenceTreeTest, TheFirstObserverOfARepCanDropItOrGoBeforeTheOthers) {
  EditScene scene;
  auto first = std::make_unique<VisSGObserver>(*scene.r);
  VisSGObserver second(*scene.r);
  EXPECT_EQ(shapeOf(*first, scene.reps, *scene.r), "A(S) B(S) C");
  EXPECT_EQ(shapeOf(second, scene.reps, *scene.r), "A(S) B(S) C");

  ASSERT_EQ(scene.r->RemoveChild(0), KELRepEditResult::Done);
  EXPECT_EQ(scene.a->_Hook, nullptr);
  EXPECT_EQ(referencesOn(scene.a), 1u);
  EXPECT_EQ(VisSGOccurrenceTreeTestOnlyAccess::Verify(*first), "");
  EXPECT_EQ(VisSGOccurrenceTreeTestOnlyAccess::Verify(second), "");

  first.reset();
  ASSERT_NE(scene.s->_Hook, nullptr);
  EXPECT_EQ(referencesOn(scene.s), 4u) << "the scene's, A's, B's and the second observer's";
  EXPECT_EQ(shapeOf(second, scene.reps, *scene.r), "B(S) C");

  VisSGObserver third(*scene.r);
  ASSERT_EQ(scene.r->RemoveChild(0), KELRepEditResult::Done);
  EXPECT_EQ(shapeOf(second, scene.reps, *scene.r), "C");
  EXPECT_EQ(shapeOf(third, scene.reps, *scene.r), "C");
  EXPECT_EQ(scene.s->_Hook, nullptr);
  EXPECT_EQ(referencesOn(scene.s), 3u) << "the scene's, A's and B's";
  EXPECT_EQ(VisSGOccurrenceTreeTestOnlyAccess::Verify(second), "");
  EXPECT_EQ(VisSGOccurrenceTreeTestOnlyAccess::Verify(third), "");
}

constexpr unsigned int kFakeId = 3;

struct FakeFeature : VisSGOccurrenceFeature {
  explicit FakeFeature(std::vector<std::string>& log, std::string label = {})
      : VisSGOccurrenceFeature(kFakeId), _Log(log), _Label(std::move(label)) {}
  ~FakeFeature() { _Log.push_back("feature gone"); }
  std::vector<std::string>& _Log;
  std::string _Label;  // what made it, for tests that follow a node
};

// Logs what the observer tells it, by node, and can run something when it
// erases a feature, as a sticker's destructor may.
struct LoggingHandler : VisSGOccurrenceFeatureGenericHandler {
  LoggingHandler() : VisSGOccurrenceFeatureGenericHandler(kFakeId, 0) {}
  void NotifyChildCreation(const VisSGOperationContext&, VisSGOccurrenceNode& node) override {
    log.push_back("created under " + name(node._Parent));
  }
  void NotifyNodeDestruction(const VisSGOperationContext&, VisSGOccurrenceNode& father,
                             VisSGOccurrenceNode& node) override {
    log.push_back("destroying " + name(&node) + " under " + name(&father));
  }
  void UpdateFeature(const VisSGOccurrenceUpdateContext&, KELRep&) override {}
  void EraseFeature(const VisSGOperationContext&, VisSGOccurrenceNode& node) override {
    log.push_back("erase " + name(&node));
    delete static_cast<FakeFeature*>(node.RemoveFeature(1u << kFakeId));
    if (atErasure) atErasure();
  }
  std::uint64_t GetFeatureSize(const VisSGOccurrenceFeature&) override { return 0; }
  std::uint64_t GetHandlerSize() override { return sizeof(*this); }
  VisSGOccurrenceFeature* _CreateFeature(const VisSGOperationContext&, KELRep&,
                                         VisSGOccurrenceNode*, bool, bool) override {
    return nullptr;
  }
  std::string name(const VisSGOccurrenceNode* node) const {
    const auto named = nodeNames.find(node);
    return named == nodeNames.end() ? "?" : named->second;
  }
  std::map<const VisSGOccurrenceNode*, std::string> nodeNames;
  std::vector<std::string> log;
  std::function<void()> atErasure;
};

// R -> A -> S with a node and a feature on each, then A goes: S's node is
// told of and erased first, then A's, each before its feature goes.
TEST(VisSGOccurrenceTreeTest, RemovedNodesGoBottomUpWithTheirFeatures) {
  EditScene scene;
  LoggingHandler handler;
  VisSGObserver observer(*scene.r);
  observer.RegisterHandler(kFakeId, &handler);
  VisSGOccurrenceNode* root = observer.GetRootNode();
  handler.nodeNames[root] = "R";
  VisSGOccurrenceNode* aNode = observer.CreateNewNodeForRep(*root, *scene.a, nullptr);
  handler.nodeNames[aNode] = "A";
  VisSGOccurrenceNode* sNode = observer.CreateNewNodeForRep(*aNode, *scene.s, nullptr);
  handler.nodeNames[sNode] = "S";
  for (VisSGOccurrenceNode* node : {aNode, sNode}) node->AddFeature(new FakeFeature(handler.log));
  EXPECT_EQ(handler.log, (std::vector<std::string>{"created under R", "created under A"}));
  handler.log.clear();

  ASSERT_EQ(scene.r->RemoveChild(0), KELRepEditResult::Done);
  EXPECT_EQ(handler.log,
            (std::vector<std::string>{"destroying S under A", "erase S", "feature gone",
                                      "destroying A under R", "erase A", "feature gone"}));
  EXPECT_EQ(observer.GetNodes(), std::vector<VisSGOccurrenceNode*>{root});
  EXPECT_EQ(referencesOn(scene.a), 1u);
  EXPECT_EQ(referencesOn(scene.s), 4u)
      << "the scene's, A's, B's and the observer's, which shows it below B";
}

// An edit from inside a handler's call is refused, changes nothing, and is
// counted as a contract break (taken back here: it is made on purpose).
TEST(VisSGOccurrenceTreeTest, AnEditFromInsideAHandlersCallIsRefused) {
  EditScene scene;
  LoggingHandler handler;
  VisSGObserver observer(*scene.r);
  observer.RegisterHandler(kFakeId, &handler);
  VisSGOccurrenceNode* aNode =
      observer.CreateNewNodeForRep(*observer.GetRootNode(), *scene.a, nullptr);
  aNode->AddFeature(new FakeFeature(handler.log));
  std::vector<KELRepEditResult> results;
  handler.atErasure = [&] {
    results.push_back(scene.r->RemoveChild(1));
    results.push_back(scene.c->AddChild(scene.x));
  };
  const int breaksBefore = KELRecordedContractBreaks()._EditsDuringCallbacks;

  ASSERT_EQ(scene.r->RemoveChild(0), KELRepEditResult::Done);
  EXPECT_EQ(results,
            (std::vector<KELRepEditResult>{KELRepEditResult::Refused, KELRepEditResult::Refused}));
  EXPECT_EQ(KELRecordedContractBreaks()._EditsDuringCallbacks - breaksBefore, 2);
  KELRecordedContractBreaks()._EditsDuringCallbacks = breaksBefore;
  EXPECT_EQ(shapeOf(observer, scene.reps, *scene.r), "B(S) C");
  EXPECT_EQ(scene.x->_Hook, nullptr);
}

// F lists R2, then R inserted before it; both hold C, which holds D. C's node
// under F stands for both of C's occurrences and D's node under it for both
// of D's; a node for R2 takes C below R2 out of C's node, which keeps C below
// R with its feature and son, and C gets a node of its own below R2.
TEST(VisSGOccurrenceTreeTest, ANodeUnderAFatherStandsForEveryOccurrenceOfItsRepThere) {
  NamedReps reps;
  KELRep* c = reps.Make("C", {reps.Make("D")});
  KELRep* r2 = reps.Make("R2", {c});
  KELRep* f = reps.Make("F", {r2});
  LoggingHandler handler;
  VisSGObserver observer(*f);
  observer.RegisterHandler(kFakeId, &handler);
  ASSERT_EQ(f->InsertChild(0, reps.Make("R", {c})), KELRepEditResult::Done);
  VisSGOccurrenceNode* root = observer.GetRootNode();
  VisSGOccurrenceNode* cNode = observer.CreateNewNodeForRep(*root, *c, nullptr);
  ASSERT_NE(cNode, nullptr);
  ASSERT_EQ(cNode->AddFeature(new FakeFeature(handler.log)), 1);
  KELRep& d = *c->GetChildren()->_Reps[0];
  VisSGOccurrenceNode* dNode = observer.CreateNewNodeForRep(*cNode, d, nullptr);
  ASSERT_NE(dNode, nullptr);

  VisSGOccurrenceNode* r2Node = observer.CreateNewNodeForRep(*root, *r2, nullptr);
  ASSERT_NE(r2Node, nullptr);
  EXPECT_EQ(cNode->_Parent, root);
  EXPECT_EQ(observer.FindNodeWithFather(*c, root), cNode);
  EXPECT_NE(cNode->GetFeature(1u << kFakeId), nullptr);
  EXPECT_EQ(dNode->_Parent, cNode);
  EXPECT_EQ(observer.FindNodeWithFather(d, cNode), dNode);
  EXPECT_EQ(observer.FindNodeWithFather(*c, r2Node), nullptr);
  VisSGOccurrenceNode* belowR2 = observer.CreateNewNodeForRep(*r2Node, *c, nullptr);
  ASSERT_NE(belowR2, nullptr);
  EXPECT_NE(belowR2, cNode);
  EXPECT_EQ(belowR2->_Parent, r2Node);
  EXPECT_EQ(observer.GetNodes(),
            (std::vector<VisSGOccurrenceNode*>{root, cNode, dNode, r2Node, belowR2}))
      << "in depth-first order: C's node and its son are below R";
  EXPECT_EQ(shapeOf(observer, reps, *f), "R(C(D)) R2(C(D))");
}

}  // namespace

namespace {

// A rep that went from two nodes to one, whose remaining node then moved
// below a new node, and that got a second node again: under its former
// father it has no node any more, and each of its nodes is found under its
// own father.
TEST(VisSGOccurrenceTreeTest, ARepsNodesAreFoundUnderTheirFathersAsTheyComeGoAndMove) {
  NamedReps reps;
  KELRep* s = reps.Make("S");
  KELRep* x = reps.Make("X", {s});
  KELRep* b = reps.Make("B", {s});
  KELRep* r = reps.Make("R", {x, b});
  VisSGObserver observer(*r);
  VisSGOccurrenceNode* root = observer.GetRootNode();
  VisSGOccurrenceNode* bNode = observer.CreateNewNodeForRep(*root, *b, nullptr);
  VisSGOccurrenceNode* belowB = observer.CreateNewNodeForRep(*bNode, *s, nullptr);
  VisSGOccurrenceNode* belowRoot = observer.CreateNewNodeForRep(*root, *s, nullptr);
  ASSERT_NE(belowB, nullptr);
  ASSERT_NE(belowRoot, nullptr);

  ASSERT_EQ(r->RemoveChild(1), KELRepEditResult::Done);
  EXPECT_EQ(observer.FindNodeWithFather(*s, root), belowRoot);
  VisSGOccurrenceNode* xNode = observer.CreateNewNodeForRep(*root, *x, nullptr);
  ASSERT_EQ(belowRoot->_Parent, xNode) << "X's node comes between";
  ASSERT_EQ(r->AddChild(b), KELRepEditResult::Done);
  VisSGOccurrenceNode* bAgain = observer.CreateNewNodeForRep(*root, *b, nullptr);
  VisSGOccurrenceNode* belowBAgain = observer.CreateNewNodeForRep(*bAgain, *s, nullptr);
  ASSERT_NE(belowBAgain, nullptr);

  EXPECT_EQ(observer.FindNodeWithFather(*s, root), nullptr);
  EXPECT_EQ(observer.FindNodeWithFather(*s, xNode), belowRoot);
  EXPECT_EQ(observer.FindNodeWithFather(*s, bAgain), belowBAgain);
  EXPECT_EQ(shapeOf(observer, reps, *r), "X(S) B(S)");
}

// S keeps two nodes after the one found last went with A; that node's storage
// then serves Y's first node, followed by Y's node under Q. S is answered by
// its own nodes only.
TEST(VisSGOccurrenceTreeTest, ARepIsAnsweredByItsOwnNodesOnlyAfterTheOneFoundLastWent) {
  NamedReps reps;
  KELRep* s = reps.Make("S");
  KELRep* y = reps.Make("Y");
  KELRep* r = reps.Make("R", {reps.Make("A", {s}), reps.Make("B", {s}), reps.Make("C", {s}),
                              reps.Make("P", {y}), reps.Make("Q", {y})});
  VisSGObserver observer(*r);
  VisSGOccurrenceNode* root = observer.GetRootNode();
  std::vector<VisSGOccurrenceNode*> fathers, belowFathers;
  for (int index = 0; index < 3; ++index) {
    fathers.push_back(
        observer.CreateNewNodeForRep(*root, *r->GetChildren()->_Reps[index], nullptr));
    belowFathers.push_back(observer.CreateNewNodeForRep(*fathers.back(), *s, nullptr));
  }
  ASSERT_EQ(observer.FindNodeWithFather(*s, fathers[0]), belowFathers[0]);

  ASSERT_EQ(r->RemoveChild(0), KELRepEditResult::Done);
  KELRep& p = *r->GetChildren()->_Reps[2];
  KELRep& q = *r->GetChildren()->_Reps[3];
  VisSGOccurrenceNode* belowP =
      observer.CreateNewNodeForRep(*observer.CreateNewNodeForRep(*root, p, nullptr), *y, nullptr);
  VisSGOccurrenceNode* qNode = observer.CreateNewNodeForRep(*root, q, nullptr);
  VisSGOccurrenceNode* belowQ = observer.CreateNewNodeForRep(*qNode, *y, nullptr);
  ASSERT_NE(belowP, nullptr);
  ASSERT_NE(belowQ, nullptr);

  EXPECT_EQ(observer.FindNodeWithFather(*s, qNode), nullptr);
  EXPECT_EQ(observer.FindNodeWithFather(*s, fathers[1]), belowFathers[1]);
  EXPECT_EQ(observer.FindNodeWithFather(*s, fathers[2]), belowFathers[2]);
  EXPECT_EQ(observer.FindNodeWithFather(*y, qNode), belowQ);
  EXPECT_EQ(shapeOf(observer, reps, *r), "B(S) C(S) P(Y) Q(Y)");
}

}  // namespace

namespace {

// A rep tree in text: "F(A(S) B(S))" gives F the children A and B, each with
// the child S; a name given again is the same rep, its children given where
// it first appears. The first tree is the observer's; those after it are
// reps outside the scene, for insertions.
struct TextScene {
  explicit TextScene(const std::string& text) {
    std::size_t at = 0;
    root = Parse(text, at);
    while (at < text.size()) Parse(text, at);
  }
  KELRep* Parse(const std::string& text, std::size_t& at) {
    while (text[at] == ' ') ++at;
    std::size_t end = at;
    while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
    const std::string name = text.substr(at, end - at);
    at = end;
    KELRep*& rep = byName[name];
    if (!rep) rep = reps.Make(name);
    if (at < text.size() && text[at] == '(') {
      for (++at; text[at] != ')';) {
        rep->AddChild(Parse(text, at));
        while (text[at] == ' ') ++at;
      }
      ++at;
    }
    while (at < text.size() && text[at] == ' ') ++at;
    return rep;
  }
  // The references a rep holds by what the rep tree says: the scene's, one
  // per child slot that lists it, and the observer's if it occurs there.
  unsigned ReferencesExpected(KELRep& rep) const {
    unsigned held = 1;
    for (const auto& [parent, name] : reps.names) {
      const KELRepChildren* children = parent->GetChildren();
      for (int index = 0; children && index < children->_Count; ++index)
        held += children->_Reps[index] == &rep;
    }
    return held + (Occurs(*root, rep) ? 1 : 0);
  }
  // Whether `rep` is `from` or below it through visible children.
  static bool Occurs(KELRep& from, const KELRep& rep) {
    if (&from == &rep) return true;
    const KELRepChildren* children = from.GetChildren();
    for (int index = 0; children && index < children->_Count && children->_Reps[index]; ++index)
      if (Occurs(*children->_Reps[index], rep)) return true;
    return false;
  }

  NamedReps reps;
  std::map<std::string, KELRep*> byName;
  KELRep* root;
};

// An observer of a text scene, driven by steps in words:
//   "make C under F/A"       CreateNewNodeForRep with the node at F/A, which
//                            must answer a node; it gets a feature labelled
//                            "C@F/A", which follows the node wherever it goes;
//   "make C under F/A fails" the same, which must answer null;
//   "insert X at 1 in F", "remove 0 from F"   edits of F's children.
// A node path names the reps of the nodes from the root; the node at a path
// is found by FindNodeWithFather steps from the root node.
struct PlacementScene {
  explicit PlacementScene(const std::string& text) : scene(text), observer(*scene.root) {
    observer.RegisterHandler(kFakeId, &handler);
  }

  VisSGOccurrenceNode* NodeAt(const std::string& path) {
    std::istringstream names(path);
    std::string name;
    std::getline(names, name, '/');
    if (scene.byName.at(name) != scene.root) return nullptr;
    VisSGOccurrenceNode* node = observer.GetRootNode();
    while (node && std::getline(names, name, '/'))
      node = observer.FindNodeWithFather(*scene.byName.at(name), node);
    return node;
  }
  // The node's path along its father links, the names from the reps' hooks.
  std::string PathOf(const VisSGOccurrenceNode* node) {
    std::string path;
    for (; node; node = node->_Parent) {
      std::string name = "?";
      for (const auto& [rep, repName] : scene.reps.names) {
        const std::vector<VisSGOccurrenceNode*> nodes = NodesListedFor(*rep, observer);
        if (std::find(nodes.begin(), nodes.end(), node) != nodes.end()) name = repName;
      }
      path = path.empty() ? name : name + "/" + path;
    }
    return path;
  }
  // False, with a failure added, when the step does not do what it says.
  bool Run(const std::string& step) {
    std::istringstream in(step);
    std::string verb, rep, word, where, fails;
    in >> verb >> rep >> word >> where >> fails;
    if (verb == "make") {
      VisSGOccurrenceNode* father = NodeAt(where);
      if (!father) return Failed(step, "no node there");
      VisSGOccurrenceNode* made =
          observer.CreateNewNodeForRep(*father, *scene.byName.at(rep), nullptr);
      if ((made == nullptr) != (fails == "fails"))
        return Failed(step, made ? "a node was made" : "no node was made");
      if (made && !made->AddFeature(new FakeFeature(handler.log, rep + "@" + where)))
        return Failed(step, "the new node refused a feature");
      features += made ? 1 : 0;
      return true;
    }
    KELRepEditResult result = KELRepEditResult::Refused;
    if (verb == "insert") {
      in >> word;
      result = scene.byName.at(word)->InsertChild(std::stoi(where), scene.byName.at(rep));
    } else if (verb == "remove") {
      result = scene.byName.at(where)->RemoveChild(std::stoi(rep));
    }
    return result == KELRepEditResult::Done || Failed(step, "not done");
  }
  static bool Failed(const std::string& step, const char* what) {
    ADD_FAILURE() << step << ": " << what;
    return false;
  }
  // Each node as "path (label of its feature)"; the root has neither.
  std::multiset<std::string> Nodes() {
    std::multiset<std::string> nodes;
    for (const VisSGOccurrenceNode* node : observer.GetNodes()) {
      std::string shown = PathOf(node);
      if (node != observer.GetRootNode()) {
        const auto* feature = static_cast<FakeFeature*>(node->GetFeature(1u << kFakeId));
        shown += feature ? " (" + feature->_Label + ")" : " (no feature)";
      }
      nodes.insert(shown);
    }
    return nodes;
  }
  // "R: F/A, F" — the paths of FindFatherNodes(R), in its order.
  std::string Fathers(const std::string& rep) {
    std::list<VisSGOccurrenceNode*> fathers;
    observer.FindFatherNodes(*scene.byName.at(rep), fathers);
    std::string listed = rep + ":";
    for (const VisSGOccurrenceNode* father : fathers)
      listed += (listed.back() == ':' ? " " : ", ") + PathOf(father);
    return listed;
  }

  // The nodes and the father nodes of the reps named, checked also against
  // what else tells where nodes are: every node is found from the root
  // along its path, the tree's records agree, each rep holds the references
  // that the rep tree gives it, and every feature made is on its node or gone.
  void ExpectPlaced(const std::multiset<std::string>& nodes,
                    const std::vector<std::string>& fathersOfReps) {
    EXPECT_EQ(Nodes(), nodes);
    for (const std::string& fathers : fathersOfReps)
      EXPECT_EQ(Fathers(fathers.substr(0, fathers.find(':'))), fathers);
    for (const VisSGOccurrenceNode* node : observer.GetNodes())
      EXPECT_EQ(NodeAt(PathOf(node)), node) << PathOf(node) << " is not found from the root";
    EXPECT_EQ(VisSGOccurrenceTreeTestOnlyAccess::Verify(observer), "");
    for (const auto& [rep, name] : scene.reps.names)
      EXPECT_EQ(referencesOn(rep), scene.ReferencesExpected(*rep)) << name;
    const auto gone = std::count(handler.log.begin(), handler.log.end(), "feature gone");
    EXPECT_EQ(static_cast<std::size_t>(gone) + observer.GetNodes().size() - 1,
              static_cast<std::size_t>(features))
        << "every feature is on its node or gone with it";
  }

  TextScene scene;
  LoggingHandler handler;
  VisSGObserver observer;
  int features = 0;
};

// Where nodes belong: a node is the node of (rep, father node) and stands
// for every occurrence of the rep whose father node is its father, the
// father node of an occurrence being the node of its nearest ancestor that
// belongs to a node. Each row's nodes and father nodes follow from its rep
// tree and steps by that rule alone.
TEST(VisSGOccurrenceTreeTest, ANodeStandsForEveryOccurrenceOfItsRepUnderItsFather) {
  struct Case {
    const char* name;
    const char* reps;
    std::vector<const char*> steps;
    std::multiset<std::string> nodes;
    std::vector<std::string> fathers;
  };
  const Case cases[] = {
      {.name = "a child listed twice: one node, one node below it",
       .reps = "F(A(C) A)",
       .steps = {"make A under F", "make C under F/A", "make A under F fails"},
       .nodes = {"F", "F/A (A@F)", "F/A/C (C@F/A)"},
       .fathers = {"A: F", "C: F/A"}},
      {.name = "a rep shared below two reps without nodes",
       .reps = "F(A(S(C)) B(S))",
       .steps = {"make S under F", "make C under F/S"},
       .nodes = {"F", "F/S (S@F)", "F/S/C (C@F/S)"},
       .fathers = {"S: F", "C: F/S", "A: F", "B: F"}},
      {.name = "a node made between a node and its father takes it whole, twice",
       .reps = "F(P(A(S) A))",
       .steps = {"make S under F", "make A under F", "make P under F", "make S under F fails",
                 "make A under F fails"},
       .nodes = {"F", "F/P (P@F)", "F/P/A (A@F)", "F/P/A/S (S@F)"},
       .fathers = {"P: F", "A: F/P", "S: F/P/A"}},
      {.name = "a node whose occurrences move in part keeps those that stay, and so does its son",
       .reps = "F(A(S(C)) B(S))",
       .steps = {"make S under F", "make C under F/S", "make A under F", "make S under F/A"},
       .nodes = {"F", "F/A (A@F)", "F/S (S@F)", "F/A/S (S@F/A)", "F/S/C (C@F/S)"},
       .fathers = {"S: F/A, F", "C: F/A/S, F/S"}},
      {.name = "instances of instances, made from the top",
       .reps = "F(P(Q(S) Q) P)",
       .steps = {"make P under F", "make Q under F/P", "make S under F/P/Q"},
       .nodes = {"F", "F/P (P@F)", "F/P/Q (Q@F/P)", "F/P/Q/S (S@F/P/Q)"},
       .fathers = {"P: F", "Q: F/P", "S: F/P/Q"}},
      {.name = "instances of instances, made from the bottom",
       .reps = "F(P(Q(S) Q) P)",
       .steps = {"make S under F", "make Q under F", "make P under F"},
       .nodes = {"F", "F/P (P@F)", "F/P/Q (Q@F)", "F/P/Q/S (S@F)"},
       .fathers = {"P: F", "Q: F/P", "S: F/P/Q"}},
      {.name = "an inserted instance joins the class of its rep under the father",
       .reps = "F(A(C) B)",
       .steps = {"make A under F", "make C under F/A", "insert A at 1 in F", "make A under F fails",
                 "make C under F/A fails"},
       .nodes = {"F", "F/A (A@F)", "F/A/C (C@F/A)"},
       .fathers = {"A: F", "C: F/A"}},
      {.name = "an instance inserted below a rep without node joins the class there",
       .reps = "F(A(C) B(S))",
       .steps = {"make S under F", "make C under F", "insert C at 0 in B", "make C under F fails"},
       .nodes = {"F", "F/S (S@F)", "F/C (C@F)"},
       .fathers = {"C: F", "S: F"}},
      {.name = "removing one of several members leaves the node and its son",
       .reps = "F(A(C) A A)",
       .steps = {"make A under F", "make C under F/A", "remove 0 from F", "remove 1 from F"},
       .nodes = {"F", "F/A (A@F)", "F/A/C (C@F/A)"},
       .fathers = {"A: F", "C: F/A"}},
      {.name = "removing the last member destroys the node and its son",
       .reps = "F(A(C) A B)",
       .steps = {"make A under F", "make C under F/A", "remove 0 from F", "remove 0 from F"},
       .nodes = {"F"},
       .fathers = {"A:", "C:", "B: F"}},
      {.name = "a son whose class moves in part stays with the members that stay",
       .reps = "F(R2(C(D))) R(C)",
       .steps = {"insert R at 0 in F", "make C under F", "make D under F/C", "make D under F fails",
                 "make R2 under F", "make C under F/R2", "make D under F/R2/C"},
       .nodes = {"F", "F/C (C@F)", "F/C/D (D@F/C)", "F/R2 (R2@F)", "F/R2/C (C@F/R2)",
                 "F/R2/C/D (D@F/R2/C)"},
       .fathers = {"C: F/R2, F", "D: F/R2/C, F/C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int liveBefore = KELLiveComponentCount();
    {
      PlacementScene placement(c.reps);
      if (std::all_of(c.steps.begin(), c.steps.end(),
                      [&](const char* step) { return placement.Run(step); }))
        placement.ExpectPlaced(c.nodes, c.fathers);
    }
    EXPECT_EQ(KELLiveComponentCount(), liveBefore);
  }
}

}  // namespace
