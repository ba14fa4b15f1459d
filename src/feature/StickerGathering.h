#pragma once

#include "KELIRdgGeometry.h"
#include "KELIRdgObject.h"
#include "KELRep.h"
#include "OwnedStickerList.h"

// Asking a rep for its stickers. Each half returns a list that the caller
// owns with one reference per non-null element, or null when the rep gives
// none; an empty list is a list. Neither keeps an interface or a reference
// of its own, also when an allocation fails on the way.
//
// The queries are inline and the work on an answer out of line: most reps
// answer neither, and then a step pays for the query alone.

// The lists that an answered interface gives; each takes over the reference
// that the query gave.
OwnedStickerList GatherObjectStickersOf(KELIRdgObject* object);
OwnedStickerList GatherFaceStickersOf(KELIRdgGeometry* geometry);

// The rep's object stickers, through KELIRdgObject.
inline OwnedStickerList GatherObjectStickers(KELRep& rep) {
  void* answered = nullptr;
  rep.QueryInterface(KELIRdgObject::ClassId(), &answered);
  if (!answered) return nullptr;
  return GatherObjectStickersOf(static_cast<KELIRdgObject*>(answered));
}

// The stickers of all the rep's faces in face order, through KELIRdgGeometry;
// null when no face gives a list.
inline OwnedStickerList GatherFaceStickers(KELRep& rep) {
  void* answered = nullptr;
  rep.QueryInterface(KELIRdgGeometry::ClassId(), &answered);
  if (!answered) return nullptr;
  return GatherFaceStickersOf(static_cast<KELIRdgGeometry*>(answered));
}
