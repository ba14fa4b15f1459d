#include "StickerListReferences.h"

#include "KELListPtrKELBaseUnknown.h"

KELListPtrKELBaseUnknown* CopyStickerList(const KELListPtrKELBaseUnknown* source) {
  if (!source) return nullptr;
  auto* copy = new KELListPtrKELBaseUnknown(*source);
  const int count = copy->Size();
  for (int position = 1; position <= count; ++position)
    if (KELBaseUnknown* sticker = (*copy)[position]) sticker->AddRef();
  return copy;
}

void DisposeStickerList(KELListPtrKELBaseUnknown* list) {
  if (!list) return;
  const int count = list->Size();
  for (int position = 1; position <= count; ++position)
    if (KELBaseUnknown* sticker = (*list)[position]) sticker->Release();
  delete list;
}
