// The stand-in's observer: its occurrence tree, hooks and payloads, handler
// dispatch and the features it erases when it goes.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

#include "HookListing.h"
#include "KEL3DBagRep.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceFeature.h"
#include "VisSGOccurrenceFeatureGenericHandler.h"
#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOperationContext.h"

namespace {

using Nodes = std::list<VisSGOccurrenceNode*>;

// A feature's flag is one bit at its id's position: id 3 gives 1u << 3, which is 8.
constexpr unsigned int kFakeId = 3;

struct FakeFeature : VisSGOccurrenceFeature {
  FakeFeature() : VisSGOccurrenceFeature(kFakeId) {}
  // Counts destructions, so a test can tell erased features from leaked ones. The counter is
  // static and must be reset by the test that reads it.
  ~FakeFeature() { ++destroyed; }
  static int destroyed;
};
int FakeFeature::destroyed = 0;

// Records what the observer asks of it.
struct FakeHandler : VisSGOccurrenceFeatureGenericHandler {
  FakeHandler() : VisSGOccurrenceFeatureGenericHandler(kFakeId, 0) {}
  void UpdateFeature(const VisSGOccurrenceUpdateContext& context, KELRep& rep) override {
    updates.push_back({context._Observer, &rep});
  }
  void EraseFeature(const VisSGOperationContext& context, VisSGOccurrenceNode& node) override {
    erasingObserver = context._Observer;
    // RemoveFeature takes the feature off the node and hands it over, so the handler has to delete
    // it. The cast names the real type, which makes sure the counting destructor runs.
    delete static_cast<FakeFeature*>(node.RemoveFeature(1u << kFakeId));
  }
  std::uint64_t GetFeatureSize(const VisSGOccurrenceFeature&) override { return 0; }
  std::uint64_t GetHandlerSize() override { return sizeof(*this); }
  VisSGOccurrenceFeature* _CreateFeature(const VisSGOperationContext&, KELRep&,
                                         VisSGOccurrenceNode*, bool, bool) override {
    return nullptr;
  }
  std::vector<std::pair<VisSGObserver*, KELRep*>> updates;
  VisSGObserver* erasingObserver = nullptr;
};

// Reps the test holds one reference on; released at the end of the test.
struct Reps {
  // Gives back the test's references only; a child still held by its parent lives until the parent
  // goes.
  ~Reps() {
    for (KELRep* rep : held) rep->Release();
  }
  KELRep* Make(std::initializer_list<KELRep*> children = {}) {
    KELRep* rep = new KEL3DBagRep;
    // AddChild takes its own reference, so a child made here ends up with two: the parent's and
    // the one in `held`. Children must be made before their parents.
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

TEST(PlatformObserver, ShowsItsRepsThroughTheirHooksAndHoldsThemUntilItGoes) {
  const int liveBefore = KELLiveComponentCount();
  {
    Reps reps;
    KELRep* leaf = reps.Make();
    KELRep* root = reps.Make({leaf});
    {
      VisSGObserver first(*root);
      VisSGObserver second(*root);
      ASSERT_NE(leaf->_Hook, nullptr);
      // The hook chains one entry per observer in order of creation, and showing root also puts
      // entries on the rep below it.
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
      // The leaf has a payload list for this observer from the start, but with no node in it:
      // nodes below the root appear only when CreateNewNodeForRep asks for them.
      ASSERT_NE(leaf->_Hook->GetPayloads(&first), nullptr);
      EXPECT_TRUE(NodesListedFor(*leaf, first).empty()) << "only the root node exists at first";

      root->AddRef();
      EXPECT_EQ(root->Release(), 3u) << "the test's reference and one per observer";
    }
    // Both observers have gone, and the hooks with them, while the reps live on with the test's
    // reference.
    EXPECT_EQ(leaf->_Hook, nullptr);
    EXPECT_EQ(root->_Hook, nullptr);
    root->AddRef();
    EXPECT_EQ(root->Release(), 1u);
  }
  EXPECT_EQ(KELLiveComponentCount(), liveBefore);
}

// Reads the count without changing it: Release returns what is left after undoing the AddRef.
unsigned referencesOn(KELRep* rep) {
  rep->AddRef();
  return rep->Release();
}

// The scene graph owns a rep's hook: the first observer to show the rep
// makes it, and it stays put while observers come and go, whichever goes
// first, until the last one stops showing the rep. An entry that no
// observer's tree made, ahead of the observers' ones, is passed over.
TEST(PlatformObserver, TheHookStaysWhileAnyObserverShowsTheRep) {
  const int liveBefore = KELLiveComponentCount();
  {
    Reps reps;
    KELRep* leaf = reps.Make();
    KELRep* root = reps.Make({leaf});
    // Shows an unrelated rep, so it must neither appear on the leaf's hook nor keep it alive.
    VisSGObserver bystander(*reps.Make());
    // Held by pointer so that the observers can be destroyed in a chosen order. This one has the
    // leaf as its root, the next two reach it through root.
    auto leafAlone = std::make_unique<VisSGObserver>(*leaf);
    auto first = std::make_unique<VisSGObserver>(*root);
    auto second = std::make_unique<VisSGObserver>(*root);
    VisSGOccurrenceNode* secondLeaf =
        second->CreateNewNodeForRep(*second->GetRootNode(), *leaf, nullptr);
    ASSERT_NE(secondLeaf, nullptr);
    VisSGPayloadEntry foreignNode{nullptr, nullptr};
    // A stack entry naming `second` but holding a payload the observer never made, put ahead of
    // the real entries. Looking up the observer's record by its pointer alone would stop at this
    // one.
    VisSGObserverEntry foreign{leaf->_Hook->_FirstObserver, second.get(), {&foreignNode}};
    leaf->_Hook->_FirstObserver = &foreign;
    // One reference from the test, one from root as parent and one from each of the three
    // observers that show the leaf.
    EXPECT_EQ(referencesOn(leaf), 5u) << "the test's, the root's and one per observer";

    const VisSGOccurrenceHook* hook = leaf->_Hook;
    leafAlone.reset();
    first.reset();
    // The address must not change: removing the first two observers may unlink their entries but
    // not rebuild the hook.
    ASSERT_EQ(leaf->_Hook, hook);
    EXPECT_EQ(ObserversListedIn(*hook),
              (std::vector<const VisSGObserver*>{second.get(), second.get()}));
    EXPECT_EQ(second->FindNodeWithFather(*leaf, second->GetRootNode()), secondLeaf)
        << "the foreign entry is not the observer's record";
    EXPECT_EQ(fathers(*second, leaf), Nodes{second->GetRootNode()});
    // The two observers that left each gave back one of the five references; the test's, root's
    // and the last observer's remain.
    EXPECT_EQ(referencesOn(leaf), 3u);

    // Unlinks the stack entry before the last observer goes, as otherwise the hook would never
    // become empty. foreign._Next is read now because it has changed: it pointed to leafAlone's
    // entry at first and points to the last observer's since the others were removed.
    leaf->_Hook->_FirstObserver = foreign._Next;
    second.reset();
    EXPECT_EQ(leaf->_Hook, nullptr) << "no observer shows it: its hook goes";
    EXPECT_EQ(root->_Hook, nullptr);
    EXPECT_EQ(referencesOn(leaf), 2u) << "the test's and the root's";
    EXPECT_EQ(referencesOn(root), 1u);
  }
  EXPECT_EQ(KELLiveComponentCount(), liveBefore);
}

TEST(PlatformObserver, FatherNodesFollowTheNearestMaterialisedAncestor) {
  Reps reps;
  KELRep* c = reps.Make();
  KELRep* b = reps.Make({c});
  KELRep* a = reps.Make({b});
  VisSGObserver observer(*a);
  VisSGOccurrenceNode* root = observer.GetRootNode();

  EXPECT_TRUE(fathers(observer, a).empty()) << "the root occurrence has no father";
  // The tree is a, b, c from the top, and only a has a node so far, so the search for c's father
  // passes over b and ends at the root node.
  EXPECT_EQ(fathers(observer, c), Nodes{root}) << "c hangs under the root while b has no node";
  EXPECT_EQ(observer.FindNodeWithFather(*c, root), nullptr);

  VisSGOccurrenceNode* cNode = observer.CreateNewNodeForRep(*root, *c, nullptr);
  ASSERT_NE(cNode, nullptr);
  EXPECT_EQ(cNode->_Parent, root);
  EXPECT_EQ(observer.FindNodeWithFather(*c, root), cNode);
  // Null means that nothing was made, so callers have to check the result before using it.
  EXPECT_EQ(observer.CreateNewNodeForRep(*root, *c, nullptr), nullptr)
      << "c has no other occurrence under the root";

  // Materialising b puts it between the root and c's node.
  VisSGOccurrenceNode* bNode = observer.CreateNewNodeForRep(*root, *b, nullptr);
  ASSERT_NE(bNode, nullptr);
  // c's existing node is moved under the new one instead of being made again, so pointers to it
  // stay valid, but a lookup by its old father finds nothing.
  EXPECT_EQ(cNode->_Parent, bNode);
  EXPECT_EQ(fathers(observer, c), Nodes{bNode});
  EXPECT_EQ(observer.FindNodeWithFather(*c, bNode), cNode);
  EXPECT_EQ(observer.FindNodeWithFather(*c, root), nullptr);
  // Parents come before their children here, not nodes in order of creation, which would put cNode
  // ahead of bNode.
  EXPECT_EQ(observer.GetNodes(), (std::vector<VisSGOccurrenceNode*>{root, bNode, cNode}));
}

// Under one father node a rep has one node, however often it occurs there:
// a second creation there makes none, and the rep's other occurrence gets
// its own node only once it hangs under another node.
TEST(PlatformObserver, ASharedRepHasOneNodePerFatherNode) {
  Reps reps;
  KELRep* shared = reps.Make();
  KELRep* left = reps.Make({shared});
  KELRep* right = reps.Make({shared});
  KELRep* root = reps.Make({left, right});
  VisSGObserver observer(*root);
  VisSGOccurrenceNode* rootNode = observer.GetRootNode();

  // Shared occurs twice, through left and through right. Neither has a node yet, so both
  // occurrences lead to the root node, which is listed once.
  EXPECT_EQ(fathers(observer, shared), Nodes{rootNode}) << "distinct fathers only";
  VisSGOccurrenceNode* viaLeft = observer.CreateNewNodeForRep(*rootNode, *shared, nullptr);
  ASSERT_NE(viaLeft, nullptr);
  EXPECT_EQ(observer.CreateNewNodeForRep(*rootNode, *shared, nullptr), nullptr);
  EXPECT_EQ(observer.FindNodeWithFather(*shared, rootNode), viaLeft);

  VisSGOccurrenceNode* rightNode = observer.CreateNewNodeForRep(*rootNode, *right, nullptr);
  // The node on right splits the occurrences: the one through left still hangs under the root, the
  // one through right now under rightNode, where it has no node until one is created.
  EXPECT_EQ(fathers(observer, shared), (Nodes{rootNode, rightNode}));
  EXPECT_EQ(observer.FindNodeWithFather(*shared, rightNode), nullptr);
  VisSGOccurrenceNode* viaRight = observer.CreateNewNodeForRep(*rightNode, *shared, nullptr);
  ASSERT_NE(viaRight, nullptr);
  EXPECT_EQ(observer.FindNodeWithFather(*shared, rightNode), viaRight);
  EXPECT_EQ(observer.FindNodeWithFather(*shared, rootNode), viaLeft);

  // Left's node comes between the root and the first shared node.
  VisSGOccurrenceNode* leftNode = observer.CreateNewNodeForRep(*rootNode, *left, nullptr);
  // The first node was made for the occurrence through left, so it moves when left gets a node.
  // The one under rightNode is not touched.
  EXPECT_EQ(viaLeft->_Parent, leftNode);
  EXPECT_EQ(observer.FindNodeWithFather(*shared, leftNode), viaLeft);
  EXPECT_EQ(observer.FindNodeWithFather(*shared, rootNode), nullptr);
  // No occurrence hangs directly under the root any more, so the root drops out of the fathers.
  EXPECT_EQ(fathers(observer, shared), (Nodes{leftNode, rightNode}));
  EXPECT_EQ(NodesListedFor(*shared, observer),
            (std::vector<VisSGOccurrenceNode*>{viaLeft, viaRight}))
      << "payloads in order of creation";
}

TEST(PlatformObserver, RunsTheRegisteredHandlerAndErasesItsFeaturesWhenItGoes) {
  Reps reps;
  KELRep* child = reps.Make();
  KELRep* root = reps.Make({child});
  // Declared ahead of the observer so that it outlives it: the observer calls EraseFeature on its
  // handlers while it is being destroyed.
  FakeHandler handler;
  FakeFeature::destroyed = 0;
  VisSGObserver* seen = nullptr;
  {
    VisSGObserver observer(*root);
    seen = &observer;
    observer.RegisterHandler(kFakeId, &handler);
    EXPECT_EQ(observer.GetHandler(kFakeId), &handler);

    VisSGOccurrenceUpdateData data;
    data._FeatureId = kFakeId;
    observer.FeatureModified(*child, data);
    data._FeatureId = 6;
    observer.FeatureModified(*child, data);  // nobody registered
    // Only the update with the registered id arrives. The one with id 6 is ignored without an
    // error, as no handler was registered for it.
    ASSERT_EQ(handler.updates.size(), 1u);
    EXPECT_EQ(handler.updates[0].first, &observer);
    EXPECT_EQ(handler.updates[0].second, child);

    observer.SendUpdateNotification(*observer.GetRootNode(), 64);
    ASSERT_EQ(observer.GetUpdateNotifications().size(), 1u);
    // The observer keeps the notification with its node and flag as given; sending it runs no
    // handler update.
    EXPECT_EQ(observer.GetUpdateNotifications()[0]._Node, observer.GetRootNode());
    EXPECT_EQ(observer.GetUpdateNotifications()[0]._FeatureFlag, 64u);

    observer.GetRootNode()->AddFeature(new FakeFeature);
    observer.CreateNewNodeForRep(*observer.GetRootNode(), *child, nullptr)
        ->AddFeature(new FakeFeature);
  }
  // One feature sat on the root node and one on the child's, so the observer has to visit every
  // node, not just the root.
  EXPECT_EQ(FakeFeature::destroyed, 2);
  // The observer is gone by now, so `seen` may only be compared, not dereferenced.
  EXPECT_EQ(handler.erasingObserver, seen);
}

}  // namespace
