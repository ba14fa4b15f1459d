/*
 * Defines the interface's id and makes its meta object on the first call, keeping it in a
 * file-local pointer for later calls.
 */
#include "KELIRbaObserverNotifier.h"

#include "KELMetaClass.h"

const GUID IID_KELIRbaObserverNotifier = {
    0x5e1d7a40, 0x2c3b, 0x4f1e, {0x9a, 0x61, 0x0b, 0x7d, 0x4c, 0x22, 0xe8, 0x35}};

namespace {
KELMetaClass* notifierInterfaceMeta = nullptr;
}  // namespace

KELMetaClass* KELIRbaObserverNotifier::MetaObject() {
  // A null result is not remembered: the next call asks again.
  if (!notifierInterfaceMeta)
    notifierInterfaceMeta = KELRetrieveMetaObjectWithId(
        IID_KELIRbaObserverNotifier, "KELIRbaObserverNotifier", KELTypeOfClass_Interface,
        KELBaseUnknown::MetaObject(), "RenderingBase", sizeof(KELIRbaObserverNotifier));
  return notifierInterfaceMeta;
}
