#include "KELRbaStickerFeature.h"

#include "StickerFeatureIdentity.h"
#include "StickerListReferences.h"

const unsigned int KELRbaStickerFeature::FeatureId = kStickerFeatureId;
const unsigned int KELRbaStickerFeature::FeatureFlag = kStickerFeatureFlag;

KELRbaStickerFeature::KELRbaStickerFeature()
    : VisSGOccurrenceFeature(kStickerFeatureId),
      _Stickers(nullptr),
      _FaceStickers(nullptr),
      _Father(nullptr),
      _FirstSon(nullptr),
      _PreviousSibling(nullptr),
      _NextSibling(nullptr) {}

namespace {
// Disposes of the held list, then holds a copy of `with` (or nothing). The
// old references go before the new ones are taken: an element in both lists
// survives in between on the reference of the caller's list.
void ReplaceHeld(KELListPtrKELBaseUnknown*& held, const KELListPtrKELBaseUnknown* with) {
  DisposeStickerList(held);
  held = nullptr;  // stays so if the copy's allocation throws
  held = CopyStickerList(with);
}
}  // namespace

KELRbaStickerFeature::~KELRbaStickerFeature() {
  // Hand the sons to our own father first, so that no link is left dangling
  // even while the releases below run a sticker's destructor.
  while (_FirstSon) _FirstSon->SetFather(_Father);
  UnlinkFromFather();
  ReplaceHeld(_Stickers, nullptr);
  ReplaceHeld(_FaceStickers, nullptr);
}

KELListPtrKELBaseUnknown* KELRbaStickerFeature::GetStickers() { return CopyStickerList(_Stickers); }

KELListPtrKELBaseUnknown* KELRbaStickerFeature::GetFaceStickers() {
  return CopyStickerList(_FaceStickers);
}

void KELRbaStickerFeature::SetStickers(KELListPtrKELBaseUnknown* stickers) {
  ReplaceHeld(_Stickers, stickers);
}

void KELRbaStickerFeature::SetFaceStickers(KELListPtrKELBaseUnknown* stickers) {
  ReplaceHeld(_FaceStickers, stickers);
}

void KELRbaStickerFeature::SetFather(KELRbaStickerFeature* father) {
  if (father == _Father) return;
  UnlinkFromFather();
  LinkToFather(father);
}

void KELRbaStickerFeature::GetStack(KELListPtrKELBaseUnknown* stack) {
  if (!stack) return;
  for (const KELRbaStickerFeature* feature = this; feature; feature = feature->_Father) {
    const KELListPtrKELBaseUnknown* stickers = feature->_Stickers;
    if (!stickers) continue;
    for (int position = stickers->Size(); position >= 1; --position) {
      if (KELBaseUnknown* sticker = (*stickers)[position]) {
        sticker->AddRef();
        stack->Append(sticker);
      }
    }
  }
}

void KELRbaStickerFeature::LinkToFather(KELRbaStickerFeature* father) {
  _Father = father;
  if (!father) return;
  _PreviousSibling = nullptr;
  _NextSibling = father->_FirstSon;
  if (_NextSibling) _NextSibling->_PreviousSibling = this;
  father->_FirstSon = this;
}

void KELRbaStickerFeature::UnlinkFromFather() {
  if (!_Father) return;
  if (_PreviousSibling)
    _PreviousSibling->_NextSibling = _NextSibling;
  else
    _Father->_FirstSon = _NextSibling;
  if (_NextSibling) _NextSibling->_PreviousSibling = _PreviousSibling;
  _PreviousSibling = _NextSibling = nullptr;
  _Father = nullptr;
}
