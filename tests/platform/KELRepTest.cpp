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
#include "KELIRdgGeometry.h"
#include "KELIRdgObject.h"
#include "KELMetaClass.h"
#include "KELSurfacicRep.h"

namespace {

// Deleter for Held: it gives back one reference instead of deleting, so a rep that a parent or an
// observer still references outlives its Held.
struct ReleaseComponent {
  void operator()(KELBaseUnknown* component) const { component->Release(); }
};
template <typename T>
using Held = std::unique_ptr<T, ReleaseComponent>;

// Calls a list getter through a member pointer and returns what it left in the out parameter. The
// preset shows whether the getter wrote at all, and the caller owns the returned list.
KELListPtrKELBaseUnknown* handOut(KELListPtrKELBaseUnknown* preset,
                                  HRESULT (KELRep::*get)(KELListPtrKELBaseUnknown**), KELRep& rep) {
  (rep.*get)(&preset);
  return preset;
}

TEST(PlatformRep, RepClassesAreRegisteredAtLoadAndDeriveFromKELRep) {
  for (const char* name : {"KEL3DBagRep", "KELSurfacicRep", "KEL3DCustomRep"}) {
    SCOPED_TRACE(name);
    const KELMetaClass* meta = fct_FindMetaObject(name);
    // Fatal, because the lines below dereference the meta class. The lookup comes before this test
    // creates any rep, so it does not depend on an instance registering its class.
    ASSERT_NE(meta, nullptr);
    EXPECT_TRUE(meta->IsAKindOf("KELRep"));
    EXPECT_TRUE(meta->IsAKindOf("KELBaseUnknown"));
  }
  Held<KELRep> bag(new KEL3DBagRep), surface(new KELSurfacicRep), custom(new KEL3DCustomRep);
  EXPECT_EQ(bag->GetClassMeta(), fct_FindMetaObject("KEL3DBagRep"));
  EXPECT_EQ(surface->GetClassMeta(), fct_FindMetaObject("KELSurfacicRep"));
  EXPECT_STREQ(custom->IsA(), "KEL3DCustomRep");
}

TEST(PlatformRep, ChildrenAreHeldWithAReferenceAndReleasedWithTheParent) {
  const int liveBefore = KELLiveComponentCount();
  KELRep* child = new KEL3DBagRep;
  {
    Held<KELRep> parent(new KEL3DBagRep);
    EXPECT_EQ(parent->GetChildren(), nullptr);
    parent->AddChild(child);
    // A null child takes a place of its own, so the count becomes 2 and _Reps[1] is null; code
    // that walks the children has to expect that.
    parent->AddChild(nullptr);
    const KELRepChildren* children = parent->GetChildren();
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(children->_Count, 2);
    EXPECT_EQ(children->_Reps[0], child);
    EXPECT_EQ(children->_Reps[1], nullptr);
    child->Release();  // the parent's reference keeps it
  }
  // Back at the starting count only if the parent dropped the reference it took in AddChild, as
  // the test's own was given up inside the block.
  EXPECT_EQ(KELLiveComponentCount(), liveBefore);
}

TEST(PlatformRep, AChildThatFindsNoRoomGetsNoReference) {
  Held<KELRep> parent(new KEL3DBagRep), child(new KEL3DBagRep);
  // The next allocation fails, which is the one AddChild needs for its first place. It is disarmed
  // right after the call so that the expectations below can allocate.
  ArmAllocationFailure(1);
  EXPECT_THROW(parent->AddChild(child.get()), std::bad_alloc);
  DisarmAllocationFailure();
  EXPECT_EQ(parent->GetChildren(), nullptr);
  child->AddRef();
  // One reference from Held plus the one just added makes 2, so releasing leaves 1. Had AddChild
  // taken its reference before finding room, this would be 2 and the child would leak.
  EXPECT_EQ(child->Release(), 1u) << "a reference taken for no place";
}

// Past the children that a rep's array holds exactly, the array grows; the
// children keep their order, and releasing the parent releases the whole
// tree, the children's own children included.
TEST(PlatformRep, ManyChildrenKeepTheirOrderAndGoWithTheParent) {
  const int liveBefore = KELLiveComponentCount();
  std::vector<KELRep*> added;
  {
    Held<KELRep> parent(new KEL3DBagRep);
    for (int i = 0; i < 40; ++i) {
      KELRep* child = new KEL3DBagRep;
      KELRep* grandchild = new KEL3DBagRep;
      child->AddChild(grandchild);
      grandchild->Release();
      // For i = 6, 13, 20, 27 and 34 a null is added instead. The child made in that round then
      // has no parent, and the Release below destroys it together with its grandchild.
      parent->AddChild(i % 7 == 6 ? nullptr : child);
      added.push_back(i % 7 == 6 ? nullptr : child);
      child->Release();
    }
    const KELRepChildren* children = parent->GetChildren();
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(children->_Count, 40);
    // Nulls are compared along with the reps, so a place that was skipped or moved while the array
    // grew shows up here.
    EXPECT_EQ(std::vector<KELRep*>(children->_Reps, children->_Reps + 40), added);
  }
  EXPECT_EQ(KELLiveComponentCount(), liveBefore);
}

// A rep answers an interface only once its sticker source has been given something for it. A null
// object list or a face count of 0 is enough, so "has nothing" and "does not answer" are different
// states.
TEST(PlatformRep, AnswersTheInterfacesItsSourceSaysWithAReferenceOnTheRep) {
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
      // Held has one reference and QueryInterface added one, so AddRef gives 3. The two releases
      // below undo this AddRef and the query's reference, leaving Held's alone for the check after
      // the loop.
      EXPECT_EQ(component->AddRef(), 3u) << "the interface shares the rep's count";
      component->Release();
      component->Release();
    }
    EXPECT_EQ(rep->AddRef(), 2u);
    rep->Release();
  }
}

