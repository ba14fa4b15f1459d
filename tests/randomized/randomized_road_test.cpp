/*
 * Runs seeded scenarios under GoogleTest, either the fixed seeds one test each or a range taken
 * from the environment inside a single test. Both go through runSeed, which turns a scenario's
 * faults into one test failure carrying a replay command. The range test also sums the outcomes
 * and prints totals, which show how much of the road the seeds really exercised.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "RoadScenario.h"

// Randomized scenes and operations over the whole road, each compared with
// the reference model after every operation. A fixed set of seeds runs with
// the suite; KEL_ROAD_FIRST_SEED, KEL_ROAD_SEEDS and KEL_ROAD_SECONDS select
// a longer run (see .ci/randomized.sh), and KEL_ROAD_TRACE=1 prints every
// operation.

namespace {

constexpr int kFixedSeeds = 60;
constexpr int kOperationsPerScenario = 60;

// An unset or empty variable gives the default. Text that is not a number gives 0, as atoll does,
// and not the default.
long long fromEnvironment(const char* name, long long otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoll(value) : otherwise;
}

// Names SeedRange even for a seed that failed in the fixed set, since that test accepts any seed
// from 0 up. If the link to the running executable cannot be read, the error code is set instead
// of an exception thrown, and the bare program name is used.
std::string replayCommand(std::uint64_t seed) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return "KEL_ROAD_FIRST_SEED=" + std::to_string(seed) + " KEL_ROAD_SEEDS=1 KEL_ROAD_TRACE=1 " +
         (error ? std::string("randomized_road_test") : self.string()) +
         " --gtest_filter=RandomizedRoad.SeedRange";
}

// Runs one seed; reports its faults with the command that replays it.
ScenarioOutcome runSeed(std::uint64_t seed, bool trace) {
  SeededChoices choices(seed);
  // The limits and the operation count are the same for every caller, so a seed replays the
  // scenario it failed on. Changing them, or the order of draws in the generator, can give old
  // seeds another meaning.
  const ScenarioOutcome outcome =
      RunScenario(choices, kLargeScenes, kOperationsPerScenario, trace ? &std::cout : nullptr);
  if (!outcome.faults.empty()) {
    std::string report = "seed " + std::to_string(seed) + " fails; replay: " + replayCommand(seed);
    // The message shows at most 12 faults; the outcome returned keeps them all.
    for (std::size_t index = 0; index < outcome.faults.size() && index < 12; ++index)
      report += "\n  " + outcome.faults[index];
    ADD_FAILURE() << report;
  }
  return outcome;
}

}  // namespace

class RandomizedRoadSeed : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RandomizedRoadSeed, MatchesTheModel) { runSeed(GetParam(), false); }

// Range leaves out its end, hence the + 1: the seeds are 1 to 60.
INSTANTIATE_TEST_SUITE_P(Fixed, RandomizedRoadSeed,
                         ::testing::Range<std::uint64_t>(1, kFixedSeeds + 1),
                         [](const ::testing::TestParamInfo<std::uint64_t>& seed) {
                           // Test names may hold only letters, digits and underscores, so seed 7
                           // becomes "seed_7".
                           return "seed_" + std::to_string(seed.param);
                         });

TEST(RandomizedRoad, SeedRange) {
  const long long first = fromEnvironment("KEL_ROAD_FIRST_SEED", -1);
  // The default of -1 marks a variable that is not set; seed 0 is a valid start.
  if (first < 0)
    GTEST_SKIP() << "the long randomized run is not part of the suite: .ci/randomized.sh runs it; "
                    "set KEL_ROAD_FIRST_SEED (and KEL_ROAD_SEEDS, KEL_ROAD_SECONDS) to run it here";
  const long long seeds = fromEnvironment("KEL_ROAD_SEEDS", 1);
  const long long seconds = fromEnvironment("KEL_ROAD_SECONDS", 0);
  const bool trace = fromEnvironment("KEL_ROAD_TRACE", 0) != 0;
  const auto start = std::chrono::steady_clock::now();
  long long scenarios = 0, operations = 0, rootWalksChecked = 0;
  StickerModel::Counts total;
  for (long long seed = first; seed < first + seeds; ++seed) {
    // Looked at between seeds only, so a run may exceed its time by one scenario. With 0 seconds
    // the number of seeds alone ends the loop.
    if (seconds > 0 && std::chrono::steady_clock::now() - start >= std::chrono::seconds(seconds))
      break;
    const ScenarioOutcome outcome = runSeed(static_cast<std::uint64_t>(seed), trace);
    operations += outcome.operations;
    rootWalksChecked += outcome.rootWalksChecked;
    const StickerModel::Counts& counts = outcome.counts;
    // Added field by field: a new count needs its own line here and in the summary below.
    total.steps += counts.steps;
    total.refreshed += counts.refreshed;
    total.created += counts.created;
    total.unplaced += counts.unplaced;
    total.erased += counts.erased;
    total.nodesMade += counts.nodesMade;
    total.creationsFailed += counts.creationsFailed;
    total.notifications += counts.notifications;
    total.stopped += counts.stopped;
    ++scenarios;
    // ADD_FAILURE does not leave the test, so the loop has to stop itself. The failing scenario is
    // already counted, which puts its seed last in the printed range: from 100, a failure on the
    // fifth prints 100 to 104.
    if (HasFailure()) break;
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << scenarios << " scenarios (seeds " << first << " to " << first + scenarios - 1
            << "), " << operations << " operations in " << elapsed << " s\n"
            << "walk steps " << total.steps << ": features refreshed " << total.refreshed
            << ", created " << total.created << ", left on no node " << total.unplaced
            << ", erased " << total.erased << "; nodes made " << total.nodesMade
            << ", creations failed " << total.creationsFailed << "; stops " << total.stopped
            << ", notifications " << total.notifications << "; occurrences checked after "
            << rootWalksChecked << " walks from an observer's root\n";
}
