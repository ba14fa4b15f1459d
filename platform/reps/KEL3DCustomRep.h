/*
 * Adds its own meta object to KELRep and inherits all other behaviour.
 */
#pragma once

#include "KELRep.h"

class KEL3DCustomRep : public KELRep {
 public:
  KELMetaClass* GetClassMeta() override;
  static KELMetaClass* MetaObject();

 protected:
  ~KEL3DCustomRep() override = default;
};
