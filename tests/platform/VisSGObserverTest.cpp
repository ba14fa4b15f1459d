// The stand-in's observer: its occurrence tree, hooks and payloads, handler
// dispatch and the features it erases when it goes.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "HookListing.h"
#include "KEL3DBagRep.h"
#include "KELContractBreaks.h"
#include "VisSGObserver.h"
#include "VisSGObserverScript.h"
#include "VisSGOccurrenceFeature.h"
#include "VisSGOccurrenceFeatureGenericHandler.h"
#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOccurrenceUpdateData.h"
#include "VisSGOperationContext.h"

namespace {

using Nodes = std::list<VisSGOccurrenceNode*>;

// Used in two forms: as the plain id when registering a handler, and as the bit 1u << 3, which is
// 8, when taking the feature off a node.
constexpr unsigned int kFakeId = 3;

// Counts its destructions in a static, which outlives a single test, so a test that reads the
// count sets it to zero first.
struct FakeFeature : VisSGOccurrenceFeature {
  FakeFeature() : VisSGOccurrenceFeature(kFakeId) {}
  ~FakeFeature() { ++destroyed; }
  static int destroyed;
};
int FakeFeature::destroyed = 0;

// Records what the observer asks of it.
struct FakeHandler : VisSGOccurrenceFeatureGenericHandler {
  FakeHandler() : VisSGOccurrenceFeatureGenericHandler(kFakeId, 0) {}
  void NotifyChildCreation(const VisSGOperationContext&, VisSGOccurrenceNode& node) override {
    created.push_back(&node);
  }
  // Keeps the observer and rep of each call in order, so a test can tell how often it was
  // dispatched and for whom.
  void UpdateFeature(const VisSGOccurrenceUpdateContext& context, KELRep& rep) override {
    updates.push_back({context._Observer, &rep});
  }
  // RemoveFeature unlinks the feature and hands it back, so deleting it falls to the handler. The
  // cast down to FakeFeature makes the counting destructor run.
  void EraseFeature(const VisSGOperationContext& context, VisSGOccurrenceNode& node) override {
    erasingObserver = context._Observer;
    delete static_cast<FakeFeature*>(node.RemoveFeature(1u << kFakeId));
  }
  std::uint64_t GetFeatureSize(const VisSGOccurrenceFeature&) override { return 0; }
  std::uint64_t GetHandlerSize() override { return sizeof(*this); }
  VisSGOccurrenceFeature* _CreateFeature(const VisSGOperationContext&, KELRep&,
                                         VisSGOccurrenceNode*, bool, bool) override {
    return nullptr;
  }
  std::vector<VisSGOccurrenceNode*> created;
  std::vector<std::pair<VisSGObserver*, KELRep*>> updates;
  VisSGObserver* erasingObserver = nullptr;
};

// Reps the test holds one reference on; released at the end of the test.
struct Reps {
  // Gives back the reference that came with new. Tests declare their Reps ahead of the observers,
  // so the observers have let go of the reps by the time this runs.
  ~Reps() {
    for (KELRep* rep : held) rep->Release();
  }
  // Children must exist already, so trees are built from the leaves up. A parent takes its own
  // reference on a child: a leaf under one root counts 2, the test's and the root's.
  KELRep* Make(std::initializer_list<KELRep*> children = {}) {
    KELRep* rep = new KEL3DBagRep;
    for (KELRep* child : children) rep->AddChild(child);
    held.push_back(rep);
    return rep;
  }
  std::vector<KELRep*> held;
};

Nodes fathers(VisSGObserver& observer, KELRep* rep) {
  Nodes found;
  observer.FindFatherNodes(*rep, found);
  return found;
}

TEST(VisSGObserverTest, ShowsItsRepsThroughTheirHooksAndHoldsThemUntilItGoes) {
  const int liveBefore = KELLiveComponentCount();
  {
    Reps reps;
    KELRep* leaf = reps.Make();
    KELRep* root = reps.Make({leaf});
    {
      // Two observers of one root share each rep's hook. Their entries are linked in order of
      // construction, which the walk along _Next below relies on.
      VisSGObserver first(*root);
      VisSGObserver second(*root);
      ASSERT_NE(leaf->_Hook, nullptr);
      const VisSGObserverEntry* entry = leaf->_Hook->_FirstObserver;
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->_Observer, &first);
      ASSERT_NE(entry->_Next, nullptr);
      EXPECT_EQ(entry->_Next->_Observer, &second);
      EXPECT_EQ(entry->_Next->_Next, nullptr);

      ASSERT_NE(first.GetRootNode(), nullptr);
      EXPECT_EQ(first.GetRootNode()->_Parent, nullptr);
      EXPECT_EQ(NodesListedFor(*root, first),
                std::vector<VisSGOccurrenceNode*>{first.GetRootNode()});
      // Showing a rep and having a node for it are separate: the leaf has its payload list for
      // this observer from the start, but the list stays empty until a node is created.
      ASSERT_NE(leaf->_Hook->GetPayloads(&first), nullptr);
      EXPECT_TRUE(NodesListedFor(*leaf, first).empty()) << "only the root node exists at first";

      // The count is 1 from Make plus 2 for the observers, and the extra reference is gone again
      // once Release has returned 3.
      root->AddRef();
      EXPECT_EQ(root->Release(), 3u) << "the test's reference and one per observer";
    }
    EXPECT_EQ(leaf->_Hook, nullptr);
    EXPECT_EQ(root->_Hook, nullptr);
    root->AddRef();
    EXPECT_EQ(root->Release(), 1u);
  }
  EXPECT_EQ(KELLiveComponentCount(), liveBefore);
}

