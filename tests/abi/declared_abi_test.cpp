// The module against the declarations its callers compile with: every
// exported operation links, the exported constructor writes nothing past
// the declared size, the sizes and the identity constants are the declared
// ones.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "CountingSticker.h"
#include "DeclaredStickerClasses.h"
#include "KEL3DBagRep.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOperationContext.h"

namespace {

// The base part with its dispatch pointer, then three pointers.
constexpr std::size_t kDeclaredFeatureSize = 40;
// With 8-byte pointers, 16 bytes of base plus 3 * 8 make 40.
static_assert(sizeof(KELRbaStickerFeature) == kDeclaredFeatureSize);

// A feature built by the exported constructor in storage of the declared
// size, followed by canary bytes that nothing may write.
struct CanaryStorage {
  static constexpr unsigned char kCanary = 0xA5;
  static constexpr std::size_t kCanaryBytes = 64;

  CanaryStorage() { std::memset(bytes, kCanary, sizeof bytes); }
  // Built in place, so a caller ends the feature with an explicit destructor call and not with
  // delete.
  KELRbaStickerFeature* Build() { return ::new (bytes) KELRbaStickerFeature; }
  bool CanaryIntact() const {
    // Starts right behind the feature: bytes 40 to 103 of the 104 must still hold the canary.
    for (std::size_t index = sizeof(KELRbaStickerFeature); index < sizeof bytes; ++index)
      if (bytes[index] != kCanary) return false;
    return true;
  }

  alignas(KELRbaStickerFeature) unsigned char bytes[sizeof(KELRbaStickerFeature) + kCanaryBytes];
};

// Reaches the protected operations by name, so that they are linked too.
struct OpenHandler : KELRbaStickerHandler {
  KELRbaStickerFeature* Create(const VisSGOperationContext& context, KELRep& rep) {
    // The qualified name bypasses virtual dispatch, so the link needs this very symbol from the
    // module.
    return KELRbaStickerHandler::_CreateFeature(context, rep, nullptr, false, false);
  }
  void Recurse(const VisSGOperationContext& context, KELRep& rep, VisSGOccurrenceNode* father) {
    KELRbaStickerHandler::UpdateFeature_Recurse(context, rep, father, nullptr);
  }
};

TEST(DeclaredAbi, IdentityAndSizesAreTheDeclaredOnes) {
  EXPECT_EQ(KELRbaStickerFeature::FeatureId, 6u);
  EXPECT_EQ(KELRbaStickerFeature::FeatureFlag, 64u);
  OpenHandler handler;
  // Links the exported copy constructor as well; the copy is asked for its feature id below.
  const KELRbaStickerHandler copy(handler);
  CanaryStorage storage;
  KELRbaStickerFeature* feature = storage.Build();
  EXPECT_EQ(handler.KELRbaStickerHandler::GetFeatureSize(*feature), kDeclaredFeatureSize);
  EXPECT_EQ(handler.KELRbaStickerHandler::GetHandlerSize(), sizeof(KELRbaStickerHandler));
  EXPECT_EQ(copy.GetFeatureId(), 6u);
  // Destroyed before the check, so that the destructor's writes are covered too.
  feature->~KELRbaStickerFeature();
  EXPECT_TRUE(storage.CanaryIntact());
}

TEST(DeclaredAbi, TheExportedOperationsWriteNothingPastTheDeclaredSize) {
  StickerPool pool;
  CountingSticker* s1 = pool.Make("s1");
  CountingSticker* s2 = pool.Make("s2");
  CanaryStorage fatherStorage, sonStorage;
  KELRbaStickerFeature* father = fatherStorage.Build();
  KELRbaStickerFeature* son = sonStorage.Build();
  EXPECT_TRUE(fatherStorage.CanaryIntact()) << "the constructor";
  // Each temporary list is gone at the end of its statement, so the reads below work only on lists
  // the feature keeps itself.
  father->SetStickers(MakeStickerList({s1}).get());
  son->SetStickers(MakeStickerList({s2}).get());
  son->SetFaceStickers(MakeStickerList({s1}).get());
  son->SetFather(father);
  {
    HeldStickerList stack(new KELListPtrKELBaseUnknown(0));
    son->GetStack(stack.get());
    // s2 is the son's own object sticker and s1 the father's. The son's face sticker is also s1
    // but does not count: once the father is gone, the stack below is s2 alone.
    EXPECT_EQ(Elements(stack.get()), (std::vector<KELBaseUnknown*>{s2, s1}));
    HeldStickerList stickers(son->GetStickers());
    HeldStickerList faces(son->GetFaceStickers());
    EXPECT_EQ(Elements(stickers.get()), (std::vector<KELBaseUnknown*>{s2}));
    EXPECT_EQ(Elements(faces.get()), (std::vector<KELBaseUnknown*>{s1}));
  }
  EXPECT_TRUE(sonStorage.CanaryIntact()) << "the setters";
  father->~KELRbaStickerFeature();  // re-links the son to no father
  HeldStickerList stack(new KELListPtrKELBaseUnknown(0));
  son->GetStack(stack.get());
  EXPECT_EQ(Elements(stack.get()), (std::vector<KELBaseUnknown*>{s2}));
  stack.reset();
  son->~KELRbaStickerFeature();
  EXPECT_TRUE(fatherStorage.CanaryIntact());
  EXPECT_TRUE(sonStorage.CanaryIntact());
}

TEST(DeclaredAbi, TheHandlersOperationsRunThroughTheDeclaredClasses) {
  StickerPool pool;
  KEL3DBagRep* rep = new KEL3DBagRep;
  rep->GetStickerSource().SetObjectStickers(MakeStickerList({pool.Make("s")}).get());
  {
    // The inner scope ends the observer and the handler before the test gives up its reference on
    // the rep they work on.
    OpenHandler handler;
    VisSGObserver observer(*rep);
    observer.RegisterHandler(KELRbaStickerFeature::FeatureId, &handler);
    VisSGOccurrenceUpdateContext context;
    context._Observer = &observer;
    // The rep has no father node, so the walk starts at the node of its first payload, the root,
    // and puts a new feature there.
    handler.KELRbaStickerHandler::UpdateFeature(context, *rep);
    VisSGOccurrenceNode* root = observer.GetRootNode();
    ASSERT_NE(root->GetFeature(KELRbaStickerFeature::FeatureFlag), nullptr);
    handler.KELRbaStickerHandler::EraseFeature(context, *root);
    EXPECT_EQ(root->GetFeature(KELRbaStickerFeature::FeatureFlag), nullptr);
    // Skips the father search that UpdateFeature does first; the erased root has no feature, so a
    // new one is made.
    handler.Recurse(context, *rep, nullptr);
    EXPECT_NE(root->GetFeature(KELRbaStickerFeature::FeatureFlag), nullptr);
    // Created for no node, so nothing else owns it and the test deletes it.
    KELRbaStickerFeature* created = handler.Create(context, *rep);
    ASSERT_NE(created, nullptr);
    delete created;
  }
  rep->Release();
}

}  // namespace
