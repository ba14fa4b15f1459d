// How the stand-in's observer finds a rep's record: through the rep's hook
// when it leads there, through its own index otherwise, and never through a
// record that is not its own.
#include <gtest/gtest.h>

#include <list>

#include "KEL3DBagRep.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceNode.h"

namespace {

// A root rep with one child, shown by the observers a test makes.
struct TwoReps {
  TwoReps() : root(new KEL3DBagRep), child(new KEL3DBagRep) { root->AddChild(child); }
  ~TwoReps() {
    child->Release();
    root->Release();
  }
  KELRep* root;
  KELRep* child;
};

TEST(ObserverLookup, FindsTheNodeWhateverTheHookLeadsTo) {
  TwoReps reps;
  VisSGObserver observer(*reps.root);
  VisSGOccurrenceNode* root = observer.GetRootNode();
  VisSGOccurrenceNode* node = observer.CreateNewNodeForRep(*root, *reps.child, nullptr);
  ASSERT_NE(node, nullptr);

  // A hook that lists, for the same observer, a record that is not the observer's.
  VisSGPayloadEntry foreignEntry{nullptr, nullptr};
  VisSGObserverPayloads foreign{nullptr, &observer, {&foreignEntry}};
  VisSGOccurrenceHook fake;
  fake._FirstPayloads = &foreign;

  VisSGOccurrenceHook* own = reps.child->_Hook;
  struct Case {
    const char* name;
    VisSGOccurrenceHook* hook;
  };
  for (const Case& c :
       {Case{"own hook", own}, Case{"foreign record", &fake}, Case{"no hook", nullptr}}) {
    SCOPED_TRACE(c.name);
    reps.child->_Hook = c.hook;
    EXPECT_EQ(observer.FindNodeWithFather(*reps.child, root), node);
    EXPECT_EQ(observer.CreateNewNodeForRep(*root, *reps.child, nullptr), nullptr)
        << "its only occurrence has a node already";
    std::list<VisSGOccurrenceNode*> fathers;
    observer.FindFatherNodes(*reps.child, fathers);
    EXPECT_EQ(fathers, std::list<VisSGOccurrenceNode*>{root});
  }
  reps.child->_Hook = own;
}

TEST(ObserverLookup, TwoObserversOfOneRepEachFindTheirOwnNodes) {
  TwoReps reps;
  VisSGObserver first(*reps.root), second(*reps.root);
  VisSGOccurrenceNode* node = first.CreateNewNodeForRep(*first.GetRootNode(), *reps.child, nullptr);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(first.FindNodeWithFather(*reps.child, first.GetRootNode()), node);
  EXPECT_EQ(second.FindNodeWithFather(*reps.child, second.GetRootNode()), nullptr);
  EXPECT_EQ(second.FindNodeWithFather(*reps.child, first.GetRootNode()), nullptr);

  VisSGOccurrenceNode* other =
      second.CreateNewNodeForRep(*second.GetRootNode(), *reps.child, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, node);
  EXPECT_EQ(second.FindNodeWithFather(*reps.child, second.GetRootNode()), other);
  EXPECT_EQ(first.FindNodeWithFather(*reps.child, first.GetRootNode()), node);
}

}  // namespace
