// The update walk: the decision table of a step, the father-node list, the
// fatherless step, state bits 0 and 1, the children loop, nodes made on
// demand and the features that no node takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AddFeatureAnswer.h"
#include "AllocationFailureHook.h"
#include "HookListing.h"
#include "KELRbaStickerFeature.h"
#include "StickerFeatureAt.h"
#include "StickerScene.h"
#include "UnscriptedObserverAnswers.h"
#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOperationContext.h"

namespace {

using Names = std::vector<std::string>;
using Nodes = std::vector<VisSGOccurrenceNode*>;

// How many times the walk asked the rep for its object stickers.
int timesAsked(const StickerScene& scene, const std::string& rep) {
  return static_cast<int>(
      std::count(scene.log.begin(), scene.log.end(), rep + ": QueryInterface KELIRdgObject"));
}

VisSGOccurrenceNode* nodeOf(StickerScene& scene, KELRep* rep, VisSGOccurrenceNode* father) {
  return scene.Observer().OwnFindNodeWithFather(*rep, father);
}

// R [r] -> A -> C [c]; A's stickers are set by each case.
struct ChainScene {
  ChainScene()
      : r(scene.Sticker("r")),
        c(scene.Sticker("c")),
        a1(scene.Sticker("a1")),
        af(scene.Sticker("af")),
        repC(scene.Rep("C")),
        repA(scene.Rep("A", {repC})),
        repR(scene.Rep("R", {repA})) {
    repR->GiveObjectStickers({r});
    repC->GiveObjectStickers({c});
    scene.Observe(repR);
    root = scene.Observer().GetRootNode();
  }
  VisSGOccurrenceNode* NodeOfA() { return nodeOf(scene, repA, root); }
  VisSGOccurrenceNode* NodeOfC() {
    VisSGOccurrenceNode* a = NodeOfA();
    return nodeOf(scene, repC, a ? a : root);
  }
  void ForgetCalls() {
    scene.log.clear();
    scene.Observer().creations.clear();
    scene.Observer().ClearUpdateNotifications();
  }

