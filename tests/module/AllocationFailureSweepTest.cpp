// Out of memory at every point: each public operation runs with its 1st,
// 2nd, ... allocation failing, until it completes without reaching the one
// armed. After each failure nothing may be lost or leaked (components, ties,
// sticker references), the observers' invariants hold, and the module still
// works: a clean run then leaves what the model, or the case, says. Each
// operation prints how many failure points it has.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "AllocationFailureHook.h"
#include "KEL3DBagRep.h"
#include "KELContractBreaks.h"
#include "KELIRbaObserverNotifier.h"
#include "KELLiveTies.h"
#include "ObserverInvariants.h"
#include "RoadDriver.h"
#include "StickerFeatureAt.h"
#include "StickerScene.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOperationContext.h"

namespace {

using Kind = OperationPlan::Kind;

// Runs `trial` for the 1st, 2nd, ... failing allocation until it reports
// that the operation completed without reaching it, or a check failed.
void SweepFailurePoints(const std::string& operation, const std::function<bool(long)>& trial) {
  long failing = 1;
  while (trial(failing) && !::testing::Test::HasFailure()) ++failing;
  std::cout << operation << ": " << failing - 1 << " failure points\n";
}

// Runs `operation` with the `failing`-th allocation failing; true when it
// was reached.
bool RunFailing(long failing, const std::function<void()>& operation) {
  try {
    const ScopedAllocationFailure failure(failing);
    operation();
  } catch (const std::bad_alloc&) {
  }
  return AllocationFailureReached();
}

StickerPlan stickers(std::optional<PlannedList> objects,
                     std::vector<std::optional<PlannedList>> faces = {}) {
  StickerPlan plan;
  plan.answersObject = true;
  plan.objectStickers = std::move(objects);
  plan.answersGeometry = !faces.empty();
  plan.faceCount = static_cast<int>(faces.size());
  plan.faces = std::move(faces);
  return plan;
}

// Six reps, one shared (3, under 1 and 2), with object and face stickers,
// nulls and an empty list; a second observer whose new nodes stop the walk
// and ask for a notification.
ScenePlan sweepScene() {
  ScenePlan scene;
  scene.stickerCount = 4;
  scene.reps.resize(6);
  scene.reps[0] = {RepClass::Bag, {1, 2}, stickers(PlannedList{0})};
  scene.reps[1] = {RepClass::Bag, {3, 4}, stickers(PlannedList{1, -1}, {PlannedList{2}, {}})};
  scene.reps[2] = {RepClass::Surfacic, {3}, stickers(PlannedList{})};
  scene.reps[3] = {RepClass::Custom, {5}, stickers(PlannedList{2, 2})};
  scene.reps[4] = {RepClass::Bag, {}, stickers(std::nullopt, {PlannedList{1, 3}})};
  scene.reps[5] = {RepClass::Bag, {}, stickers(PlannedList{3})};
  scene.observers = {{0, 0}, {1, 3}};
  return scene;
}

OperationPlan operation(Kind kind, int rep, int observer = 0, int node = 0) {
  OperationPlan planned;
  planned.kind = kind;
  planned.rep = rep;
  planned.observer = observer;
  planned.node = node;
  return planned;
}

OperationPlan change(int rep, StickerPlan to) {
  OperationPlan planned = operation(Kind::ChangeStickers, rep);
  planned.stickers = std::move(to);
  return planned;
}

// The rep's KELIRbaObserverNotifier, with a reference, or null.
KELIRbaObserverNotifier* notifierOf(KELRep& rep) {
  void* answered = nullptr;
  rep.QueryInterface(IID_KELIRbaObserverNotifier, &answered);
  return static_cast<KELIRbaObserverNotifier*>(static_cast<KELBaseUnknown*>(answered));
}

std::string faultList(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& fault : faults) text += "\n  " + fault;
  return text;
}

