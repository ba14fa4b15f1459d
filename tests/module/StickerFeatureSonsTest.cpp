// The module's table of sons: each feature's sons follow every added, moved
// and removed link, through growth and the shifting of slots, and the table
// holds nothing once the last link is gone.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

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

}  // namespace
