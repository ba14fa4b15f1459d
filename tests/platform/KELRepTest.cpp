// The stand-in's reps: meta classes, children, rendering-data interfaces and
// the lists their sticker sources hand out.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "AllocationFailureHook.h"
#include "CountingSticker.h"
#include "KEL3DBagRep.h"
#include "KEL3DCustomRep.h"
#include "KELContractBreaks.h"
#include "KELIRdgGeometry.h"
#include "KELIRdgObject.h"
#include "KELMetaClass.h"
#include "KELSurfacicRep.h"
#include "VisSGCallbackScope.h"

namespace {

// Deleter for Held: it gives back one reference instead of deleting, so a rep that a parent or an
// observer still references outlives its Held.
struct ReleaseComponent {
  void operator()(KELBaseUnknown* component) const { component->Release(); }
};
template <typename T>
using Held = std::unique_ptr<T, ReleaseComponent>;

KELULong referencesOn(KELRep& rep) {
  rep.AddRef();
  return rep.Release();
}

// Calls a list getter through a member pointer and returns what it left in the out parameter. The
// preset shows whether the getter wrote at all, and the caller owns the returned list.
KELListPtrKELBaseUnknown* handOut(KELListPtrKELBaseUnknown* preset,
                                  HRESULT (KELRep::*get)(KELListPtrKELBaseUnknown**), KELRep& rep) {
  (rep.*get)(&preset);
  return preset;
}

TEST(KELRepTest, RepClassesAreRegisteredAtLoadAndDeriveFromKELRep) {
  for (const char* name : {"KEL3DBagRep", "KELSurfacicRep", "KEL3DCustomRep"}) {
    SCOPED_TRACE(name);
    const KELMetaClass* meta = fct_FindMetaObject(name);
    ASSERT_NE(meta, nullptr);
    EXPECT_TRUE(meta->IsAKindOf("KELRep"));
    EXPECT_TRUE(meta->IsAKindOf("KELBaseUnknown"));
  }
  Held<KELRep> bag(new KEL3DBagRep), surface(new KELSurfacicRep), custom(new KEL3DCustomRep);
  EXPECT_EQ(bag->GetClassMeta(), fct_FindMetaObject("KEL3DBagRep"));
  EXPECT_EQ(surface->GetClassMeta(), fct_FindMetaObject("KELSurfacicRep"));
  EXPECT_STREQ(custom->IsA(), "KEL3DCustomRep");
}

TEST(KELRepTest, ChildrenAreHeldWithAReferenceAndReleasedWithTheParent) {
  const int liveBefore = KELLiveComponentCount();
  KELRep* child = new KEL3DBagRep;
  {
    Held<KELRep> parent(new KEL3DBagRep);
    EXPECT_EQ(parent->GetChildren(), nullptr);
    parent->AddChild(child);
    parent->AddChild(nullptr);
    const KELRepChildren* children = parent->GetChildren();
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(children->_Count, 2);
    EXPECT_EQ(children->_Reps[0], child);
    EXPECT_EQ(children->_Reps[1], nullptr);
    child->Release();  // the parent's reference keeps it
  }
  EXPECT_EQ(KELLiveComponentCount(), liveBefore);
}

TEST(KELRepTest, AChildThatFindsNoRoomGetsNoReference) {
  Held<KELRep> parent(new KEL3DBagRep), child(new KEL3DBagRep);
  ArmAllocationFailure(1);
  EXPECT_THROW(parent->AddChild(child.get()), std::bad_alloc);
  DisarmAllocationFailure();
  EXPECT_EQ(parent->GetChildren(), nullptr);
  child->AddRef();
  EXPECT_EQ(child->Release(), 1u) << "a reference taken for no place";
}

// Past the children that a rep's array holds exactly, the array grows; the
// children keep their order, and releasing the parent releases the whole
// tree, the children's own children included.
TEST(KELRepTest, ManyChildrenKeepTheirOrderAndGoWithTheParent) {
  const int liveBefore = KELLiveComponentCount();
  std::vector<KELRep*> added;
  {
    Held<KELRep> parent(new KEL3DBagRep);
    for (int i = 0; i < 40; ++i) {
      KELRep* child = new KEL3DBagRep;
      KELRep* grandchild = new KEL3DBagRep;
      child->AddChild(grandchild);
      grandchild->Release();
      parent->AddChild(i % 7 == 6 ? nullptr : child);
      added.push_back(i % 7 == 6 ? nullptr : child);
      child->Release();
    }
    const KELRepChildren* children = parent->GetChildren();
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(children->_Count, 40);
    EXPECT_EQ(std::vector<KELRep*>(children->_Reps, children->_Reps + 40), added);
  }
  EXPECT_EQ(KELLiveComponentCount(), liveBefore);
}

// C is held by P and by the test, and holds G: when P goes, C stays whole.
TEST(KELRepTest, AChildHeldElsewhereKeepsItsChildrenWhenItsParentGoes) {
  const int liveBefore = KELLiveComponentCount();
  {
    Held<KELRep> kept(new KEL3DBagRep);
    KELRep* grandchild = new KEL3DBagRep;
    kept->AddChild(grandchild);
    grandchild->Release();
    {
      Held<KELRep> parent(new KEL3DBagRep);
      parent->AddChild(kept.get());
      parent->AddChild(kept.get());
    }
    const KELRepChildren* children = kept->GetChildren();
    ASSERT_NE(children, nullptr) << "the child lost its children with its parent";
    ASSERT_EQ(children->_Count, 1);
    EXPECT_EQ(children->_Reps[0], grandchild);
    EXPECT_EQ(referencesOn(*kept), 1u) << "the test's";
    EXPECT_EQ(referencesOn(*grandchild), 1u) << "the child's";
  }
  EXPECT_EQ(KELLiveComponentCount(), liveBefore);
}

// Far deeper than a thread's stack holds frames of a destructor per level.
TEST(KELRepTest, ReleasingAChainOfAMillionRepsNeedsNoFramePerLevel) {
  const int liveBefore = KELLiveComponentCount();
  KELRep* top = new KEL3DBagRep;
  for (int level = 1; level < 1000000; ++level) {
    KELRep* above = new KEL3DBagRep;
    above->AddChild(top);
    top->Release();
    top = above;
  }
  EXPECT_EQ(KELLiveComponentCount(), liveBefore + 1000000);
  top->Release();
  EXPECT_EQ(KELLiveComponentCount(), liveBefore);
}

// The parent's is the child's last reference: the child goes with the edit,
// and nothing of it is touched afterwards (the sanitizer build sees that).
TEST(KELRepTest, RemovingAChildHeldOnlyByItsParentDestroysIt) {
  Held<KELRep> parent(new KEL3DBagRep);
  KELRep* child = new KEL3DBagRep;
  KELRep* grandchild = new KEL3DBagRep;
  child->AddChild(grandchild);
  grandchild->Release();
  parent->AddChild(child);
  parent->AddChild(nullptr);
  child->Release();
  const int liveBefore = KELLiveComponentCount();

  EXPECT_EQ(parent->RemoveChild(0), KELRepEditResult::Done);
  EXPECT_EQ(KELLiveComponentCount(), liveBefore - 2) << "the child and its own child";
  const KELRepChildren* children = parent->GetChildren();
  ASSERT_NE(children, nullptr);
  ASSERT_EQ(children->_Count, 1);
  EXPECT_EQ(children->_Reps[0], nullptr);
}

// An edit out of range is answered as such also where edits are refused: the
// index is wrong whenever it is made. One in range is refused there.
TEST(KELRepTest, AnEditOutOfRangeIsOutOfRangeAlsoInsideACallback) {
  Held<KELRep> parent(new KEL3DBagRep), child(new KEL3DBagRep), other(new KEL3DBagRep);
  parent->AddChild(child.get());
  struct Case {
    const char* name;
    KELRepEditResult (*edit)(KELRep& parent, KELRep& other);
    KELRepEditResult result;
  };
  const Case cases[] = {
      {"remove past the end", [](KELRep& p, KELRep&) { return p.RemoveChild(1); },
       KELRepEditResult::OutOfRange},
      {"remove before the start", [](KELRep& p, KELRep&) { return p.RemoveChild(-1); },
       KELRepEditResult::OutOfRange},
      {"insert past the end", [](KELRep& p, KELRep& o) { return p.InsertChild(2, &o); },
       KELRepEditResult::OutOfRange},
      {"insert before the start", [](KELRep& p, KELRep& o) { return p.InsertChild(-1, &o); },
       KELRepEditResult::OutOfRange},
      {"remove in range", [](KELRep& p, KELRep&) { return p.RemoveChild(0); },
       KELRepEditResult::Refused},
      {"insert in range", [](KELRep& p, KELRep& o) { return p.InsertChild(1, &o); },
       KELRepEditResult::Refused},
  };
  const int breaksBefore = KELRecordedContractBreaks()._EditsDuringCallbacks;
  int refused = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      const VisSGCallbackScope inside;
      EXPECT_EQ(c.edit(*parent, *other), c.result);
    }
    refused += c.result == KELRepEditResult::Refused;
    const KELRepChildren* children = parent->GetChildren();
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(children->_Count, 1);
    EXPECT_EQ(children->_Reps[0], child.get());
  }
  EXPECT_EQ(KELRecordedContractBreaks()._EditsDuringCallbacks - breaksBefore, refused)
      << "only refused edits are contract breaks";
  KELRecordedContractBreaks()._EditsDuringCallbacks = breaksBefore;
}