// Reads the count through Release, which returns what is left after the reference just added is
// dropped, so the rep ends up as it was.
unsigned referencesOn(KELRep* rep) {
  rep->AddRef();
  return rep->Release();
}

// The scene graph owns a rep's hook: the first observer to show the rep
// makes it, and it stays put while observers come and go, whichever goes
// first, until the last one stops showing the rep. An entry that no
// observer's tree made, ahead of the observers' ones, is passed over.
TEST(VisSGObserverTest, TheHookStaysWhileAnyObserverShowsTheRep) {
  const int liveBefore = KELLiveComponentCount();
  {
    Reps reps;
    KELRep* leaf = reps.Make();
    KELRep* root = reps.Make({leaf});
    // Shows a rep outside the tree under test, so it must appear neither in the leaf's hook nor in
    // its reference count.
    VisSGObserver bystander(*reps.Make());
    // Shows the leaf as its own root and is the first to do so, which makes it the observer that
    // creates the leaf's hook. It is also the first to go below.
    auto leafAlone = std::make_unique<VisSGObserver>(*leaf);
    auto first = std::make_unique<VisSGObserver>(*root);
    auto second = std::make_unique<VisSGObserver>(*root);
    VisSGOccurrenceNode* secondLeaf =
        second->CreateNewNodeForRep(*second->GetRootNode(), *leaf, nullptr);
    ASSERT_NE(secondLeaf, nullptr);
    VisSGPayloadEntry foreignNode{nullptr, nullptr};
    // Linked in by hand ahead of the real entries and naming the second observer, with a payload
    // that has no node. A lookup that stopped at the first entry for its observer would find this
    // one and miss secondLeaf.
    VisSGObserverEntry foreign{leaf->_Hook->_FirstObserver, second.get(), {&foreignNode}};
    leaf->_Hook->_FirstObserver = &foreign;
    // That is 1 for the test, 1 for the root and 3 for leafAlone, first and second. The foreign
    // entry adds none.
    EXPECT_EQ(referencesOn(leaf), 5u) << "the test's, the root's and one per observer";

    const VisSGOccurrenceHook* hook = leaf->_Hook;
    leafAlone.reset();
    first.reset();
    ASSERT_EQ(leaf->_Hook, hook);
    // The second observer is listed twice: once by the foreign entry and once by its own.
    EXPECT_EQ(ObserversListedIn(*hook),
              (std::vector<const VisSGObserver*>{second.get(), second.get()}));
    EXPECT_EQ(second->FindNodeWithFather(*leaf, second->GetRootNode()), secondLeaf)
        << "the foreign entry is not the observer's record";
    EXPECT_EQ(fathers(*second, leaf), Nodes{second->GetRootNode()});
    EXPECT_EQ(referencesOn(leaf), 3u);

    // The foreign entry lives on the stack and no observer will detach it, so it is unlinked by
    // hand. Left in place, it would keep the hook from going with the last observer. Its _Next now
    // leads to the second observer's entry, as the two in between have been detached.
    leaf->_Hook->_FirstObserver = foreign._Next;
    second.reset();
    EXPECT_EQ(leaf->_Hook, nullptr) << "no observer shows it: its hook goes";
    EXPECT_EQ(root->_Hook, nullptr);
    EXPECT_EQ(referencesOn(leaf), 2u) << "the test's and the root's";
    EXPECT_EQ(referencesOn(root), 1u);
  }
  EXPECT_EQ(KELLiveComponentCount(), liveBefore);
}

