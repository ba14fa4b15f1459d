#pragma once

#include "KELTypes.h"

// The system's base interface: its three operations take the first three
// slots of every component's dispatch table.
class IUnknown {
 public:
  virtual HRESULT QueryInterface(const GUID& iid, void** out) = 0;
  virtual KELULong AddRef() = 0;
  virtual KELULong Release() = 0;

 protected:
  ~IUnknown() = default;
};

extern const GUID IID_IUnknown;
