#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationFailureHook.h"
#include "CountingSticker.h"
#include "KELRbaStickerFeature.h"
#include "StickerFeatureTestOnlyAccess.h"
#include "VisSGOccurrenceNode.h"

namespace {

using Stickers = std::vector<KELBaseUnknown*>;

class KELRbaStickerFeatureTest : public ::testing::Test {
 protected:
  // Declared first: destroyed last, after every feature has let go.
  StickerPool pool;
  CountingSticker* s1 = pool.Make("s1");
  CountingSticker* s2 = pool.Make("s2");
  CountingSticker* s3 = pool.Make("s3");

  // GetStack takes a reference for each sticker it appends, so only the entries after the prefix
  // are released here; the prefix went in without a reference, and releasing it would unbalance
  // the count. Release needs no null check because a null in a feature's list is not passed on to
  // the stack. The returned pointers stay valid since the pool outlives the call.
  static Stickers StackOf(KELRbaStickerFeature& feature, Stickers prefix = {}) {
    KELListPtrKELBaseUnknown out(0);
    for (KELBaseUnknown* sticker : prefix) out.Append(sticker);
    feature.GetStack(&out);
    Stickers stack = Elements(&out);
    for (size_t i = prefix.size(); i < stack.size(); ++i) stack[i]->Release();
    return stack;
  }
};

TEST_F(KELRbaStickerFeatureTest, IdentityAndEmptyState) {
  EXPECT_EQ(KELRbaStickerFeature::FeatureId, 6u);
  EXPECT_EQ(KELRbaStickerFeature::FeatureFlag, 64u);
  KELRbaStickerFeature feature;
  const VisSGOccurrenceFeature& base = feature;
  EXPECT_EQ(base.GetFeatureId(), 6u);
  EXPECT_EQ(base.GetFeatureFlag(), 64u);
  EXPECT_EQ(feature.GetStickers(), nullptr);
  EXPECT_EQ(feature.GetFaceStickers(), nullptr);
  EXPECT_TRUE(StackOf(feature, {s1}) == Stickers({s1}));
}

// Both lists follow the same rules; each case runs against each of them.
struct ListAccess {
  const char* name;
  // Pointers to members, so that one test body can drive either list through
  // (feature.*list.set)(...) and (feature.*list.get)().
  void (KELRbaStickerFeature::*set)(KELListPtrKELBaseUnknown*);
  KELListPtrKELBaseUnknown* (KELRbaStickerFeature::*get)();
};
const ListAccess kLists[] = {
    {"object stickers", &KELRbaStickerFeature::SetStickers, &KELRbaStickerFeature::GetStickers},
    {"face stickers", &KELRbaStickerFeature::SetFaceStickers,
     &KELRbaStickerFeature::GetFaceStickers},
};

TEST_F(KELRbaStickerFeatureTest, SetterKeepsACopyWithOneReferencePerPosition) {
  struct Case {
    const char* name;
    Stickers given;
    KELLong s1Held, s2Held;  // references the feature holds afterwards
  };
  const Case cases[] = {
      {"empty list", {}, 0, 0},
      {"null in the middle", {s1, nullptr, s2}, 1, 1},
      {"duplicate", {s1, s1}, 2, 0},
      {"only null", {nullptr}, 0, 0},
  };
  for (const ListAccess& list : kLists) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(list.name) + ": " + c.name);
      KELRbaStickerFeature feature;
      {
        HeldStickerList given(new KELListPtrKELBaseUnknown(0));
        for (KELBaseUnknown* s : c.given) {
          if (s) s->AddRef();
          given->Append(s);
        }
        (feature.*list.set)(given.get());
        EXPECT_EQ(Elements(given.get()), c.given) << "the argument is left untouched";
      }
      EXPECT_EQ(pool.Extra(s1), c.s1Held);
      EXPECT_EQ(pool.Extra(s2), c.s2Held);

