#pragma once

#include "KELRbaStickerFeature.h"
#include "VisSGOccurrenceNode.h"

// The sticker feature that `node` holds, or null (also for a null node).
inline KELRbaStickerFeature* StickerFeatureAt(const VisSGOccurrenceNode* node) {
  return node ? static_cast<KELRbaStickerFeature*>(
                    node->GetFeature(KELRbaStickerFeature::FeatureFlag))
              : nullptr;
}
