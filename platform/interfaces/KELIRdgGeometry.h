#pragma once

#include "KELBaseUnknown.h"

class KELListPtrKELBaseUnknown;

// Rendering data of an object's geometry: its faces and their stickers.
class KELIRdgGeometry : public KELBaseUnknown {
 public:
  static const GUID& ClassId();

  // Sets `*count` to the number of faces; it may be zero or negative.
  virtual HRESULT GetFaceCount(int* count) = 0;
  // For faces 0 to count - 1: sets `*stickers` to a new list that the caller
  // owns, with one reference per non-null element, or leaves it as it was
  // when the face has no list.
  virtual HRESULT GetStickersOfFace(int face, KELListPtrKELBaseUnknown** stickers) = 0;

 protected:
  ~KELIRdgGeometry() override = default;
};
