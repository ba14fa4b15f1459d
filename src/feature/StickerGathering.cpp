#include "StickerGathering.h"

#include <utility>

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
  // Null before each face's call: a face without a list leaves it so, and a
  // list handed out is taken from it. Most faces have none.
  KELListPtrKELBaseUnknown* handedOut = nullptr;
  for (int face = 0; face < faceCount; ++face) {
    geometry->GetStickersOfFace(face, &handedOut);
    if (!handedOut) continue;
    OwnedStickerList stickers(std::exchange(handedOut, nullptr));
    if (!accumulated) accumulated.reset(new KELListPtrKELBaseUnknown(0));
    accumulated->Append(*stickers);
    // Deleted unreleased: its references now belong to the accumulated list.
    delete stickers.release();
  }
  return accumulated;
}
