#include "KELTieFunctions.h"

#include "KELBaseUnknown.h"
#include "KELContractBreaks.h"
#include "KELLiveTies.h"

// Ties and objects live on the scene-graph thread: counts are plain integers.
// The kinds of class passed in are the tie's own; this runtime counts every
// tie the same way.

namespace {

// The instance of each extension that the runtime made, kept for the
// process: an extension has one for all the objects it extends, also when a
// caller lost it to a failed construction, whose null result replaces what
// the caller keeps. A fixed table, so that keeping one cannot fail; an
// extension past its end gets a new instance whenever it is handed none.
struct MadeInstance {
  const GUID* _Id;
  KELBaseUnknown* _Instance;
};
MadeInstance madeInstances[16] = {};

KELBaseUnknown* madeInstance(const GUID& id) {
  for (const MadeInstance& made : madeInstances)
    if (made._Id && *made._Id == id) return made._Instance;
  return nullptr;
}

void keepMadeInstance(const GUID& id, KELBaseUnknown* instance) {
  for (MadeInstance& made : madeInstances)
    if (!made._Id) {
      made = {&id, instance};
      return;
    }
}

}  // namespace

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
  if (!shared) shared = madeInstance(implementationId);
  // The book's entry first: when it cannot be had, nothing has been taken,
  // and the null result says so.
  KELLiveTie* const entry = KELEnterLiveTie({tie, tieClass->_ClassId, object, tieClass, style,
                                             &implementationId, implementationKind, shared});
  if (!entry) return nullptr;
  if (object) object->AddRef();
  *objectSlot = object;
  *secondSlot = second;
  // An extension has one instance for all the objects it extends; it is
  // made on the first construction that finds none.
  if (!shared && create) {
    entry->_Implementation = create();
    if (entry->_Implementation) keepMadeInstance(implementationId, entry->_Implementation);
  }
  return entry->_Implementation;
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
