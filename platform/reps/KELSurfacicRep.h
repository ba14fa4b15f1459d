/*
 * A kind of KELRep that adds only its own meta class.
 */
#pragma once

#include "KELRep.h"

class KELSurfacicRep : public KELRep {
 public:
  KELMetaClass* GetClassMeta() override;
  static KELMetaClass* MetaObject();

 protected:
  ~KELSurfacicRep() override = default;
};