      HeldStickerList first((feature.*list.get)());
      HeldStickerList second((feature.*list.get)());
      ASSERT_NE(first, nullptr) << "a recorded list, even an empty one, is handed out";
      EXPECT_NE(first.get(), second.get()) << "each call returns a new copy";
      EXPECT_EQ(Elements(first.get()), c.given);
      EXPECT_EQ(pool.Extra(s1), 3 * c.s1Held) << "each copy carries its own references";
    }
    EXPECT_EQ(pool.Extra(s1), 0);
    EXPECT_EQ(pool.Extra(s2), 0);
  }
}

TEST_F(KELRbaStickerFeatureTest, SettingNullReleasesTheHeldList) {
  for (const ListAccess& list : kLists) {
    SCOPED_TRACE(list.name);
    KELRbaStickerFeature feature;
    (feature.*list.set)(MakeStickerList({s1, s2, s1}).get());
    EXPECT_EQ(pool.Extra(s1), 2);
    (feature.*list.set)(nullptr);
    EXPECT_EQ(pool.Extra(s1), 0);
    EXPECT_EQ(pool.Extra(s2), 0);
    EXPECT_EQ((feature.*list.get)(), nullptr);
  }
}

TEST_F(KELRbaStickerFeatureTest, ReplacingReleasesOldBeforeTakingNew) {
  for (const ListAccess& list : kLists) {
    SCOPED_TRACE(list.name);
    KELRbaStickerFeature feature;
    (feature.*list.set)(MakeStickerList({s1, s2}).get());
    (feature.*list.set)(MakeStickerList({s2, s3}).get());
    EXPECT_EQ(pool.Extra(s1), 0);
    EXPECT_EQ(pool.Extra(s2), 1);
    EXPECT_EQ(pool.Extra(s3), 1);

    // Handing the feature back its own copy leaves content and counts as they were.
    HeldStickerList own((feature.*list.get)());
    const KELLong before = s2->References();
    (feature.*list.set)(own.get());
    EXPECT_EQ(s2->References(), before);
    HeldStickerList after((feature.*list.get)());
    EXPECT_EQ(Elements(after.get()), Stickers({s2, s3}));

    // A sticker in both lists: its old reference goes before the new one comes.
    std::vector<std::string> log;
    s2->SetLog(&log);
    (feature.*list.set)(MakeStickerList({s2}).get());
    s2->SetLog(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"s2 AddRef", "s2 Release", "s2 AddRef", "s2 Release"}))
        << "the caller's reference, the old one, the new one, the caller's";
  }
}

TEST_F(KELRbaStickerFeatureTest, TheTwoListsAreIndependent) {
  KELRbaStickerFeature feature;
  feature.SetStickers(MakeStickerList({s1}).get());
  feature.SetFaceStickers(MakeStickerList({s2}).get());
  feature.SetStickers(nullptr);
  EXPECT_EQ(feature.GetStickers(), nullptr);
  HeldStickerList faces(feature.GetFaceStickers());
  EXPECT_EQ(Elements(faces.get()), Stickers({s2}));
}

TEST_F(KELRbaStickerFeatureTest, DestructionReleasesBothLists) {
  {
    KELRbaStickerFeature feature;
    feature.SetStickers(MakeStickerList({s1, nullptr, s2}).get());
    feature.SetFaceStickers(MakeStickerList({s2, s3}).get());
    EXPECT_EQ(pool.Extra(s2), 2);
  }
  EXPECT_EQ(pool.Extra(s1), 0);
  EXPECT_EQ(pool.Extra(s2), 0);
  EXPECT_EQ(pool.Extra(s3), 0);
  {
    KELRbaStickerFeature empty;
    empty.SetStickers(MakeStickerList({}).get());
  }
}

TEST_F(KELRbaStickerFeatureTest, DestructionReleasesTheObjectStickersFirstThenTheFaceStickers) {
  std::vector<std::string> log;
  {
    KELRbaStickerFeature feature;
    // Set in the other order: what decides is the destructor.
    feature.SetFaceStickers(MakeStickerList({s2, s3}).get());
    feature.SetStickers(MakeStickerList({s1, nullptr, s3}).get());
    for (CountingSticker* sticker : {s1, s2, s3}) sticker->SetLog(&log);
  }
  for (CountingSticker* sticker : {s1, s2, s3}) sticker->SetLog(nullptr);
  EXPECT_EQ(log,
            (std::vector<std::string>{"s1 Release", "s3 Release", "s2 Release", "s3 Release"}));
}

