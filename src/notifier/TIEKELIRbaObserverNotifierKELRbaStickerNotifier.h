#pragma once

#include "KELIRbaObserverNotifier.h"
#include "KELRbaObserverExport.h"

// The KELIRbaObserverNotifier of one rep: forwards NotifyObservers to the
// shared notifier, bound to that rep for the call. Its state (the rep in
// _Impl, its reference count, _Second) is the runtime's, kept through the
// Tie_* functions; the tie holds a reference on its rep for its life.
class TIEKELIRbaObserverNotifierKELRbaStickerNotifier : public KELIRbaObserverNotifier {
 public:
  // Builds nothing on its own: use the creation function.
  TIEKELIRbaObserverNotifierKELRbaStickerNotifier(KELBaseUnknown* object, KELBaseUnknown* second);

  // The tie's meta class, made on the first call whose allocation succeeds;
  // null while it cannot be had.
  KELRBAOBSERVER_EXPORT static KELMetaClass* MetaObject();

  HRESULT QueryInterface(const GUID& iid, void** out) override;
  using KELBaseUnknown::QueryInterface;
  KELULong AddRef() override;
  KELULong Release() override;
  KELMetaClass* GetClassMeta() override;
  void NotifyObservers() override;

 protected:
  ~TIEKELIRbaObserverNotifierKELRbaStickerNotifier() override;
};

// The tie of `object`, with one reference for the caller: the live one when
// there is one, else a new one. Null when no tie can be built.
extern "C" KELRBAOBSERVER_EXPORT KELBaseUnknown*
CreateTIEKELIRbaObserverNotifierKELRbaStickerNotifier(KELBaseUnknown* object,
                                                      KELBaseUnknown* second);