TEST(VisSGObserverTest, FatherNodesFollowTheNearestMaterialisedAncestor) {
  Reps reps;
  KELRep* c = reps.Make();
  KELRep* b = reps.Make({c});
  KELRep* a = reps.Make({b});
  VisSGObserver observer(*a);
  VisSGOccurrenceNode* root = observer.GetRootNode();

  EXPECT_TRUE(fathers(observer, a).empty()) << "the root occurrence has no father";
  EXPECT_EQ(fathers(observer, c), Nodes{root}) << "c hangs under the root while b has no node";
  EXPECT_EQ(observer.FindNodeWithFather(*c, root), nullptr);

  // The father given need not be the direct parent rep: b has no node, so c's occurrence hangs
  // under the root node and can be materialised there.
  VisSGOccurrenceNode* cNode = observer.CreateNewNodeForRep(*root, *c, nullptr);
  ASSERT_NE(cNode, nullptr);
  EXPECT_EQ(cNode->_Parent, root);
  EXPECT_EQ(observer.FindNodeWithFather(*c, root), cNode);
  EXPECT_EQ(observer.CreateNewNodeForRep(*root, *c, nullptr), nullptr)
      << "c has no other occurrence under the root";

  // Materialising b puts it between the root and c's node.
  VisSGOccurrenceNode* bNode = observer.CreateNewNodeForRep(*root, *b, nullptr);
  ASSERT_NE(bNode, nullptr);
  EXPECT_EQ(cNode->_Parent, bNode);
  EXPECT_EQ(fathers(observer, c), Nodes{bNode});
  EXPECT_EQ(observer.FindNodeWithFather(*c, bNode), cNode);
  EXPECT_EQ(observer.FindNodeWithFather(*c, root), nullptr);
  // The list does not follow creation: b's node was made after c's but stands before it, as it is
  // now c's father.
  EXPECT_EQ(observer.GetNodes(), (std::vector<VisSGOccurrenceNode*>{root, bNode, cNode}));
}

