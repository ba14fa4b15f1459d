/*
 * Registers the class under KELRep on the first request for its meta object; later requests,
 * static or virtual, get the stored pointer.
 */
#include "KEL3DCustomRep.h"

#include "KELMetaClass.h"

namespace {
KELMetaClass* meta = nullptr;
}  // namespace

KELMetaClass* KEL3DCustomRep::GetClassMeta() { return MetaObject(); }

KELMetaClass* KEL3DCustomRep::MetaObject() {
  if (!meta)
    meta = fct_RetrieveMetaObject("KEL3DCustomRep", KELTypeOfClass_Component, KELRep::MetaObject(),
                                  nullptr, "Visualization", sizeof(KEL3DCustomRep));
  return meta;
}
