#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A hash index from a pair of pointers to a non-null pointer, for look-ups
// that must cost the same however many entries share one of the pointers
// (the root node is the father of about every tenth occurrence). Open
// addressing with linear probing; erasing shifts the following entries back,
// so no tombstones slow later probes. At most 3/4 full.
//
// Reserve is the only operation that allocates: a caller that reserves
// first can then Insert without anything that may fail.
class VisSGPointerPairIndex {
 public:
  // The value under (first, second), or null.
  void* Find(const void* first, const void* second) const {
    if (_Slots.empty()) return nullptr;
    for (std::size_t slot = SlotOf(first, second);; slot = (slot + 1) & _Mask) {
      const Entry& entry = _Slots[slot];
      if (!entry._Value) return nullptr;
      if (entry._First == first && entry._Second == second) return entry._Value;
    }
  }
  // Room for `count` entries in all; keeps the entries when it throws.
  void Reserve(std::size_t count);
  // Sets the value under (first, second), which is not null. The index
  // must have room for one more entry when the pair is new.
  void Insert(const void* first, const void* second, void* value) noexcept;
  // Removes the entry under (first, second), if any.
  void Erase(const void* first, const void* second) noexcept;

  std::size_t Size() const { return _Size; }
  // Bytes of the table itself.
  std::size_t CapacityBytes() const { return _Slots.capacity() * sizeof(Entry); }

 private:
  struct Entry {
    const void* _First;
    const void* _Second;
    void* _Value;  // null: an empty slot
  };

  std::size_t SlotOf(const void* first, const void* second) const {
    // The first address spread by Fibonacci hashing (the product's top bits),
    // the second added as it is: keys whose second addresses follow each
    // other, as the nodes of a pool made in walk order do, lie in the table
    // in that order, so that a walk reads it forward instead of at random.
    const std::uint64_t spread =
        (reinterpret_cast<std::uintptr_t>(first) * std::uint64_t{0x9E3779B97F4A7C15}) >> _Shift;
    return static_cast<std::size_t>(spread + (reinterpret_cast<std::uintptr_t>(second) >> 3)) &
           _Mask;
  }
  void Place(const Entry& entry) noexcept;

  std::vector<Entry> _Slots;
  std::size_t _Mask = 0;
  unsigned _Shift = 64;
  std::size_t _Size = 0;
};
