#include "KELRawCollPV.h"

#include <cstring>

#include "KELContractBreaks.h"
#include "KELListBlocks.h"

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
  if (initialCapacity > kInlineCapacity) GrowTo(initialCapacity);
  ++liveLists;
}

KELRawCollPV::KELRawCollPV(const KELRawCollPV& other)
    : _Count(0), _Capacity(kInlineCapacity), _Elements(_Inline) {
  if (other._Count > kInlineCapacity) GrowTo(other._Count);
  copyElements(other._Elements, other._Count, _Elements);
  _Count = other._Count;
  ++liveLists;
}

KELRawCollPV::~KELRawCollPV() {
  if (_Elements != _Inline) KELGiveBackListBlock(_Elements, _Capacity);
  --liveLists;
}

int KELRawCollPV::Append(void* element) {
  if (_Count == _Capacity) GrowTo(_Count + 1);
  _Elements[_Count++] = element;
  return _Count;
}

// With `other` this list, its elements are read after the growth, from
// where they now are, and copied behind themselves.
int KELRawCollPV::Append(const KELRawCollPV& other) {
  const int added = other._Count;
  if (_Count + added > _Capacity) GrowTo(_Count + added);
  copyElements(other._Elements, added, _Elements + _Count);
  _Count += added;
  return _Count;
}

// A block that cannot be had leaves the list as it was.
void KELRawCollPV::GrowTo(int capacity) {
  const int grownCapacity = KELListBlockCapacity(capacity);
  if (_Elements == _Inline) {
    void** grown = KELTakeListBlock(grownCapacity);
    copyElements(_Elements, _Count, grown);
    _Elements = grown;
  } else {
    _Elements = KELGrowListBlock(_Elements, _Capacity, _Count, grownCapacity);
  }
  _Capacity = grownCapacity;
}
