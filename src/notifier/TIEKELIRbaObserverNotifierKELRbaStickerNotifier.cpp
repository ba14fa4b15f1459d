#include "TIEKELIRbaObserverNotifierKELRbaStickerNotifier.h"

#include <memory>
#include <new>

#include "KELMetaClass.h"
#include "KELRbaStickerNotifier.h"
#include "KELTieFunctions.h"
#include "Tie_StackCtx.h"

using Tie = TIEKELIRbaObserverNotifierKELRbaStickerNotifier;

namespace {
KELMetaClass* tieMeta = nullptr;
// The one notifier behind every tie, as the runtime handed it back at the
// latest construction. The module holds no reference of its own on it.
KELBaseUnknown* sharedNotifier = nullptr;

// Storage for one tie from the class-level allocator, given back unless a
// tie was built in it: building one may throw.
struct TieStorageRelease {
  void operator()(void* storage) const { Tie::operator delete(storage); }
};
using TieStorage = std::unique_ptr<void, TieStorageRelease>;
}  // namespace

KELMetaClass* Tie::MetaObject() {
  if (tieMeta) return tieMeta;
  // Null from the class-level allocator: nothing is built and the slot stays
  // empty, so a later call tries again.
  tieMeta = new KELMetaClass(&IID_KELIRbaObserverNotifier, "KELIRbaObserverNotifier",
                             KELIRbaObserverNotifier::MetaObject(),
                             KELRbaStickerNotifier::MetaObject(), KELTypeOfClass_Tie);
  return tieMeta;
}

Tie::TIEKELIRbaObserverNotifierKELRbaStickerNotifier(KELBaseUnknown* object,
                                                     KELBaseUnknown* second) {
  KELMetaClass* const meta = MetaObject();
  KELMetaClass* const notifier = KELRbaStickerNotifier::MetaObject();
  sharedNotifier =
      Tie_Construct(this, meta, &_Impl, 1, object, *notifier->_ClassId, notifier->_TypeOfClass,
                    sharedNotifier, &CreateStickerNotifier, second, &_Second);
}

Tie::~TIEKELIRbaObserverNotifierKELRbaStickerNotifier() {
  Tie_Destruct(this, &_Impl, MetaObject()->_TypeOfClass, _RefCount);
}

HRESULT Tie::QueryInterface(const GUID& iid, void** out) {
  return Tie_Query(this, _Impl, _Second, MetaObject(), 1, iid, out);
}

KELULong Tie::AddRef() { return Tie_AddRef(_Impl, MetaObject()->_TypeOfClass, &_RefCount); }

KELULong Tie::Release() {
  int destroy = 0;
  const KELULong result =
      Tie_Release(&destroy, &_Impl, _Second, MetaObject()->_TypeOfClass, &_RefCount);
  if (destroy) delete this;
  // Nothing of the tie is touched past this point.
  return result;
}

KELMetaClass* Tie::GetClassMeta() { return MetaObject(); }

void Tie::NotifyObservers() {
  Tie_StackCtx context;
  // A tie exists only once there is a shared notifier, and it never goes.
  static_cast<KELRbaStickerNotifier*>(context.Run(sharedNotifier, _Impl))->NotifyObservers();
}

extern "C" KELBaseUnknown* CreateTIEKELIRbaObserverNotifierKELRbaStickerNotifier(
    KELBaseUnknown* object, KELBaseUnknown* second) {
  if (IUnknown* live = Tie_Link(object, second, IID_KELIRbaObserverNotifier))
    return static_cast<KELBaseUnknown*>(live);
  TieStorage storage(Tie::operator new(sizeof(Tie)));
  if (!storage) return nullptr;
  // Every operation of a tie reads its meta class: without one, build nothing.
  if (!Tie::MetaObject()) return nullptr;
  Tie* const tie = ::new (storage.get()) Tie(object, second);
  static_cast<void>(storage.release());
  // A tie without a shared notifier would drop every call without a word:
  // give back what its construction took (its entry in the runtime's book,
  // its reference on the object) and let the next request try again.
  if (!sharedNotifier) {
    tie->Release();
    return nullptr;
  }
  return tie;
}
