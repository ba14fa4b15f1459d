#pragma once

#include "KELMetaClass.h"
#include "KELTypes.h"

class IUnknown;
class KELBaseUnknown;

// The runtime's part of an interface tie: a tie is the interface of one
// object, implemented by an extension that is bound to that object for the
// length of each call. The tie keeps its state in its KELBaseUnknown members
// (the object in _Impl, its own count in _RefCount, _Second) and leaves every
// rule about them to these functions.
//
// References: a tie holds one reference on its object from Tie_Construct to
// Tie_Destruct, so the object outlives every tie that stands for it. The
// book of live ties holds none on the tie.

// The live tie of interface `iid` for `object`, with one new reference for
// the caller, or null.
IUnknown* Tie_Link(KELBaseUnknown* object, KELBaseUnknown* second, const GUID& iid);

// Books `tie` as the `tieClass` interface of `object`, stores the object and
// `second` through their slots, and returns the extension instance the tie
// forwards to: `shared` when there is one, else the one that the runtime
// made for that implementation before, else a new one from `create`.
// Null when an allocation fails, the runtime's own or `create`'s: nothing
// then stays booked, stored or referenced. It throws nothing.
KELBaseUnknown* Tie_Construct(IUnknown* tie, KELMetaClass* tieClass, KELBaseUnknown** objectSlot,
                              int style, KELBaseUnknown* object, const GUID& implementationId,
                              ENUMTypeOfClass implementationKind, KELBaseUnknown* shared,
                              KELBaseUnknown* (*create)(), KELBaseUnknown* second,
                              KELBaseUnknown** secondSlot);

// The tie answers its own interface and IUnknown; every other interface is
// the object's.
HRESULT Tie_Query(IUnknown* tie, KELBaseUnknown* object, KELBaseUnknown* second,
                  KELMetaClass* tieClass, int style, const GUID& iid, void** out);

KELULong Tie_AddRef(KELBaseUnknown* object, ENUMTypeOfClass kind, KELLong* refCount);
// Drops one reference; sets `*destroy` when it was the last, and the caller
// then destroys the tie.
KELULong Tie_Release(int* destroy, KELBaseUnknown** objectSlot, KELBaseUnknown* second,
                     ENUMTypeOfClass kind, KELLong* refCount);
// Takes the tie off the book and drops its reference on the object.
void Tie_Destruct(IUnknown* tie, KELBaseUnknown** objectSlot, ENUMTypeOfClass kind,
                  KELLong refCount);
