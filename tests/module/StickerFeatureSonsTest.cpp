// The module's table of sons: each feature's sons follow every link that is
// set, changed and cleared, through growth and the shifting of slots, and
// the table holds nothing once the last link is gone.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <new>
#include <random>
#include <set>
#include <vector>

#include "AllocationFailureHook.h"
#include "StickerFeatureSons.h"
#include "StickerFeatureSonsTestOnlyAccess.h"

namespace {

using Features = std::set<KELRbaStickerFeature*>;
using FatherOf = std::map<KELRbaStickerFeature*, KELRbaStickerFeature*>;

// Distinct addresses, never dereferenced: the table only compares them.
KELRbaStickerFeature* Fake(int i) {
  return reinterpret_cast<KELRbaStickerFeature*>(0x10000 + 48 * static_cast<std::uintptr_t>(i));
}

// Every son of `father`, taken one at a time through AnySon and put back.
Features SonsOf(StickerFeatureSons& table, KELRbaStickerFeature* father) {
  Features sons;
  std::vector<KELRbaStickerFeature*> taken;
  while (KELRbaStickerFeature* son = table.AnySon(father)) {
    EXPECT_TRUE(sons.insert(son).second) << "a son listed twice";
    table.SetFather(son, nullptr);
    taken.push_back(son);
  }
  for (KELRbaStickerFeature* son : taken) table.SetFather(son, father);
  return sons;
}

// The table records each son of `expected` under its father, and each of
// `fathers` has exactly the sons that `expected` gives it.
void ExpectRecords(StickerFeatureSons& table, const FatherOf& expected, const Features& fathers) {
  for (const auto& [son, father] : expected) EXPECT_EQ(table.FatherOf(son), father);
  for (KELRbaStickerFeature* father : fathers) {
    Features want;
    for (const auto& [son, hisFather] : expected)
      if (hisFather == father) want.insert(son);
    EXPECT_EQ(SonsOf(table, father), want);
  }
}

// The same without touching the table, so that its slots stay where they
// are: each of `features` has the father that `expected` gives it, or none,
// and each of those fathers answers one of its sons.
void ExpectFathersInPlace(const StickerFeatureSons& table, const FatherOf& expected,
                          const std::vector<KELRbaStickerFeature*>& features) {
  for (KELRbaStickerFeature* feature : features) {
    const auto found = expected.find(feature);
    KELRbaStickerFeature* const father = found == expected.end() ? nullptr : found->second;
    EXPECT_EQ(table.FatherOf(feature), father);
    if (!father) continue;
    KELRbaStickerFeature* const anySon = table.AnySon(father);
    EXPECT_TRUE(anySon && expected.count(anySon) && expected.at(anySon) == father);
  }
}

TEST(StickerFeatureSonsTest, FollowsEveryLinkAndEndsEmpty) {
  constexpr int kFeatures = 300;
  StickerFeatureSons table;
  FatherOf fatherOf;  // the reference
  Features all;
  for (int index = 0; index < kFeatures; ++index) all.insert(Fake(index));
  std::mt19937 random(7);
  for (int step = 0; step < 20000; ++step) {
    KELRbaStickerFeature* son = Fake(static_cast<int>(random() % kFeatures));
    // Sometimes its own father: the table does not care about cycles.
    KELRbaStickerFeature* father =
        random() % 3 ? Fake(static_cast<int>(random() % kFeatures)) : nullptr;
    table.SetFather(son, father);
    if (father)
      fatherOf[son] = father;
    else
      fatherOf.erase(son);
    if (step % 997 == 0) {
      SCOPED_TRACE(step);
      ExpectRecords(table, fatherOf, all);
      if (HasFailure()) return;
    }
  }
  Features involved;
  for (const auto& [s, f] : fatherOf) involved.insert({s, f});
  EXPECT_EQ(table.SlotCount(), involved.size()) << "one slot per son or father";
  for (const auto& [s, f] : fatherOf) table.SetFather(s, nullptr);
  EXPECT_EQ(table.SlotCount(), 0u);
  EXPECT_EQ(table.AnySon(Fake(0)), nullptr);
}

TEST(StickerFeatureSonsTest, ASelfLinkComesAndGoes) {
  StickerFeatureSons table;
  table.SetFather(Fake(1), Fake(2));
  table.SetFather(Fake(2), Fake(2));
  EXPECT_EQ(SonsOf(table, Fake(2)), (Features{Fake(1), Fake(2)}));
  table.SetFather(Fake(2), Fake(3));
  ExpectRecords(table, {{Fake(1), Fake(2)}, {Fake(2), Fake(3)}}, {Fake(2), Fake(3)});
  table.SetFather(Fake(2), nullptr);
  EXPECT_EQ(table.AnySon(Fake(2)), Fake(1));
  table.SetFather(Fake(1), nullptr);
  EXPECT_EQ(table.SlotCount(), 0u);
}

// A feature with no father recorded, or only its slot as a father: setting
// no father changes nothing.
TEST(StickerFeatureSonsTest, SettingNoFatherWhereNoneIsRecordedChangesNothing) {
  StickerFeatureSons table;
  table.SetFather(Fake(1), nullptr);
  EXPECT_EQ(table.SlotCount(), 0u);
  table.SetFather(Fake(2), Fake(1));
  table.SetFather(Fake(1), nullptr);
  table.SetFather(Fake(3), nullptr);
  EXPECT_EQ(table.SlotCount(), 2u);
  EXPECT_EQ(table.AnySon(Fake(1)), Fake(2));
  table.SetFather(Fake(2), nullptr);
  EXPECT_EQ(table.SlotCount(), 0u);
}

// Each turn moves the one son to a father that has no slot yet and keeps the
// previous father as a son of the root, so that every turn needs one slot
// more and only the move's own count of the missing slots grows the table
// in time. Too few, and it goes past half full: it fills and the next
// look-up never ends, or it grows late, in the next link between two
// features that have slots, which must not allocate. The new fathers lie
// above the son's address, then below it.
TEST(StickerFeatureSonsTest, MovingToFathersWithoutSlotsGrowsTheTable) {
  constexpr int kTurns = 300;
  for (int direction : {+1, -1}) {
    SCOPED_TRACE(direction);
    StickerFeatureSons table;
    KELRbaStickerFeature* const root = Fake(0);
    KELRbaStickerFeature* const son = Fake(1000);
    const auto father = [&](int turn) { return Fake(1000 + direction * turn); };
    table.SetFather(son, root);
    for (int turn = 1; turn < kTurns; ++turn) {
      table.SetFather(son, father(turn));
      ASSERT_LE(2 * table.SlotCount(), StickerFeatureSonsTestOnlyAccess::Capacity(table))
          << "turn " << turn << ": the table is past half full";
      const ScopedAllocationFailure failure(1);
      table.SetFather(father(turn), root);
      ASSERT_FALSE(AllocationFailureReached()) << "turn " << turn;
    }
    EXPECT_EQ(table.SlotCount(), static_cast<std::size_t>(kTurns + 1));
    EXPECT_EQ(SonsOf(table, father(kTurns - 1)), Features{son});
    EXPECT_EQ(SonsOf(table, root).size(), static_cast<std::size_t>(kTurns - 1));
    table.SetFather(son, nullptr);
    for (int turn = 1; turn < kTurns; ++turn) table.SetFather(father(turn), nullptr);
    EXPECT_EQ(table.SlotCount(), 0u);
  }
}

// 32 slots fill the first array to its limit: one more makes it grow.
struct FullTable {
  FullTable() {
    table.SetFather(son, father);
    for (int other = 2; other < 30; ++other) table.SetFather(Fake(other), father);
    table.SetFather(Fake(30), otherFather);
    EXPECT_EQ(StickerFeatureSonsTestOnlyAccess::Capacity(table), 2 * table.SlotCount());
  }
  FullTable(const FullTable&) = delete;
  FullTable& operator=(const FullTable&) = delete;
  // The table keeps its array until its last link goes.
  ~FullTable() {
    for (int feature = 0; feature < 32; ++feature) table.SetFather(Fake(feature), nullptr);
  }
  StickerFeatureSons table;
  KELRbaStickerFeature* const father = Fake(0);
  KELRbaStickerFeature* const son = Fake(1);
  KELRbaStickerFeature* const otherFather = Fake(31);
};

// A move whose new father needs the table to grow, and the growth fails:
// the son is still among its old father's sons, so that the father's
// destruction still finds and re-links it.
TEST(StickerFeatureSonsTest, AMoveWhoseGrowthFailsLeavesTheSonWithItsFather) {
  FullTable full;
  StickerFeatureSons& table = full.table;
  ASSERT_EQ(table.SlotCount(), 32u);
  ArmAllocationFailure(1);
  EXPECT_THROW(table.SetFather(full.son, Fake(100)), std::bad_alloc);
  ASSERT_TRUE(AllocationFailureReached());
  EXPECT_EQ(table.SlotCount(), 32u);
  EXPECT_EQ(table.FatherOf(full.son), full.father);
  EXPECT_EQ(SonsOf(table, full.father).count(full.son), 1u);
  EXPECT_EQ(table.AnySon(Fake(100)), nullptr);
}

// With the array at its limit, moving a son between two features that have
// slots, and clearing a link, allocate nothing: a feature's destructor
// re-links its sons this way and must not fail.
TEST(StickerFeatureSonsTest, LinksBetweenFeaturesWithSlotsAllocateNothing) {
  FullTable full;
  StickerFeatureSons& table = full.table;
  ASSERT_EQ(table.SlotCount(), 32u);
  {
    const ScopedAllocationFailure failure(1);
    table.SetFather(full.son, full.otherFather);
    table.SetFather(Fake(2), Fake(3));
    table.SetFather(Fake(4), nullptr);
    EXPECT_FALSE(AllocationFailureReached());
  }
  EXPECT_EQ(table.FatherOf(full.son), full.otherFather);
  EXPECT_EQ(SonsOf(table, full.otherFather), (Features{full.son, Fake(30)}));
  EXPECT_EQ(SonsOf(table, Fake(3)), Features{Fake(2)});
  EXPECT_EQ(SonsOf(table, full.father).count(full.son), 0u);
  EXPECT_EQ(table.FatherOf(Fake(4)), nullptr);
}

// Sons whose slots belong at the last two places of the array and at the
// first: claimed in turn, they make one probe run that wraps from the end to
// the start, and taking them away shifts slots back across the end, or
// must leave one that wrapped where it is. The sanitizer build also sees a
// probe that runs past the end.
TEST(StickerFeatureSonsTest, ProbeRunsWrapPastTheEndOfTheSlots) {
  StickerFeatureSons table;
  table.SetFather(Fake(0), Fake(0));  // makes the first array
  const std::size_t last = StickerFeatureSonsTestOnlyAccess::Capacity(table) - 1;
  std::map<std::size_t, std::vector<KELRbaStickerFeature*>> byHome{
      {last / 2, {}}, {last - 1, {}}, {last, {}}, {0, {}}};
  for (int i = 1; byHome[last / 2].empty() || byHome[last - 1].size() < 2 ||
                  byHome[last].size() < 2 || byHome[0].size() < 2;
       ++i) {
    const auto found = byHome.find(StickerFeatureSonsTestOnlyAccess::Home(table, Fake(i)));
    if (found != byHome.end() && found->second.size() < 2) found->second.push_back(Fake(i));
  }
  KELRbaStickerFeature* const father = byHome[last / 2][0];  // away from the run
  const auto& nearEnd = byHome[last - 1];
  const auto& atEnd = byHome[last];
  const auto& atStart = byHome[0];
  // In the slots last - 1, last, 0, 1, 2 and 3.
  const std::vector<KELRbaStickerFeature*> sons{nearEnd[0], nearEnd[1], atEnd[0],
                                                atEnd[1],   atStart[0], atStart[1]};
  FatherOf expected{{Fake(0), Fake(0)}};
  for (KELRbaStickerFeature* son : sons) {
    table.SetFather(son, father);
    expected[son] = father;
  }
  ExpectFathersInPlace(table, expected, sons);
  // The first shifts the whole run back by one, across the end; after the
  // second, a son that belongs at the last place stays at the first.
  for (KELRbaStickerFeature* son :
       {nearEnd[0], nearEnd[1], atStart[0], atEnd[0], atEnd[1], atStart[1]}) {
    SCOPED_TRACE(testing::PrintToString(son));
    table.SetFather(son, nullptr);
    expected.erase(son);
    ExpectFathersInPlace(table, expected, sons);
  }
  EXPECT_EQ(table.AnySon(father), nullptr);
  table.SetFather(Fake(0), nullptr);
  EXPECT_EQ(table.SlotCount(), 0u);
}

}  // namespace
