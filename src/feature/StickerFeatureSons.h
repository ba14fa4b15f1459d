#pragma once

#include <cstddef>

class KELRbaStickerFeature;

// For each sticker feature, the features whose father link points to it, so
// that destroying a feature can re-link them. The table lives beside the
// features, not in them: a feature's layout is fixed by the callers that
// compile against its declaration.
//
// Each feature that is a son or a father has one slot: its father, the first
// of its sons and its place among its father's sons (an intrusive list of
// siblings). The slots sit in one open-addressed array, so a change of a link
// is a few probes and allocates nothing unless the array must grow; only
// changes of a link touch the table. With no link recorded it holds no
// storage.
class StickerFeatureSons {
 public:
  // The table of the module's features.
  static StickerFeatureSons& OfModule();

  // Records `son` among the sons of `father` and of no other feature, or of
  // none when `father` is null, whatever it recorded before: what the table
  // holds, not what a caller believes, decides what is undone. Allocates
  // only when `son` or `father` has no slot yet, and then before changing
  // anything: a failed allocation leaves the table as it was. Setting no
  // father never allocates.
  void SetFather(KELRbaStickerFeature* son, KELRbaStickerFeature* father);

  // The father `son` is recorded under, or null.
  KELRbaStickerFeature* FatherOf(const KELRbaStickerFeature* son) const;
  // One of the sons of `father`, or null when it has none.
  KELRbaStickerFeature* AnySon(const KELRbaStickerFeature* father) const;

  std::size_t SlotCount() const { return _Count; }

 private:
  friend struct StickerFeatureSonsTestOnlyAccess;

  struct Slot {
    const KELRbaStickerFeature* _Feature;  // null: a free slot
    KELRbaStickerFeature* _Father;         // null: not a son
    KELRbaStickerFeature* _FirstSon;       // null: not a father
    KELRbaStickerFeature* _PreviousSibling;
    KELRbaStickerFeature* _NextSibling;
  };

  std::size_t Home(const KELRbaStickerFeature* feature) const;
  Slot* Find(const KELRbaStickerFeature* feature) const;
  // The feature's slot, made when it has none; there must be room for it.
  Slot& Claim(const KELRbaStickerFeature* feature);
  // Frees the slot when it records nothing any more.
  void ReleaseIfUnused(Slot& slot);
  void ReleaseIfUnused(const KELRbaStickerFeature* feature);
  // Grows the array when the slots that `son` (which the caller has looked
  // up) and `father` lack would fill it past half.
  void MakeRoomFor(bool sonHasSlot, const KELRbaStickerFeature* son,
                   const KELRbaStickerFeature* father);
  // Puts `son`, recorded under no father, first among the sons of `father`;
  // both slots must have room.
  void Link(KELRbaStickerFeature* son, KELRbaStickerFeature* father);
  // Takes `son` off its father's sons, keeping its slot.
  void Unlink(const KELRbaStickerFeature* son);

  Slot* _Slots = nullptr;
  std::size_t _Capacity = 0;  // zero or a power of two, at least twice _Count
  std::size_t _Count = 0;
};
