#pragma once

#include "KELBaseUnknown.h"

class KELListPtrKELBaseUnknown;

// Rendering data of an object as a whole: its object stickers.
class KELIRdgObject : public KELBaseUnknown {
 public:
  static const GUID& ClassId();

  // Sets `*stickers` to a new list that the caller owns, with one reference
  // per non-null element, or leaves it as it was when there is no list.
  virtual HRESULT GetObjectStickers(KELListPtrKELBaseUnknown** stickers) = 0;

 protected:
  ~KELIRdgObject() override = default;
};
