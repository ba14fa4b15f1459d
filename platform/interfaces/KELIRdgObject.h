#pragma once

#include "KELBaseUnknown.h"

class KELListPtrKELBaseUnknown;

// Rendering data of an object as a whole: its object stickers.
class KELIRdgObject : public KELBaseUnknown {
 public:
  static const GUID& ClassId();
  // What ClassId answers, for the platform's own comparisons without a call.
  static constexpr GUID Id = {
      0x8c1f5b02, 0x6a4d, 0x4e27, {0xb3, 0x90, 0x1d, 0x5e, 0x72, 0x0a, 0xc4, 0x19}};

  // Sets `*stickers` to a new list that the caller owns, with one reference
  // per non-null element, or leaves it as it was when there is no list.
  virtual HRESULT GetObjectStickers(KELListPtrKELBaseUnknown** stickers) = 0;

 protected:
  ~KELIRdgObject() override = default;
};
