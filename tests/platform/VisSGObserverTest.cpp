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

constexpr unsigned int kFakeId = 3;

struct FakeFeature : VisSGOccurrenceFeature {
  FakeFeature() : VisSGOccurrenceFeature(kFakeId) {}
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
  ~Reps() {
    for (KELRep* rep : held) rep->Release();
  }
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
      ASSERT_NE(leaf->_Hook->GetPayloads(&first), nullptr);
      EXPECT_TRUE(NodesListedFor(*leaf, first).empty()) << "only the root node exists at first";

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

unsigned referencesOn(KELRep* rep) {
  rep->AddRef();
  return rep->Release();
}

// The first observer to show a rep lends it its hook. When that observer
// goes first, the hook moves to the record of the rep in an observer that
// still shows it, with every record it links, the test's own among them, and
// never stays in the record that went; the last one takes the hook off. The
// leaf is shown alone first, so its record lies elsewhere in that observer
// than in the others.
TEST(PlatformObserver, HandsTheHookOverWhenTheObserverThatLentItGoes) {
  const int liveBefore = KELLiveComponentCount();
  {
    Reps reps;
    KELRep* leaf = reps.Make();
    KELRep* root = reps.Make({leaf});
    VisSGObserver bystander(*reps.Make());
    auto leafAlone = std::make_unique<VisSGObserver>(*leaf);
    auto first = std::make_unique<VisSGObserver>(*root);
    auto second = std::make_unique<VisSGObserver>(*root);
    auto third = std::make_unique<VisSGObserver>(*root);
    VisSGOccurrenceNode* secondLeaf =
        second->CreateNewNodeForRep(*second->GetRootNode(), *leaf, nullptr);
    VisSGOccurrenceNode* thirdLeaf =
        third->CreateNewNodeForRep(*third->GetRootNode(), *leaf, nullptr);
    ASSERT_NE(secondLeaf, nullptr);
    ASSERT_NE(thirdLeaf, nullptr);
    // A record that is no observer's, ahead of the observers' ones.
    VisSGPayloadEntry foreignEntry{nullptr, nullptr};
    VisSGObserverPayloads foreign{leaf->_Hook->_FirstPayloads, &bystander, {&foreignEntry}};
    leaf->_Hook->_FirstPayloads = &foreign;
    EXPECT_EQ(referencesOn(leaf), 6u) << "the test's, the root's and one per observer";

    const VisSGOccurrenceHook* lent = leaf->_Hook;
    leafAlone.reset();
    ASSERT_NE(leaf->_Hook, nullptr);
    EXPECT_NE(leaf->_Hook, lent);
    EXPECT_EQ(ObserversListedIn(*leaf->_Hook),
              (std::vector<const VisSGObserver*>{first.get(), second.get(), third.get()}));
    EXPECT_EQ(NodesListedFor(*leaf, *second), std::vector<VisSGOccurrenceNode*>{secondLeaf});
    EXPECT_EQ(referencesOn(leaf), 5u);

    const VisSGOccurrenceHook* lentToRoot = root->_Hook;
    lent = leaf->_Hook;
    first.reset();
    ASSERT_NE(leaf->_Hook, nullptr);
    ASSERT_NE(root->_Hook, nullptr);
    EXPECT_NE(leaf->_Hook, lent);
    EXPECT_NE(root->_Hook, lentToRoot);
    EXPECT_EQ(ObserversListedIn(*leaf->_Hook),
              (std::vector<const VisSGObserver*>{second.get(), third.get()}));
    EXPECT_EQ(leaf->_Hook->GetPayloads(&bystander), &foreign._Payloads);
    EXPECT_EQ(NodesListedFor(*root, *second),
              std::vector<VisSGOccurrenceNode*>{second->GetRootNode()});
    EXPECT_EQ(NodesListedFor(*leaf, *second), std::vector<VisSGOccurrenceNode*>{secondLeaf});
    EXPECT_EQ(NodesListedFor(*leaf, *third), std::vector<VisSGOccurrenceNode*>{thirdLeaf});
    EXPECT_EQ(second->FindNodeWithFather(*leaf, second->GetRootNode()), secondLeaf);
    EXPECT_EQ(fathers(*third, leaf), Nodes{third->GetRootNode()});
    EXPECT_EQ(referencesOn(leaf), 4u);

    lent = leaf->_Hook;
    second.reset();
    ASSERT_NE(leaf->_Hook, nullptr);
    EXPECT_NE(leaf->_Hook, lent);
    EXPECT_EQ(ObserversListedIn(*leaf->_Hook), std::vector<const VisSGObserver*>{third.get()});
    EXPECT_EQ(leaf->_Hook->GetPayloads(&bystander), &foreign._Payloads);
    EXPECT_EQ(NodesListedFor(*leaf, *third), std::vector<VisSGOccurrenceNode*>{thirdLeaf});
    EXPECT_EQ(third->FindNodeWithFather(*leaf, third->GetRootNode()), thirdLeaf);

    third.reset();
    EXPECT_EQ(leaf->_Hook, nullptr) << "no observer shows it: its hook goes, the test's record too";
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
  EXPECT_EQ(fathers(observer, c), Nodes{root}) << "c hangs under the root while b has no node";
  EXPECT_EQ(observer.FindNodeWithFather(*c, root), nullptr);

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
  EXPECT_EQ(observer.GetNodes(), (std::vector<VisSGOccurrenceNode*>{root, bNode, cNode}));
}

TEST(PlatformObserver, ASharedRepHasOneNodePerOccurrencePath) {
  Reps reps;
  KELRep* shared = reps.Make();
  KELRep* left = reps.Make({shared});
  KELRep* right = reps.Make({shared});
  KELRep* root = reps.Make({left, right});
  VisSGObserver observer(*root);
  VisSGOccurrenceNode* rootNode = observer.GetRootNode();

  EXPECT_EQ(fathers(observer, shared), Nodes{rootNode}) << "distinct fathers only";
  VisSGOccurrenceNode* viaRootFirst = observer.CreateNewNodeForRep(*rootNode, *shared, nullptr);
  VisSGOccurrenceNode* viaRootSecond = observer.CreateNewNodeForRep(*rootNode, *shared, nullptr);
  ASSERT_NE(viaRootFirst, nullptr);
  ASSERT_NE(viaRootSecond, nullptr);
  EXPECT_NE(viaRootFirst, viaRootSecond);
  EXPECT_EQ(observer.CreateNewNodeForRep(*rootNode, *shared, nullptr), nullptr);

  VisSGOccurrenceNode* leftNode = observer.CreateNewNodeForRep(*rootNode, *left, nullptr);
  VisSGOccurrenceNode* rightNode = observer.CreateNewNodeForRep(*rootNode, *right, nullptr);
  EXPECT_EQ(fathers(observer, shared), (Nodes{leftNode, rightNode}));
  EXPECT_EQ(observer.FindNodeWithFather(*shared, leftNode), viaRootFirst);
  EXPECT_EQ(observer.FindNodeWithFather(*shared, rightNode), viaRootSecond);
  EXPECT_EQ(NodesListedFor(*shared, observer),
            (std::vector<VisSGOccurrenceNode*>{viaRootFirst, viaRootSecond}))
      << "payloads in order of creation";
}

TEST(PlatformObserver, RunsTheRegisteredHandlerAndErasesItsFeaturesWhenItGoes) {
  Reps reps;
  KELRep* child = reps.Make();
  KELRep* root = reps.Make({child});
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
    ASSERT_EQ(handler.updates.size(), 1u);
    EXPECT_EQ(handler.updates[0].first, &observer);
    EXPECT_EQ(handler.updates[0].second, child);

    observer.SendUpdateNotification(*observer.GetRootNode(), 64);
    ASSERT_EQ(observer.GetUpdateNotifications().size(), 1u);
    EXPECT_EQ(observer.GetUpdateNotifications()[0]._Node, observer.GetRootNode());
    EXPECT_EQ(observer.GetUpdateNotifications()[0]._FeatureFlag, 64u);

    observer.GetRootNode()->AddFeature(new FakeFeature);
    observer.CreateNewNodeForRep(*observer.GetRootNode(), *child, nullptr)
        ->AddFeature(new FakeFeature);
  }
  EXPECT_EQ(FakeFeature::destroyed, 2);
  EXPECT_EQ(handler.erasingObserver, seen);
}

}  // namespace
