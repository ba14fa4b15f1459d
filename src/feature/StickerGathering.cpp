/*
 * Turns a rep's stickers into one list that owns its references: each function asks the rep for an
 * interface, lets that interface hand out its lists, and passes ownership on. The face half merges
 * the per-face lists into one.
 */
#include "StickerGathering.h"

#include "InterfaceReference.h"
#include "KELIRdgGeometry.h"
#include "KELIRdgObject.h"
#include "KELListPtrKELBaseUnknown.h"
#include "KELRep.h"

OwnedStickerList GatherObjectStickers(KELRep& rep) {
  void* answered = nullptr;
  rep.QueryInterface(KELIRdgObject::ClassId(), &answered);
  if (!answered) return nullptr;
  // Takes over the reference the query handed out, so that it is given back on every path from
  // here.
  const InterfaceReference<KELIRdgObject> object(static_cast<KELIRdgObject*>(answered));
  KELListPtrKELBaseUnknown* stickers = nullptr;
  object->GetObjectStickers(&stickers);
  return OwnedStickerList(stickers);
}

OwnedStickerList GatherFaceStickers(KELRep& rep) {
  void* answered = nullptr;
  rep.QueryInterface(KELIRdgGeometry::ClassId(), &answered);
  if (!answered) return nullptr;
  const InterfaceReference<KELIRdgGeometry> geometry(static_cast<KELIRdgGeometry*>(answered));
  int faceCount = 0;
  geometry->GetFaceCount(&faceCount);
  // Made at the first face that gives a list, even an empty one.
  OwnedStickerList accumulated;
  // Faces count from 0, unlike list positions, which start at 1.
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
