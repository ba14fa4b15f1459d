/*
 * Adds, copies and drops the references that go with a sticker list, since the list itself only
 * stores pointers.
 */
#include "StickerListReferences.h"

#include "KELListPtrKELBaseUnknown.h"

void AddStickerReferences(KELListPtrKELBaseUnknown& list) {
  const int count = list.Size();
  for (int position = 1; position <= count; ++position)
    if (KELBaseUnknown* sticker = list[position]) sticker->AddRef();
}

KELListPtrKELBaseUnknown* CopyStickerList(const KELListPtrKELBaseUnknown* source) {
  if (!source) return nullptr;
  auto* copy = new KELListPtrKELBaseUnknown(*source);
  AddStickerReferences(*copy);
  return copy;
}

void DisposeStickerList(KELListPtrKELBaseUnknown* list) {
  if (!list) return;
  const int count = list->Size();
  // Elements go first, while the list can still be read; deleting it releases none of them.
  for (int position = 1; position <= count; ++position)
    if (KELBaseUnknown* sticker = (*list)[position]) sticker->Release();
  delete list;
}
