#pragma once

#include <cstddef>
#include <cstring>

#include "KELRbaStickerFeature.h"

// A feature gives out copies of its lists but not its father link, which
// checkers must see. Its layout is fixed: the dispatch pointer, the base part,
// then the object-sticker list, the face-sticker list and the father link, in
// this order. The checkers read the three members through this mirror of it
// and confirm, on every feature, that the two lists read agree with the
// getters before trusting the father link.
struct StickerFeatureLayout {
  const void* dispatch;
  unsigned int featureId;
  const KELListPtrKELBaseUnknown* objectStickers;
  const KELListPtrKELBaseUnknown* faceStickers;
  const KELRbaStickerFeature* father;
};
static_assert(sizeof(KELRbaStickerFeature) >= sizeof(StickerFeatureLayout));

inline StickerFeatureLayout ReadStickerFeatureLayout(const KELRbaStickerFeature& feature) {
  StickerFeatureLayout layout;
  std::memcpy(&layout, static_cast<const void*>(&feature), sizeof layout);
  return layout;
}
