#pragma once

#include "KELMetaClass.h"

class IUnknown;
class KELBaseUnknown;

// The runtime's book of live ties: one entry per tie, from its construction
// to its destruction. The book holds no reference on a tie; a tie holds one
// on its object.
struct KELLiveTie {
  IUnknown* _Tie;
  const GUID* _InterfaceId;  // the identifier of the tie's class
  KELBaseUnknown* _Object;
  KELMetaClass* _TieClass;
  int _Style;                     // as the tie gave it
  const GUID* _ImplementationId;  // the extension the tie forwards to
  ENUMTypeOfClass _ImplementationKind;
  KELBaseUnknown* _Implementation;  // the instance handed back at construction
};

// The entry as booked, or null when there is no storage for it; it stays
// where it is until the tie leaves the book.
KELLiveTie* KELEnterLiveTie(const KELLiveTie& tie);
// The entry of the tie of interface `iid` for `object`, or null.
const KELLiveTie* KELFindLiveTie(const KELBaseUnknown* object, const GUID& iid);
// Takes the entry of `tie`, which stands for `object`, off the book.
void KELRemoveLiveTie(const IUnknown* tie, const KELBaseUnknown* object);
int KELLiveTieCount();
