#pragma once

#include "OwnedStickerList.h"

class KELRep;

// Asking a rep for its stickers. Each half returns a list that the caller
// owns with one reference per non-null element, or null when the rep gives
// none; an empty list is a list. Neither keeps an interface or a reference
// of its own, also when an allocation fails on the way.

// The rep's object stickers, through KELIRdgObject.
OwnedStickerList GatherObjectStickers(KELRep& rep);

// The stickers of all the rep's faces in face order, through KELIRdgGeometry;
// null when no face gives a list.
OwnedStickerList GatherFaceStickers(KELRep& rep);
