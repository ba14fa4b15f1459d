/*
 * Climbs the parent links until a node has a sticker feature or they end.
 */
#include "FatherFeatureLookup.h"

#include "NodeStickerFeature.h"

KELRbaStickerFeature* FindFatherFeature(const VisSGOccurrenceNode* node) {
  for (; node; node = node->_Parent)
    if (KELRbaStickerFeature* feature = StickerFeatureOf(*node)) return feature;
  return nullptr;
}
