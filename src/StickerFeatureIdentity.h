#pragma once

// The sticker feature's id and flag, for the module's own code; other modules
// read KELRbaStickerFeature::FeatureId and FeatureFlag.
constexpr unsigned int kStickerFeatureId = 6;
constexpr unsigned int kStickerFeatureFlag = 1u << kStickerFeatureId;