// Under one father node a rep has one node, however often it occurs there:
// a second creation there makes none, and the rep's other occurrence gets
// its own node only once it hangs under another node.
TEST(VisSGObserverTest, ASharedRepHasOneNodePerFatherNode) {
  Reps reps;
  KELRep* shared = reps.Make();
  KELRep* left = reps.Make({shared});
  KELRep* right = reps.Make({shared});
  KELRep* root = reps.Make({left, right});
  VisSGObserver observer(*root);
  VisSGOccurrenceNode* rootNode = observer.GetRootNode();

  // The shared rep occurs twice, through left and through right. Neither of these has a node yet,
  // so both occurrences hang under the root node, which is reported once.
  EXPECT_EQ(fathers(observer, shared), Nodes{rootNode}) << "distinct fathers only";
  VisSGOccurrenceNode* viaLeft = observer.CreateNewNodeForRep(*rootNode, *shared, nullptr);
  ASSERT_NE(viaLeft, nullptr);
  EXPECT_EQ(observer.CreateNewNodeForRep(*rootNode, *shared, nullptr), nullptr);
  EXPECT_EQ(observer.FindNodeWithFather(*shared, rootNode), viaLeft);

  // Giving right a node splits the two occurrences. The one through right now hangs under
  // rightNode and has no node of its own, while viaLeft stays under the root for the one through
  // left.
  VisSGOccurrenceNode* rightNode = observer.CreateNewNodeForRep(*rootNode, *right, nullptr);
  EXPECT_EQ(fathers(observer, shared), (Nodes{rootNode, rightNode}));
  EXPECT_EQ(observer.FindNodeWithFather(*shared, rightNode), nullptr);
  VisSGOccurrenceNode* viaRight = observer.CreateNewNodeForRep(*rightNode, *shared, nullptr);
  ASSERT_NE(viaRight, nullptr);
  EXPECT_EQ(observer.FindNodeWithFather(*shared, rightNode), viaRight);
  EXPECT_EQ(observer.FindNodeWithFather(*shared, rootNode), viaLeft);

  // Left's node comes between the root and the first shared node.
  VisSGOccurrenceNode* leftNode = observer.CreateNewNodeForRep(*rootNode, *left, nullptr);
  EXPECT_EQ(viaLeft->_Parent, leftNode);
  EXPECT_EQ(observer.FindNodeWithFather(*shared, leftNode), viaLeft);
  EXPECT_EQ(observer.FindNodeWithFather(*shared, rootNode), nullptr);
  EXPECT_EQ(fathers(observer, shared), (Nodes{leftNode, rightNode}));
  EXPECT_EQ(NodesListedFor(*shared, observer),
            (std::vector<VisSGOccurrenceNode*>{viaLeft, viaRight}))
      << "payloads in order of creation";
}

TEST(VisSGObserverTest, RunsTheRegisteredHandlerAndErasesItsFeaturesWhenItGoes) {
  Reps reps;
  KELRep* child = reps.Make();
  KELRep* root = reps.Make({child});
  FakeHandler handler;
  FakeFeature::destroyed = 0;
  VisSGObserver* seen = nullptr;
  {
    VisSGObserver observer(*root);
    // Only the address is kept, to compare with what the handler recorded after the observer has
    // gone.
    seen = &observer;
    observer.RegisterHandler(kFakeId, &handler);
    EXPECT_EQ(observer.GetHandler(kFakeId), &handler);

    VisSGOccurrenceUpdateData data;
    data._FeatureId = kFakeId;
    observer.FeatureModified(*child, data);
    // No handler is registered under 6, so this second notification must leave the count of
    // updates at 1.
    data._FeatureId = 6;
    observer.FeatureModified(*child, data);  // nobody registered
    ASSERT_EQ(handler.updates.size(), 1u);
    EXPECT_EQ(handler.updates[0].first, &observer);
    EXPECT_EQ(handler.updates[0].second, child);

    observer.SendUpdateNotification(*observer.GetRootNode(), 64);
    ASSERT_EQ(observer.GetUpdateNotifications().size(), 1u);
    EXPECT_EQ(observer.GetUpdateNotifications()[0]._Node, observer.GetRootNode());
    EXPECT_EQ(observer.GetUpdateNotifications()[0]._FeatureFlag, 64u);

    // One feature goes on the root node and one on the child's. The test deletes neither: as the
    // observer goes it calls EraseFeature for both, hence the count of 2 below. The handler is
    // declared outside the block because it must still exist then.
    observer.GetRootNode()->AddFeature(new FakeFeature);
    observer.CreateNewNodeForRep(*observer.GetRootNode(), *child, nullptr)
        ->AddFeature(new FakeFeature);
  }
  EXPECT_EQ(FakeFeature::destroyed, 2);
  EXPECT_EQ(handler.erasingObserver, seen);
}

