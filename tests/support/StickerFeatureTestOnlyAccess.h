#pragma once

#include "KELRbaStickerFeature.h"

// What tests must see of a feature but no getter hands out: the father
// link, which they may also write, and how many lists it holds without
// copying them. A friend of the class, so it reads the member by name and
// never depends on the feature's layout.
struct StickerFeatureTestOnlyAccess {
  static KELRbaStickerFeature* Father(const KELRbaStickerFeature& feature) {
    return feature._Father;
  }
  // Writes the father link around SetFather, as code that compiles against
  // the declared layout can.
  static void WriteFather(KELRbaStickerFeature& feature, KELRbaStickerFeature* father) {
    feature._Father = father;
  }
  // How many of its two lists it holds, read without a copy.
  static int HeldLists(const KELRbaStickerFeature& feature) {
    return (feature._Stickers != nullptr) + (feature._FaceStickers != nullptr);
  }
};
