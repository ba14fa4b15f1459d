#pragma once

class KELRbaStickerFeature;
class VisSGOccurrenceNode;

// The nearest sticker feature at or above `node`, the node itself first;
// null for a null node or when there is none up to the root.
KELRbaStickerFeature* FindFatherFeature(const VisSGOccurrenceNode* node);
