#pragma once

#include "KELBaseUnknown.h"

class KELListPtrKELBaseUnknown;

// Rendering data of an object's geometry: its faces and their stickers.
class KELIRdgGeometry : public KELBaseUnknown {
 public:
  static const GUID& ClassId();
  // What ClassId answers, for the platform's own comparisons without a call.
  static constexpr GUID Id = {
      0x3e9a7d61, 0x0f52, 0x4b8c, {0xa7, 0x2e, 0x64, 0x18, 0xd9, 0x5b, 0x03, 0xf6}};

  // Sets `*count` to the number of faces; it may be zero or negative.
  virtual HRESULT GetFaceCount(int* count) = 0;
  // For faces 0 to count - 1: sets `*stickers` to a new list that the caller
  // owns, with one reference per non-null element, or leaves it as it was
  // when the face has no list.
  virtual HRESULT GetStickersOfFace(int face, KELListPtrKELBaseUnknown** stickers) = 0;

 protected:
  ~KELIRdgGeometry() override = default;
};