VisSGOccurrenceUpdateData dataFor(unsigned int featureId) {
  VisSGOccurrenceUpdateData data;
  data._FeatureId = featureId;
  return data;
}

// Without the mask bit cleared, the observer would call the null slot at the
// next node creation or destruction.
TEST(VisSGObserverTest, RegisteringNullLeavesTheIdUnregistered) {
  Reps reps;
  KELRep* child = reps.Make();
  KELRep* root = reps.Make({child});
  // Declared outside the observer's block, so that its lists also cover what happens while the
  // observer is being destroyed.
  FakeHandler handler;
  {
    VisSGObserver observer(*root);
    observer.RegisterHandler(kFakeId, &handler);
    observer.RegisterHandler(kFakeId, nullptr);
    EXPECT_EQ(observer.GetHandler(kFakeId), nullptr);

    observer.FeatureModified(*child, dataFor(kFakeId));
    ASSERT_NE(observer.CreateNewNodeForRep(*observer.GetRootNode(), *child, nullptr), nullptr);
  }
  EXPECT_TRUE(handler.updates.empty());
  EXPECT_TRUE(handler.created.empty());
}

// Ids 0 to 31 name handlers; a larger one names none and registers nothing,
// so the observer goes on calling only the handlers registered in range.
TEST(VisSGObserverTest, HandlersRegisterUnderIdsZeroToThirtyOneOnly) {
  Reps reps;
  KELRep* child = reps.Make();
  KELRep* root = reps.Make({child});
  // All three are constructed with kFakeId but registered under other ids, so the calls below show
  // that dispatch goes by the id given to RegisterHandler.
  FakeHandler first, last, beyond;
  VisSGObserver observer(*root);
  observer.RegisterHandler(0, &first);
  observer.RegisterHandler(31, &last);
  // Reduced to their low five bits these ids would become 0, 1, 31, 0 and 31. Wrapping instead of
  // refusing would therefore replace first or last, or fill a slot nobody registered.
  for (unsigned int id : {32u, 33u, 63u, 64u, ~0u}) {
    SCOPED_TRACE(id);
    observer.RegisterHandler(id, &beyond);
    EXPECT_EQ(observer.GetHandler(id), nullptr);
    observer.FeatureModified(*child, dataFor(id));
  }
  EXPECT_EQ(observer.GetHandler(0), &first);
  EXPECT_EQ(observer.GetHandler(31), &last);

  observer.FeatureModified(*child, dataFor(0));
  observer.FeatureModified(*child, dataFor(31));
  VisSGOccurrenceNode* node =
      observer.CreateNewNodeForRep(*observer.GetRootNode(), *child, nullptr);
  ASSERT_NE(node, nullptr);
  // Each handler gets one update, for its own id only, but both hear of the one new node, since
  // creation is announced to every registered handler.
  for (FakeHandler* handler : {&first, &last}) {
    ASSERT_EQ(handler->updates.size(), 1u);
    EXPECT_EQ(handler->updates[0].second, child);
    EXPECT_EQ(handler->created, std::vector<VisSGOccurrenceNode*>{node});
  }
  EXPECT_TRUE(beyond.updates.empty());
  EXPECT_TRUE(beyond.created.empty());
}

// Runs `around` before and after the observer's own FeatureModified.
struct AroundFeatureModified : VisSGObserverScript {
  void RunFeatureModified(VisSGObserver& observer, KELRep& rep,
                          const VisSGOccurrenceUpdateData& data) override {
    around();
    // The base class runs the observer's own FeatureModified. Without this call the handler would
    // not be reached.
    VisSGObserverScript::RunFeatureModified(observer, rep, data);
    around();
  }
  // Must be set before the first notification, as calling an empty std::function throws.
  std::function<void()> around;
};

