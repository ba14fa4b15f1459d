/*
 * Keeps the entries in one power-of-two slot array, each at its hashed slot or further along the
 * unbroken run of filled slots after it. Probes end at an empty slot, so Reserve must make room
 * before Insert adds a new pair.
 */
#include "VisSGPointerPairIndex.h"

#include <utility>

void VisSGPointerPairIndex::Reserve(std::size_t count) {
  if (4 * count <= 3 * _Slots.size()) return;
  // Finds the smallest table at most 3/4 full: 6 entries fit 8 slots, 7 need 16.
  unsigned bits = 3;
  while ((std::size_t{3} << bits) < 4 * count) ++bits;
  if ((std::size_t{1} << bits) <= _Slots.size()) return;
  std::vector<Entry> slots(std::size_t{1} << bits, Entry{nullptr, nullptr, nullptr});
  std::swap(_Slots, slots);
  _Mask = _Slots.size() - 1;
  _Shift = 64 - bits;
  // SlotOf reads the mask and shift, so both are set before entries are placed again; _Size
  // already counts them.
  for (const Entry& entry : slots)
    if (entry._Value) Place(entry);
}

void VisSGPointerPairIndex::Place(const Entry& entry) noexcept {
  std::size_t slot = SlotOf(entry._First, entry._Second);
  while (_Slots[slot]._Value) slot = (slot + 1) & _Mask;
  _Slots[slot] = entry;
}

void VisSGPointerPairIndex::Insert(const void* first, const void* second, void* value) noexcept {
  for (std::size_t slot = SlotOf(first, second);; slot = (slot + 1) & _Mask) {
    Entry& entry = _Slots[slot];
    if (!entry._Value) {
      entry = {first, second, value};
      ++_Size;
      return;
    }
    if (entry._First == first && entry._Second == second) {
      entry._Value = value;
      return;
    }
  }
}

void VisSGPointerPairIndex::Erase(const void* first, const void* second) noexcept {
  if (_Slots.empty()) return;
  std::size_t hole = SlotOf(first, second);
  for (;; hole = (hole + 1) & _Mask) {
    const Entry& entry = _Slots[hole];
    if (!entry._Value) return;
    if (entry._First == first && entry._Second == second) break;
  }
  --_Size;
  // Each following entry of the run moves into the hole unless its own slot
  // lies cyclically after the hole, where a probe for it would stop first.
  for (std::size_t next = (hole + 1) & _Mask; _Slots[next]._Value; next = (next + 1) & _Mask) {
    const std::size_t home = SlotOf(_Slots[next]._First, _Slots[next]._Second);
    // Distances wrap: with 8 slots, hole 7 and next 1, home 7 gives 2 >= 2 and moves, home 0 gives
    // 1 >= 2 and stays.
    if (((next - home) & _Mask) >= ((next - hole) & _Mask)) {
      _Slots[hole] = _Slots[next];
      hole = next;
    }
  }
  // Clearing the value is enough, since probes test it before the keys.
  _Slots[hole]._Value = nullptr;
}
