#pragma once

#include "KELBaseUnknown.h"

// Tells the observers of an object that its sticker feature changed.
class KELIRbaObserverNotifier : public KELBaseUnknown {
 public:
  virtual void NotifyObservers() = 0;

  static KELMetaClass* MetaObject();

 protected:
  ~KELIRbaObserverNotifier() override = default;
};

extern const GUID IID_KELIRbaObserverNotifier;
