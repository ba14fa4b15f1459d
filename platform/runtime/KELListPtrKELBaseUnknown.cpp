/*
 * Adds typed reading at checked positions to the raw pointer collection, and counts the calls that
 * break the list's contract.
 */
#include "KELListPtrKELBaseUnknown.h"

#include "KELContractBreaks.h"

KELListPtrKELBaseUnknown::KELListPtrKELBaseUnknown(int initialCapacity)
    : KELRawCollPV(initialCapacity) {
  // Any capacity works; the module's contract is to ask for none.
  if (initialCapacity != 0) ++KELRecordedContractBreaks()._ListsMadeWithCapacity;
}

KELListPtrKELBaseUnknown::KELListPtrKELBaseUnknown(const KELListPtrKELBaseUnknown& other) = default;

KELListPtrKELBaseUnknown::~KELListPtrKELBaseUnknown() = default;

KELBaseUnknown* KELListPtrKELBaseUnknown::operator[](int position) {
  // Position 1 is _Elements[0]. On an empty list no position passes, so each read is counted and
  // gives null.
  if (position >= 1 && position <= _Count)
    return static_cast<KELBaseUnknown*>(_Elements[position - 1]);
  ++KELRecordedContractBreaks()._ListReadsOutOfRange;
  return nullptr;
}
