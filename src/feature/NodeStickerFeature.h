#pragma once

#include "KELRbaStickerFeature.h"
#include "StickerFeatureIdentity.h"
#include "VisSGOccurrenceNode.h"

// The node's sticker feature, or null. Every feature that a node holds under
// the sticker flag is a KELRbaStickerFeature.
inline KELRbaStickerFeature* StickerFeatureOf(const VisSGOccurrenceNode& node) {
  return static_cast<KELRbaStickerFeature*>(node.GetFeature(kStickerFeatureFlag));
}
