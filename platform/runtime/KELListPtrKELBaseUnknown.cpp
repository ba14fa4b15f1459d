#include "KELListPtrKELBaseUnknown.h"

KELListPtrKELBaseUnknown::KELListPtrKELBaseUnknown(int initialCapacity)
    : KELRawCollPV(initialCapacity) {
  // Any capacity works; the module's contract is to ask for none.
  if (initialCapacity != 0) ++KELRecordedContractBreaks()._ListsMadeWithCapacity;
}

KELListPtrKELBaseUnknown::~KELListPtrKELBaseUnknown() = default;
