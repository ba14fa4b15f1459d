#pragma once

#include "KELIRdgGeometry.h"
#include "KELIRdgObject.h"

class KELRep;

// The rendering-data interfaces of a rep. They live inside the rep and share
// its reference count: a reference on a facet is a reference on the rep, and
// every operation forwards to the rep.
class KELRepObjectFacet final : public KELIRdgObject {
 public:
  explicit KELRepObjectFacet(KELRep& rep) : _Rep(rep) {}
  ~KELRepObjectFacet() override = default;

  using KELBaseUnknown::QueryInterface;
  HRESULT QueryInterface(const GUID& iid, void** out) override;
  KELULong AddRef() override;
  KELULong Release() override;
  HRESULT GetObjectStickers(KELListPtrKELBaseUnknown** stickers) override;

 private:
  KELRep& _Rep;
};

class KELRepGeometryFacet final : public KELIRdgGeometry {
 public:
  explicit KELRepGeometryFacet(KELRep& rep) : _Rep(rep) {}
  ~KELRepGeometryFacet() override = default;

  using KELBaseUnknown::QueryInterface;
  HRESULT QueryInterface(const GUID& iid, void** out) override;
  KELULong AddRef() override;
  KELULong Release() override;
  HRESULT GetFaceCount(int* count) override;
  HRESULT GetStickersOfFace(int face, KELListPtrKELBaseUnknown** stickers) override;

 private:
  KELRep& _Rep;
};
