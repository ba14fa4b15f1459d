#include "StickerGathering.h"

#include "KELIRdgGeometry.h"
#include "KELIRdgObject.h"
#include "KELListPtrKELBaseUnknown.h"
#include "KELRep.h"

KELListPtrKELBaseUnknown* GatherObjectStickers(KELRep& rep) {
  void* answered = nullptr;
  rep.QueryInterface(KELIRdgObject::ClassId(), &answered);
  if (!answered) return nullptr;
  auto* object = static_cast<KELIRdgObject*>(answered);
  KELListPtrKELBaseUnknown* stickers = nullptr;
  object->GetObjectStickers(&stickers);
  object->Release();
  return stickers;
}

KELListPtrKELBaseUnknown* GatherFaceStickers(KELRep& rep) {
  void* answered = nullptr;
  rep.QueryInterface(KELIRdgGeometry::ClassId(), &answered);
  if (!answered) return nullptr;
  auto* geometry = static_cast<KELIRdgGeometry*>(answered);
  int faceCount = 0;
  geometry->GetFaceCount(&faceCount);
  // Made at the first face that gives a list, even an empty one.
  KELListPtrKELBaseUnknown* accumulated = nullptr;
  for (int face = 0; face < faceCount; ++face) {
    KELListPtrKELBaseUnknown* stickers = nullptr;
    geometry->GetStickersOfFace(face, &stickers);
    if (!stickers) continue;
    if (!accumulated) accumulated = new KELListPtrKELBaseUnknown(0);
    accumulated->Append(*stickers);
    delete stickers;  // unreleased: its references move to the accumulated list
  }
  geometry->Release();
  return accumulated;
}
