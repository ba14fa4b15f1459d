/*
 * Gives the class its meta class, retrieved on first use with KELRep's as its base and then kept
 * for later calls.
 */
#include "KELSurfacicRep.h"

#include "KELMetaClass.h"

namespace {
KELMetaClass* meta = nullptr;
}  // namespace

KELMetaClass* KELSurfacicRep::GetClassMeta() { return MetaObject(); }

KELMetaClass* KELSurfacicRep::MetaObject() {
  if (!meta)
    meta = fct_RetrieveMetaObject("KELSurfacicRep", KELTypeOfClass_Component, KELRep::MetaObject(),
                                  nullptr, "Visualization", sizeof(KELSurfacicRep));
  return meta;
}
