#include "KELListPtrKELBaseUnknown.h"

KELListPtrKELBaseUnknown::KELListPtrKELBaseUnknown(int initialCapacity)
    : KELRawCollPV(initialCapacity) {}

KELListPtrKELBaseUnknown::~KELListPtrKELBaseUnknown() = default;
