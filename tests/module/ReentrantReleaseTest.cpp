// Releases that call back: a sticker's last reference may go inside the
// module (a refresh replacing a list, a feature being destroyed), and its
// destructor may call the module again. It must find every feature whole.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "KELRbaStickerFeature.h"
#include "ReentrantSticker.h"
#include "StickerFeatureAt.h"
#include "StickerScene.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOperationContext.h"

namespace {

using Names = std::vector<std::string>;

// R over A and B, each with object stickers; R's stickers include a
// re-entrant sticker that only R's feature will hold.
struct CallbackScene {
  explicit CallbackScene(std::function<void(CallbackScene&)> atDestruction) {
    a = scene.Sticker("a");
    b = scene.Sticker("b");
    t = scene.Sticker("t");
    repA = scene.Rep("A");
    repB = scene.Rep("B");
    repR = scene.Rep("R", {repA, repB});
    repA->GiveObjectStickers({a});
    repB->GiveObjectStickers({b});
    dying = new ReentrantSticker("dying", [this, atDestruction] {
      destroyed = true;
      atDestruction(*this);
    });
    repR->GiveObjectStickers({dying, t});
    dying->Release();  // from here the rep's source and the features hold it
    scene.Observe(repR);
    scene.Update(repR);
    root = scene.Observer().GetRootNode();
    nodeA = scene.Observer().GetNodes().at(1);
    nodeB = scene.Observer().GetNodes().at(2);
  }
  Names StackAt(const VisSGOccurrenceNode* node) {
    return StickerNames(StickerScene::StackAt(node));
  }

  StickerScene scene;
  CountingSticker *a, *b, *t, *dying;
  StickerRep *repA, *repB, *repR;
  VisSGOccurrenceNode *root, *nodeA, *nodeB;
  VisSGOperationContext context{nullptr};
  bool destroyed = false;
  Names stackSeen;
};

TEST(ReentrantReleaseTest, ADestructorCallingBackDuringARefreshFindsEveryFeatureWhole) {
  CallbackScene s([](CallbackScene& s) {
    // R's feature is replacing its list: the old one has left it.
    s.stackSeen = s.StackAt(s.nodeA);
    s.scene.Update(s.repR);
    const HeldStickerList faces = MakeStickerList({s.t});
    StickerFeatureAt(s.nodeA)->SetFaceStickers(faces.get());
    s.scene.handler.EraseFeature(s.context, *s.nodeB);
  });
  s.repR->GiveObjectStickers({s.t});  // the source lets go of the sticker
  s.scene.Update(s.repR);             // and the refresh drops the last reference
  EXPECT_TRUE(s.destroyed);
  EXPECT_EQ(s.stackSeen, (Names{"a"}));
  EXPECT_EQ(s.StackAt(s.nodeA), (Names{"a", "t"}));
  EXPECT_EQ(StickerScene::FaceStickersAt(s.nodeA), std::nullopt) << "the outer walk's refresh";
  EXPECT_EQ(s.StackAt(s.nodeB), (Names{"b", "t"})) << "made again by the outer walk";
  s.scene.ExpectReferencesMatchHolders();
}

TEST(ReentrantReleaseTest, ADestructorCallingBackWhileAFeatureIsDestroyedFindsItsSonsRelinked) {
  CallbackScene s([](CallbackScene& s) {
    s.stackSeen = s.StackAt(s.nodeA);
    const HeldStickerList objects = MakeStickerList({s.b});
    StickerFeatureAt(s.nodeB)->SetStickers(objects.get());
  });
  s.repR->GetStickerSource().Clear();
  s.scene.handler.EraseFeature(s.context, *s.root);
  EXPECT_TRUE(s.destroyed);
  EXPECT_EQ(s.stackSeen, (Names{"a"}));
  EXPECT_EQ(s.StackAt(s.nodeB), (Names{"b"}));
  s.scene.ExpectReferencesMatchHolders();
}

}  // namespace
