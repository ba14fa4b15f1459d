#include "KELRawCollPV.h"

#include <cstring>

KELRawCollPV::KELRawCollPV(int initialCapacity)
    : _Count(0), _Capacity(kInlineCapacity), _Elements(_Inline) {
  Reserve(initialCapacity);
  KELNoteListMade();
}

KELRawCollPV::KELRawCollPV(const KELRawCollPV& other)
    : _Count(0), _Capacity(kInlineCapacity), _Elements(_Inline) {
  Append(other);
  KELNoteListMade();
}

KELRawCollPV::~KELRawCollPV() {
  if (_Elements != _Inline) delete[] _Elements;
  KELNoteListDestroyed();
}

void KELRawCollPV::Reserve(int capacity) {
  if (capacity <= _Capacity) return;
  void** grown = new void*[capacity];
  if (_Count > 0) std::memcpy(grown, _Elements, sizeof(void*) * _Count);
  if (_Elements != _Inline) delete[] _Elements;
  _Elements = grown;
  _Capacity = capacity;
}

int KELRawCollPV::Append(const KELRawCollPV& other) {
  const int added = other._Count;  // read first: `other` may be this list
  if (added == 0) return _Count;
  if (_Count + added > _Capacity) {
    int capacity = _Capacity;
    while (capacity < _Count + added) capacity *= 2;
    Reserve(capacity);
  }
  std::memmove(_Elements + _Count, other._Elements, sizeof(void*) * added);
  _Count += added;
  return _Count;
}