// From its start to its end, with a handler or without, FeatureModified
// refuses edits: one could take away the hook entry that a notifier reads
// once the call returns. Each refusal is counted (taken back here: the
// edits are made on purpose).
TEST(VisSGObserverTest, AnEditFromInsideFeatureModifiedIsRefused) {
  const int liveBefore = KELLiveComponentCount();
  for (bool handled : {false, true}) {
    SCOPED_TRACE(handled ? "with a handler" : "without a handler");
    Reps reps;
    KELRep* child = reps.Make();
    KELRep* root = reps.Make({child});
    KELRep* stranger = reps.Make();
    FakeHandler handler;
    VisSGObserver observer(*root);
    if (handled) observer.RegisterHandler(kFakeId, &handler);
    VisSGOccurrenceNode* childNode =
        observer.CreateNewNodeForRep(*observer.GetRootNode(), *child, nullptr);
    AroundFeatureModified script;
    std::vector<KELRepEditResult> results;
    // Runs once before and once after the observer's own work with two edits each time, which
    // gives the four results and four counted breaks expected below.
    script.around = [&] {
      results.push_back(root->RemoveChild(0));
      results.push_back(root->AddChild(stranger));
    };
    observer.SetScript(&script);
    // A reference to the shared counter rather than a copy, so that assigning to it later really
    // takes the counted breaks back.
    int& breaks = KELRecordedContractBreaks()._EditsDuringCallbacks;
    const int breaksBefore = breaks;

    observer.FeatureModified(*child, dataFor(kFakeId));
    EXPECT_EQ(results, std::vector<KELRepEditResult>(4, KELRepEditResult::Refused));
    EXPECT_EQ(breaks - breaksBefore, 4);
    breaks = breaksBefore;
    // The refused edits do not stop the notification: a registered handler still gets its one
    // update between the two rounds.
    EXPECT_EQ(handler.updates.size(), handled ? 1u : 0u);
    ASSERT_EQ(root->GetChildren()->_Count, 1);
    EXPECT_EQ(root->GetChildren()->_Reps[0], child);
    EXPECT_EQ(observer.FindNodeWithFather(*child, observer.GetRootNode()), childNode);
    EXPECT_EQ(stranger->_Hook, nullptr) << "not shown";
    EXPECT_EQ(referencesOn(stranger), 1u) << "the test's only";

    // The script was declared after the observer and is destroyed before it, so it is taken off
    // while both exist. It also keeps the edit below from running inside a callback.
    observer.SetScript(nullptr);
    EXPECT_EQ(root->RemoveChild(0), KELRepEditResult::Done) << "refused only during the call";
  }
  EXPECT_EQ(KELLiveComponentCount(), liveBefore);
}

// An observer cannot refuse to go: going from inside another's notification,
// it is counted (taken back here), and the notified one goes on unharmed.
TEST(VisSGObserverTest, AnObserverDestroyedFromInsideANotificationIsCounted) {
  Reps reps;
  KELRep* child = reps.Make();
  KELRep* root = reps.Make({child});
  FakeHandler handler;
  VisSGObserver notified(*root);
  notified.RegisterHandler(kFakeId, &handler);
  auto doomed = std::make_unique<VisSGObserver>(*root);
  AroundFeatureModified script;
  // Runs twice, but the second reset finds the pointer already empty, so a single destruction is
  // counted.
  script.around = [&] { doomed.reset(); };
  notified.SetScript(&script);
  int& breaks = KELRecordedContractBreaks()._ObserversDestroyedDuringCallbacks;
  const int breaksBefore = breaks;

  notified.FeatureModified(*child, dataFor(kFakeId));
  EXPECT_EQ(breaks - breaksBefore, 1);
  breaks = breaksBefore;
  EXPECT_EQ(doomed, nullptr);
  // The other observer was destroyed before the handler's turn came, and the notification still
  // reached the handler.
  ASSERT_EQ(handler.updates.size(), 1u);
  EXPECT_EQ(ObserversListedIn(*root->_Hook), std::vector<const VisSGObserver*>{&notified});

  notified.SetScript(nullptr);
  { VisSGObserver gone(*root); }
  EXPECT_EQ(breaks, breaksBefore) << "destroyed outside a notification";
}

}  // namespace