TEST_F(KELRbaStickerFeatureTest, StackWalksObjectStickersFromLastToFirstUpToTheRoot) {
  CountingSticker* prior = pool.Make("prior");
  KELRbaStickerFeature a, b, c;
  a.SetStickers(MakeStickerList({s1, nullptr, s2}).get());
  b.SetStickers(MakeStickerList({s3}).get());
  c.SetFaceStickers(MakeStickerList({prior}).get());  // face stickers never stack
  a.SetFather(&b);
  b.SetFather(&c);

  KELListPtrKELBaseUnknown out(0);
  out.Append(prior);
  a.GetStack(&out);
  EXPECT_EQ(Elements(&out), Stickers({prior, s2, s1, s3}));
  EXPECT_EQ(pool.Extra(s1), 2) << "the feature's and the stack's";
  EXPECT_EQ(pool.Extra(s3), 2);
  for (int position = 2; position <= out.Size(); ++position) out[position]->Release();

  a.GetStack(nullptr);
  EXPECT_EQ(StackOf(c, {prior}), Stickers({prior}));
  b.SetStickers(MakeStickerList({}).get());
  EXPECT_EQ(StackOf(a), Stickers({s2, s1})) << "an empty list in the chain adds nothing";
}

// Destroying a feature re-links those that pointed to it to its own father.
TEST_F(KELRbaStickerFeatureTest, DestroyedFatherIsNeverFollowed) {
  auto a = std::make_unique<KELRbaStickerFeature>();
  auto a2 = std::make_unique<KELRbaStickerFeature>();
  auto b = std::make_unique<KELRbaStickerFeature>();
  auto c = std::make_unique<KELRbaStickerFeature>();
  a->SetStickers(MakeStickerList({s1}).get());
  a2->SetStickers(MakeStickerList({s2}).get());
  b->SetStickers(MakeStickerList({s2}).get());
  c->SetStickers(MakeStickerList({s3}).get());
  a->SetFather(b.get());
  a2->SetFather(b.get());
  b->SetFather(c.get());

  b.reset();
  EXPECT_EQ(StackOf(*a), Stickers({s1, s3}));
  EXPECT_EQ(StackOf(*a2), Stickers({s2, s3}));

  c.reset();  // the root: its sons end their chains
  EXPECT_EQ(StackOf(*a), Stickers({s1}));
  EXPECT_EQ(StackOf(*a2), Stickers({s2}));
}

// Chains must not cycle; one that does still lets destruction end, and no
// survivor is left linked to the destroyed feature.
TEST_F(KELRbaStickerFeatureTest, DestroyingAFeatureInACycleReturns) {
  {
    KELRbaStickerFeature self;
    self.SetStickers(MakeStickerList({s1}).get());
    self.SetFather(&self);
  }
  EXPECT_EQ(pool.Extra(s1), 0);

  auto a = std::make_unique<KELRbaStickerFeature>();
  auto b = std::make_unique<KELRbaStickerFeature>();
  auto c = std::make_unique<KELRbaStickerFeature>();
  a->SetStickers(MakeStickerList({s1}).get());
  b->SetStickers(MakeStickerList({s2}).get());
  c->SetStickers(MakeStickerList({s3}).get());
  a->SetFather(b.get());
  b->SetFather(a.get());
  c->SetFather(a.get());
  a.reset();  // b's heir would be b itself: it ends its chain instead
  EXPECT_EQ(StackOf(*b), Stickers({s2}));
  EXPECT_EQ(StackOf(*c), Stickers({s3, s2})) << "c moves to a's father";

  auto d = std::make_unique<KELRbaStickerFeature>();
  d->SetStickers(MakeStickerList({s1}).get());
  d->SetFather(c.get());
  c->SetFather(d.get());  // c -> d -> c, and b -> c
  b->SetFather(c.get());
  c.reset();
  EXPECT_EQ(StackOf(*b), Stickers({s2, s1})) << "b moves to d, which ends its chain";
  d.reset();
  EXPECT_EQ(StackOf(*b), Stickers({s2}));
}