TEST(KELRepTest, AnswersTheInterfacesItsSourceSaysWithAReferenceOnTheRep) {
  struct Case {
    const char* name;
    bool object;
    bool geometry;
  };
  const Case cases[] = {{"neither", false, false},
                        {"object", true, false},
                        {"geometry", false, true},
                        {"both", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Held<KELRep> rep(new KELSurfacicRep);
    if (c.object) rep->GetStickerSource().SetObjectStickers(nullptr);
    if (c.geometry) rep->GetStickerSource().SetFaceCount(0);
    for (const GUID* iid : {&KELIRdgObject::ClassId(), &KELIRdgGeometry::ClassId()}) {
      const bool answers = iid == &KELIRdgObject::ClassId() ? c.object : c.geometry;
      void* out = nullptr;
      rep->QueryInterface(*iid, &out);
      EXPECT_EQ(out != nullptr, answers);
      if (!out) continue;
      auto* component = static_cast<KELBaseUnknown*>(out);
      EXPECT_EQ(component->AddRef(), 3u) << "the interface shares the rep's count";
      component->Release();
      component->Release();
    }
    EXPECT_EQ(rep->AddRef(), 2u);
    rep->Release();
  }
}

TEST(KELRepTest, HandsOutNewListsWithAReferencePerElement) {
  StickerPool pool;
  CountingSticker* a = pool.Make("a");
  CountingSticker* b = pool.Make("b");
  Held<KELRep> rep(new KEL3DCustomRep);
  KELRepStickerSource& source = rep->GetStickerSource();
  source.SetObjectStickers(MakeStickerList({a, nullptr, a}).get());
  source.SetFaceStickers(1, MakeStickerList({b}).get());
  EXPECT_EQ(pool.Extra(a), 2);
  EXPECT_EQ(source.Holds(a), 2);
  EXPECT_EQ(source.FaceCount(), 2);

  HeldStickerList objects(handOut(nullptr, &KELRep::GetObjectStickers, *rep));
  ASSERT_NE(objects, nullptr);
  EXPECT_EQ(Elements(objects.get()), (std::vector<KELBaseUnknown*>{a, nullptr, a}));
  EXPECT_EQ(pool.Extra(a), 4);
  objects.reset();

  KELListPtrKELBaseUnknown* face = nullptr;
  rep->GetStickersOfFace(0, &face);
  EXPECT_EQ(face, nullptr) << "a face without list";
  rep->GetStickersOfFace(1, &face);
  HeldStickerList faceList(face);
  EXPECT_EQ(Elements(face), (std::vector<KELBaseUnknown*>{b}));
  EXPECT_EQ(pool.Extra(b), 2);
  faceList.reset();
  KELListPtrKELBaseUnknown* negative = nullptr;
  rep->GetStickersOfFace(-1, &negative);
  EXPECT_EQ(negative, nullptr) << "a negative face hands out nothing";

  for (int count : {0, -3}) {
    source.SetFaceCount(count);
    int answered = 7;
    rep->GetFaceCount(&answered);
    EXPECT_EQ(answered, count);
    KELListPtrKELBaseUnknown* none = nullptr;
    rep->GetStickersOfFace(1, &none);
    EXPECT_EQ(none, nullptr) << "faces beyond the count hand out nothing";
  }
  source.SetFaceCount(2);
  KELListPtrKELBaseUnknown* again = nullptr;
  rep->GetStickersOfFace(1, &again);
  HeldStickerList againList(again);
  EXPECT_EQ(Elements(again), (std::vector<KELBaseUnknown*>{b})) << "the count raised again";
  againList.reset();

  source.SetObjectStickers(MakeStickerList({}).get());
  HeldStickerList empty(handOut(nullptr, &KELRep::GetObjectStickers, *rep));
  ASSERT_NE(empty, nullptr) << "an empty list is a list";
  EXPECT_EQ(empty->Size(), 0);
  EXPECT_EQ(pool.Extra(a), 0);

  source.SetObjectStickers(nullptr);
  EXPECT_EQ(handOut(nullptr, &KELRep::GetObjectStickers, *rep), nullptr);

  source.Clear();
  EXPECT_FALSE(source.AnswersObject());
  EXPECT_FALSE(source.AnswersGeometry());
  EXPECT_EQ(pool.Extra(b), 0);
}

// The faces' lists share one block: setting one face, in any order and to
// any length, leaves every other face's list and references as they were.
TEST(KELRepTest, SettingOneFaceLeavesTheOtherFacesListsAndReferences) {
  StickerPool pool;
  CountingSticker* a = pool.Make("a");
  CountingSticker* b = pool.Make("b");
  CountingSticker* c = pool.Make("c");
  Held<KELRep> rep(new KEL3DCustomRep);
  KELRepStickerSource& source = rep->GetStickerSource();
  using Stickers = std::vector<KELBaseUnknown*>;
  const Stickers none;  // a face without list
  struct Step {
    const char* name;
    int face;
    const Stickers* set;  // null: no list
    std::vector<const Stickers*> faces;
  };
  const Stickers ab{a, b}, justC{c}, empty{}, bca{b, c, a}, justA{a};
  const Step steps[] = {
      {"a later face first", /*face=*/2, &ab, {nullptr, nullptr, &ab}},
      {"an earlier face", 0, &justC, {&justC, nullptr, &ab}},
      {"the middle face, empty", 1, &empty, {&justC, &empty, &ab}},
      {"the middle face grows", 1, &bca, {&justC, &bca, &ab}},
      {"the first face to no list", 0, nullptr, {nullptr, &bca, &ab}},
      {"the middle face shrinks", 1, &justA, {nullptr, &justA, &ab}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    HeldStickerList given(step.set ? NewStickerList({}) : nullptr);
    for (KELBaseUnknown* sticker : step.set ? *step.set : none) {
      sticker->AddRef();
      given->Append(sticker);
    }
    source.SetFaceStickers(step.face, given.get());
    given.reset();
    KELLong held[3] = {0, 0, 0};
    for (int face = 0; face < 3; ++face) {
      KELListPtrKELBaseUnknown* list = nullptr;
      rep->GetStickersOfFace(face, &list);
      HeldStickerList owned(list);
      ASSERT_EQ(list != nullptr, step.faces[face] != nullptr) << "face " << face;
      if (!list) continue;
      EXPECT_EQ(Elements(list), *step.faces[face]) << "face " << face;
      for (KELBaseUnknown* sticker : *step.faces[face])
        ++held[sticker == a ? 0 : sticker == b ? 1 : 2];
    }
    EXPECT_EQ(source.FaceCount(), 3);
    EXPECT_EQ(pool.Extra(a), held[0]) << "the source's references on a";
    EXPECT_EQ(pool.Extra(b), held[1]);
    EXPECT_EQ(pool.Extra(c), held[2]);
  }
  source.Clear();
  EXPECT_EQ(pool.Extra(a) + pool.Extra(b) + pool.Extra(c), 0);
}

}  // namespace
