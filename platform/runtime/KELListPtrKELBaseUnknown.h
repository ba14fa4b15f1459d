#pragma once

#include "KELBaseUnknown.h"
#include "KELRawCollPV.h"

// A list of components at positions 1 to Size(). The list itself takes and
// drops no references: by convention whoever owns a list owns one reference
// per non-null element and releases them before deleting it.
class KELListPtrKELBaseUnknown : public KELRawCollPV {
 public:
  explicit KELListPtrKELBaseUnknown(int initialCapacity = 0);
  // Same pointers, same order; no AddRef.
  KELListPtrKELBaseUnknown(const KELListPtrKELBaseUnknown& other);
  // Frees the container only; no Release.
  ~KELListPtrKELBaseUnknown() override;

  // The element at `position` (1 to Size()), or null outside that range; a
  // read outside it breaks the contract and is counted. Not const: that is
  // the runtime's declaration, which callers' binaries name.
  KELBaseUnknown* operator[](int position);
};
