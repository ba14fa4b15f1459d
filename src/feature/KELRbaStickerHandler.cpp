#include "KELRbaStickerHandler.h"

#include "FatherFeatureLookup.h"
#include "KELRbaStickerFeature.h"
#include "NodeStickerFeature.h"
#include "StickerGathering.h"
#include "StickerListReferences.h"

namespace {

KELRbaStickerFeature* newFeatureBelow(const VisSGOccurrenceNode* node) {
  auto* feature = new KELRbaStickerFeature;
  feature->SetFather(FindFatherFeature(node));
  return feature;
}

}  // namespace

KELRbaStickerHandler::KELRbaStickerHandler()
    : VisSGOccurrenceFeatureGenericHandler(kStickerFeatureId, 1) {}

KELRbaStickerHandler::KELRbaStickerHandler(const KELRbaStickerHandler& other) = default;

KELRbaStickerHandler::~KELRbaStickerHandler() = default;

std::uint64_t KELRbaStickerHandler::GetFeatureSize(const VisSGOccurrenceFeature&) {
  return sizeof(KELRbaStickerFeature);
}

std::uint64_t KELRbaStickerHandler::GetHandlerSize() { return sizeof(KELRbaStickerHandler); }

// The father lookup runs once, when the feature is made; the rep is asked for
// its object stickers before its faces.
KELRbaStickerFeature* KELRbaStickerHandler::_CreateFeature(const VisSGOperationContext&,
                                                           KELRep& rep, VisSGOccurrenceNode* node,
                                                           bool, bool) {
  KELRbaStickerFeature* feature = nullptr;
  if (KELListPtrKELBaseUnknown* stickers = GatherObjectStickers(rep)) {
    feature = newFeatureBelow(node);
    feature->SetStickers(stickers);
    DisposeStickerList(stickers);
  }
  if (KELListPtrKELBaseUnknown* faceStickers = GatherFaceStickers(rep)) {
    if (!feature) feature = newFeatureBelow(node);
    feature->SetFaceStickers(faceStickers);
    DisposeStickerList(faceStickers);
  }
  return feature;
}

void KELRbaStickerHandler::EraseFeature(const VisSGOperationContext&, VisSGOccurrenceNode& node) {
  delete static_cast<KELRbaStickerFeature*>(node.RemoveFeature(kStickerFeatureFlag));
}
