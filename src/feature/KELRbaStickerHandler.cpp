// UpdateFeature and UpdateFeature_Recurse, the update walk, are in StickerUpdateWalk.cpp.
#include "KELRbaStickerHandler.h"

#include <memory>

#include "FatherFeatureLookup.h"
#include "KELRbaStickerFeature.h"
#include "NodeStickerFeature.h"
#include "StickerGathering.h"

namespace {

std::unique_ptr<KELRbaStickerFeature> newFeatureBelow(const VisSGOccurrenceNode* node) {
  auto feature = std::make_unique<KELRbaStickerFeature>();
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
// its object stickers before its faces. Each gathered list is disposed of at
// the end of its block; the feature is the caller's only once it is returned.
KELRbaStickerFeature* KELRbaStickerHandler::_CreateFeature(const VisSGOperationContext&,
                                                           KELRep& rep, VisSGOccurrenceNode* node,
                                                           bool, bool) {
  std::unique_ptr<KELRbaStickerFeature> feature;
  if (const OwnedStickerList stickers = GatherObjectStickers(rep)) {
    feature = newFeatureBelow(node);
    feature->SetStickers(stickers.get());
  }
  if (const OwnedStickerList faceStickers = GatherFaceStickers(rep)) {
    if (!feature) feature = newFeatureBelow(node);
    feature->SetFaceStickers(faceStickers.get());
  }
  return feature.release();
}

void KELRbaStickerHandler::EraseFeature(const VisSGOperationContext&, VisSGOccurrenceNode& node) {
  delete static_cast<KELRbaStickerFeature*>(node.RemoveFeature(kStickerFeatureFlag));
}
