/*
 * Makes the class's meta object on first use, based on KELRep's, and returns it for static and
 * virtual queries alike.
 */
#include "KEL3DBagRep.h"

#include "KELMetaClass.h"

namespace {
KELMetaClass* meta = nullptr;
}  // namespace

KELMetaClass* KEL3DBagRep::GetClassMeta() { return MetaObject(); }

KELMetaClass* KEL3DBagRep::MetaObject() {
  if (!meta)
    meta = fct_RetrieveMetaObject("KEL3DBagRep", KELTypeOfClass_Component, KELRep::MetaObject(),
                                  nullptr, "Visualization", sizeof(KEL3DBagRep));
  return meta;
}