const std::vector<OperationPlan> firstWalks = {operation(Kind::Update, 0, 0),
                                               operation(Kind::Update, 1, 1)};

}  // namespace

// First in the file: from a freshly loaded module (ctest runs each test in a
// process of its own), the first request also builds the tie's meta class
// and the shared notifier.
TEST(AllocationFailureSweepTest, TieCreationGivesAWorkingTieOrNullAndKeepsNothing) {
  bool notifierMade = false;
  SweepFailurePoints("QueryInterface to tie creation", [&notifierMade](long failing) {
    KELRep* rep = new KEL3DBagRep;
    const int alive = KELLiveComponentCount();
    KELIRbaObserverNotifier* tie = nullptr;
    const bool reached = RunFailing(failing, [&] { tie = notifierOf(*rep); });
    bool madeNow = false;
    if (tie) {
      const KELLiveTie* live = KELFindLiveTie(rep, IID_KELIRbaObserverNotifier);
      EXPECT_TRUE(live && live->_Implementation) << "a tie given has a notifier to forward to";
      madeNow = !notifierMade;
      notifierMade = true;
      tie->Release();
    } else {
      EXPECT_TRUE(reached) << "no tie, and nothing failed";
    }
    EXPECT_EQ(KELLiveTieCount(), 0) << "allocation " << failing << " failing";
    EXPECT_EQ(KELLiveComponentCount(), alive + (madeNow ? 1 : 0)) << "the shared notifier only";
    rep->AddRef();
    EXPECT_EQ(rep->Release(), 1u) << "references left on the rep";
    rep->Release();
    return reached;
  });
}

// The stand-in's observer, made over a rep tree: it holds every rep it shows
// and hooks itself into them, all of which a failure must leave undone.
TEST(AllocationFailureSweepTest, ObserverConstructionHoldsAndHooksNothingWhenItFails) {
  SweepFailurePoints("observer construction", [](long failing) {
    KELRep* leaf = new KEL3DBagRep;
    KELRep* middle = new KEL3DBagRep;
    KELRep* root = new KEL3DBagRep;
    middle->AddChild(leaf);
    root->AddChild(middle);
    root->AddChild(leaf);
    const bool reached = RunFailing(failing, [root] { VisSGObserver observer(*root); });
    for (const auto& [rep, references] :
         {std::pair<KELRep*, KELULong>{root, 1}, {middle, 2}, {leaf, 3}}) {
      rep->AddRef();
      EXPECT_EQ(rep->Release(), references) << "allocation " << failing << " failing";
      EXPECT_EQ(rep->_Hook, nullptr) << "allocation " << failing << " failing";
    }
    for (KELRep* rep : {leaf, middle, root}) rep->Release();
    return reached;
  });
}

