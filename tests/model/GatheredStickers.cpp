/*
 * Derives from a sticker plan the object and face lists that gathering is expected to yield,
 * without touching a real rep.
 */
#include "GatheredStickers.h"

std::optional<PlannedList> GatheredObjectStickers(const StickerPlan& stickers) {
  if (!stickers.answersObject) return std::nullopt;
  return stickers.objectStickers;
}

std::optional<PlannedList> GatheredFaceStickers(const StickerPlan& stickers) {
  if (!stickers.answersGeometry) return std::nullopt;
  std::optional<PlannedList> accumulated;
  for (int face = 0; face < stickers.faceCount; ++face) {
    if (face >= static_cast<int>(stickers.faces.size()) || !stickers.faces[face]) continue;
    // An empty face list still counts: one face with an empty list gives an empty result, not
    // none.
    if (!accumulated) accumulated.emplace();
    accumulated->insert(accumulated->end(), stickers.faces[face]->begin(),
                        stickers.faces[face]->end());
  }
  return accumulated;
}
