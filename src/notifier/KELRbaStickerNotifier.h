#pragma once

#include "KELBaseUnknown.h"

// The module's implementation of KELIRbaObserverNotifier on reps: an
// extension of KEL3DBagRep, KELSurfacicRep and KEL3DCustomRep. One instance,
// the shared notifier, serves every rep; a call through a rep's tie binds it
// to that rep (GetImpl(0)) for the length of the call. It holds no state.
class KELRbaStickerNotifier : public KELBaseUnknown {
 public:
  static KELMetaClass* MetaObject();

  KELMetaClass* GetClassMeta() override;
  const char* IsA() const override;
  int IsAKindOf(const char* className) const override;
  // Tells every observer of the bound rep, in list order, that its sticker
  // feature changed. Takes and drops no references.
  virtual void NotifyObservers();

 protected:
  ~KELRbaStickerNotifier() override;
};

// A new notifier, or null when no storage is given.
KELBaseUnknown* CreateStickerNotifier();
