#include "StickerGathering.h"

#include "InterfaceReference.h"
#include "KELListPtrKELBaseUnknown.h"

OwnedStickerList GatherObjectStickersOf(KELIRdgObject* answered) {
  const InterfaceReference<KELIRdgObject> object(answered);
  KELListPtrKELBaseUnknown* stickers = nullptr;
  object->GetObjectStickers(&stickers);
  return OwnedStickerList(stickers);
}

OwnedStickerList GatherFaceStickersOf(KELIRdgGeometry* answered) {
  const InterfaceReference<KELIRdgGeometry> geometry(answered);
  int faceCount = 0;
  geometry->GetFaceCount(&faceCount);
  // Made at the first face that gives a list, even an empty one.
  OwnedStickerList accumulated;
  for (int face = 0; face < faceCount; ++face) {
    KELListPtrKELBaseUnknown* handedOut = nullptr;
    geometry->GetStickersOfFace(face, &handedOut);
    OwnedStickerList stickers(handedOut);
    if (!stickers) continue;
    if (!accumulated) accumulated.reset(new KELListPtrKELBaseUnknown(0));
    accumulated->Append(*stickers);
    // Deleted unreleased: its references now belong to the accumulated list.
    delete stickers.release();
  }
  return accumulated;
}