TEST_F(KELRbaStickerFeatureTest, ChangingTheFatherMovesTheLink) {
  KELRbaStickerFeature a, c;
  c.SetStickers(MakeStickerList({s3}).get());
  {
    KELRbaStickerFeature b;
    b.SetStickers(MakeStickerList({s2}).get());
    a.SetFather(&b);
    a.SetFather(&c);
  }  // b is gone; a no longer points at it
  EXPECT_EQ(StackOf(a), Stickers({s3}));
  a.SetFather(nullptr);
  EXPECT_EQ(StackOf(a), Stickers({}));
}

// Other code can write the father link around SetFather. SetFather then
// still leaves the feature a son of its new father and of no other: the
// destruction of the father it left leaves it alone, that of the new one
// hands it on.
TEST_F(KELRbaStickerFeatureTest, SetFatherHoldsWhateverTheLinkWasWrittenTo) {
  struct Case {
    const char* name;
    bool setBefore;  // SetFather(left) before the link is written
    bool writeNull;  // written to null, or else to `written`
    bool toWritten;  // then SetFather(written), or else SetFather(other)
  };
  for (const Case& c : {Case{"written with no father set, then moved", false, false, false},
                        Case{"cleared with a father set, then moved", true, true, false},
                        Case{"written, then set to what it holds", false, false, true}}) {
    SCOPED_TRACE(c.name);
    KELRbaStickerFeature son;
    auto left = std::make_unique<KELRbaStickerFeature>();
    auto written = std::make_unique<KELRbaStickerFeature>();
    auto other = std::make_unique<KELRbaStickerFeature>();
    left->SetStickers(MakeStickerList({s1}).get());
    written->SetStickers(MakeStickerList({s2}).get());
    other->SetStickers(MakeStickerList({s3}).get());
    if (c.setBefore) son.SetFather(left.get());
    StickerFeatureTestOnlyAccess::WriteFather(son, c.writeNull ? nullptr : written.get());
    std::unique_ptr<KELRbaStickerFeature>& father = c.toWritten ? written : other;
    son.SetFather(father.get());
    const Stickers fatherStickers = StackOf(*father);

    left.reset();
    (c.toWritten ? other : written).reset();
    EXPECT_EQ(StickerFeatureTestOnlyAccess::Father(son), father.get());
    EXPECT_EQ(StackOf(son), fatherStickers);
    father.reset();
    EXPECT_EQ(StickerFeatureTestOnlyAccess::Father(son), nullptr);
    EXPECT_EQ(StackOf(son), Stickers({}));
  }
}

// A feature hands its sons to the father it was set to, not to whatever its
// link was written to: that one is known to be alive, and handing on to it
// allocates nothing.
TEST_F(KELRbaStickerFeatureTest, DestructionHandsTheSonsToTheFatherThatWasSet) {
  KELRbaStickerFeature son, grandfather, written;
  grandfather.SetStickers(MakeStickerList({s1}).get());
  written.SetStickers(MakeStickerList({s2}).get());
  auto father = std::make_unique<KELRbaStickerFeature>();
  son.SetFather(father.get());
  father->SetFather(&grandfather);
  StickerFeatureTestOnlyAccess::WriteFather(*father, &written);
  {
    const ScopedAllocationFailure failure(1);
    father.reset();
    EXPECT_FALSE(AllocationFailureReached());
  }
  EXPECT_EQ(StickerFeatureTestOnlyAccess::Father(son), &grandfather);
  EXPECT_EQ(StackOf(son), Stickers({s1}));
}

TEST_F(KELRbaStickerFeatureTest, NodeHoldsTheFeatureUnderItsFlag) {
  KELRbaStickerFeature feature;
  VisSGOccurrenceNode node;
  ASSERT_EQ(node.AddFeature(&feature), 1);
  VisSGOccurrenceFeature* held = node.GetFeature(KELRbaStickerFeature::FeatureFlag);
  EXPECT_EQ(static_cast<KELRbaStickerFeature*>(held), &feature);
  EXPECT_EQ(node.RemoveFeature(KELRbaStickerFeature::FeatureFlag), held);
  EXPECT_EQ(node.GetFeature(KELRbaStickerFeature::FeatureFlag), nullptr);
}

}  // namespace
