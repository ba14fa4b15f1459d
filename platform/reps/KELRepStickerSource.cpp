#include "KELRepStickerSource.h"

#include "KELListPtrKELBaseUnknown.h"

namespace {

KELListPtrKELBaseUnknown* copyWithReferences(const KELListPtrKELBaseUnknown* source) {
  if (!source) return nullptr;
  auto* copy = new KELListPtrKELBaseUnknown(*source);
  for (int position = 1; position <= copy->Size(); ++position)
    if (KELBaseUnknown* element = (*copy)[position]) element->AddRef();
  return copy;
}

int occurrences(const KELListPtrKELBaseUnknown* list, const KELBaseUnknown* sticker) {
  int found = 0;
  for (int position = 1; list && position <= list->Size(); ++position)
    found += (*list)[position] == sticker;
  return found;
}

// The list leaves its slot first: a sticker whose destructor asks the rep
// for its stickers then finds none, never one half released.
void releaseAndDelete(KELListPtrKELBaseUnknown*& slot) {
  KELListPtrKELBaseUnknown* const list = slot;
  if (!list) return;
  slot = nullptr;
  for (int position = 1; position <= list->Size(); ++position)
    if (KELBaseUnknown* element = (*list)[position]) element->Release();
  delete list;
}

}  // namespace

KELRepStickerSource::~KELRepStickerSource() { Clear(); }

void KELRepStickerSource::SetObjectStickers(const KELListPtrKELBaseUnknown* stickers) {
  KELListPtrKELBaseUnknown* copy = copyWithReferences(stickers);
  releaseAndDelete(_ObjectStickers);
  _ObjectStickers = copy;
  _AnswersObject = true;
}

void KELRepStickerSource::SetFaceCount(int count) {
  _FaceCount = count;
  _AnswersGeometry = true;
}

void KELRepStickerSource::SetFaceStickers(int face, const KELListPtrKELBaseUnknown* stickers) {
  if (face < 0) return;
  if (face >= static_cast<int>(_FaceStickers.size())) _FaceStickers.resize(face + 1, nullptr);
  KELListPtrKELBaseUnknown* copy = copyWithReferences(stickers);
  releaseAndDelete(_FaceStickers[face]);
  _FaceStickers[face] = copy;
  if (_FaceCount < face + 1) _FaceCount = face + 1;
  _AnswersGeometry = true;
}

void KELRepStickerSource::Clear() {
  releaseAndDelete(_ObjectStickers);
  for (KELListPtrKELBaseUnknown*& face : _FaceStickers) releaseAndDelete(face);
  _FaceStickers.clear();
  _FaceCount = 0;
  _AnswersObject = _AnswersGeometry = false;
}

int KELRepStickerSource::Holds(const KELBaseUnknown* sticker) const {
  if (!sticker) return 0;
  int held = occurrences(_ObjectStickers, sticker);
  for (const KELListPtrKELBaseUnknown* face : _FaceStickers) held += occurrences(face, sticker);
  return held;
}

KELListPtrKELBaseUnknown* KELRepStickerSource::HandOutObjectStickers() const {
  return copyWithReferences(_ObjectStickers);
}

KELListPtrKELBaseUnknown* KELRepStickerSource::HandOutFaceStickers(int face) const {
  if (face < 0 || face >= _FaceCount || face >= static_cast<int>(_FaceStickers.size()))
    return nullptr;
  return copyWithReferences(_FaceStickers[face]);
}
