// The occurrences each round keeps for the page: every path from the root
// rep, each tied to the snapshot's node that stands for it.
#include <gtest/gtest.h>

#include <sstream>

#include "CarScene.h"
#include "DemoRound.h"
#include "KELBaseUnknown.h"

namespace {

// The car's wheel is one rep under both axles: two occurrences, each with a
// node of its own, under its axle's node.
TEST(TakeOccurrencesTest, EveryPathOfTheCarIsTiedToTheNodeOfItsRep) {
  const int alive = KELLiveComponentCount();
  {
    DemoScene scene;
    BuildCarScene(scene);
    const std::vector<DemoRound> rounds = CarRounds(scene);
    RunFigures figures;
    std::ostringstream report;
    ASSERT_TRUE(RunRounds(scene, rounds, TreeShowing{-1, true, true}, report, figures));
    ASSERT_EQ(figures.rounds.size(), rounds.size());
    for (const RoundFigures& round : figures.rounds) {
      const std::vector<NodeSnapshot>& nodes = round.trees.front().nodes;
      std::vector<std::string> paths;
      for (const OccurrenceSnapshot& occurrence : round.occurrences) {
        paths.push_back(occurrence.father < 0 ? occurrence.name
                                              : paths[static_cast<size_t>(occurrence.father)] +
                                                    "/" + occurrence.name);
        // Every occurrence of the car has a node in the main view.
        ASSERT_GE(occurrence.node, 0) << paths.back();
        const NodeSnapshot& node = nodes[static_cast<size_t>(occurrence.node)];
        EXPECT_EQ(node.Path(), paths.back());
        EXPECT_EQ(node.rep, occurrence.name);
      }
      EXPECT_EQ(paths, (std::vector<std::string>{"car", "car/body", "car/front-axle",
                                                 "car/front-axle/wheel", "car/rear-axle",
                                                 "car/rear-axle/wheel", "car/dashboard"}));
      EXPECT_NE(round.occurrences[3].node, round.occurrences[5].node);
    }
  }
  // All the rounds made is gone, but the module's shared notifier, which the
  // first notification of the process makes and which lives as long as it.
  EXPECT_LE(KELLiveComponentCount() - alive, 1);
}

// Without the page, a round keeps no occurrences.
TEST(TakeOccurrencesTest, ARoundKeepsNoneUnlessAsked) {
  DemoScene scene;
  BuildCarScene(scene);
  const std::vector<DemoRound> rounds = CarRounds(scene);
  RunFigures figures;
  std::ostringstream report;
  ASSERT_TRUE(RunRounds(scene, rounds, TreeShowing{-1, true}, report, figures));
  for (const RoundFigures& round : figures.rounds) EXPECT_TRUE(round.occurrences.empty());
}

}  // namespace
