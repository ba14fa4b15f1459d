#include "KELTieFunctions.h"

#include "KELBaseUnknown.h"
#include "KELContractBreaks.h"
#include "KELLiveTies.h"

// Ties and objects live on the scene-graph thread: counts are plain integers.
// The kinds of class passed in are the tie's own; this runtime counts every
// tie the same way.

IUnknown* Tie_Link(KELBaseUnknown* object, KELBaseUnknown*, const GUID& iid) {
  const KELLiveTie* live = KELFindLiveTie(object, iid);
  if (!live) return nullptr;
  live->_Tie->AddRef();
  return live->_Tie;
}

KELBaseUnknown* Tie_Construct(IUnknown* tie, KELMetaClass* tieClass, KELBaseUnknown** objectSlot,
                              int style, KELBaseUnknown* object, const GUID& implementationId,
                              ENUMTypeOfClass implementationKind, KELBaseUnknown* shared,
                              KELBaseUnknown* (*create)(), KELBaseUnknown* second,
                              KELBaseUnknown** secondSlot) {
  if (object) object->AddRef();
  *objectSlot = object;
  *secondSlot = second;
  // An extension has one instance for all the objects it extends; it is
  // made on the first construction that finds none.
  KELBaseUnknown* implementation = shared ? shared : create ? create() : nullptr;
  KELEnterLiveTie({tie, tieClass->_ClassId, object, tieClass, style, &implementationId,
                   implementationKind, implementation});
  return implementation;
}

HRESULT Tie_Query(IUnknown* tie, KELBaseUnknown* object, KELBaseUnknown*, KELMetaClass* tieClass,
                  int style, const GUID& iid, void** out) {
  if (style != 1) ++KELRecordedContractBreaks()._TieQueryStylesOtherThanOne;
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == *tieClass->_ClassId) {
    tie->AddRef();
    *out = tie;
    return S_OK;
  }
  return object ? object->QueryInterface(iid, out) : E_NOINTERFACE;
}

KELULong Tie_AddRef(KELBaseUnknown*, ENUMTypeOfClass, KELLong* refCount) {
  return static_cast<KELULong>(++*refCount);
}

KELULong Tie_Release(int* destroy, KELBaseUnknown**, KELBaseUnknown*, ENUMTypeOfClass,
                     KELLong* refCount) {
  const KELLong left = --*refCount;
  if (left == 0) *destroy = 1;
  return static_cast<KELULong>(left);
}

void Tie_Destruct(IUnknown* tie, KELBaseUnknown** objectSlot, ENUMTypeOfClass, KELLong) {
  KELBaseUnknown* object = *objectSlot;
  KELRemoveLiveTie(tie, object);
  *objectSlot = nullptr;
  // Last: this may destroy the object.
  if (object) object->Release();
}
