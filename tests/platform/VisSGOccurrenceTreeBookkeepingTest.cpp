// The occurrence tree's own records stay in step under random node creation
// and edits of rep trees where reps occur many times under one father node:
// classes, father links, sons counts, payload lists, index and pools, as
// the tree's test-only access checks them after every operation; and what
// it allocated is given back.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "AllocationFailureHook.h"
#include "KEL3DBagRep.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOccurrenceTreeTestOnlyAccess.h"

namespace {

// Reps 0 to count - 1; children only of higher numbers, so edits that keep
// that order never make a cycle, and a rep may be listed several times.
class RandomReps {
 public:
  RandomReps(std::mt19937& draw, int count) : _Draw(draw) {
    for (int rep = 0; rep < count; ++rep) _Reps.push_back(new KEL3DBagRep);
    for (int rep = 0; rep + 1 < count; ++rep)
      for (int children = Below(4); children-- > 0;) _Reps[rep]->AddChild(_Reps[Above(rep)]);
  }
  RandomReps(const RandomReps&) = delete;
  RandomReps& operator=(const RandomReps&) = delete;
  ~RandomReps() {
    for (KELRep* rep : _Reps) rep->Release();
  }

  KELRep& Root() const { return *_Reps.front(); }
  int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(_Draw); }
  // A rep numbered above `rep`.
  int Above(int rep) {
    return std::uniform_int_distribution<int>(rep + 1, static_cast<int>(_Reps.size()) - 1)(_Draw);
  }
  KELRep& Rep(int index) const { return *_Reps[index]; }
  int Count() const { return static_cast<int>(_Reps.size()); }

  static int ChildCount(KELRep& rep) {
    const KELRepChildren* children = rep.GetChildren();
    return children ? children->_Count : 0;
  }

 private:
  std::mt19937& _Draw;
  std::vector<KELRep*> _Reps;
};

// The nodes a descent from the root node reaches, looking each child up
// under the node above it (or the inherited father where it has none).
void descend(VisSGObserver& observer, KELRep& rep, VisSGOccurrenceNode* father,
             std::vector<VisSGOccurrenceNode*>& reached) {
  const KELRepChildren* children = rep.GetChildren();
  for (int index = 0; children && index < children->_Count && children->_Reps[index]; ++index) {
    KELRep& child = *children->_Reps[index];
    VisSGOccurrenceNode* node = observer.FindNodeWithFather(child, father);
    if (node) reached.push_back(node);
    descend(observer, child, node ? node : father, reached);
  }
}

std::size_t distinctReached(VisSGObserver& observer, KELRep& root) {
  std::vector<VisSGOccurrenceNode*> reached{observer.GetRootNode()};
  descend(observer, root, observer.GetRootNode(), reached);
  std::sort(reached.begin(), reached.end());
  return static_cast<std::size_t>(std::unique(reached.begin(), reached.end()) - reached.begin());
}

}  // namespace

TEST(VisSGOccurrenceTreeTest, RandomCreationsAndEditsKeepTheTreesRecordsInStep) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const long allocated = LiveAllocations();
    {
      std::mt19937 draw(seed);
      RandomReps reps(draw, 4 + static_cast<int>(seed % 7));
      VisSGObserver observer(reps.Root());
      for (int step = 0; step < 60; ++step) {
        const int choice = reps.Below(10);
        if (choice < 6) {
          const std::vector<VisSGOccurrenceNode*> nodes = observer.GetNodes();
          VisSGOccurrenceNode& father = *nodes[reps.Below(static_cast<int>(nodes.size()))];
          observer.CreateNewNodeForRep(father, reps.Rep(1 + reps.Below(reps.Count() - 1)), nullptr);
        } else {
          const int rep = reps.Below(reps.Count() - 1);
          KELRep& edited = reps.Rep(rep);
          const int count = RandomReps::ChildCount(edited);
          if (choice < 8 || !count)
            edited.InsertChild(reps.Below(count + 1), &reps.Rep(reps.Above(rep)));
          else
            edited.RemoveChild(reps.Below(count));
        }
        const std::string fault = VisSGOccurrenceTreeTestOnlyAccess::Verify(observer);
        ASSERT_EQ(fault, "") << "after step " << step;
        ASSERT_EQ(distinctReached(observer, reps.Root()), observer.GetNodes().size())
            << "after step " << step << ": a node that no descent from the root reaches";
      }
    }
    EXPECT_EQ(LiveAllocations(), allocated) << "the observer and its reps leave blocks behind";
  }
}

// A part placed many times, each placement under the root: its node under
// one placement stands for that placement's part alone, whichever way the
// tree looks for the members.
TEST(VisSGOccurrenceTreeTest, APartUsedEverywhereGetsANodeUnderEachPlacement) {
  constexpr int kPlacements = 100;
  KELRep* root = new KEL3DBagRep;
  KELRep* part = new KEL3DBagRep;
  for (int placement = 0; placement < kPlacements; ++placement) {
    KELRep* bag = new KEL3DBagRep;
    bag->AddChild(part);
    root->AddChild(bag);
    bag->Release();
  }
  {
    VisSGObserver observer(*root);
    const KELRepChildren& bags = *root->GetChildren();
    std::vector<VisSGOccurrenceNode*> placed;
    for (int placement = 0; placement < kPlacements; placement += 2)
      placed.push_back(
          observer.CreateNewNodeForRep(*observer.GetRootNode(), *bags._Reps[placement], nullptr));
    for (VisSGOccurrenceNode* bag : placed) {
      ASSERT_NE(bag, nullptr);
      VisSGOccurrenceNode* node = observer.CreateNewNodeForRep(*bag, *part, nullptr);
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->_Parent, bag);
      EXPECT_EQ(observer.FindNodeWithFather(*part, bag), node);
    }
    // The placements without node leave their parts under the root: one
    // node there stands for all fifty.
    VisSGOccurrenceNode* rest =
        observer.CreateNewNodeForRep(*observer.GetRootNode(), *part, nullptr);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(observer.GetNodes().size(), 1 + 2 * placed.size() + 1);
    EXPECT_EQ(VisSGOccurrenceTreeTestOnlyAccess::Verify(observer), "");
  }
  part->Release();
  root->Release();
}
