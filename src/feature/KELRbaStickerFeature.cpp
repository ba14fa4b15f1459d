#include "KELRbaStickerFeature.h"

#include <memory>

#include "StickerFeatureIdentity.h"
#include "StickerFeatureSons.h"
#include "StickerListReferences.h"

const unsigned int KELRbaStickerFeature::FeatureId = kStickerFeatureId;
const unsigned int KELRbaStickerFeature::FeatureFlag = kStickerFeatureFlag;

// The size that callers compile against: the dispatch pointer, the base part
// and the three members.
static_assert(sizeof(KELRbaStickerFeature) == 5 * sizeof(void*),
              "the feature has only its three declared members");

KELRbaStickerFeature::KELRbaStickerFeature()
    : VisSGOccurrenceFeature(kStickerFeatureId),
      _Stickers(nullptr),
      _FaceStickers(nullptr),
      _Father(nullptr) {}

namespace {
// Disposes of the held list, then holds a copy of `with` (or nothing). The
// old references go before the new ones are taken: an element in both lists
// survives in between on the reference of the caller's list. The copy's
// container is made first, so that when it cannot be had the feature keeps
// what it holds. A held list leaves the member before its elements are
// released: a sticker's destructor that calls back into the feature finds no
// list rather than one half released, and a list that such a call records
// goes the same way.
void ReplaceHeld(KELListPtrKELBaseUnknown*& held, const KELListPtrKELBaseUnknown* with) {
  std::unique_ptr<KELListPtrKELBaseUnknown> copy(with ? new KELListPtrKELBaseUnknown(*with)
                                                      : nullptr);
  while (KELListPtrKELBaseUnknown* old = held) {
    held = nullptr;
    DisposeStickerList(old);
  }
  if (copy) AddStickerReferences(*copy);
  held = copy.release();
}
}  // namespace

KELRbaStickerFeature::~KELRbaStickerFeature() {
  // Hand the sons to our own father first, so that no link is left dangling
  // even while the releases below run a sticker's destructor. No son is
  // re-linked to itself or to this feature: chains must not cycle, but one
  // that does still lets this loop end, each turn taking one son away. The
  // heir is the father the table records, not the member, which other code
  // may have written: that one is alive (its destruction would have handed
  // us on), and re-linking to it allocates nothing, since the sons and the
  // heir have their slots.
  const StickerFeatureSons& sons = StickerFeatureSons::OfModule();
  KELRbaStickerFeature* const recorded = sons.FatherOf(this);
  KELRbaStickerFeature* const heir = recorded == this ? nullptr : recorded;
  while (KELRbaStickerFeature* son = sons.AnySon(this))
    son->SetFather(son == heir ? nullptr : heir);
  SetFather(nullptr);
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

// What a caller sees is the stored link; the module's table of sons records
// where this feature is a son. The member can be written around this call,
// so the table alone says what to undo: a refresh that sets the father it
// has costs one look-up.
void KELRbaStickerFeature::SetFather(KELRbaStickerFeature* father) {
  // Only recording a link can fail, and then nothing has changed.
  StickerFeatureSons::OfModule().SetFather(this, father);
  _Father = father;
}

void KELRbaStickerFeature::GetStack(KELListPtrKELBaseUnknown* stack) {
  if (!stack) return;
  for (const KELRbaStickerFeature* feature = this; feature; feature = feature->_Father) {
    KELListPtrKELBaseUnknown* stickers = feature->_Stickers;
    if (!stickers) continue;
    for (int position = stickers->Size(); position >= 1; --position) {
      // Appended first, referenced after: taken the other way round, an
      // append that fails would leave a reference that no list owns, and
      // nothing here catches the failure to give it back.
      if (KELBaseUnknown* sticker = (*stickers)[position]) {
        stack->Append(sticker);
        sticker->AddRef();
      }
    }
  }
}
