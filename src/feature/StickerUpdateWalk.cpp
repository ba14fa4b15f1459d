#include <list>

#include "FatherFeatureLookup.h"
#include "KELRbaStickerFeature.h"
#include "KELRbaStickerHandler.h"
#include "KELRep.h"
#include "NodeStickerFeature.h"
#include "StickerGathering.h"
#include "StickerListReferences.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceHook.h"
#include "VisSGOperationContext.h"

void KELRbaStickerHandler::UpdateFeature(const VisSGOccurrenceUpdateContext& context, KELRep& rep) {
  std::list<VisSGOccurrenceNode*> fathers;
  context._Observer->FindFatherNodes(rep, fathers);
  if (fathers.empty()) {
    UpdateFeature_Recurse(context, rep, nullptr, nullptr);
    return;
  }
  // When every father is skipped nothing runs, not even the fatherless step.
  for (VisSGOccurrenceNode* father : fathers) {
    if (!father || (father->_StateFlags & VisSGOccurrenceNode::kDoNotDescend)) continue;
    UpdateFeature_Recurse(context, rep, father, FindFatherFeature(father));
  }
}

void KELRbaStickerHandler::UpdateFeature_Recurse(const VisSGOperationContext& context, KELRep& rep,
                                                 VisSGOccurrenceNode* father,
                                                 KELRbaStickerFeature* fatherFeature) {
  VisSGObserver& observer = *context._Observer;
  VisSGOccurrenceNode* node;
  if (father) {
    node = observer.FindNodeWithFather(rep, father);
  } else {
    const VisSGCompactList* payloads = rep._Hook ? rep._Hook->GetPayloads(&observer) : nullptr;
    if (!payloads || !payloads->_First) return;
    node = payloads->_First->_Node;
  }

  KELListPtrKELBaseUnknown* stickers = GatherObjectStickers(rep);
  KELListPtrKELBaseUnknown* faceStickers = GatherFaceStickers(rep);
  KELRbaStickerFeature* const existing = node ? StickerFeatureOf(*node) : nullptr;

  KELRbaStickerFeature* childrenFeature = fatherFeature;
  // A new feature that no node took. Nothing links to it (the children only
  // hand it on), so it is destroyed once the children are done, with its
  // references, instead of being lost.
  KELRbaStickerFeature* unplaced = nullptr;
  if (stickers || faceStickers) {
    KELRbaStickerFeature* feature = existing ? existing : new KELRbaStickerFeature;
    feature->SetStickers(stickers);
    feature->SetFaceStickers(faceStickers);
    // Only a feature that is kept needs the nearest feature above; the
    // look-up has no effect of its own, so the other rows skip it.
    feature->SetFather(FindFatherFeature(father));
    childrenFeature = feature;
    if (!existing) {
      if (!node && father) node = observer.CreateNewNodeForRep(*father, rep, &context);
      // The answer of AddFeature is the platform's to give: whether the node
      // took the feature is what it holds afterwards.
      if (node) node->AddFeature(feature);
      if (!node || StickerFeatureOf(*node) != feature) unplaced = feature;
    }
    DisposeStickerList(stickers);
    DisposeStickerList(faceStickers);
  } else if (existing) {
    EraseFeature(context, *node);
  }

  VisSGOccurrenceNode* const childrenNode = node ? node : father;
  if (node && (node->_StateFlags & VisSGOccurrenceNode::kDoNotDescend)) {
    if (node->_StateFlags & VisSGOccurrenceNode::kNotifyOnUpdate)
      observer.SendUpdateNotification(*node, kStickerFeatureFlag);
  } else if (const KELRepChildren* children = rep.GetChildren()) {
    // The count is read again before each child: a step may add children.
    for (int index = 0; index < children->_Count; ++index) {
      KELRep* child = children->_Reps[index];
      if (!child) break;
      // One frame per level: an 8 MiB stack holds ~70,000 levels (~40,000 sanitized).
      UpdateFeature_Recurse(context, *child, childrenNode, childrenFeature);
    }
  }
  delete unplaced;
}
