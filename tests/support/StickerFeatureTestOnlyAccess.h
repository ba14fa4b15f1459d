#pragma once

#include "KELRbaStickerFeature.h"

// What tests must see of a feature but no getter hands out: the father
// link. A friend of the class, so it reads the member by name and never
// depends on the feature's layout.
struct StickerFeatureTestOnlyAccess {
  static KELRbaStickerFeature* Father(const KELRbaStickerFeature& feature) {
    return feature._Father;
  }
};
