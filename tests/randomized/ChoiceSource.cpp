/*
 * Draws choices by modulo, from a mixed 64-bit state or from successive input bytes.
 */
#include "ChoiceSource.h"

unsigned int SeededChoices::Below(unsigned int bound) {
  _State += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = _State;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return bound <= 1 ? 0 : static_cast<unsigned int>(z % bound);
}

unsigned int ByteChoices::Below(unsigned int bound) {
  if (bound <= 1) return 0;
  unsigned int value = 0;
  // Bound 300 takes two bytes, at spans 1 and 256; a span shifted to zero ends the loop.
  for (unsigned int span = 1; span < bound && span != 0; span <<= 8) {
    value = (value << 8) | (_Next < _Size ? _Data[_Next] : 0u);
    ++_Next;
  }
  return value % bound;
}
