#pragma once

#include <memory>

#include "StickerListReferences.h"

// A sticker list owned with its elements' references, disposed of when the
// owner goes: by the code that is done with it, or by an exception on the way.
struct StickerListDisposal {
  void operator()(KELListPtrKELBaseUnknown* list) const { DisposeStickerList(list); }
};
using OwnedStickerList = std::unique_ptr<KELListPtrKELBaseUnknown, StickerListDisposal>;
