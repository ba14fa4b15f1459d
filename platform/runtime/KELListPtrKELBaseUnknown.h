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
  KELListPtrKELBaseUnknown(const KELListPtrKELBaseUnknown& other) = default;
  // Frees the container only; no Release.
  ~KELListPtrKELBaseUnknown() override;

  KELBaseUnknown* operator[](int position) const {
    return static_cast<KELBaseUnknown*>(KELRawCollPV::operator[](position));
  }
};
