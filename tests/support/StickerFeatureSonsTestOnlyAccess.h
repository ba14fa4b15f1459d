#pragma once

#include <cstddef>

#include "StickerFeatureSons.h"

// Where a table would put a feature's slot, so that a test can choose
// features whose probe runs wrap past the end of the slot array.
struct StickerFeatureSonsTestOnlyAccess {
  static std::size_t Capacity(const StickerFeatureSons& table) { return table._Capacity; }
  static std::size_t Home(const StickerFeatureSons& table, const KELRbaStickerFeature* feature) {
    return table.Home(feature);
  }
};
