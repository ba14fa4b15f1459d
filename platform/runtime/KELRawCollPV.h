#pragma once

#include "KELContractBreaks.h"

// Growable array of untyped pointers at positions 1 to Size(). Up to four
// elements live inside the object, so a short list costs one allocation.
// The collection never touches what its pointers point to.
class KELRawCollPV {
 public:
  explicit KELRawCollPV(int initialCapacity = 0);
  // Same pointers, same order.
  KELRawCollPV(const KELRawCollPV& other);
  KELRawCollPV& operator=(const KELRawCollPV&) = delete;
  virtual ~KELRawCollPV();

  int Size() const { return _Count; }
  // The element at `position` (1 to Size()), or null outside that range; a
  // read outside it breaks the contract and is counted.
  void* operator[](int position) const {
    if (position >= 1 && position <= _Count) return _Elements[position - 1];
    KELNoteListReadOutOfRange();
    return nullptr;
  }

  // Both return the new element count. Appending one element is inline:
  // stacks of stickers are collected one element at a time.
  int Append(void* element) {
    if (_Count == _Capacity) Reserve(_Capacity * 2);
    _Elements[_Count++] = element;
    return _Count;
  }
  int Append(const KELRawCollPV& other);

 private:
  static constexpr int kInlineCapacity = 4;

  void Reserve(int capacity);

  int _Count;
  int _Capacity;
  void** _Elements;
  void* _Inline[kInlineCapacity];
};
