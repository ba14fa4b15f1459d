#include "Tie_StackCtx.h"

#include "KELBaseUnknown.h"

KELBaseUnknown* Tie_StackCtx::Run(KELBaseUnknown* extension, KELBaseUnknown* object) {
  if (!extension) {
    // Nothing to bind: record a location whose write-back changes nothing.
    _Location = &_Previous;
    _Previous = nullptr;
    return nullptr;
  }
  _Location = &extension->_Impl;
  _Previous = extension->_Impl;
  extension->_Impl = object;
  return extension;
}
