#include "KELRawCollPV.h"

#include <cstring>

#include "KELContractBreaks.h"

namespace {
int liveLists = 0;

// Lists are short: a few elements are copied in a loop, a call to the
// library's copy pays only for long ones. The ranges never overlap.
void copyElements(void* const* from, int count, void** to) {
  if (count > 8) {
    std::memcpy(to, from, sizeof(void*) * count);
    return;
  }
  for (int index = 0; index < count; ++index) to[index] = from[index];
}
}  // namespace

int KELLiveListCount() { return liveLists; }

KELRawCollPV::KELRawCollPV(int initialCapacity)
    : _Count(0), _Capacity(kInlineCapacity), _Elements(_Inline) {
  Reserve(initialCapacity);
  ++liveLists;
}

KELRawCollPV::KELRawCollPV(const KELRawCollPV& other)
    : _Count(0), _Capacity(kInlineCapacity), _Elements(_Inline) {
  Reserve(other._Count);
  copyElements(other._Elements, other._Count, _Elements);
  _Count = other._Count;
  ++liveLists;
}

KELRawCollPV::~KELRawCollPV() {
  if (_Elements != _Inline) delete[] _Elements;
  --liveLists;
}

int KELRawCollPV::Append(void* element) {
  if (_Count == _Capacity) Reserve(_Capacity * 2);
  _Elements[_Count++] = element;
  return _Count;
}

// With `other` this list, its elements are read after the growth, from
// where they now are, and copied behind themselves.
int KELRawCollPV::Append(const KELRawCollPV& other) {
  const int added = other._Count;
  if (_Count + added > _Capacity) {
    int capacity = _Capacity;
    while (capacity < _Count + added) capacity *= 2;
    Reserve(capacity);
  }
  copyElements(other._Elements, added, _Elements + _Count);
  _Count += added;
  return _Count;
}

void KELRawCollPV::Reserve(int capacity) {
  if (capacity <= _Capacity) return;
  void** grown = new void*[capacity];
  copyElements(_Elements, _Count, grown);
  if (_Elements != _Inline) delete[] _Elements;
  _Elements = grown;
  _Capacity = capacity;
}
