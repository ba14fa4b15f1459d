#pragma once

#include "KELListPtrKELBaseUnknown.h"
#include "KELRbaObserverExport.h"
#include "VisSGOccurrenceFeature.h"

// The stickers that apply at one occurrence node: the rep's object stickers,
// the stickers of all its faces, and a link to the nearest sticker feature
// above, so that GetStack can collect the object stickers of the whole path.
//
// Ownership: the feature owns its two lists and one reference per non-null
// element. Lists go in and out as copies: a list returned by a getter is the
// caller's, with one new reference per non-null element (release them, then
// delete the list); a list passed to a setter or to GetStack stays the
// caller's. A null list (nothing recorded) differs from an empty one.
//
// Who holds what, for a sticker `s` that starts with one reference, the caller's:
//   KELListPtrKELBaseUnknown mine(0);
//   s->AddRef(); mine.Append(s);      // the caller's list holds one: 2
//   feature.SetStickers(&mine);       // the feature takes its own copy: 3
//   KELListPtrKELBaseUnknown* copy = feature.GetStickers();  // a new list: 4
//   KELListPtrKELBaseUnknown stack(0);
//   feature.GetStack(&stack);         // appended with one each: 5
// The caller releases the elements of `mine`, `copy` and `stack` and deletes
// `copy`: back to 2, the caller's first one and the feature's, which goes
// when the feature is destroyed or its object stickers are replaced.
//
// The father link owns nothing. When a feature is destroyed, the features
// linked to it are re-linked to its own father, so no link ever dangles and
// their stacks read as if the destroyed feature had contributed nothing. The
// module keeps that bookkeeping to itself: the class has exactly the three
// members below, whose layout callers compile against.
class KELRBAOBSERVER_EXPORT KELRbaStickerFeature : public VisSGOccurrenceFeature {
 public:
  static const unsigned int FeatureId;    // 6
  static const unsigned int FeatureFlag;  // 1 << FeatureId

  KELRbaStickerFeature();
  KELRbaStickerFeature(const KELRbaStickerFeature&) = delete;
  KELRbaStickerFeature& operator=(const KELRbaStickerFeature&) = delete;
  virtual ~KELRbaStickerFeature();

  // New copies, or null when no list is recorded.
  KELListPtrKELBaseUnknown* GetStickers();
  KELListPtrKELBaseUnknown* GetFaceStickers();
  // Replace the held list with a copy of `stickers` (or with nothing).
  void SetStickers(KELListPtrKELBaseUnknown* stickers);
  void SetFaceStickers(KELListPtrKELBaseUnknown* stickers);
  void SetFather(KELRbaStickerFeature* father);
  // Appends to `stack`, with one reference each, this feature's object
  // stickers from last to first, then its father's, up to the root.
  void GetStack(KELListPtrKELBaseUnknown* stack);

 private:
  // Lets tests read the father link; defined with the tests, it exports nothing.
  friend struct StickerFeatureTestOnlyAccess;

  KELListPtrKELBaseUnknown* _Stickers;
  KELListPtrKELBaseUnknown* _FaceStickers;
  KELRbaStickerFeature* _Father;
};
