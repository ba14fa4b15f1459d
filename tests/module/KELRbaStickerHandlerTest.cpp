// The sticker handler: identity, sizes, feature creation with its sticker
// gathering and father lookup, and erasure.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "KELRbaStickerFeature.h"
#include "StickerFeatureAt.h"
#include "StickerScene.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOperationContext.h"

namespace {

using Names = std::optional<std::vector<std::string>>;
using Calls = std::vector<std::string>;

// A scene whose root node will receive the feature under test, so that the
// scene counts the feature's references.
struct CreationScene {
  // Rep A starts with no stickers and sits below root R, which is the rep observed. The four
  // stickers are only made here; a test hands them to a rep before it calls Create.
  CreationScene() : rep(scene.Rep("A")), root(scene.Rep("R", {rep})) {
    scene.Observe(root);
    for (const char* name : {"s1", "s2", "f1", "f2"}) stickers[name] = scene.Sticker(name);
  }
  // Runs the handler on rep A whatever the node is, so a test can pair A's stickers with another
  // node's father lookup. The result is attached to no node: the caller either adds it to one or
  // deletes it, and it is null when A hands out no list.
  KELRbaStickerFeature* Create(VisSGOccurrenceNode* node) {
    // Drops what the setup and earlier calls logged, so that the log afterwards holds only the
    // calls made during this creation.
    scene.log.clear();
    return scene.handler._CreateFeature(context, *rep, node, false, false);
  }
  VisSGOccurrenceNode* RootNode() { return scene.Observer().GetRootNode(); }