TEST(PlatformRep, HandsOutNewListsWithAReferencePerElement) {
  StickerPool pool;
  CountingSticker* a = pool.Make("a");
  CountingSticker* b = pool.Make("b");
  Held<KELRep> rep(new KEL3DCustomRep);
  KELRepStickerSource& source = rep->GetStickerSource();
  source.SetObjectStickers(MakeStickerList({a, nullptr, a}).get());
  source.SetFaceStickers(1, MakeStickerList({b}).get());
  // The source takes a reference per place, not per distinct sticker: a stands twice in the list
  // and counts 2, while the null between them is kept without one.
  EXPECT_EQ(pool.Extra(a), 2);
  EXPECT_EQ(source.Holds(a), 2);
  // Setting face 1 stretches the count to 2, which leaves face 0 in range but without a list.
  EXPECT_EQ(source.FaceCount(), 2);

  HeldStickerList objects(handOut(nullptr, &KELRep::GetObjectStickers, *rep));
  ASSERT_NE(objects, nullptr);
  EXPECT_EQ(Elements(objects.get()), (std::vector<KELBaseUnknown*>{a, nullptr, a}));
  // Two references belong to the source and two to the new list, which gives its own back when it
  // is reset below.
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

  // The count is handed back as set, even when negative, and the preset 7 would show a getter that
  // wrote nothing. Face 1 had a list before, yet none is handed out once the count no longer
  // covers it.
  for (int count : {0, -3}) {
    source.SetFaceCount(count);
    int answered = 7;
    rep->GetFaceCount(&answered);
    EXPECT_EQ(answered, count);
    KELListPtrKELBaseUnknown* none = nullptr;
    rep->GetStickersOfFace(1, &none);
    EXPECT_EQ(none, nullptr) << "faces beyond the count hand out nothing";
  }

  source.SetObjectStickers(MakeStickerList({}).get());
  HeldStickerList empty(handOut(nullptr, &KELRep::GetObjectStickers, *rep));
  ASSERT_NE(empty, nullptr) << "an empty list is a list";
  EXPECT_EQ(empty->Size(), 0);
  // Replacing the object list dropped the source's two references on a; the handed-out copy had
  // already returned its own.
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
TEST(PlatformRep, SettingOneFaceLeavesTheOtherFacesListsAndReferences) {
  StickerPool pool;
  CountingSticker* a = pool.Make("a");
  CountingSticker* b = pool.Make("b");
  CountingSticker* c = pool.Make("c");
  Held<KELRep> rep(new KEL3DCustomRep);
  KELRepStickerSource& source = rep->GetStickerSource();
  using Stickers = std::vector<KELBaseUnknown*>;
  const Stickers none;  // a face without list
  // One row per call to SetFaceStickers, applied in turn to the same source. `faces` gives the
  // expected lists of faces 0 to 2 after that call, where null means no list and `empty` a list
  // with no elements; the two must stay distinct.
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
    // With no list to set, `given` stays null and the loop runs over the empty `none`, so it is
    // never dereferenced.
    HeldStickerList given(step.set ? NewStickerList({}) : nullptr);
    for (KELBaseUnknown* sticker : step.set ? *step.set : none) {
      sticker->AddRef();
      given->Append(sticker);
    }
    source.SetFaceStickers(step.face, given.get());
    // Gives back the references of the list passed in, so that the counts checked below are the
    // source's alone.
    given.reset();
    // Expected references on a, b and c, added up from the expected lists. After "the middle face
    // grows" the faces hold {c}, {b, c, a} and {a, b}, so each sticker counts 2.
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
    // Still 3 after every step: the first one sets face 2, and later changes to lower faces, even
    // to no list, do not shrink the count.
    EXPECT_EQ(source.FaceCount(), 3);
    EXPECT_EQ(pool.Extra(a), held[0]) << "the source's references on a";
    EXPECT_EQ(pool.Extra(b), held[1]);
    EXPECT_EQ(pool.Extra(c), held[2]);
  }
  source.Clear();
  EXPECT_EQ(pool.Extra(a) + pool.Extra(b) + pool.Extra(c), 0);
}

}  // namespace
