/*
 * A KELRep that differs from its base only in its meta object.
 */
#pragma once

#include "KELRep.h"

class KEL3DBagRep : public KELRep {
 public:
  KELMetaClass* GetClassMeta() override;
  static KELMetaClass* MetaObject();

 protected:
  ~KEL3DBagRep() override = default;
};