  // Members are initialised in this order, not in that of the constructor's list: the scene has to
  // exist before it makes reps, and rep before root, which takes it as a child.
  StickerScene scene;
  StickerRep* rep;
  StickerRep* root;
  std::map<std::string, CountingSticker*> stickers;
  VisSGOperationContext context{nullptr};
};

TEST(KELRbaStickerHandlerTest, IdentitySizesAndCopy) {
  KELRbaStickerHandler handler;
  EXPECT_EQ(handler.GetFeatureId(), 6u);
  EXPECT_EQ(handler.GetMode(), 1u);
  const KELRbaStickerHandler copy(handler);
  EXPECT_EQ(copy.GetFeatureId(), 6u);
  EXPECT_EQ(copy.GetMode(), 1u);

  KELRbaStickerFeature feature;
  // A feature with another id and type shows that the size does not depend on the argument: the
  // handler answers with the size of its own feature class for both.
  struct OtherFeature : VisSGOccurrenceFeature {
    OtherFeature() : VisSGOccurrenceFeature(2) {}
  } other;
  EXPECT_EQ(handler.GetFeatureSize(feature), sizeof(KELRbaStickerFeature));
  EXPECT_EQ(handler.GetFeatureSize(other), sizeof(KELRbaStickerFeature));
  EXPECT_EQ(handler.GetHandlerSize(), sizeof(KELRbaStickerHandler));
}

// What the rep hands out, what the new feature records, and the calls made
// on the rep in order.
TEST(KELRbaStickerHandlerTest, CreateFeatureRecordsWhatTheRepHandsOut) {
  using Stickers = std::map<std::string, CountingSticker*>;
  struct Case {
    const char* name;
    std::function<void(StickerRep&, Stickers&)> setup;
    // For both lists, nullopt means that the feature records no list, while an empty vector means
    // that it records a list without elements. Only when both are nullopt is no feature made.
    Names objects;
    Names faces;
    Calls calls;
  };
  // The geometry interface is asked for even when the object one is refused. No Release follows
  // here, because a refused query hands out nothing to release.
  const Calls queryBoth = {"A: QueryInterface KELIRdgObject", "A: QueryInterface KELIRdgGeometry"};
  const Case cases[] = {
      {"answers neither", [](StickerRep&, Stickers&) {}, std::nullopt, std::nullopt, queryBoth},
      {"empty object list, no geometry",
       [](StickerRep& rep, Stickers&) { rep.GiveObjectStickers({}); },
       std::vector<std::string>{},
       std::nullopt,
       {"A: QueryInterface KELIRdgObject", "A: GetObjectStickers", "A: Release",
        "A: QueryInterface KELIRdgGeometry"}},
      {"object list with a null kept in place",
       [](StickerRep& rep, Stickers& s) {
         rep.GiveObjectStickers({s["s1"], nullptr, s["s2"]});
       },
       std::vector<std::string>{"s1", "null", "s2"},
       std::nullopt,
       {"A: QueryInterface KELIRdgObject", "A: GetObjectStickers", "A: Release",
        "A: QueryInterface KELIRdgGeometry"}},
      {"object interface without list",
       [](StickerRep& rep, Stickers&) { rep.GetStickerSource().SetObjectStickers(nullptr); },
       std::nullopt,
       std::nullopt,
       {"A: QueryInterface KELIRdgObject", "A: GetObjectStickers", "A: Release",
        "A: QueryInterface KELIRdgGeometry"}},
      {"faces null, empty, [f1 f2]: accumulated from the second face",
       [](StickerRep& rep, Stickers& s) {
         // Setting faces 1 and 2 leaves face 0 without a list, yet all three are asked. The null
         // of face 0 is skipped, the empty list of face 1 starts the result, and face 2 adds f1
         // and f2 to it.
         rep.GiveFaceStickers(1, {});
         rep.GiveFaceStickers(2, {s["f1"], s["f2"]});
       },
       std::nullopt,
       std::vector<std::string>{"f1", "f2"},
       {"A: QueryInterface KELIRdgObject", "A: QueryInterface KELIRdgGeometry", "A: GetFaceCount",
        "A: GetStickersOfFace 0", "A: GetStickersOfFace 1", "A: GetStickersOfFace 2",
        "A: Release"}},
      {"faces null, empty, null: an empty face list",
       [](StickerRep& rep, Stickers&) {
         rep.GiveFaceStickers(1, {});
         // Raises the count so that face 2 is asked although it was given no list. The empty list
         // of face 1 alone is enough for a feature to be created.
         rep.GetStickerSource().SetFaceCount(3);
       },
       std::nullopt,
       std::vector<std::string>{},
       {"A: QueryInterface KELIRdgObject", "A: QueryInterface KELIRdgGeometry", "A: GetFaceCount",
        "A: GetStickersOfFace 0", "A: GetStickersOfFace 1", "A: GetStickersOfFace 2",
        "A: Release"}},
      {"the same sticker on two faces",
       [](StickerRep& rep, Stickers& s) {
         // Faces are joined without removing duplicates: one sticker on two faces gives two
         // entries, and so two references held by the feature.
         rep.GiveFaceStickers(0, {s["f1"]});
         rep.GiveFaceStickers(1, {s["f1"]});
       },
       std::nullopt,
       std::vector<std::string>{"f1", "f1"},
       {"A: QueryInterface KELIRdgObject", "A: QueryInterface KELIRdgGeometry", "A: GetFaceCount",
        "A: GetStickersOfFace 0", "A: GetStickersOfFace 1", "A: Release"}},
      {"face count zero",
       [](StickerRep& rep, Stickers& s) {
         // The sticker is set first and the count lowered after it, so face 0 does have a list
         // that would show up if the handler asked for it.
         rep.GiveFaceStickers(0, {s["f1"]});
         rep.GetStickerSource().SetFaceCount(0);
       },
       std::nullopt,
       std::nullopt,
       {"A: QueryInterface KELIRdgObject", "A: QueryInterface KELIRdgGeometry", "A: GetFaceCount",
        "A: Release"}},
      {"negative face count",
       [](StickerRep& rep, Stickers& s) {
         // A count of -2 must act like 0: no face is asked, the geometry interface is still
         // released, and no feature results.
         rep.GiveFaceStickers(0, {s["f1"]});
         rep.GetStickerSource().SetFaceCount(-2);
       },
       std::nullopt,
       std::nullopt,
       {"A: QueryInterface KELIRdgObject", "A: QueryInterface KELIRdgGeometry", "A: GetFaceCount",
        "A: Release"}},
      {"both halves",
       [](StickerRep& rep, Stickers& s) {
         rep.GiveObjectStickers({s["s1"]});
         rep.GiveFaceStickers(0, {s["f1"], nullptr});
       },
       std::vector<std::string>{"s1"},
       std::vector<std::string>{"f1", "null"},
       {"A: QueryInterface KELIRdgObject", "A: GetObjectStickers", "A: Release",
        "A: QueryInterface KELIRdgGeometry", "A: GetFaceCount", "A: GetStickersOfFace 0",
        "A: Release"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a scene of its own, since stickers given to the rep and references taken on
    // them would otherwise carry over.
    CreationScene s;
    c.setup(*s.rep, s.stickers);
    // Without a node there is no father to look up, so the result depends on the rep alone.
    KELRbaStickerFeature* feature = s.Create(nullptr);
    EXPECT_EQ(s.scene.log, c.calls);
    if (!c.objects && !c.faces) {
      EXPECT_EQ(feature, nullptr);
      continue;
    }
    ASSERT_NE(feature, nullptr);
    // The scene counts the references of features that sit on its nodes, so the feature has to be
    // added before the holders are checked below.
    ASSERT_EQ(s.RootNode()->AddFeature(feature), 1);
    EXPECT_EQ(StickerNames(StickerScene::ObjectStickersAt(s.RootNode())), c.objects);
    EXPECT_EQ(StickerNames(StickerScene::FaceStickersAt(s.RootNode())), c.faces);
    s.scene.ExpectReferencesMatchHolders();
  }
}

// The face count is preset to 0: a GetFaceCount that writes nothing means no face.
TEST(KELRbaStickerHandlerTest, AFaceCountLeftUnwrittenAsksForNoFace) {
  struct SilentFaceCountRep : StickerRep {
    using StickerRep::StickerRep;
    // Logs the call and reports success, but the count goes to a member instead of the caller's
    // variable. The handler then loops over whatever that variable held before the call.
    HRESULT GetFaceCount(int*) override {
      StickerRep::GetFaceCount(&ignored);
      return S_OK;
    }
    int ignored = 0;
  };
  StickerPool pool;
  std::vector<std::string> log;
  auto* rep = new SilentFaceCountRep("A");
  // Uses face 1 so that a count taken from anywhere but the preset 0 would show up as
  // GetStickersOfFace entries in the log.
  rep->GiveFaceStickers(1, {pool.Make("f1")});
  rep->SetLog(&log);
  OpenStickerHandler handler;
  const VisSGOperationContext context{nullptr};
  EXPECT_EQ(handler._CreateFeature(context, *rep, nullptr, false, false), nullptr);
  EXPECT_EQ(log, (Calls{"A: QueryInterface KELIRdgObject", "A: QueryInterface KELIRdgGeometry",
                        "A: GetFaceCount", "A: Release"}));
  rep->Release();
}

TEST(KELRbaStickerHandlerTest, BaseTypedCreateFeatureGivesTheSameFeatureOrNull) {
  CreationScene s;
  // Calling through the base class checks the path of a caller that knows no concrete type. Both
  // flags are true here and false in Create, with the same outcome.
  VisSGOccurrenceFeatureGenericHandler& base = s.scene.handler;
  EXPECT_EQ(base._CreateFeature(s.context, *s.rep, nullptr, true, true), nullptr);

  s.rep->GiveObjectStickers({s.stickers["s1"]});
  VisSGOccurrenceFeature* created = base._CreateFeature(s.context, *s.rep, nullptr, true, true);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetFeatureId(), 6u);
  auto* feature = static_cast<KELRbaStickerFeature*>(created);
  ASSERT_EQ(s.RootNode()->AddFeature(created), 1);
  EXPECT_EQ(StickerNames(StickerScene::ObjectStickersAt(s.RootNode())), Names({"s1"}));
  EXPECT_EQ(StickerFeatureAt(s.RootNode()), feature);
  s.scene.ExpectReferencesMatchHolders();
}

TEST(KELRbaStickerHandlerTest, CreatedFeatureLinksToTheNearestFeatureAtOrAboveTheNode) {
  CreationScene s;
  s.root->GiveObjectStickers({s.stickers["s2"]});
  s.scene.Update(s.root);  // the root node gets a feature with [s2]
  VisSGOccurrenceNode* root = s.RootNode();
  VisSGOccurrenceNode* below = s.scene.Materialise(s.rep, root);
  ASSERT_NE(below, nullptr);
  // The rep gets its sticker only after the root was updated and its own node made, which leaves
  // that node without a feature for the second case.
  s.rep->GiveObjectStickers({s.stickers["s1"]});

  struct Case {
    const char* name;
    VisSGOccurrenceNode* node;
    std::vector<std::string> stack;
  };
  // The new feature's own stickers come first, then its father's. With s1 on the rep and s2 on the
  // root's feature, a father gives s1, s2 and no father gives s1 alone.
  const Case cases[] = {{"no node: no father", nullptr, {"s1"}},
                        {"node without feature: its parent's", below, {"s1", "s2"}},
                        {"node with a feature: that one", root, {"s1", "s2"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KELRbaStickerFeature* feature = s.Create(c.node);
    ASSERT_NE(feature, nullptr);
    HeldStickerList stack(new KELListPtrKELBaseUnknown(0));
    feature->GetStack(stack.get());
    EXPECT_EQ(StickerNames(Elements(stack.get())), c.stack);
    stack.reset();
    // This feature was added to no node, so the test still owns it.
    delete feature;
  }

  // The node's own feature wins over its parent's.
  s.rep->GiveObjectStickers({s.stickers["f1"]});
  // The lower node now holds [f1], whose father is the root's [s2]. A feature created for that
  // node must link to [f1] and reach [s2] through it, giving s1, f1, s2.
  ASSERT_EQ(below->AddFeature(s.Create(root)), 1);
  s.rep->GiveObjectStickers({s.stickers["s1"]});
  KELRbaStickerFeature* feature = s.Create(below);
  HeldStickerList stack(new KELListPtrKELBaseUnknown(0));
  feature->GetStack(stack.get());
  EXPECT_EQ(StickerNames(Elements(stack.get())), (std::vector<std::string>{"s1", "f1", "s2"}));
  // The stack holds a reference on each sticker in it. Those and the feature's must be gone before
  // the count below, which would otherwise find references without a known holder.
  stack.reset();
  delete feature;
  s.scene.ExpectReferencesMatchHolders();
}

TEST(KELRbaStickerHandlerTest, EraseFeatureRemovesAndDestroysTheNodesFeatureOnly) {
  CreationScene s;
  s.rep->GiveObjectStickers({s.stickers["s1"], s.stickers["s1"]});
  s.rep->GiveFaceStickers(0, {s.stickers["f1"]});
  VisSGOccurrenceNode* root = s.RootNode();
  // The node has no feature yet, so this has to return without effect, as does the repeated call
  // after the real erasure.
  s.scene.handler.EraseFeature(s.context, *root);  // nothing to erase
  ASSERT_EQ(root->AddFeature(s.Create(nullptr)), 1);
  // One reference from the sticker's creation, two from the rep's list, where it stands twice, and
  // two from the feature's copy: 5 in all. Erasing takes away only the feature's two, which leaves
  // 3.
  EXPECT_EQ(s.stickers["s1"]->References(), 1 + 2 + 2);

  s.scene.handler.EraseFeature(s.context, *root);
  EXPECT_EQ(StickerFeatureAt(root), nullptr);
  EXPECT_EQ(s.stickers["s1"]->References(), 1 + 2);
  s.scene.handler.EraseFeature(s.context, *root);
  // Erasing leaves no update notification in the observer.
  EXPECT_TRUE(s.scene.Observer().GetUpdateNotifications().empty());
  s.scene.ExpectReferencesMatchHolders();
}

}  // namespace