  StickerScene scene;
  CountingSticker *r, *c, *a1, *af;
  StickerRep *repC, *repA, *repR;
  VisSGOccurrenceNode* root;
};

TEST(StickerUpdateWalkTest, EachStepActsByTheDecisionTable) {
  enum class Before { NoNode, NodeOnly, NodeWithFeature };
  using Yield = std::function<void(ChainScene&)>;
  const Yield nothing = [](ChainScene&) {};
  const Yield objects = [](ChainScene& s) { s.repA->GiveObjectStickers({s.a1}); };
  struct Case {
    const char* name;
    Before before;
    Yield yield;
    bool nodeCreated;
    bool sameFeature;  // the feature from before, refreshed in place
    std::optional<Names> objects;
    std::optional<Names> faces;
    bool feature;
    Names childStack;
  };
  const Case cases[] = {
      {"refresh", /*before=*/Before::NodeWithFeature, /*yield=*/objects, /*nodeCreated=*/false,
       /*sameFeature=*/true, /*objects=*/Names{"a1"}, /*faces=*/std::nullopt, /*feature=*/true,
       /*childStack=*/{"c", "a1", "r"}},
      {"refresh with an empty object list: a list all the same", /*before=*/Before::NodeWithFeature,
       /*yield=*/[](ChainScene& s) { s.repA->GiveObjectStickers({}); }, /*nodeCreated=*/false,
       /*sameFeature=*/true, /*objects=*/Names{}, /*faces=*/std::nullopt, /*feature=*/true,
       /*childStack=*/{"c", "r"}},
      {"refresh to face stickers only", /*before=*/Before::NodeWithFeature,
       /*yield=*/[](ChainScene& s) { s.repA->GiveFaceStickers(0, {s.af}); }, /*nodeCreated=*/false,
       /*sameFeature=*/true, /*objects=*/std::nullopt, /*faces=*/Names{"af"}, /*feature=*/true,
       /*childStack=*/{"c", "r"}},
      {"erase", /*before=*/Before::NodeWithFeature, /*yield=*/nothing, /*nodeCreated=*/false,
       /*sameFeature=*/false, /*objects=*/std::nullopt, /*faces=*/std::nullopt, /*feature=*/false,
       /*childStack=*/{"c", "r"}},
      {"create on the existing node", /*before=*/Before::NodeOnly, /*yield=*/objects,
       /*nodeCreated=*/false, /*sameFeature=*/false, /*objects=*/Names{"a1"},
       /*faces=*/std::nullopt, /*feature=*/true, /*childStack=*/{"c", "a1", "r"}},
      {"create with a node made on demand", /*before=*/Before::NoNode, /*yield=*/
       [](ChainScene& s) {
         s.repA->GiveObjectStickers({s.a1});
         s.repA->GiveFaceStickers(0, {s.af});
       },
       /*nodeCreated=*/true, /*sameFeature=*/false, /*objects=*/Names{"a1"}, /*faces=*/Names{"af"},
       /*feature=*/true, /*childStack=*/{"c", "a1", "r"}},
      {"nothing, and no node made", /*before=*/Before::NoNode, /*yield=*/nothing,
       /*nodeCreated=*/false, /*sameFeature=*/false, /*objects=*/std::nullopt,
       /*faces=*/std::nullopt, /*feature=*/false, /*childStack=*/{"c", "r"}},
      {"nothing on a node without feature", /*before=*/Before::NodeOnly, /*yield=*/nothing,
       /*nodeCreated=*/false, /*sameFeature=*/false, /*objects=*/std::nullopt,
       /*faces=*/std::nullopt, /*feature=*/false, /*childStack=*/{"c", "r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChainScene s;
    if (c.before == Before::NodeOnly) s.scene.Materialise(s.repA, s.root);
    if (c.before == Before::NodeWithFeature) {
      CountingSticker* old = s.scene.Sticker("old");
      s.repA->GiveObjectStickers({old});
      s.repA->GiveFaceStickers(0, {old});
    }
    s.scene.Update(s.repR);
    KELRbaStickerFeature* before = StickerFeatureAt(s.NodeOfA());
    ASSERT_EQ(before != nullptr, c.before == Before::NodeWithFeature);

    s.repA->GetStickerSource().Clear();
    c.yield(s);
    s.ForgetCalls();
    s.scene.Update(s.repA);

    RecordingObserver& observer = s.scene.Observer();
    ASSERT_EQ(observer.creations.size(), c.nodeCreated ? 1u : 0u);
    if (c.nodeCreated) {
      EXPECT_EQ(observer.creations[0].father, s.root);
      EXPECT_EQ(observer.creations[0].rep, s.repA);
      EXPECT_NE(observer.creations[0].context, nullptr);
      EXPECT_EQ(observer.creations[0].contextObserver, &observer);
    }
    VisSGOccurrenceNode* node = s.NodeOfA();
    EXPECT_EQ(node != nullptr, c.before != Before::NoNode || c.nodeCreated);
    KELRbaStickerFeature* feature = StickerFeatureAt(node);
    EXPECT_EQ(feature != nullptr, c.feature);
    if (c.sameFeature) {
      EXPECT_EQ(feature, before);
    }
    EXPECT_EQ(StickerNames(StickerScene::ObjectStickersAt(node)), c.objects);
    EXPECT_EQ(StickerNames(StickerScene::FaceStickersAt(node)), c.faces);
    EXPECT_EQ(timesAsked(s.scene, "C"), 1);
    EXPECT_EQ(StickerNames(StickerScene::StackAt(s.NodeOfC())), c.childStack);
    s.scene.ExpectReferencesMatchHolders();
  }
}

TEST(StickerUpdateWalkTest, AStepGathersObjectStickersFirstAndARefreshSetsThemFirst) {
  ChainScene s;
  CountingSticker* oldObject = s.scene.Sticker("o");
  CountingSticker* oldFace = s.scene.Sticker("f");
  s.repA->GiveObjectStickers({oldObject});
  s.repA->GiveFaceStickers(0, {oldFace});
  s.scene.Update(s.repR);
  s.repA->GetStickerSource().Clear();
  s.repA->GiveObjectStickers({s.a1});
  s.repA->GiveFaceStickers(0, {s.af});
  s.ForgetCalls();
  // Only the feature holds the old stickers now: their releases show which
  // of its lists is replaced first.
  for (CountingSticker* sticker : {oldObject, oldFace}) sticker->SetLog(&s.scene.log);
  s.scene.Update(s.repA);
  for (CountingSticker* sticker : {oldObject, oldFace}) sticker->SetLog(nullptr);

  // A sticker logs "<name> Release", a rep "<name>: Release".
  const std::string release = " Release";
  const auto isStickerRelease = [&release](const std::string& call) {
    return call.size() > release.size() &&
           call.compare(call.size() - release.size(), release.size(), release) == 0 &&
           call[call.size() - release.size() - 1] != ':';
  };
  Names seen;
  for (const std::string& call : s.scene.log)
    if (call.rfind("A: QueryInterface", 0) == 0 || isStickerRelease(call)) seen.push_back(call);
  EXPECT_EQ(seen, (Names{"A: QueryInterface KELIRdgObject", "A: QueryInterface KELIRdgGeometry",
                         "o Release", "f Release"}));
  s.scene.ExpectReferencesMatchHolders();
}

// The gathered lists are the step's from gathering until the feature is
// placed, and no longer: a node is created and the feature attached while
// they still hold their references, and the children's steps run without
// them.
TEST(StickerUpdateWalkTest, TheGatheredListsLastUntilTheFeatureIsPlacedAndNotIntoTheChildren) {
  ChainScene s;
  s.repA->GiveObjectStickers({s.a1});
  std::vector<std::string> reps;
  std::vector<KELLong> references;
  RecordingObserver& observer = s.scene.Observer();
  observer.scriptedCreation = [&](VisSGOccurrenceNode& father, KELRep& rep) {
    reps.push_back(&rep == s.repA ? "A" : &rep == s.repC ? "C" : "?");
    references.push_back(s.a1->References());
    return observer.OwnCreateNewNodeForRep(father, rep, nullptr);
  };
  s.scene.Update(s.repR);
  EXPECT_EQ(reps, (Names{"A", "C"}));
  EXPECT_EQ(references, (std::vector<KELLong>{1 + 1 + 1 + 1, 1 + 1 + 1}))
      << "pool, A's source, the gathered list, the feature's copy; then without the gathered list";
  EXPECT_EQ(StickerNames(StickerScene::ObjectStickersAt(s.NodeOfA())), (Names{"a1"}));
  s.scene.ExpectReferencesMatchHolders();
}

// Every allocation of an update of `updated` fails in turn, on a fresh chain
// that `prepare` sets up and whose first walk has run; `check` looks at A's
// node after each failure.
void ForEachFailingAllocation(const std::function<void(ChainScene&)>& prepare,
                              StickerRep* ChainScene::*updated,
                              const std::function<void(ChainScene&)>& check) {
  for (long failing = 1;; ++failing) {
    SCOPED_TRACE("allocation " + std::to_string(failing));
    ChainScene s;
    prepare(s);
    bool failed = false;
    {
      const ScopedAllocationFailure failure(failing);
      try {
        s.scene.Update(s.*updated);
      } catch (const std::bad_alloc&) {
        failed = true;
      }
      if (!AllocationFailureReached()) return;
    }
    if (!failed) continue;  // a failure that the walk's callees absorbed
    check(s);
    s.scene.ExpectReferencesMatchHolders();
  }
}

// A refresh whose father feature appears: a failure before the feature's
// lists are replaced leaves its father link as it was too.
TEST(StickerUpdateWalkTest, ARefreshSetsTheFatherLinkAfterTheLists) {
  ForEachFailingAllocation(
      [](ChainScene& s) {
        s.repR->GetStickerSource().Clear();
        s.repA->GiveObjectStickers({s.a1});
        s.scene.Update(s.repR);
        s.repR->GiveObjectStickers({s.r});
        s.repA->GetStickerSource().Clear();
        s.repA->GiveObjectStickers({s.af});
      },
      &ChainScene::repR,
      [](ChainScene& s) {
        const VisSGOccurrenceNode* node = s.NodeOfA();
        if (StickerNames(StickerScene::ObjectStickersAt(node)) == Names{"a1"}) {
          EXPECT_EQ(StickerNames(StickerScene::StackAt(node)), (Names{"a1"}))
              << "the lists are old, the father link new";
        }
      });
}

// A refresh from object stickers to face stickers only: the face list is set
// before the object list is cleared, so a failure never leaves the feature
// with neither list.
TEST(StickerUpdateWalkTest, AFaceOnlyRefreshClearsTheObjectListLast) {
  ForEachFailingAllocation(
      [](ChainScene& s) {
        s.repA->GiveObjectStickers({s.a1});
        s.scene.Update(s.repR);
        s.repA->GetStickerSource().Clear();
        s.repA->GiveFaceStickers(0, {s.af});
      },
      &ChainScene::repA,
      [](ChainScene& s) {
        const VisSGOccurrenceNode* node = s.NodeOfA();
        ASSERT_NE(StickerFeatureAt(node), nullptr);
        EXPECT_TRUE(StickerScene::ObjectStickersAt(node) || StickerScene::FaceStickersAt(node))
            << "a feature with neither list";
      });
}

// A rep whose children record the test writes, and a rep that runs a script
// when it is asked for its stickers.
struct ScriptedChildrenRep : StickerRep {
  using StickerRep::StickerRep;
  const KELRepChildren* GetChildren() override { return &record; }
  KELRepChildren record{0, nullptr};
};
struct ScriptedRep : StickerRep {
  using StickerRep::QueryInterface;
  using StickerRep::StickerRep;
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (whenAsked) whenAsked();
    return StickerRep::QueryInterface(iid, out);
  }
  std::function<void()> whenAsked;
};

// The count is signed and read before each child; no entry at or past it is
// read. The arrays are exactly as long as the count given first, so that the
// sanitizer build sees a read past them.
TEST(StickerUpdateWalkTest, TheChildrenLoopReadsNoEntryAtOrPastTheCount) {
  struct Case {
    const char* name;
    int count;
    int entries;
    int countDuringFirstChild;  // -1: unchanged
    Names asked;
  };
  const Case cases[] = {
      {"a negative count: no child", /*count=*/-1, /*entries=*/0, /*countDuringFirstChild=*/-1,
       /*asked=*/{}},
      {"two children: both, and no entry past them", /*count=*/2, /*entries=*/2,
       /*countDuringFirstChild=*/-1, /*asked=*/{"K0", "K1"}},
      {"the count drops to 1 during the first child", /*count=*/3, /*entries=*/3,
       /*countDuringFirstChild=*/1, /*asked=*/{"K0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StickerScene scene;
    RecordingObserver& observer = scene.Observe(scene.Rep("R"));
    auto* parent = new ScriptedChildrenRep("P");
    std::vector<ScriptedRep*> children;
    std::unique_ptr<KELRep*[]> entries(new KELRep*[c.entries]);
    for (int index = 0; index < c.entries; ++index) {
      children.push_back(new ScriptedRep("K" + std::to_string(index)));
      children.back()->SetLog(&scene.log);
      entries[index] = children.back();
    }
    parent->record = {c.count, entries.get()};
    if (c.countDuringFirstChild >= 0)
      children[0]->whenAsked = [&] { parent->record._Count = c.countDuringFirstChild; };

    const VisSGOperationContext context{&observer};
    scene.handler.UpdateFeature_Recurse(context, *parent, observer.GetRootNode(), nullptr);
    Names asked;
    for (ScriptedRep* child : children)
      if (timesAsked(scene, child->Name()) > 0) asked.push_back(child->Name());
    EXPECT_EQ(asked, c.asked);
    for (ScriptedRep* child : children) child->Release();
    parent->Release();
  }
}

// R [r] -> P1 [p1], P2 [p2]; both -> S [s] -> T [t]. Q, without stickers
// or node, -> Q1 [q].
struct SharedScene {
  SharedScene() {
    StickerRep* t = Rep("T", "t", {});
    s = Rep("S", "s", {t});
    p1 = Rep("P1", "p1", {s});
    p2 = Rep("P2", "p2", {s});
    q = scene.Rep("Q", {Rep("Q1", "q", {})});
    r = Rep("R", "r", {p1, p2, q});
    scene.Observe(r);
    scene.Update(r);
    root = scene.Observer().GetRootNode();
    p1Node = nodeOf(scene, p1, root);
    p2Node = nodeOf(scene, p2, root);
    scene.log.clear();
  }
  StickerRep* Rep(const std::string& name, const std::string& sticker,
                  std::initializer_list<KELRep*> children) {
    StickerRep* rep = scene.Rep(name, children);
    rep->GiveObjectStickers({scene.Sticker(sticker)});
    return rep;
  }
  Names StackOfS(VisSGOccurrenceNode* father) {
    return StickerNames(StickerScene::StackAt(nodeOf(scene, s, father)));
  }

  StickerScene scene;
  StickerRep *s, *p1, *p2, *q, *r;
  VisSGOccurrenceNode *root, *p1Node, *p2Node;
};

TEST(StickerUpdateWalkTest, ASharedRepIsUpdatedUnderEachFatherInListOrder) {
  SharedScene shared;
  ASSERT_NE(shared.p1Node, nullptr);
  ASSERT_NE(shared.p2Node, nullptr);
  EXPECT_EQ(shared.StackOfS(shared.p1Node), (Names{"s", "p1", "r"}));
  EXPECT_EQ(shared.StackOfS(shared.p2Node), (Names{"s", "p2", "r"}));

  shared.s->GiveObjectStickers({shared.scene.Sticker("s2")});
  shared.scene.Observer().lookedUpFathers.clear();
  shared.scene.Update(shared.s);
  EXPECT_EQ(shared.scene.Observer().lookedUpFathers,
            (Nodes{shared.p1Node, nodeOf(shared.scene, shared.s, shared.p1Node), shared.p2Node,
                   nodeOf(shared.scene, shared.s, shared.p2Node)}))
      << "S under P1, then T under it, then the same under P2";
  EXPECT_EQ(timesAsked(shared.scene, "S"), 2);
  EXPECT_EQ(shared.StackOfS(shared.p1Node), (Names{"s2", "p1", "r"}));
  EXPECT_EQ(shared.StackOfS(shared.p2Node), (Names{"s2", "p2", "r"}));
  EXPECT_NE(nodeOf(shared.scene, shared.s, shared.p1Node),
            nodeOf(shared.scene, shared.s, shared.p2Node));
  shared.scene.ExpectReferencesMatchHolders();
}

TEST(StickerUpdateWalkTest, FatherNodesThatAreNullOrStopDescentAreSkipped) {
  struct Case {
    const char* name;
    std::function<void(SharedScene&)> arrange;
    std::function<Nodes(SharedScene&)> steps;  // the fathers under which S is stepped
  };
  const Case cases[] = {
      {"bit 0 on the first father",
       [](SharedScene& s) { s.p1Node->_StateFlags = VisSGOccurrenceNode::kDoNotDescend; },
       [](SharedScene& s) { return Nodes{s.p2Node}; }},
      {"only null entries: no step at all",
       [](SharedScene& s) {
         s.scene.Observer().scriptedFathers = [](KELRep&, std::list<VisSGOccurrenceNode*>& f) {
           f = {nullptr, nullptr};
         };
       },
       [](SharedScene&) { return Nodes{}; }},
      {"only null entries and entries with bit 0: no step at all",
       [](SharedScene& s) {
         s.p1Node->_StateFlags = VisSGOccurrenceNode::kDoNotDescend;
         s.scene.Observer().scriptedFathers = [&s](KELRep&, std::list<VisSGOccurrenceNode*>& f) {
           f = {nullptr, s.p1Node, nullptr};
         };
       },
       [](SharedScene&) { return Nodes{}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedScene shared;
    c.arrange(shared);
    RecordingObserver& observer = shared.scene.Observer();
    observer.lookedUpFathers.clear();
    shared.scene.Update(shared.s);
    // S's steps look S up under P1 or P2; T's look T up under S's nodes.
    Nodes stepsOfS;
    for (VisSGOccurrenceNode* father : observer.lookedUpFathers)
      if (father == shared.p1Node || father == shared.p2Node) stepsOfS.push_back(father);
    EXPECT_EQ(stepsOfS, c.steps(shared));
    EXPECT_EQ(timesAsked(shared.scene, "S"), static_cast<int>(c.steps(shared).size()));
    shared.scene.ExpectReferencesMatchHolders();
  }
}

TEST(StickerUpdateWalkTest, WithoutFatherNodesTheStepRunsOnTheRepsFirstNode) {
  SharedScene shared;
  VisSGOccurrenceNode* first = nodeOf(shared.scene, shared.s, shared.p1Node);
  shared.s->GiveObjectStickers({shared.scene.Sticker("s2")});
  shared.scene.Observer().scriptedFathers = [](KELRep&, std::list<VisSGOccurrenceNode*>&) {};
  shared.scene.Update(shared.s);

  EXPECT_EQ(timesAsked(shared.scene, "S"), 1);
  EXPECT_EQ(StickerNames(StickerScene::StackAt(first)), (Names{"s2"})) << "no father feature";
  EXPECT_EQ(shared.StackOfS(shared.p2Node), (Names{"s", "p2", "r"})) << "the other node untouched";
  EXPECT_EQ(timesAsked(shared.scene, "T"), 1) << "the children are visited under that node";
  shared.scene.ExpectReferencesMatchHolders();
}

TEST(StickerUpdateWalkTest, WithoutFatherNodeHookOrPayloadNothingHappens) {
  SharedScene shared;
  StickerScene& scene = shared.scene;
  StickerRep* apart = shared.Rep("X", "x", {shared.Rep("X1", "x1", {})});
  StickerRep* elsewhere = shared.Rep("Y", "y", {shared.Rep("Y1", "y1", {})});
  VisSGObserver other(*elsewhere);
  for (StickerRep* rep : {apart, elsewhere}) rep->SetLog(&scene.log);

  struct Case {
    const char* name;
    StickerRep* rep;
  };
  const Case cases[] = {{"a rep that no observer shows: no hook", apart},
                        {"a rep that only another observer shows: no payload list", elsewhere},
                        {"a rep shown without node: an empty payload list", shared.q}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.log.clear();
    if (c.rep == shared.q)
      scene.Observer().scriptedFathers = [](KELRep&, std::list<VisSGOccurrenceNode*>&) {};
    scene.Update(c.rep);
    EXPECT_EQ(scene.log, (std::vector<std::string>{"FindFatherNodes " + c.rep->Name()}));
  }
  scene.ExpectReferencesMatchHolders();
}

TEST(StickerUpdateWalkTest, AContextWithoutObserverDoesNothing) {
  SharedScene shared;
  StickerScene& scene = shared.scene;
  scene.log.clear();
  VisSGOccurrenceUpdateContext context;
  context._Observer = nullptr;
  scene.handler.UpdateFeature(context, *shared.s);
  scene.handler.UpdateFeature_Recurse(context, *shared.s, scene.Observer().GetRootNode(), nullptr);
  EXPECT_TRUE(scene.log.empty()) << "the rep is not even asked";
  scene.ExpectReferencesMatchHolders();
}

TEST(StickerUpdateWalkTest, BitsZeroAndOneDecideDescentAndNotification) {
  enum class Before { NoNode, NodeOnly, NodeWithFeature };
  constexpr unsigned int both =
      VisSGOccurrenceNode::kDoNotDescend | VisSGOccurrenceNode::kNotifyOnUpdate;
  struct Case {
    const char* name;
    Before before;
    bool yields;
    unsigned int flags;
    bool notified;
    bool descended;
  };
  const Case cases[] = {
      {"bits 0 and 1 after a refresh", /*before=*/Before::NodeWithFeature, /*yields=*/true,
       /*flags=*/both, /*notified=*/true, /*descended=*/false},
      {"bit 0 alone", /*before=*/Before::NodeWithFeature, /*yields=*/true,
       /*flags=*/VisSGOccurrenceNode::kDoNotDescend, /*notified=*/false, /*descended=*/false},
      {"bit 1 alone", /*before=*/Before::NodeWithFeature, /*yields=*/true,
       /*flags=*/VisSGOccurrenceNode::kNotifyOnUpdate, /*notified=*/false, /*descended=*/true},
      {"no bit", /*before=*/Before::NodeWithFeature, /*yields=*/true, /*flags=*/0,
       /*notified=*/false, /*descended=*/true},
      {"bits 0 and 1 after an erase", /*before=*/Before::NodeWithFeature, /*yields=*/false,
       /*flags=*/both, /*notified=*/true, /*descended=*/false},
      {"bits 0 and 1 when nothing changes", /*before=*/Before::NodeOnly, /*yields=*/false,
       /*flags=*/both, /*notified=*/true, /*descended=*/false},
      {"bits 0 and 1 on a node made by the step", /*before=*/Before::NoNode, /*yields=*/true,
       /*flags=*/both, /*notified=*/true, /*descended=*/false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChainScene s;
    if (c.before == Before::NodeOnly) s.scene.Materialise(s.repA, s.root);
    if (c.before == Before::NodeWithFeature) s.repA->GiveObjectStickers({s.a1});
    s.scene.Update(s.repR);
    s.repA->GetStickerSource().Clear();
    if (c.yields) s.repA->GiveObjectStickers({s.a1});
    if (c.before == Before::NoNode)
      s.scene.Observer().createdNodeFlags = c.flags;
    else
      s.NodeOfA()->_StateFlags = c.flags;
    s.ForgetCalls();
    s.scene.Update(s.repA);

    VisSGOccurrenceNode* node = s.NodeOfA();
    ASSERT_NE(node, nullptr);
    const auto& notifications = s.scene.Observer().GetUpdateNotifications();
    ASSERT_EQ(notifications.size(), c.notified ? 1u : 0u);
    if (c.notified) {
      EXPECT_EQ(notifications[0]._Node, node);
      EXPECT_EQ(notifications[0]._FeatureFlag, 64u);
    }
    EXPECT_EQ(StickerFeatureAt(node) != nullptr, c.yields) << "the node is brought up to date";
    EXPECT_EQ(timesAsked(s.scene, "C"), c.descended ? 1 : 0);
    s.scene.ExpectReferencesMatchHolders();
  }
}

TEST(StickerUpdateWalkTest, ANullChildEndsTheChildrenAndTheCountIsReadBeforeEachChild) {
  StickerScene scene;
  StickerRep* late = scene.Rep("Late");
  late->GiveObjectStickers({scene.Sticker("late")});
  StickerRep* first = scene.Rep("C1");
  StickerRep* third = scene.Rep("C3");
  StickerRep* a = scene.Rep("A", {first, nullptr, third});
  // B's children change behind the scene graph's back, as a platform's rep
  // may while a walk reads them: edits through the rep are out of contract
  // inside a walk.
  auto* b = new ScriptedChildrenRep("B");
  KELRep* bChildren[] = {first, late};
  b->record = {1, bChildren};
  for (StickerRep* rep : {first, third, a, static_cast<StickerRep*>(b)})
    rep->GiveObjectStickers({scene.Sticker(rep->Name())});
  RecordingObserver& observer = scene.Observe(scene.Rep("R", {a, b}));
  late->SetLog(&scene.log);

  // While B's first child gets its node, B gains a child that the observer
  // does not show: the loop still reaches it.
  observer.scriptedCreation = [&](VisSGOccurrenceNode& father, KELRep& rep) {
    VisSGOccurrenceNode* node = observer.OwnCreateNewNodeForRep(father, rep, nullptr);
    if (&rep == first && father._Parent && nodeOf(scene, b, father._Parent) == &father)
      b->record._Count = 2;
    return node;
  };
  scene.Update(a);
  EXPECT_EQ(timesAsked(scene, "C1"), 1);
  EXPECT_EQ(timesAsked(scene, "C3"), 0);

  scene.Update(b);
  EXPECT_EQ(timesAsked(scene, "Late"), 1);
  EXPECT_EQ(observer.creations.back().rep, late);
  EXPECT_EQ(observer.creations.back().result, nullptr) << "its feature is placed nowhere";
  b->GiveObjectStickers({});  // the scene counts the sources of its own reps only
  scene.ExpectReferencesMatchHolders();
  b->Release();
}

TEST(StickerUpdateWalkTest, FailedNodeCreationLeavesNoFeatureAndVisitsTheChildrenUnderTheFather) {
  ChainScene s;
  s.repA->GiveObjectStickers({s.a1});
  RecordingObserver& observer = s.scene.Observer();
  observer.failNodeCreation = true;
  s.scene.Update(s.repR);

  ASSERT_EQ(observer.creations.size(), 2u);
  EXPECT_EQ(observer.creations[0].rep, s.repA);
  EXPECT_EQ(observer.creations[1].rep, s.repC);
  EXPECT_EQ(observer.creations[1].father, s.root) << "C is looked for under A's father";
  EXPECT_EQ(observer.GetNodes(), Nodes{s.root});
  s.scene.ExpectReferencesMatchHolders();

  observer.failNodeCreation = false;
  s.scene.Update(s.repR);
  EXPECT_EQ(StickerNames(StickerScene::StackAt(s.NodeOfC())), (Names{"c", "a1", "r"}));
  s.scene.ExpectReferencesMatchHolders();
}

TEST(StickerUpdateWalkTest, AFeatureThatTheNewNodeRefusesIsDestroyed) {
  ChainScene s;
  CountingSticker* x = s.scene.Sticker("x");
  StickerRep* holder = s.scene.Rep("H");
  holder->GiveObjectStickers({x});
  const VisSGOperationContext context{&s.scene.Observer()};
  // A node that already holds a sticker feature takes no second one.
  VisSGOccurrenceNode taken(s.root);
  KELRbaStickerFeature* kept = s.scene.handler._CreateFeature(context, *holder, nullptr, 0, 0);
  ASSERT_EQ(taken.AddFeature(kept), 1);

  s.repA->GiveObjectStickers({s.a1});
  s.scene.Observer().scriptedCreation = [&](VisSGOccurrenceNode&, KELRep& rep) {
    return &rep == s.repA ? &taken : nullptr;
  };
  s.scene.Update(s.repA);
  EXPECT_EQ(StickerFeatureAt(&taken), kept);
  EXPECT_EQ(StickerNames(StickerScene::ObjectStickersAt(&taken)), (Names{"x"}));
  EXPECT_EQ(x->References(), 1 + 1 + 1) << "pool, H's source, the kept feature";
  EXPECT_EQ(s.a1->References(), 1 + 1) << "pool and A's source: the refused feature is gone";
  s.scene.handler.EraseFeature(context, taken);
  s.scene.ExpectReferencesMatchHolders();
}

// Whether the node took the new feature is what it holds afterwards, whatever
// AddFeature answers.
TEST(StickerUpdateWalkTest, TheNodeHoldingTheFeatureDecidesNotTheAnswerOfAddFeature) {
  for (AddFeatureAnswer::Lie lie :
       {AddFeatureAnswer::Lie::TakesButAnswersZero, AddFeatureAnswer::Lie::RefusesButAnswersOne}) {
    const bool takes = lie == AddFeatureAnswer::Lie::TakesButAnswersZero;
    SCOPED_TRACE(takes ? "takes, answers 0" : "refuses, answers 1");
    ChainScene s;
    s.scene.Materialise(s.repA, s.root);
    s.scene.Update(s.repR);  // features on R and C; A's node has none
    s.repA->GiveObjectStickers({s.a1});
    {
      const AddFeatureAnswer answer(lie);
      s.scene.Update(s.repA);
    }
    // Read before the node's feature is touched: a destroyed one is not.
    EXPECT_EQ(s.a1->References(), takes ? 1 + 1 + 1 : 1 + 1)
        << "pool, A's source and, when kept, the feature";
    ASSERT_EQ(StickerFeatureAt(s.NodeOfA()) != nullptr, takes);
    EXPECT_EQ(StickerNames(StickerScene::StackAt(s.NodeOfC())),
              takes ? (Names{"c", "a1", "r"}) : (Names{"c", "r"}))
        << "the children link to the feature the node holds";
    s.scene.ExpectReferencesMatchHolders();
  }
}

TEST(StickerUpdateWalkTest, AFeatureForARepWithNeitherNodeNorFatherIsDestroyed) {
  StickerScene scene;
  StickerRep* child = scene.Rep("W1");
  child->GiveObjectStickers({scene.Sticker("w1")});
  StickerRep* rep = scene.Rep("W", {child});
  rep->GiveObjectStickers({scene.Sticker("w")});
  RecordingObserver& observer = scene.Observe(scene.Rep("R"));
  // A hook whose payload list for the observer holds an entry without node.
  VisSGPayloadEntry entry{nullptr, nullptr};
  VisSGObserverEntry listed{nullptr, &observer, {&entry}};
  VisSGOccurrenceHook hook;
  hook._FirstObserver = &listed;
  rep->_Hook = &hook;

  scene.Update(rep);
  EXPECT_EQ(timesAsked(scene, "W"), 1);
  EXPECT_EQ(timesAsked(scene, "W1"), 0) << "W1 has no hook: its fatherless step ends at once";
  scene.ExpectReferencesMatchHolders();
  rep->_Hook = nullptr;
}

TEST(StickerUpdateWalkTest, FatherLinksFollowRefreshCreationAndErasure) {
  StickerScene scene;
  StickerRep* c = scene.Rep("C");
  StickerRep* b = scene.Rep("B", {c});
  StickerRep* a = scene.Rep("A", {b});
  StickerRep* r = scene.Rep("R", {a});
  for (StickerRep* rep : {r, a, b, c}) rep->GiveObjectStickers({scene.Sticker(rep->Name())});
  scene.Observe(r);
  scene.Update(r);
  VisSGOccurrenceNode* root = scene.Observer().GetRootNode();
  VisSGOccurrenceNode* aNode = nodeOf(scene, a, root);
  VisSGOccurrenceNode* bNode = nodeOf(scene, b, aNode);
  VisSGOccurrenceNode* cNode = nodeOf(scene, c, bNode);
  EXPECT_EQ(StickerNames(StickerScene::StackAt(cNode)), (Names{"C", "B", "A", "R"}));

  a->GetStickerSource().Clear();
  scene.Update(a);
  EXPECT_EQ(StickerFeatureAt(aNode), nullptr);
  EXPECT_EQ(StickerNames(StickerScene::StackAt(bNode)), (Names{"B", "R"}));
  EXPECT_EQ(StickerNames(StickerScene::StackAt(cNode)), (Names{"C", "B", "R"}));

  a->GiveObjectStickers({scene.Sticker("A2")});
  scene.Update(a);
  EXPECT_EQ(StickerNames(StickerScene::StackAt(cNode)), (Names{"C", "B", "A2", "R"}));

  r->GiveObjectStickers({scene.Sticker("R2")});
  scene.Update(r);
  EXPECT_EQ(StickerNames(StickerScene::StackAt(cNode)), (Names{"C", "B", "A2", "R2"}));
  scene.ExpectReferencesMatchHolders();
}

TEST(StickerUpdateWalkTest, TheFatherFeatureArgumentChangesNothing) {
  ChainScene s;
  s.repA->GiveObjectStickers({s.a1});
  s.scene.Update(s.repR);
  const VisSGOperationContext context{&s.scene.Observer()};
  KELRbaStickerFeature stray;
  const Nodes nodes = s.scene.Observer().GetNodes();
  KELRbaStickerFeature* const aFeature = StickerFeatureAt(s.NodeOfA());
  for (KELRbaStickerFeature* argument :
       {static_cast<KELRbaStickerFeature*>(nullptr), StickerFeatureAt(s.root), &stray}) {
    s.scene.handler.UpdateFeature_Recurse(context, *s.repA, s.root, argument);
    EXPECT_EQ(s.scene.Observer().GetNodes(), nodes);
    EXPECT_EQ(StickerFeatureAt(s.NodeOfA()), aFeature);
    EXPECT_EQ(StickerNames(StickerScene::StackAt(s.NodeOfC())), (Names{"c", "a1", "r"}));
  }
  s.scene.ExpectReferencesMatchHolders();
}

// The walk recurses once per level: a deep chain must run to its end.
TEST(StickerUpdateWalkTest, AChainOfTenThousandRepsIsUpdatedToItsEnd) {
  constexpr int kDepth = 10000;
  StickerScene scene;
  CountingSticker* sticker = scene.Sticker("s");
  StickerRep* top = nullptr;
  for (int level = kDepth - 1; level >= 0; --level) {
    StickerRep* rep = top ? scene.Rep("n", {top}) : scene.Rep("n");
    rep->GiveObjectStickers({sticker});
    top = rep;
  }
  scene.Observe(top);
  scene.log.reserve(8 * kDepth);
  scene.Update(top);

  const Nodes nodes = scene.Observer().GetNodes();
  ASSERT_EQ(nodes.size(), static_cast<size_t>(kDepth));
  EXPECT_EQ(StickerScene::StackAt(nodes.back()).size(), static_cast<size_t>(kDepth));
  EXPECT_EQ(sticker->References(), 1 + 2 * kDepth)
      << "the pool, then a source and a feature per rep";
  scene.StopObserving();
  EXPECT_EQ(sticker->References(), 1 + kDepth);
}

}  // namespace

namespace {

// What an observer holds: its nodes, each with its feature and that
// feature's stack.
struct Holdings {
  std::vector<VisSGOccurrenceNode*> nodes;
  std::vector<const KELRbaStickerFeature*> features;
  std::vector<std::vector<std::string>> stacks;
  bool operator==(const Holdings& other) const {
    return nodes == other.nodes && features == other.features && stacks == other.stacks;
  }
};

Holdings holdingsOf(VisSGObserver& observer) {
  Holdings held{observer.GetNodes(), {}, {}};
  for (VisSGOccurrenceNode* node : held.nodes) {
    held.features.push_back(StickerFeatureAt(node));
    held.stacks.push_back(StickerNames(StickerScene::StackAt(node)));
  }
  return held;
}

// Every node of the observer as "path: stack", the path made of the names of
// the reps along its father links from the root, the stack its feature's
// GetStack; `reps` names the reps whose nodes may be there.
using Placement = std::multiset<std::string>;
Placement placementOf(VisSGObserver& observer, std::initializer_list<StickerRep*> reps) {
  std::map<const VisSGOccurrenceNode*, std::string> names;
  for (StickerRep* rep : reps)
    for (const VisSGOccurrenceNode* node : NodesListedFor(*rep, observer))
      names.emplace(node, rep->Name());
  Placement placed;
  for (const VisSGOccurrenceNode* node : observer.GetNodes()) {
    std::string path;
    for (const VisSGOccurrenceNode* on = node; on; on = on->_Parent) {
      const auto named = names.find(on);
      path = (named == names.end() ? "?" : named->second) + (path.empty() ? "" : "/") + path;
    }
    path += ':';
    for (const std::string& sticker : StickerNames(StickerScene::StackAt(node)))
      path += ' ' + sticker;
    placed.insert(path);
  }
  return placed;
}

Nodes fatherNodesOf(VisSGObserver& observer, KELRep* rep) {
  std::list<VisSGOccurrenceNode*> fathers;
  UnscriptedObserverAnswers::FindFatherNodes(observer, *rep, fathers);
  return Nodes(fathers.begin(), fathers.end());
}

// Updates `rep` twice: the second update changes nothing.
void expectASecondUpdateChangesNothing(StickerScene& scene, RecordingObserver& observer,
                                       KELRep* rep) {
  scene.Update(rep);
  const Holdings once = holdingsOf(observer);
  scene.Update(rep);
  EXPECT_TRUE(holdingsOf(observer) == once) << "nodes, features or stacks changed";
  scene.ExpectReferencesMatchHolders();
}

}  // namespace

// A rep under one father node twice (listed twice, and through a rep
// without stickers), before and after an edit that shows it a third time
// there: a second notification of the unchanged rep, or of the root, finds
// what the first made and makes nothing.
TEST(StickerUpdateWalkTest, NotifyingAnUnchangedRepAgainChangesNothing) {
  StickerScene scene;
  StickerRep* s = scene.Rep("S");
  s->GiveObjectStickers({scene.Sticker("s")});
  StickerRep* a = scene.Rep("A", {s});
  StickerRep* b = scene.Rep("B", {s});
  b->GiveObjectStickers({scene.Sticker("b")});
  StickerRep* r = scene.Rep("R", {a, s, s, b});
  r->GiveObjectStickers({scene.Sticker("r")});
  RecordingObserver& observer = scene.Observe(r);
  for (const char* when : {"before the edit", "after the edit"}) {
    SCOPED_TRACE(when);
    for (KELRep* notified : {static_cast<KELRep*>(s), static_cast<KELRep*>(r)}) {
      scene.Update(notified);
      const Holdings once = holdingsOf(observer);
      scene.Update(notified);
      EXPECT_TRUE(holdingsOf(observer) == once) << "nodes, features or stacks changed";
      scene.ExpectReferencesMatchHolders();
    }
    ASSERT_EQ(r->InsertChild(0, a), KELRepEditResult::Done);
  }
  EXPECT_EQ(NodesListedFor(*s, observer).size(), 2u) << "one under R, one under B";
}

// C is shown below R2 first, then below R, inserted before R2: the walk
// reaches C below R first, while C's first occurrence without node is the
// one below R2, which gets a node of its own later in the same walk.
TEST(StickerUpdateWalkTest, ARepShownOutOfWalkOrderIsNotMadeTwice) {
  StickerScene scene;
  StickerRep* c = scene.Rep("C");
  c->GiveObjectStickers({scene.Sticker("c")});
  StickerRep* r2 = scene.Rep("R2", {c});
  r2->GiveObjectStickers({scene.Sticker("r2")});
  StickerRep* f = scene.Rep("F", {r2});
  RecordingObserver& observer = scene.Observe(f);
  ASSERT_EQ(f->InsertChild(0, scene.Rep("R", {c})), KELRepEditResult::Done);

  expectASecondUpdateChangesNothing(scene, observer, f);
  EXPECT_EQ(NodesListedFor(*c, observer).size(), 2u) << "one under F, one under R2";
}

// F lists Q, A and A; A holds C, which holds D. Once Q holds D too and A has
// stickers, A's new node stands for both of A's occurrences: C's node, whose
// every occurrence lies below them, moves under it with its feature and its
// son, and D below Q, which lies below no node but F's, gets a node there.
TEST(StickerUpdateWalkTest, ANodeWhoseOccurrencesAllComeBelowANewNodeMovesUnderIt) {
  StickerScene scene;
  StickerRep* d = scene.Rep("D");
  d->GiveObjectStickers({scene.Sticker("d")});
  StickerRep* c = scene.Rep("C", {d});
  c->GiveObjectStickers({scene.Sticker("c")});
  StickerRep* a = scene.Rep("A", {c});
  StickerRep* q = scene.Rep("Q");
  StickerRep* f = scene.Rep("F", {q, a, a});
  RecordingObserver& observer = scene.Observe(f);
  scene.Update(f);
  VisSGOccurrenceNode* const root = observer.GetRootNode();
  VisSGOccurrenceNode* const cNode = nodeOf(scene, c, root);
  ASSERT_NE(cNode, nullptr);
  const KELRbaStickerFeature* const cFeature = StickerFeatureAt(cNode);
  ASSERT_EQ(q->AddChild(d), KELRepEditResult::Done);
  a->GiveObjectStickers({scene.Sticker("a")});

  expectASecondUpdateChangesNothing(scene, observer, f);
  EXPECT_EQ(placementOf(observer, {f, q, a, c, d}),
            (Placement{"F:", "F/A: a", "F/A/C: c a", "F/A/C/D: d c a", "F/D: d"}));
  ASSERT_EQ(nodeOf(scene, c, nodeOf(scene, a, root)), cNode);
  EXPECT_EQ(StickerFeatureAt(cNode), cFeature);
  EXPECT_EQ(NodesListedFor(*d, observer).size(), 2u) << "one under F, one under C";
}

// A child added to an observed bag is shown at once: its own notification
// reaches the observer, and an update of the root gives it its node.
TEST(StickerUpdateWalkTest, AChildAddedWhileObservedIsWalked) {
  StickerScene scene;
  StickerRep* a = scene.Rep("A");
  StickerRep* root = scene.Rep("R", {a});
  RecordingObserver& observer = scene.Observe(root);
  StickerRep* late = scene.Rep("Late");
  late->GiveObjectStickers({scene.Sticker("late")});
  ASSERT_EQ(a->AddChild(late), KELRepEditResult::Done);
  ASSERT_NE(late->_Hook, nullptr);
  EXPECT_EQ(ObserversListedIn(*late->_Hook), std::vector<const VisSGObserver*>{&observer});

  scene.Update(root);
  ASSERT_EQ(observer.GetNodes().size(), 2u) << "the root and the late child";
  EXPECT_EQ(StickerNames(StickerScene::ObjectStickersAt(observer.GetNodes()[1])),
            (std::optional<std::vector<std::string>>{{"late"}}));
  scene.ExpectReferencesMatchHolders();

  ASSERT_EQ(a->RemoveChild(0), KELRepEditResult::Done);
  EXPECT_EQ(observer.GetNodes().size(), 1u);
  EXPECT_EQ(late->_Hook, nullptr);
  scene.ExpectReferencesMatchHolders();
}

// F holds A and B, neither with stickers; both hold R2 [r2], which holds
// C [c]. Whichever rep is notified first, C's two occurrences are answered by
// one node under R2's, the one made first, with its feature; none lies
// directly under F.
TEST(StickerUpdateWalkTest, ARepBelowASharedRepHasOneNodeUnderTheSharedRepsNode) {
  struct Case {
    const char* name;
    std::vector<const char*> notified;
  };
  const Case cases[] = {{"the root, then C", {"F", "C"}}, {"C, then R2", {"C", "R2"}}};
  for (const Case& order : cases) {
    SCOPED_TRACE(order.name);
    StickerScene scene;
    StickerRep* c = scene.Rep("C");
    c->GiveObjectStickers({scene.Sticker("c")});
    StickerRep* r2 = scene.Rep("R2", {c});
    r2->GiveObjectStickers({scene.Sticker("r2")});
    StickerRep* a = scene.Rep("A", {r2});
    StickerRep* b = scene.Rep("B", {r2});
    StickerRep* f = scene.Rep("F", {a, b});
    const std::map<std::string, StickerRep*> byName = {{"F", f}, {"R2", r2}, {"C", c}};
    RecordingObserver& observer = scene.Observe(f);
    VisSGOccurrenceNode* const root = observer.GetRootNode();
    scene.Update(byName.at(order.notified[0]));
    const Nodes cNodes = NodesListedFor(*c, observer);
    ASSERT_EQ(cNodes.size(), 1u);
    const KELRbaStickerFeature* const cFeature = StickerFeatureAt(cNodes[0]);
    scene.Update(byName.at(order.notified[1]));

    EXPECT_EQ(placementOf(observer, {f, a, b, r2, c}),
              (Placement{"F:", "F/R2: r2", "F/R2/C: c r2"}));
    VisSGOccurrenceNode* const r2Node = nodeOf(scene, r2, root);
    EXPECT_EQ(nodeOf(scene, c, r2Node), cNodes[0]);
    EXPECT_EQ(StickerFeatureAt(cNodes[0]), cFeature);
    EXPECT_EQ(nodeOf(scene, c, root), nullptr);
    EXPECT_EQ(fatherNodesOf(observer, c), Nodes{r2Node});
    scene.ExpectReferencesMatchHolders();

    c->GiveObjectStickers({scene.Sticker("c2")});
    scene.Update(f);
    EXPECT_EQ(placementOf(observer, {f, a, b, r2, c}),
              (Placement{"F:", "F/R2: r2", "F/R2/C: c2 r2"}));
    scene.ExpectReferencesMatchHolders();
  }
}

// 0 lists 1 twice; 1 holds 3. After the root, 3 is notified: both of its
// occurrences lie below 1's node, which answers both of 1's.
TEST(StickerUpdateWalkTest, ARepBelowAChildListedTwiceHasOneNodeUnderTheChildsNode) {
  StickerScene scene;
  StickerRep* three = scene.Rep("3");
  three->GiveObjectStickers({scene.Sticker("three")});
  StickerRep* one = scene.Rep("1", {three});
  one->GiveObjectStickers({scene.Sticker("one")});
  StickerRep* zero = scene.Rep("0", {one, one});
  zero->GiveObjectStickers({scene.Sticker("zero")});
  RecordingObserver& observer = scene.Observe(zero);
  scene.Update(zero);
  scene.Update(three);

  EXPECT_EQ(placementOf(observer, {zero, one, three}),
            (Placement{"0: zero", "0/1: one zero", "0/1/3: three one zero"}));
  EXPECT_EQ(fatherNodesOf(observer, three), Nodes{nodeOf(scene, one, observer.GetRootNode())});
  scene.ExpectReferencesMatchHolders();
}

// 0 holds 2 and 3; 2 holds 3 and 5; 3 [three] holds 5 [five]. Of 5's three
// occurrences, the one directly below 2 is the only one below no node but
// the root's: removing it takes its node, and 5 is left with the node below
// 3's, which stands for the two occurrences below 3.
TEST(StickerUpdateWalkTest, RemovingTheOnlyOccurrenceOutsideARepsNodeLeavesTheNodeBelowIt) {
  StickerScene scene;
  StickerRep* five = scene.Rep("5");
  five->GiveObjectStickers({scene.Sticker("five")});
  StickerRep* three = scene.Rep("3", {five});
  three->GiveObjectStickers({scene.Sticker("three")});
  StickerRep* two = scene.Rep("2", {three, five});
  StickerRep* zero = scene.Rep("0", {two, three});
  RecordingObserver& observer = scene.Observe(zero);
  scene.Update(zero);
  EXPECT_EQ(placementOf(observer, {zero, two, three, five}),
            (Placement{"0:", "0/3: three", "0/3/5: five three", "0/5: five"}));

  ASSERT_EQ(two->RemoveChild(1), KELRepEditResult::Done);
  EXPECT_EQ(placementOf(observer, {zero, two, three, five}),
            (Placement{"0:", "0/3: three", "0/3/5: five three"}));
  EXPECT_EQ(fatherNodesOf(observer, five), Nodes{nodeOf(scene, three, observer.GetRootNode())});
  scene.ExpectReferencesMatchHolders();
}

// F lists A [a] twice; A holds C [c]. A's node stands for both occurrences:
// removing one leaves it, its son and their features; removing the other
// destroys them, and their features give their references back.
TEST(StickerUpdateWalkTest, ANodeAndItsFeatureLastUntilTheLastOccurrenceTheyStandForGoes) {
  StickerScene scene;
  CountingSticker* aSticker = scene.Sticker("a");
  CountingSticker* cSticker = scene.Sticker("c");
  StickerRep* c = scene.Rep("C");
  c->GiveObjectStickers({cSticker});
  StickerRep* a = scene.Rep("A", {c});
  a->GiveObjectStickers({aSticker});
  StickerRep* f = scene.Rep("F", {a, a});
  RecordingObserver& observer = scene.Observe(f);
  scene.Update(f);
  VisSGOccurrenceNode* const root = observer.GetRootNode();
  VisSGOccurrenceNode* const aNode = nodeOf(scene, a, root);
  ASSERT_NE(aNode, nullptr);
  const KELRbaStickerFeature* const aFeature = StickerFeatureAt(aNode);
  VisSGOccurrenceNode* const cNode = nodeOf(scene, c, aNode);
  const Placement both{"F:", "F/A: a", "F/A/C: c a"};
  EXPECT_EQ(placementOf(observer, {f, a, c}), both);

  ASSERT_EQ(f->RemoveChild(0), KELRepEditResult::Done);
  EXPECT_EQ(placementOf(observer, {f, a, c}), both);
  ASSERT_EQ(nodeOf(scene, a, root), aNode);
  EXPECT_EQ(StickerFeatureAt(aNode), aFeature);
  EXPECT_EQ(nodeOf(scene, c, aNode), cNode);
  EXPECT_EQ(aSticker->References(), 3) << "the pool's, A's source's and the feature's";
  scene.ExpectReferencesMatchHolders();

  ASSERT_EQ(f->RemoveChild(0), KELRepEditResult::Done);
  EXPECT_EQ(placementOf(observer, {f, a, c}), Placement{"F:"});
  EXPECT_EQ(aSticker->References(), 2) << "the pool's and A's source's";
  EXPECT_EQ(cSticker->References(), 2);
  scene.ExpectReferencesMatchHolders();
}
