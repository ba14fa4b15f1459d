#include "StickerFeatureSons.h"

#include <cstdint>

namespace {
// Trivially destructible and constant-initialised: features destroyed during
// the process's exit still find it, and it is empty by then.
StickerFeatureSons moduleTable;
}  // namespace

StickerFeatureSons& StickerFeatureSons::OfModule() { return moduleTable; }

std::size_t StickerFeatureSons::Home(const KELRbaStickerFeature* feature) const {
  // The feature's 4 KiB page picks where a run of slots starts (Fibonacci
  // hashing spreads the page numbers), its place in the page a slot of that
  // run, one per 32 bytes. Features made one after the other, as a walk
  // makes them, share pages and take neighbouring slots: the walk's look-ups
  // and a removal's shifts read the array forward instead of missing the
  // cache once per feature.
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(feature));
  const std::uint64_t runStart = ((bits >> 12) * 0x9E3779B97F4A7C15ull) >> 32;
  const std::uint64_t placeInPage = (bits & 4095) >> 5;
  return static_cast<std::size_t>(runStart + placeInPage) & (_Capacity - 1);
}

StickerFeatureSons::Slot* StickerFeatureSons::Find(const KELRbaStickerFeature* feature) const {
  if (_Count == 0) return nullptr;
  for (std::size_t index = Home(feature);; index = (index + 1) & (_Capacity - 1)) {
    Slot& slot = _Slots[index];
    if (slot._Feature == feature) return &slot;
    if (!slot._Feature) return nullptr;
  }
}

StickerFeatureSons::Slot& StickerFeatureSons::Claim(const KELRbaStickerFeature* feature) {
  std::size_t index = Home(feature);
  for (; _Slots[index]._Feature; index = (index + 1) & (_Capacity - 1))
    if (_Slots[index]._Feature == feature) return _Slots[index];
  ++_Count;
  _Slots[index] = {feature, nullptr, nullptr, nullptr, nullptr};
  return _Slots[index];
}

void StickerFeatureSons::ReleaseIfUnused(Slot& slot) {
  if (slot._Father || slot._FirstSon) return;
  if (--_Count == 0) {
    delete[] _Slots;
    _Slots = nullptr;
    _Capacity = 0;
    return;
  }
  // Backward-shift deletion: move later slots of the run into the hole when
  // their home does not lie between the hole and them.
  std::size_t hole = static_cast<std::size_t>(&slot - _Slots);
  // _Slots is set while _Count is not zero; the analyzer loses that across Find.
  // NOLINTNEXTLINE(clang-analyzer-core.NullDereference)
  for (std::size_t index = (hole + 1) & (_Capacity - 1); _Slots[index]._Feature;
       index = (index + 1) & (_Capacity - 1)) {
    const std::size_t home = Home(_Slots[index]._Feature);
    if (((index - home) & (_Capacity - 1)) >= ((index - hole) & (_Capacity - 1))) {
      _Slots[hole] = _Slots[index];
      hole = index;
    }
  }
  _Slots[hole]._Feature = nullptr;
}

void StickerFeatureSons::MakeRoomFor(bool sonHasSlot, const KELRbaStickerFeature* son,
                                     const KELRbaStickerFeature* father) {
  const std::size_t missing = (sonHasSlot ? 0 : 1) + (father != son && !Find(father) ? 1 : 0);
  if (2 * (_Count + missing) <= _Capacity) return;
  // At most two slots are missing and the array is at least half free:
  // doubling it is enough.
  const std::size_t capacity = _Capacity ? 2 * _Capacity : 64;
  Slot* const previous = _Slots;
  const std::size_t previousCapacity = _Capacity;
  _Slots = new Slot[capacity]();  // may throw: nothing has changed yet
  _Capacity = capacity;
  _Count = 0;
  for (std::size_t index = 0; index < previousCapacity; ++index)
    if (previous[index]._Feature) Claim(previous[index]._Feature) = previous[index];
  delete[] previous;
}

void StickerFeatureSons::Link(KELRbaStickerFeature* son, KELRbaStickerFeature* father) {
  Slot& fatherSlot = Claim(father);
  KELRbaStickerFeature* const next = fatherSlot._FirstSon;
  fatherSlot._FirstSon = son;
  // A claim moves no slot: the father's stays valid.
  Slot& sonSlot = Claim(son);
  sonSlot._Father = father;
  sonSlot._PreviousSibling = nullptr;
  sonSlot._NextSibling = next;
  if (next) Find(next)->_PreviousSibling = son;
}

void StickerFeatureSons::Unlink(const KELRbaStickerFeature* son) {
  Slot& sonSlot = *Find(son);
  KELRbaStickerFeature* const previous = sonSlot._PreviousSibling;
  KELRbaStickerFeature* const next = sonSlot._NextSibling;
  if (previous)
    Find(previous)->_NextSibling = next;
  else
    Find(sonSlot._Father)->_FirstSon = next;
  if (next) Find(next)->_PreviousSibling = previous;
  sonSlot._Father = nullptr;
  sonSlot._PreviousSibling = sonSlot._NextSibling = nullptr;
}

void StickerFeatureSons::ReleaseIfUnused(const KELRbaStickerFeature* feature) {
  // Gone already when a son was its own father.
  if (Slot* slot = Find(feature)) ReleaseIfUnused(*slot);
}

void StickerFeatureSons::SetFather(KELRbaStickerFeature* son, KELRbaStickerFeature* father) {
  const Slot* const sonSlot = Find(son);
  KELRbaStickerFeature* const recorded = sonSlot ? sonSlot->_Father : nullptr;
  if (recorded == father) return;
  if (father) MakeRoomFor(sonSlot != nullptr, son, father);
  if (recorded) Unlink(son);
  if (father) Link(son, father);
  // Each release may move other slots: each is looked up afresh.
  if (!father) ReleaseIfUnused(son);
  if (recorded) ReleaseIfUnused(recorded);
}

KELRbaStickerFeature* StickerFeatureSons::FatherOf(const KELRbaStickerFeature* son) const {
  const Slot* slot = Find(son);
  return slot ? slot->_Father : nullptr;
}

KELRbaStickerFeature* StickerFeatureSons::AnySon(const KELRbaStickerFeature* father) const {
  const Slot* slot = Find(father);
  return slot ? slot->_FirstSon : nullptr;
}