// The walk and the whole road, next to the reference model.
TEST(AllocationFailureSweepTest, RoadOperationsLoseNothingAndStillMatchTheModel) {
  struct Case {
    const char* name;
    std::vector<OperationPlan> before;
    OperationPlan operation;
  };
  std::vector<OperationPlan> changed = firstWalks;
  changed.push_back(change(1, stickers(PlannedList{3, 0, 1}, {PlannedList{0}})));
  changed.push_back(change(3, stickers(std::nullopt)));
  changed.push_back(change(5, stickers(PlannedList{1, 2})));
  const Case cases[] = {
      {"first walk", {}, operation(Kind::Update, 0, 0)},
      {"first walk that stops at new nodes", {}, operation(Kind::Update, 1, 1)},
      {"refresh, erase and create", changed, operation(Kind::Update, 1, 0)},
      {"erasure of a feature with sons", firstWalks, operation(Kind::Erase, 0, 0, 1)},
      {"the whole road through the tie", changed, operation(Kind::Notify, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SweepFailurePoints(c.name, [&c](long failing) {
      RoadDriver driver(sweepScene());
      for (const OperationPlan& step : c.before) {
        const std::vector<std::string> faults = driver.Apply(step);
        EXPECT_TRUE(faults.empty()) << "before the operation:" << faultList(faults);
      }
      bool reached = false;
      const std::vector<std::string> faults = driver.ApplyFailing(c.operation, failing, reached);
      EXPECT_TRUE(faults.empty()) << "allocation " << failing << " failing:" << faultList(faults);
      const std::vector<std::string> teardown = driver.Finish();
      EXPECT_TRUE(teardown.empty()) << "teardown:" << faultList(teardown);
      return reached;
    });
  }
}

namespace {

// A root R with object stickers r over A, which has object stickers a1, a2
// and face stickers f; both have features after the first update.
struct FeatureScene {
  FeatureScene() {
    r = scene.Sticker("r");
    a1 = scene.Sticker("a1");
    a2 = scene.Sticker("a2");
    f = scene.Sticker("f");
    repA = scene.Rep("A");
    repR = scene.Rep("R", {repA});
    repR->GiveObjectStickers({r});
    repA->GiveObjectStickers({a1, nullptr, a2});
    repA->GiveFaceStickers(0, {f});
    scene.Observe(repR);
    // Logging allocates, and a Release must not throw.
    for (StickerRep* rep : {repA, repR}) rep->SetLog(nullptr);
    scene.Update(repR);
    root = scene.Observer().GetRootNode();
    nodeA = scene.Observer().GetNodes().at(1);
    listsOutsideFeatures = ListsOutsideFeatures();
  }
  // The reps' sources hold the others.
  int ListsOutsideFeatures() { return KELLiveListCount() - HeldStickerLists(scene.Observer()); }
  // Nothing lost, every feature whole.
  void ExpectConsistent() {
    scene.ExpectReferencesMatchHolders();
    EXPECT_EQ(ListsOutsideFeatures(), listsOutsideFeatures) << "list containers that nothing holds";
    for (const std::string& fault : CheckObserverInvariants(scene.Observer(), true))
      ADD_FAILURE() << fault;
  }

  StickerScene scene;
  CountingSticker *r, *a1, *a2, *f;
  StickerRep *repA, *repR;
  VisSGOccurrenceNode *root, *nodeA;
  VisSGOperationContext context{nullptr};
  long failing = 0;
  int listsOutsideFeatures = 0;
};

std::vector<std::string> names(KELListPtrKELBaseUnknown* list) {
  HeldStickerList owned(list);
  return StickerNames(Elements(list));
}

}  // namespace

// The feature's and the handler's operations that a caller makes directly.
TEST(AllocationFailureSweepTest, FeatureAndHandlerOperationsLoseNothing) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* name;
    // Runs the operation; `clean` says that nothing failed on the way.
    std::function<void(FeatureScene&, bool& clean)> run;
  };
  const Case cases[] = {
      {"_CreateFeature",
       [](FeatureScene& s, bool& clean) {
         std::unique_ptr<KELRbaStickerFeature> made;
         if (!RunFailing(s.failing, [&] {
               made.reset(s.scene.handler._CreateFeature(s.context, *s.repA, s.root, false, false));
             })) {
           clean = true;
           ASSERT_NE(made, nullptr);
           EXPECT_EQ(names(made->GetStickers()), (Names{"a1", "null", "a2"}));
           EXPECT_EQ(names(made->GetFaceStickers()), (Names{"f"}));
         }
       }},
      {"GetStack into a list that must grow",
       [](FeatureScene& s, bool& clean) {
         HeldStickerList stack(NewStickerList({s.r, s.r, s.r, s.r}));
         KELRbaStickerFeature* feature = StickerFeatureAt(s.nodeA);
         clean = !RunFailing(s.failing, [&] { feature->GetStack(stack.get()); });
         // The references taken are those of the positions appended.
         const std::vector<KELBaseUnknown*> held = Elements(stack.get());
         stack.reset();
         if (clean) {
           EXPECT_EQ(held.size(), 7u);
         }
       }},
      {"GetStickers and GetFaceStickers",
       [](FeatureScene& s, bool& clean) {
         KELRbaStickerFeature* feature = StickerFeatureAt(s.nodeA);
         HeldStickerList objects, faces;
         clean = !RunFailing(s.failing, [&] {
           objects.reset(feature->GetStickers());
           faces.reset(feature->GetFaceStickers());
         });
         if (clean) {
           EXPECT_EQ(names(faces.release()), (Names{"f"}));
         }
       }},
      {"SetStickers and SetFaceStickers",
       [](FeatureScene& s, bool& clean) {
         KELRbaStickerFeature* feature = StickerFeatureAt(s.nodeA);
         {
           const HeldStickerList objects = MakeStickerList({s.a2, s.f});
           const HeldStickerList faces = MakeStickerList({s.a1});
           clean = !RunFailing(s.failing, [&] {
             feature->SetStickers(objects.get());
             feature->SetFaceStickers(faces.get());
           });
         }
         s.ExpectConsistent();
         // What the rep hands out is recorded again.
         s.scene.Update(s.repA);
       }},
      {"SetFather",
       [](FeatureScene& s, bool& clean) {
         KELRbaStickerFeature* feature = StickerFeatureAt(s.nodeA);
         KELRbaStickerFeature other;
         clean = !RunFailing(s.failing, [&] {
           feature->SetFather(&other);
           feature->SetFather(StickerFeatureAt(s.root));
         });
         // A failure leaves no link or the old one; the walk sets it again.
         s.scene.Update(s.repA);
       }},
      {"EraseFeature",
       [](FeatureScene& s, bool& clean) {
         clean = !RunFailing(s.failing, [&] { s.scene.handler.EraseFeature(s.context, *s.root); });
         s.scene.Update(s.repR);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SweepFailurePoints(c.name, [&c](long failing) {
      FeatureScene s;
      s.failing = failing;
      bool clean = false;
      c.run(s, clean);
      s.ExpectConsistent();
      EXPECT_EQ(StickerScene::StackAt(s.nodeA), (std::vector<KELBaseUnknown*>{s.a2, s.a1, s.r}))
          << "allocation " << failing << " failing";
      return !clean;
    });
  }
}

TEST(AllocationFailureSweepTest, NotifyObserversThroughAHeldTieLosesNothing) {
  MakeTheSharedNotifier();
  SweepFailurePoints("NotifyObservers", [](long failing) {
    FeatureScene s;
    KELIRbaObserverNotifier* tie = notifierOf(*s.repA);
    EXPECT_NE(tie, nullptr);
    if (!tie) return false;
    s.repA->GiveObjectStickers({s.f});
    s.repA->GiveFaceStickers(0, {s.a1, s.a1});
    const bool reached = RunFailing(failing, [tie] { tie->NotifyObservers(); });
    s.ExpectConsistent();
    tie->NotifyObservers();
    tie->Release();
    EXPECT_EQ(StickerScene::StackAt(s.nodeA), (std::vector<KELBaseUnknown*>{s.f, s.r}));
    EXPECT_EQ(StickerScene::FaceStickersAt(s.nodeA), (std::vector<KELBaseUnknown*>{s.a1, s.a1}));
    return reached;
  });
}

namespace {

// R over A and B, which share S; A and S have stickers, and so has X, over
// Y, which is not in the scene. The scene's observer has run its first walk;
// a second observer, without handler, shows the same tree.
struct EditScene {
  EditScene() {
    repS = scene.Rep("S");
    repA = scene.Rep("A", {repS});
    repB = scene.Rep("B", {repS});
    repR = scene.Rep("R", {repA, repB});
    repY = scene.Rep("Y");
    repX = scene.Rep("X", {repY});
    repS->GiveObjectStickers({scene.Sticker("s")});
    repA->GiveObjectStickers({scene.Sticker("a")});
    repX->GiveObjectStickers({scene.Sticker("x")});
    scene.Observe(repR);
    for (StickerRep* rep : {repS, repA, repB, repR, repY, repX}) rep->SetLog(nullptr);
    scene.Update(repR);
    second = std::make_unique<VisSGObserver>(*repR);
  }
  // What an edit that failed must have left as it was.
  struct State {
    std::vector<VisSGOccurrenceNode*> nodes, secondNodes;
    std::vector<const KELRbaStickerFeature*> features;
    std::vector<int> childCounts;
    std::vector<unsigned> references;
    std::vector<const VisSGOccurrenceHook*> hooks;
    bool operator==(const State& other) const {
      return nodes == other.nodes && secondNodes == other.secondNodes &&
             features == other.features && childCounts == other.childCounts &&
             references == other.references && hooks == other.hooks;
    }
  };
  State Now() {
    State state{scene.Observer().GetNodes(), second->GetNodes(), {}, {}, {}, {}};
    for (VisSGOccurrenceNode* node : state.nodes) state.features.push_back(StickerFeatureAt(node));
    for (StickerRep* rep : {repS, repA, repB, repR, repY, repX}) {
      const KELRepChildren* children = rep->GetChildren();
      state.childCounts.push_back(children ? children->_Count : 0);
      rep->AddRef();
      state.references.push_back(rep->Release());
      state.hooks.push_back(rep->_Hook);
    }
    return state;
  }
  void ExpectConsistent() {
    scene.ExpectReferencesMatchHolders();
    for (const std::string& fault : CheckObserverInvariants(scene.Observer(), true))
      ADD_FAILURE() << fault;
  }

  StickerScene scene;
  StickerRep *repS, *repA, *repB, *repR, *repY, *repX;
  std::unique_ptr<VisSGObserver> second;
};

}  // namespace

// An edit of an observed scene either completes in every observer or, when
// an allocation fails, leaves every observer, rep and reference as it was.
TEST(AllocationFailureSweepTest, AFailedEditOfAnObservedSceneChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(EditScene&)> before;
    std::function<KELRepEditResult(EditScene&)> edit;
    // Checks the scene after the edit completed.
    std::function<void(EditScene&)> after;
  };
  const Case cases[] = {
      {"insertion under a shared rep", [](EditScene&) {},
       [](EditScene& s) { return s.repS->AddChild(s.repX); },
       [](EditScene& s) {
         const std::size_t nodes = s.scene.Observer().GetNodes().size();
         s.scene.Update(s.repX);
         EXPECT_EQ(s.scene.Observer().GetNodes().size(), nodes + 2) << "X under both nodes of S";
       }},
      {"removal of the null child that hid B",
       [](EditScene& s) { ASSERT_EQ(s.repR->InsertChild(1, nullptr), KELRepEditResult::Done); },
       [](EditScene& s) { return s.repR->RemoveChild(1); },
       [](EditScene& s) { EXPECT_NE(s.repB->_Hook, nullptr) << "B is shown again"; }},
      {"removal of a child with features", [](EditScene&) {},
       [](EditScene& s) { return s.repR->RemoveChild(0); },
       [](EditScene& s) {
         EXPECT_EQ(s.repA->_Hook, nullptr);
         EXPECT_EQ(s.scene.Observer().GetNodes().size(), 2u) << "the root and S below it";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SweepFailurePoints(c.name, [&c](long failing) {
      EditScene scene;
      c.before(scene);
      const EditScene::State before = scene.Now();
      KELRepEditResult result = KELRepEditResult::Refused;
      const bool reached = RunFailing(failing, [&] { result = c.edit(scene); });
      if (reached) {
        EXPECT_TRUE(scene.Now() == before) << "allocation " << failing << " failing";
      } else {
        EXPECT_EQ(result, KELRepEditResult::Done);
        c.after(scene);
      }
      scene.ExpectConsistent();
      return reached;
    });
  }
}
