// The module's table of sons: each feature's sons follow every added, moved
// and removed link, through growth and the shifting of slots, and the table
// holds nothing once the last link is gone.
#include <gtest/gtest.h>

#include <map>
#include <new>
#include <random>
#include <set>
#include <vector>

#include "AllocationFailureHook.h"
#include "StickerFeatureSons.h"

namespace {

// Distinct addresses, never dereferenced: the table only compares them.
KELRbaStickerFeature* Fake(int i) {
  return reinterpret_cast<KELRbaStickerFeature*>(0x10000 + 48 * static_cast<std::uintptr_t>(i));
}

// Every son of `father`, taken one at a time through AnySon and put back.
std::set<KELRbaStickerFeature*> SonsOf(StickerFeatureSons& table, KELRbaStickerFeature* father) {
  std::set<KELRbaStickerFeature*> sons;
  std::vector<KELRbaStickerFeature*> taken;
  while (KELRbaStickerFeature* son = table.AnySon(father)) {
    EXPECT_TRUE(sons.insert(son).second) << "a son listed twice";
    table.Remove(son);
    taken.push_back(son);
  }
  for (KELRbaStickerFeature* son : taken) table.Add(son, father);
  return sons;
}

TEST(StickerFeatureSons, FollowsEveryLinkAndEndsEmpty) {
  constexpr int kFeatures = 300;
  StickerFeatureSons table;
  std::map<KELRbaStickerFeature*, KELRbaStickerFeature*> fatherOf;  // the reference
  std::mt19937 random(7);
  for (int step = 0; step < 20000; ++step) {
    KELRbaStickerFeature* son = Fake(static_cast<int>(random() % kFeatures));
    // Sometimes its own father: the table does not care about cycles.
    KELRbaStickerFeature* father = Fake(static_cast<int>(random() % kFeatures));
    const auto linked = fatherOf.find(son);
    if (linked == fatherOf.end()) {
      table.Add(son, father);
      fatherOf[son] = father;
    } else if (random() % 2) {
      table.Move(son, father);
      linked->second = father;
    } else {
      table.Remove(son);
      fatherOf.erase(linked);
    }
    if (step % 997 == 0) {
      for (int index = 0; index < kFeatures; ++index) {
        std::set<KELRbaStickerFeature*> want;
        for (const auto& [s, f] : fatherOf)
          if (f == Fake(index)) want.insert(s);
        ASSERT_EQ(SonsOf(table, Fake(index)), want) << "step " << step << ", father " << index;
      }
    }
  }
  std::set<KELRbaStickerFeature*> involved;
  for (const auto& [s, f] : fatherOf) involved.insert({s, f});
  EXPECT_EQ(table.SlotCount(), involved.size()) << "one slot per son or father";
  for (const auto& [s, f] : fatherOf) table.Remove(s);
  EXPECT_EQ(table.SlotCount(), 0u);
  EXPECT_EQ(table.AnySon(Fake(0)), nullptr);
}

TEST(StickerFeatureSons, ASelfLinkComesAndGoes) {
  StickerFeatureSons table;
  table.Add(Fake(1), Fake(2));
  table.Add(Fake(2), Fake(2));
  EXPECT_EQ(SonsOf(table, Fake(2)), (std::set<KELRbaStickerFeature*>{Fake(1), Fake(2)}));
  table.Remove(Fake(2));
  EXPECT_EQ(table.AnySon(Fake(2)), Fake(1));
  table.Remove(Fake(1));
  EXPECT_EQ(table.SlotCount(), 0u);
}

// A son whose link was written around SetFather has no slot, or only its slot
// as a father: taking it off its father's sons changes nothing.
TEST(StickerFeatureSons, RemovingASonRecordedUnderNoFatherChangesNothing) {
  StickerFeatureSons table;
  table.Remove(Fake(1));
  EXPECT_EQ(table.SlotCount(), 0u);
  table.Add(Fake(2), Fake(1));
  table.Remove(Fake(1));
  table.Remove(Fake(3));
  EXPECT_EQ(table.SlotCount(), 2u);
  EXPECT_EQ(table.AnySon(Fake(1)), Fake(2));
  table.Remove(Fake(2));
  EXPECT_EQ(table.SlotCount(), 0u);
}

// Each turn moves the one son to a father that has no slot yet and keeps the
// previous father as a son of the root, so that every turn needs one slot
// more and no Add asks for room: only Move's own count of the missing slots
// lets the table grow. Too few, and it fills; the look-up that follows
// never ends.
TEST(StickerFeatureSons, MovingToFathersWithoutSlotsGrowsTheTable) {
  constexpr int kTurns = 300;
  StickerFeatureSons table;
  KELRbaStickerFeature* const root = Fake(0);
  KELRbaStickerFeature* const son = Fake(1);
  table.Add(son, root);
  for (int turn = 2; turn < kTurns; ++turn) {
    table.Move(son, Fake(turn));
    table.Add(Fake(turn), root);
  }
  EXPECT_EQ(table.SlotCount(), static_cast<std::size_t>(kTurns));
  EXPECT_EQ(SonsOf(table, Fake(kTurns - 1)), std::set<KELRbaStickerFeature*>{son});
  EXPECT_EQ(SonsOf(table, root).size(), static_cast<std::size_t>(kTurns - 2));
  table.Remove(son);
  for (int turn = 2; turn < kTurns; ++turn) table.Remove(Fake(turn));
  EXPECT_EQ(table.SlotCount(), 0u);
}

// A move whose new father needs the table to grow, and the growth fails:
// the son is still among its old father's sons, so that the father's
// destruction still finds and re-links it.
TEST(StickerFeatureSons, AMoveWhoseGrowthFailsLeavesTheSonWithItsFather) {
  StickerFeatureSons table;
  KELRbaStickerFeature* const father = Fake(0);
  KELRbaStickerFeature* const son = Fake(1);
  table.Add(son, father);
  // 32 slots fill the first array to its limit: one more makes it grow.
  for (int other = 2; other < 32; ++other) table.Add(Fake(other), father);
  ASSERT_EQ(table.SlotCount(), 32u);
  ArmAllocationFailure(1);
  EXPECT_THROW(table.Move(son, Fake(100)), std::bad_alloc);
  ASSERT_TRUE(AllocationFailureReached());
  EXPECT_EQ(table.SlotCount(), 32u);
  EXPECT_EQ(SonsOf(table, father).count(son), 1u);
  EXPECT_EQ(table.AnySon(Fake(100)), nullptr);
  for (int other = 1; other < 32; ++other) table.Remove(Fake(other));
  EXPECT_EQ(table.SlotCount(), 0u);
}

}  // namespace
