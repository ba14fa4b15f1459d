// What a node of the host's trees stands for, on a scene made by hand where
// one node stands for more occurrences than a record lists.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "KEL3DBagRep.h"
#include "KELSurfacicRep.h"
#include "NodeOccurrences.h"
#include "VisSGObserver.h"

namespace {

// A root bag R holding bags B0..B(n-1), each holding all of C0..C(n-1),
// which hold the mesh M: M occurs n * n times, at R/Bi/Cj/M. No rep but
// the root has a node until a test makes one.
struct SharedGrid {
  explicit SharedGrid(int n) {
    mesh = Named(new KELSurfacicRep, "M");
    std::vector<KELRep*> shared;
    for (int j = 0; j < n; ++j) {
      KELRep* c = Named(new KEL3DBagRep, "C" + std::to_string(j));
      c->AddChild(mesh);
      shared.push_back(c);
    }
    root = Named(new KEL3DBagRep, "R");
    for (int i = 0; i < n; ++i) {
      KELRep* b = Named(new KEL3DBagRep, "B" + std::to_string(i));
      for (KELRep* c : shared) b->AddChild(c);
      root->AddChild(b);
    }
  }
  ~SharedGrid() {
    for (KELRep* rep : made) rep->Release();
  }
  KELRep* Named(KELRep* rep, const std::string& name) {
    names[rep] = name;
    made.push_back(rep);
    return rep;
  }
  std::unordered_map<const VisSGOccurrenceNode*, NodeOccurrences> Find(VisSGObserver& observer,
                                                                       size_t pathsPerNode) {
    return FindNodeOccurrences(
        observer, *root, pathsPerNode,
        [this](const KELRep& rep) -> std::string_view { return names.at(&rep); },
        [this](std::string_view text) {
          for (const auto& [rep, name] : names)
            if (name == text) return true;
          return false;
        });
  }

  KELRep* root;
  KELRep* mesh;
  std::map<const KELRep*, std::string> names;
  std::vector<KELRep*> made;
};

// The mesh's one node under the root stands for all n * n occurrences;
// its paths are the first of them in depth-first order, as many as asked.
TEST(FindNodeOccurrences, GivesTheFirstPathsOfANodeThatStandsForMore) {
  struct Case {
    int n;
    size_t asked;
  };
  for (const Case test : {Case{3, 100}, Case{10, 100}, Case{11, 100}, Case{4, 5}}) {
    SCOPED_TRACE(std::to_string(test.n) + " by " + std::to_string(test.n) + ", " +
                 std::to_string(test.asked) + " asked");
    const int alive = KELLiveComponentCount();
    {
      SharedGrid grid(test.n);
      VisSGObserver observer(*grid.root);
      VisSGOccurrenceNode* node =
          observer.CreateNewNodeForRep(*observer.GetRootNode(), *grid.mesh, nullptr);
      ASSERT_NE(node, nullptr);
      std::vector<std::string> all;
      for (int i = 0; i < test.n; ++i)
        for (int j = 0; j < test.n; ++j)
          all.push_back("R/B" + std::to_string(i) + "/C" + std::to_string(j) + "/M");
      const std::vector<std::string> first(
          all.begin(), all.begin() + static_cast<long>(std::min(test.asked, all.size())));

      auto found = grid.Find(observer, test.asked);
      ASSERT_EQ(found.size(), 2u);  // the root's node and the mesh's
      EXPECT_EQ(found[observer.GetRootNode()].count, 1);
      EXPECT_EQ(found[observer.GetRootNode()].paths, std::vector<std::string>{"R"});
      EXPECT_EQ(found[node].count, test.n * test.n);
      EXPECT_EQ(found[node].paths, first);
    }
    EXPECT_EQ(KELLiveComponentCount(), alive);
  }
}

// A node made for one shared bag takes the mesh's occurrences below it
// out of the class of the mesh's node under the root.
TEST(FindNodeOccurrences, ANodeBelowTakesItsOccurrencesFromTheNodeAbove) {
  const int alive = KELLiveComponentCount();
  {
    SharedGrid grid(3);
    VisSGObserver observer(*grid.root);
    VisSGOccurrenceNode* mesh =
        observer.CreateNewNodeForRep(*observer.GetRootNode(), *grid.mesh, nullptr);
    KELRep* c1 = grid.root->GetChildren()->_Reps[0]->GetChildren()->_Reps[1];
    VisSGOccurrenceNode* bag = observer.CreateNewNodeForRep(*observer.GetRootNode(), *c1, nullptr);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(bag, nullptr);
    VisSGOccurrenceNode* below = observer.CreateNewNodeForRep(*bag, *grid.mesh, nullptr);
    ASSERT_NE(below, nullptr);

    auto found = grid.Find(observer, 100);
    EXPECT_EQ(found[bag].paths, (std::vector<std::string>{"R/B0/C1", "R/B1/C1", "R/B2/C1"}));
    EXPECT_EQ(found[below].paths,
              (std::vector<std::string>{"R/B0/C1/M", "R/B1/C1/M", "R/B2/C1/M"}));
    EXPECT_EQ(found[mesh].count, 6);
    EXPECT_EQ(found[mesh].paths, (std::vector<std::string>{"R/B0/C0/M", "R/B0/C2/M", "R/B1/C0/M",
                                                           "R/B1/C2/M", "R/B2/C0/M", "R/B2/C2/M"}));
  }
  EXPECT_EQ(KELLiveComponentCount(), alive);
}

}  // namespace
