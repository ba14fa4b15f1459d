// The observer's occurrence tree under edits of the reps it shows: each
// edit reaches every observer through the father's hook, new occurrences
// appear under every occurrence of the father, removed ones take their nodes
// (bottom up, with their features) and give reps without occurrence their
// hook and reference back; refused edits change nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KEL3DBagRep.h"
#include "KELContractBreaks.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceFeature.h"
#include "VisSGOccurrenceFeatureGenericHandler.h"
#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceNode.h"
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

TEST(OccurrenceTreeEdit, EveryObserverShowsTheEditedTree) {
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
TEST(OccurrenceTreeEdit, ARepLeavesTheHookAndGetsItsReferenceBackWithItsLastOccurrence) {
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

constexpr unsigned int kFakeId = 3;

struct FakeFeature : VisSGOccurrenceFeature {
  explicit FakeFeature(std::vector<std::string>& log)
      : VisSGOccurrenceFeature(kFakeId), _Log(log) {}
  ~FakeFeature() { _Log.push_back("feature gone"); }
  std::vector<std::string>& _Log;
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
TEST(OccurrenceTreeEdit, RemovedNodesGoBottomUpWithTheirFeatures) {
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
TEST(OccurrenceTreeEdit, AnEditFromInsideAHandlersCallIsRefused) {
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

// F lists R2, then R inserted before it; both hold C, which holds D. C's
// node under F goes to C below R2, first shown; a node for R2 then leaves it
// under F, moved with its son and feature to C below R, where the walk from
// F finds it, and C gets a node of its own below R2.
TEST(OccurrenceTreeEdit, ANodeUnderAFatherStandsForEveryOccurrenceOfItsRepThere) {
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

// As above, but D already has a node under F below C below R, where C's node
// goes: the two change places, and D's node hangs under R2's node now.
TEST(OccurrenceTreeEdit, ANodeMovedUnderItsFatherChangesPlacesWithTheNodesThere) {
  NamedReps reps;
  KELRep* d = reps.Make("D");
  KELRep* c = reps.Make("C", {d});
  KELRep* r2 = reps.Make("R2", {c});
  KELRep* f = reps.Make("F", {r2});
  VisSGObserver observer(*f);
  ASSERT_EQ(f->InsertChild(0, reps.Make("R", {c})), KELRepEditResult::Done);
  VisSGOccurrenceNode* root = observer.GetRootNode();
  VisSGOccurrenceNode* cNode = observer.CreateNewNodeForRep(*root, *c, nullptr);
  VisSGOccurrenceNode* dNode = observer.CreateNewNodeForRep(*root, *d, nullptr);
  ASSERT_NE(cNode, nullptr);
  ASSERT_NE(dNode, nullptr) << "D below R has no node above it but F's";

  VisSGOccurrenceNode* r2Node = observer.CreateNewNodeForRep(*root, *r2, nullptr);
  ASSERT_NE(r2Node, nullptr);
  EXPECT_EQ(observer.FindNodeWithFather(*c, root), cNode);
  EXPECT_EQ(dNode->_Parent, r2Node);
  EXPECT_EQ(observer.FindNodeWithFather(*d, r2Node), dNode);
  EXPECT_EQ(observer.FindNodeWithFather(*d, root), nullptr);
  EXPECT_EQ(shapeOf(observer, reps, *f), "R(C(D)) R2(C(D))");
}

}  // namespace

namespace {

// A rep that went from two nodes to one, whose remaining node then moved
// below a new node, and that got a second node again: under its former
// father it has no node any more, and each of its nodes is found under its
// own father.
TEST(OccurrenceTreeEdit, ARepsNodesAreFoundUnderTheirFathersAsTheyComeGoAndMove) {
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
TEST(OccurrenceTreeEdit, ARepIsAnsweredByItsOwnNodesOnlyAfterTheOneFoundLastWent) {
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
